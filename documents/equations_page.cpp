// The equations page: Select, Edit and Delete from the sorted list of titles. Edit hands the
// chosen record over to the editor page.
#include <stdio.h>
#include <string.h>

#include "documents/equations_page.h"

#include "documents/equation_file.h"
#include "documents/reference_file.h"
#include "engine/engine.h"
#include "engine/messages.h"
#include "kit/drawing.h"
#include "kit/list_typing.h"
#include "kit/page_kit.h"
#include "resources/resource.h"
#include "worksheet/value_memory.h"

namespace {

// The list starts at y 22, directly below the rule that WM_PAINT draws at y 21, so the two must
// move together.
const ControlPlace equationsPlaces[] = {
    {IDC_EQN_FILE_LABEL, 8, 2, 24, 16},
    {IDC_EQN_PATH, 32, 2, 190, 16},
    {IDC_EQN_LIST, 1, 22, 236, 222},
};

// The letters typed into the list find a title past the blank every entry starts with.
TypedSearch titleSearch;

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
    TellIfReferencesUnread();
}

void ChooseToEdit()
{
    if (!ReadEquationRecord(shellState.currentIndex))
        return;
    HWND editor = makePageOnDemand(&ShellState::editorPage);
    if (editor == nullptr)
        return;
    char title[TITLE_BYTES + 1];
    memcpy(title, documentState.titleBlock, TITLE_BYTES);
    title[TITLE_BYTES] = '\0';
    SetDlgItemTextA(editor, IDC_EDITOR_TITLE, title);
    SetDlgItemTextA(editor, IDC_EDITOR_EQUATION, workArea.equationText);
    SwitchToPage(editor, IDC_EDITOR_TITLE);
}

// The equation the entry's record was when it was chosen (its ID, title and text) is the
// one deleted: another that shares its ID and has come to its place meanwhile is not.
void ChooseToDelete(HWND list, unsigned id, const unsigned char *head)
{
    if (ShowProgramMessage(programMessages[MSG_CONFIRM_DELETE],
                           MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    int deleted = shellState.currentIndex;
    FileOutcome outcome = DeleteEquationRecord(deleted, id, head);
    if (outcome != FILE_DONE) {
        TellEquationsOutcome(outcome);
        return;
    }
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
        ShowProgramMessage(programMessages[MSG_SELECT_EQUATION], MB_ICONINFORMATION | MB_OK);
        return;
    }
    shellState.currentIndex = static_cast<int>(SendMessageA(list, LB_GETITEMDATA, selected, 0));
    // The entry's data is where its record was when the list was made: another program may
    // have changed the file since. The record there must still have the entry's title.
    char entry[ENTRY_TEXT_BYTES];
    unsigned id = 0;
    unsigned char head[RECORD_HEAD_BYTES];
    FileOutcome found = ListEntryText(list, selected, entry, sizeof entry)
                            ? FindListedRecord(shellState.currentIndex, entry, &id, head)
                            : FILE_RECORD_MOVED;
    if (found != FILE_DONE) {
        TellEquationsOutcome(found);
        return;
    }
    switch (shellState.pageMode) {
    case CMD_SELECT:
        ChooseToWorkWith();
        break;
    case CMD_EDIT:
        ChooseToEdit();
        break;
    case CMD_DELETE:
        ChooseToDelete(list, id, head);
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

}  // namespace

void TellEquationsOutcome(FileOutcome outcome)
{
    const char *message = EquationsFileMessage(outcome);
    if (message != nullptr)
        ShowProgramMessage(message, MB_ICONINFORMATION | MB_OK);
    if (outcome == FILE_RECORD_MOVED)
        RelistEquationFile();
}

void TellOfFile(int message, const char *path)
{
    const char *slash = strrchr(path, '\\');
    char text[PATH_BYTES + 128];
    snprintf(text, sizeof text, programMessages[message], slash != nullptr ? slash + 1 : path);
    ShowProgramMessage(text, MB_ICONINFORMATION | MB_OK);
}

void TellIfCutShort()
{
    if (documentState.recordsMissing <= 0)
        return;
    const char *slash = strrchr(shellState.filePath, '\\');
    char text[PATH_BYTES + 128];
    snprintf(text, sizeof text, programMessages[MSG_FILE_CUT_SHORT],
             slash != nullptr ? slash + 1 : shellState.filePath, documentState.recordCount,
             documentState.recordCount + documentState.recordsMissing);
    ShowProgramMessage(text, MB_ICONINFORMATION | MB_OK);
}

void TellIfReferencesUnread()
{
    if (referencesUnread)
        ShowProgramMessage(programMessages[MSG_REFERENCES_NOT_OPENED], MB_ICONINFORMATION | MB_OK);
}

void PrepareDeletion(HWND page, bool)
{
    // Index -1 clears the selection, so OK without a fresh choice gets LB_ERR in Choose and
    // deletes nothing.
    SendDlgItemMessageA(page, IDC_EQN_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

INT_PTR CALLBACK EquationsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        shellState.equationsPage = page;
        PlacePage(page);
        PlaceControls(page, equationsPlaces, drawing.normalFont);
        SearchTypedLetters(GetDlgItem(page, IDC_EQN_LIST), &titleSearch, " ");
        return TRUE;
    case WM_PAINT:
        PaintRule(page, 21, 238);  // under the file label
        return TRUE;
    case WM_COMMAND:
        OnEquationsCommand(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    // The page is white throughout.
    if (IsColourRequest(message))
        return ColourOnWhite(reinterpret_cast<HDC>(wParam));
    return FALSE;
}
