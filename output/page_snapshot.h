// What Print and Copy take from the page on show, read once into a plain record: the
// clipboard texts and the printed pages are both made from it, so that what is copied and
// what is printed are what the pages showed, and both can be checked without windows.
#pragma once

#include <stddef.h>

#include "output/canvas.h"
#include "output/graph_state.h"
#include "output/output_kind.h"

enum {
    SNAPSHOT_TEXT_BYTES = 256,      // a title or equation text as read, at most 255 characters
    SNAPSHOT_CELL_BYTES = 32,       // a row's name or value text, at most 31 characters
    SNAPSHOT_LIST_BYTES = 65536,    // the list entries, one after another
};

struct SnapshotRow {
    char name[SNAPSHOT_CELL_BYTES];
    char value[SNAPSHOT_CELL_BYTES];
};

struct PageSnapshot {
    OutputKind kind;

    // Variables, graph and references: the title of the equation on the variables page (for
    // the references, as their page shows it). Editor: its title field.
    char title[SNAPSHOT_TEXT_BYTES];
    // Variables: the text of the compiled equation. Editor: its equation field.
    char equation[SNAPSHOT_TEXT_BYTES];

    // Variables: one row per variable of the equation, its name label and value field.
    int rowCount;
    SnapshotRow rows[MAX_VARIABLES];

    // Equations list: the file shown and its number of records, which the printed list
    // reads from the file itself.
    char filePath[SNAPSHOT_TEXT_BYTES];
    int recordCount;

    // The entries of a list in list order: the equations list, the references page's list,
    // or the variables page's reference list. Each is NUL-ended; listBytes counts them all.
    int entryCount;
    int listBytes;
    char listText[SNAPSHOT_LIST_BYTES];

    // Graph: the last plot, its points kept here, and the name of the Y variable.
    GraphState graph;
    GraphPoint graphPoints[GRAPH_POINT_COUNT];
    char yName[FIELD_BYTES];
};

// Empties the record for kind.
void ClearSnapshot(PageSnapshot *snapshot, OutputKind kind);
// Copies at most maxChars characters of text into a field of size bytes, always ended.
void SetSnapshotText(char *field, size_t size, const char *text, size_t maxChars);
// Adds an entry to the list; false when the list has no room left for it.
bool AddSnapshotEntry(PageSnapshot *snapshot, const char *entry);
// The entries one by one: start with at = 0; nullptr after the last.
const char *NextSnapshotEntry(const PageSnapshot &snapshot, int *at);
// Takes the plot, with its points, into the record.
void TakeGraph(PageSnapshot *snapshot, const GraphState &graph, const char *yName);

// Where a clipboard text goes: the window side's memory block, or a test's string.
class TextSink {
public:
    virtual void Append(const char *text, size_t count) = 0;

protected:
    ~TextSink() = default;
};

// The clipboard text of the record's kind: lines end with CR LF, columns are separated by a
// tab; nothing for NO_OUTPUT.
void WriteClipboardText(const PageSnapshot &snapshot, TextSink &out);

// Every printed page of the record's kind, from the first page start to the last page end.
void PrintSnapshot(const PageSnapshot &snapshot, PrintCanvas &canvas);
