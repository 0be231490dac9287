// The shell's program-wide state. Portable: page handles are kept as opaque pointers, so
// the document operations that read and write these fields build without the platform.
#pragma once

enum {
    TITLE_COPY_BYTES = 56,
    PATH_BYTES = 256,
};

typedef void *PageHandle;  // a page window, or nullptr for none

struct ShellState {
    PageHandle currentPage;
    const char *captionText;
    int pageMode;                       // the command that last switched pages
    int fileOpen;
    int equationLoaded;
    int currentIndex;                   // record index of the current equation
    char currentTitle[TITLE_COPY_BYTES];
    char filePath[PATH_BYTES];
    int reopenLast;
    int openMenu;                       // id of the menu button whose menu is open
    int printKind;                      // 1 variables ... 5 references
    PageHandle returnPage;
    const char *returnCaption;

    PageHandle variablesPage;
    PageHandle equationsPage;
    PageHandle referencesPage;
    PageHandle graphPage;
    PageHandle aboutPage;
    PageHandle filePage;
    PageHandle editorPage;
    PageHandle printPage;
};

extern ShellState shellState;
