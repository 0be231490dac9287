// The references page: the named reference values of the compiled equation, added, changed
// and deleted through the reference values file, and kept in step with the variables page's
// list 241. Both lists sort by text, so the same entry stands at the same position in each;
// list 209 carries each entry's record index as data.
#include <string.h>

#include "documents/document_host.h"
#include "documents/equation_file.h"
#include "documents/reference_file.h"
#include "engine/engine.h"
#include "resources/resource.h"
#include "kit/drawing.h"
#include "kit/page_kit.h"
#include "kit/text_field.h"

namespace {

const ControlPlace referencePlaces[] = {
    {IDC_REF_TITLE, 4, 5, 230, 16},         {IDC_REF_NAME_LABEL, 30, 28, 96, 16},
    {IDC_REF_VALUE_LABEL, 157, 28, 80, 16}, {IDC_REF_NAME, 1, 44, 154, 20},
    {IDC_REF_VALUE, 157, 44, 80, 20},       {IDC_REF_ENTRIES, 1, 92, 236, 150},
};
// The buttons, in the bold font.
const ControlPlace referenceButtons[] = {
    {IDC_REF_ADD, 1, 68, 77, 20},
    {IDC_REF_CHANGE, 80, 68, 78, 20},
    {IDC_REF_DELETE, 160, 68, 77, 20},
};

// What the user typed, read with the limits of the record's fields.
struct TypedReference {
    char name[REFERENCE_NAME_CHARS + 1];
    char value[REFERENCE_VALUE_CHARS + 1];
};

HWND EntryList(HWND page)
{
    return GetDlgItem(page, IDC_REF_ENTRIES);
}

HWND VariablesList()
{
    return GetDlgItem(AsWindow(shellState.variablesPage), IDC_REF_LIST);
}

// References are written only under the equation the variables page shows.
bool ReferencesAvailable()
{
    return shellState.equationLoaded && documentState.compiledIndex >= 0;
}

void ReadTyped(HWND page, TypedReference *typed)
{
    GetDlgItemTextA(page, IDC_REF_NAME, typed->name, sizeof typed->name);
    GetDlgItemTextA(page, IDC_REF_VALUE, typed->value, sizeof typed->value);
}

void EmptyFields(HWND page)
{
    SetDlgItemTextA(page, IDC_REF_NAME, "");
    SetDlgItemTextA(page, IDC_REF_VALUE, "");
}

// The entry text name, " = ", value into both lists; the record index only into 209.
void AddEntry(HWND page, const TypedReference &typed, int recordIndex)
{
    char entry[REFERENCE_ENTRY_BYTES];
    size_t n = strlen(typed.name);
    memcpy(entry, typed.name, n);
    memcpy(entry + n, " = ", 3);
    memcpy(entry + n + 3, typed.value, strlen(typed.value) + 1);
    LRESULT at = SendMessageA(EntryList(page), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    if (at >= 0)
        SendMessageA(EntryList(page), LB_SETITEMDATA, at, recordIndex);
    SendMessageA(VariablesList(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
}

void RemoveEntry(HWND page, LRESULT position)
{
    SendMessageA(EntryList(page), LB_DELETESTRING, position, 0);
    SendMessageA(VariablesList(), LB_DELETESTRING, position, 0);
}

// Tells the user what a change of the file came to when it was not made; a record no longer
// in its place makes both lists be read again from the file.
void TellOutcome(FileOutcome outcome)
{
    const char *message = ReferencesFileMessage(outcome);
    if (message != nullptr)
        ShowProgramMessage(message, MB_ICONINFORMATION | MB_OK);
    if (outcome == FILE_RECORD_MOVED)
        ListReferencesOf(documentState.compiledId);
}

void OnAdd(HWND page)
{
    TypedReference typed;
    ReadTyped(page, &typed);
    int index;
    FileOutcome outcome = AddReferenceValue(typed.name, typed.value, &index);
    if (outcome != FILE_DONE) {
        TellOutcome(outcome);
        return;
    }
    AddEntry(page, typed, index);
    EmptyFields(page);
}

void OnChange(HWND page)
{
    LRESULT selected = SendMessageA(EntryList(page), LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return;
    int index = static_cast<int>(SendMessageA(EntryList(page), LB_GETITEMDATA, selected, 0));
    char shown[REFERENCE_ENTRY_BYTES];
    if (!ListEntryText(EntryList(page), selected, shown, sizeof shown))
        return;
    TypedReference typed;
    ReadTyped(page, &typed);
    FileOutcome outcome = ChangeReferenceValue(index, typed.name, typed.value, shown);
    if (outcome != FILE_DONE) {
        TellOutcome(outcome);
        return;
    }
    RemoveEntry(page, selected);
    AddEntry(page, typed, index);
    EmptyFields(page);
}

void OnDelete(HWND page)
{
    HWND list = EntryList(page);
    LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return;
    LRESULT index = SendMessageA(list, LB_GETITEMDATA, selected, 0);
    char shown[REFERENCE_ENTRY_BYTES];
    if (!ListEntryText(list, selected, shown, sizeof shown))
        return;
    FileOutcome outcome = DeleteReferenceValue(static_cast<int>(index), shown);
    if (outcome != FILE_DONE) {
        TellOutcome(outcome);
        return;
    }
    // The records after the deleted one moved down by one.
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        LRESULT data = SendMessageA(list, LB_GETITEMDATA, i, 0);
        if (data > index)
            SendMessageA(list, LB_SETITEMDATA, i, data - 1);
    }
    RemoveEntry(page, selected);
    EmptyFields(page);
}

// The name and value of a listed record, read back from the file: an entry text alone cannot
// tell "a = b" = "c" from "a" = "b = c". False when the record is not (or no longer) the one
// the entry shows.
bool ReadListedRecord(int index, const char *entry, TypedReference *picked)
{
    unsigned char record[REFERENCE_RECORD_BYTES];
    if (index < 0 || index >= MAX_REFERENCES || !ReadReferenceAt(index, record))
        return false;
    char shown[REFERENCE_ENTRY_BYTES];
    MakeReferenceEntry(shown, record);
    if (strcmp(shown, entry) != 0)
        return false;
    lstrcpynA(picked->name, reinterpret_cast<const char *>(record + REFERENCE_NAME_OFFSET),
              sizeof picked->name);
    lstrcpynA(picked->value, reinterpret_cast<const char *>(record + REFERENCE_VALUE_OFFSET),
              sizeof picked->value);
    return true;
}

// Without the record: the entry splits at its first " = ", which the page put there.
bool SplitEntry(const char *entry, TypedReference *picked)
{
    const char *separator = strstr(entry, " = ");
    if (separator == nullptr)
        return false;
    size_t n = static_cast<size_t>(separator - entry);
    if (n > REFERENCE_NAME_CHARS)
        n = REFERENCE_NAME_CHARS;
    memcpy(picked->name, entry, n);
    picked->name[n] = '\0';
    lstrcpynA(picked->value, separator + 3, sizeof picked->value);
    return true;
}

// Pick: the selected entry's name and value go into the fields, ready for Change.
void OnPick(HWND page)
{
    HWND list = EntryList(page);
    LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return;
    char entry[REFERENCE_ENTRY_BYTES];
    if (!ListEntryText(list, selected, entry, sizeof entry))
        return;
    int index = static_cast<int>(SendMessageA(list, LB_GETITEMDATA, selected, 0));
    TypedReference picked;
    if (!ReadListedRecord(index, entry, &picked) && !SplitEntry(entry, &picked))
        return;
    SetDlgItemTextA(page, IDC_REF_NAME, picked.name);
    SetDlgItemTextA(page, IDC_REF_VALUE, picked.value);
}

// Close: list 241 on the variables page takes the new count, under the last row.
void OnClose(HWND page)
{
    LRESULT count = SendMessageA(EntryList(page), LB_GETCOUNT, 0, 0);
    PlaceReferenceListFor(count > 0 ? static_cast<int>(count) : 0);
    SendReturnCommand();
    ShowWindow(page, SW_HIDE);
}

// While no equation is loaded (after a deletion, or a new or another file was opened) the
// lists would still show the references of an equation no longer on screen, and anything
// added would be filed under it: the page then shows no title and no entries, and its fields
// and buttons are disabled.
void OnShown(HWND page)
{
    bool available = ReferencesAvailable();
    if (!available) {
        documentHost->ClearReferenceLists();
        referenceCount = 0;
        SetDlgItemTextA(page, IDC_REF_TITLE, "");
    }
    for (int id = IDC_REF_NAME; id <= IDC_REF_ENTRIES; id++)
        EnableWindow(GetDlgItem(page, id), available);
}

void OnPageCommand(HWND page, int id, int notice)
{
    switch (id) {
    case CMD_OK:
    case CMD_CLOSE:
        OnClose(page);
        break;
    case IDC_REF_ADD:
        OnAdd(page);
        break;
    case IDC_REF_CHANGE:
        OnChange(page);
        break;
    case IDC_REF_DELETE:
        OnDelete(page);
        break;
    case IDC_REF_ENTRIES:
        if (notice == LBN_SELCHANGE || notice == LBN_DBLCLK || notice == LBN_SETFOCUS ||
            notice == LBN_KILLFOCUS)
            OnPick(page);
        break;
    }
}

void OnInitPage(HWND page)
{
    shellState.referencesPage = page;
    PlacePage(page);
    PlaceControls(page, referencePlaces, drawing.normalFont);
    PlaceControls(page, referenceButtons, drawing.boldFont);
    // The fields hold no more than a record keeps of them.
    MakeCheckedField(GetDlgItem(page, IDC_REF_NAME), ONE_LINE_FIELD, REFERENCE_NAME_CHARS);
    MakeCheckedField(GetDlgItem(page, IDC_REF_VALUE), ONE_LINE_FIELD, REFERENCE_VALUE_CHARS);
}

// Black text; the two column headings on the face colour, everything else on white; a
// disabled control (no equation on screen) shows as disabled.
INT_PTR OnControlColour(HDC dc, HWND control, bool dialog)
{
    if (!dialog && !IsWindowEnabled(control))
        return ColourDisabledControl(dc);
    int id = dialog ? 0 : GetDlgCtrlID(control);
    if (dialog || id == IDC_REF_NAME_LABEL || id == IDC_REF_VALUE_LABEL)
        return ColourOnFace(dc);
    return ColourOnWhite(dc);
}

}  // namespace

void PrepareReferences(HWND page, bool)
{
    SetDlgItemTextA(page, IDC_REF_TITLE, shellState.currentTitle);
}

INT_PTR CALLBACK ReferencesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitPage(page);
        return TRUE;
    case WM_PAINT:
        PaintTitleBox(page, 24);  // the white frame around the title
        return TRUE;
    case WM_SHOWWINDOW:
        if (wParam)
            OnShown(page);
        return FALSE;
    case WM_SETFOCUS:
        return TRUE;  // given the keyboard while its controls are disabled, the page keeps it
    case WM_COMMAND:
        OnPageCommand(page, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    if (IsColourRequest(message))
        return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                               message == WM_CTLCOLORDLG);
    return FALSE;
}
