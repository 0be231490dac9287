// Edit fields whose text is read whole when the page acts: what a field shows is what is
// read. A field holds at most the characters that are read from it, and a paste (the context
// menu's Paste, Shift+Insert) goes in whole or not at all: one that the field would cut (its
// limit, its width or its height, or a second line in a one-line field) is refused, with a
// message, and the field is left as it was.
#pragma once

#include <windows.h>

enum FieldKind {
    ONE_LINE_FIELD,     // a title, a name, a file name: one line, no tabs or control characters
    LINES_FIELD,        // the equation text: lines, as the field's Enter starts them
    NUMBER_FIELD,       // Min and Max of the graph: the characters of a value, as typed or
                        // pasted into the variables page's fields (a comma told in words)
};

// Gives field its kind and its limit of maxChars characters. A number field takes the
// characters for which isValueCharacter is true (the engine's rule, which the kit does not
// know); every number field takes the same.
void MakeCheckedField(HWND field, FieldKind kind, int maxChars, bool (*isValueCharacter)(char) = nullptr);

// A character a number field refused: a comma is most likely meant as a decimal point, and
// leaving it out makes 9,81 read 981, so it is told in words; any other beeps.
void TellRefusedCharacter(char c);
