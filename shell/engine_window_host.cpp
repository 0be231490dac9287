// The engine's effects on the pages: the rows of the variables page, the graph page's
// variable list and reset, the loaded equation's title and the engine's message boxes.

#include "documents/equation_file.h"
#include "engine/engine.h"
#include "output/graph_page.h"
#include "resources/resource.h"
#include "kit/page_kit.h"
#include "shell/pages.h"
#include "worksheet/value_memory.h"

namespace {

HWND VariablesPage()
{
    return AsWindow(shellState.variablesPage);
}

HWND GraphPage()
{
    return AsWindow(shellState.graphPage);
}

// A row's label and field enabled and shown, or hidden and disabled: a row is never usable
// while it cannot be seen.
void ShowRow(int row, bool shown)
{
    // Label and field share the row number as an offset from their first ids, so row 3 gives 204
    // and 224.
    HWND cells[2] = {GetDlgItem(VariablesPage(), IDC_VAR_LABEL + row),
                     GetDlgItem(VariablesPage(), IDC_VAR_FIELD + row)};
    for (HWND cell : cells) {
        // Enabling goes before ShowWindow and disabling after it, so neither change of state is
        // painted on a row that starts or ends hidden.
        if (shown)
            EnableWindow(cell, TRUE);
        ShowWindow(cell, shown ? SW_SHOW : SW_HIDE);
        if (!shown)
            EnableWindow(cell, FALSE);
    }
}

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
        SendDlgItemMessageA(GraphPage(), IDC_GPH_VARIABLE, CB_SETCURSEL, 0, 0);
        SetDlgItemTextA(GraphPage(), IDC_GPH_MIN, "1.0");
        SetDlgItemTextA(GraphPage(), IDC_GPH_MAX, "100.0");
        graphState.graphDrawn = 0;
    }
    void ShowVariableRow(int row, const char *name, const char *valueText) override
    {
        SetDlgItemTextA(VariablesPage(), IDC_VAR_LABEL + row, name);
        SetDlgItemTextA(VariablesPage(), IDC_VAR_FIELD + row, valueText);
        ShowRow(row, true);
    }
    void HideVariableRow(int row) override { ShowRow(row, false); }
    void FocusFirstValueField() override { SetFocus(GetDlgItem(VariablesPage(), IDC_VAR_FIELD)); }
    void GetValueField(int row, char *text, int maxChars) override
    {
        GetDlgItemTextA(VariablesPage(), IDC_VAR_FIELD + row, text, maxChars + 1);
    }
    void SetValueField(int row, const char *text) override
    {
        SetDlgItemTextA(VariablesPage(), IDC_VAR_FIELD + row, text);
    }
    void MarkEquationLoaded() override { NoteEquationLoaded(); }
    void SendReturnCommand() override { ::SendReturnCommand(); }
    void ShowMessage(const char *text) override
    {
        ShowProgramMessage(text, MB_ICONINFORMATION | MB_OK);
    }
    void RememberValues() override { ::RememberValues(); }
};

WindowEngineHost windowEngineHost;

}  // namespace

void ConnectEngineHost()
{
    // Sets the engine's side only; documentHost is connected separately by ConnectDocumentHost.
    engineHost = &windowEngineHost;
}
