// The printed pages of the five jobs. One logical unit is 1/300 inch; (0, 0) is the top
// left corner of the printable area. Rectangles are (left, top, right, bottom).
#include "output/print_jobs.h"

#include <stdio.h>
#include <string.h>

#include "documents/data_file.h"
#include "documents/equation_file.h"
#include "documents/reference_file.h"
#include "engine/engine.h"
#include "output/graph_page.h"
#include "resources/resource.h"
#include "shell/drawing.h"
#include "shell/shell_state.h"

namespace {

// A row is higher than both PRINT_HEADING_HEIGHT (64) and PRINT_BODY_HEIGHT (48), so either font
// fits on one line of it.
const int ROW_HEIGHT = 70;
// Rows of the variables and references jobs that would end below this go on a new page,
// so that no line is lost below the printable area of a letter page.
const int LAST_ROW_BOTTOM = 3000;
// Continued pages carry no title; their first row takes the place where the title stands on the
// first page.
const int CONTINUED_TOP = 300;

// DT_NOPREFIX in both formats prints an ampersand as it is, instead of underlining the character
// after it.
const UINT SINGLE_LINE = DT_SINGLELINE | DT_NOPREFIX;
const UINT WRAPPED = DT_WORDBREAK | DT_NOPREFIX;

HWND Page(PageHandle page)
{
    return static_cast<HWND>(page);
}

// The dc is read only after BeginPage, because a surface may supply a new one for each page. For
// the same reason the mapping, pen and colours are set again every time. No font is selected here;
// that is left to the caller.
void StartPrintedPage(PrintSurface &surface)
{
    surface.BeginPage();
    HDC dc = surface.dc;
    // The mode must come first: in MM_TEXT, the default, the two extent calls below would be
    // ignored.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 300, 300, nullptr);
    // The window extent of 300 units covers one inch of device pixels. At 600 dots per inch a unit
    // is 2 pixels, so a row of 70 units takes 140. Both extents are positive, so y grows
    // downwards.
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SelectObject(dc, drawing.blackPen);
    SetTextColor(dc, BLACK);
    SetBkColor(dc, WHITE);
}

// A form feed 12 inches down, below the printable area, before the page ends.
void EndPrintedPage(PrintSurface &surface)
{
    TextOutA(surface.dc, 0, 3600, "\f", 1);
    surface.FinishPage();
}

// Neither format has DT_NOCLIP, so whatever passes the rectangle is cut off. Callers that need the
// full height ask MeasuredBottom.
void Text(PrintSurface &surface, const char *text, int left, int top, int right, int bottom, UINT format)
{
    RECT r = {left, top, right, bottom};
    DrawTextA(surface.dc, text, -1, &r, format);
}

// The bottom of the whole wrapped text in its rectangle.
int MeasuredBottom(PrintSurface &surface, const char *text, int left, int top, int right, int bottom)
{
    RECT r = {left, top, right, bottom};
    // DT_CALCRECT draws nothing and moves the bottom to where the text ends, even past the one
    // given. It measures in the font now selected, so the font must be the one the text is drawn
    // in.
    DrawTextA(surface.dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return r.bottom;
}

// The next row of a list: on a new page when it would not fit on this one.
int NextRow(PrintSurface &surface, int y, int step, HFONT font)
{
    // From y = 2860 a step of 70 gives 2930, whose row ends at exactly 3000 and stays. From 2900
    // it gives 2970, which would end at 3040, so the row moves to 300 on a new page.
    y += step;
    if (y + ROW_HEIGHT <= LAST_ROW_BOTTOM)
        return y;
    EndPrintedPage(surface);
    StartPrintedPage(surface);
    // StartPrintedPage selects no font, so the row's font has to be chosen again for the new page.
    SelectObject(surface.dc, font);
    return CONTINUED_TOP;
}

// The buffer must hold maxChars + 1 bytes. It is emptied first, so a control that cannot be read
// gives an empty text.
void ControlText(HWND page, int id, char *text, int maxChars)
{
    text[0] = '\0';
    GetDlgItemTextA(page, id, text, maxChars + 1);
    text[maxChars] = '\0';
}

// The current record's title, from its title block.
void CurrentTitle(char *title)
{
    // The caller's buffer needs TITLE_BYTES + 1 bytes; the last one is for the NUL, which the
    // block need not have within its title bytes.
    memcpy(title, documentState.titleBlock, TITLE_BYTES);
    title[TITLE_BYTES] = '\0';
}

// The y passed in is the top of the row before the list, so the first entry lands ROW_HEIGHT below
// it.
void ListRows(PrintSurface &surface, HWND page, int listId, int y, HFONT font)
{
    HWND list = GetDlgItem(page, listId);
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        char entry[256];
        LRESULT length = SendMessageA(list, LB_GETTEXTLEN, i, 0);
        // LB_GETTEXT takes no buffer size, so the length is asked for first. LB_ERR is negative
        // and is skipped here with entries of 256 characters or more; a skipped entry leaves no
        // gap, because y moves only afterwards.
        if (length < 0 || length >= static_cast<LRESULT>(sizeof entry))
            continue;
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(entry));
        entry[length] = '\0';
        y = NextRow(surface, y, ROW_HEIGHT, font);
        Text(surface, entry, 300, y, 2250, y + ROW_HEIGHT, SINGLE_LINE);
    }
}

