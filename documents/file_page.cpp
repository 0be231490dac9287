// The file page: the program's own browser for opening or creating an equations file. It
// shows one folder of the current drive at a time, or the fixed drives, in a list view whose
// entries it draws itself; the user walks with single clicks and the up button, picks or
// types a name and confirms with OK. The folders' arithmetic and the entries' order are in
// browse_path.cpp.
#include <string.h>

#include <windows.h>
#include <commctrl.h>

#include "documents/browse_path.h"
#include "documents/data_file.h"
#include "documents/equation_file.h"
#include "documents/equations_page.h"
#include "engine/messages.h"
#include "resources/resource.h"
#include "kit/drawing.h"
#include "kit/page_kit.h"
#include "kit/text_field.h"

namespace {

enum {
    ENTRY_BYTES = MAX_PATH + 2, // a marker, a file name of up to MAX_PATH - 1, a NUL
    NAME_FIELD_CHARS = 127,
    LABEL_BYTES = 64,           // a volume label of at most 63 characters
    MAX_DIRECTORY_ENTRIES = 256,
    ENTRY_HEIGHT = 16,
    COLUMN_WIDTH = 224,
    READY_TIMER = 1,
    READY_DELAY = 500,
    WM_ACT_ON_ENTRY = WM_APP + 1,
    WM_FORGET_ENTRY = WM_APP + 2,
};

const ControlPlace filePlaces[] = {
    {IDC_FLE_NAME_LABEL, 4, 3, 60, 18},   {IDC_FLE_NAME, 64, 0, 144, 20},
    {IDC_FLE_UP, 212, 0, 22, 20},         {IDC_FLE_FOLDER_LABEL, 4, 26, 40, 16},
    {IDC_FLE_FOLDER, 44, 26, 192, 16},
};

// The folder shown, relative to the root of the current drive, such as \Docs\Old\*.*. It
// outlives the page; every new page starts in the program's folder, where Setup puts the
// handbook's equations files, or at the root when that folder is on another drive.
char browsePattern[PATTERN_BYTES] = "\\*.*";
// While clear the list's notifications are ignored: a click meant for the old list that
// lands on the new one does nothing.
bool listReady;

// Loaded once, when the first page is created, and kept for the run.
HICON folderIcon, fileIcon, driveIcon;

HWND EntryList(HWND page)
{
    return GetDlgItem(page, IDC_FLE_ENTRIES);
}

void LoadEntryIcons()
{
    if (folderIcon != nullptr)
        return;
    folderIcon = static_cast<HICON>(LoadImageA(programInstance, "FDIR", IMAGE_ICON, 32, 32, LR_SHARED));
    fileIcon = static_cast<HICON>(LoadImageA(programInstance, "FILE", IMAGE_ICON, 32, 32, LR_SHARED));
    driveIcon = static_cast<HICON>(LoadImageA(programInstance, "FDRV", IMAGE_ICON, 32, 32, LR_SHARED));
}

void EntryText(HWND list, int item, char *text)
{
    LVITEMA lvItem = {};
    lvItem.iSubItem = 0;
    lvItem.pszText = text;
    lvItem.cchTextMax = ENTRY_BYTES;
    text[0] = '\0';
    SendMessageA(list, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&lvItem));
}

