// The file page's walk through the folders of one drive, apart from its window. The folder
// shown is kept as a browse pattern relative to the root of the current drive, such as
// \Docs\Old\*.*; every list entry's text starts with a marker of its kind, so that sorting by
// text puts the folders (backslash) before the equations files (closing bracket); drives
// have a full stop.
#pragma once

#include <stddef.h>

enum {
    PATTERN_BYTES = 256,  // a browse pattern, at most 255 characters
};

const char FOLDER_MARK = '\\';
const char FILE_MARK = ']';
const char DRIVE_MARK = '.';

// The pattern of the drive's root folder, \*.*.
extern const char ROOT_PATTERN[];

bool IsRootPattern(const char *pattern);
// The pattern of folder, an absolute path such as C:\Program Files\Zelmo (a trailing
// backslash or not), when it lies on drive (as "C:", letters without regard to case):
// \Program Files\Zelmo\*.*. False, the pattern left as it was, for a folder on another
// drive, one that is not a drive letter's path, and one whose pattern would not fit in
// PATTERN_BYTES.
bool FolderPattern(const char *drive, const char *folder, char *pattern);
// Into the folder of entry, its marker and its name, as in \Old. False, the pattern left as
// it was, when the new pattern would not fit in PATTERN_BYTES.
bool EnterFolder(char *pattern, const char *entry);
// Up to the folder above. False at the root, which has none.
bool LeaveFolder(char *pattern);
// The folder the pattern names, without its \*.*, into folder of PATTERN_BYTES; empty for
// the root.
void PatternFolder(const char *pattern, char *folder);

// The path of an equations file: drive (as "C:"), the folder of the pattern and the name up
// to its first full stop, with ".eqn". A name typed as a path keeps its own place: "D:\x\y"
// is D:\x\y.eqn, "\x\y" the drive's \x\y.eqn, "x\y" the folder x in the folder shown; the
// full-stop rule is then the last name's. False for a name empty before its full stop (a
// file the page never lists) and for a path that would not fit in pathBytes.
bool BuildFilePath(const char *drive, const char *pattern, const char *name, char *path, size_t pathBytes);

// The order of the list's entries: by their texts, letters without regard to case and
// everything else by its code; below zero when a comes first.
int CompareEntries(const char *a, const char *b);
