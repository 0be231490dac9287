// The window kit: what a page needs of the main window to place, colour and read its
// controls, to give the keyboard to them, to be shown in place of the page on show, to paint
// the caption band and to talk to the user. It knows the platform and the shell's record,
// and nothing of the page table, of the pages or of the documents.
#pragma once

#include <windows.h>

#include "shell/shell_state.h"

extern HINSTANCE programInstance;
extern HWND mainWindow;

HWND AsWindow(PageHandle page);
void PlacePage(HWND page);
void SendReturnCommand();
void SendSelectCommand();
// A message box owned by the main window with the caption "VOK".
int ShowProgramMessage(const char *text, UINT flags);

// The one page switch: the page on show hidden, page shown, the keyboard to its control of
// that id (as FocusPage gives it) and page the page on show. No page (null) is the home
// state, where the keyboard goes to the main window.
void SwitchToPage(HWND page, int control = 0);
// Makes a page that is made on demand, when it is not there yet: the page table's walker,
// which the program's top connects at start-up, so that a page can ask for another page
// without knowing the table.
extern HWND (*makePageOnDemand)(PageHandle ShellState::*handle);

// The caption band, showing shellState.captionText, and the line under the window's caption.
void PaintCaptionBand();
void DrawCaptionUnderline();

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
// The same on white and on the face colour, the two backgrounds of the pages.
INT_PTR ColourOnWhite(HDC dc);
INT_PTR ColourOnFace(HDC dc);
// The answer for a disabled control: grey text on the face colour, as disabled controls show.
INT_PTR ColourDisabledControl(HDC dc);
// Any of the control-colour requests, WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC.
bool IsColourRequest(UINT message);
// Whether a control can take the keyboard focus: there, shown and enabled.
bool TakesFocus(HWND control);
// The keyboard to a page just shown: to its control of that id when there is one that can
// take it, else to its first control in tab order, else to the page itself; with no page
// (the home state) to the main window.
void FocusPage(HWND page, int control = 0);
// Every label of a new page drawn without prefix processing ("&" shown as it is) is kept out
// of the mnemonics as well.
void KeepLiteralLabelsOutOfMnemonics(HWND page);
// The list-box position of the entry whose data is data, or -1.
int FindEntryByData(HWND list, LRESULT data);
// The text of list-box entry index into text of size bytes; false, with text empty, when
// there is no such entry or it does not fit.
bool ListEntryText(HWND list, LRESULT index, char *text, int size);
// Paints a window's one black line, from (0, y) to (right, y).
void PaintRule(HWND window, int y, int right);
// Paints the page's white title box with its black frame, (1, 0) to (237, bottom).
void PaintTitleBox(HWND page, int bottom);
