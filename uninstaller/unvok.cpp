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
static HFONT dialogFont;
static BOOL removalStarted;  // set on OK: from then on only the close timer ends the dialog

// Functions the NT family has only since symbolic links came (Windows Vista). Where they are
// missing there are no symbolic links, and a link (a junction) shows its reparse-point attribute.
typedef DWORD(WINAPI *FinalPathFunction)(HANDLE, LPWSTR, DWORD, DWORD);
typedef BOOL(WINAPI *SetInformationFunction)(HANDLE, int, void *, DWORD);
enum { FILE_DISPOSITION_INFO_CLASS = 4 };  // FileDispositionInfo
struct Disposition {
    BOOLEAN deleteFile;
};
static FinalPathFunction finalPathOf;
static SetInformationFunction setInformation;

static void FindSystemFunctions(void)
{
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == NULL)
        return;
    finalPathOf = (FinalPathFunction)(void *)GetProcAddress(kernel, "GetFinalPathNameByHandleW");
    setInformation = (SetInformationFunction)(void *)GetProcAddress(kernel, "SetFileInformationByHandle");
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

// Whether a name found in a folder can be joined to the folder's path and mean that entry and
// no other: no separator, no drive or stream colon, no parent step, and no blank or dot at the
// end (the system drops those from the end of a path, which would name another entry).
static BOOL IsPlainName(const WCHAR *name)
{
    size_t length = wcslen(name);
    if (length == 0 || name[length - 1] == L' ' || name[length - 1] == L'.')
        return FALSE;
    return wcspbrk(name, L"\\/:") == NULL && wcsstr(name, L"..") == NULL;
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
    WCHAR path[PATH_SIZE];
    if (!IsPlainName(name) || !JoinPath(path, folder, name))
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

// Deletes what a handle is open on (opened with DELETE access), by the handle where the system
// can, else by its path: a folder only when it is empty.
static BOOL DeleteOpened(HANDLE entry, const WCHAR *path, BOOL folder)
{
    if (setInformation != NULL) {
        Disposition disposition = {TRUE};
        return setInformation(entry, FILE_DISPOSITION_INFO_CLASS, &disposition, sizeof disposition);
    }
    return folder ? RemoveDirectoryW(path) : DeleteFileW(path);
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

// The folders of the system and of the user that no installation of Zelmo is, nor lies above.
// Those a system does not have are passed over.
static const int wellKnownFolders[] = {
    CSIDL_WINDOWS,        CSIDL_SYSTEM,           CSIDL_SYSTEMX86,
    CSIDL_PROGRAM_FILES,  CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMON,
    CSIDL_PROGRAM_FILES_COMMONX86,
    CSIDL_PROFILE,        CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY,
    CSIDL_PERSONAL,       CSIDL_COMMON_DOCUMENTS, CSIDL_STARTMENU,
    CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS,       CSIDL_COMMON_PROGRAMS,
    CSIDL_APPDATA,        CSIDL_LOCAL_APPDATA,    CSIDL_COMMON_APPDATA,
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

// Whether the folder of this path, or one above it, is the target folder. The path has no
// trailing backslash but for a drive's root, the last folder looked at.
static BOOL IsTargetOrAbove(WCHAR *path)
{
    for (;;) {
        HANDLE folder = OpenEntry(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        if (folder != INVALID_HANDLE_VALUE) {
            Identity identity;
            BOOL same = IdentityOf(folder, &identity, NULL) && SameIdentity(&identity, &target.identity);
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

// Whether the target folder is a well-known folder or lies above one: the same folder, reached
// by the well-known folder's path or by its final path (links resolved).
static BOOL HoldsWellKnownFolder(void)
{
    for (size_t i = 0; i < sizeof wellKnownFolders / sizeof wellKnownFolders[0]; ++i) {
        WCHAR path[FINAL_SIZE];
        if (!GetSpecialFolder(wellKnownFolders[i], path))
            continue;
        HANDLE folder = OpenEntry(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        WCHAR final[FINAL_SIZE] = L"";
        if (folder != INVALID_HANDLE_VALUE) {
            FinalPath(folder, final);
            CloseHandle(folder);
        }
        if (IsTargetOrAbove(path))
            return TRUE;
        // "\\?\C:\..." names the same folder as "C:\..."; other forms ("\\?\UNC\") are left.
        if (wcsncmp(final, L"\\\\?\\", 4) == 0 && final[5] == L':' && IsTargetOrAbove(final + 4))
            return TRUE;
    }
    return FALSE;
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

// Takes the identity of the target folder, when it is the own entry of its parent folder (not
// a link, also not one shown as a plain folder), and of its "VOK" subfolder when it has one of
// its own. Whether it holds an installation: the program file or that subfolder.
static BOOL TakeIdentities(void)
{
    WCHAR parent[PATH_SIZE], name[PATH_SIZE], parentFinal[FINAL_SIZE], final[FINAL_SIZE];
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
    if (!target.present)
        return FALSE;

    HANDLE entry = OpenKnownEntry(target.path, final, subfolderName, FILE_LIST_DIRECTORY, TRUE);
    if (entry != INVALID_HANDLE_VALUE) {
        subfolder.present = IdentityOf(entry, &subfolder.identity, NULL) &&
                            JoinPath(subfolder.path, target.path, subfolderName) &&
                            AppendText(subfolder.path, PATH_SIZE, L"\\");
        CloseHandle(entry);
    }
    entry = OpenKnownEntry(target.path, final, programFile, 0, FALSE);
    BOOL program = entry != INVALID_HANDLE_VALUE;
    if (program)
        CloseHandle(entry);
    return program || subfolder.present;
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
// spell otherwise, is not a folder of its own, is or lies above a well-known folder, or holds
// neither the program file nor the "VOK" subfolder.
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

// Opens a key itself, not the key a registry link leads to; a link is not opened at all.
static BOOL OpenKeyNotLink(HKEY root, const WCHAR *path, HKEY *key)
{
    if (RegOpenKeyExW(root, path, REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0;
    if (RegQueryValueExW(*key, linkValue, NULL, &type, NULL, NULL) == ERROR_SUCCESS && type == REG_LINK) {
        RegCloseKey(*key);
        return FALSE;
    }
    return TRUE;
}

// Deletes the subkey name of parentPath, through the handle of the key that was checked; the
// parent stays. Neither is a link: deleting through one deletes the key it leads to.
static void DeleteOwnKey(HKEY root, const WCHAR *parentPath, const WCHAR *name)
{
    HKEY parent, key;
    if (!OpenKeyNotLink(root, parentPath, &parent))
        return;
    if (OpenKeyNotLink(parent, name, &key)) {
        RegDeleteKeyW(key, L"");
        RegCloseKey(key);
    }
    RegCloseKey(parent);
}

// Deletes the file (or, with isFolder, the empty folder) of the given name in a folder of the
// removal: the folder is opened and checked to be still the one it was, then the entry is
// opened, checked to be its own and no link, and deleted through that handle.
static void DeleteInFolder(const CheckedFolder *folder, const WCHAR *name, BOOL isFolder, const Identity *expected)
{
    WCHAR final[FINAL_SIZE], path[PATH_SIZE];
    HANDLE guard = OpenSameFolder(folder, final);
    if (guard == INVALID_HANDLE_VALUE)
        return;
    HANDLE entry = OpenOwnEntry(folder->path, final, name, DELETE, isFolder);
    if (entry != INVALID_HANDLE_VALUE) {
        Identity identity;
        if (expected == NULL || (IdentityOf(entry, &identity, NULL) && SameIdentity(&identity, expected)))
            DeleteOpened(entry, JoinPath(path, folder->path, name) ? path : L"", isFolder);
        else
            removalStopped = TRUE;
        CloseHandle(entry);
    }
    CloseHandle(guard);
}

// Deletes every file directly in a folder of the removal. Folders found stay, and so do links:
// an entry that is a link is not deleted, since deleting through a link can take what it
// points to. Stops at once when the folder is no longer the one it was.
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
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            DeleteInFolder(folder, found.cFileName, FALSE, NULL);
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
// link, and tells the shell.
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
    if (opened == INVALID_HANDLE_VALUE)
        return;
    folder.present = IdentityOf(opened, &folder.identity, NULL);
    CloseHandle(opened);
    if (!folder.present)
        return;
    DeleteInFolder(&folder, name, FALSE, NULL);
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        SHChangeNotify(SHCNE_DELETE, SHCNF_PATHW, path, NULL);
}

// Unvok lives in the Windows folder and cannot delete itself while it runs. "Wininit.ini"
// asks the older Windows to delete it at the next start; the NT family never reads that file
// and keeps its own list of deletions due at restart, so ask that too.
static void ScheduleOwnDeletion(void)
{
    WCHAR path[PATH_SIZE];
    if (!GetWindowsFolder(path) || !AppendText(path, PATH_SIZE, programName))
        return;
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

static BOOL OnInitDialog(HWND dialog)
{
    // Disabled but not greyed: the close box and the Close item do nothing.
    EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageA(child, WM_SETFONT, (WPARAM)dialogFont, FALSE);
    SetFocus(GetDlgItem(dialog, IDOK));
    return FALSE;  // the focus stays where it was put
}

static void OnOk(HWND dialog)
{
    removalStarted = TRUE;
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    RemoveInstallation();
    // With no timer nothing else could close the dialog: close it at once.
    if (!SetTimer(dialog, IDT_CLOSE, CLOSE_DELAY_MS, NULL))
        EndDialog(dialog, 0);
}

// Only a button click counts: the whole parameter is the button's id. Once the removal has
// begun, Enter and Escape (which the dialog manager sends even for greyed buttons) are ignored.
static void OnCommand(HWND dialog, WPARAM command)
{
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