void PrintVariables(PrintSurface &surface)
{
    HWND page = Page(shellState.variablesPage);
    char title[TITLE_BYTES + 1];
    CurrentTitle(title);
    StartPrintedPage(surface);
    SelectObject(surface.dc, surface.headingFont);
    Text(surface, title, 300, 300, 2250, 400, WRAPPED);

    SelectObject(surface.dc, surface.bodyFont);
    char equation[EQUATION_TEXT_BYTES];
    memcpy(equation, workArea.equationText, EQUATION_TEXT_BYTES);
    equation[EQUATION_TEXT_BYTES - 1] = '\0';
    Text(surface, equation, 300, 400, 2250, 500, WRAPPED);
    // The drawn equation is cut at 500, but the rows start from its full wrapped height. If that
    // ends at 540, y becomes 560 and the first row is at 630.
    int y = MeasuredBottom(surface, equation, 300, 400, 2250, 500) + 20;

    for (int i = 0; i < compiledEquation.variableCount && i < MAX_VARIABLES; i++) {
        char name[32], value[32];
        ControlText(page, IDC_VAR_LABEL + i, name, 31);
        ControlText(page, IDC_VAR_FIELD + i, value, 31);
        y = NextRow(surface, y, ROW_HEIGHT, surface.bodyFont);
        Text(surface, name, 300, y, 800, y + ROW_HEIGHT, SINGLE_LINE);
        Text(surface, value, 800, y, 1100, y + ROW_HEIGHT, SINGLE_LINE | DT_RIGHT);
    }
    if (referenceCount > 0) {
        // The step of 120 instead of 70 leaves 50 blank units between the last variable and this
        // heading.
        y = NextRow(surface, y, 120, surface.bodyFont);
        Text(surface, "Reference Values:", 300, y, 2250, y + ROW_HEIGHT, SINGLE_LINE);
        ListRows(surface, page, IDC_REF_LIST, y, surface.bodyFont);
    }
    EndPrintedPage(surface);
}

// Pages are started inside the loop, so a file that cannot be opened, or a count of zero, prints
// no page at all.
void PrintEquationsList(PrintSurface &surface)
{
    DataFile file;
    if (!OpenDataFile(&file, shellState.filePath, OPEN_FOR_READING))
        return;
    SelectObject(surface.dc, surface.bodyFont);
    int y = 3200;  // a new page before the first entry
    int pages = 0;
    for (int i = 0; i < documentState.recordCount; i++) {
        // Here y is the bottom of the entry before. From 2400, the last value that stays, the next
        // number is at 2520 and its equation box ends at 2900, still above LAST_ROW_BOTTOM.
        if (y > 2400) {
            if (pages > 0)
                EndPrintedPage(surface);
            StartPrintedPage(surface);
            SelectObject(surface.dc, surface.headingFont);
            char heading[16 + PATH_BYTES];
            snprintf(heading, sizeof heading, "VOK File: %s", shellState.filePath);
            Text(surface, heading, 300, 300, 2250, 400, SINGLE_LINE);
            SelectObject(surface.dc, surface.bodyFont);
            y = 400;
            pages++;
        }
        y += 120;
        char number[16];
        snprintf(number, sizeof number, "%d.", i + 1);
        Text(surface, number, 300, y, 2250, y + 100, SINGLE_LINE);

        // One factor is widened before the multiplication, so the offset of a late record cannot
        // overflow an int.
        long long at = HEADER_BYTES + static_cast<long long>(RECORD_BYTES) * i;
        char title[TITLE_BLOCK_BYTES];
        char equation[EQUATION_TEXT_BYTES];
        ReadDataFile(&file, at, title, sizeof title);
        ReadDataFile(&file, at + TITLE_BLOCK_BYTES, equation, sizeof equation);
        title[TITLE_BYTES] = '\0';
        equation[EQUATION_TEXT_BYTES - 1] = '\0';
        Text(surface, title, 400, y, 2250, y + 100, SINGLE_LINE);
        Text(surface, equation, 400, y + 60, 2250, y + 380, WRAPPED);
        // A long equation pushes the next entry down by its full wrapped height, even where its
        // box of 320 units has cut it.
        y = MeasuredBottom(surface, equation, 400, y + 60, 2250, y + 380);
    }
    CloseDataFile(&file);
    if (pages > 0)
        EndPrintedPage(surface);
}

