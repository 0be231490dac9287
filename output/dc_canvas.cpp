// Drawing the graph and the printed pages on a device context.
#include "output/dc_canvas.h"

#include "kit/drawing.h"

namespace {

// TEXT_LINES is 0 and adds no flag, so DrawText then breaks only at the text's own line ends;
// TEXT_SINGLE_LINE | TEXT_RIGHT (5) adds DT_SINGLELINE and DT_RIGHT.
UINT DrawTextFormat(unsigned format)
{
    UINT flags = DT_NOPREFIX;
    if (format & TEXT_SINGLE_LINE)
        flags |= DT_SINGLELINE;
    if (format & TEXT_WRAPPED)
        flags |= DT_WORDBREAK;
    if (format & TEXT_RIGHT)
        flags |= DT_RIGHT;
    if (format & TEXT_CENTRED)
        flags |= DT_CENTER;
    return flags;
}

}  // namespace

HFONT CreatePrintFont(int height)
{
    // A positive height is the cell height in logical units, so 64 is 64/300 inch only under the
    // mapping StartPage sets.
    return CreateFontA(height, 0, 0, 0, 600, 0, 0, 0, 0, OUT_TT_ONLY_PRECIS, 0, 0,
                       FIXED_PITCH | FF_MODERN, "Courier New");
}

void SetLetterPage(DEVMODEA &mode)
{
    mode.dmOrientation = DMORIENT_PORTRAIT;
    mode.dmPaperSize = DMPAPER_LETTER;
    mode.dmScale = 100;
    mode.dmCopies = 1;
    mode.dmPrintQuality = DMRES_HIGH;
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR;
}

void DcCanvas::Text(const char *text, int length, const Box &box, unsigned format)
{
    RECT r = {box.left, box.top, box.right, box.bottom};
    DrawTextA(dc, text, length, &r, DrawTextFormat(format));
}

void DcCanvas::Lines(const GraphPoint *points, int count, LineInk ink)
{
    // The fixed array bounds the polyline: points past GRAPH_POINT_COUNT are dropped.
    POINT line[GRAPH_POINT_COUNT];
    if (count > GRAPH_POINT_COUNT)
        count = GRAPH_POINT_COUNT;
    for (int i = 0; i < count; i++)
        line[i] = {points[i].x, points[i].y};
    HGDIOBJ oldPen = SelectObject(dc, ink == GUIDE_LINE && guidePen != nullptr ? guidePen : drawing.blackPen);
    Polyline(dc, line, count);
    SelectObject(dc, oldPen);
}

void DcCanvas::StartPage()
{
    OpenSheet();
    // The mode comes before the extents, which MM_TEXT would ignore. At 600 dots per inch, 300
    // units span 600 pixels, two to a unit.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 300, 300, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SelectObject(dc, drawing.blackPen);
    SetTextColor(dc, BLACK);
    SetBkColor(dc, WHITE);
}

void DcCanvas::EndPage()
{
    TextOutA(dc, 0, 3600, "\f", 1);
    CloseSheet();
}

void DcCanvas::SelectFont(PrintFont font)
{
    SelectObject(dc, font == HEADING_FONT ? headingFont : bodyFont);
}

int DcCanvas::WrappedBottom(const char *text, const Box &box)
{
    RECT r = {box.left, box.top, box.right, box.bottom};
    // DT_CALCRECT draws nothing and moves r.bottom to the text's end, even past box.bottom. The
    // other flags match those Text uses for TEXT_WRAPPED, so measured and drawn lines break alike.
    DrawTextA(dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    return r.bottom;
}

void DcCanvas::Frame(const Box &box)
{
    SelectObject(dc, drawing.blackPen);
    // Rectangle also fills the inside with the brush selected in dc, so a frame goes before the
    // text inside it.
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
}
