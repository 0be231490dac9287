// Unvok: removes an installation of Zelmo.
//
// Started with the installation folder as its argument, it asks once in MainDlg and on OK
// removes, in this order and whatever each step gives: the settings key, the files of the
// installation folder and of its "VOK" subfolder, both folders, the two shortcuts, the uninstall
// entry, and (at the next restart) itself. Nothing is reported; two seconds after the removal
// the dialog closes. The exit code is always 0.
//
// Every path lives in a fixed buffer; a path that would not fit is never written, and the item
// it names is left alone. The folder is checked before the dialog shows (see TakeTargetFolder):
// a folder that is not an installation of Zelmo ends the program at once, with nothing changed.
// What the removal had to keep (links, folders of the user's own, what could not be deleted)
// is counted, and the dialog says so and stays until it is closed.
//
// Names are taken exactly as they are: the argument, the searches and the deletions all use the
// wide-character functions, so no code page ever maps a name onto another one. A folder is known
// by its identity (volume and file index), not by how it is spelled; links are never followed,
// also those a system shows without the reparse-point attribute, and every deletion is made
// through a handle to the very entry that was checked.

#include <windows.h>
#include <shlobj.h>
#include <wchar.h>

#include "resource.h"

enum { PATH_SIZE = 256, FINAL_SIZE = 2 * PATH_SIZE };

static const WCHAR settingsParent[] = L"Software\\Brenhold";
static const WCHAR settingsKey[] = L"VOK";
static const WCHAR uninstallParent[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
static const WCHAR uninstallKey[] = L"Zelmo";
static const WCHAR linkValue[] = L"SymbolicLinkValue";  // what makes a registry key a link
static const WCHAR subfolderName[] = L"VOK";
static const WCHAR programFile[] = L"Zelmo.exe";
// Setup writes this file into the folder once every file of the installation is in place: with
// Zelmo's own program beside it, the folder is an installation that Setup made.
static const WCHAR markerFile[] = L"Zelmo.ins";
static const WCHAR searchAll[] = L"*.*";
static const WCHAR shortcutName[] = L"Zelmo.lnk";
static const WCHAR programName[] = L"Unvok.exe";
// Characters no folder of an installation holds after its drive: a stream's colon, wildcards
// and what the shell keeps for itself.
static const WCHAR refusedInFolder[] = L":*?\"<>|/";

// Which folder an open handle is: the same volume and file index is the same folder, whatever
// the drive letter, link or spelling that led to it.
struct Identity {
    DWORD volume, indexHigh, indexLow;
};

// A folder of the removal: its path (ending with a backslash) as every deletion spells it, and
// the identity it had when it was checked.
struct CheckedFolder {
    BOOL present;
    WCHAR path[PATH_SIZE];
    Identity identity;
};

static CheckedFolder target;     // the installation folder
static CheckedFolder subfolder;  // its "VOK" subfolder, when it had one of its own
static BOOL removalStopped;  // a folder changed during the removal: nothing more is deleted
static DWORD keptCount;      // entries, shortcuts and keys the removal left where they were
static HFONT dialogFont;
static BOOL removalStarted;  // set on OK: from then on only the close timer ends the dialog
static BOOL resultShown;     // the removal kept something: the dialog waits for OK or Escape

// Functions the NT family has only since symbolic links came (Windows Vista). Where they are
// missing there are no symbolic links, and a link (a junction) shows its reparse-point attribute.
typedef DWORD(WINAPI *FinalPathFunction)(HANDLE, LPWSTR, DWORD, DWORD);
typedef BOOL(WINAPI *SetInformationFunction)(HANDLE, int, void *, DWORD);
typedef HRESULT(WINAPI *KnownFolderFunction)(const GUID *, DWORD, HANDLE, PWSTR *);
enum { FILE_BASIC_INFO_CLASS = 0, FILE_DISPOSITION_INFO_CLASS = 4 };  // FileBasicInfo, FileDispositionInfo
struct Disposition {
    BOOLEAN deleteFile;
};
struct BasicInformation {
    LARGE_INTEGER creationTime, lastAccessTime, lastWriteTime, changeTime;  // 0: left as they are
    DWORD fileAttributes;
};
static FinalPathFunction finalPathOf;
static SetInformationFunction setInformation;
static KnownFolderFunction knownFolderPath;

static void FindSystemFunctions(void)
{
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel != NULL) {
        finalPathOf = (FinalPathFunction)(void *)GetProcAddress(kernel, "GetFinalPathNameByHandleW");
        setInformation = (SetInformationFunction)(void *)GetProcAddress(kernel, "SetFileInformationByHandle");
    }
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    if (shell != NULL)
        knownFolderPath = (KnownFolderFunction)(void *)GetProcAddress(shell, "SHGetKnownFolderPath");
}

// Appends text to the string in a buffer of size characters. When the result would not fit,
// the buffer is left as it was and the result is FALSE.
static BOOL AppendText(WCHAR *buffer, size_t size, const WCHAR *text)
{
    size_t used = wcslen(buffer);
    size_t added = wcslen(text);
    if (used + added >= size)
        return FALSE;
    wmemcpy(buffer + used, text, added + 1);
    return TRUE;
}

// path := folder + name, in a PATH_SIZE buffer.
static BOOL JoinPath(WCHAR *path, const WCHAR *folder, const WCHAR *name)
{
    path[0] = L'\0';
    return AppendText(path, PATH_SIZE, folder) && AppendText(path, PATH_SIZE, name);
}

enum { EXACT_SIZE = PATH_SIZE + 4 };  // "\\?\" and a PATH_SIZE path

