// The last plot of the graph page, which printing and the clipboard read, and where its
// elements lie. Portable: the graph page draws it on the screen, the print job on paper.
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
