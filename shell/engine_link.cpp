// The window side of the engine's and the documents' effects: rows of the variables page,
// the graph page's variable list and reset, the equations list, the reference lists and
// the message boxes.
#include <string.h>

#include "documents/document_host.h"
#include "documents/equation_file.h"
#include "engine/engine.h"
#include "output/graph_page.h"
#include "resources/resource.h"
#include "shell/pages.h"
#include "shell/shell.h"

namespace {

// The handle is looked up anew on each call, so nothing here goes stale when
// shellState.variablesPage changes.
HWND VariablesPage()
{
    return AsWindow(shellState.variablesPage);
}

HWND GraphPage()
{
    return AsWindow(shellState.graphPage);
}

// Carries the engine's calls to the page controls. It keeps no data of its own: results land in
// the controls, in graphState or in shellState.
struct WindowEngineHost : EngineHost {
    void ClearGraphVariables() override
    {
        SendDlgItemMessageA(GraphPage(), IDC_GPH_VARIABLE, CB_RESETCONTENT, 0, 0);
    }
    void AddGraphVariable(const char *name) override
    {
        SendDlgItemMessageA(GraphPage(), IDC_GPH_VARIABLE, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(name));
    }
    void ResetGraph() override
    {
        // Selects the first variable, so the names must have been added before this call; on an
        // empty box CB_SETCURSEL fails and nothing is selected.
        SendDlgItemMessageA(GraphPage(), IDC_GPH_VARIABLE, CB_SETCURSEL, 0, 0);
        SetDlgItemTextA(GraphPage(), IDC_GPH_MIN, "1.0");
        SetDlgItemTextA(GraphPage(), IDC_GPH_MAX, "100.0");
        graphState.graphDrawn = 0;
    }
    void ShowVariableRow(int row, const char *name, const char *valueText) override
    {
        // Rows count from 0 and the ids run in step: row 0 is label 201 and field 221, row 15 is
        // label 216 and field 236. A row above 15 would leave the id range reserved for the
        // labels.
        HWND label = GetDlgItem(VariablesPage(), IDC_VAR_LABEL + row);
        HWND field = GetDlgItem(VariablesPage(), IDC_VAR_FIELD + row);
        SetWindowTextA(label, name);
        SetWindowTextA(field, valueText);
        // The texts are set and the controls enabled while a hidden row is still out of sight, so
        // it first appears with its new content and its normal look.
        EnableWindow(label, TRUE);
        EnableWindow(field, TRUE);
        ShowWindow(label, SW_SHOW);
        ShowWindow(field, SW_SHOW);
    }
    void HideVariableRow(int row) override
    {
        HWND label = GetDlgItem(VariablesPage(), IDC_VAR_LABEL + row);
        HWND field = GetDlgItem(VariablesPage(), IDC_VAR_FIELD + row);
        // Hidden before being disabled, the reverse of showing, so that the row is not seen greyed
        // on its way out.
        ShowWindow(label, SW_HIDE);
        ShowWindow(field, SW_HIDE);
        EnableWindow(label, FALSE);
        EnableWindow(field, FALSE);
    }
    void FocusFirstValueField() override { SetFocus(GetDlgItem(VariablesPage(), IDC_VAR_FIELD)); }
    void GetValueField(int row, char *text, int maxChars) override
    {
        // maxChars leaves out the closing zero, while the system's count includes it: for 20 the
        // call gets 21. The caller's buffer must therefore hold maxChars + 1 bytes; longer input
        // is cut.
        GetDlgItemTextA(VariablesPage(), IDC_VAR_FIELD + row, text, maxChars + 1);
    }
    void SetValueField(int row, const char *text) override
    {
        SetDlgItemTextA(VariablesPage(), IDC_VAR_FIELD + row, text);
    }
    void MarkEquationLoaded() override
    {
        shellState.equationLoaded = 1;
        // Copies a fixed number of bytes without looking for the end of the title, so the block
        // must already hold the equation being marked. The last byte is then overwritten with
        // zero, which limits the title to TITLE_COPY_BYTES - 1 characters.
        memcpy(shellState.currentTitle, documentState.titleBlock, TITLE_COPY_BYTES);
        shellState.currentTitle[TITLE_COPY_BYTES - 1] = '\0';
    }
    // The leading :: reaches the global function; without it the method would call itself without
    // end.
    void SendReturnCommand() override { ::SendReturnCommand(); }
    void ShowMessage(const char *text) override
    {
        ShowProgramMessage(text, MB_ICONINFORMATION | MB_OK);
    }
};

struct WindowDocumentHost : DocumentHost {
    HWND EquationsPage() { return AsWindow(shellState.equationsPage); }

    void ShowFilePath(const char *path) override { SetDlgItemTextA(EquationsPage(), IDC_EQN_PATH, path); }
    void ClearEquationList() override
    {
        SendDlgItemMessageA(EquationsPage(), IDC_EQN_LIST, LB_RESETCONTENT, 0, 0);
    }
    void AddEquationEntry(const char *text, int recordIndex) override
    {
        // Each entry goes into the list box at once. The row comes from LB_ADDSTRING's answer
        // because a sorted list may insert anywhere, and the record index is tied to that row.
        HWND list = GetDlgItem(EquationsPage(), IDC_EQN_LIST);
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0)
            SendMessageA(list, LB_SETITEMDATA, at, recordIndex);
    }
    void SelectEquationEntry(int recordIndex) override
    {
        HWND list = GetDlgItem(EquationsPage(), IDC_EQN_LIST);
        int at = FindEntryByData(list, recordIndex);
        if (at >= 0)
            SendMessageA(list, LB_SETCURSEL, at, 0);
    }
    void ClearReferenceLists() override
    {
        // AddReferenceEntry writes to both lists, so both are emptied together; clearing one alone
        // would leave old entries beside the new ones in the other.
        SendDlgItemMessageA(VariablesPage(), IDC_REF_LIST, LB_RESETCONTENT, 0, 0);
        SendDlgItemMessageA(AsWindow(shellState.referencesPage), IDC_REF_ENTRIES, LB_RESETCONTENT, 0, 0);
    }
    void AddReferenceEntry(const char *text, int recordIndex) override
    {
        SendDlgItemMessageA(VariablesPage(), IDC_REF_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        HWND list = GetDlgItem(AsWindow(shellState.referencesPage), IDC_REF_ENTRIES);
        LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (at >= 0)
            SendMessageA(list, LB_SETITEMDATA, at, recordIndex);
    }
    void PlaceReferenceList(int labelTop, int listTop, int listHeight, int shown) override
    {
        HWND label = GetDlgItem(VariablesPage(), IDC_REF_HEADING);
        HWND list = GetDlgItem(VariablesPage(), IDC_REF_LIST);
        MoveWindow(label, 4, labelTop, 128, 16, TRUE);
        MoveWindow(list, 1, listTop, 218, listHeight, TRUE);
        ShowWindow(label, shown ? SW_SHOW : SW_HIDE);
        ShowWindow(list, shown ? SW_SHOW : SW_HIDE);
    }
};

// The global host pointers refer to these objects, which live as long as the program, so nobody
// has to free them.
WindowEngineHost windowEngineHost;
WindowDocumentHost windowDocumentHost;

}  // namespace

// Must run before anything calls through engineHost or documentHost.
void StartEngineLink()
{
    engineHost = &windowEngineHost;
    documentHost = &windowDocumentHost;
}
