// Unvok: removes an installation of Zelmo.
//
// Started with the installation folder as its argument, it asks once in MainDlg and on OK
// removes, in this order and whatever each step gives: the settings key, the files of the
// installation folder and of its "VOK" subfolder, both folders, the two shortcuts, the uninstall
// entry, and (at the next restart) itself. Nothing is reported; two seconds after the removal
// the dialog closes. The exit code is always 0.
//
// Every path lives in a fixed buffer; a path that would not fit is never written, and the item
// it names is left alone.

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

// Whether the target folder is a drive's root or the Windows folder: emptying either of those
// would destroy far more than an installation of Zelmo.
static BOOL IsProtectedFolder(void)
{
    char fullPath[PATH_SIZE];
    char windowsFolder[PATH_SIZE];
    DWORD length = GetFullPathNameA(targetFolder, PATH_SIZE, fullPath, NULL);
    if (length == 0 || length >= PATH_SIZE)
        return TRUE;
    if (length <= 3)  // "X:\"
        return TRUE;
    return GetWindowsFolder(windowsFolder) && lstrcmpiA(fullPath, windowsFolder) == 0;
}

// Takes the target folder from the argument text. Its first character is skipped whatever it
// is; the rest must begin with a drive letter and a colon. When the skipped character is a
// double quote, so is a closing one at the end: a quoted folder is taken as meant. A path too
// long for every path the removal builds on it ("VOK\*.*" appended) is refused whole rather
// than half removed.
static BOOL TakeTargetFolder(const char *arguments)
{
    if (arguments[0] == '\0' || arguments[1] == '\0' || arguments[2] != ':')
        return FALSE;
    char drive = arguments[1];
    if (!((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')))
        return FALSE;
    const char *path = arguments + 1;
    size_t length = strlen(path);
    if (arguments[0] == '"' && path[length - 1] == '"')
        --length;
    size_t needed = length + (path[length - 1] == '\\' ? 0 : 1) + strlen(subfolder) + strlen(searchAll);
    if (needed >= PATH_SIZE)
        return FALSE;
    memcpy(targetFolder, path, length);
    targetFolder[length] = '\0';
    if (targetFolder[length - 1] != '\\')
        AppendText(targetFolder, PATH_SIZE, "\\");
    return !IsProtectedFolder();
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

// Deletes every file directly in targetFolder + folder. Folders found stay.
static void DeleteFilesIn(const char *folder)
{
    char pattern[PATH_SIZE];
    char path[PATH_SIZE];
    WIN32_FIND_DATAA found;
    if (!BuildTargetPath(pattern, folder, searchAll))
        return;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        if (BuildTargetPath(path, folder, found.cFileName))
            DeleteFileA(path);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// Removes the "VOK" subfolder, then the target folder; a folder not empty stays.
static void RemoveFolders(void)
{
    char path[PATH_SIZE];
    if (BuildTargetPath(path, "VOK", ""))
        RemoveDirectoryA(path);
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
    // The process must not hold the folder it removes as its current folder.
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
