// The shell's window side: the main window, its drop-down menus and its caption band.
#pragma once

#include <windows.h>

#include "shell/page_kit.h"
#include "shell/shell_state.h"

// Window procedures, one per class.
LRESULT CALLBACK MainWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MenuWindowProc(HWND, UINT, WPARAM, LPARAM);

// Drop-down menus, owner-drawn buttons and the caption band.
void OpenDropDownMenu(int buttonId);
// Whether a drop-down menu is open; closing it as a click outside it does (nothing chosen).
bool DropDownMenuOpen();
void CloseDropDownMenu();
void DrawShellButton(const DRAWITEMSTRUCT *item);
void PaintCaptionBand();
void DrawCaptionUnderline();
void LoadButtonIcons();