// path := folder + name, in an EXACT_SIZE buffer, spelled so that the system takes the name as
// it is: for a folder on a drive with the "\\?\" prefix, under which a name ending with a blank
// or a dot keeps them. Elsewhere (a network folder) such a name would name another entry and
// is refused. folder + name alone must still fit a PATH_SIZE buffer.
static BOOL JoinExactPath(WCHAR *path, const WCHAR *folder, const WCHAR *name)
{
    WCHAR plain[PATH_SIZE];
    if (!JoinPath(plain, folder, name))
        return FALSE;
    path[0] = L'\0';
    if (folder[0] != L'\0' && folder[1] == L':' && folder[2] == L'\\')
        return AppendText(path, EXACT_SIZE, L"\\\\?\\") && AppendText(path, EXACT_SIZE, plain);
    size_t length = wcslen(name);
    if (length == 0 || name[length - 1] == L' ' || name[length - 1] == L'.')
        return FALSE;
    return AppendText(path, EXACT_SIZE, plain);
}

// Whether a name found in a folder, joined to the folder's path, means that entry and no other:
// no separator, no drive or stream colon, and not the folder itself or its parent. Any other
// name ("a..b.txt" too) is the folder's own.
static BOOL IsPlainName(const WCHAR *name)
{
    if (name[0] == L'\0' || wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0)
        return FALSE;
    return wcspbrk(name, L"\\/:") == NULL;
}

