// The snapshot record, the five clipboard texts made from it, and the one table of what
// each kind makes.
#include "output/page_snapshot.h"

#include "output/output_jobs.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

// Empties the record by its counts and first bytes only: rows, listText and graphPoints keep what
// they held, so readers must go by rowCount, listBytes and graphDrawn, never by the arrays
// themselves.
void ClearSnapshot(PageSnapshot *snapshot, OutputKind kind)
{
    snapshot->kind = kind;
    snapshot->title[0] = '\0';
    snapshot->equation[0] = '\0';
    snapshot->rowCount = 0;
    snapshot->filePath[0] = '\0';
    snapshot->recordCount = 0;
    snapshot->entryCount = 0;
    snapshot->listBytes = 0;
    memset(&snapshot->graph, 0, sizeof snapshot->graph);
    // The memset has nulled this pointer too, so it is aimed at the record's own array again. A
    // plain copy of the record would still point into the record it was copied from.
    snapshot->graph.points = snapshot->graphPoints;
    snapshot->yName[0] = '\0';
}

// The size must be at least 1, since size - 1 is unsigned and would wrap round at 0. With size 32
// and maxChars 255, at most 31 characters are kept.
void SetSnapshotText(char *field, size_t size, const char *text, size_t maxChars)
{
    if (maxChars > size - 1)
        maxChars = size - 1;
    size_t n = 0;
    // The count is tested before the byte is read, so a text without a NUL will do if it has
    // maxChars readable bytes.
    while (n < maxChars && text[n] != '\0')
        n++;
    memcpy(field, text, n);
    field[n] = '\0';
}

bool AddSnapshotEntry(PageSnapshot *snapshot, const char *entry)
{
    size_t length = strlen(entry) + 1;
    // The length includes the NUL. With 6 bytes left, an entry of 5 characters still fits and one
    // of 6 is refused, leaving the record unchanged.
    if (length > static_cast<size_t>(SNAPSHOT_LIST_BYTES - snapshot->listBytes))
        return false;
    memcpy(snapshot->listText + snapshot->listBytes, entry, length);
    snapshot->listBytes += static_cast<int>(length);
    snapshot->entryCount++;
    return true;
}

// The position is a byte offset into listText, not an entry number: for "ab" and "c" it goes 0, 3,
// 5, and 5 equals listBytes, which ends the walk. The pointer returned leads into the record and
// holds only until the record is refilled.
const char *NextSnapshotEntry(const PageSnapshot &snapshot, int *at)
{
    if (*at >= snapshot.listBytes)
        return nullptr;
    const char *entry = snapshot.listText + *at;
    *at += static_cast<int>(strlen(entry)) + 1;
    return entry;
}

void TakeGraph(PageSnapshot *snapshot, const GraphState &graph, const char *yName)
{
    snapshot->graph = graph;
    // The assignment above also copied the pointer to the live points; left so, the record would
    // change with the next plot.
    snapshot->graph.points = snapshot->graphPoints;
    // The lengths say how much of the label texts is drawn and copied: never past them.
    GraphState &g = snapshot->graph;
    if (g.xNameLength < 0 || g.xNameLength > FIELD_CHARS)
        g.xNameLength = 0;
    if (g.yLabelLength < 0 || g.yLabelLength >= static_cast<int>(sizeof g.yLabel))
        g.yLabelLength = 0;
    // A plot without points gives zeros here, so the array never keeps points of an earlier
    // snapshot.
    for (int s = 0; s < GRAPH_POINT_COUNT; s++)
        snapshot->graphPoints[s] = graph.points != nullptr ? graph.points[s] : GraphPoint{0, 0};
    SetSnapshotText(snapshot->yName, sizeof snapshot->yName, yName, FIELD_CHARS);
}

