// Filling a sorted list box with a whole file's entries at once.
#pragma once

#include <windows.h>

// Starts filling list with count entries, each of at most entryBytes with its NUL: its
// redraw is off and the entries are held.
void BeginListFill(HWND list, int count, int entryBytes);
// Adds an entry and its data to the list being filled (nothing when no fill runs).
void AddListEntry(const char *text, LRESULT data);
// Puts the held entries into the list in its own order and turns its redraw on again.
void EndListFill();
