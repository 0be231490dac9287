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

#include <windows.h>
#include <shlobj.h>
#include <string.h>

#include "resource.h"

enum { PATH_SIZE = 256 };

static const char settingsParent[] = "Software\\Brenhold";
static const char settingsKey[] = "VOK";
static const char uninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelmo";
static const char subfolder[] = "VOK\\";
static const char searchAll[] = "*.*";
static const char shortcutName[] = "\\Zelmo.lnk";
static const char programName[] = "Unvok.exe";

static char targetFolder[PATH_SIZE];  // the installation folder, always ending with a backslash
static HFONT dialogFont;
static BOOL removalStarted;  // set on OK: from then on only the close timer ends the dialog

// Appends text to the string in a buffer of size bytes. When the result would not fit, the
// buffer is left as it was and the result is FALSE.
static BOOL AppendText(char *buffer, size_t size, const char *text)
{
    size_t used = strlen(buffer);
    size_t added = strlen(text);
    if (used + added >= size)
        return FALSE;
    memcpy(buffer + used, text, added + 1);
    return TRUE;
}

// path := targetFolder + folder + name, in a PATH_SIZE buffer.
static BOOL BuildTargetPath(char *path, const char *folder, const char *name)
{
    path[0] = '\0';
    return AppendText(path, PATH_SIZE, targetFolder) && AppendText(path, PATH_SIZE, folder) &&
           AppendText(path, PATH_SIZE, name);
}

// The Windows folder with a trailing backslash, in a PATH_SIZE buffer.
static BOOL GetWindowsFolder(char *path)
{
    UINT length = GetWindowsDirectoryA(path, PATH_SIZE);
    if (length == 0 || length >= PATH_SIZE) {  // a too small buffer gets the size it needs
        path[0] = '\0';
        return FALSE;
    }
    if (path[length - 1] != '\\')
        return AppendText(path, PATH_SIZE, "\\");
    return TRUE;
}

