// Zelmo's own controls: the OK and Close icon buttons, the four flat menu
// buttons and their drop-down menus (white windows of class "menu" that list their items as
// static texts, highlight the item under the pointer and post the chosen command).
#include "kit/drawing.h"
#include "shell/shell.h"
#include "resources/resource.h"

namespace {

struct MenuItem {
    int command;
    int top;
};

struct MenuLayout {
    int button;
    int x, y, width, height;
    MenuItem items[5];
    int itemCount;
    POINT lines[2][2];  // a line whose first x is 0 is not drawn
};

const MenuLayout menuLayouts[] = {
    {CMD_FILE_MENU, 1, 47, 56, 106,
     {{CMD_OPEN, 4}, {CMD_SAVE, 20}, {CMD_PRINT, 44}, {CMD_COPY, 60}, {CMD_EXIT, 84}}, 5,
     {{{6, 38}, {48, 38}}, {{6, 78}, {48, 78}}}},
    {CMD_EQUATION_MENU, 34, 47, 64, 74,
     {{CMD_SELECT, 4}, {CMD_NEW, 20}, {CMD_EDIT, 36}, {CMD_DELETE, 52}}, 4,
     {{{0, 0}, {0, 0}}, {{0, 0}, {0, 0}}}},
    {CMD_HELP_MENU, 137, 47, 100, 74,
     {{CMD_REFERENCES, 4}, {CMD_HELP_TOPICS, 28}, {CMD_ABOUT, 52}}, 3,
     {{{6, 22}, {92, 22}}, {{6, 46}, {92, 46}}}},
};

// The one open menu.
struct MenuState {
    HWND window;
    const MenuLayout *layout;
    HWND hovered;           // an item, the menu itself, or none
    HWND lastHighlighted;
};
MenuState menu;

enum { OK_NORMAL, OK_HELD, CLOSE_NORMAL, CLOSE_HELD, ICON_COUNT };
HICON buttonIcons[ICON_COUNT];

// The child under a point of the menu's client area; each coordinate is read as an
// unsigned 16-bit number, so that points left of or above the menu fall outside it.
HWND ChildUnder(HWND window, LPARAM position)
{
    POINT point = {static_cast<LONG>(LOWORD(position)), static_cast<LONG>(HIWORD(position))};
    return ChildWindowFromPoint(window, point);
}

void RepaintNow(HWND window)
{
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

void OnMenuPaint(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HGDIOBJ oldPen = SelectObject(dc, drawing.blackPen);
    if (menu.layout != nullptr) {
        for (const POINT *line : menu.layout->lines)
            if (line[0].x != 0)
                Polyline(dc, line, 2);
    }
    SelectObject(dc, oldPen);
    EndPaint(window, &ps);
}

LRESULT OnMenuItemColour(HDC dc, HWND item)
{
    SelectObject(dc, drawing.boldFont);
    if (item == menu.hovered) {
        SetTextColor(dc, WHITE);
        SetBkColor(dc, drawing.captionColor);
        return reinterpret_cast<LRESULT>(drawing.captionBrush);
    }
    SetTextColor(dc, BLACK);
    SetBkColor(dc, WHITE);
    return reinterpret_cast<LRESULT>(drawing.whiteBrush);
}

void OnMenuMouseMove(HWND window, LPARAM position)
{
    menu.hovered = ChildUnder(window, position);
    if (menu.hovered == menu.lastHighlighted)
        return;
    if (menu.lastHighlighted != nullptr)
        RepaintNow(menu.lastHighlighted);
    if (menu.hovered != nullptr)
        RepaintNow(menu.hovered);
    menu.lastHighlighted = menu.hovered;
}

// What every way of closing a menu leaves behind: no capture, openMenu 0 and the button in
// its normal look. The menu is forgotten first, so that the capture change its release causes
// finds it closed already.
void ForgetMenu(HWND window)
{
    if (menu.window != window)
        return;
    menu.window = nullptr;
    menu.layout = nullptr;
    if (window != nullptr && GetCapture() == window)
        ReleaseCapture();
    HWND button = GetDlgItem(mainWindow, shellState.openMenu);
    shellState.openMenu = 0;
    if (button != nullptr && IsWindowVisible(button))
        RepaintNow(button);
}

// Closes the menu as a release outside it does: nothing is posted.
void CloseMenu(HWND window)
{
    if (window == nullptr || menu.window != window)
        return;
    ForgetMenu(window);
    DestroyWindow(window);
}

void OnMenuButtonUp(HWND window, LPARAM position)
{
    HWND chosen = ChildUnder(window, position);
    if (chosen != nullptr) {
        int command = (chosen == window) ? 0 : GetDlgCtrlID(chosen);
        PostMessageA(mainWindow, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
    CloseMenu(window);
}

}  // namespace

LRESULT CALLBACK MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        menu.window = window;
        menu.hovered = nullptr;
        menu.lastHighlighted = nullptr;
        SetCapture(window);
        return 0;
    case WM_PAINT:
        OnMenuPaint(window);
        return 0;
    case WM_MOUSEMOVE:
        OnMenuMouseMove(window, lParam);
        return 0;
    case WM_LBUTTONUP:
        OnMenuButtonUp(window, lParam);
        return 0;
    // The menu lives on the mouse capture: whatever takes it (the window menu that Alt+Space
    // opens, a message box, another program) closes the menu.
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != window)
            CloseMenu(window);
        return 0;
    case WM_DESTROY:
        ForgetMenu(window);
        return 0;
    }
    if (IsColourRequest(message))
        return OnMenuItemColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

bool DropDownMenuOpen()
{
    return menu.window != nullptr;
}

void CloseDropDownMenu()
{
    CloseMenu(menu.window);
}

void OpenDropDownMenu(int buttonId)
{
    const MenuLayout *layout = nullptr;
    for (const MenuLayout &candidate : menuLayouts)
        if (candidate.button == buttonId)
            layout = &candidate;
    if (layout == nullptr)
        return;

    menu.layout = layout;
    HWND window = CreateWindowExA(0, "menu", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, layout->x,
                                  layout->y, layout->width, layout->height, mainWindow, nullptr,
                                  programInstance, nullptr);
    if (window == nullptr) {
        ForgetMenu(nullptr);  // no menu: its button back to its normal look
        return;
    }
    for (int i = 0; i < layout->itemCount; i++) {
        char text[32] = "   ";
        LoadStringA(programInstance, layout->items[i].command, text + 3, sizeof text - 3);
        CreateWindowExA(0, "static", text, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, layout->items[i].top,
                        layout->width, 16, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout->items[i].command)),
                        programInstance, nullptr);
    }
}

