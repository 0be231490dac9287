// What the tests of Unvok and Setup share: the paths and places of the test prefix, the
// programs started and their dialog found, the ink of a window read off the screen, the
// installations made and checked, the links planted, and the fixture every test starts from.
#pragma once
#include "tests/support/desktop_driver.h"

#include <stdlib.h>

#include <shlobj.h>
#include <shobjidl.h>
#include <knownfolders.h>

#include <algorithm>
#include <string>
#include <vector>

namespace unvok {

using driver::FileExists;
using driver::IsFolder;
using driver::KeyExists;
using driver::MakeFolder;
using driver::Process;
using driver::ReadFileBytes;
using driver::RemoveTree;
using driver::StringValue;
using driver::WindowText;
using driver::WriteFileBytes;
using driver::WriteString;

// ---------------------------------------------------------------------------------------------
// Paths and places

const std::string builtUnvok = driver::FromUnixPath(UNVOK_EXE);
const std::string builtSetup = driver::FromUnixPath(SETUP_FIXTURE_EXE);
const std::string builtZelmo = driver::FromUnixPath(ZELMO_EXE);
const std::string builtSampleEqn = driver::FromUnixPath(SAMPLE_EQN);
const std::string builtSampleRef = driver::FromUnixPath(SAMPLE_REF);
const std::string builtHelp = driver::FromUnixPath(ZELMO_HLP);
const std::string builtHelpPage = driver::FromUnixPath(ZELMO_HTM);

// Everything a test makes on disk lives below this folder (with a blank, as "Program Files").
const std::string testRoot = "C:\\Unvok Test";
const std::string unvokCopy = testRoot + "\\Unvok.exe";
const std::string targetFolder = testRoot + "\\Zelmo";

const char settingsParent[] = "Software\\Brenhold";
const char settingsKey[] = "Software\\Brenhold\\VOK";
const char siblingKey[] = "Software\\Brenhold\\Unvok Test Sibling";
const char uninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelmo";
const char pendingKey[] = "System\\CurrentControlSet\\Control\\Session Manager";

inline std::string SpecialFolder(int csidl)
{
    char path[MAX_PATH] = "";
    SHGetFolderPathA(NULL, csidl, NULL, SHGFP_TYPE_CURRENT, path);
    return path;
}

inline std::string WindowsFolder()
{
    char path[MAX_PATH] = "";
    GetWindowsDirectoryA(path, MAX_PATH);
    return path;
}

inline std::string ProgramsShortcut() { return SpecialFolder(CSIDL_PROGRAMS) + "\\Zelmo.lnk"; }
inline std::string DesktopShortcut() { return SpecialFolder(CSIDL_DESKTOPDIRECTORY) + "\\Zelmo.lnk"; }
inline std::string WininitPath() { return WindowsFolder() + "\\wininit.ini"; }
inline std::string InstalledUnvok() { return WindowsFolder() + "\\Unvok.exe"; }

// The strings of PendingFileRenameOperations (a list of source, target pairs).
inline std::vector<std::string> PendingRenames()
{
    std::vector<std::string> entries;
    std::vector<wchar_t> wide(32768, L'\0');
    DWORD size = (DWORD)(wide.size() - 2) * sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                     L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, NULL, wide.data(), &size) != ERROR_SUCCESS)
        return entries;
    wide.resize(size / sizeof(wchar_t) + 1);
    for (size_t i = 0; i + 1 < wide.size();) {
        std::wstring entry = wide.data() + i;
        entries.push_back(std::string(entry.begin(), entry.end()));
        i += entry.size() + 1;
    }
    return entries;
}

// ---------------------------------------------------------------------------------------------
// Processes and windows

// Starts the copy of Unvok with the given argument text after the program name, in the given
// current folder ("": the test's own).
inline bool StartUnvok(Process &unvok, const std::string &arguments, const std::string &folder = "")
{
    return unvok.Start(unvokCopy, "\"" + unvokCopy + "\" " + arguments, folder);
}

