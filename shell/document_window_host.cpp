// The documents' effects on the pages: the equations page's file label and list, and the
// two reference lists with the variables page's heading.
#include "documents/document_host.h"
#include "documents/record_file.h"
#include "kit/list_fill.h"
#include "kit/page_kit.h"
#include "resources/resource.h"
#include "shell/pages.h"

namespace {

HWND VariablesPage()
{
    return AsWindow(shellState.variablesPage);
}

// Window handles are looked up from shellState on each call, so the host keeps none of its own.
struct WindowDocumentHost : DocumentHost {
    HWND EquationsPage() { return AsWindow(shellState.equationsPage); }

    void ShowFilePath(const char *path) override { SetDlgItemTextA(EquationsPage(), IDC_EQN_PATH, path); }
    void ClearEquationList() override
    {
        SendDlgItemMessageA(EquationsPage(), IDC_EQN_LIST, LB_RESETCONTENT, 0, 0);
    }
    // AddEquationEntry names no list: its entries go to the fill begun here, so the calls must run
    // begin, entries, end.
    void BeginEquationEntries(int count) override
    {
        BeginListFill(GetDlgItem(EquationsPage(), IDC_EQN_LIST), count, ENTRY_TEXT_BYTES);
    }
    void AddEquationEntry(const char *text, int recordIndex) override
    {
        AddListEntry(text, recordIndex);
    }
    void EndEquationEntries() override { EndListFill(); }
    void SelectEquationEntry(int recordIndex) override
    {
        // The entry is found by the record index stored with it, not by its position; without a
        // match the selection stays as it was.
        HWND list = GetDlgItem(EquationsPage(), IDC_EQN_LIST);
        int at = FindEntryByData(list, recordIndex);
        if (at >= 0)
            SendMessageA(list, LB_SETCURSEL, at, 0);
    }
    void ClearReferenceLists() override
    {
        SendDlgItemMessageA(VariablesPage(), IDC_REF_LIST, LB_RESETCONTENT, 0, 0);
        SendDlgItemMessageA(AsWindow(shellState.referencesPage), IDC_REF_ENTRIES, LB_RESETCONTENT, 0, 0);
    }
    void AddReferenceEntry(const char *text, int recordIndex) override
    {
        SendDlgItemMessageA(VariablesPage(), IDC_REF_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        HWND list = GetDlgItem(AsWindow(shellState.referencesPage), IDC_REF_ENTRIES);
        // The list box answers with the new entry's position, or a negative error code, in which
        // case there is no entry to tag. Only this list carries record indexes; the variables
        // page's list gets the text alone.
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0)
            SendMessageA(list, LB_SETITEMDATA, at, recordIndex);
    }
    void PlaceReferenceList(int labelTop, int listTop, int listHeight, int shown) override
    {
        HWND label = GetDlgItem(VariablesPage(), IDC_REF_HEADING);
        HWND list = GetDlgItem(VariablesPage(), IDC_REF_LIST);
        // Both windows are moved even when shown is 0, and then hidden.
        MoveWindow(label, 4, labelTop, 128, 16, TRUE);
        MoveWindow(list, 1, listTop, 218, listHeight, TRUE);
        ShowWindow(label, shown ? SW_SHOW : SW_HIDE);
        ShowWindow(list, shown ? SW_SHOW : SW_HIDE);
    }
};

WindowDocumentHost windowDocumentHost;

}  // namespace

// StartUp calls this before LoadEquationFile, so the host is in place when the first file is
// loaded. The object is static, so the pointer stays valid until the program ends.
void ConnectDocumentHost()
{
    documentHost = &windowDocumentHost;
}