// Inserts marker and name at its place in the sort order: the first character of the name
// keeps its case, the letters after it become lower case.
void AddEntry(HWND list, char marker, const char *name)
{
    char text[ENTRY_BYTES];
    text[0] = marker;
    lstrcpynA(text + 1, name, ENTRY_BYTES - 1);
    if (text[1] != '\0' && text[2] != '\0')
        CharLowerBuffA(text + 2, lstrlenA(text + 2));

    int low = 0, high = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    while (low < high) {
        int middle = (low + high) / 2;
        char other[ENTRY_BYTES];
        EntryText(list, middle, other);
        if (CompareEntries(other, text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = low;
    item.pszText = text;
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// The name field emptied and focused, and the list ready again in half a second. The focus
// goes there only while the page is on show (the first refill comes before it is shown).
void FinishRefill(HWND page)
{
    HWND field = GetDlgItem(page, IDC_FLE_NAME);
    SetWindowTextA(field, "");
    if (IsWindowVisible(page))
        SetFocus(field);
    SetTimer(page, READY_TIMER, READY_DELAY, nullptr);
}

bool IsEquationsFileName(const char *name)
{
    const char *dot = strchr(name, '.');
    return dot != nullptr && lstrcmpiA(dot, ".eqn") == 0;
}

// The current directory's first characters: "D:" (count 2) or "D:\" (count 3).
void CurrentDrive(char *text, int count)
{
    char directory[MAX_PATH + 1];
    DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    if (length == 0 || length >= sizeof directory)
        directory[0] = '\0';
    lstrcpynA(text, directory, count + 1);
}

void ListDirectory(HWND list)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(browsePattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    int examined = 0;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0 || found.cFileName[0] == '.')
            continue;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            AddEntry(list, FOLDER_MARK, found.cFileName);
        else if (IsEquationsFileName(found.cFileName))
            AddEntry(list, FILE_MARK, found.cFileName);
    } while (++examined < MAX_DIRECTORY_ENTRIES && FindNextFileA(search, &found));
    FindClose(search);
}

void ShowDriveList(HWND page)
{
    listReady = false;
    SetDlgItemTextA(page, IDC_FLE_FOLDER, "\\My Computer");
    HWND list = EntryList(page);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (char letter = 'C'; letter <= 'J'; letter++) {
        char root[4] = {letter, ':', '\\', '\0'};
        char label[LABEL_BYTES];
        if (GetDriveTypeA(root) != DRIVE_FIXED ||
            !GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0))
            continue;
        label[LABEL_BYTES - 1] = '\0';
        char shown[4 + LABEL_BYTES] = {letter, ':', ' ', '\0'};
        // The case rule applies to the label on its own.
        if (label[0] != '\0' && label[1] != '\0')
            CharLowerBuffA(label + 1, lstrlenA(label + 1));
        lstrcatA(shown, label);
        // Added as a whole: the letter and colon keep their case, being first of the text.
        LVITEMA item = {};
        char text[ENTRY_BYTES] = {DRIVE_MARK, '\0'};
        lstrcatA(text, shown);
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        item.pszText = text;
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    FinishRefill(page);
}

enum ListMode { LIST_START, LIST_ROOT, LIST_UP, LIST_ENTER };

// The pattern a new page starts with: the folder of the program file when it lies on the
// current drive and its pattern fits, else the root.
void StartPattern(char *pattern)
{
    char folder[MAX_PATH + 1];
    DWORD length = GetModuleFileNameA(nullptr, folder, sizeof folder);
    char *lastSlash = length > 0 && length < sizeof folder ? strrchr(folder, '\\') : nullptr;
    char drive[3];
    CurrentDrive(drive, 2);
    if (lastSlash != nullptr) {
        lastSlash[1] = '\0';
        if (FolderPattern(drive, folder, pattern))
            return;
    }
    strcpy(pattern, ROOT_PATTERN);
}

// Shows the folder that the pattern names after the change of mode. Entering a folder whose
// pattern would not fit in its 255 characters is refused with a beep: the list stays.
void ListFolder(HWND page, ListMode mode, const char *entry)
{
    if (mode == LIST_ENTER && !EnterFolder(browsePattern, entry)) {
        MessageBeep(MB_OK);
        return;
    }
    listReady = false;
    if (mode == LIST_START)
        StartPattern(browsePattern);
    if (mode == LIST_ROOT)
        strcpy(browsePattern, ROOT_PATTERN);
    if (mode == LIST_UP && !LeaveFolder(browsePattern)) {
        ShowDriveList(page);
        return;
    }

    char folder[PATTERN_BYTES];
    if (IsRootPattern(browsePattern))
        CurrentDrive(folder, 3);
    else
        PatternFolder(browsePattern, folder);
    SetDlgItemTextA(page, IDC_FLE_FOLDER, folder);

    HWND list = EntryList(page);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    ListDirectory(list);
    FinishRefill(page);
}

void ActOnEntry(HWND page, int item)
{
    if (!listReady)
        return;
    char text[ENTRY_BYTES];
    EntryText(EntryList(page), item, text);
    switch (text[0]) {
    case FOLDER_MARK:
        ListFolder(page, LIST_ENTER, text);
        break;
    case FILE_MARK: {
        HWND field = GetDlgItem(page, IDC_FLE_NAME);
        SetWindowTextA(field, text + 1);
        SetFocus(field);
        break;
    }
    case DRIVE_MARK: {
        char root[4] = {text[1], ':', '\\', '\0'};
        SetCurrentDirectoryA(root);
        SetDlgItemTextA(page, IDC_FLE_FOLDER, root);
        ListFolder(page, LIST_ROOT, nullptr);
        break;
    }
    }
}

// The path that Confirm opens or creates: the current drive, the folder shown and the name
// typed, its extension (from the first full stop) made ".eqn". False, with a beep, for a name
// that is empty before its extension and for a path longer than the 255 characters that
// filePath holds.
bool TypedFilePath(HWND page, char *path)
{
    char name[NAME_FIELD_CHARS + 1];
    GetDlgItemTextA(page, IDC_FLE_NAME, name, sizeof name);
    char drive[3];
    CurrentDrive(drive, 2);
    if (!BuildFilePath(drive, browsePattern, name, path, PATH_BYTES)) {
        MessageBeep(MB_OK);
        return false;
    }
    return true;
}

void Confirm(HWND page)
{
    char path[PATH_BYTES];
    if (!TypedFilePath(page, path))
        return;
    EquationsFileKind kind = KindOfEquationsFile(path);
    // Another program's file of that name is neither listed nor offered for creating: the
    // page stays, with the open file kept.
    if (kind == FOREIGN_FILE) {
        TellOfFile(MSG_NOT_EQUATIONS_FILE, path);
        return;
    }
    if (kind == EQUATIONS_FILE) {
        strcpy(shellState.filePath, path);
        LoadEquationFile();
        TellIfCutShort();
        TellIfReferencesUnread();
        SendSelectCommand();
        DestroyWindow(page);
        return;
    }
    // A file that is there but cannot be opened (another program holds it) is not missing:
    // creating it would empty it once the other program lets it go.
    if (KindOfPath(path) == PATH_REGULAR) {
        ShowProgramMessage(programMessages[MSG_EQUATIONS_NOT_OPENED], MB_ICONINFORMATION | MB_OK);
        return;
    }
    if (ShowProgramMessage(programMessages[MSG_CREATE_FILE], MB_ICONINFORMATION | MB_YESNO) !=
        IDYES)
        return;
    // Nothing made (a folder or a device of that name, a full disk, a folder not to be written):
    // said, and the page stays with the open file kept.
    if (!CreateEquationFile(path)) {
        ShowProgramMessage(programMessages[MSG_EQUATIONS_NOT_WRITTEN], MB_ICONINFORMATION | MB_OK);
        return;
    }
    SendReturnCommand();
    DestroyWindow(page);
}

void CreateEntryList(HWND page)
{
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LVS_REPORT |
                                    LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                    LVS_OWNERDRAWFIXED,
                                0, 44, 238, 200, page,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FLE_ENTRIES)),
                                programInstance, nullptr);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(drawing.normalFont), FALSE);
    SendMessageA(list, LVM_SETBKCOLOR, 0, WHITE);
    SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, WHITE);
    SendMessageA(list, LVM_SETTEXTCOLOR, 0, BLACK);
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = COLUMN_WIDTH;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
}