// The MainDlg of the given Unvok process, or null when none appeared within the time.
inline HWND WaitForDialog(const Process &process, int milliseconds = 10000)
{
    return driver::WaitForWindow(process.Id(), "#32770", "Uninstall Zelmo", milliseconds);
}

// Rectangle of a child in its dialog's client coordinates.
inline RECT ChildRect(HWND dialog, HWND child)
{
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(NULL, dialog, (POINT *)&rect, 2);
    return rect;
}

// Dialog units to pixels for a dialog whose template names no font: the base units are those of
// the system font; the dialog manager converts position and size each on its own.
inline RECT DialogUnitsToPixels(int x, int y, int width, int height)
{
    LONG base = GetDialogBaseUnits();
    int baseX = LOWORD(base), baseY = HIWORD(base);
    RECT rect;
    rect.left = MulDiv(x, baseX, 4);
    rect.top = MulDiv(y, baseY, 8);
    rect.right = rect.left + MulDiv(width, baseX, 4);
    rect.bottom = rect.top + MulDiv(height, baseY, 8);
    return rect;
}

// ---------------------------------------------------------------------------------------------
// The font a control draws with, judged by what it puts on the screen

// Columns of the dark ink of a text, from the leftmost to the rightmost dark column, in a bitmap
// of the given size read from a DC.
struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
    int Width() const { return left < 0 ? 0 : right - left + 1; }
    int Height() const { return top < 0 ? 0 : bottom - top + 1; }
};

inline Ink InkOf(HDC source, int x, int y, int width, int height)
{
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    GdiFlush();
    Ink ink;
    const DWORD *pixels = (const DWORD *)bits;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            DWORD pixel = pixels[row * width + column];
            int brightness = ((pixel >> 16) & 255) + ((pixel >> 8) & 255) + (pixel & 255);
            if (brightness >= 3 * 96)
                continue;
            if (ink.left < 0 || column < ink.left) ink.left = column;
            if (column > ink.right) ink.right = column;
            if (ink.top < 0 || row < ink.top) ink.top = row;
            if (row > ink.bottom) ink.bottom = row;
        }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return ink;
}

