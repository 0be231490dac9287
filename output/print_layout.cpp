// The printed pages of the five jobs, laid out from the snapshot record. One unit is 1/300
// inch; (0, 0) is the top left corner of the printable area.
#include "output/output_jobs.h"

#include <stdio.h>
#include <string.h>

#include "documents/data_file.h"
#include "documents/equation_file.h"

namespace {

const int ROW_HEIGHT = 70;
// Rows of the variables and references jobs that would end below this go on a new page,
// so that no line is lost below the printable area of a letter page.
const int LAST_ROW_BOTTOM = 3000;
const int CONTINUED_TOP = 300;
const int LIST_PAGE_END = 2400;         // an entry below this starts the next on a new page

const Box TITLE_BOX = {300, 300, 2250, 400};
// A value is right-aligned at 1100. The body font's characters are 25.4 units wide, so a box
// from 800 held 11 characters and cut the first ones of a longer value (9.109383702E-31
// printed as 09383702E-31); from 700 it holds the 15 a value has, still to the right of
// the 381 units of a 15-character name from 300.
const int VALUE_LEFT = 700;

void Text(PrintCanvas &canvas, const char *text, int left, int top, int right, int bottom, unsigned format)
{
    canvas.Text(text, -1, Box{left, top, right, bottom}, format);
}

// The next row of a list: on a new page when it would not fit on this one.
int NextRow(PrintCanvas &canvas, int y, int step, PrintFont font)
{
    y += step;
    if (y + ROW_HEIGHT <= LAST_ROW_BOTTOM)
        return y;
    canvas.EndPage();
    canvas.StartPage();
    canvas.SelectFont(font);
    return CONTINUED_TOP;
}

void EntryRows(const PageSnapshot &s, PrintCanvas &canvas, int y, PrintFont font)
{
    int at = 0;
    for (const char *entry = NextSnapshotEntry(s, &at); entry != nullptr; entry = NextSnapshotEntry(s, &at)) {
        y = NextRow(canvas, y, ROW_HEIGHT, font);
        Text(canvas, entry, 300, y, 2250, y + ROW_HEIGHT, TEXT_SINGLE_LINE);
    }
}

void TitledPage(const PageSnapshot &s, PrintCanvas &canvas)
{
    canvas.StartPage();
    canvas.SelectFont(HEADING_FONT);
    canvas.Text(s.title, -1, TITLE_BOX, TEXT_WRAPPED);
}

}  // namespace

void PrintVariables(const PageSnapshot &s, PrintCanvas &canvas)
{
    TitledPage(s, canvas);
    canvas.SelectFont(BODY_FONT);
    // Lines beyond the box are cut, but the rows start below the whole wrapped text.
    const Box equationBox = {300, 400, 2250, 500};
    canvas.Text(s.equation, -1, equationBox, TEXT_WRAPPED);
    int y = canvas.WrappedBottom(s.equation, equationBox) + 20;
    for (int i = 0; i < s.rowCount; i++) {
        y = NextRow(canvas, y, ROW_HEIGHT, BODY_FONT);
        Text(canvas, s.rows[i].name, 300, y, 800, y + ROW_HEIGHT, TEXT_SINGLE_LINE);
        Text(canvas, s.rows[i].value, VALUE_LEFT, y, 1100, y + ROW_HEIGHT, TEXT_SINGLE_LINE | TEXT_RIGHT);
    }
    if (s.entryCount > 0) {
        y = NextRow(canvas, y, 120, BODY_FONT);
        Text(canvas, "Reference Values:", 300, y, 2250, y + ROW_HEIGHT, TEXT_SINGLE_LINE);
        EntryRows(s, canvas, y, BODY_FONT);
    }
    canvas.EndPage();
}

// Every listed record in file order, read from the file itself.
void PrintEquationList(const PageSnapshot &s, PrintCanvas &canvas)
{
    DataFile file;
    EquationHeader header;
    if (!OpenDataFile(&file, s.filePath, OPEN_FOR_READING))
        return;
    // The records the list showed, as far as the file still holds them.
    if (!ReadEquationHeader(&file, &header))
        header.count = 0;
    if (header.count > s.recordCount)
        header.count = s.recordCount;
    canvas.SelectFont(BODY_FONT);
    int y = LIST_PAGE_END + 800;  // a new page before the first entry
    int pages = 0;
    for (int i = 0; i < header.count; i++) {
        unsigned char record[RECORD_BYTES];
        if (!ReadRecordBytes(&file, header, i, record))
            break;  // what could not be read is not printed as empty records
        if (y > LIST_PAGE_END) {
            if (pages > 0)
                canvas.EndPage();
            canvas.StartPage();
            canvas.SelectFont(HEADING_FONT);
            char heading[16 + SNAPSHOT_TEXT_BYTES];
            snprintf(heading, sizeof heading, "VOK File: %s", s.filePath);
            canvas.Text(heading, -1, TITLE_BOX, TEXT_SINGLE_LINE);
            canvas.SelectFont(BODY_FONT);
            y = 400;
            pages++;
        }
        y += 120;
        char number[16];
        snprintf(number, sizeof number, "%d.", i + 1);
        Text(canvas, number, 300, y, 2250, y + 100, TEXT_SINGLE_LINE);

        char title[TITLE_BLOCK_BYTES];
        char equation[EQUATION_TEXT_BYTES];
        memcpy(title, record, sizeof title);
        memcpy(equation, record + TITLE_BLOCK_BYTES, sizeof equation);
        title[TITLE_BYTES] = '\0';
        equation[EQUATION_TEXT_BYTES - 1] = '\0';
        Text(canvas, title, 400, y, 2250, y + 100, TEXT_SINGLE_LINE);
        const Box equationBox = {400, y + 60, 2250, y + 380};
        canvas.Text(equation, -1, equationBox, TEXT_WRAPPED);
        y = canvas.WrappedBottom(equation, equationBox);
    }
    CloseDataFile(&file);
    if (pages > 0)
        canvas.EndPage();
}

void PrintEditor(const PageSnapshot &s, PrintCanvas &canvas)
{
    TitledPage(s, canvas);
    canvas.SelectFont(BODY_FONT);
    Text(canvas, s.equation, 300, 400, 2250, 800, TEXT_WRAPPED);
    canvas.EndPage();
}

void PrintGraph(const PageSnapshot &s, PrintCanvas &canvas)
{
    TitledPage(s, canvas);
    canvas.Frame(Box{300, 400, 1490, 1590});
    if (s.graph.graphDrawn) {
        canvas.SelectFont(BODY_FONT);
        // The screen graph enlarged five times: (x, y) prints at (5 (x + 60), 5 (y + 80)).
        const GraphMapping paper = {5, 60, 80};
        DrawGraphElements(canvas, s.graph, paper);
    }
    canvas.EndPage();
}

// All in the heading font.
void PrintReferences(const PageSnapshot &s, PrintCanvas &canvas)
{
    TitledPage(s, canvas);
    Text(canvas, "Reference Values:", 300, 420, 2250, 490, TEXT_SINGLE_LINE);
    EntryRows(s, canvas, 420, HEADING_FONT);
    canvas.EndPage();
}
