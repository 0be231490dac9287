/*
 * Makes and frees one shared set of pens, brushes and fonts, which painting code borrows by handle
 * through a global record. Creation must come before the first painting, deletion after the last
 * use.
 */
#include "kit/drawing.h"

DrawingObjects drawing;

static HFONT CreateSansSerif(int weight)
{
    LOGFONTA font = {};
    // A positive height is that of the whole character cell, internal leading included; the width
    // left zero lets the font mapper choose it.
    font.lfHeight = 12;
    font.lfWeight = weight;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpyA(font.lfFaceName, "MS Sans Serif");
    return CreateFontIndirectA(&font);
}

void CreateDrawingObjects()
{
    // Both colours are read before the pens and brushes built from them, and a later change of the
    // system colours does not reach these objects.
    drawing.faceColor = GetSysColor(COLOR_BTNFACE);
    drawing.captionColor = GetSysColor(COLOR_ACTIVECAPTION);
    drawing.blackPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    drawing.whitePen = static_cast<HPEN>(GetStockObject(WHITE_PEN));
    drawing.captionPen = CreatePen(PS_SOLID, 0, drawing.captionColor);
    drawing.yellowPen = CreatePen(PS_SOLID, 1, YELLOW);
    drawing.grayPen = CreatePen(PS_SOLID, 1, GRAY);
    drawing.faceBrush = CreateSolidBrush(drawing.faceColor);
    drawing.captionBrush = CreateSolidBrush(drawing.captionColor);
    drawing.whiteBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    drawing.yellowBrush = CreateSolidBrush(YELLOW);
    drawing.normalFont = CreateSansSerif(FW_NORMAL);
    drawing.boldFont = CreateSansSerif(FW_BOLD);
    // The same height, two thirds of the width: 15 characters of a value fit its field. A
    // scalable face, since a bitmap face keeps its width.
    LOGFONTA narrow = {};
    narrow.lfHeight = 12;
    // An average width, so 15 characters take about 15 * 4 = 60 units.
    narrow.lfWidth = 4;
    narrow.lfWeight = FW_NORMAL;
    narrow.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpyA(narrow.lfFaceName, "Arial");
    drawing.narrowFont = CreateFontIndirectA(&narrow);
}

// The stock objects are not deleted.
void DeleteDrawingObjects()
{
    // Painters must have selected their old objects back by now, as GDI does not delete a pen
    // still selected into a device context.
    DeleteObject(drawing.captionPen);
    DeleteObject(drawing.yellowPen);
    DeleteObject(drawing.grayPen);
    DeleteObject(drawing.faceBrush);
    DeleteObject(drawing.captionBrush);
    DeleteObject(drawing.yellowBrush);
    DeleteObject(drawing.narrowFont);
    DeleteObject(drawing.normalFont);
    DeleteObject(drawing.boldFont);
}
