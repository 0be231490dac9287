// The canvas on a device context: the graph page's on the screen, and the pages of a printed
// document on a printer or, for the tests, on enhanced metafiles.
#pragma once

#include <windows.h>

#include "output/canvas.h"

enum {
    PRINT_HEADING_HEIGHT = 64,  // 64/300 inch
    PRINT_BODY_HEIGHT = 48,
};

// Courier New, weight 600, fixed pitch, TrueType only.
HFONT CreatePrintFont(int height);

// The printer's settings made a portrait letter page, scale 100, one copy, high quality,
// the colour as the printer has it. Exactly these fields are flagged as set: a form name or
// paper length the driver flagged among its defaults would win over the letter size.
void SetLetterPage(DEVMODEA &mode);

class DcCanvas : public PrintCanvas {
public:
    HDC dc = nullptr;
    HPEN guidePen = nullptr;            // the guide lines' pen; none: black
    HFONT headingFont = nullptr;        // a printed document's fonts, made and deleted by its owner
    HFONT bodyFont = nullptr;

    void Text(const char *text, int length, const Box &box, unsigned format) override;
    void Lines(const GraphPoint *points, int count, LineInk ink) override;
    // A page in units of 1/300 inch with the black pen and black text on white.
    void StartPage() override;
    // A form feed 12 inches down, below the printable area, before the page ends.
    void EndPage() override;
    void SelectFont(PrintFont font) override;
    int WrappedBottom(const char *text, const Box &box) override;
    void Frame(const Box &box) override;

protected:
    // Where the device's own pages begin and end: the spooler's, or a metafile each.
    virtual void OpenSheet() {}
    virtual void CloseSheet() {}
};
