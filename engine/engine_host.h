// What the equation engine does to the pages and to the user, and nothing else: the window
// program implements it with the variables page, the graph page and message boxes; the tests
// and the command-line tool implement it with plain records.
#pragma once

class EngineHost {
public:
    // Graph page: its variable list and its reset for a new equation.
    virtual void ClearGraphVariables() = 0;
    virtual void AddGraphVariable(const char *name) = 0;
    // Selects the list's first entry, Min "1.0", Max "100.0", and forgets the last plot.
    virtual void ResetGraph() = 0;

    // Variables page: row i is label 201 + i and value field 221 + i.
    virtual void ShowVariableRow(int row, const char *name, const char *valueText) = 0;
    virtual void HideVariableRow(int row) = 0;      // hidden and disabled, texts kept
    virtual void FocusFirstValueField() = 0;
    // Copies at most maxChars characters and a NUL into text.
    virtual void GetValueField(int row, char *text, int maxChars) = 0;
    virtual void SetValueField(int row, const char *text) = 0;

    // Shell: equationLoaded := 1 and currentTitle from the open file's title block; then
    // the return command, which shows the variables page.
    virtual void MarkEquationLoaded() = 0;
    virtual void SendReturnCommand() = 0;

    // A modal message box owned by the main window: caption "VOK", information icon, OK.
    virtual void ShowMessage(const char *text) = 0;

    // The value memory keeps every variable's name and value text after a solve. It sits
    // above the engine, so the solver reaches it through its host.
    virtual void RememberValues() = 0;

protected:
    ~EngineHost() {}
};

extern EngineHost *engineHost;
