// An engine host that keeps the pages as plain records and the messages as a list, for the
// core tests. It starts from the silent host, so a new host method is written once there.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "documents/silent_host.h"
#include "engine/engine.h"

struct RecordingHost : SilentHost {
    struct Row {
        std::string label;
        std::string field;
        bool visible = false;
    };
    Row rows[MAX_VARIABLES];
    std::vector<std::string> graphVariables;
    std::vector<std::string> messages;
    int graphResets = 0;
    int returnCommands = 0;
    int focusFirst = 0;
    bool equationLoaded = false;

    void ClearGraphVariables() override { graphVariables.clear(); }
    void AddGraphVariable(const char *name) override { graphVariables.push_back(name); }
    void ResetGraph() override { graphResets++; }
    void ShowVariableRow(int row, const char *name, const char *valueText) override
    {
        rows[row].label = name;
        rows[row].field = valueText;
        rows[row].visible = true;
    }
    void HideVariableRow(int row) override { rows[row].visible = false; }
    void FocusFirstValueField() override { focusFirst++; }
    void GetValueField(int row, char *text, int maxChars) override
    {
        CopyField(text, rows[row].field.c_str(), maxChars);
    }
    void SetValueField(int row, const char *text) override { rows[row].field = text; }
    void MarkEquationLoaded() override { equationLoaded = true; }
    void SendReturnCommand() override { returnCommands++; }
    void ShowMessage(const char *text) override { messages.push_back(text); }
};

// A fresh zero-filled work area with the recording host installed, for one test.
struct EngineFixtureState {
    void *block = nullptr;
    RecordingHost host;

    EngineFixtureState()
    {
        block = calloc(1, WORK_AREA_BYTES);
        CarveWorkArea(block);
        compiledEquation.variableCount = 0;
        compiledEquation.constantCount = 0;
        compiledEquation.slotCount = 0;
        compiledEquation.programCount = 0;
        compiledEquation.selectedVariable = 0;
        compiledEquation.result = 0;
        compiledEquation.errorCount = 0;
        memset(compiledEquation.variableSlots, 0, sizeof compiledEquation.variableSlots);
        memset(compiledEquation.constantSlots, 0, sizeof compiledEquation.constantSlots);
        memset(compiledEquation.programTargets, 0, sizeof compiledEquation.programTargets);
        engineHost = &host;
    }
    ~EngineFixtureState()
    {
        engineHost = nullptr;
        free(block);
    }
    EngineFixtureState(const EngineFixtureState &) = delete;
    EngineFixtureState &operator=(const EngineFixtureState &) = delete;

    // Puts text into the equation text region (at most 255 characters and a NUL).
    void SetText(const std::string &text)
    {
        memset(workArea.equationText, 0, EQUATION_TEXT_BYTES);
        size_t limit = EQUATION_TEXT_BYTES - 1;
        memcpy(workArea.equationText, text.data(), text.size() < limit ? text.size() : limit);
    }
    // Check and, when it accepts, compile; returns what the check said.
    int Load(const std::string &text)
    {
        SetText(text);
        int accepted = CheckEquationSyntax();
        if (accepted)
            CompileEquation();
        return accepted;
    }
    int SlotOf(const char *name) const
    {
        for (int i = 0; i < compiledEquation.variableCount; i++)
            if (strcmp(compiledEquation.variableNames[i], name) == 0)
                return compiledEquation.variableSlots[i];
        return -1;
    }
};
