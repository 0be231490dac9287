// The shell's window side: the main window, its pages and what the pages call back.
#pragma once

#include <windows.h>

#include "shell/shell_state.h"

extern HINSTANCE programInstance;
extern HWND mainWindow;

// Window procedures and dialog procedures, one per class and page.
LRESULT CALLBACK MainWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MenuWindowProc(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK AboutPageProc(HWND, UINT, WPARAM, LPARAM);

// Drop-down menus, owner-drawn buttons and the caption band.
void OpenDropDownMenu(int buttonId);
void DrawShellButton(const DRAWITEMSTRUCT *item);
void PaintCaptionBand();
void DrawCaptionUnderline();
void LoadButtonIcons();

// Pages.
HWND AsWindow(PageHandle page);
void PlacePage(HWND page);
void SendReturnCommand();
void SendSelectCommand();
// A message box owned by the main window with the caption "VOK".
int ShowProgramMessage(const char *text, UINT flags);
// Tells the user what a change of the equations file came to when it was not made (a
// FileOutcome), and reads the list again when the record was no longer in its place.
void TellEquationsOutcome(int outcome);

struct ControlPlace {
    int id;
    int x, y, width, height;
};
// Moves the page's controls to their places in pixels and gives them font, without
// repainting.
void PlaceControls(HWND page, const ControlPlace *places, int count, HFONT font);
template <int count> void PlaceControls(HWND page, const ControlPlace (&places)[count], HFONT font)
{
    PlaceControls(page, places, count, font);
}
// The answer to a colour request: black text on the background colour, painted with brush.
INT_PTR ColourControl(HDC dc, COLORREF background, HBRUSH brush);
// Any of the control-colour requests, WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC.
bool IsColourRequest(UINT message);
// The list-box position of the entry whose data is data, or -1.
int FindEntryByData(HWND list, LRESULT data);
// The text of list-box entry index into text of size bytes; false, with text empty, when
// there is no such entry or it does not fit.
bool ListEntryText(HWND list, LRESULT index, char *text, int size);
// Paints a window's one black line, from (0, y) to (right, y).
void PaintRule(HWND window, int y, int right);
// Paints the page's white title box with its black frame, (1, 0) to (237, bottom).
void PaintTitleBox(HWND page, int bottom);
