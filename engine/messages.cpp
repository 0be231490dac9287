// The system's messages, in the order of their ids.
#include "engine/messages.h"

// Holds the caption and the wording of the messages as constant data, so that other code names a
// message by its MessageId and takes the text from here. The id is the index into the table, and a
// text with conversions serves as a printf format that the caller fills in before showing it, as
// the solver does with snprintf. Both arrays are const, which in C++ would keep them private to
// this unit; the extern declarations in the included header are what let other units link to them.
const char MESSAGE_CAPTION[] = "VOK";

// The position of an entry is its meaning: MSG_INVALID_CHARACTER is 0 and takes the first text,
// MSG_BEYOND_THE_NUMBERS is 20 and takes the first one after the blank line. A new text therefore
// goes in at the same place as its id in the enum. The number, order and type of the conversions
// must match what the caller passes: the solver hands its range texts two strings from
// FormatNumber, so both stay %s. It formats them into 160 bytes and the jump text into 120, and
// snprintf cuts longer wording. In the first text, %1.1s takes a string and prints at most one
// character of it.
const char *const programMessages[] = {
    "Invalid character '%1.1s'\n(%d) at position %d.",
    "Unbalanced parenthesis.\n%d '(' and %d ')'",
    "Only one equal sign can\nappear in an equation.",
    "Name too long at position %d.\nNames have at most 15 characters.",
    "Number too long at position %d.\nNumbers have at most 15 characters.",
    "Too many variables.\nAn equation can have\nat most 16 variables.",
    "Too many numbers.\nAn equation can have\nat most 32 numbers.",
    "Too many uses of %s.\nA function can appear\nat most %d times.",
    "Too many parentheses.\nAn equation can have\nat most 31 groups.",
    "Equation too long.\n%d variables, numbers and\ngroups; at most 63.",
    "Missing operator at position %d.\nPut * between two factors,\nas in 2*X or 2*(X+1).",
    "Sign at position %d follows\nan operator. Put the sign in\na group, as in M*(-G).",
    "Exponent at position %d.\nAn exponent is a name, a number\nor a group, as in X^(-2).",
    "Power at position %d.\nA base is a name, a number\nor a group, as in (SQR(X))^2.",
    "Value missing at position %d.\nA name, a number or a group\nmust stand there.",
    "Value missing at the end.\nA name, a number or a group\nmust follow, as in Y = 2*X.",
    "')' at position %d has no '('\nbefore it on the right side.",
    "'(' at position %d has no ')'\nafter it.",
    "'_' at position %d: a name\nstarts with a letter,\nas in X_1.",
    "Left side at position %d.\nThe left side is one name,\nas in F = 1/(1/A + 1/B).",

    "No solution found: the search\nwent beyond the largest\nnumbers.",
    "The equation could not be\ncomputed in the range\n%s to %s.",
    "No solution found in the range\n%s to %s.",
    "The equation may jump at\nthis value: the right side\ncannot be computed near it.",
    "The equation may jump at\nthis value: the two sides\nstill differ by %s.",
    "Error - log of a negative number.",
    "The value cannot be computed\nas written: a divisor is 0,\nor a function is given an\nargument it cannot take.",
    "The value lies beyond the\nlargest numbers: it is\nnot shown.",

    "The equations file could\nnot be written: it is left\nas it was.",
    "The equation is no longer\nwhere the list shows it:\nthe file was changed. The\nlist is read again.",
    "The reference values file\ncould not be written: it\nis left as it was.",
    "The reference is no longer\nwhere the list shows it:\nthe file was changed. The\nlist is read again.",
    "The reference values file\nis full.",
    "The equations file could\nnot be opened: another\nprogram may be using it.\nNothing was changed.",
    "The reference values file\ncould not be opened:\nanother program may be\nusing it. Nothing was\nchanged.",
    "Another program changed\nthe equation while it was\nedited: it is left as it\nis. Press OK again to\nwrite yours over it.",
    "File not found.  Do\nyou want to create it?",
    "Not an equations file:\n%s\nwas not opened, and\nnothing was written to it.",
    "The file last worked with,\n%s, could not\nbe opened: another\nprogram may be using it.",
    "Equations file cut short:\n%s holds %d\nof the %d equations\nits header names.",
    "Do you want to delete the\nequation from the file?",
    "Select the equation.\nfrom the list.",
    "First you must open an\nequations file.",

    "A value is written with a\nfull stop, as in 9.81: the\ncomma was not taken.",
    "The text on the clipboard\ndoes not fit the field: it\nis too long, or not one\nline. Nothing was pasted.",

    "The curve leaves out %d of\nits %d points: they could\nnot be computed.",

    "Insufficient memory.  Try\nclosing some windows.",
    "The help page %s\ncould not be opened: it\nmay be missing, or no\nprogram opens .htm files.",
    "Can not create printer\ndevice context.",
    "Can not start document\non device queue.",
};

// MESSAGE_COUNT is the last enumerator, so its value is the number of ids before it. A forgotten
// comma joins two neighbouring literals into one entry and stops the build here, as does an id
// without a text. Two texts in swapped places leave the count equal and pass, so the order has to
// be checked by eye. The test must stand in this unit, since the header declares the array without
// a size.
static_assert(sizeof programMessages / sizeof *programMessages == MESSAGE_COUNT, "a text for every message id");
