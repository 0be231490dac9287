// Every message the system shows, by id, and the caption of its message boxes. The texts are
// in one table (messages.cpp) at the bottom of the core, so that the engine, the documents
// and the window code all take them from there; %d, %s and %.0f are filled in by the
// caller where a text has them.
#pragma once

extern const char MESSAGE_CAPTION[];

enum MessageId {
    // The equation check: the first fault found.
    MSG_INVALID_CHARACTER,       // the character, its code, its position
    MSG_UNBALANCED_PARENTHESES,  // the counts of '(' and ')'
    MSG_ONE_EQUAL_SIGN,
    MSG_NAME_TOO_LONG,           // position
    MSG_NUMBER_TOO_LONG,         // position
    MSG_TOO_MANY_VARIABLES,
    MSG_TOO_MANY_NUMBERS,
    MSG_TOO_MANY_USES,           // the function's name, the uses allowed
    MSG_TOO_MANY_GROUPS,
    MSG_EQUATION_TOO_LONG,       // slots needed
    // The grammar of the right side, each with the position of the offending character.
    MSG_MISSING_OPERATOR,
    MSG_SIGN_AFTER_OPERATOR,
    MSG_BAD_EXPONENT,
    MSG_BAD_BASE,
    MSG_VALUE_MISSING,
    MSG_VALUE_MISSING_AT_END,    // no position
    MSG_UNOPENED_GROUP,
    MSG_UNCLOSED_GROUP,
    MSG_NAME_WITHOUT_LETTER,
    MSG_LEFT_SIDE_NOT_A_NAME,    // position

    // The solver.
    MSG_BEYOND_THE_NUMBERS,
    MSG_NOT_COMPUTED_IN_RANGE,   // the range's two ends, as formatted numbers
    MSG_NO_SOLUTION_IN_RANGE,    // the range's two ends, as formatted numbers
    MSG_JUMP_NOT_COMPUTED,
    MSG_JUMP_SIDES_DIFFER,       // the difference as shown
    MSG_LOG_OF_NEGATIVE,
    MSG_NOT_TAKEN_AS_WRITTEN,    // a value computed only through a guard
    MSG_VALUE_BEYOND_NUMBERS,    // a value that is no finite number

    // The files.
    MSG_EQUATIONS_NOT_WRITTEN,
    MSG_EQUATION_MOVED,
    MSG_REFERENCES_NOT_WRITTEN,
    MSG_REFERENCE_MOVED,
    MSG_REFERENCES_FULL,
    MSG_EQUATIONS_NOT_OPENED,
    MSG_REFERENCES_NOT_OPENED,
    MSG_EQUATION_CHANGED,
    MSG_CREATE_FILE,
    MSG_NOT_EQUATIONS_FILE,      // the file's name
    MSG_LAST_FILE_HELD,          // the file's name
    MSG_FILE_CUT_SHORT,          // the file's name, the equations it holds, those it names
    MSG_CONFIRM_DELETE,
    MSG_SELECT_EQUATION,
    MSG_OPEN_FILE_FIRST,

    // The value fields.
    MSG_DECIMAL_COMMA,
    // Any field of text: a paste it would not take whole.
    MSG_PASTE_NOT_TAKEN,

    // The graph.
    MSG_POINTS_LEFT_OUT,         // the points left out, the points of a curve

    // The program and printing.
    MSG_NO_MEMORY,
    MSG_HELP_PAGE_NOT_OPENED,    // the page's file name
    MSG_NO_PRINTER_CONTEXT,
    MSG_NO_PRINT_JOB,

    MESSAGE_COUNT
};

extern const char *const programMessages[];