// Ink of a text drawn here, black on white, with the given font (NULL: the system font).
inline Ink InkOfText(const char *text, HFONT font)
{
    const int width = 400, height = 40;
    HDC screen = GetDC(NULL);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    HGDIOBJ oldFont = SelectObject(memory, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    RECT all = {0, 0, width, height};
    FillRect(memory, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    SetTextColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, TRANSPARENT);
    TextOutA(memory, 0, 0, text, lstrlenA(text));
    Ink ink = InkOf(memory, 0, 0, width, height);
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    return ink;
}

// Ink of what a window of another process shows on the screen.
inline Ink InkOnScreen(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    HDC screen = GetDC(NULL);
    Ink ink = InkOf(screen, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    ReleaseDC(NULL, screen);
    return ink;
}

// The same, once the screen shows ink of about the size wanted (within a pixel), else the
// last reading when the wait is over. What a window draws reaches the screen only after the
// program has gone back to waiting for messages.
inline Ink InkOnScreenLike(HWND window, const Ink &wanted)
{
    Ink shown;
    driver::WaitFor([&] {
        shown = InkOnScreen(window);
        return abs(shown.Width() - wanted.Width()) <= 1 && abs(shown.Height() - wanted.Height()) <= 1;
    });
    return shown;
}

inline HFONT MakeDialogFont()
{
    LOGFONTA font = {};
    font.lfHeight = 14;
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpyA(font.lfFaceName, "MS Sans Serif");
    return CreateFontIndirectA(&font);
}

// ---------------------------------------------------------------------------------------------
// An installation of Zelmo as Setup leaves it, made by hand

struct Installation {
    bool settings = true;
    bool shortcuts = true;
    bool uninstallEntry = true;
};

// Setup's marker file: with Zelmo's own program beside it, a folder is an installation.
const char markerFile[] = "Zelmo.ins";

const char *const installedFiles[] = {"Zelmo.exe", "Zelmo.ins", "VOK.eqn", "VOK.ref", "Zelmo.hlp", "Zelmo.htm", "README",
                                      "notes.of.the.user.txt", "VOK\\Pumps.eqn", "VOK\\Pumps.ref"};

// What makes a folder an installation: Zelmo's own program (the one built) and Setup's marker.
inline void MakeEvidence(const std::string &folder)
{
    static const std::string program = ReadFileBytes(builtZelmo);
    WriteFileBytes(folder + "\\Zelmo.exe", program);
    WriteFileBytes(folder + "\\" + markerFile, "test fixture marker");
}

inline void MakeInstallation(const std::string &folder, const Installation &what = Installation())
{
    MakeFolder(folder);
    MakeFolder(folder + "\\VOK");
    for (const char *name : installedFiles)
        WriteFileBytes(folder + "\\" + name, std::string("test fixture ") + name);
    MakeEvidence(folder);
    if (what.settings) {
        WriteString(HKEY_CURRENT_USER, settingsKey, "File", folder + "\\VOK.eqn");
        WriteString(HKEY_CURRENT_USER, settingsKey, "Open", "1");
    }
    if (what.shortcuts) {
        WriteFileBytes(ProgramsShortcut(), "test fixture shortcut");
        WriteFileBytes(DesktopShortcut(), "test fixture shortcut");
    }
    if (what.uninstallEntry) {
        WriteString(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayName", "Zelmo");
        WriteString(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString",
                    "\"" + InstalledUnvok() + "\" /" + folder);
    }
}

// Everything of MakeInstallation is still there.
inline void ExpectUntouched(const std::string &folder)
{
    for (const char *name : installedFiles)
        EXPECT_TRUE(FileExists(folder + "\\" + name)) << name;
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, settingsKey));
    EXPECT_TRUE(FileExists(ProgramsShortcut()));
    EXPECT_TRUE(FileExists(DesktopShortcut()));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
}

// Settings key, shortcuts and uninstall entry are gone, "Software\Brenhold" and its other
// subkeys stay, and "Wininit.ini" asks for Unvok's deletion.
inline void ExpectRegistryAndShortcutsRemoved()
{
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, settingsKey));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, settingsParent));
    EXPECT_EQ(StringValue(HKEY_CURRENT_USER, siblingKey, "Kept"), "yes");
    EXPECT_FALSE(FileExists(ProgramsShortcut()));
    EXPECT_FALSE(FileExists(DesktopShortcut()));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
    char value[MAX_PATH] = "";
    GetPrivateProfileStringA("Rename", "NUL", "", value, sizeof value, WininitPath().c_str());
    EXPECT_STREQ(value, InstalledUnvok().c_str());
}

const int resultLine = 102;  // the dialog's line that says what the removal did

// What the result line says after the removal.
enum Result { REMOVED, KEPT, STOPPED };

// The result line's text, and the start of it, for each result.
inline std::string ResultText(HWND dialog) { return WindowText(GetDlgItem(dialog, resultLine)); }
inline const char *ResultStart(Result result)
{
    return result == REMOVED ? "Zelmo has been removed." : result == KEPT ? "Done; items left in place: " : "Stopped: ";
}

// The dialog after a removal that left something in place: it says so and waits, with OK
// enabled, until OK closes it. Returns the exit code.
inline DWORD CloseResult(const Process &unvok, HWND dialog, Result result)
{
    EXPECT_EQ(ResultText(dialog).rfind(ResultStart(result), 0), 0u) << ResultText(dialog);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));
    EXPECT_EQ(unvok.WaitExit(2500), (DWORD)STILL_ACTIVE) << "closed before it was read";
    driver::PressButton(dialog, IDOK);
    return unvok.WaitExit(10000);
}

