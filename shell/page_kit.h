// What a page needs of the main window to place, colour and read its controls, to give the
// keyboard to them, and to talk to the user; nothing of the page table or of other pages.
#pragma once

#include <windows.h>

#include "documents/record_file.h"
#include "shell/shell_state.h"

extern HINSTANCE programInstance;
extern HWND mainWindow;

HWND AsWindow(PageHandle page);
void PlacePage(HWND page);
void SendReturnCommand();
void SendSelectCommand();
// A message box owned by the main window with the caption "VOK".
int ShowProgramMessage(const char *text, UINT flags);
// Tells the user what a change of the equations file came to when it was not made (a
// FileOutcome), and reads the list again when the record was no longer in its place.
void TellEquationsOutcome(FileOutcome outcome);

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
