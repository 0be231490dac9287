// The editor page: a title and the equation text, saved as a new record (New) or over the
// record chosen for Edit on the equations page, whose list it keeps in step.
#include <string.h>

#include "documents/equation_file.h"
#include "documents/equations_page.h"
#include "engine/engine.h"
#include "kit/drawing.h"
#include "kit/page_kit.h"
#include "kit/text_field.h"
#include "resources/resource.h"

namespace {

const ControlPlace editorPlaces[] = {
    {IDC_EDITOR_TITLE_LABEL, 4, 3, 32, 18},
    {IDC_EDITOR_TITLE, 36, 0, 201, 20},
    {IDC_EDITOR_EQUATION, 1, 22, 236, 118},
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

// Save in the editor: the title and the equation text become a new or the edited record.
void SaveEditor(HWND editor)
{
    char text[FIELD_READ_BYTES];
    GetDlgItemTextA(editor, IDC_EDITOR_TITLE, text, sizeof text);
    memset(documentState.titleBlock, 0, TITLE_BYTES);
    memcpy(documentState.titleBlock, text, BoundedLength(text, EDITOR_TITLE_CHARS));
    GetDlgItemTextA(editor, IDC_EDITOR_EQUATION, text, sizeof text);
    memset(workArea.equationText, 0, EQUATION_TEXT_BYTES);
    memcpy(workArea.equationText, text, BoundedLength(text, EQUATION_TEXT_CHARS));
    if (!CheckEquationSyntax())
        return;

    bool editing = shellState.pageMode == CMD_EDIT;
    FileOutcome outcome = editing ? RewriteEquationRecord(shellState.currentIndex) : AddEquationRecord();
    if (outcome == FILE_FAILED || outcome == FILE_UNAVAILABLE || outcome == FILE_RECORD_CHANGED) {
        // Nothing was written: the page stays open with the user's text, to be saved again
        // once the file can be written, or over the other program's change now told of.
        TellEquationsOutcome(outcome);
        return;
    }
    if (outcome == FILE_RECORD_MOVED) {
        // The edited equation is no longer where it was: the list is read again, and the
        // user chooses it anew.
        TellEquationsOutcome(outcome);
        SendSelectCommand();
        DestroyWindow(editor);
        return;
    }
    if (outcome == FILE_DONE) {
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

void PrepareNewEquation(HWND editor, bool newPage)
{
    // A page kept from an earlier New keeps what was typed there.
    if (!newPage)
        return;
    SetDlgItemTextA(editor, IDC_EDITOR_TITLE, "");
    SetDlgItemTextA(editor, IDC_EDITOR_EQUATION, "");
    for (int i = 0; i < MAX_VARIABLES; i++)
        memset(compiledEquation.valueTexts[i], 0, FIELD_BYTES);
}

INT_PTR CALLBACK EditorPageProc(HWND editor, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        shellState.editorPage = editor;
        PlacePage(editor);
        PlaceControls(editor, editorPlaces, drawing.normalFont);
        // The fields hold no more than Save takes of them.
        MakeCheckedField(GetDlgItem(editor, IDC_EDITOR_TITLE), ONE_LINE_FIELD, EDITOR_TITLE_CHARS);
        MakeCheckedField(GetDlgItem(editor, IDC_EDITOR_EQUATION), LINES_FIELD, EQUATION_TEXT_CHARS);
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
        return ColourOnWhite(reinterpret_cast<HDC>(wParam));
    if (IsColourRequest(message))
        return ColourOnFace(reinterpret_cast<HDC>(wParam));
    return FALSE;
}