// Presses OK and checks what follows: after a whole removal two seconds with greyed buttons,
// after one that kept something the result shown until OK. Returns the exit code.
inline DWORD PressOkAndWait(const Process &unvok, HWND dialog, Result result = REMOVED)
{
    HWND ok = GetDlgItem(dialog, IDOK), cancel = GetDlgItem(dialog, IDCANCEL);
    SendMessageA(ok, BM_CLICK, 0, 0);  // returns when the removal steps have run
    if (result != REMOVED)
        return CloseResult(unvok, dialog, result);
    EXPECT_EQ(ResultText(dialog), ResultStart(REMOVED));
    DWORD pressed = GetTickCount();
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_FALSE(IsWindowEnabled(ok));
    EXPECT_FALSE(IsWindowEnabled(cancel));
    // Neither Escape nor Enter ends the wait early. Posted now, the keys come before the
    // timer that ends the wait: the program takes posted messages first.
    PostMessageA(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(dialog, WM_KEYDOWN, VK_RETURN, 0);
    DWORD code = unvok.WaitExit(10000);
    DWORD elapsed = GetTickCount() - pressed;
    EXPECT_GE(elapsed, 1800u) << "closed before its two seconds";
    EXPECT_LE(elapsed, 6000u);
    return code;
}

// Unvok, just started, ends at once with exit code 0 and shows no window.
inline ::testing::AssertionResult EndedAtOnce(bool started, const Process &unvok, const std::string &arguments)
{
    if (!started)
        return ::testing::AssertionFailure() << "Unvok did not start";
    DWORD code = 0;
    if (!driver::EndedWithoutWindow(unvok, 10000, &code))
        return ::testing::AssertionFailure() << "Unvok showed a window for " << arguments;
    if (code != 0)
        return ::testing::AssertionFailure() << "exit code " << code;
    return ::testing::AssertionSuccess();
}

// Unvok started with these arguments ends at once with exit code 0 and shows no window.
inline ::testing::AssertionResult RefusedAtOnce(const std::string &arguments, const std::string &folder = "")
{
    Process unvok;
    bool started = StartUnvok(unvok, arguments, folder);
    return EndedAtOnce(started, unvok, arguments);
}

// A refusal's positive control: Unvok started on the installation at folder shows its
// dialog, so that a refusal seen beside it is Unvok's own and not a dialog that failed to
// open. Cancel closes the dialog again, nothing removed.
inline ::testing::AssertionResult ShowsItsDialog(const std::string &folder)
{
    Process unvok;
    if (!StartUnvok(unvok, "/" + folder))
        return ::testing::AssertionFailure() << "Unvok did not start";
    HWND dialog = WaitForDialog(unvok);
    if (dialog == nullptr)
        return ::testing::AssertionFailure() << "Unvok showed no dialog for " << folder;
    SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    DWORD code = unvok.WaitExit(5000);
    if (code != 0)
        return ::testing::AssertionFailure() << "exit code " << code << " after Cancel";
    return ::testing::AssertionSuccess();
}

// The same for arguments in wide characters, as the system hands them over.
inline std::wstring Wide(const std::string &ascii) { return std::wstring(ascii.begin(), ascii.end()); }

inline ::testing::AssertionResult RefusedAtOnce(const std::wstring &arguments)
{
    Process unvok;
    bool started = unvok.Start(Wide(unvokCopy), L"\"" + Wide(unvokCopy) + L"\" " + arguments);
    return EndedAtOnce(started, unvok, "(wide arguments)");
}

// Files and folders a test puts into folders that are not its own (the system's), removed
// again when it goes out of scope; what was there before stays.
class Planted {
public:
    ~Planted()
    {
        for (size_t i = paths_.size(); i-- > 0;)
            RemoveTree(paths_[i]);
    }
    void Folder(const std::string &path)
    {
        if (!FileExists(path)) {
            paths_.push_back(path);
            MakeFolder(path);
        }
    }
    void File(const std::string &path, const std::string &text)
    {
        if (!FileExists(path)) {
            paths_.push_back(path);
            WriteFileBytes(path, text);
        }
    }
    // What makes a folder look installed to Unvok: the program file and the "VOK" subfolder.
    // Zelmo's own program and Setup's marker, and the "VOK" subfolder.
    void Installation(const std::string &folder)
    {
        Folder(folder);
        File(folder + "\\Zelmo.exe", ReadFileBytes(builtZelmo));
        File(folder + "\\" + markerFile, "planted by the test");
        Folder(folder + "\\VOK");
        File(folder + "\\VOK\\Pumps.eqn", "planted by the test");
    }

private:
    std::vector<std::string> paths_;
};

// A second drive letter for drive C:, made on the Unix side as a user of Wine may have one,
// removed again when it goes out of scope.
class SameDriveAgain {
public:
    SameDriveAgain()
    {
        link_ = driver::FromUnixPath((WinePrefix() + "/dosdevices/u:").c_str());
        driver::MakeUnixLink(link_, "C:\\");
        if (driver::WaitFor([] { return IsFolder("U:\\windows"); }, 10000))
            letter_ = "U:";
    }
    ~SameDriveAgain() { RemoveTree(link_); }
    // "U:", or "" when there is none.
    const std::string &Letter() const { return letter_; }

    // The Unix folder of the prefix, as Wine tells its programs.
    static std::string WinePrefix()
    {
        char prefix[MAX_PATH] = "";
        GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH);
        return prefix;
    }

private:
    std::string link_, letter_;
};

