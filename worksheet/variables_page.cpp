#include "worksheet/variables_page.h"

#include <string.h>

#include "engine/engine.h"
#include "engine/messages.h"
#include "resources/resource.h"
#include "kit/drawing.h"
#include "kit/page_kit.h"
#include "kit/text_field.h"

// Kept when the focus moves on, because clicking in the reference list takes the focus away from
// the field that is to receive the value.
HWND lastValueField;
// Must be set before the first value field is created, since ValueFieldProc hands it even the
// messages of window creation.
WNDPROC editWindowProc;

namespace {

// Sizes are in pixels. A label starts at x = 1 and is 136 wide, so it ends exactly where its field
// begins, at 137; cells 18 high on a pitch of 20 leave a gap of 2 between rows.
enum {
    ROW_HEIGHT = 20,
    LABEL_WIDTH = 136,
    FIELD_X = 137,
    FIELD_WIDTH = 82,
    CELL_HEIGHT = 18,
    CELL_BOTTOM = CELL_HEIGHT - 1,      // the last row of pixels of a label or field
    FIELD_RIGHT = FIELD_WIDTH - 1,      // the last column of pixels of a field
    SCROLL_MAXIMUM = 320,
    SCROLL_PAGE = 128,
    LABEL_TEXT_BYTES = 32,
    REFERENCE_TEXT_BYTES = 80,
};

// How far the content is moved up, in pixels. OnScroll keeps it within 0 to SCROLL_MAXIMUM and
// moves the child windows by the same amount.
int scrollPosition;

// Posted when a chosen reference's value holds a comma: the message is shown once the list
// has finished its click.
const UINT WM_TELL_DECIMAL_COMMA = WM_APP + 1;

HWND Page()
{
    return AsWindow(shellState.variablesPage);
}

int SelectedRow()
{
    return compiledEquation.selectedVariable;
}

// Rows out of range are ignored, so OnLabelPressed can pass the old selection without testing it
// first.
void RepaintRow(int row)
{
    if (row < 0 || row >= MAX_VARIABLES)
        return;
    HWND label = GetDlgItem(Page(), IDC_VAR_LABEL + row);
    HWND field = GetDlgItem(Page(), IDC_VAR_FIELD + row);
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // RDW_FRAME is needed here because a field shows its selection in the non-client frame as well
    // as in its background.
    RedrawWindow(field, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}

void OnInitPage(HWND page)
{
    shellState.variablesPage = page;
    PlacePage(page);
    for (int i = 0; i < MAX_VARIABLES; i++) {
        MoveWindow(GetDlgItem(page, IDC_VAR_LABEL + i), 1, ROW_HEIGHT * i, LABEL_WIDTH, CELL_HEIGHT, FALSE);
        HWND field = GetDlgItem(page, IDC_VAR_FIELD + i);
        MoveWindow(field, FIELD_X, ROW_HEIGHT * i, FIELD_WIDTH, CELL_HEIGHT, FALSE);
        SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(drawing.normalFont), FALSE);
    }
    SendDlgItemMessageA(page, IDC_REF_HEADING, WM_SETFONT,
                        reinterpret_cast<WPARAM>(drawing.normalFont), FALSE);
    // For a child window the menu argument carries the control ID, by which GetDlgItem and
    // WM_COMMAND later identify the list.
    HWND list = CreateWindowExA(0, "listbox", nullptr,
                                WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOINTEGRALHEIGHT | LBS_SORT |
                                    LBS_NOTIFY,
                                1, 80, 236, 80, page,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_REF_LIST)),
                                programInstance, nullptr);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(drawing.normalFont), FALSE);

    SCROLLINFO scroll = {sizeof scroll, SIF_RANGE | SIF_PAGE | SIF_POS, 0, SCROLL_MAXIMUM,
                         SCROLL_PAGE, 0, 0};
    SetScrollInfo(page, SB_VERT, &scroll, FALSE);
    scrollPosition = 0;
}

