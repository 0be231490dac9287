// The page table and its walkers: which page a command shows, the page on show, and the
// pages made at start-up or on demand.
#include "shell/pages.h"

#include "kit/page_kit.h"
#include "shell/page_procedures.h"
#include "resources/resource.h"

namespace {

// Every page of the main window, in the order they are created at start-up.
const PageEntry pageTable[] = {
    {"VrsDlg", VariablesPageProc, &ShellState::variablesPage, MADE_AT_START_UP, {},
     VARIABLES_OUTPUT, "Print Variables", VARIABLES_OUTPUT, 2048},
    {"EqnDlg", EquationsPageProc, &ShellState::equationsPage, MADE_AT_START_UP,
     {{CMD_SELECT, "Select Equation", 0, nullptr},
      {CMD_EDIT, "Edit Equation", 0, nullptr},
      {CMD_DELETE, "Delete Equation", 0, PrepareDeletion}},
     EQUATION_LIST_OUTPUT, "Print Equations List", EQUATION_LIST_OUTPUT, 16384},
    {"RefDlg", ReferencesPageProc, &ShellState::referencesPage, MADE_AT_START_UP,
     {{CMD_REFERENCES, "Reference Values", IDC_REF_NAME, PrepareReferences}},
     REFERENCES_OUTPUT, "Print References", REFERENCES_OUTPUT, 4096},
    {"GphDlg", GraphPageProc, &ShellState::graphPage, MADE_AT_START_UP, {{CMD_GRAPH, nullptr, 0, nullptr}},
     GRAPH_OUTPUT, "Print Graph", GRAPH_OUTPUT, 4096},
    {"AbtDlg", AboutPageProc, &ShellState::aboutPage, MADE_AT_START_UP, {{CMD_ABOUT, "About", 0, nullptr}},
     VARIABLES_OUTPUT, "Print Variables", NO_OUTPUT, 0},
    {"FleDlg", FilePageProc, &ShellState::filePage, MADE_ON_DEMAND, {{CMD_OPEN, "Open Equations File", 0, nullptr}},
     VARIABLES_OUTPUT, "Print Variables", NO_OUTPUT, 0},
    {"NewDlg", EditorPageProc, &ShellState::editorPage, MADE_ON_DEMAND,
     {{CMD_NEW, "Add New Equation", IDC_EDITOR_TITLE, PrepareNewEquation}},
     EDITOR_OUTPUT, "Print Equation", EDITOR_OUTPUT, 1024},
    // Print on the print page itself does nothing.
    {"PrnDlg", PrintPageProc, &ShellState::printPage, MADE_ON_DEMAND, {}, NO_OUTPUT, nullptr, NO_OUTPUT, 0},
};

// No page on show.
const PageEntry homeState = {nullptr, nullptr, nullptr, MADE_AT_START_UP, {},
                             VARIABLES_OUTPUT, "Print Variables", NO_OUTPUT, 0};

}  // namespace

// Searches the table row by row and returns the first match, so a command listed under two pages
// would always show the earlier one. shownBy must point to a variable; it is written only on a
// match, so callers must test the result before using it. CMD_EDIT, for example, gives the
// "EqnDlg" row and its second command.
const PageEntry *PageOfCommand(int command, const PageCommand **shownBy)
{
    for (const PageEntry &page : pageTable) {
        for (const PageCommand &row : page.commands) {
            // Unused command rows are zero-filled, so 0 ends the list early; "EqnDlg" fills all
            // three rows and ends by the array bound instead.
            if (row.command == 0)
                break;
            if (row.command == command) {
                *shownBy = &row;
                return &page;
            }
        }
    }
    return nullptr;
}

const PageEntry &PageOnShow()
{
    // Without this test a null currentPage would match the first on-demand page not yet made,
    // whose handle is null too.
    if (shellState.currentPage != nullptr)
        for (const PageEntry &page : pageTable)
            if (shellState.*page.handle == shellState.currentPage)
                return page;
    return homeState;
}

// The row must come from pageTable: homeState has a null member pointer, which cannot be applied
// to shellState.
HWND MakePage(const PageEntry &page)
{
    // A reference, so that the assignment below stores the new window in shellState itself.
    PageHandle &handle = shellState.*page.handle;
    if (handle == nullptr) {
        // The handle is stored only after the call returns, so while the dialog initialises, its
        // field in shellState is still null. A failed creation leaves it null and the next call
        // tries again.
        handle = CreateDialogParamA(programInstance, page.templateName, mainWindow, page.procedure, 0);
        if (handle != nullptr)
            KeepLiteralLabelsOutOfMnemonics(AsWindow(handle));
    }
    return AsWindow(handle);
}

// Compares which field is meant, not the window in it, so it finds pages that do not exist yet.
HWND MakePage(PageHandle ShellState::*handle)
{
    for (const PageEntry &page : pageTable)
        if (page.handle == handle)
            return MakePage(page);
    return nullptr;
}

void CreateStartUpPages()
{
    for (const PageEntry &page : pageTable)
        if (page.made == MADE_AT_START_UP)
            MakePage(page);
}
