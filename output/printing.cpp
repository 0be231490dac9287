// A print job on the printer chosen on the print page: job start with the device settings
// of a letter page, the job's pages, and job end, releasing on every path what was made.
#include <string.h>

#include <windows.h>
#include <winspool.h>

#include "output/output.h"
#include "output/print_jobs.h"
#include "shell/shell.h"

namespace {

// The printer's device context; its pages are the spooler's.
class PrinterSurface : public PrintSurface {
public:
    void BeginPage() override { StartPage(dc); }
    void FinishPage() override { EndPage(dc); }
};

// The printer's settings record with the driver's own part; larger ones are not asked for.
union {
    DEVMODEA mode;
    unsigned char bytes[16384];
} deviceSettings;

// The printer's defaults with a portrait letter page, scale 100, one copy, high quality;
// none when the printer does not give its settings.
DEVMODEA *LetterSettings(HANDLE printer)
{
    LONG size = DocumentPropertiesA(nullptr, printer, printerName, nullptr, nullptr, 0);
    if (size <= 0 || size > static_cast<LONG>(sizeof deviceSettings))
        return nullptr;
    memset(&deviceSettings, 0, sizeof deviceSettings);
    DEVMODEA &mode = deviceSettings.mode;
    mode.dmSpecVersion = 0x400;
    mode.dmSize = sizeof(DEVMODEA);
    mode.dmColor = DMCOLOR_MONOCHROME;
    if (DocumentPropertiesA(nullptr, printer, printerName, &mode, nullptr, DM_OUT_BUFFER) < 0)
        return nullptr;
    mode.dmOrientation = DMORIENT_PORTRAIT;
    mode.dmPaperSize = DMPAPER_LETTER;
    mode.dmScale = 100;
    mode.dmCopies = 1;
    mode.dmPrintQuality = DMRES_HIGH;
    mode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR;
    return &mode;
}

void DeleteFonts(PrintSurface &surface)
{
    DeleteObject(surface.headingFont);
    DeleteObject(surface.bodyFont);
}

}  // namespace

void RunPrintJob()
{
    PrinterSurface surface;
    surface.headingFont = CreatePrintFont(PRINT_HEADING_HEIGHT);
    surface.bodyFont = CreatePrintFont(PRINT_BODY_HEIGHT);

    HANDLE printer = nullptr;
    DEVMODEA *settings = nullptr;
    if (printerName[0] != '\0' && OpenPrinterA(printerName, &printer, nullptr))
        settings = LetterSettings(printer);
    else
        printer = nullptr;
    surface.dc = printer != nullptr ? CreateDCA(nullptr, printerName, nullptr, settings) : nullptr;
    if (surface.dc == nullptr) {
        ShowProgramMessage("Can not create printer\ndevice context.", MB_ICONINFORMATION | MB_OK);
        if (printer != nullptr)
            ClosePrinter(printer);
        DeleteFonts(surface);
        return;
    }

    DOCINFOA document = {};
    document.cbSize = sizeof document;
    document.lpszDocName = "VOK Data";
    document.lpszDatatype = "Text";
    if (StartDocA(surface.dc, &document) <= 0) {
        ShowProgramMessage("Can not start document\non device queue.", MB_ICONINFORMATION | MB_OK);
        ClosePrinter(printer);
        DeleteDC(surface.dc);
        DeleteFonts(surface);
        return;
    }
    PrintPages(shellState.printKind, surface);
    EndDoc(surface.dc);
    ClosePrinter(printer);
    DeleteDC(surface.dc);
    DeleteFonts(surface);
}