INT_PTR OnControlColour(HDC dc, HWND control)
{
    int id = GetDlgCtrlID(control);
    if (id >= IDC_VAR_FIELD && id < IDC_VAR_FIELD + MAX_VARIABLES) {
        if (id == IDC_VAR_FIELD + SelectedRow())
            return ColourControl(dc, YELLOW, drawing.yellowBrush);
        return ColourOnWhite(dc);
    }
    return ColourOnFace(dc);
}

// Scrolls the contents by d pixels (down for d > 0), kept within 0 and the maximum.
void ScrollBy(HWND page, int d)
{
    if (scrollPosition + d < 0)
        d = -scrollPosition;
    if (scrollPosition + d > SCROLL_MAXIMUM)
        d = SCROLL_MAXIMUM - scrollPosition;
    if (d == 0)
        return;
    scrollPosition += d;
    SetScrollPos(page, SB_VERT, scrollPosition, TRUE);
    ScrollWindowEx(page, 0, -d, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    UpdateWindow(page);
}

void OnScroll(HWND page, int request, int thumb)
{
    int d = 0;
    switch (request) {
    case SB_LINEUP:
        d = -10;
        break;
    case SB_LINEDOWN:
        d = 10;
        break;
    case SB_PAGEUP:
        d = -30;
        break;
    case SB_PAGEDOWN:
        d = 30;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        d = thumb - scrollPosition;
        break;
    case SB_TOP:
        d = -scrollPosition;
        break;
    case SB_BOTTOM:
        d = SCROLL_MAXIMUM - scrollPosition;
        break;
    }
    ScrollBy(page, d);
}

// A field that takes the keyboard out of sight (Tab onto a row below the page) is scrolled
// into it, so that nothing is typed unseen.
void BringIntoSight(HWND field)
{
    HWND page = GetParent(field);
    RECT place, client;
    GetWindowRect(field, &place);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&place), 2);
    GetClientRect(page, &client);
    if (place.top < client.top)
        ScrollBy(page, place.top - client.top);
    else if (place.bottom > client.bottom)
        ScrollBy(page, place.bottom - client.bottom);
}

// A reference entry "name = value" copies its value into the value field used last. A
// notification without a selected entry (the list only gained the focus) is ignored.
void OnReferenceNotice(HWND page, int code)
{
    if (lastValueField == nullptr)
        return;
    HWND list = GetDlgItem(page, IDC_REF_LIST);
    LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return;
    char text[REFERENCE_TEXT_BYTES];
    if (!ListEntryText(list, selected, text, sizeof text))
        return;
    char *equal = strrchr(text, '=');
    if (equal == nullptr)
        return;
    const char *value = (equal[1] == '\0') ? equal + 1 : equal + 2;
    // A reference's value is free text, and a comma in it (9,81) would be read as the number
    // before it: the value is not copied, and that is said when the entry is chosen (not at
    // the list's focus changes, which a message box itself causes).
    if (strchr(value, ',') != nullptr) {
        if (code == LBN_SELCHANGE)
            PostMessageA(page, WM_TELL_DECIMAL_COMMA, 0, 0);
        return;
    }
    SetWindowTextA(lastValueField, value);
}

void OnPageCommand(HWND page, int id, int code)
{
    if (id == CMD_OK)
        SolveEquation();
    else if (id == IDC_REF_LIST)
        OnReferenceNotice(page, code);
}

