// A host for the engine and the documents that shows nothing and records nothing: the
// tool's, the tests', the benchmarks' and the fuzz targets' hosts start from it and
// override only the effects they keep or check. The window program's hosts implement
// every effect on the windows themselves. What the core's state takes (the loaded
// equation, the value memory) is the core's own, so it is kept here as in the window
// program.
#pragma once

#include "documents/document_host.h"
#include "documents/equation_file.h"
#include "engine/engine_host.h"
#include "worksheet/value_memory.h"

struct SilentHost : EngineHost, DocumentHost {
    void ClearGraphVariables() override {}
    void AddGraphVariable(const char *) override {}
    void ResetGraph() override {}
    void ShowVariableRow(int, const char *, const char *) override {}
    void HideVariableRow(int) override {}
    void FocusFirstValueField() override {}
    void GetValueField(int, char *text, int) override { text[0] = '\0'; }
    void SetValueField(int, const char *) override {}
    void MarkEquationLoaded() override { NoteEquationLoaded(); }
    void SendReturnCommand() override {}
    void ShowMessage(const char *) override {}
    void RememberValues() override { ::RememberValues(); }
    void ShowFilePath(const char *) override {}
    void ClearEquationList() override {}
    void AddEquationEntry(const char *, int) override {}
    void BeginEquationEntries(int) override {}
    void EndEquationEntries() override {}
    void SelectEquationEntry(int) override {}
    void ClearReferenceLists() override {}
    void AddReferenceEntry(const char *, int) override {}
    void PlaceReferenceList(int, int, int, int) override {}
};
