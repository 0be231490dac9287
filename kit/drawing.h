// The drawing objects every window of Zelmo shares, made once at program entry.
#pragma once

#include <windows.h>

struct DrawingObjects {
    COLORREF faceColor;
    COLORREF captionColor;
    HPEN blackPen;      // stock
    HPEN whitePen;      // stock
    HPEN captionPen;
    HPEN yellowPen;
    HPEN grayPen;
    HBRUSH faceBrush;
    HBRUSH captionBrush;
    HBRUSH whiteBrush;  // stock
    HBRUSH yellowBrush;
    HFONT normalFont;
    HFONT boldFont;
    HFONT narrowFont;   // a value field's text that normalFont would not fit
};

extern DrawingObjects drawing;

const COLORREF BLACK = RGB(0, 0, 0);
const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF YELLOW = RGB(255, 255, 64);
const COLORREF GRAY = RGB(128, 128, 128);

void CreateDrawingObjects();
void DeleteDrawingObjects();
