// Reading the page of an output kind into the snapshot record, once, just before a text is
// copied or a document printed: the controls' texts with the limits of the clipboard texts
// and print jobs, and the compiled equation's title and text as it was compiled.
#include <string.h>

#include "documents/equation_file.h"
#include "engine/engine.h"
#include "output/graph_page.h"
#include "output/output.h"
#include "resources/resource.h"
#include "kit/page_kit.h"

namespace {

void ReadControl(HWND page, int id, char *field, size_t size, int maxChars)
{
    char text[SNAPSHOT_TEXT_BYTES];
    if (maxChars > SNAPSHOT_TEXT_BYTES - 1)
        maxChars = SNAPSHOT_TEXT_BYTES - 1;
    text[0] = '\0';
    GetDlgItemTextA(page, id, text, maxChars + 1);
    SetSnapshotText(field, size, text, static_cast<size_t>(maxChars));
}

// Every entry of a list box, in list order; entries that do not fit are left out.
void ReadEntries(PageSnapshot *s, HWND page, int id)
{
    HWND list = GetDlgItem(page, id);
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        char entry[SNAPSHOT_TEXT_BYTES];
        if (ListEntryText(list, i, entry, sizeof entry) && !AddSnapshotEntry(s, entry))
            return;
    }
}

// The title and text of the equation on the variables page.
void ReadCompiledEquation(PageSnapshot *s)
{
    SetSnapshotText(s->title, sizeof s->title, documentState.compiledTitle, TITLE_BYTES);
    SetSnapshotText(s->equation, sizeof s->equation, documentState.compiledText, EQUATION_TEXT_BYTES - 1);
}

// While no equation is loaded (after a Delete, after a file was created) the page's rows
// belong to no equation on screen: nothing of them is read.
void ReadVariables(PageSnapshot *s)
{
    if (!shellState.equationLoaded)
        return;
    HWND page = AsWindow(shellState.variablesPage);
    ReadCompiledEquation(s);
    for (int i = 0; i < compiledEquation.variableCount && i < MAX_VARIABLES; i++) {
        SnapshotRow &row = s->rows[s->rowCount++];
        ReadControl(page, IDC_VAR_LABEL + i, row.name, sizeof row.name, SNAPSHOT_CELL_BYTES - 1);
        ReadControl(page, IDC_VAR_FIELD + i, row.value, sizeof row.value, SNAPSHOT_CELL_BYTES - 1);
    }
    ReadEntries(s, page, IDC_REF_LIST);
}

void ReadEquationList(PageSnapshot *s)
{
    HWND page = AsWindow(shellState.equationsPage);
    ReadControl(page, IDC_EQN_PATH, s->filePath, sizeof s->filePath, SNAPSHOT_TEXT_BYTES - 1);
    s->recordCount = documentState.recordCount;
    ReadEntries(s, page, IDC_EQN_LIST);
}

void ReadEditor(PageSnapshot *s)
{
    HWND page = AsWindow(shellState.editorPage);
    ReadControl(page, IDC_EDITOR_TITLE, s->title, sizeof s->title, 63);
    ReadControl(page, IDC_EDITOR_EQUATION, s->equation, sizeof s->equation, 255);
}

void ReadGraph(PageSnapshot *s)
{
    ReadCompiledEquation(s);
    s->equation[0] = '\0';
    TakeGraph(s, graphState, compiledEquation.variableNames[0] != nullptr ? compiledEquation.variableNames[0] : "");
}

void ReadReferences(PageSnapshot *s)
{
    HWND page = AsWindow(shellState.referencesPage);
    ReadControl(page, IDC_REF_TITLE, s->title, sizeof s->title, 255);
    ReadEntries(s, page, IDC_REF_ENTRIES);
}

void (*const pageReaders[])(PageSnapshot *) = {
    nullptr, ReadVariables, ReadEquationList, ReadEditor, ReadGraph, ReadReferences,
};

}  // namespace

PageSnapshot pageSnapshot;

void ReadPage(OutputKind kind, PageSnapshot *snapshot)
{
    ClearSnapshot(snapshot, kind);
    if (kind > NO_OUTPUT && kind <= REFERENCES_OUTPUT)
        pageReaders[kind](snapshot);
}
