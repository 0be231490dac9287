// The last plot of the graph page, which printing and the clipboard read, how it is made and
// where its elements lie. Portable: the graph page draws it on the screen, the print job on
// paper.
#pragma once

#include "engine/work_area.h"

// The plot frame in page pixels.
enum {
    FRAME_LEFT = 24,
    FRAME_RIGHT = 230,
    FRAME_WIDTH = FRAME_RIGHT - FRAME_LEFT,
    FRAME_TOP = 60,
    FRAME_BOTTOM = 208,
    FRAME_HEIGHT = FRAME_BOTTOM - FRAME_TOP,
};

struct GraphState {
    int graphDrawn;
    int xIndex;
    double xMin, xRange;
    double yMin, yMax, yRange;
    GraphPoint *points;                 // the work area's 51 graph points
    // A point whose sample was not a finite number is left out of the curve (and of the
    // copied rows); the curve is drawn in pieces around it.
    unsigned char pointShown[GRAPH_POINT_COUNT];
    int pointsLeftOut;                  // the points not shown, which the page tells of
    char minText[FIELD_BYTES], maxText[FIELD_BYTES];
    char yMinText[FIELD_BYTES], yMaxText[FIELD_BYTES];
    char xName[FIELD_BYTES];
    int xNameLength;
    char yLabel[2 * FIELD_BYTES];
    int yLabelLength;
};

// The row or column of a value: trunc(offset * pixels / range), within 0..pixels. A range
// of zero, or a value that is no finite number, gives the middle.
int PixelOffset(double offset, double range, int pixels);

// Making a plot of the compiled equation, its first variable against variable xIndex, with
// the other slots as they stand: GRAPH_POINT_COUNT samples from min in steps of a fiftieth of
// max - min, the bounds of the finite samples (from 1e9 and -1e9 on), the points in the frame
// and the labels. PlotGraph does it all; its steps are here for the tests, and GraphValue,
// the first variable at one X (not a number where it cannot be computed as written), for the
// read-out too.
void PlotGraph(GraphState *g, int xIndex, double min, double max, double *samples);
double GraphValue(int xIndex, double x);
void SampleGraph(int xIndex, double min, double max, double *samples);
void GraphBounds(const double *samples, double *yMin, double *yMax);
// Sets xMin, xRange and yRange (from yMin and yMax), the points and which are shown.
void MapGraphPoints(GraphState *g, double min, double max, const double *samples);

// The value a pixel stands for, offset pixels of pixels from the end that stands for min;
// and that of column x and of row y of the plot's frame.
double ValueAtPixel(int offset, double min, double range, int pixels);
double GraphXAt(const GraphState &g, int x);
double GraphYAt(const GraphState &g, int y);
