// The pages of the main window: the one table that lists them and its walkers.
#pragma once

#include <windows.h>

#include "output/output_kind.h"
#include "shell/shell_state.h"

enum PageMade { MADE_AT_START_UP, MADE_ON_DEMAND };

// A command that shows a page, with the caption the band shows then (none: the graph's,
// which depends on the state), the control that gets the focus once it is shown (0: the
// focus stays) and what the command prepares on the page before it is shown (none:
// nothing); newPage says the page was made just now.
struct PageCommand {
    int command;
    const char *caption;
    int focus;
    void (*prepare)(HWND page, bool newPage);
};

struct PageEntry {
    const char *templateName;
    DLGPROC procedure;
    PageHandle ShellState::*handle;     // where the page's window is kept
    PageMade made;
    PageCommand commands[3];            // a command of 0 ends the list
    // Print and Copy on this page: the job and its caption, and the text with the size of
    // the block it is built in (NO_OUTPUT: Copy does nothing).
    OutputKind printKind;
    const char *printCaption;
    OutputKind copyKind;
    int copyBlockBytes;
};

// The page of a command, and that command's row; none when no page shows for it.
const PageEntry *PageOfCommand(int command, const PageCommand **shownBy);
// The row of the page on show; the home state's row (no template) when none is shown.
const PageEntry &PageOnShow();

// Creates the pages made at start-up, in the order of the table; they stay hidden.
void CreateStartUpPages();
// The page's window, created (hidden) first when it is made on demand and does not exist.
HWND MakePage(const PageEntry &page);
HWND MakePage(PageHandle ShellState::*handle);

// Connect the equation engine and the documents to the pages and message boxes.
void ConnectEngineHost();
void ConnectDocumentHost();
