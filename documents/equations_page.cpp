// The equations page (Select, Edit, Delete from the sorted list of titles) and the editor
// page (a title and the equation text, saved as a new or a changed record).
#include <string.h>

#include "documents/equation_file.h"
#include "documents/reference_file.h"
#include "engine/engine.h"
#include "resources/resource.h"
#include "shell/drawing.h"
#include "shell/pages.h"
#include "shell/shell.h"
#include "worksheet/value_memory.h"

namespace {

const ControlPlace equationsPlaces[] = {
    {IDC_EQN_FILE_LABEL, 8, 2, 24, 16},
    {IDC_EQN_PATH, 32, 2, 190, 16},
    {IDC_EQN_LIST, 1, 22, 236, 222},
};

const ControlPlace editorPlaces[] = {
    {IDC_NEW_TITLE_LABEL, 4, 3, 32, 18},
    {IDC_NEW_TITLE, 36, 0, 201, 20},
    {IDC_NEW_EQUATION, 1, 22, 236, 118},
};

const int FIELD_READ_BYTES = EQUATION_TEXT_BYTES + 1;

size_t BoundedLength(const char *text, size_t limit)
{
    size_t n = 0;
    while (n < limit && text[n] != '\0')
        n++;
    return n;
}

HWND EquationList()
{
    return GetDlgItem(AsWindow(shellState.equationsPage), IDC_EQN_LIST);
}

void AddEntry(HWND list, const char *title, int recordIndex)
{
    char entry[ENTRY_TEXT_BYTES + 1] = " ";
    size_t length = BoundedLength(title, TITLE_BYTES - 1);
    memcpy(entry + 1, title, length);
    entry[1 + length] = '\0';
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    if (at >= 0) {
        SendMessageA(list, LB_SETITEMDATA, at, recordIndex);
        SendMessageA(list, LB_SETCURSEL, at, 0);
    }
}

void ChooseToWorkWith()
{
    if (!ReadEquationRecord(shellState.currentIndex))
        return;
    if (!CheckEquationSyntax())
        return;
    CompileEquation();
    NoteEquationCompiled();
    RecallValues();
    LoadReferenceValues();
    SendReturnCommand();
}

void ChooseToEdit(HWND page)
{
    if (!ReadEquationRecord(shellState.currentIndex))
        return;
    if (shellState.editorPage == nullptr)
        shellState.editorPage = CreateOnDemandPage("NewDlg");
    HWND editor = AsWindow(shellState.editorPage);
    if (editor == nullptr)
        return;
    char title[TITLE_BYTES + 1];
    memcpy(title, documentState.titleBlock, TITLE_BYTES);
    title[TITLE_BYTES] = '\0';
    SetDlgItemTextA(editor, IDC_NEW_TITLE, title);
    SetDlgItemTextA(editor, IDC_NEW_EQUATION, workArea.equationText);
    ShowWindow(page, SW_HIDE);
    ShowWindow(editor, SW_SHOWNORMAL);
    SetFocus(GetDlgItem(editor, IDC_NEW_TITLE));
    shellState.currentPage = editor;
}

void ChooseToDelete(HWND list)
{
    if (ShowProgramMessage("Do you want to delete the\nequation from the file?",
                           MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    int deleted = shellState.currentIndex;
    if (!DeleteEquationRecord(deleted))
        return;
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = count - 1; i >= 0; i--) {
        LRESULT data = SendMessageA(list, LB_GETITEMDATA, i, 0);
        if (data == deleted)
            SendMessageA(list, LB_DELETESTRING, i, 0);
        else if (data > deleted)
            SendMessageA(list, LB_SETITEMDATA, i, data - 1);
    }
}

void Choose(HWND page)
{
    HWND list = GetDlgItem(page, IDC_EQN_LIST);
    LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR) {
        ShowProgramMessage("Select the equation.\nfrom the list.", MB_ICONINFORMATION | MB_OK);
        return;
    }
    shellState.currentIndex = static_cast<int>(SendMessageA(list, LB_GETITEMDATA, selected, 0));
    switch (shellState.pageMode) {
    case CMD_SELECT:
        ChooseToWorkWith();
        break;
    case CMD_EDIT:
        ChooseToEdit(page);
        break;
    case CMD_DELETE:
        ChooseToDelete(list);
        break;
    }
}

void OnEquationsCommand(HWND page, int id, int notice)
{
    if (id == CMD_OK || (id == IDC_EQN_LIST && notice == LBN_DBLCLK))
        Choose(page);
    else if (id == CMD_CLOSE)
        SendReturnCommand();
}

void OnEquationsPaint(HWND page)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    HGDIOBJ oldPen = SelectObject(dc, drawing.blackPen);
    MoveToEx(dc, 0, 21, nullptr);
    LineTo(dc, 238, 21);
    SelectObject(dc, oldPen);
    EndPaint(page, &ps);
}