// On the Unix side, as someone else at work on the machine would: renames a folder away and
// puts a link to another folder in its place. Returns once the link is there.
inline void SwapForLink(const std::string &folder, const std::string &movedTo, const std::string &linkTarget)
{
    const std::string from = driver::UnixPathOf(folder), to = driver::UnixPathOf(movedTo),
                      target = driver::UnixPathOf(linkTarget);
    ASSERT_FALSE(from.empty() || to.empty() || target.empty());
    Process sh;
    ASSERT_TRUE(sh.Start("", "Z:\\bin\\sh -c \"mv '" + from + "' '" + to + "' && ln -s '" + target +
                                 "' '" + from + "'\""));
    ASSERT_TRUE(driver::WaitFor(
        [&] { return (driver::AttributesOf(folder) & FILE_ATTRIBUTE_REPARSE_POINT) && IsFolder(movedTo); }, 10000))
        << folder;
}

// Removes a link made with MakeUnixLink, on the Unix side: under Wine a Windows program that
// deletes a file link deletes what it leads to. The link must lead to something, so that it
// is seen to go.
inline void RemoveUnixLink(const std::string &link)
{
    const std::string path = driver::UnixPathOf(link);
    Process rm;
    if (path.empty() || !rm.Start("", "Z:\\bin\\rm -f \"" + path + "\"")) {
        ADD_FAILURE() << "cannot remove the link " << link;
        return;
    }
    EXPECT_TRUE(driver::WaitFor([&] { return !FileExists(link); }, 10000)) << link;
}

// The number of files directly in a folder.
inline int FilesIn(const std::string &folder)
{
    int count = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            ++count;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

// The names in a folder, in the order found.
inline std::vector<std::string> NamesIn(const std::string &folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// A registry link (a key that stands for another key) made for a test, and the key it leads
// to with the value "Kept"; both removed again when it goes out of scope.
class RegistryLink {
public:
    RegistryLink(HKEY root, const std::string &path)
        : root_(root), path_(Wide(path))
    {
        WriteString(HKEY_LOCAL_MACHINE, targetKey, "Kept", "yes");
        HKEY link;
        DWORD made = 0;
        if (RegCreateKeyExW(root, path_.c_str(), 0, NULL, REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS | KEY_CREATE_LINK, NULL, &link, &made) != ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot make the link " << path;
            return;
        }
        static const wchar_t leadsTo[] = L"\\Registry\\Machine\\Software\\Unvok Test Target";
        EXPECT_EQ(RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK, (const BYTE *)leadsTo,
                                 sizeof leadsTo - sizeof leadsTo[0]),
                  ERROR_SUCCESS);
        RegCloseKey(link);
        EXPECT_EQ(StringValue(root, path.c_str(), "Kept"), "yes") << "the link leads nowhere";
    }
    ~RegistryLink()
    {
        HKEY link;
        if (RegOpenKeyExW(root_, path_.c_str(), REG_OPTION_OPEN_LINK, KEY_ALL_ACCESS, &link) == ERROR_SUCCESS) {
            RegDeleteKeyW(link, L"");
            RegCloseKey(link);
        }
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, targetKey);
    }
    static constexpr const char *targetKey = "Software\\Unvok Test Target";

private:
    HKEY root_;
    std::wstring path_;
};

