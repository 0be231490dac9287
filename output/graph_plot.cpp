// A plot of the compiled equation: its first variable sampled against another across a
// range, the Y bounds of the samples, the points in the frame and the labels, and the value
// that a pixel of the frame stands for. The graph page calls it; the tests call it natively.
#include <math.h>
#include <string.h>

#include "engine/engine.h"
#include "output/graph_state.h"

namespace {

// The Y bounds start here, so that a curve far from zero keeps zero's side of the frame.
const double BOUND_START = 1e9;

// The first variable's name one letter a line, for the label beside the Y axis.
void SetYLabel(GraphState *g, const char *name)
{
    int n = 0;
    for (const char *c = name; *c != '\0' && n < FIELD_CHARS; c++, n++) {
        g->yLabel[2 * n] = *c;
        g->yLabel[2 * n + 1] = '\n';
    }
    g->yLabelLength = n > 0 ? 2 * n - 1 : 0;
    g->yLabel[g->yLabelLength] = '\0';
}

}  // namespace

// A value that the evaluation could give only by taking an argument otherwise than written
// (1/X at 0 as 1e33, LN(X) at 0 as LN(1e-33)) is no value of the curve: not a number, so
// that it is left out like the samples that are no finite number.
double GraphValue(int xIndex, double x)
{
    CompiledEquation &e = compiledEquation;
    e.slotValues[e.variableSlots[xIndex]] = x;
    EvaluateEquation();
    if (e.errorCount != 0 || e.flooredArguments != 0)
        return NAN;
    return e.result;
}

void SampleGraph(int xIndex, double min, double max, double *samples)
{
    double step = (max - min) * 0.02;
    double x = min;
    for (int s = 0; s < GRAPH_POINT_COUNT; s++) {
        samples[s] = GraphValue(xIndex, x);
        x += step;
    }
}

void GraphBounds(const double *samples, double *yMin, double *yMax)
{
    *yMin = BOUND_START;
    *yMax = -BOUND_START;
    for (int s = 0; s < GRAPH_POINT_COUNT; s++) {
        double y = samples[s];
        // Comparisons with a non-number are false; an infinity is kept out of the bounds.
        if (isfinite(y)) {
            if (y < *yMin)
                *yMin = y;
            if (y > *yMax)
                *yMax = y;
        }
    }
}

void MapGraphPoints(GraphState *g, double min, double max, const double *samples)
{
    g->xMin = min;
    g->xRange = max - min;
    g->yRange = g->yMax - g->yMin;
    g->pointsLeftOut = 0;
    double step = (max - min) * 0.02;
    double x = min;
    for (int s = 0; s < GRAPH_POINT_COUNT; s++) {
        g->points[s].x = FRAME_LEFT + PixelOffset(x - min, g->xRange, FRAME_WIDTH);
        g->points[s].y = FRAME_BOTTOM - PixelOffset(samples[s] - g->yMin, g->yRange, FRAME_HEIGHT);
        g->pointShown[s] = isfinite(samples[s]) ? 1 : 0;
        g->pointsLeftOut += 1 - g->pointShown[s];
        x += step;
    }
}

void PlotGraph(GraphState *g, int xIndex, double min, double max, double *samples)
{
    const CompiledEquation &e = compiledEquation;
    g->xIndex = xIndex;
    SampleGraph(xIndex, min, max, samples);
    GraphBounds(samples, &g->yMin, &g->yMax);

    memcpy(g->xName, e.variableNames[xIndex], FIELD_BYTES);
    g->xName[FIELD_CHARS] = '\0';
    g->xNameLength = static_cast<int>(strlen(g->xName));
    SetYLabel(g, e.variableNames[0]);
    FormatNumber(g->minText, min);
    FormatNumber(g->maxText, max);
    FormatNumber(g->yMinText, g->yMin);
    FormatNumber(g->yMaxText, g->yMax);
    // Without a single value the bounds are only their starts, which no curve reaches.
    if (g->yMin > g->yMax)
        g->yMinText[0] = g->yMaxText[0] = '\0';

    MapGraphPoints(g, min, max, samples);
    g->graphDrawn = 1;
}

double ValueAtPixel(int offset, double min, double range, int pixels)
{
    return (offset * range + min * pixels) / pixels;
}

double GraphXAt(const GraphState &g, int x)
{
    return ValueAtPixel(x - FRAME_LEFT, g.xMin, g.xRange, FRAME_WIDTH);
}

double GraphYAt(const GraphState &g, int y)
{
    return ValueAtPixel(FRAME_BOTTOM - y, g.yMin, g.yRange, FRAME_HEIGHT);
}