// Save in the editor: the title and the equation text become a new or the edited record.
void SaveEditor(HWND editor)
{
    char text[FIELD_READ_BYTES];
    GetDlgItemTextA(editor, IDC_NEW_TITLE, text, sizeof text);
    memset(documentState.titleBlock, 0, TITLE_BYTES);
    memcpy(documentState.titleBlock, text, BoundedLength(text, EDITOR_TITLE_CHARS));
    GetDlgItemTextA(editor, IDC_NEW_EQUATION, text, sizeof text);
    memset(workArea.equationText, 0, EQUATION_TEXT_BYTES);
    memcpy(workArea.equationText, text, BoundedLength(text, EQUATION_TEXT_CHARS));
    if (!CheckEquationSyntax())
        return;

    bool editing = shellState.pageMode == CMD_EDIT;
    bool written = editing ? RewriteEquationRecord(shellState.currentIndex) : AddEquationRecord();
    if (written) {
        HWND list = EquationList();
        if (editing) {
            int old = FindEntryByData(list, shellState.currentIndex);
            if (old >= 0)
                SendMessageA(list, LB_DELETESTRING, old, 0);
        }
        AddEntry(list, documentState.titleBlock, shellState.currentIndex);
    }
    SendSelectCommand();
    DestroyWindow(editor);
}

void OnEditorCommand(HWND editor, int id)
{
    if (id == CMD_OK) {
        SaveEditor(editor);
    } else if (id == CMD_CLOSE) {
        SendReturnCommand();
        DestroyWindow(editor);
    }
}

}  // namespace

INT_PTR CALLBACK EquationsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        shellState.equationsPage = page;
        PlacePage(page);
        PlaceControls(page, equationsPlaces, 3);
        SetControlFonts(page, equationsPlaces, 3, drawing.normalFont);
        return TRUE;
    case WM_PAINT:
        OnEquationsPaint(page);
        return TRUE;
    case WM_COMMAND:
        OnEquationsCommand(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    // The page is white throughout.
    if (IsColourRequest(message))
        return ColourControl(reinterpret_cast<HDC>(wParam), WHITE, drawing.whiteBrush);
    return FALSE;
}

INT_PTR CALLBACK EditorPageProc(HWND editor, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        shellState.editorPage = editor;
        PlacePage(editor);
        PlaceControls(editor, editorPlaces, 3);
        SetControlFonts(editor, editorPlaces, 3, drawing.normalFont);
        return TRUE;
    case WM_COMMAND:
        OnEditorCommand(editor, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        if (AsWindow(shellState.currentPage) == editor)
            shellState.currentPage = nullptr;
        shellState.editorPage = nullptr;
        return TRUE;
    }
    // White edit fields on the face colour.
    if (message == WM_CTLCOLOREDIT)
        return ColourControl(reinterpret_cast<HDC>(wParam), WHITE, drawing.whiteBrush);
    if (IsColourRequest(message))
        return ColourControl(reinterpret_cast<HDC>(wParam), drawing.faceColor, drawing.faceBrush);
    return FALSE;
}