void LoadButtonIcons()
{
    const char *names[ICON_COUNT] = {"OBTN", "OBTS", "CBTN", "CBTS"};
    for (int i = 0; i < ICON_COUNT; i++)
        buttonIcons[i] = static_cast<HICON>(LoadImageA(programInstance, names[i], IMAGE_ICON, 32, 32, 0));
}

void DrawShellButton(const DRAWITEMSTRUCT *item)
{
    HDC dc = item->hDC;
    int id = static_cast<int>(item->CtlID);
    bool held = (item->itemState & ODS_SELECTED) != 0;

    if (id < 100) {
        RECT band = {0, 0, 32, 24};
        FillRect(dc, &band, drawing.captionBrush);
        int icon = (id == CMD_OK) ? (held ? OK_HELD : OK_NORMAL) : (held ? CLOSE_HELD : CLOSE_NORMAL);
        DrawIconEx(dc, 0, 0, buttonIcons[icon], 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }

    char text[32];
    GetWindowTextA(item->hwndItem, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldPen = SelectObject(dc, drawing.blackPen);
    HGDIOBJ oldFont = SelectObject(dc, drawing.boldFont);
    SetTextColor(dc, BLACK);
    RECT r = item->rcItem;
    if (id == shellState.openMenu) {
        HGDIOBJ oldBrush = SelectObject(dc, drawing.whiteBrush);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
    } else {
        FillRect(dc, &r, drawing.faceBrush);
        MoveToEx(dc, 0, 23, nullptr);
        LineTo(dc, r.right, 23);
    }
    DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
}
