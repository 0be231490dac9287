// The pages of the main window: their dialog procedures, and the pages made on demand.
#pragma once

#include <windows.h>

INT_PTR CALLBACK VariablesPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK EquationsPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK EditorPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK ReferencesPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK GraphPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK PrintPageProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK FilePageProc(HWND, UINT, WPARAM, LPARAM);

// Creates the page of a template that is made on demand; none when it cannot be made.
HWND CreateOnDemandPage(const char *templateName);

// Connects the equation engine to the pages and message boxes.
void StartEngineLink();
