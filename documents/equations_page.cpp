// The equations page: Select, Edit and Delete from the sorted list of titles. Edit hands the
// chosen record over to the editor page.
#include <string.h>

#include "documents/equations_page.h"

#include "documents/equation_file.h"
#include "documents/reference_file.h"
#include "engine/engine.h"
#include "engine/messages.h"
#include "kit/drawing.h"
#include "kit/page_kit.h"
#include "resources/resource.h"
#include "worksheet/value_memory.h"

namespace {

const ControlPlace equationsPlaces[] = {
    {IDC_EQN_FILE_LABEL, 8, 2, 24, 16},
    {IDC_EQN_PATH, 32, 2, 190, 16},
    {IDC_EQN_LIST, 1, 22, 236, 222},
};

// The letters typed into the list: typing the first letters of a title selects it, as in any
// list (the list's own search would compare them with the blank every entry starts with). A
// pause of a second starts a new search.
struct ListTyping {
    char typed[TITLE_BYTES + 2];  // the entries' blank, then the letters
    int length;
    DWORD lastTime;
};
ListTyping listTyping;
WNDPROC listWindowProc;

const DWORD TYPING_PAUSE = 1000;  // milliseconds

bool SameLetter(char a, char b)
{
    char first[2] = {a, '\0'}, second[2] = {b, '\0'};
    return lstrcmpiA(first, second) == 0;
}

// Whether a character typed now goes on the letters typed before it (no pause between).
bool GoesOnTyping()
{
    return listTyping.length > 1 && static_cast<DWORD>(GetMessageTime()) - listTyping.lastTime <= TYPING_PAUSE;
}

// Selects the first entry that begins with the letters typed so far, as a selection by the
// keyboard does, telling the page. Typing one letter over and over steps through the entries
// that begin with it.
void OnListCharacter(HWND list, char c)
{
    if (!GoesOnTyping() || listTyping.length >= static_cast<int>(sizeof listTyping.typed) - 1) {
        listTyping.typed[0] = ' ';
        listTyping.length = 1;
    }
    listTyping.lastTime = static_cast<DWORD>(GetMessageTime());
    listTyping.typed[listTyping.length++] = c;
    listTyping.typed[listTyping.length] = '\0';

    bool oneLetterAgain = listTyping.length > 2;
    for (int i = 1; i < listTyping.length; i++)
        oneLetterAgain = oneLetterAgain && SameLetter(listTyping.typed[i], c);
    LRESULT current = SendMessageA(list, LB_GETCURSEL, 0, 0);
    LRESULT found;
    if (oneLetterAgain) {
        const char letter[3] = {' ', c, '\0'};
        found = SendMessageA(list, LB_FINDSTRING, current, reinterpret_cast<LPARAM>(letter));
    } else {
        found = SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(listTyping.typed));
    }
    if (found == LB_ERR || found == current)
        return;
    SendMessageA(list, LB_SETCURSEL, found, 0);
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// A blank goes on a title being typed; alone it keeps the list's own meaning.
LRESULT CALLBACK EquationListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR && wParam <= 0xFF && (wParam > ' ' || (wParam == ' ' && GoesOnTyping()))) {
        OnListCharacter(list, static_cast<char>(wParam));
        return 0;
    }
    return CallWindowProcA(listWindowProc, list, message, wParam, lParam);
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

void PrepareDeletion(HWND page, bool)
{
    SendDlgItemMessageA(page, IDC_EQN_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

INT_PTR CALLBACK EquationsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        shellState.equationsPage = page;
        PlacePage(page);
        PlaceControls(page, equationsPlaces, drawing.normalFont);
        listWindowProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            GetDlgItem(page, IDC_EQN_LIST), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EquationListProc)));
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
