// The variables page: one row per variable, a name label (class "text") and a value field
// (class "data", an edit control that takes only number characters).
#pragma once

#include <windows.h>

// The value field that last had the keyboard focus; none until one has.
extern HWND lastValueField;

LRESULT CALLBACK LabelWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ValueFieldProc(HWND, UINT, WPARAM, LPARAM);
// The "edit" class's own procedure, to which the value fields pass what they do not consume.
extern WNDPROC editWindowProc;
