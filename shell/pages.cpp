// What every page shares: its place in the main window and the way back.
#include "shell/drawing.h"
#include "shell/pages.h"
#include "shell/shell.h"
#include "resources/resource.h"

HWND AsWindow(PageHandle page)
{
    return static_cast<HWND>(page);
}

void PlacePage(HWND page)
{
    SetWindowPos(page, nullptr, 0, 50, 237, 244, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void PlaceControls(HWND page, const ControlPlace *places, int count)
{
    for (int i = 0; i < count; i++) {
        HWND control = GetDlgItem(page, places[i].id);
        if (control != nullptr)
            MoveWindow(control, places[i].x, places[i].y, places[i].width, places[i].height, FALSE);
    }
}

void SetControlFonts(HWND page, const ControlPlace *places, int count, HFONT font)
{
    for (int i = 0; i < count; i++)
        SendDlgItemMessageA(page, places[i].id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

INT_PTR ColourControl(HDC dc, COLORREF background, HBRUSH brush)
{
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, background);
    return reinterpret_cast<INT_PTR>(brush);
}

bool IsColourRequest(UINT message)
{
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

int FindEntryByData(HWND list, LRESULT data)
{
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++)
        if (SendMessageA(list, LB_GETITEMDATA, i, 0) == data)
            return static_cast<int>(i);
    return -1;
}

void PaintTitleBox(HWND page, int bottom)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    HGDIOBJ oldPen = SelectObject(dc, drawing.blackPen);
    HGDIOBJ oldBrush = SelectObject(dc, drawing.whiteBrush);
    Rectangle(dc, 1, 0, 237, bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    EndPaint(page, &ps);
}

void SendReturnCommand()
{
    SendMessageA(mainWindow, WM_COMMAND, CMD_RETURN, 0);
}

void SendSelectCommand()
{
    SendMessageA(mainWindow, WM_COMMAND, CMD_SELECT, 0);
}

int ShowProgramMessage(const char *text, UINT flags)
{
    return MessageBoxA(mainWindow, text, "VOK", flags);
}

namespace {

struct OnDemandPage {
    const char *templateName;
    DLGPROC procedure;
};

const OnDemandPage onDemandPages[] = {
    {"NewDlg", EditorPageProc},
    {"PrnDlg", PrintPageProc},
    {"FleDlg", FilePageProc},
};

}  // namespace

HWND CreateOnDemandPage(const char *templateName)
{
    for (const OnDemandPage &page : onDemandPages)
        if (lstrcmpA(page.templateName, templateName) == 0)
            return CreateDialogParamA(programInstance, page.templateName, mainWindow, page.procedure, 0);
    return nullptr;
}