// Opens a file or folder itself, not what a link may lead to, for the given access besides
// reading its attributes. Others may go on reading and writing it; folders are opened so that
// nobody may rename or remove them while the handle is open.
static HANDLE OpenEntry(const WCHAR *path, DWORD access, DWORD share)
{
    return CreateFileW(path, access | FILE_READ_ATTRIBUTES, share, NULL, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
}

static HANDLE OpenFolderToRead(const WCHAR *path)
{
    return OpenEntry(path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

static BOOL IdentityOf(HANDLE entry, Identity *identity, DWORD *attributes)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(entry, &information))
        return FALSE;
    identity->volume = information.dwVolumeSerialNumber;
    identity->indexHigh = information.nFileIndexHigh;
    identity->indexLow = information.nFileIndexLow;
    if (attributes)
        *attributes = information.dwFileAttributes;
    return TRUE;
}

static BOOL SameIdentity(const Identity *a, const Identity *b)
{
    return a->volume == b->volume && a->indexHigh == b->indexHigh && a->indexLow == b->indexLow;
}

// The path the system gives for what a handle is open on (links resolved), in a FINAL_SIZE
// buffer; "" where the system has no such function.
static BOOL FinalPath(HANDLE entry, WCHAR *path)
{
    path[0] = L'\0';
    if (finalPathOf == NULL)
        return TRUE;
    DWORD length = finalPathOf(entry, path, FINAL_SIZE, 0);
    if (length == 0 || length >= FINAL_SIZE) {
        path[0] = L'\0';
        return FALSE;
    }
    return TRUE;
}

// Whether the entry open on a handle is the folder's own entry of that name: its final path is
// the folder's final path and the name, exactly. An entry reached through a link (also one
// shown as a plain file) has the final path of what the link leads to.
static BOOL IsEntryOf(HANDLE entry, const WCHAR *folderFinal, const WCHAR *name)
{
    WCHAR final[FINAL_SIZE];
    if (!FinalPath(entry, final))
        return FALSE;
    if (finalPathOf == NULL)
        return TRUE;
    size_t folderLength = wcslen(folderFinal);
    if (folderLength == 0 || wcsncmp(final, folderFinal, folderLength) != 0)
        return FALSE;
    const WCHAR *rest = final + folderLength;
    if (folderFinal[folderLength - 1] != L'\\' && *rest++ != L'\\')
        return FALSE;
    return wcscmp(rest, name) == 0;
}

// Opens the entry of the given name (as the folder's search spells it) in a folder whose path
// ends with a backslash and whose final path is given, when it is the folder's own file (or
// folder, with wantFolder) and not a link; INVALID_HANDLE_VALUE otherwise.
static HANDLE OpenOwnEntry(const WCHAR *folder, const WCHAR *folderFinal, const WCHAR *name,
                           DWORD access, BOOL wantFolder)
{
    WCHAR path[EXACT_SIZE];
    if (!IsPlainName(name) || !JoinExactPath(path, folder, name))
        return INVALID_HANDLE_VALUE;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !(attributes & FILE_ATTRIBUTE_DIRECTORY) != !wantFolder)
        return INVALID_HANDLE_VALUE;
    HANDLE entry = OpenEntry(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (entry == INVALID_HANDLE_VALUE)
        return entry;
    Identity identity;
    if (!IdentityOf(entry, &identity, &attributes) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !(attributes & FILE_ATTRIBUTE_DIRECTORY) != !wantFolder || !IsEntryOf(entry, folderFinal, name)) {
        CloseHandle(entry);
        return INVALID_HANDLE_VALUE;
    }
    return entry;
}

// The same for a name the program knows ("VOK", "Zelmo.exe"): the folder's search gives the
// entry's own spelling, which may differ in case.
static HANDLE OpenKnownEntry(const WCHAR *folder, const WCHAR *folderFinal, const WCHAR *name,
                             DWORD access, BOOL wantFolder)
{
    WCHAR path[PATH_SIZE];
    WIN32_FIND_DATAW found;
    if (!JoinPath(path, folder, name))
        return INVALID_HANDLE_VALUE;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return search;
    FindClose(search);
    if (lstrcmpiW(found.cFileName, name) != 0)
        return INVALID_HANDLE_VALUE;
    return OpenOwnEntry(folder, folderFinal, found.cFileName, access, wantFolder);
}

// Deletes what a handle is open on (opened with DELETE and FILE_WRITE_ATTRIBUTES access), by
// the handle where the system can, else by its path: a folder only when it is empty. A
// read-only file is made writable first, since the system deletes no read-only file.
static BOOL DeleteOpened(HANDLE entry, const WCHAR *path, BOOL folder, DWORD attributes)
{
    BOOL readOnly = !folder && (attributes & FILE_ATTRIBUTE_READONLY);
    DWORD writable = attributes & ~FILE_ATTRIBUTE_READONLY;
    if (setInformation != NULL) {
        if (readOnly) {
            BasicInformation basic;
            ZeroMemory(&basic, sizeof basic);
            basic.fileAttributes = writable ? writable : FILE_ATTRIBUTE_NORMAL;
            if (!setInformation(entry, FILE_BASIC_INFO_CLASS, &basic, sizeof basic))
                return FALSE;
        }
        Disposition disposition = {TRUE};
        return setInformation(entry, FILE_DISPOSITION_INFO_CLASS, &disposition, sizeof disposition);
    }
    if (folder)
        return RemoveDirectoryW(path);
    if (readOnly && !SetFileAttributesW(path, writable ? writable : FILE_ATTRIBUTE_NORMAL))
        return FALSE;
    return DeleteFileW(path);
}

// Opens a folder of the removal by its path and checks that it is still the folder it was;
// gives its final path. On any change the whole removal stops.
static HANDLE OpenSameFolder(const CheckedFolder *folder, WCHAR *final)
{
    Identity now;
    HANDLE opened = OpenFolderToRead(folder->path);
    if (opened != INVALID_HANDLE_VALUE && IdentityOf(opened, &now, NULL) &&
        SameIdentity(&now, &folder->identity) && FinalPath(opened, final))
        return opened;
    if (opened != INVALID_HANDLE_VALUE)
        CloseHandle(opened);
    removalStopped = TRUE;
    return INVALID_HANDLE_VALUE;
}

// The Windows folder with a trailing backslash, in a PATH_SIZE buffer.
static BOOL GetWindowsFolder(WCHAR *path)
{
    UINT length = GetWindowsDirectoryW(path, PATH_SIZE);
    if (length == 0 || length >= PATH_SIZE) {  // a too small buffer gets the size it needs
        path[0] = L'\0';
        return FALSE;
    }
    if (path[length - 1] != L'\\')
        return AppendText(path, PATH_SIZE, L"\\");
    return TRUE;
}

// The folders of the system and of the user that no installation of Zelmo is, nor lies above:
// the system's and the programs' folders, the profile and the user's own folders in it (the
// documents, pictures, music, videos, favourites, templates, start menu and start-up, temporary
// files...), and those of all users. Below them an installation may lie (but not below the
// Windows folder: see InsideWindowsFolder). Those a system does not have are passed over.
static const int wellKnownFolders[] = {
    CSIDL_WINDOWS,          CSIDL_SYSTEM,            CSIDL_SYSTEMX86,
    CSIDL_PROGRAM_FILES,    CSIDL_PROGRAM_FILESX86,  CSIDL_PROGRAM_FILES_COMMON,
    CSIDL_PROGRAM_FILES_COMMONX86,                   CSIDL_FONTS,
    CSIDL_RESOURCES,        CSIDL_PROFILE,           CSIDL_DESKTOPDIRECTORY,
    CSIDL_COMMON_DESKTOPDIRECTORY,                   CSIDL_PERSONAL,
    CSIDL_COMMON_DOCUMENTS, CSIDL_MYPICTURES,        CSIDL_COMMON_PICTURES,
    CSIDL_MYMUSIC,          CSIDL_COMMON_MUSIC,      CSIDL_MYVIDEO,
    CSIDL_COMMON_VIDEO,     CSIDL_FAVORITES,         CSIDL_COMMON_FAVORITES,
    CSIDL_TEMPLATES,        CSIDL_COMMON_TEMPLATES,  CSIDL_STARTMENU,
    CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS,          CSIDL_COMMON_PROGRAMS,
    CSIDL_STARTUP,          CSIDL_COMMON_STARTUP,    CSIDL_ALTSTARTUP,
    CSIDL_COMMON_ALTSTARTUP, CSIDL_ADMINTOOLS,       CSIDL_COMMON_ADMINTOOLS,
    CSIDL_RECENT,           CSIDL_SENDTO,            CSIDL_NETHOOD,
    CSIDL_PRINTHOOD,        CSIDL_COOKIES,           CSIDL_HISTORY,
    CSIDL_INTERNET_CACHE,   CSIDL_CDBURN_AREA,       CSIDL_APPDATA,
    CSIDL_LOCAL_APPDATA,    CSIDL_COMMON_APPDATA,
};

// The same for the folders that only an id names (since Windows Vista).
static const GUID knownFolders[] = {
    {0x374de290, 0x123f, 0x4565, {0x91, 0x64, 0x39, 0xc4, 0x92, 0x5e, 0x46, 0x7b}},  // Downloads
    {0xdfdf76a2, 0xc82a, 0x4d63, {0x90, 0x6a, 0x56, 0x44, 0xac, 0x45, 0x73, 0x85}},  // Public
    {0x3d644c9b, 0x1fb8, 0x4f30, {0x9b, 0x45, 0xf6, 0x70, 0x23, 0x5f, 0x79, 0xc0}},  // Public downloads
    {0x4c5c32ff, 0xbb9d, 0x43b0, {0xb5, 0xb4, 0x2d, 0x72, 0xe5, 0x4e, 0xaa, 0xa4}},  // Saved games
    {0x56784854, 0xc6cb, 0x462b, {0x81, 0x69, 0x88, 0xe3, 0x50, 0xac, 0xb8, 0x82}},  // Contacts
    {0xbfb9d5e0, 0xc6a9, 0x404c, {0xb2, 0xb2, 0xae, 0x6d, 0xb6, 0xaf, 0x49, 0x68}},  // Links
    {0x7d1d3a04, 0xdebb, 0x4115, {0x95, 0xcf, 0x2f, 0x29, 0xda, 0x29, 0x20, 0xda}},  // Searches
    {0xa520a1a4, 0x1780, 0x4ff6, {0xbd, 0x18, 0x16, 0x73, 0x43, 0xc5, 0xaf, 0x16}},  // Local app data (low)
    {0x5cd7aee2, 0x2219, 0x4a67, {0xb8, 0x5d, 0x6c, 0x9c, 0xe1, 0x56, 0x60, 0xcb}},  // The user's programs
    {0x0762d272, 0xc50a, 0x4bb0, {0xa3, 0x82, 0x69, 0x7d, 0xcd, 0x72, 0x9b, 0x80}},  // All profiles
};

enum {
    CSIDL_COUNT = sizeof wellKnownFolders / sizeof wellKnownFolders[0],
    GUID_COUNT = sizeof knownFolders / sizeof knownFolders[0],
    WELL_KNOWN_COUNT = CSIDL_COUNT + GUID_COUNT + 1,  // and the user's temporary folder
};

// The path of a special folder without a trailing backslash, in a MAX_PATH buffer.
static BOOL GetSpecialFolder(int folderId, WCHAR *path)
{
    LPITEMIDLIST folder;
    path[0] = L'\0';
    if (SHGetSpecialFolderLocation(NULL, folderId, &folder) != S_OK)
        return FALSE;
    BOOL known = SHGetPathFromIDListW(folder, path);
    CoTaskMemFree(folder);
    return known && path[0] != L'\0';
}

// The path of well-known folder number i (below WELL_KNOWN_COUNT), without a trailing
// backslash but for a drive's root, in a MAX_PATH buffer.
static BOOL GetWellKnownFolder(size_t i, WCHAR *path)
{
    path[0] = L'\0';
    if (i < CSIDL_COUNT)
        return GetSpecialFolder(wellKnownFolders[i], path);
    if (i < CSIDL_COUNT + GUID_COUNT) {
        PWSTR found = NULL;
        BOOL known = knownFolderPath != NULL && knownFolderPath(&knownFolders[i - CSIDL_COUNT], 0, NULL, &found) == S_OK &&
                     found != NULL && AppendText(path, MAX_PATH, found);
        CoTaskMemFree(found);
        return known && path[0] != L'\0';
    }
    DWORD length = GetTempPathW(MAX_PATH, path);
    if (length == 0 || length >= MAX_PATH) {
        path[0] = L'\0';
        return FALSE;
    }
    if (length > 3 && path[length - 1] == L'\\')
        path[length - 1] = L'\0';
    return TRUE;
}

// Whether the folder of this path, or one above it, is the given folder. The path has no
// trailing backslash but for a drive's root, the last folder looked at.
static BOOL IsFolderOrAbove(WCHAR *path, const Identity *wanted)
{
    for (;;) {
        HANDLE folder = OpenEntry(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        if (folder != INVALID_HANDLE_VALUE) {
            Identity identity;
            BOOL same = IdentityOf(folder, &identity, NULL) && SameIdentity(&identity, wanted);
            CloseHandle(folder);
            if (same)
                return TRUE;
        }
        WCHAR *last = wcsrchr(path, L'\\');
        if (last == NULL || last[1] == L'\0')
            return FALSE;
        if (last == wcschr(path, L'\\'))  // up to the root, backslash kept
            ++last;
        *last = L'\0';
    }
}

// The same along a final path: "\\?\C:\..." names the same folder as "C:\..."; other forms
// ("\\?\UNC\") are left.
static BOOL IsFolderOrAboveFinal(WCHAR *final, const Identity *wanted)
{
    return wcsncmp(final, L"\\\\?\\", 4) == 0 && final[5] == L':' && IsFolderOrAbove(final + 4, wanted);
}

// Whether the target folder is a well-known folder or lies above one: the same folder, reached
// by the well-known folder's path or by its final path (links resolved).
static BOOL HoldsWellKnownFolder(void)
{
    for (size_t i = 0; i < WELL_KNOWN_COUNT; ++i) {
        WCHAR path[FINAL_SIZE];
        if (!GetWellKnownFolder(i, path))
            continue;
        HANDLE folder = OpenEntry(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        WCHAR final[FINAL_SIZE] = L"";
        if (folder != INVALID_HANDLE_VALUE) {
            FinalPath(folder, final);
            CloseHandle(folder);
        }
        if (IsFolderOrAbove(path, &target.identity) || IsFolderOrAboveFinal(final, &target.identity))
            return TRUE;
    }
    return FALSE;
}

// Whether the target folder lies inside the Windows folder, along its path or its final path
// (targetFinal): every folder there is the system's, whatever it holds. When the Windows
// folder cannot be looked at, every folder counts as inside it.
static BOOL InsideWindowsFolder(const WCHAR *targetFinal)
{
    WCHAR windows[PATH_SIZE], path[FINAL_SIZE];
    Identity identity;
    if (!GetWindowsFolder(windows))
        return TRUE;
    HANDLE folder = OpenFolderToRead(windows);
    if (folder == INVALID_HANDLE_VALUE)
        return TRUE;
    BOOL known = IdentityOf(folder, &identity, NULL);
    CloseHandle(folder);
    if (!known)
        return TRUE;
    size_t length = wcslen(target.path);
    wmemcpy(path, target.path, length + 1);
    path[length - 1] = L'\0';  // the trailing backslash
    if (IsFolderOrAbove(path, &identity))
        return TRUE;
    length = wcslen(targetFinal);
    if (length >= FINAL_SIZE)
        return TRUE;
    wmemcpy(path, targetFinal, length + 1);
    if (length > 0 && path[length - 1] == L'\\')
        path[length - 1] = L'\0';
    return IsFolderOrAboveFinal(path, &identity);
}

// Whether every folder of the path after its drive is spelled as the system keeps it: none
// ends with a blank or a dot (which the system would drop from the end of a path, so that the
// checks and the deletions could mean two folders), and none holds a refused character.
static BOOL HasExactFolderNames(const WCHAR *path)
{
    if (wcspbrk(path + 2, refusedInFolder) != NULL)
        return FALSE;
    for (const WCHAR *c = path + 3; *c; ++c)
        if (*c == L'\\' && (c[-1] == L' ' || c[-1] == L'.' || c[-1] == L'\\'))
            return FALSE;
    return TRUE;
}

// Whether the file at path is Zelmo's program: its version resource names Zelmo, its maker and
// its own file name. Read into a fixed buffer; a larger resource is not Zelmo's.
static BOOL IsZelmoProgram(const WCHAR *path)
{
    static BYTE information[16384];
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    if (size == 0 || size > sizeof information || !GetFileVersionInfoW(path, 0, size, information))
        return FALSE;
    struct Translation {
        WORD language, codePage;
    } *translation;
    UINT length = 0;
    if (!VerQueryValueW(information, L"\\VarFileInfo\\Translation", (void **)&translation, &length) ||
        length < sizeof *translation)
        return FALSE;
    static const WCHAR *const wanted[][2] = {
        {L"ProductName", L"Zelmo"},
        {L"CompanyName", L"Brenhold"},
        {L"OriginalFilename", L"Zelmo.exe"},
    };
    for (size_t i = 0; i < sizeof wanted / sizeof wanted[0]; ++i) {
        WCHAR name[64];
        WCHAR *value = NULL;
        wsprintfW(name, L"\\StringFileInfo\\%04X%04X\\%s", translation->language, translation->codePage, wanted[i][0]);
        if (!VerQueryValueW(information, name, (void **)&value, &length) || value == NULL ||
            lstrcmpW(value, wanted[i][1]) != 0)
            return FALSE;
    }
    return TRUE;
}

// Takes the identity of the target folder, when it is the own entry of its parent folder (not
// a link, also not one shown as a plain folder), and of its "VOK" subfolder when it has one of
// its own. Whether it is an installation that Setup made: outside the Windows folder, with
// Zelmo's own program and Setup's marker file, each a file of the folder's own and not a link.
// Nothing else is asked of it, so that what Setup installs may change.
static BOOL TakeIdentities(void)
{
    WCHAR parent[PATH_SIZE], name[PATH_SIZE], parentFinal[FINAL_SIZE], final[FINAL_SIZE], path[PATH_SIZE];
    size_t length = wcslen(target.path);
    wmemcpy(parent, target.path, length + 1);
    parent[length - 1] = L'\0';  // the trailing backslash
    WCHAR *last = wcsrchr(parent, L'\\');
    wmemcpy(name, last + 1, wcslen(last + 1) + 1);
    last[1] = L'\0';

    HANDLE folder = OpenFolderToRead(parent);
    if (folder == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL known = FinalPath(folder, parentFinal);
    CloseHandle(folder);
    if (!known)
        return FALSE;
    folder = OpenKnownEntry(parent, parentFinal, name, FILE_LIST_DIRECTORY, TRUE);
    if (folder == INVALID_HANDLE_VALUE)
        return FALSE;
    target.present = IdentityOf(folder, &target.identity, NULL) && FinalPath(folder, final);
    CloseHandle(folder);
    if (!target.present || InsideWindowsFolder(final))
        return FALSE;

    HANDLE entry = OpenKnownEntry(target.path, final, subfolderName, FILE_LIST_DIRECTORY, TRUE);
    if (entry != INVALID_HANDLE_VALUE) {
        subfolder.present = IdentityOf(entry, &subfolder.identity, NULL) &&
                            JoinPath(subfolder.path, target.path, subfolderName) &&
                            AppendText(subfolder.path, PATH_SIZE, L"\\");
        CloseHandle(entry);
    }
    const WCHAR *evidence[] = {markerFile, programFile};
    for (size_t i = 0; i < sizeof evidence / sizeof evidence[0]; ++i) {
        entry = OpenKnownEntry(target.path, final, evidence[i], 0, FALSE);
        if (entry == INVALID_HANDLE_VALUE)
            return FALSE;
        CloseHandle(entry);
    }
    return JoinPath(path, target.path, programFile) && IsZelmoProgram(path);
}

// Takes the target folder from the argument text and decides whether it may be removed.
//
// The first character is skipped whatever it is; when it is a double quote, so is a closing
// one at the end. The rest must be spelled exactly by the system's ANSI code page (so that
// Setup, which refuses any other folder, and this program mean the same folder) and begin with
// a drive letter, a colon and a backslash: a drive-relative path ("C:sub", "C:..") means
// another folder for each current folder, so it is refused rather than guessed. The path is
// made absolute and long once, here ("." and ".." resolved, short names spelled out), and every
// check and every deletion uses that one path. It is refused when it does not fit the buffers
// of the removal ("VOK\*.*" appended), is a drive's root, has a folder name the system would
// spell otherwise, is not a folder of its own, is or lies above a well-known folder, lies inside
// the Windows folder, or is not an installation that Setup made (see TakeIdentities).
static BOOL TakeTargetFolder(const WCHAR *arguments)
{
    char spelled[2 * PATH_SIZE];
    BOOL inexact = FALSE;
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, arguments, -1, spelled, sizeof spelled,
                            NULL, &inexact) == 0 || inexact)
        return FALSE;
    if (arguments[0] == L'\0' || arguments[1] == L'\0' || arguments[2] != L':' || arguments[3] != L'\\')
        return FALSE;
    WCHAR drive = arguments[1];
    if (!((drive >= L'A' && drive <= L'Z') || (drive >= L'a' && drive <= L'z')))
        return FALSE;
    const WCHAR *path = arguments + 1;
    size_t length = wcslen(path);
    if (arguments[0] == L'"' && path[length - 1] == L'"')
        --length;
    WCHAR given[PATH_SIZE];
    if (length >= PATH_SIZE)
        return FALSE;
    wmemcpy(given, path, length);
    given[length] = L'\0';

    WCHAR full[PATH_SIZE];
    DWORD fullLength = GetFullPathNameW(given, PATH_SIZE, full, NULL);
    if (fullLength == 0 || fullLength >= PATH_SIZE)
        return FALSE;
    DWORD longLength = GetLongPathNameW(full, target.path, PATH_SIZE);
    if (longLength == 0 || longLength >= PATH_SIZE) {  // also: nothing of that name
        target.path[0] = L'\0';
        return FALSE;
    }
    if (target.path[longLength - 1] != L'\\')
        AppendText(target.path, PATH_SIZE, L"\\");
    if (wcslen(target.path) + wcslen(subfolderName) + 1 + wcslen(searchAll) >= PATH_SIZE)
        return FALSE;
    if (wcslen(target.path) <= 3 || !HasExactFolderNames(target.path))  // "X:\"
        return FALSE;
    return TakeIdentities() && !HoldsWellKnownFolder();
}

static void EnableBackupPrivilege(void)
{
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return;
    TOKEN_PRIVILEGES privileges;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueA(NULL, "SeBackupPrivilege", &privileges.Privileges[0].Luid))
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, NULL, NULL);
    CloseHandle(token);
}