void OnInitPage(HWND page)
{
    shellState.filePage = page;
    PlacePage(page);
    PlaceControls(page, filePlaces, drawing.normalFont);
    MakeCheckedField(GetDlgItem(page, IDC_FLE_NAME), ONE_LINE_FIELD, NAME_FIELD_CHARS);
    LoadEntryIcons();
    CreateEntryList(page);
    ListFolder(page, LIST_START, nullptr);
}

// An entry: its icon at 4 pixels, then its name on white from 24 pixels.
void OnDrawEntry(const DRAWITEMSTRUCT *item)
{
    char text[ENTRY_BYTES];
    EntryText(item->hwndItem, static_cast<int>(item->itemID), text);
    HICON icon = text[0] == FOLDER_MARK ? folderIcon : text[0] == FILE_MARK ? fileIcon : driveIcon;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    DrawIconEx(dc, r.left + 4, r.top + 1, icon, 32, 32, 0, nullptr, DI_NORMAL);
    RECT nameArea = {r.left + 24, r.top, r.right, r.bottom};
    FillRect(dc, &nameArea, drawing.whiteBrush);
    HGDIOBJ oldFont = SelectObject(dc, drawing.normalFont);
    SetTextColor(dc, BLACK);
    SetBkColor(dc, WHITE);
    RECT textArea = {r.left + 24, r.top + 2, r.right, r.bottom};
    DrawTextA(dc, text + 1, -1, &textArea, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

// The line under the name row, and the white band of the folder row with its line.
void OnPaint(HWND page)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    HGDIOBJ oldPen = SelectObject(dc, drawing.blackPen);
    MoveToEx(dc, 0, 22, nullptr);
    LineTo(dc, 238, 22);
    RECT band = {0, 23, 238, 43};
    FillRect(dc, &band, drawing.whiteBrush);
    MoveToEx(dc, 0, 43, nullptr);
    LineTo(dc, 238, 43);
    SelectObject(dc, oldPen);
    EndPaint(page, &ps);
}

// Black text; the page and its "File Name:" label on the face colour, the rest on white.
INT_PTR OnControlColour(HDC dc, HWND control, bool dialog)
{
    if (dialog || GetDlgCtrlID(control) == IDC_FLE_NAME_LABEL)
        return ColourOnFace(dc);
    return ColourOnWhite(dc);
}

void OnPageCommand(HWND page, int id, int notice)
{
    switch (id) {
    case CMD_OK:
        Confirm(page);
        break;
    case CMD_CLOSE:
        SendReturnCommand();
        DestroyWindow(page);
        break;
    case IDC_FLE_UP:
        if (notice == STN_CLICKED || notice == STN_DBLCLK)
            ListFolder(page, LIST_UP, nullptr);
        break;
    }
}

// An entry that becomes selected is acted on after the list has finished its own work, since
// acting may refill the list. One selected while the list is not ready is let go again
// instead, so that the next click on it is a change that acts.
void OnNotify(HWND page, const NMHDR *header)
{
    if (header->idFrom != IDC_FLE_ENTRIES || header->code != LVN_ITEMCHANGED)
        return;
    const NMLISTVIEW *change = reinterpret_cast<const NMLISTVIEW *>(header);
    if ((change->uNewState & LVIS_SELECTED) == 0 || (change->uOldState & LVIS_SELECTED) != 0)
        return;
    PostMessageA(page, listReady ? WM_ACT_ON_ENTRY : WM_FORGET_ENTRY, static_cast<WPARAM>(change->iItem), 0);
}

void ForgetEntry(HWND page, int item)
{
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED;
    SendMessageA(EntryList(page), LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&state));
}

