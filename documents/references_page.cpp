// The references page as the main window needs it at start-up: placed in the page area,
// its controls in place, and OK or Close returning to the variables page. Adding, changing
// and deleting references on it is the reference values page's own work.
#include "resources/resource.h"
#include "shell/drawing.h"
#include "shell/pages.h"
#include "shell/shell.h"

namespace {

const ControlPlace referencePlaces[] = {
    {IDC_REF_TITLE, 4, 5, 230, 16},       {IDC_REF_NAME_LABEL, 30, 28, 96, 16},
    {IDC_REF_VALUE_LABEL, 157, 28, 80, 16}, {IDC_REF_NAME, 1, 44, 154, 20},
    {IDC_REF_VALUE, 157, 44, 80, 20},     {IDC_REF_ADD, 1, 68, 77, 20},
    {IDC_REF_CHANGE, 80, 68, 78, 20},     {IDC_REF_DELETE, 160, 68, 77, 20},
    {IDC_REF_ENTRIES, 1, 92, 236, 150},
};

void OnInitReferencesPage(HWND page)
{
    shellState.referencesPage = page;
    PlacePage(page);
    PlaceControls(page, referencePlaces, sizeof referencePlaces / sizeof referencePlaces[0]);
    for (const ControlPlace &place : referencePlaces) {
        bool button = place.id >= IDC_REF_ADD && place.id <= IDC_REF_DELETE;
        SendDlgItemMessageA(page, place.id, WM_SETFONT,
                            reinterpret_cast<WPARAM>(button ? drawing.boldFont : drawing.normalFont), FALSE);
    }
}

}  // namespace

INT_PTR CALLBACK ReferencesPageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitReferencesPage(page);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == CMD_OK || LOWORD(wParam) == CMD_CLOSE) {
            SendReturnCommand();
            ShowWindow(page, SW_HIDE);
        }
        return TRUE;
    case WM_CTLCOLORDLG:
        SetTextColor(reinterpret_cast<HDC>(wParam), BLACK);
        SetBkColor(reinterpret_cast<HDC>(wParam), drawing.faceColor);
        return reinterpret_cast<INT_PTR>(drawing.faceBrush);
    }
    return FALSE;
}