// Opens a key itself, not the key a registry link leads to; a link is not opened at all (and
// *isLink tells it from a missing key).
static BOOL OpenKeyNotLink(HKEY root, const WCHAR *path, HKEY *key, BOOL *isLink)
{
    *isLink = FALSE;
    if (RegOpenKeyExW(root, path, REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0;
    if (RegQueryValueExW(*key, linkValue, NULL, &type, NULL, NULL) == ERROR_SUCCESS && type == REG_LINK) {
        RegCloseKey(*key);
        *isLink = TRUE;
        return FALSE;
    }
    return TRUE;
}

enum { KEY_NAME_SIZE = 256, KEY_DEPTH = 16 };

// Deletes every key below an open key (itself no link), then the key: a subkey that is a
// registry link loses only the link, the key it leads to stays. A tree deeper than KEY_DEPTH
// is left where it is. Whether the key is gone.
static BOOL DeleteKeyTree(HKEY key, int depth)
{
    if (depth > KEY_DEPTH)
        return FALSE;
    DWORD index = 0;
    for (;;) {
        WCHAR name[KEY_NAME_SIZE];
        DWORD length = KEY_NAME_SIZE;
        LONG found = RegEnumKeyExW(key, index, name, &length, NULL, NULL, NULL, NULL);
        if (found == ERROR_NO_MORE_ITEMS)
            break;
        HKEY subkey;
        BOOL isLink = FALSE, gone = FALSE;
        if (found == ERROR_SUCCESS) {
            if (OpenKeyNotLink(key, name, &subkey, &isLink)) {
                gone = DeleteKeyTree(subkey, depth + 1);
                RegCloseKey(subkey);
            } else if (isLink &&
                       RegOpenKeyExW(key, name, REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, &subkey) == ERROR_SUCCESS) {
                gone = RegDeleteKeyW(subkey, L"") == ERROR_SUCCESS;
                RegCloseKey(subkey);
            }
        }
        if (!gone)
            ++index;  // left: the next subkey has the next index
    }
    return RegDeleteKeyW(key, L"") == ERROR_SUCCESS;
}

// Deletes the subkey name of parentPath with every key below it, through the handle of the key
// that was checked; the parent stays. Neither is followed when it is a link: deleting through
// one deletes the key it leads to.
static void DeleteOwnKey(HKEY root, const WCHAR *parentPath, const WCHAR *name)
{
    HKEY parent, key;
    BOOL isLink;
    if (!OpenKeyNotLink(root, parentPath, &parent, &isLink)) {
        if (isLink)
            ++keptCount;
        return;
    }
    if (OpenKeyNotLink(parent, name, &key, &isLink)) {
        if (!DeleteKeyTree(key, 0))
            ++keptCount;
        RegCloseKey(key);
    } else if (isLink) {
        ++keptCount;
    }
    RegCloseKey(parent);
}

// Deletes the file (or, with isFolder, the empty folder) of the given name in a folder of the
// removal: the folder is opened and checked to be still the one it was, then the entry is
// opened, checked to be its own and no link, and deleted through that handle. Whether it went.
static BOOL DeleteInFolder(const CheckedFolder *folder, const WCHAR *name, BOOL isFolder, const Identity *expected)
{
    WCHAR final[FINAL_SIZE], path[EXACT_SIZE];
    BOOL deleted = FALSE;
    HANDLE guard = OpenSameFolder(folder, final);
    if (guard == INVALID_HANDLE_VALUE)
        return FALSE;
    HANDLE entry = OpenOwnEntry(folder->path, final, name, DELETE | FILE_WRITE_ATTRIBUTES, isFolder);
    if (entry != INVALID_HANDLE_VALUE) {
        Identity identity;
        DWORD attributes = 0;
        BOOL known = IdentityOf(entry, &identity, &attributes);
        if (known && (expected == NULL || SameIdentity(&identity, expected)))
            deleted = DeleteOpened(entry, JoinExactPath(path, folder->path, name) ? path : L"", isFolder, attributes);
        else if (known)
            removalStopped = TRUE;
        CloseHandle(entry);
    }
    CloseHandle(guard);
    return deleted;
}

// Deletes every file directly in a folder of the removal. Folders found stay (but the target
// folder's "VOK" subfolder, removed later), and so do links: an entry that is a link is not
// deleted, since deleting through a link can take what it points to. What stays is counted.
// Stops at once when the folder is no longer the one it was.
static void DeleteFilesIn(const CheckedFolder *folder)
{
    WCHAR pattern[PATH_SIZE];
    WIN32_FIND_DATAW found;
    if (!folder->present || removalStopped || !JoinPath(pattern, folder->path, searchAll))
        return;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const WCHAR *name = found.cFileName;
        if (wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0)
            continue;
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
            BOOL ownSubfolder = folder == &target && subfolder.present && lstrcmpiW(name, subfolderName) == 0 &&
                                !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
            if (!ownSubfolder)
                ++keptCount;
        } else if (!DeleteInFolder(folder, name, FALSE, NULL) && !removalStopped) {
            ++keptCount;
        }
    } while (!removalStopped && FindNextFileW(search, &found));
    FindClose(search);
}

