// The shell's window side: the main window and its drop-down menus.
#pragma once

#include <windows.h>

#include "kit/page_kit.h"
#include "shell/shell_state.h"

// Window procedures, one per class.
LRESULT CALLBACK MainWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MenuWindowProc(HWND, UINT, WPARAM, LPARAM);

// Drop-down menus and owner-drawn buttons.
void OpenDropDownMenu(int buttonId);
// Whether a drop-down menu is open; closing it as a click outside it does (nothing chosen).
bool DropDownMenuOpen();
void CloseDropDownMenu();
void DrawShellButton(const DRAWITEMSTRUCT *item);
void LoadButtonIcons();

