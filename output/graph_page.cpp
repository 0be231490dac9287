// The graph page as the main window needs it: placed in the page area, its X list and its
// Min and Max fields filled by each compile, Close returning to the variables page. The
// plot itself is drawn by the graph routine of the output subsystem.
#include "output/graph_page.h"

#include "resources/resource.h"
#include "shell/drawing.h"
#include "shell/pages.h"
#include "shell/shell.h"

GraphState graphState;

namespace {

const ControlPlace graphPlaces[] = {
    {IDC_GPH_VAR_LABEL, 4, 0, 104, 16},   {IDC_GPH_VARIABLE, 4, 16, 106, 120},
    {IDC_GPH_MIN_LABEL, 112, 0, 32, 16},  {IDC_GPH_RANGE_LABEL, 144, 0, 58, 16},
    {IDC_GPH_MAX_LABEL, 202, 0, 32, 16},  {IDC_GPH_MIN, 112, 16, 60, 20},
    {IDC_GPH_MAX, 174, 16, 60, 20},
};

void OnInitGraphPage(HWND page)
{
    shellState.graphPage = page;
    PlacePage(page);
    PlaceControls(page, graphPlaces, sizeof graphPlaces / sizeof graphPlaces[0]);
    for (const ControlPlace &place : graphPlaces)
        SendDlgItemMessageA(page, place.id, WM_SETFONT, reinterpret_cast<WPARAM>(drawing.normalFont), FALSE);
}

INT_PTR OnGraphColour(UINT message, HDC dc)
{
    SetTextColor(dc, BLACK);
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
        SetBkColor(dc, WHITE);
        return reinterpret_cast<INT_PTR>(drawing.whiteBrush);
    }
    SetBkColor(dc, drawing.faceColor);
    return reinterpret_cast<INT_PTR>(drawing.faceBrush);
}

}  // namespace

INT_PTR CALLBACK GraphPageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        graphState.points = workArea.graphPoints;
        OnInitGraphPage(page);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == CMD_CLOSE)
            SendReturnCommand();
        return TRUE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
        return OnGraphColour(message, reinterpret_cast<HDC>(wParam));
    }
    return FALSE;
}
