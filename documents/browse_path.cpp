// The browse pattern's arithmetic and the order of the file page's entries.
#include "documents/browse_path.h"

#include <string.h>

namespace {

// Edits a browse pattern in place by cutting its ending, changing the folder part and putting the
// ending back; file paths take the same folder part. Callers must pass a pattern that ends in
// \*.*, because that length is subtracted from the pattern's. Entries are compared separately, for
// sorting.
const char ALL_FILES[] = "\\*.*";  // what ends every pattern
const size_t ALL_FILES_LENGTH = sizeof ALL_FILES - 1;

// Letters compare without regard to case, everything else by its code.
int FoldCase(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

}  // namespace

const char ROOT_PATTERN[] = "\\*.*";

bool IsRootPattern(const char *pattern)
{
    return strcmp(pattern, ROOT_PATTERN) == 0;
}

bool FolderPattern(const char *drive, const char *folder, char *pattern)
{
    if (strlen(drive) != 2 || drive[1] != ':' || FoldCase(static_cast<unsigned char>(folder[0])) !=
        FoldCase(static_cast<unsigned char>(drive[0])) || folder[1] != ':' ||
        folder[2] != '\\')
        return false;
    const char *path = folder + 2;  // from its backslash on
    size_t length = strlen(path);
    while (length > 1 && path[length - 1] == '\\')
        length--;
    if (length == 1)
        length = 0;  // the root: \*.* alone
    if (length + ALL_FILES_LENGTH >= PATTERN_BYTES)
        return false;
    memcpy(pattern, path, length);
    strcpy(pattern + length, ALL_FILES);
    return true;
}

bool EnterFolder(char *pattern, const char *entry)
{
    size_t length = strlen(pattern);
    // The sum is the new length without its NUL, so 255 fits; \Old entered from the root gives 4 -
    // 4 + 4 + 4 = 8.
    if (length - ALL_FILES_LENGTH + strlen(entry) + ALL_FILES_LENGTH >= PATTERN_BYTES)
        return false;
    strcpy(pattern + length - ALL_FILES_LENGTH, entry);
    strcat(pattern, ALL_FILES);
    return true;
}

bool LeaveFolder(char *pattern)
{
    if (IsRootPattern(pattern))
        return false;
    // The ending goes first, or its own backslash would be the last one found: \Docs\Old\*.*
    // becomes \Docs\Old, then \Docs\*.*.
    pattern[strlen(pattern) - ALL_FILES_LENGTH] = '\0';
    strcpy(strrchr(pattern, '\\'), ALL_FILES);
    return true;
}

void PatternFolder(const char *pattern, char *folder)
{
    strcpy(folder, pattern);
    folder[strlen(folder) - ALL_FILES_LENGTH] = '\0';
}

bool BuildFilePath(const char *drive, const char *pattern, const char *name, char *path, size_t pathBytes)
{
    // The typed folders, up to and with the last separator, and the file's name after them:
    // the extension rule is the name's alone, so a folder such as \Users\.local keeps its
    // full stop.
    size_t foldersLength = 0;
    for (size_t i = 0; name[i] != '\0'; i++)
        if (IsSeparator(name[i]))
            foldersLength = i + 1;
    const char *leaf = name + foldersLength;
    size_t leafLength = strcspn(leaf, ".");
    // A typed path names its own place: D:\Docs\pumps on its drive, \Docs\pumps from the
    // root of the current drive; anything else is in the folder shown.
    bool fullPath = ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) &&
                    name[1] == ':' && IsSeparator(name[2]);
    size_t driveLength = fullPath ? 0 : strlen(drive);
    size_t folderLength = fullPath || IsSeparator(name[0])
                              ? 0
                              : strlen(pattern) - (ALL_FILES_LENGTH - 1);  // keeps the backslash
    if (leafLength == 0 || driveLength + folderLength + foldersLength + leafLength + 4 >= pathBytes)
        return false;
    memcpy(path, drive, driveLength);
    memcpy(path + driveLength, pattern, folderLength);
    memcpy(path + driveLength + folderLength, name, foldersLength);
    memcpy(path + driveLength + folderLength + foldersLength, leaf, leafLength);
    strcpy(path + driveLength + folderLength + foldersLength + leafLength, ".eqn");
    return true;
}

int CompareEntries(const char *a, const char *b)
{
    for (;; a++, b++) {
        int d = FoldCase(static_cast<unsigned char>(*a)) - FoldCase(static_cast<unsigned char>(*b));
        // A text that is the start of a longer one meets its NUL first and sorts before it.
        if (d != 0 || *a == '\0')
            return d;
    }
}