// The label of a row: the name on the face colour, or on yellow for the selected row,
// with its top, left and bottom edges drawn (the side toward the value field stays open).
void OnLabelPaint(HWND label)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(label, &ps);
    bool selected = GetDlgCtrlID(label) == IDC_VAR_LABEL + SelectedRow();
    HGDIOBJ oldPen = SelectObject(dc, drawing.blackPen);
    HGDIOBJ oldFont = SelectObject(dc, drawing.normalFont);
    SetTextColor(dc, BLACK);
    SetBkColor(dc, selected ? YELLOW : drawing.faceColor);
    char text[LABEL_TEXT_BYTES];
    GetWindowTextA(label, text, sizeof text);
    RECT cell = {0, 0, LABEL_WIDTH, CELL_BOTTOM};
    // FillRect leaves out the bottom row of its rectangle, row 17, which the outline then draws in
    // black.
    FillRect(dc, &cell, selected ? drawing.yellowBrush : drawing.faceBrush);
    POINT edges[] = {{LABEL_WIDTH, 0}, {0, 0}, {0, CELL_BOTTOM}, {LABEL_WIDTH, CELL_BOTTOM}};
    Polyline(dc, edges, 4);
    RECT textRect = {6, 2, LABEL_WIDTH - 8, CELL_HEIGHT};
    DrawTextA(dc, text, -1, &textRect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    EndPaint(label, &ps);
}

// The selection changes before either repaint, so the old row already paints as unselected and the
// new one as selected.
void OnLabelPressed(HWND label)
{
    int oldRow = SelectedRow();
    compiledEquation.selectedVariable = GetDlgCtrlID(label) - IDC_VAR_LABEL;
    RepaintRow(oldRow);
    RepaintRow(SelectedRow());
}

// A value field's frame: black outside, then two outlines in white, or in yellow for the
// selected row. The client area is inset so that the frame lies outside it.
void OnFieldFramePaint(HWND field)
{
    bool selected = GetDlgCtrlID(field) == IDC_VAR_FIELD + SelectedRow();
    // A window DC has its origin at the corner of the whole window, so the frame outside the
    // client area can be drawn.
    HDC dc = GetWindowDC(field);
    HGDIOBJ oldPen = SelectObject(dc, drawing.blackPen);
    POINT outer[] = {{0, 0}, {0, CELL_BOTTOM}, {FIELD_RIGHT, CELL_BOTTOM}, {FIELD_RIGHT, 0}, {0, 0}};
    Polyline(dc, outer, 5);
    SelectObject(dc, selected ? drawing.yellowPen : drawing.whitePen);
    POINT middle[] = {
        {1, 1}, {1, CELL_BOTTOM - 1}, {FIELD_RIGHT - 1, CELL_BOTTOM - 1}, {FIELD_RIGHT - 1, 1}, {1, 1}};
    Polyline(dc, middle, 5);
    // Shares its top row, 1, with the middle outline, which is why the client area is inset by 3
    // at the sides but only by 2 at the top.
    POINT inner[] = {
        {2, 1}, {2, CELL_BOTTOM - 2}, {FIELD_RIGHT - 2, CELL_BOTTOM - 2}, {FIELD_RIGHT - 2, 1}, {2, 1}};
    Polyline(dc, inner, 5);
    SelectObject(dc, oldPen);
    ReleaseDC(field, dc);
}

// What a value field takes as typed: Backspace and the value characters of the code page.
bool IsFieldCharacter(WPARAM c)
{
    // The range test comes before the cast, which would otherwise cut 0x135 down to 0x35, the
    // digit 5.
    return c == '\b' || (c <= 0xFF && IsValueCharacter(static_cast<char>(c)));
}

// Whether a field takes every character of a text that ends within size bytes; if not,
// refused is the character it refuses (a comma when there is one, else the first).
bool TakesText(const char *text, SIZE_T size, char *refused)
{
    *refused = 0;
    for (SIZE_T i = 0; i < size; i++) {
        char c = text[i];
        if (c == '\0')
            return *refused == 0;
        if (!IsValueCharacter(c) && (*refused == 0 || c == ','))
            *refused = c;
    }
    return false;  // no ending: not a text
}