// Removes the "VOK" subfolder, then the target folder, each when it is still the folder it was
// and empty. The target folder is removed as its parent's own entry, not through a link.
static void RemoveFolders(void)
{
    if (subfolder.present && !removalStopped)
        DeleteInFolder(&target, subfolderName, TRUE, &subfolder.identity);
    if (removalStopped)
        return;
    CheckedFolder parent;
    WCHAR name[PATH_SIZE];
    size_t length = wcslen(target.path);
    wmemcpy(parent.path, target.path, length + 1);
    parent.path[length - 1] = L'\0';
    WCHAR *last = wcsrchr(parent.path, L'\\');
    wmemcpy(name, last + 1, wcslen(last + 1) + 1);
    last[1] = L'\0';
    HANDLE folder = OpenFolderToRead(parent.path);
    if (folder == INVALID_HANDLE_VALUE)
        return;
    parent.present = IdentityOf(folder, &parent.identity, NULL);
    CloseHandle(folder);
    if (parent.present)
        DeleteInFolder(&parent, name, TRUE, &target.identity);
}

// Deletes "Zelmo.lnk" in a special folder, when it is a file of that folder's own and not a
// link, and tells the shell. A shortcut that stays is counted.
static void DeleteShortcut(int folderId)
{
    CheckedFolder folder;
    WCHAR special[MAX_PATH], name[PATH_SIZE], path[PATH_SIZE];
    WIN32_FIND_DATAW found;
    folder.path[0] = L'\0';
    if (!GetSpecialFolder(folderId, special) || !AppendText(folder.path, PATH_SIZE, special) ||
        !AppendText(folder.path, PATH_SIZE, L"\\") || !JoinPath(path, folder.path, shortcutName))
        return;
    HANDLE search = FindFirstFileW(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FindClose(search);
    if (lstrcmpiW(found.cFileName, shortcutName) != 0 || !JoinPath(name, found.cFileName, L""))
        return;
    HANDLE opened = OpenFolderToRead(folder.path);
    if (opened == INVALID_HANDLE_VALUE) {
        ++keptCount;
        return;
    }
    folder.present = IdentityOf(opened, &folder.identity, NULL);
    CloseHandle(opened);
    if (folder.present && DeleteInFolder(&folder, name, FALSE, NULL))
        SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW, path, NULL);
    else
        ++keptCount;
}