// Each test starts from no installation and leaves the prefix as it found it.
class UnvokTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        brenholdExisted_ = KeyExists(HKEY_CURRENT_USER, settingsParent);
        savedFile_.Save(HKEY_CURRENT_USER, settingsKey, "File");
        savedOpen_.Save(HKEY_CURRENT_USER, settingsKey, "Open");
        savedPending_.Save(HKEY_LOCAL_MACHINE, pendingKey, "PendingFileRenameOperations");
        wininitExisted_ = FileExists(WininitPath());
        wininit_ = ReadFileBytes(WininitPath());
        unvokInstalled_ = FileExists(InstalledUnvok());

        RemoveTree(testRoot);
        ClearInstallation();
        MakeFolder(testRoot);
        ASSERT_TRUE(CopyFileA(builtUnvok.c_str(), unvokCopy.c_str(), FALSE)) << builtUnvok;
        WriteString(HKEY_CURRENT_USER, siblingKey, "Kept", "yes");
    }

    void TearDown() override
    {
        RemoveTree(testRoot);
        ClearInstallation();
        RegDeleteKeyA(HKEY_CURRENT_USER, siblingKey);
        if (!brenholdExisted_)
            RegDeleteKeyA(HKEY_CURRENT_USER, settingsParent);
        else if (savedFile_.present || savedOpen_.present) {
            savedFile_.Restore(HKEY_CURRENT_USER, settingsKey, "File");
            savedOpen_.Restore(HKEY_CURRENT_USER, settingsKey, "Open");
        }
        savedPending_.Restore(HKEY_LOCAL_MACHINE, pendingKey, "PendingFileRenameOperations");
        if (wininitExisted_)
            WriteFileBytes(WininitPath(), wininit_);
        else
            DeleteFileA(WininitPath().c_str());
        if (!unvokInstalled_)
            DeleteFileA(InstalledUnvok().c_str());
    }

    static void ClearInstallation()
    {
        RegDeleteKeyA(HKEY_CURRENT_USER, settingsKey);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, uninstallKey);
        DeleteFileA(ProgramsShortcut().c_str());
        DeleteFileA(DesktopShortcut().c_str());
    }

private:
    bool brenholdExisted_ = false;
    driver::SavedValue savedFile_, savedOpen_, savedPending_;
    bool wininitExisted_ = false;
    std::string wininit_;
    bool unvokInstalled_ = false;
};

// The path of a folder that only an id names, "" when the system has none.
inline std::string KnownFolder(REFKNOWNFOLDERID id)
{
    typedef HRESULT(WINAPI * KnownFolderPath)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR *);
    KnownFolderPath knownFolderPath =
        (KnownFolderPath)(void *)GetProcAddress(GetModuleHandleA("shell32.dll"), "SHGetKnownFolderPath");
    PWSTR path = nullptr;
    std::string found;
    if (knownFolderPath != nullptr && knownFolderPath(id, 0, nullptr, &path) == S_OK)
        found = std::string(path, path + wcslen(path));
    CoTaskMemFree(path);
    return found;
}

inline std::string TempFolder()
{
    char path[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, path);
    std::string folder = path;
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

}  // namespace unvok
