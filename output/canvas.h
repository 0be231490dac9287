// Where the graph and the printed pages are drawn, without the platform: texts in boxes and
// lines through points. The window side draws them on a device context (the screen, a
// printer, a metafile); the tests record them.
#pragma once

#include "engine/work_area.h"

struct Box {
    int left, top, right, bottom;
};

// How a text sits in its box; prefix characters are always drawn as they are. A text that is
// neither one line nor wrapped breaks only at its own line ends.
enum TextFormat {
    TEXT_LINES = 0,
    TEXT_SINGLE_LINE = 1,
    TEXT_WRAPPED = 2,
    TEXT_RIGHT = 4,
    TEXT_CENTRED = 8,
};

// Guide lines are grey on the screen; everything else is drawn in black.
enum LineInk { INK_LINE, GUIDE_LINE };

class Canvas {
public:
    // length -1: the text up to its NUL.
    virtual void Text(const char *text, int length, const Box &box, unsigned format) = 0;
    // A polyline through count points.
    virtual void Lines(const GraphPoint *points, int count, LineInk ink) = 0;

protected:
    ~Canvas() = default;
};

enum PrintFont { HEADING_FONT, BODY_FONT };

// A printed document in units of 1/300 inch, (0, 0) the top left corner of the printable
// area: pages, the two Courier New fonts, texts, measured wrapped texts and frames.
class PrintCanvas : public Canvas {
public:
    // A page start selects no font; the page end writes the form feed below the page.
    virtual void StartPage() = 0;
    virtual void EndPage() = 0;
    virtual void SelectFont(PrintFont font) = 0;
    // The bottom of the whole text wrapped in the box's width, from the box's top, in the
    // font selected.
    virtual int WrappedBottom(const char *text, const Box &box) = 0;
    // A rectangle outline.
    virtual void Frame(const Box &box) = 0;

protected:
    ~PrintCanvas() = default;
};

// Where the graph is drawn: a page point (x, y) lands at (scale (x + dx), scale (y + dy)).
struct GraphMapping {
    int scale, dx, dy;
};

struct GraphState;
// Labels, guide lines, axes and curve of a plot, mapped; the font is the caller's.
void DrawGraphElements(Canvas &canvas, const GraphState &graph, const GraphMapping &mapping);
