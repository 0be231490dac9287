// The control-helper kit of the pages: placing, colouring, focus, the page switch, list
// reads, the labels kept out of mnemonics and the program's message box.
#include "kit/page_kit.h"

#include "engine/messages.h"
#include "kit/drawing.h"
#include "resources/resource.h"

HWND (*makePageOnDemand)(PageHandle ShellState::*handle);

HWND AsWindow(PageHandle page)
{
    return static_cast<HWND>(page);
}

void PlacePage(HWND page)
{
    SetWindowPos(page, nullptr, 0, 50, 237, 244, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

void PlaceControls(HWND page, const ControlPlace *places, int count, HFONT font)
{
    for (int i = 0; i < count; i++) {
        HWND control = GetDlgItem(page, places[i].id);
        if (control == nullptr)
            continue;
        MoveWindow(control, places[i].x, places[i].y, places[i].width, places[i].height, FALSE);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

INT_PTR ColourControl(HDC dc, COLORREF background, HBRUSH brush)
{
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, background);
    return reinterpret_cast<INT_PTR>(brush);
}

INT_PTR ColourOnWhite(HDC dc)
{
    return ColourControl(dc, WHITE, drawing.whiteBrush);
}

INT_PTR ColourOnFace(HDC dc)
{
    return ColourControl(dc, drawing.faceColor, drawing.faceBrush);
}

bool IsColourRequest(UINT message)
{
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

INT_PTR ColourDisabledControl(HDC dc)
{
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkColor(dc, drawing.faceColor);
    return reinterpret_cast<INT_PTR>(drawing.faceBrush);
}

bool TakesFocus(HWND control)
{
    return control != nullptr && IsWindowVisible(control) && IsWindowEnabled(control);
}

namespace {

// The first control of the page, in the order of its template, that the Tab key stops at.
HWND FirstTabStop(HWND page)
{
    for (HWND control = GetWindow(page, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT))
        if ((GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP) != 0 && TakesFocus(control))
            return control;
    return nullptr;
}

}  // namespace

void FocusPage(HWND page, int control)
{
    if (page == nullptr) {
        SetFocus(mainWindow);
        return;
    }
    HWND target = control != 0 ? GetDlgItem(page, control) : nullptr;
    if (!TakesFocus(target))
        target = FirstTabStop(page);
    SetFocus(target != nullptr ? target : page);
}

int FindEntryByData(HWND list, LRESULT data)
{
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++)
        if (SendMessageA(list, LB_GETITEMDATA, i, 0) == data)
            return static_cast<int>(i);
    return -1;
}

bool ListEntryText(HWND list, LRESULT index, char *text, int size)
{
    text[0] = '\0';
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    if (length < 0 || length >= size)
        return false;
    if (SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text)) != length) {
        text[0] = '\0';
        return false;
    }
    text[length] = '\0';
    return true;
}

void PaintRule(HWND window, int y, int right)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HGDIOBJ oldPen = SelectObject(dc, drawing.blackPen);
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, right, y);
    SelectObject(dc, oldPen);
    EndPaint(window, &ps);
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
    return MessageBoxA(mainWindow, text, MESSAGE_CAPTION, flags);
}

void SwitchToPage(HWND page, int control)
{
    // Hidden first, so that one page shows at a time; the focus is placed only once the page
    // is shown, since a page enables its fields as it is shown and a disabled field takes no
    // focus, which would stay on the page just hidden.
    if (shellState.currentPage != nullptr)
        ShowWindow(AsWindow(shellState.currentPage), SW_HIDE);
    if (page != nullptr)
        ShowWindow(page, SW_SHOWNORMAL);
    FocusPage(page, control);
    shellState.currentPage = page;
}

namespace {

WNDPROC staticWindowProc;

// A label that shows its text as it is: the dialog manager looks for mnemonics in the texts of
// the controls that call themselves static, and would read an "&" in a title or a path as
// one ("Line & slope" would make Space a key that moves the focus).
LRESULT CALLBACK LiteralLabelProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallWindowProcA(staticWindowProc, label, message, wParam, lParam);
    if (message == WM_GETDLGCODE)
        result &= ~static_cast<LRESULT>(DLGC_STATIC);
    return result;
}

}  // namespace

void KeepLiteralLabelsOutOfMnemonics(HWND page)
{
    for (HWND control = GetWindow(page, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
        char name[8];
        if (GetClassNameA(control, name, sizeof name) == 0 || lstrcmpiA(name, "static") != 0 ||
            (GetWindowLongA(control, GWL_STYLE) & SS_NOPREFIX) == 0)
            continue;
        WNDPROC own = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LiteralLabelProc)));
        if (staticWindowProc == nullptr)
            staticWindowProc = own;
    }
}
