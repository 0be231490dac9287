/*
 * Starts programs for a test and works on them from outside, through their files, registry values,
 * windows and exit codes. File calls take their paths through WidePath, and the helpers that are
 * given a Caller report trouble through FailAt. A Process owns the handles of one program: Start
 * fills them, the queries read them, and Kill closes them. Windows are looked up by process id, so
 * a program must have been started before its windows can be waited for. Since the other program
 * runs at its own pace, the waiting helpers poll for the state they want through WaitFor.
 */
#include "tests/support/desktop_driver.h"

namespace driver {

namespace {

// "\\?\" before an absolute path with backslashes only; anything else as it is.
std::wstring WidePath(const std::wstring &path)
{
    // The prefix turns off Windows' own path clean-up, so a forward slash would be taken as part
    // of a name; such paths stay unprefixed. "C:\" with its three characters is the shortest path
    // that qualifies. A path that already has the prefix holds a backslash at index 1 and does not
    // get it twice.
    bool absolute = path.size() >= 3 && path[1] == L':' && path[2] == L'\\' &&
                    path.find(L'/') == std::wstring::npos;
    return absolute ? L"\\\\?\\" + path : path;
}

// A wide path for a message: what is not ASCII shows as "?".
std::string Readable(const std::wstring &path)
{
    std::string text;
    for (wchar_t c : path)
        text += c < 128 ? static_cast<char>(c) : '?';
    return text;
}

// Widens char by char without a code page, which is right for ASCII. Names beyond ASCII belong in
// the wide overloads.
std::wstring WidePath(const std::string &path)
{
    return WidePath(std::wstring(path.begin(), path.end()));
}

// Records a non-fatal failure: the test goes on, so a caller that cannot continue has to return by
// itself.
void FailAt(Caller caller, const std::string &what)
{
    ADD_FAILURE_AT(caller.file, caller.line) << what;
}

struct WindowSearch {
    DWORD processId;
    const char *className;  // null: any
    const char *caption;    // null: any
    std::vector<HWND> found;
};

// Returns TRUE even for windows it passes over, because FALSE would end the enumeration. The
// process id is compared first, so that WindowText, which waits for an answer, is not sent to
// windows of unrelated programs.
BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter)
{
    WindowSearch *search = reinterpret_cast<WindowSearch *>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    if (search->className != nullptr && ClassName(window) != search->className)
        return TRUE;
    if (search->caption != nullptr && WindowText(window) != search->caption)
        return TRUE;
    search->found.push_back(window);
    return TRUE;
}

// EnumWindows makes its callbacks before it returns, so handing them the address of a local is
// sound. The result keeps the order of the enumeration.
std::vector<HWND> FindWindows(DWORD processId, const char *className, const char *caption)
{
    WindowSearch search = {processId, className, caption, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

// "/tmp/a" becomes "Z:\tmp\a". The slashes have to be turned, or WidePath would leave the path
// without its prefix.
std::string FromUnixPath(const char *unixPath)
{
    std::string path = std::string("Z:") + unixPath;
    for (char &c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string ReadFileBytes(const std::string &path)
{
    std::string bytes;
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    // At the end of a file ReadFile succeeds with zero bytes, so both conditions are needed to
    // stop. A read error part way gives the bytes read so far, and an empty file looks the same as
    // one that cannot be opened.
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void WriteFileBytes(const std::string &path, const std::string &bytes, Caller caller)
{
    WriteFileBytes(std::wstring(path.begin(), path.end()), bytes, caller);
}

void WriteFileBytes(const std::wstring &path, const std::string &bytes, Caller caller)
{
    // CREATE_ALWAYS empties an existing file first, so old content never remains behind shorter
    // new content.
    HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        FailAt(caller, "cannot write " + Readable(path) + ", error " + std::to_string(GetLastError()));
        return;
    }
    DWORD written = 0;
    BOOL done = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!done || written != bytes.size())
        FailAt(caller, "wrote " + std::to_string(written) + " of " + std::to_string(bytes.size()) +
                           " bytes to " + Readable(path));
}

DWORD AttributesOf(const std::string &path)
{
    return GetFileAttributesW(WidePath(path).c_str());
}

bool FileExists(const std::string &path)
{
    return AttributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool FileExists(const std::wstring &path)
{
    return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::string &path)
{
    DWORD attributes = AttributesOf(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit included, so without the first test
    // a missing path would pass for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void MakeFolder(const std::string &path, Caller caller)
{
    MakeFolder(std::wstring(path.begin(), path.end()), caller);
}

void MakeFolder(const std::wstring &path, Caller caller)
{
    std::wstring wide = WidePath(path);
    if (CreateDirectoryW(wide.c_str(), nullptr))
        return;
    // The error is kept before the attributes are asked for, as that call may overwrite it. A
    // folder that is already there counts as success, a file of that name does not. Parent folders
    // are not made.
    DWORD error = GetLastError(), attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        FailAt(caller, "cannot make the folder " + Readable(path) + ", error " + std::to_string(error));
}

std::string UnixPathOf(const std::string &path)
{
    typedef char *(CDECL * UnixFileName)(const WCHAR *);
    // Looked up at run time because Windows' own kernel32 has no such function; linking to it
    // directly would keep the program from loading there.
    UnixFileName unixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    if (unixFileName == nullptr)
        return "";
    std::wstring wide(path.begin(), path.end());
    char *found = unixFileName(wide.c_str());
    if (found == nullptr)
        return "";
    std::string unixPath = found;
    // The text was allocated on the process heap for the caller, so it is copied first and then
    // freed here.
    HeapFree(GetProcessHeap(), 0, found);
    return unixPath;
}

void RemoveTree(const std::string &path)
{
    // Never a drive's root, nor anything but an absolute path.
    if (path.size() <= 3 || path[1] != ':' || path[2] != '\\' || !FileExists(path))
        return;
    // On the Unix side a link is removed as a link; Wine's own deletion through a link can
    // take what it points to. Wine gives no handle to wait on for a Unix program, and the
    // program may begin some time after it is started: the wait is for the path to be gone,
    // which rm does last.
    std::string unixPath = UnixPathOf(path);
    // The length test keeps the Unix root "/" away from rm. With no handle to the Unix program,
    // the destructor of the local Process has nothing to end when the wait is over. The code
    // further down serves where there is no Unix path, as outside Wine.
    if (unixPath.size() > 1 && unixPath[0] == '/') {
        Process rm;
        if (rm.Start("", "Z:\\bin\\rm -rf \"" + unixPath + "\""))
            WaitFor([&] { return !FileExists(path); }, 30000);
        return;
    }
    DWORD attributes = AttributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // A folder must be empty before RemoveDirectoryW takes it, so its entries go first, by
    // recursion. "." and ".." are skipped, since following them would lead back into this folder
    // or up to its parent. The search handle is closed before the removal because it keeps the
    // folder in use.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(WidePath(path + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = found.cFileName;
                if (name != L"." && name != L"..")
                    RemoveTree(path + "\\" + std::string(name.begin(), name.end()));
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(WidePath(path).c_str());
        return;
    }
    // DeleteFileW refuses a read-only file, so the attribute is cleared first.
    SetFileAttributesW(WidePath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(WidePath(path).c_str());
}

void MakeUnixLink(const std::string &link, const std::string &target, Caller caller)
{
    // ln runs on the Unix side and needs both names in that form. Outside Wine UnixPathOf gives
    // "", so the call is reported as a failure there.
    std::string unixTarget = UnixPathOf(target), unixLink = UnixPathOf(link);
    if (unixTarget.empty() || unixLink.empty() || !FileExists(target)) {
        FailAt(caller, "no Unix paths for " + link + " and " + target);
        return;
    }
    // Wine starts a Unix program as it would a Windows one, but gives no handle to wait on:
    // the wait is for the link to show.
    Process ln;
    if (!ln.Start("", "Z:\\bin\\ln -s \"" + unixTarget + "\" \"" + unixLink + "\"")) {
        FailAt(caller, "cannot start ln");
        return;
    }
    if (!WaitFor([&] { return FileExists(link); }, 10000))
        FailAt(caller, "no link " + link + " to " + target);
}

bool KeyExists(HKEY root, const char *path)
{
    HKEY key;
    // A key that exists but may not be read also counts as missing.
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool ReadString(HKEY root, const char *path, const char *name, std::string *value)
{
    // A value that does not fit in 1024 bytes with its NUL makes the call fail, and the caller
    // gets false and an empty string, not a shortened text.
    char text[1024] = "";
    DWORD size = sizeof text;
    value->clear();
    if (RegGetValueA(root, path, name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return false;
    *value = text;
    return true;
}

std::string StringValue(HKEY root, const char *path, const char *name)
{
    std::string value;
    ReadString(root, path, name, &value);
    return value;
}

bool ReadNumber(HKEY root, const char *path, const char *name, DWORD *value)
{
    DWORD size = sizeof *value;
    return RegGetValueA(root, path, name, RRF_RT_REG_DWORD, nullptr, value, &size) == ERROR_SUCCESS;
}

namespace {

void WriteValue(HKEY root, const char *path, const char *name, DWORD type, const BYTE *data,
                DWORD size, Caller caller)
{
    HKEY key;
    // Opens the key when it exists and otherwise makes it with any missing parents. Registry
    // functions return their error code directly, so GetLastError is not used here.
    LONG made = RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (made != ERROR_SUCCESS) {
        FailAt(caller, std::string("cannot make the key ") + path + ", error " + std::to_string(made));
        return;
    }
    LONG set = RegSetValueExA(key, name, 0, type, data, size);
    RegCloseKey(key);
    if (set != ERROR_SUCCESS)
        FailAt(caller, std::string("cannot set ") + path + "\\" + name + ", error " + std::to_string(set));
}

}  // namespace

void WriteString(HKEY root, const char *path, const char *name, const std::string &value, Caller caller)
{
    // A REG_SZ is stored with its NUL, hence the extra one: "abc" is written as 4 bytes.
    WriteValue(root, path, name, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
               static_cast<DWORD>(value.size() + 1), caller);
}

void WriteNumber(HKEY root, const char *path, const char *name, DWORD value, Caller caller)
{
    WriteValue(root, path, name, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value, caller);
}

void SavedValue::Save(HKEY root, const char *path, const char *name)
{
    // The first call has no buffer and only asks for type and size; the second fetches the data.
    // The size asked for may be larger than what is then delivered, so the vector is cut to the
    // final size.
    DWORD size = 0;
    present = RegGetValueA(root, path, name, RRF_RT_ANY, &type, nullptr, &size) == ERROR_SUCCESS;
    if (!present)
        return;
    data.resize(size);
    RegGetValueA(root, path, name, RRF_RT_ANY, &type, data.data(), &size);
    data.resize(size);
}

// A value that was absent at Save is deleted again, so one made by the test does not outlive it.
// The key itself is made if missing and stays. Save must have run first: a fresh SavedValue counts
// as absent and would delete the value.
void SavedValue::Restore(HKEY root, const char *path, const char *name) const
{
    HKEY key;
    if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    if (present)
        RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
    else
        RegDeleteValueA(key, name);
    RegCloseKey(key);
}

Process::~Process()
{
    Kill();
}

bool Process::Start(const std::string &program, const std::string &commandLine, const std::string &folder)
{
    // Ends and lets go of an earlier program first; its handles would otherwise be overwritten and
    // leak.
    Kill();
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // CreateProcess takes a writable command line, so it gets its own copy ending in a NUL.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    return CreateProcessA(program.empty() ? nullptr : program.c_str(), line.data(), nullptr, nullptr,
                          FALSE, 0, nullptr, folder.empty() ? nullptr : folder.c_str(), &startup,
                          &info_) != 0;
}

bool Process::Start(const std::wstring &program, const std::wstring &commandLine)
{
    Kill();
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    return CreateProcessW(program.empty() ? nullptr : program.c_str(), line.data(), nullptr, nullptr,
                          FALSE, 0, nullptr, nullptr, &startup, &info_) != 0;
}

bool Process::Running() const
{
    // A wait of zero only polls: a process handle is signalled once the process has ended, so a
    // timeout means it still runs.
    return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

// STILL_ACTIVE is the ordinary number 259, so a program that exits with 259 looks as if it were
// running. Release asks the handle instead of trusting the code. A Process that was not started
// gives STILL_ACTIVE at once.
DWORD Process::WaitExit(DWORD milliseconds) const
{
    DWORD code = STILL_ACTIVE;
    if (info_.hProcess == nullptr)
        return code;
    WaitForSingleObject(info_.hProcess, milliseconds);
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

void Process::Kill()
{
    if (info_.hProcess == nullptr)
        return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        // TerminateProcess returns before the process is gone, so the wait follows. A program
        // ended this way has exit code 99.
        TerminateProcess(info_.hProcess, 99);
        WaitForSingleObject(info_.hProcess, 10000);
    }
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
    // Clearing the handles makes a second Kill, such as the destructor's, do nothing, and
    // Started() false.
    info_ = PROCESS_INFORMATION();
}

bool Process::Release(DWORD milliseconds, DWORD *exitCode)
{
    *exitCode = WaitExit(milliseconds);
    // Must be asked before Kill, which closes the handle. Kill also ends a program that ran past
    // the time, so either way nothing is held afterwards.
    bool ended = info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0;
    Kill();
    return ended;
}

std::string WindowText(HWND window)
{
    char text[512] = "";
    // GetWindowText cannot fetch the text of a control in another process, but this message can.
    // It waits for the window's thread to answer, and text past 511 characters is cut off.
    SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string ClassName(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::vector<std::string> ListEntries(HWND list)
{
    // Combo boxes and list boxes use different message numbers for the same questions. Any class
    // other than ComboBox is treated as a list box.
    bool combo = lstrcmpiA(ClassName(list).c_str(), "ComboBox") == 0;
    UINT countMessage = combo ? CB_GETCOUNT : LB_GETCOUNT;
    UINT textMessage = combo ? CB_GETLBTEXT : LB_GETTEXT;
    std::vector<std::string> entries;
    // An error comes back as -1, so the loop does not run and the list is empty.
    LRESULT count = SendMessageW(list, countMessage, 0, 0);
    for (LRESULT i = 0; i < count; i++) {
        wchar_t wide[256] = L"";
        SendMessageW(list, textMessage, i, reinterpret_cast<LPARAM>(wide));
        char text[256] = "";
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        entries.push_back(text);
    }
    return entries;
}

std::vector<LRESULT> ListData(HWND list)
{
    std::vector<LRESULT> data;
    // Asks with list box messages only, so unlike ListEntries it does not serve combo boxes.
    LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; i++)
        data.push_back(SendMessageW(list, LB_GETITEMDATA, i, 0));
    return data;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId)
{
    return FindWindows(processId, nullptr, nullptr);
}

HWND WaitForWindow(DWORD processId, const char *className, const char *caption, int milliseconds)
{
    HWND window = nullptr;
    WaitFor(
        [&] {
            // Each poll searches afresh, and the first match in enumeration order is taken when
            // several fit.
            std::vector<HWND> found = FindWindows(processId, className, caption);
            window = found.empty() ? nullptr : found.front();
            return window != nullptr;
        },
        milliseconds);
    return window;
}

bool EndedWithoutWindow(const Process &process, int milliseconds, DWORD *exitCode)
{
    bool windowSeen = false;
    WaitFor(
        [&] {
            // Once a window has been seen the flag stays set, even if that window closes before
            // the process ends.
            windowSeen = windowSeen || !VisibleWindowsOf(process.Id()).empty();
            return !process.Running();
        },
        milliseconds);
    *exitCode = process.WaitExit(0);
    // A process still running when the time is up leaves STILL_ACTIVE and gives false, as does one
    // that was never started.
    return !windowSeen && *exitCode != STILL_ACTIVE;
}

MessageBoxSeen WaitForMessageBox(DWORD processId, const char *caption, int milliseconds)
{
    MessageBoxSeen seen;
    // "#32770" is the window class of standard dialogs, message boxes included, so the caption is
    // what tells one box from another. The text is read from the child with id 0xFFFF; without a
    // box it stays empty.
    seen.box = WaitForWindow(processId, "#32770", caption, milliseconds);
    if (seen.box != nullptr)
        seen.text = WindowText(GetDlgItem(seen.box, 0xFFFF));
    return seen;
}

void PressButton(HWND box, int id, Caller caller)
{
    HWND button = GetDlgItem(box, id);
    if (button == nullptr) {
        FailAt(caller, "the box has no button " + std::to_string(id));
        return;
    }
    // Sending the click returns once the button has handled it, but the box may go a little later,
    // so its end is polled for.
    SendMessageA(button, BM_CLICK, 0, 0);
    if (!WaitFor([&] { return !IsWindow(box); }))
        FailAt(caller, "the box stayed open after its button " + std::to_string(id));
}

}  // namespace driver