void PrintEquation(PrintSurface &surface)
{
    HWND page = Page(shellState.editorPage);
    char title[64], equation[256];
    ControlText(page, IDC_EDITOR_TITLE, title, 63);
    ControlText(page, IDC_EDITOR_EQUATION, equation, 255);
    StartPrintedPage(surface);
    SelectObject(surface.dc, surface.headingFont);
    Text(surface, title, 300, 300, 2250, 400, WRAPPED);
    SelectObject(surface.dc, surface.bodyFont);
    Text(surface, equation, 300, 400, 2250, 800, WRAPPED);
    EndPrintedPage(surface);
}

void PrintGraph(PrintSurface &surface)
{
    char title[TITLE_BYTES + 1];
    CurrentTitle(title);
    StartPrintedPage(surface);
    SelectObject(surface.dc, surface.headingFont);
    Text(surface, title, 300, 300, 2250, 400, WRAPPED);
    SelectObject(surface.dc, drawing.blackPen);
    // The frame is drawn with or without a plot. By the mapping below it is the screen square from
    // 0 to 238: 5 (0 + 60) = 300 and 5 (238 + 60) = 1490 across, 5 (0 + 80) = 400 and 5 (238 + 80)
    // = 1590 down.
    Rectangle(surface.dc, 300, 400, 1490, 1590);
    if (graphState.graphDrawn) {
        SelectObject(surface.dc, surface.bodyFont);
        // The screen graph enlarged five times: (x, y) prints at (5 (x + 60), 5 (y + 80)).
        const GraphMapping paper = {5, 60, 80};
        DrawGraphElements(surface.dc, paper, drawing.blackPen);
    }
    EndPrintedPage(surface);
}

void PrintReferences(PrintSurface &surface)
{
    char title[TITLE_BYTES + 1];
    CurrentTitle(title);
    StartPrintedPage(surface);
    SelectObject(surface.dc, surface.headingFont);
    Text(surface, title, 300, 300, 2250, 400, WRAPPED);
    Text(surface, "Reference Values:", 300, 420, 2250, 490, SINGLE_LINE);
    // Passing 420, the top of the heading line, puts the first entry at 490, just where that line
    // ends.
    ListRows(surface, Page(shellState.referencesPage), IDC_REF_ENTRIES, 420, surface.headingFont);
    EndPrintedPage(surface);
}

}  // namespace

HFONT CreatePrintFont(int height)
{
    // A positive height is the cell height in logical units, so the size on paper comes from the
    // mapping of StartPrintedPage: 48 units are 96 pixels at 600 dots per inch.
    return CreateFontA(height, 0, 0, 0, 600, 0, 0, 0, 0, OUT_TT_ONLY_PRECIS, 0, 0,
                       FIXED_PITCH | FF_MODERN, "Courier New");
}

void PrintPages(int kind, PrintSurface &surface)
{
    switch (kind) {
    case EQUATION_LIST_OUTPUT:
        PrintEquationsList(surface);
        break;
    case EDITOR_OUTPUT:
        PrintEquation(surface);
        break;
    case GRAPH_OUTPUT:
        PrintGraph(surface);
        break;
    case REFERENCES_OUTPUT:
        PrintReferences(surface);
        break;
    // Besides VARIABLES_OUTPUT, NO_OUTPUT and any unknown number also end up here and print the
    // variables page.
    default:
        PrintVariables(surface);
        break;
    }
}
