// The drawing of the last plot that the graph page and the printed graph share: the same
// labels, guide lines, axes and curve, mapped onto the page or the paper.
#include "output/graph_page.h"

#include <math.h>

#include "shell/drawing.h"

GraphState graphState;

namespace {

int MapX(const GraphMapping &m, int x)
{
    return m.scale * (x + m.dx);
}

int MapY(const GraphMapping &m, int y)
{
    return m.scale * (y + m.dy);
}

void DrawMappedText(HDC dc, const GraphMapping &m, const char *text, int length, int left, int top,
                    int right, int bottom, UINT format)
{
    RECT r = {MapX(m, left), MapY(m, top), MapX(m, right), MapY(m, bottom)};
    DrawTextA(dc, text, length, &r, format | DT_NOPREFIX);
}

void DrawMappedLine(HDC dc, const GraphMapping &m, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, MapX(m, x1), MapY(m, y1), nullptr);
    LineTo(dc, MapX(m, x2), MapY(m, y2));
}

// The curve as polylines through runs of shown points.
void DrawCurve(HDC dc, const GraphMapping &m)
{
    POINT run[GRAPH_POINT_COUNT];
    int count = 0;
    for (int s = 0; s <= GRAPH_POINT_COUNT; s++) {
        if (s < GRAPH_POINT_COUNT && graphState.pointShown[s]) {
            run[count].x = MapX(m, graphState.points[s].x);
            run[count].y = MapY(m, graphState.points[s].y);
            count++;
            continue;
        }
        if (count > 1)
            Polyline(dc, run, count);
        // A line leaves out its last pixel; a run of one point (or of equal points) would
        // show nothing at all.
        if (count > 0) {
            MoveToEx(dc, run[count - 1].x, run[count - 1].y, nullptr);
            LineTo(dc, run[count - 1].x + m.scale, run[count - 1].y);
        }
        count = 0;
    }
}

}  // namespace

int PixelOffset(double offset, double range, int pixels)
{
    if (range == 0.0)
        return pixels / 2;
    double pixel = offset * pixels / range;
    if (!isfinite(pixel))
        pixel = offset / range * pixels;
    if (!isfinite(pixel))
        return pixels / 2;
    if (pixel < 0.0)
        return 0;
    if (pixel > pixels)
        return pixels;
    return static_cast<int>(pixel);  // toward zero
}

void DrawGraphElements(HDC dc, const GraphMapping &m, HPEN guidePen)
{
    const GraphState &g = graphState;
    int n = (g.yLabelLength + 1) / 2;
    HGDIOBJ oldPen = SelectObject(dc, guidePen);
    DrawMappedText(dc, m, g.yLabel, g.yLabelLength, 8, 136 - 8 * n, 22, 220, DT_TOP);
    DrawMappedText(dc, m, g.yMaxText, -1, 28, 46, 124, 62, DT_SINGLELINE);
    DrawMappedText(dc, m, g.yMinText, -1, 28, 208, 124, 224, DT_SINGLELINE);
    DrawMappedText(dc, m, g.minText, -1, 24, 224, 124, 240, DT_SINGLELINE);
    DrawMappedText(dc, m, g.xName, g.xNameLength, 78, 224, 174, 240, DT_SINGLELINE | DT_CENTER);
    DrawMappedText(dc, m, g.maxText, -1, 134, 224, 230, 240, DT_SINGLELINE | DT_RIGHT);
    DrawMappedLine(dc, m, FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, FRAME_TOP);
    DrawMappedLine(dc, m, FRAME_LEFT, FRAME_BOTTOM, FRAME_RIGHT, FRAME_BOTTOM);
    SelectObject(dc, drawing.blackPen);
    POINT axes[3] = {{MapX(m, 24), MapY(m, 48)}, {MapX(m, 24), MapY(m, 222)}, {MapX(m, 230), MapY(m, 222)}};
    Polyline(dc, axes, 3);
    DrawCurve(dc, m);
    SelectObject(dc, oldPen);
}