// A paste is characters too (Shift+Insert, the context menu): the clipboard's text goes in
// when the field takes every character of it, and is refused whole, as that character typed
// would be, when it holds any other. The text is checked and put in while the clipboard is
// held, so that it cannot change in between.
void OnPaste(HWND field)
{
    if (!OpenClipboard(field))
        return;
    HANDLE data = GetClipboardData(CF_TEXT);
    const char *text = data != nullptr ? static_cast<const char *>(GlobalLock(data)) : nullptr;
    if (text != nullptr) {
        char refused;
        bool taken = TakesText(text, GlobalSize(data), &refused);
        if (taken)
            SendMessageA(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
        GlobalUnlock(data);
        CloseClipboard();
        if (!taken)
            TellRefusedCharacter(refused);
        return;
    }
    CloseClipboard();
}

// A field shows its text on its one line: a text wider than the field in normalFont (15
// characters, as 9.109383702E-31, from a record, the value memory or a reference) would
// wrap and show only a part of the number, as another number. Such a text is shown in
// narrowFont, whole.
void FitFieldText(HWND field)
{
    char text[64];
    int length = GetWindowTextA(field, text, sizeof text);
    HDC dc = GetDC(field);
    HGDIOBJ oldFont = SelectObject(dc, drawing.normalFont);
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, length, &size);
    SelectObject(dc, oldFont);
    ReleaseDC(field, dc);
    RECT format;
    SendMessageA(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    // A little room for the caret at the end of the line.
    HFONT font = size.cx + 2 <= format.right - format.left ? drawing.normalFont : drawing.narrowFont;
    if (reinterpret_cast<HFONT>(SendMessageA(field, WM_GETFONT, 0, 0)) != font)
        SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// The messages after which a field's text may be another.
bool ChangesText(UINT message)
{
    switch (message) {
    case WM_SETTEXT:
    case WM_CHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
    case WM_KEYDOWN:
        return true;
    }
    return false;
}

}  // namespace

INT_PTR CALLBACK VariablesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitPage(page);
        return TRUE;
    case WM_PAINT: {
        // The background comes from the colour requests; nothing is drawn here.
        PAINTSTRUCT ps;
        BeginPaint(page, &ps);
        EndPaint(page, &ps);
        return TRUE;
    }
    case WM_VSCROLL:
        OnScroll(page, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return TRUE;
    case WM_COMMAND:
        OnPageCommand(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_TELL_DECIMAL_COMMA:
        TellRefusedCharacter(',');
        return TRUE;
    }
    if (IsColourRequest(message))
        return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    return FALSE;
}

LRESULT CALLBACK LabelWindowProc(HWND label, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        OnLabelPaint(label);
        return 0;
    case WM_CREATE:
        return 0;
    case WM_LBUTTONDOWN:
        OnLabelPressed(label);
        return 0;
    // The first click of the pair has already arrived as WM_LBUTTONDOWN, so the row is selected
    // before solving starts.
    case WM_LBUTTONDBLCLK:
        SolveEquation();
        return 0;
    }
    return DefWindowProcA(label, message, wParam, lParam);
}

LRESULT CALLBACK ValueFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
        if (!IsFieldCharacter(wParam)) {
            if (wParam != '\t')
                TellRefusedCharacter(static_cast<char>(wParam));
            return 0;
        }
        break;
    case WM_PASTE:
        OnPaste(field);
        FitFieldText(field);
        return 0;
    case WM_KEYDOWN:
        // The edit control pastes on Shift+Insert (Ctrl held or not) by itself, without a
        // paste message: the paste goes through the same check.
        if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0) {
            OnPaste(field);
            FitFieldText(field);
            return 0;
        }
        break;
    case WM_NCCALCSIZE: {
        // Room for the three outlines of the frame around the text.
        RECT *client = reinterpret_cast<RECT *>(lParam);
        client->left += 3;
        client->top += 2;
        client->right -= 3;
        client->bottom -= 2;
        return 0;
    }
    case WM_NCPAINT:
        OnFieldFramePaint(field);
        return 0;
    case WM_SETFOCUS:
        lastValueField = field;
        BringIntoSight(field);
        break;
    }
    LRESULT result = CallWindowProcA(editWindowProc, field, message, wParam, lParam);
    if (ChangesText(message))
        FitFieldText(field);
    return result;
}
