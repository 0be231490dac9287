// The numbers the window tests drive Zelmo by: its commands and, a section per page, the
// control ids. The tests keep this copy of their own instead of the program's resource.h,
// so that an id changed there by mistake fails here.
#pragma once

namespace ids {

// Commands as the buttons, the menus and the pages send them.
enum {
    OK = 16, CLOSE = 17, FILE_MENU = 101, OPEN = 102, SAVE = 103, PRINT = 104, COPY = 105, EXIT = 106,
    EQUATION_MENU = 107, SELECT = 108, NEW = 109, EDIT = 110, DELETE_ = 111, GRAPH = 112,
    HELP_MENU = 113, REFERENCES = 114, HELP_TOPICS = 115, ABOUT = 116, RETURN = 120,
};

// Variables page (VrsDlg): row i is label VAR_LABEL + i and field VAR_FIELD + i.
enum { VAR_LABEL = 201, VAR_FIELD = 221, VAR_REF_HEADING = 240, VAR_REF_LIST = 241 };

// Equations page (EqnDlg).
enum { EQN_FILE_LABEL = 201, EQN_PATH = 202, EQN_LIST = 203 };

// References page (RefDlg).
enum {
    REF_TITLE = 201, REF_NAME = 204, REF_VALUE = 205, REF_ADD = 206, REF_CHANGE = 207, REF_DELETE = 208,
    REF_ENTRIES = 209,
};

// Graph page (GphDlg).
enum { GPH_VARIABLE = 202, GPH_MIN = 206, GPH_MAX = 207 };

// File page (FleDlg).
enum { FLE_NAME = 202, FLE_UP = 203, FLE_FOLDER = 205, FLE_ENTRIES = 206 };

// Editor page (NewDlg).
enum { EDITOR_TITLE = 202, EDITOR_EQUATION = 203 };

// Print page (PrnDlg).
enum { PRN_LIST = 202 };

}  // namespace ids
