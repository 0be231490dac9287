// The reference values file, beside the equations file (its layout is the record layer's,
// record_file.h), and the reference lists filled from it.
#pragma once

#include "documents/record_file.h"

enum {
    // name, " = ", value and a NUL, also for a file whose fields hold no NUL
    REFERENCE_ENTRY_BYTES = REFERENCE_NAME_BYTES + 3 + REFERENCE_VALUE_BYTES,
};

// The name rule: not empty, first byte 0x21 to 0x7F.
bool IsReferenceName(const char *name);

// The entry text of one record: name, " = ", value.
void MakeReferenceEntry(char *entry, const unsigned char *record);

// Fills both reference lists with the references of currentId and places list 241 under the
// compiled equation's rows.
void LoadReferenceValues();
// The same with the references of id.
void ListReferencesOf(unsigned id);
// Takes count as the number of references listed and places list 241 and its heading on
// the variables page under the compiled equation's rows, shown when it has entries.
void PlaceReferenceListFor(int count);

// The references page's actions on the file. They act on the compiled equation (its ID) and
// do nothing while no equation is loaded (REFERENCE_NOT_WRITTEN from Add and Change,
// FILE_NOT_OPENED from Delete). Each gives FILE_DONE when done: Add has appended a record
// and put its index into index; Change has rewritten record index; Delete has removed
// record index and moved the later ones down by one. Add also gives REFERENCE_FILE_FULL;
// all three give FILE_FAILED and FILE_UNAVAILABLE. Change and Delete write the file whole
// beside the old one, and act only on a record of the compiled equation, and when shown
// (the list entry picked) is given only on a record with that entry text (else
// FILE_RECORD_MOVED). The name takes at most 41 characters and the value at most 13.
FileOutcome AddReferenceValue(const char *name, const char *value, int *index);
FileOutcome ChangeReferenceValue(int index, const char *name, const char *value,
                                 const char *shown = nullptr);
FileOutcome DeleteReferenceValue(int index, const char *shown = nullptr);

// Reads record index of the reference values file; true when it is there whole.
bool ReadReferenceAt(int index, unsigned char *record);

// The number of entries LoadReferenceValues listed.
extern int referenceCount;
// The reference values file was there when last listed but could not be opened (another
// program held it): the lists are empty for that, not for want of references. Cleared when
// an equations file is listed.
extern bool referencesUnread;