// Whether a name is a folder, or a file, of its own: a link or junction (a reparse point) is
// neither, since what lies behind it belongs to some other place. A trailing backslash would
// ask for the folder a link leads to, so the name is looked at without one.
static BOOL IsRealFolder(const char *path)
{
    char name[PATH_SIZE];
    size_t length = strlen(path);
    if (length == 0 || length >= PATH_SIZE)
        return FALSE;
    memcpy(name, path, length + 1);
    if (length > 3 && name[length - 1] == '\\')
        name[length - 1] = '\0';
    DWORD attributes = GetFileAttributesA(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

static BOOL IsRealFile(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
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

// The path of a special folder with a trailing backslash, in a PATH_SIZE buffer.
static BOOL GetSpecialFolder(int folderId, char *path)
{
    char found[MAX_PATH];  // what SHGetPathFromIDListA may fill
    LPITEMIDLIST folder;
    path[0] = '\0';
    if (SHGetSpecialFolderLocation(NULL, folderId, &folder) != S_OK)
        return FALSE;
    BOOL known = SHGetPathFromIDListA(folder, found);
    CoTaskMemFree(folder);
    if (!known || found[0] == '\0' || !AppendText(path, PATH_SIZE, found))
        return FALSE;
    return path[strlen(path) - 1] == '\\' || AppendText(path, PATH_SIZE, "\\");
}

// Whether the target folder is a well-known folder or lies above one. Both paths end with a
// backslash, so "C:\Prog\" is never taken for the beginning of "C:\Program Files\".
static BOOL HoldsWellKnownFolder(void)
{
    int length = (int)strlen(targetFolder);
    for (size_t i = 0; i < sizeof wellKnownFolders / sizeof wellKnownFolders[0]; ++i) {
        char folder[PATH_SIZE];
        if (GetSpecialFolder(wellKnownFolders[i], folder) && (int)strlen(folder) >= length &&
            CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, folder, length, targetFolder,
                           length) == CSTR_EQUAL)
            return TRUE;
    }
    return FALSE;
}

// Whether the target folder holds what Setup puts there: the program file or the "VOK"
// subfolder, each a real one and not a link to something elsewhere.
static BOOL HoldsInstallation(void)
{
    char path[PATH_SIZE];
    return (BuildTargetPath(path, "", "Zelmo.exe") && IsRealFile(path)) ||
           (BuildTargetPath(path, "VOK", "") && IsRealFolder(path));
}

// Takes the target folder from the argument text and decides whether it may be removed.
//
// The first character is skipped whatever it is; when it is a double quote, so is a closing
// one at the end. The rest must begin with a drive letter, a colon and a backslash: a
// drive-relative path ("C:sub", "C:..") means another folder for each current folder, so it
// is refused rather than guessed. The path is made absolute and long once, here ("." and ".."
// resolved, short names spelled out), and every check and every deletion uses that one path.
// It is refused when it does not fit the buffers of the removal ("VOK\*.*" appended), is a
// drive's root, is or lies above a well-known folder, is not a real folder of its own, or
// holds neither the program file nor the "VOK" subfolder.
static BOOL TakeTargetFolder(const char *arguments)
{
    if (arguments[0] == '\0' || arguments[1] == '\0' || arguments[2] != ':' || arguments[3] != '\\')
        return FALSE;
    char drive = arguments[1];
    if (!((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')))
        return FALSE;
    const char *path = arguments + 1;
    size_t length = strlen(path);
    if (arguments[0] == '"' && path[length - 1] == '"')
        --length;
    char given[PATH_SIZE];
    if (length >= PATH_SIZE)
        return FALSE;
    memcpy(given, path, length);
    given[length] = '\0';

    char full[PATH_SIZE];
    DWORD fullLength = GetFullPathNameA(given, PATH_SIZE, full, NULL);
    if (fullLength == 0 || fullLength >= PATH_SIZE)
        return FALSE;
    DWORD longLength = GetLongPathNameA(full, targetFolder, PATH_SIZE);
    if (longLength == 0 || longLength >= PATH_SIZE) {  // also: nothing of that name
        targetFolder[0] = '\0';
        return FALSE;
    }
    if (targetFolder[longLength - 1] != '\\')
        AppendText(targetFolder, PATH_SIZE, "\\");
    if (strlen(targetFolder) + strlen(subfolder) + strlen(searchAll) >= PATH_SIZE)
        return FALSE;
    if (strlen(targetFolder) <= 3)  // "X:\"
        return FALSE;
    return IsRealFolder(targetFolder) && !HoldsWellKnownFolder() && HoldsInstallation();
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

// Deletes the settings subkey "VOK"; its parent key stays.
static void DeleteSettingsKey(void)
{
    HKEY parent;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, settingsParent, 0, KEY_ALL_ACCESS, &parent) != ERROR_SUCCESS)
        return;
    RegDeleteKeyA(parent, settingsKey);
    RegCloseKey(parent);
}

// Deletes every file directly in targetFolder + folder. Folders found stay, and so do links:
// a folder that is a link is not searched, and an entry that is a link is not deleted, since
// deleting through a link can take what it points to.
static void DeleteFilesIn(const char *folder)
{
    char pattern[PATH_SIZE];
    char path[PATH_SIZE];
    WIN32_FIND_DATAA found;
    if (!BuildTargetPath(path, folder, "") || !IsRealFolder(path))
        return;
    if (!BuildTargetPath(pattern, folder, searchAll))
        return;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        if (BuildTargetPath(path, folder, found.cFileName))
            DeleteFileA(path);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// Removes the "VOK" subfolder, then the target folder; a folder not empty stays, and so does a
// link (removing one can remove the folder it points to).
static void RemoveFolders(void)
{
    char path[PATH_SIZE];
    if (BuildTargetPath(path, "VOK", "") && IsRealFolder(path))
        RemoveDirectoryA(path);
    if (IsRealFolder(targetFolder))
        RemoveDirectoryA(targetFolder);
}

// Deletes "Zelmo.lnk" in a special folder and tells the shell when it was there.
static void DeleteShortcut(int folderId)
{
    char path[MAX_PATH];  // what SHGetPathFromIDListA may fill
    LPITEMIDLIST folder;
    if (SHGetSpecialFolderLocation(NULL, folderId, &folder) != S_OK)
        return;
    BOOL known = SHGetPathFromIDListA(folder, path);
    CoTaskMemFree(folder);
    if (!known || !AppendText(path, sizeof path, shortcutName))
        return;
    if (DeleteFileA(path))
        SHChangeNotify(SHCNE_DELETE, SHCNF_PATHA, path, NULL);
}

// Unvok lives in the Windows folder and cannot delete itself while it runs. "Wininit.ini"
// asks the older Windows to delete it at the next start; the NT family never reads that file
// and keeps its own list of deletions due at restart, so ask that too.
static void ScheduleOwnDeletion(void)
{
    char path[PATH_SIZE];
    if (!GetWindowsFolder(path) || !AppendText(path, PATH_SIZE, programName))
        return;
    WritePrivateProfileStringA("Rename", "NUL", path, "Wininit.ini");
    MoveFileExA(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT);
}

static void RemoveInstallation(void)
{
    char windowsFolder[PATH_SIZE];
    // The process must not hold the folder it removes as its current folder. The target folder
    // is absolute already, so this changes no path of the removal.
    if (GetWindowsFolder(windowsFolder))
        SetCurrentDirectoryA(windowsFolder);

    EnableBackupPrivilege();
    DeleteSettingsKey();
    DeleteFilesIn(subfolder);
    DeleteFilesIn("");
    RemoveFolders();
    DeleteShortcut(CSIDL_PROGRAMS);
    DeleteShortcut(CSIDL_DESKTOPDIRECTORY);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, uninstallKey);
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

// The C runtime hands over the command line after the program name with leading blanks skipped.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int)
{
    if (!TakeTargetFolder(arguments))
        return 0;

    LOGFONTA font;
    memset(&font, 0, sizeof font);
    font.lfHeight = 14;
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    strcpy(font.lfFaceName, "MS Sans Serif");
    dialogFont = CreateFontIndirectA(&font);

    DialogBoxParamA(instance, "MainDlg", NULL, MainDlgProc, 0);

    if (dialogFont)
        DeleteObject(dialogFont);
    return 0;
}
