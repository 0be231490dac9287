// What the equations file's pages share: how a change of the file that was not made is told.
#pragma once

#include "documents/record_file.h"

// Tells the user what a change of the equations file came to when it was not made, and
// reads the list again when the record was no longer in its place.
void TellEquationsOutcome(FileOutcome outcome);
// Tells that the file at path is of another kind: it was not opened, nothing was written.
void TellNotEquationsFile(const char *path);