// Unvok lives in the Windows folder and cannot delete itself while it runs. "Wininit.ini"
// asks the older Windows to delete it at the next start; the NT family never reads that file
// and keeps its own list of deletions due at restart, so ask that too. Both delete by the path
// and follow a link standing there: a "Unvok.exe" that is not the Windows folder's own file
// (a link, a folder) is left, and no deletion is asked for.
static void ScheduleOwnDeletion(void)
{
    WCHAR folder[PATH_SIZE], final[FINAL_SIZE], path[PATH_SIZE];
    if (!GetWindowsFolder(folder) || !JoinPath(path, folder, programName))
        return;
    if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
        HANDLE opened = OpenFolderToRead(folder);
        BOOL own = FALSE;
        if (opened != INVALID_HANDLE_VALUE) {
            if (FinalPath(opened, final)) {
                HANDLE entry = OpenKnownEntry(folder, final, programName, 0, FALSE);
                own = entry != INVALID_HANDLE_VALUE;
                if (own)
                    CloseHandle(entry);
            }
            CloseHandle(opened);
        }
        if (!own) {
            ++keptCount;
            return;
        }
    }
    WritePrivateProfileStringW(L"Rename", L"NUL", path, L"Wininit.ini");
    MoveFileExW(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
}

static void RemoveInstallation(void)
{
    WCHAR windowsFolder[PATH_SIZE];
    // The process must not hold the folder it removes as its current folder. The target folder
    // is absolute already, so this changes no path of the removal.
    if (GetWindowsFolder(windowsFolder))
        SetCurrentDirectoryW(windowsFolder);

    EnableBackupPrivilege();
    DeleteOwnKey(HKEY_CURRENT_USER, settingsParent, settingsKey);
    DeleteFilesIn(&subfolder);
    DeleteFilesIn(&target);
    RemoveFolders();
    // A folder that changed under the removal means someone is at work on it: leave the rest.
    if (removalStopped)
        return;
    DeleteShortcut(CSIDL_PROGRAMS);
    DeleteShortcut(CSIDL_DESKTOPDIRECTORY);
    DeleteOwnKey(HKEY_LOCAL_MACHINE, uninstallParent, uninstallKey);
    ScheduleOwnDeletion();
}

