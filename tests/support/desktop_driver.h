// The program-neutral half of the window drivers: paths, files, the registry, processes, window
// texts, waits and message boxes of programs started by a test and driven from its own process
// under Wine. tests/gui/window_driver.h adds what only Zelmo's windows need; the uninstaller's
// tests use this half alone.
//
// A helper that finds a fault it cannot hand back (a file it could not write, a key it could
// not make, a box that never closed) reports it at the line of the test that called it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace driver {

// Where a helper was called from, taken by a default argument at the call site.
struct Caller {
    const char *file;
    int line;
};
inline Caller Here(const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    return Caller{file, line};
}

// ---------------------------------------------------------------------------------------------
// Paths and files. Absolute paths go through the wide functions with the "\\?\" prefix, so a
// test may make and read paths longer than MAX_PATH.

// The build passes Unix paths; Wine shows the Unix root as drive Z:.
std::string FromUnixPath(const char *unixPath);

// The file's bytes, or "" when it cannot be read.
std::string ReadFileBytes(const std::string &path);
void WriteFileBytes(const std::string &path, const std::string &bytes, Caller caller = Here());
bool FileExists(const std::string &path);
bool IsFolder(const std::string &path);
// The attributes as the program sees them, INVALID_FILE_ATTRIBUTES when there is nothing.
DWORD AttributesOf(const std::string &path);
void MakeFolder(const std::string &path, Caller caller = Here());
// The folder and everything below it; links are removed, never followed.
void RemoveTree(const std::string &path);
// The same for paths in wide characters, for names no code page spells.
void WriteFileBytes(const std::wstring &path, const std::string &bytes, Caller caller = Here());
bool FileExists(const std::wstring &path);
void MakeFolder(const std::wstring &path, Caller caller = Here());
// The Unix path Wine gives a path of the prefix, "" outside Wine.
std::string UnixPathOf(const std::string &path);
// Makes link a symbolic link to target on the Unix side, as a user of Wine may have. Wine shows
// a link to a folder as a folder with the reparse-point attribute (a link to a file as a
// plain file). The target must exist.
void MakeUnixLink(const std::string &link, const std::string &target, Caller caller = Here());

// ---------------------------------------------------------------------------------------------
// The registry

bool KeyExists(HKEY root, const char *path);
// A REG_SZ value; false when it is missing or of another type.
bool ReadString(HKEY root, const char *path, const char *name, std::string *value);
// The same, "" when it is missing: for comparing.
std::string StringValue(HKEY root, const char *path, const char *name);
// A REG_DWORD value; false when it is missing or of another type.
bool ReadNumber(HKEY root, const char *path, const char *name, DWORD *value);
// Makes the key when needed and sets the value.
void WriteString(HKEY root, const char *path, const char *name, const std::string &value,
                 Caller caller = Here());
void WriteNumber(HKEY root, const char *path, const char *name, DWORD value, Caller caller = Here());

// A registry value kept raw, to be put back after a test.
struct SavedValue {
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> data;

    void Save(HKEY root, const char *path, const char *name);
    void Restore(HKEY root, const char *path, const char *name) const;
};

// ---------------------------------------------------------------------------------------------
// Waits

// Polls until the condition holds or the time is up; the condition is asked once more at the end.
template <class Condition> bool WaitFor(Condition condition, int milliseconds = 5000)
{
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (condition())
            return true;
        Sleep(20);
    }
    return condition();
}

// ---------------------------------------------------------------------------------------------
// Processes

// A program started by the test. One still running at the end is ended by its handle.
class Process {
public:
    Process() = default;
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;
    ~Process();

    // program may be "" (the command line names it); folder "" keeps the test's own.
    bool Start(const std::string &program, const std::string &commandLine,
               const std::string &folder = "");
    // The same with a command line in wide characters.
    bool Start(const std::wstring &program, const std::wstring &commandLine);
    bool Started() const { return info_.hProcess != nullptr; }
    bool Running() const;
    // The exit code, or STILL_ACTIVE when the process has not ended within the time.
    DWORD WaitExit(DWORD milliseconds) const;
    // Ends the process at once and lets go of it.
    void Kill();
    // Lets go of an ended process; false when it had not ended within the time.
    bool Release(DWORD milliseconds, DWORD *exitCode);

    DWORD Id() const { return info_.dwProcessId; }
    DWORD ThreadId() const { return info_.dwThreadId; }

private:
    PROCESS_INFORMATION info_ = {};
};

// ---------------------------------------------------------------------------------------------
// Windows and their texts

std::string WindowText(HWND window);
std::string ClassName(HWND window);
// Entries of a list box or combo box in another process (the text comes as UTF-16).
std::vector<std::string> ListEntries(HWND list);
std::vector<LRESULT> ListData(HWND list);

// The visible top-level windows of a process.
std::vector<HWND> VisibleWindowsOf(DWORD processId);
// A visible top-level window of the process with this class and caption, or null when none
// appeared within the time.
HWND WaitForWindow(DWORD processId, const char *className, const char *caption,
                   int milliseconds = 5000);
// Waits the given time for the process to end, and tells whether it showed any window before.
// For programs that must end at once: a window seen even briefly counts.
bool EndedWithoutWindow(const Process &process, int milliseconds, DWORD *exitCode);

// A message box: its text, and a button pressed.
struct MessageBoxSeen {
    HWND box = nullptr;
    std::string text;
};
MessageBoxSeen WaitForMessageBox(DWORD processId, const char *caption, int milliseconds = 5000);
// Presses the button and waits for the box to close.
void PressButton(HWND box, int id, Caller caller = Here());

}  // namespace driver
