// A canvas that writes down what is drawn on it, one line of text per element, so that a
// printed document or a plot can be compared element by element with what it should be:
//   "page", "end", "font heading", "text body 300,400,2250,500 wrapped: V = G * T",
//   "frame 300,400,1490,1590", "lines ink 420,640 420,1510".
// A wrapped text is measured as 40 characters to a line of 50 units.
#pragma once

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "output/canvas.h"

class RecordingCanvas : public PrintCanvas {
public:
    std::vector<std::string> elements;
    PrintFont font = BODY_FONT;

    static const int CHARS_A_LINE = 40;
    static const int LINE_UNITS = 50;

    static std::string Place(const Box &b)
    {
        char text[64];
        snprintf(text, sizeof text, "%d,%d,%d,%d", b.left, b.top, b.right, b.bottom);
        return text;
    }
    static std::string Format(unsigned format)
    {
        std::string text;
        if (format & TEXT_SINGLE_LINE)
            text += " line";
        if (format & TEXT_WRAPPED)
            text += " wrapped";
        if (format & TEXT_RIGHT)
            text += " right";
        if (format & TEXT_CENTRED)
            text += " centred";
        return text.empty() ? " lines" : text;
    }
    static std::string FontName(PrintFont f) { return f == HEADING_FONT ? "heading" : "body"; }

    void Text(const char *text, int length, const Box &box, unsigned format) override
    {
        std::string shown = length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
        elements.push_back("text " + FontName(font) + " " + Place(box) + Format(format) + ": " + shown);
    }
    void Lines(const GraphPoint *points, int count, LineInk ink) override
    {
        std::string text = ink == GUIDE_LINE ? "lines guide" : "lines ink";
        for (int i = 0; i < count; i++)
            text += " " + std::to_string(points[i].x) + "," + std::to_string(points[i].y);
        elements.push_back(text);
    }
    void StartPage() override { elements.push_back("page"); }
    void EndPage() override { elements.push_back("end"); }
    void SelectFont(PrintFont f) override
    {
        font = f;
        elements.push_back("font " + FontName(f));
    }
    int WrappedBottom(const char *text, const Box &box) override
    {
        int length = static_cast<int>(strlen(text));
        int lines = length == 0 ? 1 : (length + CHARS_A_LINE - 1) / CHARS_A_LINE;
        return box.top + lines * LINE_UNITS;
    }
    void Frame(const Box &box) override { elements.push_back("frame " + Place(box)); }
};