// The texts of the result line after the removal.
static const char resultRemoved[] = "Zelmo has been removed.";
static const char resultKept[] = "Done; items left in place: %lu.";
static const char resultStopped[] = "Stopped: the folder changed meanwhile.";
enum { RESULT_SIZE = 64 };

// The lines of MainDlg are laid out 112 dialog units wide; a dialog font wider than the one
// they were measured with (as some systems give for "MS Sans Serif") would wrap a line out of
// sight. Every text line, and the dialog with it, is widened by what the widest text (the
// result line's included) needs; the buttons stay centred under them.
static void FitTexts(HWND dialog)
{
    HDC dc = GetDC(dialog);
    if (dc == NULL)
        return;
    HGDIOBJ old = SelectObject(dc, dialogFont ? (HGDIOBJ)dialogFont : GetStockObject(SYSTEM_FONT));
    char text[RESULT_SIZE];
    SIZE size;
    int needed = 0, width = 0;
    const char *results[] = {resultRemoved, resultKept, resultStopped};
    for (size_t i = 0; i < sizeof results / sizeof results[0]; ++i) {
        wsprintfA(text, results[i], 4294967295UL);
        if (GetTextExtentPoint32A(dc, text, lstrlenA(text), &size) && size.cx > needed)
            needed = size.cx;
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16];
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "Static") != 0 || (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_LEFT)
            continue;
        RECT rect;
        GetWindowRect(child, &rect);
        width = rect.right - rect.left;
        int length = GetWindowTextA(child, text, sizeof text);
        if (GetTextExtentPoint32A(dc, text, length, &size) && size.cx > needed)
            needed = size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    int grow = needed + 1 - width;  // a pixel for the last letter's overhang
    if (width == 0 || grow <= 0)
        return;

    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(NULL, dialog, (POINT *)&rect, 2);
        if (GetDlgCtrlID(child) == IDOK || GetDlgCtrlID(child) == IDCANCEL)
            SetWindowPos(child, NULL, rect.left + grow / 2, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        else
            SetWindowPos(child, NULL, 0, 0, rect.right - rect.left + grow, rect.bottom - rect.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT window, work;
    GetWindowRect(dialog, &window);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int newWidth = window.right - window.left + grow;
    SetWindowPos(dialog, NULL, work.left + (work.right - work.left - newWidth) / 2, window.top, newWidth,
                 window.bottom - window.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

static BOOL OnInitDialog(HWND dialog)
{
    // Disabled but not greyed: the close box and the Close item do nothing.
    EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageA(child, WM_SETFONT, (WPARAM)dialogFont, FALSE);
    FitTexts(dialog);
    SetFocus(GetDlgItem(dialog, IDOK));
    return FALSE;  // the focus stays where it was put
}

// After the removal the result line says what was done. When anything was left in place the
// dialog does not close by itself: OK (enabled again) or Escape closes it once the user has
// read the line.
static void OnOk(HWND dialog)
{
    removalStarted = TRUE;
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    RemoveInstallation();
    char result[RESULT_SIZE];
    if (removalStopped)
        lstrcpyA(result, resultStopped);
    else if (keptCount > 0)
        wsprintfA(result, resultKept, (unsigned long)keptCount);
    else
        lstrcpyA(result, resultRemoved);
    SetDlgItemTextA(dialog, IDC_RESULT, result);
    if (removalStopped || keptCount > 0) {
        resultShown = TRUE;
        EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
        SetFocus(GetDlgItem(dialog, IDOK));
        return;
    }
    // With no timer nothing else could close the dialog: close it at once.
    if (!SetTimer(dialog, IDT_CLOSE, CLOSE_DELAY_MS, NULL))
        EndDialog(dialog, 0);
}

// Only a button click counts: the whole parameter is the button's id. Once the removal has
// begun, Enter and Escape (which the dialog manager sends even for greyed buttons) are ignored
// until a result that waits for the user is shown.
static void OnCommand(HWND dialog, WPARAM command)
{
    if (resultShown) {
        if (command == IDOK || command == IDCANCEL)
            EndDialog(dialog, 0);
        return;
    }
    if (removalStarted)
        return;
    if (command == IDOK)
        OnOk(dialog);
    else if (command == IDCANCEL)
        EndDialog(dialog, 0);
}

static void OnTimer(HWND dialog, WPARAM timer)
{
    if (timer != IDT_CLOSE)
        return;
    KillTimer(dialog, IDT_CLOSE);
    EndDialog(dialog, 0);
}

static INT_PTR CALLBACK MainDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog);
    case WM_COMMAND:
        OnCommand(dialog, wParam);
        return TRUE;
    case WM_TIMER:
        OnTimer(dialog, wParam);
        return TRUE;
    }
    return FALSE;
}

// The C runtime hands over the command line after the program name with leading blanks
// skipped, in the wide characters it was started with.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR arguments, int)
{
    FindSystemFunctions();
    if (!TakeTargetFolder(arguments))
        return 0;

    LOGFONTA font;
    ZeroMemory(&font, sizeof font);
    font.lfHeight = 14;
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpyA(font.lfFaceName, "MS Sans Serif");
    dialogFont = CreateFontIndirectA(&font);

    DialogBoxParamA(instance, "MainDlg", NULL, MainDlgProc, 0);

    if (dialogFont)
        DeleteObject(dialogFont);
    return 0;
}
