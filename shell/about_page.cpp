// The about page: the about texts of the string table, drawn centred on a white page.
#include "kit/drawing.h"
#include "kit/page_kit.h"
#include "resources/resource.h"

namespace {

enum { ABOUT_TEXT_BYTES = 128 };

void DrawCentred(HDC dc, const char *text, RECT *line)
{
    DrawTextA(dc, text, -1, line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void OnAboutPaint(HWND page)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    HGDIOBJ oldPen = SelectObject(dc, drawing.blackPen);
    HGDIOBJ oldFont = SelectObject(dc, drawing.boldFont);
    SetTextColor(dc, BLACK);
    SetBkColor(dc, WHITE);

    char text[ABOUT_TEXT_BYTES];
    RECT line = {2, 8, 236, 24};
    LoadStringA(programInstance, 1, text, sizeof text);
    DrawCentred(dc, text, &line);
    OffsetRect(&line, 0, 16);
    LoadStringA(programInstance, 2, text, sizeof text);
    DrawCentred(dc, text, &line);
    OffsetRect(&line, 0, 8);
    SelectObject(dc, drawing.normalFont);
    // A text that starts with "." ends the list; without one it ends after text 63.
    for (int id = 3; id <= IDS_ABOUT_LAST; id++) {
        OffsetRect(&line, 0, 14);
        text[0] = '\0';
        LoadStringA(programInstance, id, text, sizeof text);
        if (text[0] == '.')
            break;
        DrawCentred(dc, text, &line);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    EndPaint(page, &ps);
}

}  // namespace

INT_PTR CALLBACK AboutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        shellState.aboutPage = page;
        PlacePage(page);
        return TRUE;
    case WM_PAINT:
        OnAboutPaint(page);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == CMD_OK || LOWORD(wParam) == CMD_CLOSE) {
            SendReturnCommand();
            ShowWindow(page, SW_HIDE);
        }
        return TRUE;
    }
    // The page is white, its own background included.
    if (IsColourRequest(message))
        return ColourOnWhite(reinterpret_cast<HDC>(wParam));
    return FALSE;
}
