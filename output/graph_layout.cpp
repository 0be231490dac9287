// Where the elements of a plot lie: the labels, guide lines, axes and curve that the graph
// page draws on the screen and the graph job on paper, five times larger.
#include <math.h>

#include "output/canvas.h"
#include "output/graph_state.h"

namespace {

int MapX(const GraphMapping &m, int x)
{
    return m.scale * (x + m.dx);
}

int MapY(const GraphMapping &m, int y)
{
    return m.scale * (y + m.dy);
}

void MappedText(Canvas &canvas, const GraphMapping &m, const char *text, int length, int left, int top, int right,
                int bottom, unsigned format)
{
    canvas.Text(text, length, Box{MapX(m, left), MapY(m, top), MapX(m, right), MapY(m, bottom)}, format);
}

void MappedLine(Canvas &canvas, const GraphMapping &m, int x1, int y1, int x2, int y2, LineInk ink)
{
    GraphPoint ends[2] = {{MapX(m, x1), MapY(m, y1)}, {MapX(m, x2), MapY(m, y2)}};
    canvas.Lines(ends, 2, ink);
}

// The curve as polylines through runs of shown points.
void Curve(Canvas &canvas, const GraphState &g, const GraphMapping &m)
{
    GraphPoint run[GRAPH_POINT_COUNT];
    int count = 0;
    for (int s = 0; s <= GRAPH_POINT_COUNT; s++) {
        if (s < GRAPH_POINT_COUNT && g.pointShown[s]) {
            run[count].x = MapX(m, g.points[s].x);
            run[count].y = MapY(m, g.points[s].y);
            count++;
            continue;
        }
        if (count > 1)
            canvas.Lines(run, count, INK_LINE);
        // A line leaves out its last pixel; a run of one point (or of equal points) would
        // show nothing at all.
        if (count > 0) {
            GraphPoint last[2] = {run[count - 1], {run[count - 1].x + m.scale, run[count - 1].y}};
            canvas.Lines(last, 2, INK_LINE);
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

void DrawGraphElements(Canvas &canvas, const GraphState &g, const GraphMapping &m)
{
    int n = (g.yLabelLength + 1) / 2;
    MappedText(canvas, m, g.yLabel, g.yLabelLength, 8, 136 - 8 * n, 22, 220, TEXT_LINES);
    MappedText(canvas, m, g.yMaxText, -1, 28, 46, 124, 62, TEXT_SINGLE_LINE);
    MappedText(canvas, m, g.yMinText, -1, 28, 208, 124, 224, TEXT_SINGLE_LINE);
    MappedText(canvas, m, g.minText, -1, 24, 224, 124, 240, TEXT_SINGLE_LINE);
    MappedText(canvas, m, g.xName, g.xNameLength, 78, 224, 174, 240, TEXT_SINGLE_LINE | TEXT_CENTRED);
    MappedText(canvas, m, g.maxText, -1, 134, 224, 230, 240, TEXT_SINGLE_LINE | TEXT_RIGHT);
    MappedLine(canvas, m, FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, FRAME_TOP, GUIDE_LINE);
    MappedLine(canvas, m, FRAME_LEFT, FRAME_BOTTOM, FRAME_RIGHT, FRAME_BOTTOM, GUIDE_LINE);
    GraphPoint axes[3] = {{MapX(m, 24), MapY(m, 48)}, {MapX(m, 24), MapY(m, 222)}, {MapX(m, 230), MapY(m, 222)}};
    canvas.Lines(axes, 3, INK_LINE);
    Curve(canvas, g, m);
}
