// The print page: the printers of the system, the default one preselected. OK keeps the
// chosen printer and starts the print timer of the main window; OK and Close go back to
// the page that printing was asked from.
#include <string.h>

#include <windows.h>
#include <winspool.h>

#include "kit/drawing.h"
#include "kit/list_typing.h"
#include "kit/page_kit.h"
#include "output/output.h"
#include "resources/resource.h"

// Empty when there is no default printer, when nothing is chosen at OK, or when a name has 256
// characters or more.
char printerName[PRINTER_NAME_BYTES];

namespace {

const ControlPlace printPlaces[] = {{IDC_PRN_LABEL, 8, 4, 96, 16}};

// EnumPrintersA fails as a whole when the records and their strings need more than this; the list
// then stays empty.
const int ENUM_BUFFER_BYTES = 2032;
const UINT PRINT_TIMER = 1;

// The records of EnumPrintersA, aligned for the pointers they hold.
union {
    PRINTER_INFO_1A first;
    unsigned char bytes[ENUM_BUFFER_BYTES];
} printerRecords;

// The letters typed into the printer list find a name past its two leading blanks.
TypedSearch printerSearch;

// A name that is too long is dropped, not cut, since a cut name would no longer name the same
// printer.
void CopyName(const char *name)
{
    printerName[0] = '\0';
    if (name != nullptr && strlen(name) < sizeof printerName)
        strcpy(printerName, name);
}

// The system's default printer into printerName, or empty. The NT family (and Wine) answer
// the enumeration of the default printer with no records, and name it to GetDefaultPrinter;
// the older systems name it in the "windows" section of the profile, "name,driver,port",
// which the NT family keeps there too.
void FindDefaultPrinter()
{
    DWORD needed = 0, returned = 0;
    printerName[0] = '\0';
    if (EnumPrintersA(PRINTER_ENUM_DEFAULT, nullptr, 1, printerRecords.bytes, ENUM_BUFFER_BYTES, &needed,
                      &returned) &&
        returned > 0) {
        CopyName(printerRecords.first.pName);
        if (printerName[0] != '\0')
            return;
    }
    DWORD size = sizeof printerName;
    if (GetDefaultPrinterA(printerName, &size) && printerName[0] != '\0')
        return;
    printerName[0] = '\0';
    char device[PRINTER_NAME_BYTES + 2 * MAX_PATH];
    GetProfileStringA("windows", "device", "", device, sizeof device);
    char *comma = strchr(device, ',');
    if (comma != nullptr)
        *comma = '\0';
    CopyName(device);
}

void FillPrinterList(HWND list)
{
    DWORD needed = 0, returned = 0;
    FindDefaultPrinter();

    if (!EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_NETWORK, nullptr, 5, printerRecords.bytes,
                       ENUM_BUFFER_BYTES, &needed, &returned))
        return;
    const PRINTER_INFO_5A *records = reinterpret_cast<const PRINTER_INFO_5A *>(printerRecords.bytes);
    for (DWORD i = 0; i < returned; i++) {
        char entry[PRINTER_NAME_BYTES + 2] = "  ";
        if (records[i].pPrinterName == nullptr || strlen(records[i].pPrinterName) >= PRINTER_NAME_BYTES)
            continue;
        strcat(entry, records[i].pPrinterName);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    }
    char search[PRINTER_NAME_BYTES + 2] = "  ";
    strcat(search, printerName);
    LRESULT found =
        SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(search));
    if (found != LB_ERR)
        SendMessageA(list, LB_SETCURSEL, found, 0);
}

void OnInitPrintPage(HWND page)
{
    PlacePage(page);
    PlaceControls(page, printPlaces, drawing.normalFont);
    HWND list = CreateWindowExA(0, "listbox", nullptr,
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_DISABLENOSCROLL |
                                    LBS_NOINTEGRALHEIGHT | LBS_SORT | LBS_NOTIFY,
                                1, 23, 236, 219, page,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PRN_LIST)), programInstance,
                                nullptr);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(drawing.normalFont), FALSE);
    SearchTypedLetters(list, &printerSearch, "  ");
    FillPrinterList(list);
}

void ClosePrintPage(HWND page)
{
    shellState.captionText = shellState.returnCaption;
    PaintCaptionBand();
    SwitchToPage(AsWindow(shellState.returnPage));
    DestroyWindow(page);
    shellState.printPage = nullptr;
}

// The chosen entry without its two leading blanks; empty when none is chosen.
void KeepChosenPrinter(HWND page)
{
    HWND list = GetDlgItem(page, IDC_PRN_LIST);
    // Cleared first, so that each early return below leaves no printer instead of the default one
    // stored when the list was filled.
    printerName[0] = '\0';
    LRESULT chosen = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (chosen == LB_ERR)
        return;
    char entry[PRINTER_NAME_BYTES + 2];
    // An entry of at least two characters keeps entry + 2 inside the text: "  Laser" gives
    // "Laser".
    if (!ListEntryText(list, chosen, entry, sizeof entry) || strlen(entry) < 2)
        return;
    CopyName(entry + 2);
}

void OnPrintCommand(HWND page, int command)
{
    if (command == CMD_OK) {
        KeepChosenPrinter(page);
        // With no callback, the ticks arrive as WM_TIMER messages at the main window, the first
        // after half a second. The timer repeats until it is killed, and setting it again under
        // the same number replaces it.
        SetTimer(mainWindow, PRINT_TIMER, 500, nullptr);
        ClosePrintPage(page);
    } else if (command == CMD_CLOSE) {
        ClosePrintPage(page);
    }
}

INT_PTR OnPrintColour(HDC dc, HWND control)
{
    int id = control != nullptr ? GetDlgCtrlID(control) : 0;
    if (id == IDC_PRN_LIST || id == IDC_PRN_LABEL)
        return ColourOnWhite(dc);
    return ColourOnFace(dc);
}

}  // namespace

INT_PTR CALLBACK PrintPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitPrintPage(page);
        return TRUE;
    case WM_COMMAND:
        // Only the control ID is passed on, not the notification code, so notices from the list
        // box reach OnPrintCommand too and match neither command.
        OnPrintCommand(page, LOWORD(wParam));
        return TRUE;
    case WM_PAINT:
        PaintTitleBox(page, 21);
        return TRUE;
    }
    // For colour messages the dialog procedure's return value is itself the answer, a brush
    // handle, so TRUE would be wrong here.
    if (IsColourRequest(message))
        return OnPrintColour(reinterpret_cast<HDC>(wParam),
                             message == WM_CTLCOLORDLG ? nullptr : reinterpret_cast<HWND>(lParam));
    return FALSE;
}