namespace {

void Put(TextSink &out, const char *text)
{
    out.Append(text, strlen(text));
}

void PutEntries(const PageSnapshot &s, TextSink &out)
{
    int at = 0;
    for (const char *entry = NextSnapshotEntry(s, &at); entry != nullptr; entry = NextSnapshotEntry(s, &at)) {
        Put(out, entry);
        Put(out, "\r\n");
    }
}

// The row number in the table below is the OutputKind value, so the order must follow the enum. A
// new kind needs its row there and a higher upper bound in both range checks at the end.
struct OutputJobs {
    void (*copy)(const PageSnapshot &, TextSink &);
    void (*print)(const PageSnapshot &, PrintCanvas &);
};

// The jobs of each kind, by its number.
const OutputJobs outputJobs[] = {
    {nullptr, nullptr},
    {CopyVariables, PrintVariables},
    {CopyEquationList, PrintEquationList},
    {CopyEditor, PrintEditor},
    {CopyGraph, PrintGraph},
    {CopyReferences, PrintReferences},
};

}  // namespace

// The equation and the reference entries are in the record for the printed page; the copied text
// leaves them out.
void CopyVariables(const PageSnapshot &s, TextSink &out)
{
    Put(out, s.title);
    Put(out, "\r\n\r\n");
    for (int i = 0; i < s.rowCount; i++) {
        Put(out, s.rows[i].name);
        Put(out, "\t");
        Put(out, s.rows[i].value);
        Put(out, "\r\n");
    }
}

void CopyEquationList(const PageSnapshot &s, TextSink &out)
{
    Put(out, "File: ");
    Put(out, s.filePath);
    Put(out, "\r\n\r\n");
    PutEntries(s, out);
}

void CopyEditor(const PageSnapshot &s, TextSink &out)
{
    Put(out, "Title: ");
    Put(out, s.title);
    Put(out, "\r\n\r\n");
    Put(out, s.equation);
}

// Whether a column of copied points needs exponent notation: "%f" keeps six decimals, so a
// column whose neighbouring pixels stand for values closer than that (a range of 1e-9) would
// copy as one number, 0.000000 throughout. Its values are then written with "%.6e", seven
// significant digits, as the labels show them in exponent notation.
static bool CopiedInExponents(double min, double range, int pixels)
{
    double step = range != 0.0 ? fabs(range) / pixels : fabs(min);
    return step != 0.0 && step < 1e-5;
}

// The plotted points as X and Y, computed back from their pixels: what the plot shows.
void CopyGraph(const PageSnapshot &s, TextSink &out)
{
    const GraphState &g = s.graph;
    if (!g.graphDrawn)
        return;
    Put(out, s.title);
    Put(out, "\r\n\r\n");
    out.Append(g.xName, static_cast<size_t>(g.xNameLength));
    Put(out, "\t");
    Put(out, s.yName);
    Put(out, "\r\n");
    bool xExponent = CopiedInExponents(g.xMin, g.xRange, FRAME_WIDTH);
    bool yExponent = CopiedInExponents(g.yMin, g.yRange, FRAME_HEIGHT);
    for (int p = 0; p < GRAPH_POINT_COUNT; p++) {
        if (!g.pointShown[p])
            continue;
        double x = GraphXAt(g, g.points[p].x);
        double y = GraphYAt(g, g.points[p].y);
        // Fixed notation of a double takes at most 309 digits, a sign, a point and six.
        char row[720];
        const char *format = xExponent ? (yExponent ? "%.6e\t%.6e\r\n" : "%.6e\t%f\r\n")
                                       : (yExponent ? "%f\t%.6e\r\n" : "%f\t%f\r\n");
        int length = snprintf(row, sizeof row, format, x, y);
        if (length > 0)
            out.Append(row, length < static_cast<int>(sizeof row) ? length : sizeof row - 1);
    }
}

void CopyReferences(const PageSnapshot &s, TextSink &out)
{
    Put(out, s.title);
    Put(out, "\r\n\r\nReference Values:\r\n");
    PutEntries(s, out);
}

void WriteClipboardText(const PageSnapshot &snapshot, TextSink &out)
{
    // The range check keeps the null pointers of row 0, and numbers outside the table, from being
    // called.
    if (snapshot.kind > NO_OUTPUT && snapshot.kind <= REFERENCES_OUTPUT)
        outputJobs[snapshot.kind].copy(snapshot, out);
}

void PrintSnapshot(const PageSnapshot &snapshot, PrintCanvas &canvas)
{
    if (snapshot.kind > NO_OUTPUT && snapshot.kind <= REFERENCES_OUTPUT)
        outputJobs[snapshot.kind].print(snapshot, canvas);
}
