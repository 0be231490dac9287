// The graph page and the last plot, which printing and the clipboard read.
#pragma once

#include "engine/work_area.h"

struct GraphState {
    int graphDrawn;
    int xIndex;
    double xMin, xRange;
    double yMin, yMax, yRange;
    GraphPoint *points;                 // the work area's 51 graph points
    char minText[FIELD_BYTES], maxText[FIELD_BYTES];
    char yMinText[FIELD_BYTES], yMaxText[FIELD_BYTES];
    char xName[FIELD_BYTES];
    int xNameLength;
    char yLabel[2 * FIELD_BYTES];
    int yLabelLength;
};

extern GraphState graphState;
