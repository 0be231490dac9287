// The graph page: the equation's first variable drawn against another over a typed range,
// with a read-out of X and Y while the mouse button is held over the plot.
#include "output/graph_page.h"

#include "output/dc_canvas.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "engine/engine.h"
#include "engine/messages.h"
#include "resources/resource.h"
#include "kit/drawing.h"
#include "kit/page_kit.h"
#include "kit/text_field.h"

// Holds the last plot between messages. Plot fills it from the typed fields and draws it at once;
// later paints redraw it from here without evaluating the equation again, and the read-out turns a
// pointer column back into X with its ranges. Until a plot has set graphDrawn, painting gives an
// empty area and the read-out does nothing.
GraphState graphState;

namespace {

const ControlPlace graphPlaces[] = {
    {IDC_GPH_VAR_LABEL, 4, 0, 104, 16},   {IDC_GPH_VARIABLE, 4, 16, 106, 120},
    {IDC_GPH_MIN_LABEL, 112, 0, 32, 16},  {IDC_GPH_RANGE_LABEL, 144, 0, 58, 16},
    {IDC_GPH_MAX_LABEL, 202, 0, 32, 16},  {IDC_GPH_MIN, 112, 16, 60, 20},
    {IDC_GPH_MAX, 174, 16, 60, 20},
};

// The area that the read-out box and its leader cover, repainted when the button is let go.
RECT readOutArea;
bool readOutShown;

// Scale 1 and no shift: on the screen, plot coordinates are the page's own pixels.
const GraphMapping screenMapping = {1, 0, 0};


// Min and Max, as the value fields, are read up to 31 characters.
const int NUMBER_FIELD_CHARS = 31;

double ReadNumberField(HWND window, int id)
{
    char text[NUMBER_FIELD_CHARS + 1];
    GetDlgItemTextA(window, id, text, sizeof text);
    text[sizeof text - 1] = '\0';
    return ReadLeadingNumber(text);
}

// Serves both Plot and WM_PAINT. It fills the background first, so an older curve or a read-out
// box disappears under the new drawing. The font is selected here because DrawGraphElements leaves
// it to its caller.
void DrawGraph(HDC dc)
{
    HGDIOBJ oldPen = SelectObject(dc, drawing.blackPen);
    HGDIOBJ oldFont = SelectObject(dc, drawing.normalFont);
    // Starts below the input fields, which end at row 36, and reaches past the lowest labels,
    // which end at row 240.
    RECT area = {0, 40, 238, 244};
    FillRect(dc, &area, drawing.whiteBrush);
    MoveToEx(dc, 0, 40, nullptr);
    LineTo(dc, 238, 40);
    if (graphState.graphDrawn) {
        COLORREF oldBack = SetBkColor(dc, WHITE);
        COLORREF oldText = SetTextColor(dc, BLACK);
        DcCanvas screen;
        screen.dc = dc;
        screen.guidePen = drawing.grayPen;
        DrawGraphElements(screen, graphState, screenMapping);
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
}

// The variables page's fields into the slots, then 51 samples from Min to Max.
void Plot(HWND page)
{
    CompiledEquation &e = compiledEquation;
    if (!shellState.equationLoaded)
        return;
    // Without a second variable there is nothing to draw against.
    int selected = static_cast<int>(SendDlgItemMessageA(page, IDC_GPH_VARIABLE, CB_GETCURSEL, 0, 0));
    if (selected < 0 || selected + 1 >= e.variableCount)
        return;

    HWND variables = AsWindow(shellState.variablesPage);
    for (int i = 0; i < e.variableCount; i++)
        e.slotValues[e.variableSlots[i]] = ReadNumberField(variables, IDC_VAR_FIELD + i);
    double min = ReadNumberField(page, IDC_GPH_MIN);
    double max = ReadNumberField(page, IDC_GPH_MAX);
    PlotGraph(&graphState, selected + 1, min, max, workArea.graphSamples);

    HDC dc = GetDC(page);
    DrawGraph(dc);
    ReleaseDC(page, dc);
    if (graphState.pointsLeftOut > 0) {
        char message[120];
        snprintf(message, sizeof message, programMessages[MSG_POINTS_LEFT_OUT], graphState.pointsLeftOut,
                 GRAPH_POINT_COUNT);
        ShowProgramMessage(message, MB_ICONINFORMATION | MB_OK);
    }
}

// Whether a text in the font selected into dc fits between the line's left and right, with
// a little room before the box's frame.
bool FitsOnLine(HDC dc, const char *text, const RECT &line)
{
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
    return size.cx + 4 <= line.right - line.left;
}

// The box with X and Y at the pointer's column, on the curve's row.
void ShowReadOut(HWND page, int x)
{
    if (!graphState.graphDrawn || x <= FRAME_LEFT - 1 || x >= FRAME_RIGHT + 1)
        return;
    double readX = GraphXAt(graphState, x);
    double readY = GraphValue(graphState.xIndex, readX);
    // A Y between samples may lie beyond the frame; PixelOffset keeps the box on the page.
    int py = FRAME_BOTTOM - PixelOffset(readY - graphState.yMin, graphState.yRange, FRAME_HEIGHT);

    char xText[32] = "X = ";
    char yText[32] = "Y = ";
    FormatNumber(xText + 4, readX);
    // Where the curve has no value, the read-out shows none.
    if (isfinite(readY))
        FormatNumber(yText + 4, readY);

    RECT box;
    POINT leader;
    if (x < 140) {
        box.left = x + 8, box.right = x + 88, leader.x = x + 8;
        readOutArea.left = x, readOutArea.right = x + 88;
    } else {
        box.left = x - 88, box.right = x - 8, leader.x = x - 8;
        readOutArea.left = x - 88, readOutArea.right = x;
    }
    if (py < 100) {
        box.top = py + 8, box.bottom = py + 48, leader.y = py + 8;
        readOutArea.top = py, readOutArea.bottom = py + 48;
    } else {
        box.top = py - 48, box.bottom = py - 8, leader.y = py - 8;
        readOutArea.top = py - 48, readOutArea.bottom = py;
    }

    HDC dc = GetDC(page);
    HGDIOBJ oldPen = SelectObject(dc, drawing.blackPen);
    HGDIOBJ oldBrush = SelectObject(dc, drawing.whiteBrush);
    HGDIOBJ oldFont = SelectObject(dc, drawing.normalFont);
    // The box holds "Y = " and 12 characters only in a narrower font: cut at the box's edge,
    // -1.7976e+308 read as -1.7976e+3 and -0.00001235 as -0.0000123.
    RECT line = {box.left + 8, box.top + 4, box.right, box.bottom};
    if (!FitsOnLine(dc, xText, line) || !FitsOnLine(dc, yText, line))
        SelectObject(dc, drawing.narrowFont);
    COLORREF oldBack = SetBkColor(dc, WHITE);
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    MoveToEx(dc, leader.x, leader.y, nullptr);
    LineTo(dc, x, py);
    DrawTextA(dc, xText, -1, &line, DT_SINGLELINE | DT_NOPREFIX);
    line.top += 16;
    DrawTextA(dc, yText, -1, &line, DT_SINGLELINE | DT_NOPREFIX);
    SetBkColor(dc, oldBack);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    ReleaseDC(page, dc);
    readOutShown = true;
}

void HideReadOut(HWND page)
{
    if (!graphState.graphDrawn || !readOutShown)
        return;
    // Cleared first, so that another button release without a new read-out repaints nothing.
    // UpdateWindow then has the invalidated area painted at once, and DrawGraph restores the plot
    // under the box.
    readOutShown = false;
    InvalidateRect(page, &readOutArea, TRUE);
    UpdateWindow(page);
}

void OnInitGraphPage(HWND page)
{
    shellState.graphPage = page;
    graphState.points = workArea.graphPoints;
    PlacePage(page);
    PlaceControls(page, graphPlaces, drawing.normalFont);
    MakeCheckedField(GetDlgItem(page, IDC_GPH_MIN), NUMBER_FIELD, NUMBER_FIELD_CHARS, IsValueCharacter);
    MakeCheckedField(GetDlgItem(page, IDC_GPH_MAX), NUMBER_FIELD, NUMBER_FIELD_CHARS, IsValueCharacter);
}

void OnGraphCommand(HWND page, int command)
{
    if (command == CMD_OK)
        Plot(page);
    else if (command == CMD_CLOSE)
        SendReturnCommand();
}

void OnPaintGraphPage(HWND page)
{
    PAINTSTRUCT ps;
    // BeginPaint clips to the invalid area, so the full redraw touches just the part that needs
    // it.
    HDC dc = BeginPaint(page, &ps);
    DrawGraph(dc);
    EndPaint(page, &ps);
}

INT_PTR OnGraphColour(UINT message, HDC dc)
{
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX)
        return ColourOnWhite(dc);
    return ColourOnFace(dc);
}

}  // namespace

INT_PTR CALLBACK GraphPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitGraphPage(page);
        return TRUE;
    case WM_COMMAND:
        OnGraphCommand(page, LOWORD(wParam));
        return TRUE;
    case WM_PAINT:
        OnPaintGraphPage(page);
        return TRUE;
    case WM_LBUTTONDOWN:
        ShowReadOut(page, LOWORD(lParam));
        return TRUE;
    case WM_LBUTTONUP:
        HideReadOut(page);
        return TRUE;
    }
    // For colour messages a dialog procedure returns the brush itself as its result, unlike the
    // TRUE of the cases above.
    if (IsColourRequest(message))
        return OnGraphColour(message, reinterpret_cast<HDC>(wParam));
    return FALSE;
}
