// A print job on the printer chosen on the print page: job start with the device settings
// of a letter page, the pages of the job's snapshot, and job end, releasing on every path
// what was made.
#include <string.h>

#include <windows.h>
#include <winspool.h>

#include "engine/messages.h"
#include "output/dc_canvas.h"
#include "output/output.h"
#include "kit/page_kit.h"

namespace {

// The printer's device context; its pages are the spooler's.
class PrinterCanvas : public DcCanvas {
protected:
    void OpenSheet() override { ::StartPage(dc); }
    void CloseSheet() override { ::EndPage(dc); }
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
    SetLetterPage(mode);
    return &mode;
}

void DeleteFonts(PrinterCanvas &surface)
{
    DeleteObject(surface.headingFont);
    DeleteObject(surface.bodyFont);
}

}  // namespace

void RunPrintJob()
{
    PrinterCanvas surface;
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
        ShowProgramMessage(programMessages[MSG_NO_PRINTER_CONTEXT], MB_ICONINFORMATION | MB_OK);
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
        ShowProgramMessage(programMessages[MSG_NO_PRINT_JOB], MB_ICONINFORMATION | MB_OK);
        ClosePrinter(printer);
        DeleteDC(surface.dc);
        DeleteFonts(surface);
        return;
    }
    // What the pages hold now, half a second after the print page's OK.
    ReadPage(static_cast<OutputKind>(shellState.printKind), &pageSnapshot);
    PrintSnapshot(pageSnapshot, surface);
    EndDoc(surface.dc);
    ClosePrinter(printer);
    DeleteDC(surface.dc);
    DeleteFonts(surface);
}
