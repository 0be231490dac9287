// Copy: a plain-text rendering of the page on show, lines ended by CR LF and columns
// separated by a tab, handed to the clipboard as CF_TEXT.
#include <stdio.h>
#include <string.h>

#include "engine/engine.h"
#include "output/graph_page.h"
#include "output/output.h"
#include "resources/resource.h"
#include "shell/pages.h"
#include "shell/shell.h"

namespace {

// The text is built in a movable block of the kind's size. When a text needs more, the
// block is made larger, so that nothing is cut; only when that fails is the text cut at
// the block's end. The two zero bytes that end the text always fit.
struct TextBlock {
    HGLOBAL handle;
    char *bytes;
    SIZE_T size;
    SIZE_T length;
};

bool OpenBlock(TextBlock &block, SIZE_T size)
{
    block.handle = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block.handle == nullptr)
        return false;
    block.bytes = static_cast<char *>(GlobalLock(block.handle));
    if (block.bytes == nullptr) {
        GlobalFree(block.handle);
        return false;
    }
    block.size = size;
    block.length = 0;
    return true;
}

bool GrowBlock(TextBlock &block, SIZE_T needed)
{
    SIZE_T size = block.size;
    while (size < needed)
        size *= 2;
    GlobalUnlock(block.handle);
    HGLOBAL larger = GlobalReAlloc(block.handle, size, GMEM_MOVEABLE);
    if (larger != nullptr) {
        block.handle = larger;
        block.size = size;
    }
    block.bytes = static_cast<char *>(GlobalLock(block.handle));
    return larger != nullptr && block.bytes != nullptr;
}

void Append(TextBlock &block, const char *text, SIZE_T count)
{
    if (block.bytes == nullptr)
        return;
    SIZE_T needed = block.length + count + 2;
    if (needed > block.size && !GrowBlock(block, needed)) {
        if (block.bytes == nullptr)
            return;
        count = block.size - 2 - block.length;
    }
    memcpy(block.bytes + block.length, text, count);
    block.length += count;
}

void Append(TextBlock &block, const char *text)
{
    Append(block, text, strlen(text));
}

// The text of a page's control, at most maxChars characters.
void AppendControlText(TextBlock &block, HWND page, int id, int maxChars)
{
    char text[256];
    if (maxChars > static_cast<int>(sizeof text) - 1)
        maxChars = sizeof text - 1;
    GetDlgItemTextA(page, id, text, maxChars + 1);
    text[maxChars] = '\0';
    Append(block, text);
}

// Every entry of a list box, each followed by CR LF.
void AppendListEntries(TextBlock &block, HWND page, int id)
{
    HWND list = GetDlgItem(page, id);
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        char entry[256];
        if (!ListEntryText(list, i, entry, sizeof entry))
            continue;  // no entry of this program is that long
        Append(block, entry);
        Append(block, "\r\n");
    }
}

void WriteVariables(TextBlock &block)
{
    HWND page = AsWindow(shellState.variablesPage);
    Append(block, shellState.captionText != nullptr ? shellState.captionText : "");
    Append(block, "\r\n\r\n");
    for (int i = 0; i < compiledEquation.variableCount; i++) {
        AppendControlText(block, page, IDC_VAR_LABEL + i, 31);
        Append(block, "\t");
        AppendControlText(block, page, IDC_VAR_FIELD + i, 31);
        Append(block, "\r\n");
    }
}

void WriteEquations(TextBlock &block)
{
    HWND page = AsWindow(shellState.equationsPage);
    Append(block, "File: ");
    AppendControlText(block, page, IDC_EQN_PATH, 255);
    Append(block, "\r\n\r\n");
    AppendListEntries(block, page, IDC_EQN_LIST);
}

void WriteEquation(TextBlock &block)
{
    HWND page = AsWindow(shellState.editorPage);
    Append(block, "Title: ");
    AppendControlText(block, page, IDC_EDITOR_TITLE, 63);
    Append(block, "\r\n\r\n");
    AppendControlText(block, page, IDC_EDITOR_EQUATION, 255);
}

// The plotted points as X and Y, computed back from their pixels: what the plot shows.
void WriteGraph(TextBlock &block)
{
    const GraphState &g = graphState;
    if (!g.graphDrawn)
        return;
    Append(block, shellState.currentTitle);
    Append(block, "\r\n\r\n");
    Append(block, g.xName, g.xNameLength);
    Append(block, "\t");
    Append(block, compiledEquation.variableNames[0], strnlen(compiledEquation.variableNames[0], FIELD_CHARS));
    Append(block, "\r\n");
    for (int s = 0; s < GRAPH_POINT_COUNT; s++) {
        if (!g.pointShown[s])
            continue;
        double x = ((g.points[s].x - FRAME_LEFT) * g.xRange + g.xMin * FRAME_WIDTH) / FRAME_WIDTH;
        double y = ((FRAME_BOTTOM - g.points[s].y) * g.yRange + g.yMin * FRAME_HEIGHT) / FRAME_HEIGHT;
        // Fixed notation of a double takes at most 309 digits, a sign, a point and six.
        char row[720];
        int length = snprintf(row, sizeof row, "%f\t%f\r\n", x, y);
        if (length > 0)
            Append(block, row, length < static_cast<int>(sizeof row) ? length : sizeof row - 1);
    }
}

void WriteReferences(TextBlock &block)
{
    HWND page = AsWindow(shellState.referencesPage);
    AppendControlText(block, page, IDC_REF_TITLE, 255);
    Append(block, "\r\n\r\nReference Values:\r\n");
    AppendListEntries(block, page, IDC_REF_ENTRIES);
}

}  // namespace

void CopyPageToClipboard()
{
    const Page &shown = PageOnShow();
    if (shown.copyKind == NO_OUTPUT)
        return;
    TextBlock block;
    if (!OpenBlock(block, shown.copyBlockBytes))
        return;
    switch (shown.copyKind) {
    case VARIABLES_OUTPUT:
        WriteVariables(block);
        break;
    case EQUATION_LIST_OUTPUT:
        WriteEquations(block);
        break;
    case EDITOR_OUTPUT:
        WriteEquation(block);
        break;
    case GRAPH_OUTPUT:
        WriteGraph(block);
        break;
    case REFERENCES_OUTPUT:
        WriteReferences(block);
        break;
    case NO_OUTPUT:
        break;
    }
    if (block.bytes == nullptr) {  // lost while growing
        GlobalFree(block.handle);
        return;
    }
    block.bytes[block.length] = '\0';
    block.bytes[block.length + 1] = '\0';
    GlobalUnlock(block.handle);
    HGLOBAL fitted = GlobalReAlloc(block.handle, block.length + 8, GMEM_MOVEABLE);
    if (fitted != nullptr)
        block.handle = fitted;

    // The clipboard owns the block only once it has taken it.
    if (!OpenClipboard(mainWindow)) {
        GlobalFree(block.handle);
        return;
    }
    EmptyClipboard();
    if (SetClipboardData(CF_TEXT, block.handle) == nullptr)
        GlobalFree(block.handle);
    CloseClipboard();
}
