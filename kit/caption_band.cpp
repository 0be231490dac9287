// The caption band: the caption of the page on show, in the bold font on the caption colour
// at the top left of the main window's client area, and the line under the window's caption.
#include "kit/drawing.h"
#include "kit/page_kit.h"

namespace {

// The client area's top-left corner in window coordinates: (3, 22) under the standard
// dialog frame and caption, measured so that other frame metrics place the band alike.
POINT ClientOriginInWindow()
{
    RECT window;
    POINT origin = {0, 0};
    GetWindowRect(mainWindow, &window);
    ClientToScreen(mainWindow, &origin);
    POINT offset = {origin.x - window.left, origin.y - window.top};
    return offset;
}

}  // namespace

void PaintCaptionBand()
{
    if (mainWindow == nullptr)
        return;
    POINT origin = ClientOriginInWindow();
    HDC dc = GetWindowDC(mainWindow);
    HGDIOBJ oldFont = SelectObject(dc, drawing.boldFont);
    SetTextColor(dc, WHITE);
    SetBkColor(dc, drawing.captionColor);
    RECT band = {origin.x, origin.y, origin.x + 175, origin.y + 24};
    FillRect(dc, &band, drawing.captionBrush);
    const char *caption = shellState.captionText != nullptr ? shellState.captionText : "";
    DrawTextA(dc, caption, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ReleaseDC(mainWindow, dc);
}

void DrawCaptionUnderline()
{
    if (mainWindow == nullptr)
        return;
    POINT origin = ClientOriginInWindow();
    HDC dc = GetWindowDC(mainWindow);
    HGDIOBJ oldPen = SelectObject(dc, drawing.captionPen);
    MoveToEx(dc, origin.x, origin.y - 1, nullptr);
    LineTo(dc, origin.x + 237, origin.y - 1);
    SelectObject(dc, oldPen);
    ReleaseDC(mainWindow, dc);
}
