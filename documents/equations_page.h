// What the equations file's pages share: how a change of the file that was not made is told.
#pragma once

#include "documents/record_file.h"

// Tells the user what a change of the equations file came to when it was not made, and
// reads the list again when the record was no longer in its place.
void TellEquationsOutcome(FileOutcome outcome);
// Tells message (one of those that name a file) of the file at path, by its name.
void TellOfFile(int message, const char *path);
// Tells, when the file just listed holds fewer equations than its header names, how many
// it holds of how many.
void TellIfCutShort();
// Tells, when the reference values file was there but could not be read as the equation's
// references were listed, that it could not be opened.
void TellIfReferencesUnread();
