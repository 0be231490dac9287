// The pages' dialog procedures and what a page command prepares on its page before it is
// shown; each is defined beside its page, and only the page table names them.
#pragma once

#include <windows.h>

INT_PTR CALLBACK VariablesPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK EquationsPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK ReferencesPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK GraphPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK AboutPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK FilePageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK EditorPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK PrintPageProc(HWND, UINT, WPARAM, LPARAM);

// New: a page just made starts with empty fields and no value texts.
void PrepareNewEquation(HWND page, bool newPage);
// Delete: no entry of the list is chosen yet.
void PrepareDeletion(HWND page, bool newPage);
// References: the title of the equation loaded.
void PrepareReferences(HWND page, bool newPage);
