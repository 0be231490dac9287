// The engine's effects on the pages: the rows of the variables page, the graph page's
// variable list and reset, the loaded equation's title and the engine's message boxes.
#include <string.h>

#include "documents/equation_file.h"
#include "engine/engine.h"
#include "output/graph_page.h"
#include "resources/resource.h"
#include "shell/pages.h"
#include "shell/shell.h"

namespace {

HWND VariablesPage()
{
    return AsWindow(shellState.variablesPage);
}

HWND GraphPage()
{
    return AsWindow(shellState.graphPage);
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
        HWND label = GetDlgItem(VariablesPage(), IDC_VAR_LABEL + row);
        HWND field = GetDlgItem(VariablesPage(), IDC_VAR_FIELD + row);
        SetWindowTextA(label, name);
        SetWindowTextA(field, valueText);
        EnableWindow(label, TRUE);
        EnableWindow(field, TRUE);
        ShowWindow(label, SW_SHOW);
        ShowWindow(field, SW_SHOW);
    }
    void HideVariableRow(int row) override
    {
        HWND label = GetDlgItem(VariablesPage(), IDC_VAR_LABEL + row);
        HWND field = GetDlgItem(VariablesPage(), IDC_VAR_FIELD + row);
        ShowWindow(label, SW_HIDE);
        ShowWindow(field, SW_HIDE);
        EnableWindow(label, FALSE);
        EnableWindow(field, FALSE);
    }
    void FocusFirstValueField() override { SetFocus(GetDlgItem(VariablesPage(), IDC_VAR_FIELD)); }
    void GetValueField(int row, char *text, int maxChars) override
    {
        GetDlgItemTextA(VariablesPage(), IDC_VAR_FIELD + row, text, maxChars + 1);
    }
    void SetValueField(int row, const char *text) override
    {
        SetDlgItemTextA(VariablesPage(), IDC_VAR_FIELD + row, text);
    }
    void MarkEquationLoaded() override
    {
        shellState.equationLoaded = 1;
        memcpy(shellState.currentTitle, documentState.titleBlock, TITLE_COPY_BYTES);
        shellState.currentTitle[TITLE_COPY_BYTES - 1] = '\0';
    }
    void SendReturnCommand() override { ::SendReturnCommand(); }
    void ShowMessage(const char *text) override
    {
        ShowProgramMessage(text, MB_ICONINFORMATION | MB_OK);
    }
};

WindowEngineHost windowEngineHost;

}  // namespace

void ConnectEngineHost()
{
    engineHost = &windowEngineHost;
}
