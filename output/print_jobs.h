// The five print jobs, drawn on any device context in units of 1/300 inch: the printer's
// for paper, or enhanced metafiles for the tests. Each job reads the pages and records
// itself.
#pragma once

#include <windows.h>

#include "output/output_kind.h"

enum {
    PRINT_HEADING_HEIGHT = 64,  // 64/300 inch
    PRINT_BODY_HEIGHT = 48,
};

// Where the pages go. The fonts are made by the caller before the job and deleted after.
class PrintSurface {
public:
    HDC dc = nullptr;           // valid from BeginPage to FinishPage (a printer's: always)
    HFONT headingFont = nullptr;
    HFONT bodyFont = nullptr;
    virtual void BeginPage() = 0;
    virtual void FinishPage() = 0;

protected:
    ~PrintSurface() = default;
};

// Courier New, weight 600, fixed pitch, TrueType only.
HFONT CreatePrintFont(int height);

// Every page of the job of this kind, from the first page start to the last page end.
void PrintPages(int kind, PrintSurface &surface);
