// Typing the first letters of an entry selects it, in a list box whose every entry begins
// with the same lead (the blanks of the equations list and of the printer list), which the
// list's own search would compare the letters with.
#pragma once

#include <windows.h>

enum {
    TYPED_SEARCH_BYTES = 64,  // letters and lead; a longer search starts again
};

// One list's search: the lead, then the letters typed so far.
struct TypedSearch {
    WNDPROC listProcedure;  // the list's own procedure, which gets every other message
    char typed[TYPED_SEARCH_BYTES];
    int leadLength;
    int length;
    DWORD lastTime;
};

// From now on the letters typed into list search its entries past lead (at most a few
// blanks), kept in search, which must live as long as the list: letters within a second
// make one search, one letter typed again steps through the entries that begin with it,
// and a find is selected and told to the list's parent as a selection by the keyboard.
void SearchTypedLetters(HWND list, TypedSearch *search, const char *lead);