// The timer acts only while the page is on show: left through the menus within the half
// second, the page waits, and its next tick after it is shown again acts, so that the focus
// never goes to a hidden field.
void OnTimer(HWND page)
{
    if (!IsWindowVisible(page))
        return;
    KillTimer(page, READY_TIMER);
    SetFocus(GetDlgItem(page, IDC_FLE_NAME));
    listReady = true;
}

void OnDestroy(HWND page)
{
    KillTimer(page, READY_TIMER);
    listReady = false;
    if (AsWindow(shellState.currentPage) == page)
        shellState.currentPage = nullptr;
    shellState.filePage = nullptr;
}

}  // namespace

INT_PTR CALLBACK FilePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitPage(page);
        return FALSE;  // the focus comes when the page is shown
    case WM_PAINT:
        OnPaint(page);
        return TRUE;
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *measure = reinterpret_cast<MEASUREITEMSTRUCT *>(lParam);
        if (measure->CtlType != ODT_LISTVIEW)
            return FALSE;
        measure->itemHeight = ENTRY_HEIGHT;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (item->CtlType != ODT_LISTVIEW)
            return FALSE;
        OnDrawEntry(item);
        return TRUE;
    }
    case WM_NOTIFY:
        OnNotify(page, reinterpret_cast<const NMHDR *>(lParam));
        return FALSE;
    case WM_ACT_ON_ENTRY:
        ActOnEntry(page, static_cast<int>(wParam));
        return TRUE;
    case WM_FORGET_ENTRY:
        ForgetEntry(page, static_cast<int>(wParam));
        return TRUE;
    case WM_TIMER:
        OnTimer(page);
        return TRUE;
    case WM_COMMAND:
        OnPageCommand(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        OnDestroy(page);
        return TRUE;
    }
    if (IsColourRequest(message))
        return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                               message == WM_CTLCOLORDLG);
    return FALSE;
}
