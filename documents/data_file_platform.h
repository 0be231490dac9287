// What the file layer asks of each platform (data_file_posix.cpp, data_file_win32.cpp):
// the calls that differ between POSIX and Windows. The layer's platform-neutral half
// (data_file.cpp) keeps the fault gate, the counters and the names of the files beside a
// target, and calls these; nothing outside the layer includes this header.
#pragma once

#include "documents/data_file.h"

// Whether the gate lets call go ahead.
bool CallAllowed(int call);
// How many of count bytes at offset a write puts on the disk, as the gate answers.
int BytesLetThrough(DataFile *file, long long offset, int count);

// The file's length on the disk, asked of the system without the gate; -1 when unknown.
long long LengthOnDisk(DataFile *file);

// What an attempt to make a new file beside a target came to.
enum NewFileResult {
    NEW_FILE_MADE,          // made, open for writing as file
    NEW_FILE_NAME_TAKEN,    // a file of that name is there already: the next name is tried
    NEW_FILE_FAILED,        // could not be made for another reason
};
// Makes path, a name that must not be taken yet, and opens it for writing, no more open
// than target (its permissions, where the platform has them).
NewFileResult MakeNewFileBeside(DataFile *file, const char *path, const char *target);

// Whether any name target.~... is in target's folder (true when that cannot be told).
bool AnyNameBeside(const char *target);
// Before the leftovers go: where the platform moves an old file aside while its
// replacement moves in, a run that ended in between left it there; it goes back.
void PutBackFileSetAside(const char *target);
// Removes path from the disk (the gate asked already).
void RemoveFileFromDisk(const char *path);
// Removes path when no one holds it open: a leftover of a run that ended before its rename.
void RemoveLeftOver(const char *path);
