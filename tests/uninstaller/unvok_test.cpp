// Unvok and Setup, the real programs under Wine: started as processes, driven through their
// windows with messages, and judged by the registry, files, folders and shortcuts read back.

#include "tests/support/desktop_driver.h"

#include <stdlib.h>

#include <shlobj.h>
#include <shobjidl.h>
#include <knownfolders.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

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

std::string SpecialFolder(int csidl)
{
    char path[MAX_PATH] = "";
    SHGetFolderPathA(NULL, csidl, NULL, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::string WindowsFolder()
{
    char path[MAX_PATH] = "";
    GetWindowsDirectoryA(path, MAX_PATH);
    return path;
}

std::string ProgramsShortcut() { return SpecialFolder(CSIDL_PROGRAMS) + "\\Zelmo.lnk"; }
std::string DesktopShortcut() { return SpecialFolder(CSIDL_DESKTOPDIRECTORY) + "\\Zelmo.lnk"; }
std::string WininitPath() { return WindowsFolder() + "\\wininit.ini"; }
std::string InstalledUnvok() { return WindowsFolder() + "\\Unvok.exe"; }

// The strings of PendingFileRenameOperations (a list of source, target pairs).
std::vector<std::string> PendingRenames()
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
bool StartUnvok(Process &unvok, const std::string &arguments, const std::string &folder = "")
{
    return unvok.Start(unvokCopy, "\"" + unvokCopy + "\" " + arguments, folder);
}

// The MainDlg of the given Unvok process, or null when none appeared within the time.
HWND WaitForDialog(const Process &process, int milliseconds = 10000)
{
    return driver::WaitForWindow(process.Id(), "#32770", "Uninstall Zelmo", milliseconds);
}

// Rectangle of a child in its dialog's client coordinates.
RECT ChildRect(HWND dialog, HWND child)
{
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(NULL, dialog, (POINT *)&rect, 2);
    return rect;
}

// Dialog units to pixels for a dialog whose template names no font: the base units are those of
// the system font; the dialog manager converts position and size each on its own.
RECT DialogUnitsToPixels(int x, int y, int width, int height)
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

Ink InkOf(HDC source, int x, int y, int width, int height)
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
Ink InkOfText(const char *text, HFONT font)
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
Ink InkOnScreen(HWND window)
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
Ink InkOnScreenLike(HWND window, const Ink &wanted)
{
    Ink shown;
    driver::WaitFor([&] {
        shown = InkOnScreen(window);
        return abs(shown.Width() - wanted.Width()) <= 1 && abs(shown.Height() - wanted.Height()) <= 1;
    });
    return shown;
}

HFONT MakeDialogFont()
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
void MakeEvidence(const std::string &folder)
{
    static const std::string program = ReadFileBytes(builtZelmo);
    WriteFileBytes(folder + "\\Zelmo.exe", program);
    WriteFileBytes(folder + "\\" + markerFile, "test fixture marker");
}

void MakeInstallation(const std::string &folder, const Installation &what = Installation())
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
void ExpectUntouched(const std::string &folder)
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
void ExpectRegistryAndShortcutsRemoved()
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
std::string ResultText(HWND dialog) { return WindowText(GetDlgItem(dialog, resultLine)); }
const char *ResultStart(Result result)
{
    return result == REMOVED ? "Zelmo has been removed." : result == KEPT ? "Done; items left in place: " : "Stopped: ";
}

// The dialog after a removal that left something in place: it says so and waits, with OK
// enabled, until OK closes it. Returns the exit code.
DWORD CloseResult(const Process &unvok, HWND dialog, Result result)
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
DWORD PressOkAndWait(const Process &unvok, HWND dialog, Result result = REMOVED)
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
::testing::AssertionResult EndedAtOnce(bool started, const Process &unvok, const std::string &arguments)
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
::testing::AssertionResult RefusedAtOnce(const std::string &arguments, const std::string &folder = "")
{
    Process unvok;
    bool started = StartUnvok(unvok, arguments, folder);
    return EndedAtOnce(started, unvok, arguments);
}

// The same for arguments in wide characters, as the system hands them over.
std::wstring Wide(const std::string &ascii) { return std::wstring(ascii.begin(), ascii.end()); }

::testing::AssertionResult RefusedAtOnce(const std::wstring &arguments)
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
void SwapForLink(const std::string &folder, const std::string &movedTo, const std::string &linkTarget)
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
void RemoveUnixLink(const std::string &link)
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
int FilesIn(const std::string &folder)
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
std::vector<std::string> NamesIn(const std::string &folder)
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

// ---------------------------------------------------------------------------------------------
// The dialog

using UnvokDialog = UnvokTest;

TEST_F(UnvokDialog, ShowsMainDlgAsLaidOut)
{
    MakeInstallation(targetFolder);
    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);

    LONG style = GetWindowLongA(dialog, GWL_STYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    EXPECT_EQ(style & DS_SETFONT, 0) << "the template names no font";
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), (HWND)NULL);

    // Where the dialog font is wider than the lines were laid out for, the text lines and the
    // dialog grow by the same width, and the buttons move by half of it; never by more than the
    // widest text (the result line's longest among them) needs.
    RECT client, expected = DialogUnitsToPixels(0, 0, 128, 80);
    GetClientRect(dialog, &client);
    const int grow = client.right - expected.right;
    EXPECT_EQ(client.bottom, expected.bottom);
    HFONT dialogFont = MakeDialogFont();
    {
        const char *texts[] = {"This will remove Zelmo from your computer.", "To continue select the OK button.  To keep",
                               "Equations files in its folder go with it.", "Done; items left in place: 4294967295.",
                               "Stopped: the folder changed meanwhile."};
        HDC screen = GetDC(NULL);
        HGDIOBJ old = SelectObject(screen, dialogFont);
        int needed = 0;
        for (const char *text : texts) {
            SIZE size;
            GetTextExtentPoint32A(screen, text, lstrlenA(text), &size);
            needed = std::max(needed, (int)size.cx);
        }
        SelectObject(screen, old);
        ReleaseDC(NULL, screen);
        RECT line = DialogUnitsToPixels(8, 8, 112, 8);
        EXPECT_GE(grow, 0);
        EXPECT_LE(grow, std::max(0, needed + 1 - (int)(line.right - line.left)));
    }

    RECT window, work;
    GetWindowRect(dialog, &window);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_NEAR((window.left + window.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, (work.top + work.bottom) / 2, 1);

    struct Control {
        const char *className;
        int id;
        LONG kind;  // SS_LEFT, SS_ETCHEDHORZ or BS_PUSHBUTTON
        const char *text;
        int x, y, width, height;
    };
    const Control controls[] = {
        {"Static", 0xFFFF, SS_LEFT, "This will remove Zelmo from your computer.", 8, 8, 112, 8},
        {"Static", 0xFFFF, SS_LEFT, "To continue select the OK button.  To keep", 8, 16, 112, 8},
        {"Static", 0xFFFF, SS_LEFT, "Zelmo select the Cancel button.", 8, 24, 112, 8},
        {"Static", 101, SS_LEFT, "Equations files in its folder go with it.", 8, 35, 112, 8},
        {"Static", resultLine, SS_LEFT, "", 8, 44, 112, 8},
        {"Static", 0xFFFF, SS_ETCHEDHORZ, "", 8, 54, 112, 1},
        {"Button", IDOK, BS_PUSHBUTTON, "&OK", 25, 61, 38, 11},
        {"Button", IDCANCEL, BS_PUSHBUTTON, "Cancel", 65, 61, 38, 11},
    };
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const Control &c : controls) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(child);
        EXPECT_EQ(driver::ClassName(child), c.className);
        EXPECT_EQ(GetDlgCtrlID(child), c.id);
        bool button = c.id == IDOK || c.id == IDCANCEL;
        LONG kind = GetWindowLongA(child, GWL_STYLE) & (button ? BS_TYPEMASK : SS_TYPEMASK);
        if (button)
            kind &= ~BS_DEFPUSHBUTTON;  // the button with the focus shows as the default one
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(WindowText(child), c.text);
        RECT rect = ChildRect(dialog, child), want = DialogUnitsToPixels(c.x, c.y, c.width, c.height);
        if (button)
            OffsetRect(&want, grow / 2, 0);
        else
            want.right += grow;
        EXPECT_EQ(rect.left, want.left);
        EXPECT_EQ(rect.top, want.top);
        // An etched line may grow by the edge it is drawn with.
        int slack = c.kind == SS_ETCHEDHORZ ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
        EXPECT_GE(rect.right, want.right);
        EXPECT_LE(rect.right, want.right + slack);
        EXPECT_GE(rect.bottom, want.bottom);
        EXPECT_LE(rect.bottom, want.bottom + slack);
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_FALSE(child) << "more controls than laid out";

    // A font handle means nothing outside its process (and WM_GETFONT does not cross processes
    // under Wine), so the font is judged by its ink: every line of text shows whole, on one
    // line, with the ink of "MS Sans Serif" 14 drawn here, not that of the system font.
    ASSERT_NE(InkOfText(controls[2].text, dialogFont).Width(), InkOfText(controls[2].text, NULL).Width())
        << "the two fonts cannot be told apart here";
    HWND line = GetWindow(dialog, GW_CHILD);
    for (const Control &c : controls) {
        if (std::string(c.className) == "Static" && c.kind == SS_LEFT && c.text[0] != '\0') {
            SCOPED_TRACE(c.text);
            Ink wanted = InkOfText(c.text, dialogFont);
            Ink shown = InkOnScreenLike(line, wanted);
            EXPECT_NEAR(shown.Width(), wanted.Width(), 1);
            EXPECT_NEAR(shown.Height(), wanted.Height(), 1);
        }
        line = GetWindow(line, GW_HWNDNEXT);
    }
    DeleteObject(dialogFont);

    // The focus is on OK.
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    ASSERT_TRUE(GetGUIThreadInfo(unvok.ThreadId(), &thread));
    EXPECT_EQ(thread.hwndFocus, GetDlgItem(dialog, IDOK));

    SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(unvok.WaitExit(5000), 0u);
    ExpectUntouched(targetFolder);
}

// Cancel, Escape, the close box and commands that are not a click: only Cancel and Escape end
// the program, and none of them removes anything.
TEST_F(UnvokDialog, NothingButOkRemoves)
{
    struct Case {
        const char *name;
        bool ends;  // the program ends by itself
        void (*act)(HWND dialog);
    };
    const Case cases[] = {
        {"Cancel button", true,
         [](HWND dialog) { SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0); }},
        {"Escape key", true,
         [](HWND dialog) { PostMessageA(GetDlgItem(dialog, IDOK), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"close box", false,
         [](HWND dialog) {
             RECT window;
             GetWindowRect(dialog, &window);
             LPARAM point = MAKELPARAM(window.right - GetSystemMetrics(SM_CXSIZE) / 2 - 3,
                                       window.top + GetSystemMetrics(SM_CYSIZE) / 2 + 3);
             PostMessageA(dialog, WM_NCLBUTTONDOWN, HTCLOSE, point);
             PostMessageA(dialog, WM_LBUTTONUP, 0, point);
         }},
        {"OK notification that is not a click", false,
         [](HWND dialog) {
             SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_DOUBLECLICKED),
                          (LPARAM)GetDlgItem(dialog, IDOK));
         }},
        {"Cancel notification that is not a click", false,
         [](HWND dialog) {
             SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_SETFOCUS),
                          (LPARAM)GetDlgItem(dialog, IDCANCEL));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeInstallation(targetFolder);
        Process unvok;
        ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
        HWND dialog = WaitForDialog(unvok);
        ASSERT_TRUE(dialog);
        c.act(dialog);
        if (c.ends) {
            EXPECT_EQ(unvok.WaitExit(5000), 0u);
        } else {
            EXPECT_EQ(unvok.WaitExit(1000), (DWORD)STILL_ACTIVE);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
            SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
            EXPECT_EQ(unvok.WaitExit(5000), 0u);
        }
        ExpectUntouched(targetFolder);
        char value[MAX_PATH] = "";
        GetPrivateProfileStringA("Rename", "NUL", "", value, sizeof value, WininitPath().c_str());
        EXPECT_STRNE(value, InstalledUnvok().c_str());
    }
}

// ---------------------------------------------------------------------------------------------
// The arguments

using UnvokArguments = UnvokTest;

// Refused arguments end the program at once: no window, nothing removed, exit code 0.
TEST_F(UnvokArguments, RefusedArgumentsEndAtOnce)
{
    const std::string sentinelRoot = "C:\\unvok-test-sentinel.txt";
    const std::string sentinelWindows = WindowsFolder() + "\\unvok-test-sentinel.txt";
    struct Case {
        const char *name;
        std::string arguments;
    };
    const Case cases[] = {
        {"no argument", ""},
        {"one character", "/"},
        {"two characters", "/C"},
        {"no colon", "/C\\Unvok Test\\Zelmo"},
        {"colon one place late", "/\\C:\\Unvok Test\\Zelmo"},
        {"no character to skip", targetFolder},
        {"not a drive letter", "/1:\\Unvok Test\\Zelmo"},
        {"drive root", "/C:\\"},
        {"drive only", "/C:"},
        {"drive root reached through the parent", "/C:\\Unvok Test\\.."},
        {"the Windows folder", "/" + WindowsFolder()},
        {"longer than its buffer", "/" + targetFolder + "\\" + std::string(300, 'a')},
    };
    MakeInstallation(targetFolder);
    WriteFileBytes(sentinelRoot, "must stay");
    WriteFileBytes(sentinelWindows, "must stay");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Process unvok;
        ASSERT_TRUE(StartUnvok(unvok, c.arguments));
        DWORD code = 0;
        EXPECT_TRUE(driver::EndedWithoutWindow(unvok, 5000, &code));
        EXPECT_EQ(code, 0u);
        ExpectUntouched(targetFolder);
        EXPECT_TRUE(FileExists(sentinelRoot));
        EXPECT_TRUE(FileExists(sentinelWindows));
    }
    DeleteFileA(sentinelRoot.c_str());
    DeleteFileA(sentinelWindows.c_str());
}

// A drive-relative target means another folder for every current folder: refused, whatever
// the current folder is, even when it names an installation from there.
TEST_F(UnvokArguments, DriveRelativeTargetsAreRefused)
{
    MakeInstallation(targetFolder);
    const std::string vok = targetFolder + "\\VOK";
    struct Case {
        const char *name;
        std::string arguments;
        std::string currentFolder;
    };
    const Case cases[] = {
        {"the current folder", "/C:.", targetFolder},
        {"its parent", "/C:..", vok},
        {"a subfolder", "/C:Zelmo", testRoot},
        {"in double quotes", "\"C:.\"", targetFolder},
        {"the current folder, then a name", "/C:.\\Zelmo", testRoot},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(RefusedAtOnce(c.arguments, c.currentFolder));
        ExpectUntouched(targetFolder);
    }
    EXPECT_TRUE(FileExists(WindowsFolder() + "\\win.ini"));
}

// The folders of the system and of the user are never emptied, not even when they hold the
// program file and a "VOK" subfolder, nor is a folder above one of them, nor one named by
// another spelling (a short name, dot components, another drive letter for the same drive, a
// link above it, the Unix root): a folder is known by what it is, not by how it is spelled.
TEST_F(UnvokArguments, WellKnownFoldersAreRefused)
{
    MakeInstallation(targetFolder);
    const std::string windows = WindowsFolder();
    const std::string programFiles = SpecialFolder(CSIDL_PROGRAM_FILES);
    const std::string profile = SpecialFolder(CSIDL_PROFILE);
    const std::string documents = SpecialFolder(CSIDL_PERSONAL);
    const std::string users = profile.substr(0, profile.rfind('\\'));
    char shortName[MAX_PATH] = "";
    GetShortPathNameA(programFiles.c_str(), shortName, MAX_PATH);
    SameDriveAgain drive;
    ASSERT_FALSE(drive.Letter().empty()) << "no second drive letter for C:";
    driver::MakeUnixLink(testRoot + "\\Users", users);
    const std::string unixDriveC = driver::FromUnixPath((SameDriveAgain::WinePrefix() + "/drive_c").c_str());
    std::string lowerDocuments = documents;
    CharLowerA(&lowerDocuments[0]);
    struct Case {
        const char *name;
        std::string folder;     // where the installation is planted
        std::string arguments;  // "": "/" and the folder
    };
    const Case cases[] = {
        {"the Windows folder", windows, ""},
        {"the system folder", SpecialFolder(CSIDL_SYSTEM), ""},
        {"the Program Files folder", programFiles, ""},
        {"the Program Files folder by its short name", programFiles, std::string("/") + shortName},
        {"the common files folder", SpecialFolder(CSIDL_PROGRAM_FILES_COMMON), ""},
        {"the profile", profile, ""},
        {"the folder of all profiles", profile.substr(0, profile.rfind('\\')), ""},
        {"the desktop", SpecialFolder(CSIDL_DESKTOPDIRECTORY), ""},
        {"the documents", SpecialFolder(CSIDL_PERSONAL), ""},
        {"the common documents", SpecialFolder(CSIDL_COMMON_DOCUMENTS), ""},
        {"the Programs folder", SpecialFolder(CSIDL_PROGRAMS), ""},
        {"the application data", SpecialFolder(CSIDL_APPDATA), ""},
        {"the system folder through its parent", windows, "/" + SpecialFolder(CSIDL_SYSTEM) + "\\.."},
        {"the documents with a trailing dot", SpecialFolder(CSIDL_PERSONAL), "/" + SpecialFolder(CSIDL_PERSONAL) + "\\."},
        {"the documents through another drive letter", documents, "/" + drive.Letter() + documents.substr(2)},
        {"the documents in another case", documents, "/" + lowerDocuments},
        {"the documents through a link above them", documents,
         "/" + testRoot + "\\Users" + documents.substr(users.size())},
        {"the documents through the Unix root", documents, "/" + unixDriveC + documents.substr(2)},
        {"the profile through another drive letter", profile, "/" + drive.Letter() + profile.substr(2)},
        {"drive C: through the Unix root", "C:", "/" + unixDriveC},
        {"the Windows folder through the Unix root", windows, "/" + unixDriveC + windows.substr(2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(IsFolder(c.folder)) << c.folder;
        Planted planted;
        planted.Installation(c.folder);
        const std::string arguments = c.arguments.empty() ? "/" + c.folder : c.arguments;
        EXPECT_TRUE(RefusedAtOnce(arguments));
        EXPECT_TRUE(FileExists(c.folder + "\\Zelmo.exe"));
        EXPECT_TRUE(FileExists(c.folder + "\\VOK\\Pumps.eqn"));
        ExpectUntouched(targetFolder);
    }
    EXPECT_STRNE(shortName, programFiles.c_str()) << "no short name to try";
    EXPECT_TRUE(FileExists(windows + "\\win.ini"));
    EXPECT_TRUE(FileExists(SpecialFolder(CSIDL_SYSTEM) + "\\kernel32.dll"));
}

// Only a folder of its own that holds the program file or the "VOK" subfolder is taken for an
// installation; a link is neither a folder of its own nor what Setup made.
TEST_F(UnvokArguments, FoldersThatHoldNoInstallationAreRefused)
{
    const std::string elsewhere = testRoot + "\\Elsewhere";
    MakeFolder(elsewhere);
    WriteFileBytes(elsewhere + "\\letter.txt", "the user's own file");
    MakeInstallation(targetFolder);
    const std::string other = testRoot + "\\Other";
    struct Case {
        const char *name;
        void (*make)(const std::string &folder, const std::string &elsewhere);
        const char *link;  // what must be a reparse point below the folder, null: none
    };
    const Case cases[] = {
        {"a folder of the user's files",
         [](const std::string &folder, const std::string &) {
             MakeFolder(folder);
             WriteFileBytes(folder + "\\letter.txt", "the user's own file");
         },
         nullptr},
        {"a folder that does not exist", [](const std::string &, const std::string &) {}, nullptr},
        {"a file", [](const std::string &folder, const std::string &) { WriteFileBytes(folder, "a file"); },
         nullptr},
        {"the program file is a folder, VOK a file",
         [](const std::string &folder, const std::string &) {
             MakeFolder(folder);
             MakeFolder(folder + "\\Zelmo.exe");
             WriteFileBytes(folder + "\\VOK", "a file");
             WriteFileBytes(folder + "\\letter.txt", "the user's own file");
         },
         nullptr},
        {"VOK is a link to another folder",
         [](const std::string &folder, const std::string &elsewhere) {
             MakeFolder(folder);
             WriteFileBytes(folder + "\\letter.txt", "the user's own file");
             driver::MakeUnixLink(folder + "\\VOK", elsewhere);
         },
         "\\VOK"},
        {"the folder is a link to an installation",
         [](const std::string &folder, const std::string &) { driver::MakeUnixLink(folder, targetFolder); },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.make(other, elsewhere);
        if (c.link != nullptr) {
            ASSERT_TRUE(driver::AttributesOf(other + c.link) & FILE_ATTRIBUTE_REPARSE_POINT);
        }
        EXPECT_TRUE(RefusedAtOnce("/" + other));
        if (FileExists(other + "\\letter.txt")) {
            EXPECT_EQ(ReadFileBytes(other + "\\letter.txt"), "the user's own file");
        }
        EXPECT_EQ(ReadFileBytes(elsewhere + "\\letter.txt"), "the user's own file");
        ExpectUntouched(targetFolder);
        RemoveTree(other);
    }
}

// A folder name ending with a blank or a dot names another folder once the system drops
// them, so such a target is refused in every spelling, whatever is behind either name: here
// "Inst" is an installation and "Inst " a link to a folder of the user's.
TEST_F(UnvokArguments, FolderNamesEndingWithABlankAreRefused)
{
    const std::string parent = testRoot + "\\T";
    const std::string elsewhere = testRoot + "\\Elsewhere";
    MakeFolder(parent);
    MakeInstallation(parent + "\\Inst");
    MakeFolder(elsewhere);
    MakeFolder(elsewhere + "\\VOK");
    WriteFileBytes(elsewhere + "\\Zelmo.exe", "the user's own file");
    WriteFileBytes(elsewhere + "\\letter.txt", "the user's own file");
    const std::string blank = "\\\\?\\" + parent + "\\Inst ";  // spelled as it is
    driver::MakeUnixLink(blank, elsewhere);
    ASSERT_TRUE(driver::AttributesOf(blank) & FILE_ATTRIBUTE_REPARSE_POINT);
    const std::string cases[] = {
        "\"" + parent + "\\Inst \\\"",
        "/" + parent + "\\Inst \\",
        "/" + parent + "\\Inst .\\",
    };
    for (const std::string &arguments : cases) {
        SCOPED_TRACE(arguments);
        EXPECT_TRUE(RefusedAtOnce(arguments));
        EXPECT_EQ(ReadFileBytes(elsewhere + "\\letter.txt"), "the user's own file");
        EXPECT_EQ(ReadFileBytes(elsewhere + "\\Zelmo.exe"), "the user's own file");
        ExpectUntouched(parent + "\\Inst");
    }
}

// The path of a folder that only an id names, "" when the system has none.
std::string KnownFolder(REFKNOWNFOLDERID id)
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

std::string TempFolder()
{
    char path[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, path);
    std::string folder = path;
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    return folder;
}

// Only a folder that Setup made an installation is one: Zelmo's own program and Setup's marker
// in a folder outside the Windows folder. An empty "VOK" (or Zelmo's program alone, or a
// Zelmo.exe of another program) makes no folder of the system, of the user or of another
// program an installation, and a whole installation planted inside the Windows folder or as
// one of the user's folders is not one either: each is refused at once, its files kept.
TEST_F(UnvokArguments, NoFolderOfTheSystemOrOfAnotherProgramIsAnInstallation)
{
    const std::string windows = WindowsFolder();
    const std::string other = testRoot + "\\Other program";
    MakeFolder(other);
    WriteFileBytes(other + "\\program.exe", "another program");
    enum Plant { EMPTY_VOK, PROGRAM_AND_VOK, FOREIGN_ZELMO, WHOLE };
    struct Case {
        const char *name;
        std::string folder;
        Plant plant;
    };
    const Case cases[] = {
        {"the fonts folder with an empty VOK", windows + "\\Fonts", EMPTY_VOK},
        {"the drivers folder with an empty VOK", SpecialFolder(CSIDL_SYSTEM) + "\\drivers", EMPTY_VOK},
        {"the Windows temporary folder with an empty VOK", windows + "\\Temp", EMPTY_VOK},
        {"the start-up folder with an empty VOK", SpecialFolder(CSIDL_STARTUP), EMPTY_VOK},
        {"the user's temporary folder with an empty VOK", TempFolder(), EMPTY_VOK},
        {"another program's folder with an empty VOK", other, EMPTY_VOK},
        {"another program's folder with Zelmo's program copied in", other, PROGRAM_AND_VOK},
        {"another program's folder with a Zelmo.exe of its own", other, FOREIGN_ZELMO},
        {"a whole installation in the fonts folder", windows + "\\Fonts", WHOLE},
        {"a whole installation in a new folder inside the Windows folder", windows + "\\Zelmo", WHOLE},
        {"a whole installation as the pictures folder", SpecialFolder(CSIDL_MYPICTURES), WHOLE},
        {"a whole installation as the downloads folder", KnownFolder(FOLDERID_Downloads), WHOLE},
        {"a whole installation as the public music folder", SpecialFolder(CSIDL_COMMON_MUSIC), WHOLE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.folder.empty());
        Planted planted;
        planted.Folder(c.folder);
        const std::string canary = c.folder + "\\unvok-test-canary.txt";
        planted.File(canary, "must stay");
        switch (c.plant) {
        case EMPTY_VOK:
            planted.Folder(c.folder + "\\VOK");
            break;
        case PROGRAM_AND_VOK:
            planted.Folder(c.folder + "\\VOK");
            planted.File(c.folder + "\\Zelmo.exe", ReadFileBytes(builtZelmo));
            break;
        case FOREIGN_ZELMO:
            planted.Folder(c.folder + "\\VOK");
            planted.File(c.folder + "\\Zelmo.exe", "another program's own Zelmo.exe");
            planted.File(c.folder + "\\" + markerFile, "planted by the test");
            break;
        case WHOLE:
            planted.Installation(c.folder);
            break;
        }
        EXPECT_TRUE(RefusedAtOnce("/" + c.folder));
        EXPECT_EQ(ReadFileBytes(canary), "must stay");
        EXPECT_TRUE(IsFolder(c.folder + "\\VOK"));
    }
    EXPECT_EQ(ReadFileBytes(other + "\\program.exe"), "another program");
    EXPECT_TRUE(FileExists(SpecialFolder(CSIDL_SYSTEM) + "\\kernel32.dll"));
}

// ---------------------------------------------------------------------------------------------
// The removal

using UnvokRemoval = UnvokTest;

// The forms of the argument that name the same folder all remove the whole installation.
TEST_F(UnvokRemoval, OkRemovesTheWholeInstallation)
{
    struct Case {
        const char *name;
        std::string arguments;
    };
    const Case cases[] = {
        {"without trailing backslash", "/" + targetFolder},
        {"with trailing backslash", "/" + targetFolder + "\\"},
        {"through the parent of its VOK subfolder", "/" + targetFolder + "\\VOK\\.."},
        {"after blanks, any first character", "    x" + targetFolder},
        {"lower-case drive letter", "/c" + targetFolder.substr(1)},
        {"in double quotes", "\"" + targetFolder + "\""},
        {"in double quotes with trailing backslash", "\"" + targetFolder + "\\\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeInstallation(targetFolder);
        WritePrivateProfileStringA("Rename", "NUL", NULL, WininitPath().c_str());
        Process unvok;
        ASSERT_TRUE(StartUnvok(unvok, c.arguments));
        HWND dialog = WaitForDialog(unvok);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(PressOkAndWait(unvok, dialog), 0u);
        EXPECT_FALSE(FileExists(targetFolder));
        ExpectRegistryAndShortcutsRemoved();
        EXPECT_TRUE(FileExists(unvokCopy)) << "a folder outside the target is left alone";
    }
}

// A file in a folder below "VOK" keeps that folder, "VOK" and the target folder; every other
// step is done all the same, and a folder beside "VOK" is kept too.
TEST_F(UnvokRemoval, FilesBelowVokKeepTheirFolders)
{
    MakeInstallation(targetFolder);
    MakeFolder(targetFolder + "\\VOK\\Old");
    WriteFileBytes(targetFolder + "\\VOK\\Old\\kept.eqn", "kept");
    MakeFolder(targetFolder + "\\Other");
    WriteFileBytes(targetFolder + "\\Other\\kept.txt", "kept");
    MakeFolder(targetFolder + "\\Empty");

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog, KEPT), 0u);

    for (const char *name : installedFiles)
        EXPECT_FALSE(FileExists(targetFolder + "\\" + name)) << name;
    EXPECT_TRUE(FileExists(targetFolder + "\\VOK\\Old\\kept.eqn"));
    EXPECT_TRUE(FileExists(targetFolder + "\\Other\\kept.txt"));
    EXPECT_TRUE(IsFolder(targetFolder + "\\Empty"));
    ExpectRegistryAndShortcutsRemoved();
}

// Links inside the installation are never followed: what they point to keeps its files and
// folders, and the links stay (so the folders holding them do too).
TEST_F(UnvokRemoval, LinksInsideTheInstallationAreNotFollowed)
{
    const std::string vokElsewhere = testRoot + "\\Equations elsewhere";
    const std::string otherElsewhere = testRoot + "\\Other elsewhere";
    for (const std::string &folder : {vokElsewhere, otherElsewhere}) {
        MakeFolder(folder);
        WriteFileBytes(folder + "\\kept.eqn", "kept");
    }
    MakeInstallation(targetFolder);
    RemoveTree(targetFolder + "\\VOK");
    driver::MakeUnixLink(targetFolder + "\\VOK", vokElsewhere);
    driver::MakeUnixLink(targetFolder + "\\Other", otherElsewhere);
    ASSERT_TRUE(driver::AttributesOf(targetFolder + "\\VOK") & FILE_ATTRIBUTE_REPARSE_POINT);

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog, KEPT), 0u);

    for (const std::string &folder : {vokElsewhere, otherElsewhere}) {
        EXPECT_TRUE(IsFolder(folder)) << folder;
        EXPECT_EQ(ReadFileBytes(folder + "\\kept.eqn"), "kept") << folder;
    }
    EXPECT_TRUE(driver::AttributesOf(targetFolder + "\\VOK") & FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_FALSE(FileExists(targetFolder + "\\Zelmo.exe"));
    EXPECT_FALSE(FileExists(targetFolder + "\\VOK.eqn"));
    ExpectRegistryAndShortcutsRemoved();
}

// File links, which Wine shows as plain files, are never followed: the files they lead to stay
// with their bytes, and the links stay (so do the folders holding them).
TEST_F(UnvokRemoval, FileLinksAreNotFollowed)
{
    const std::string elsewhere = testRoot + "\\Elsewhere";
    MakeFolder(elsewhere);
    WriteFileBytes(elsewhere + "\\letter.txt", "the user's own file");
    WriteFileBytes(elsewhere + "\\pumps.eqn", "the user's own equations");
    MakeInstallation(targetFolder);
    driver::MakeUnixLink(targetFolder + "\\linked letter.txt", elsewhere + "\\letter.txt");
    driver::MakeUnixLink(targetFolder + "\\VOK\\linked.eqn", elsewhere + "\\pumps.eqn");

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog, KEPT), 0u);

    EXPECT_EQ(ReadFileBytes(elsewhere + "\\letter.txt"), "the user's own file");
    EXPECT_EQ(ReadFileBytes(elsewhere + "\\pumps.eqn"), "the user's own equations");
    for (const char *name : installedFiles)
        EXPECT_FALSE(FileExists(targetFolder + "\\" + name)) << name;
    EXPECT_TRUE(FileExists(targetFolder + "\\VOK\\linked.eqn"));
    ExpectRegistryAndShortcutsRemoved();
}

// Names are taken exactly as they are. Fullwidth names that the code page would turn into
// "..\..\windows\system32\..." (and, in VOK, "..\..\..\windows\...") are files of the
// installation like any other and go with it, while the files of those names in the system's
// folders stay; Cyrillic names, which the code page cannot spell at all, go as well, so the
// installation is removed whole.
TEST_F(UnvokRemoval, NamesAreTakenExactly)
{
    const std::string sentinel = "unvok-test-sentinel.txt";
    Planted planted;
    planted.File(SpecialFolder(CSIDL_SYSTEM) + "\\" + sentinel, "must stay");
    planted.File(WindowsFolder() + "\\" + sentinel, "must stay");
    MakeInstallation(targetFolder);
    const std::wstring up = L"\xFF0E\xFF0E\xFF3C";  // "..\" in fullwidth forms
    const std::wstring folder = Wide(targetFolder);
    const std::wstring names[] = {
        folder + L"\\" + up + up + L"windows\xFF3Csystem32\xFF3C" + Wide(sentinel),
        folder + L"\\VOK\\" + up + up + up + L"windows\xFF3C" + Wide(sentinel),
        folder + L"\\\x0416\x0443\x043A.txt",
        folder + L"\\VOK\\\x0416\x0443\x043A.eqn",
    };
    for (const std::wstring &name : names)
        WriteFileBytes(name, "a file of the installation");

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog), 0u);

    EXPECT_EQ(ReadFileBytes(SpecialFolder(CSIDL_SYSTEM) + "\\" + sentinel), "must stay");
    EXPECT_EQ(ReadFileBytes(WindowsFolder() + "\\" + sentinel), "must stay");
    for (const std::wstring &name : names)
        EXPECT_FALSE(FileExists(name));
    EXPECT_FALSE(FileExists(targetFolder));
    ExpectRegistryAndShortcutsRemoved();
}

// The folder is known by its identity, taken once before the dialog: a folder above it swapped
// for a link, or the folder itself swapped for another one, while the dialog waits for OK, and
// nothing of either folder is deleted, nor the shortcuts and the uninstall entry.
TEST_F(UnvokRemoval, FoldersSwappedBeforeOkAreLeftAlone)
{
    const std::string apps = testRoot + "\\Apps";
    const std::string moved = testRoot + "\\Apps moved";
    const std::string victim = testRoot + "\\Victim";
    struct Case {
        const char *name;
        void (*swap)(const std::string &apps, const std::string &moved, const std::string &victim);
        std::string installation;  // where the installation is after the swap
    };
    const Case cases[] = {
        {"a folder above it swapped for a link", SwapForLink, moved + "\\Zelmo"},
        {"the folder itself swapped for another one",
         [](const std::string &apps, const std::string &moved, const std::string &victim) {
             MakeFolder(moved);
             ASSERT_TRUE(MoveFileA((apps + "\\Zelmo").c_str(), (moved + "\\Zelmo").c_str()));
             ASSERT_TRUE(MoveFileA((victim + "\\Zelmo").c_str(), (apps + "\\Zelmo").c_str()));
         },
         moved + "\\Zelmo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTree(apps);
        RemoveTree(moved);
        RemoveTree(victim);
        MakeFolder(apps);
        MakeInstallation(apps + "\\Zelmo");
        MakeFolder(victim);
        MakeFolder(victim + "\\Zelmo");
        MakeFolder(victim + "\\Zelmo\\VOK");
        for (const char *name : {"Zelmo.exe", "letter.txt", "VOK\\Mine.eqn"})
            WriteFileBytes(victim + "\\Zelmo\\" + name, "the user's own file");
        Process unvok;
        ASSERT_TRUE(StartUnvok(unvok, "/" + apps + "\\Zelmo"));
        HWND dialog = WaitForDialog(unvok);
        ASSERT_TRUE(dialog);
        c.swap(apps, moved, victim);
        EXPECT_EQ(PressOkAndWait(unvok, dialog, STOPPED), 0u);

        for (const char *name : {"Zelmo.exe", "letter.txt", "VOK\\Mine.eqn"})
            EXPECT_EQ(ReadFileBytes(apps + "\\Zelmo\\" + name), "the user's own file") << name;
        for (const char *name : installedFiles)
            EXPECT_TRUE(FileExists(c.installation + "\\" + name)) << name;
        EXPECT_TRUE(FileExists(ProgramsShortcut()));
        EXPECT_TRUE(FileExists(DesktopShortcut()));
        EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
    }
}

// The folder swapped for a link to another folder while the removal runs: every deletion looks
// first whether the folder is still the one it was, so the removal stops there. Of the other
// folder's files (of the same names) at most the one whose deletion was under way can go.
TEST_F(UnvokRemoval, AFolderSwappedDuringTheRemovalStopsIt)
{
    const int count = 4000;
    const std::string victim = testRoot + "\\Victim";
    const std::string moved = testRoot + "\\Zelmo moved";
    MakeInstallation(targetFolder);
    MakeFolder(victim);
    for (int i = 0; i < count; ++i) {
        const std::string name = "\\file" + std::to_string(i) + ".txt";
        WriteFileBytes(targetFolder + name, "a file of the installation");
        WriteFileBytes(victim + name, "the user's own file");
    }
    const int installed = FilesIn(targetFolder);

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    // Posted: a sent click would return only once the removal is over.
    PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(driver::WaitFor([&] { return FilesIn(targetFolder) < installed - 20; }, 30000));
    SwapForLink(targetFolder, moved, victim);
    EXPECT_TRUE(driver::WaitFor([&] { return !ResultText(dialog).empty(); }, 60000));
    EXPECT_EQ(CloseResult(unvok, dialog, STOPPED), 0u);

    ASSERT_GT(FilesIn(moved), 0) << "the removal was over before the swap: nothing to judge";
    EXPECT_GE(FilesIn(victim), count - 1);
    EXPECT_TRUE(FileExists(ProgramsShortcut()));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
}

// Registry links are never followed: a settings key or uninstall entry that is a link to
// another key is left, and so is the key it leads to; the rest of the removal is done.
TEST_F(UnvokRemoval, RegistryLinksAreNotFollowed)
{
    struct Case {
        const char *name;
        HKEY root;
        const char *link;
    };
    const Case cases[] = {
        {"the settings key", HKEY_CURRENT_USER, settingsKey},
        {"the uninstall entry", HKEY_LOCAL_MACHINE, uninstallKey},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Installation what;
        what.settings = c.root != HKEY_CURRENT_USER;
        what.uninstallEntry = c.root != HKEY_LOCAL_MACHINE;
        MakeInstallation(targetFolder, what);
        RegistryLink link(c.root, c.link);
        Process unvok;
        ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
        HWND dialog = WaitForDialog(unvok);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(PressOkAndWait(unvok, dialog, KEPT), 0u);

        EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, RegistryLink::targetKey, "Kept"), "yes");
        EXPECT_FALSE(FileExists(targetFolder));
        EXPECT_FALSE(FileExists(ProgramsShortcut()));
        if (c.root == HKEY_CURRENT_USER) {
            EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
        } else {
            EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, settingsKey));
        }
    }
}

// Nothing but the folder left to remove: the missing shortcuts, settings key and uninstall entry
// are no error, and nothing is shown but the dialog.
TEST_F(UnvokRemoval, MissingPartsAreNoError)
{
    Installation bare;
    bare.settings = bare.shortcuts = bare.uninstallEntry = false;
    MakeInstallation(targetFolder, bare);
    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    HWND ok = GetDlgItem(dialog, IDOK);
    SendMessageA(ok, BM_CLICK, 0, 0);
    std::vector<HWND> shown = driver::VisibleWindowsOf(unvok.Id());
    EXPECT_EQ(shown.size(), 1u) << "a message besides the dialog";
    EXPECT_EQ(unvok.WaitExit(10000), 0u);
    EXPECT_FALSE(FileExists(targetFolder));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, settingsParent));
}

// Paths that do not fit the 256-byte buffer are never built: the longest folder accepted is
// removed except for the file whose path would not fit; one character more is refused (its
// program's path would not fit).
TEST_F(UnvokRemoval, LongPathsStayInsideTheBuffer)
{
    // With "\Zelmo.exe" (or Setup's "\Zelmo.ins") the folder fills 255 bytes and the ending NUL.
    std::string longest = testRoot + "\\";
    longest += std::string(245 - longest.size(), 'z');
    ASSERT_EQ(longest.size(), 245u);
    const std::string fits = longest + "\\ab";                 // 248 characters
    const std::string tooLong = longest + "\\abcdefghijk.txt";  // 262 characters
    const std::string vokFile = longest + "\\VOK\\abcde";       // 255 characters

    MakeFolder(longest + "y");
    MakeFolder(longest + "y\\VOK");
    MakeEvidence(longest + "y");
    WriteFileBytes(longest + "y\\ab", "one character too long");
    Process refused;
    ASSERT_TRUE(StartUnvok(refused, "/" + longest + "y"));
    EXPECT_EQ(WaitForDialog(refused, 3000), (HWND)NULL);
    EXPECT_EQ(refused.WaitExit(5000), 0u);
    EXPECT_TRUE(FileExists(longest + "y\\ab"));

    MakeFolder(longest);
    MakeFolder(longest + "\\VOK");
    MakeEvidence(longest);
    WriteFileBytes(fits, "x");
    WriteFileBytes(tooLong, "x");
    WriteFileBytes(vokFile, "x");
    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + longest));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog, KEPT), 0u);
    EXPECT_FALSE(FileExists(fits));
    EXPECT_FALSE(FileExists(vokFile));
    EXPECT_FALSE(FileExists(longest + "\\VOK"));
    EXPECT_TRUE(FileExists(tooLong));
}

// Everything of the installation goes, whatever its name or attribute: names with two dots
// inside or at the start, read-only files, a read-only shortcut, and the
// settings key and uninstall entry with keys below them. The dialog then says the removal is
// whole, and closes by itself.
TEST_F(UnvokRemoval, RemovesWhatIsTheInstallations)
{
    MakeInstallation(targetFolder);
    const std::string names[] = {
        targetFolder + "\\a..b.txt",
        targetFolder + "\\..hidden",
        targetFolder + "\\VOK\\pumps..old.eqn",
        targetFolder + "\\read-only.txt",
        targetFolder + "\\VOK\\read-only.eqn",
    };
    for (const std::string &name : names)
        WriteFileBytes(name, "a file of the installation");
    for (const std::string &name : {names[3], names[4], ProgramsShortcut(), DesktopShortcut()})
        ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY)) << name;
    const std::string settingsBelow = std::string(settingsKey) + "\\Window\\Place";
    const std::string entryBelow = std::string(uninstallKey) + "\\Details";
    WriteString(HKEY_CURRENT_USER, settingsBelow.c_str(), "X", "12");
    WriteString(HKEY_LOCAL_MACHINE, entryBelow.c_str(), "Note", "a key below the entry");

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog, REMOVED), 0u);

    for (const std::string &name : names)
        EXPECT_FALSE(FileExists(name)) << name;
    EXPECT_FALSE(FileExists(targetFolder));
    ExpectRegistryAndShortcutsRemoved();
}

// Unvok.exe in the Windows folder a link: the system would delete what it leads to at the
// restart, so no deletion is asked for (neither in "Wininit.ini" nor in the system's list),
// the link stays and the dialog says something was kept.
TEST_F(UnvokRemoval, NoDeletionThroughALinkIsScheduled)
{
    ASSERT_FALSE(FileExists(InstalledUnvok())) << "left by someone else";
    const std::string canary = testRoot + "\\canary.exe";
    WriteFileBytes(canary, "must stay");
    driver::MakeUnixLink(InstalledUnvok(), canary);
    struct Unlinked {
        ~Unlinked() { RemoveUnixLink(InstalledUnvok()); }
    } unlinked;
    MakeInstallation(targetFolder);
    WritePrivateProfileStringA("Rename", "NUL", NULL, WininitPath().c_str());

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog, KEPT), 0u);

    EXPECT_FALSE(FileExists(targetFolder));
    EXPECT_EQ(ReadFileBytes(canary), "must stay");
    char value[MAX_PATH] = "";
    GetPrivateProfileStringA("Rename", "NUL", "", value, sizeof value, WininitPath().c_str());
    EXPECT_STREQ(value, "");
    for (const std::string &entry : PendingRenames())
        EXPECT_NE(lstrcmpiA(entry.c_str(), ("\\??\\" + InstalledUnvok()).c_str()), 0) << entry;
}

// ---------------------------------------------------------------------------------------------
// Setup and Unvok together

using UnvokInstaller = UnvokTest;

const std::string installFolder = testRoot + "\\Program Files\\Zelmo";

DWORD RunSetup(const std::string &folder)
{
    Process setup;
    if (!setup.Start(builtSetup, "\"" + builtSetup + "\" /S /D=" + folder))
        return 1000;
    return setup.WaitExit(60000);
}

// The target of a shortcut file and its working folder.
void ReadShortcut(const std::string &path, std::string *target, std::string *folder)
{
    *target = *folder = "<unreadable>";
    IShellLinkA *link = NULL;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                (void **)&link)))
        return;
    IPersistFile *file = NULL;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void **)&file))) {
        std::wstring wide(path.begin(), path.end());
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))) {
            char text[MAX_PATH] = "";
            link->GetPath(text, MAX_PATH, NULL, 0);
            *target = text;
            text[0] = '\0';
            link->GetWorkingDirectory(text, MAX_PATH);
            *folder = text;
        }
        file->Release();
    }
    link->Release();
}

// Setup installs everything silently into Program Files; the uninstall entry's command starts
// Unvok, which shows its dialog and on OK removes all that Setup made and the settings Zelmo
// writes.
TEST_F(UnvokInstaller, UninstallEntryRemovesWhatSetupMade)
{
    const std::string programFiles = SpecialFolder(CSIDL_PROGRAM_FILES);
    const std::string installFolder = programFiles + "\\Zelmo";
    ASSERT_FALSE(FileExists(installFolder)) << "left by someone else";
    struct Removed {
        std::string folder;
        ~Removed() { RemoveTree(folder); }
    } removed = {installFolder};
    ASSERT_EQ(RunSetup(installFolder), 0u);

    EXPECT_EQ(ReadFileBytes(installFolder + "\\Zelmo.exe"), ReadFileBytes(builtZelmo));
    EXPECT_EQ(ReadFileBytes(installFolder + "\\VOK.eqn"), ReadFileBytes(builtSampleEqn));
    EXPECT_EQ(ReadFileBytes(installFolder + "\\VOK.ref"), ReadFileBytes(builtSampleRef));
    EXPECT_EQ(ReadFileBytes(installFolder + "\\Zelmo.hlp"), ReadFileBytes(builtHelp));
    EXPECT_FALSE(ReadFileBytes(builtHelp).empty());
    EXPECT_EQ(ReadFileBytes(installFolder + "\\Zelmo.htm"), ReadFileBytes(builtHelpPage));
    EXPECT_FALSE(ReadFileBytes(builtHelpPage).empty());
    EXPECT_TRUE(IsFolder(installFolder + "\\VOK"));
    EXPECT_EQ(ReadFileBytes(InstalledUnvok()), ReadFileBytes(builtUnvok));
    CoInitialize(NULL);
    for (const std::string &shortcut : {ProgramsShortcut(), DesktopShortcut()}) {
        SCOPED_TRACE(shortcut);
        std::string target, folder;
        ReadShortcut(shortcut, &target, &folder);
        EXPECT_EQ(lstrcmpiA(target.c_str(), (installFolder + "\\Zelmo.exe").c_str()), 0) << target;
        EXPECT_EQ(lstrcmpiA(folder.c_str(), installFolder.c_str()), 0) << folder;
    }
    CoUninitialize();
    EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayName"), "Zelmo");
    const std::string command = StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString");
    EXPECT_EQ(command, "\"" + InstalledUnvok() + "\" /" + installFolder);
    // What the list of installed programs shows: version, maker and size (in kilobytes).
    EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayVersion"), "1.00A");
    EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "Publisher"), "Brenhold");
    DWORD size = 0;
    EXPECT_TRUE(driver::ReadNumber(HKEY_LOCAL_MACHINE, uninstallKey, "EstimatedSize", &size));
    // Every file Setup wrote, whatever their list: each counts whole kilobytes at most.
    size_t bytes = ReadFileBytes(InstalledUnvok()).size(), files = 1;
    for (const std::string &folder : {installFolder, installFolder + "\\VOK"})
        for (const std::string &name : NamesIn(folder))
            if (name != markerFile && !IsFolder(folder + "\\" + name)) {
                bytes += ReadFileBytes(folder + "\\" + name).size();
                ++files;
            }
    EXPECT_GE(size, bytes / 1024);
    EXPECT_LE(size, bytes / 1024 + files + 1);
    EXPECT_FALSE(ReadFileBytes(installFolder + "\\" + markerFile).empty());

    // Zelmo runs from the installed folder, opens the sample library beside it and, on
    // File > Close, keeps that file and an orderly end in its settings.
    RegDeleteKeyA(HKEY_CURRENT_USER, settingsKey);
    Process zelmo;
    ASSERT_TRUE(zelmo.Start(installFolder + "\\Zelmo.exe", "\"" + installFolder + "\\Zelmo.exe\""));
    HWND main = driver::WaitForWindow(zelmo.Id(), "vok", "Zelmo", 10000);
    ASSERT_TRUE(main != NULL);
    PostMessageA(main, WM_COMMAND, 106, 0);
    EXPECT_EQ(zelmo.WaitExit(10000), 0u);
    EXPECT_EQ(StringValue(HKEY_CURRENT_USER, settingsKey, "File"), installFolder + "\\VOK.eqn");
    DWORD open = 0;
    EXPECT_TRUE(driver::ReadNumber(HKEY_CURRENT_USER, settingsKey, "Open", &open));
    EXPECT_EQ(open, 1u);
    WriteFileBytes(installFolder + "\\VOK\\Mine.eqn", "the user's own equations");

    Process unvok;
    ASSERT_TRUE(unvok.Start("", command));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(WindowText(GetDlgItem(dialog, IDOK)), "&OK");
    EXPECT_EQ(PressOkAndWait(unvok, dialog), 0u);

    EXPECT_FALSE(FileExists(installFolder));
    EXPECT_TRUE(IsFolder(programFiles));
    ExpectRegistryAndShortcutsRemoved();
    // The NT family's own list of deletions at restart names Unvok, with no new name.
    std::vector<std::string> pending = PendingRenames();
    bool scheduled = false;
    for (size_t i = 0; i + 1 < pending.size(); i += 2)
        if (lstrcmpiA(pending[i].c_str(), ("\\??\\" + InstalledUnvok()).c_str()) == 0 && pending[i + 1].empty())
            scheduled = true;
    EXPECT_TRUE(scheduled);
}

// Setup never installs where Unvok would empty a folder that is not Zelmo's. (A drive's root
// NSIS itself never takes from /D.)
TEST_F(UnvokInstaller, RefusesFoldersUnvokMustNotEmpty)
{
    const std::string used = testRoot + "\\Documents";
    MakeFolder(used);
    WriteFileBytes(used + "\\letter.txt", "the user's own file");
    struct Case {
        const char *name;
        std::string folder;
    };
    const Case cases[] = {
        {"a folder holding other files", used},
        {"the Windows folder", WindowsFolder()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunSetup(c.folder), 2u);
        EXPECT_FALSE(FileExists(c.folder + "\\Zelmo.exe"));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
    }
    EXPECT_EQ(ReadFileBytes(used + "\\letter.txt"), "the user's own file");
}

// Setup and Unvok judge a folder by the same rules: what Setup installs into, Unvok removes
// again, whole; what Unvok refuses, a silent Setup refuses with exit code 2 and installs
// nothing. (Setup refuses a little more: folders holding other files, and the two longest
// folders Unvok would take but could not empty, since "\Zelmo.exe" would not fit its paths.)
TEST_F(UnvokInstaller, SetupAndUnvokAgreeOnTheFolder)
{
    MakeInstallation(targetFolder);  // what the relative forms name from the test root
    const std::string used = testRoot + "\\Letters";
    MakeFolder(used);
    WriteFileBytes(used + "\\letter.txt", "the user's own file");
    driver::MakeUnixLink(testRoot + "\\Link", targetFolder);
    MakeFolder(testRoot + "\\Inst ");
    // 245 characters: with "\Zelmo.exe" and its NUL it fills Unvok's 256-byte buffer.
    const std::string longest = testRoot + "\\" + std::string(245 - testRoot.size() - 1, 'L');
    const std::string programFiles = SpecialFolder(CSIDL_PROGRAM_FILES);
    char shortName[MAX_PATH] = "";
    GetShortPathNameA(programFiles.c_str(), shortName, MAX_PATH);
    ASSERT_STRNE(shortName, programFiles.c_str()) << "no short name to try";
    const std::string profile = SpecialFolder(CSIDL_PROFILE);

    enum Unvok { REMOVES, REFUSES, NOT_ASKED };
    struct Case {
        const char *name;
        std::string folder;   // as given to Setup's /D= and after Unvok's skipped character
        DWORD setupCode;
        Unvok unvok;
        std::string planted;  // where a Setup refused, an installation is planted for Unvok
        std::string installed;  // where Setup installs, when it does
    };
    const std::string dotted = testRoot + "\\Spare\\..\\Zelmo dotted";
    const Case cases[] = {
        {"a new folder", installFolder, 0, REMOVES, "", installFolder},
        {"dot components", dotted, 0, REMOVES, "", testRoot + "\\Zelmo dotted"},
        {"the longest folder", longest, 0, REMOVES, "", longest},
        {"one character longer", longest + "L", 2, NOT_ASKED, "", ""},
        {"too long for Unvok", longest + "LLL", 2, REFUSES, longest + "LLL", ""},
        {"a drive's root", "C:\\", 2, REFUSES, "C:", ""},
        {"drive-relative", "C:Zelmo", 2, REFUSES, "", ""},
        {"relative", "Zelmo", 2, REFUSES, "", ""},
        {"a network path", "\\\\server\\share\\Zelmo", 2, REFUSES, "", ""},
        {"the Windows folder by dot components", testRoot + "\\..\\windows", 2, REFUSES, WindowsFolder(), ""},
        {"the system folder", SpecialFolder(CSIDL_SYSTEM), 2, REFUSES, SpecialFolder(CSIDL_SYSTEM), ""},
        {"the Program Files folder", programFiles, 2, REFUSES, programFiles, ""},
        {"the Program Files folder by its short name", shortName, 2, REFUSES, programFiles, ""},
        {"the profile", profile, 2, REFUSES, profile, ""},
        {"the folder of all profiles", profile.substr(0, profile.rfind('\\')), 2, REFUSES,
         profile.substr(0, profile.rfind('\\')), ""},
        {"the desktop", SpecialFolder(CSIDL_DESKTOPDIRECTORY), 2, REFUSES, SpecialFolder(CSIDL_DESKTOPDIRECTORY), ""},
        {"the documents", SpecialFolder(CSIDL_PERSONAL), 2, REFUSES, SpecialFolder(CSIDL_PERSONAL), ""},
        {"a folder of the user's files", used, 2, REFUSES, "", ""},
        {"a link to an installation", testRoot + "\\Link", 2, REFUSES, "", ""},
        {"a folder name ending with a blank", testRoot + "\\Inst \\Zelmo", 2, REFUSES, testRoot + "\\Inst \\Zelmo", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Process setup;
        ASSERT_TRUE(setup.Start(builtSetup, "\"" + builtSetup + "\" /S /D=" + c.folder));
        EXPECT_EQ(setup.WaitExit(60000), c.setupCode);
        if (c.setupCode != 0) {
            EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
            if (!c.planted.empty()) {
                EXPECT_FALSE(FileExists(c.planted + "\\Zelmo.exe"));
            }
            if (c.unvok == REFUSES) {
                Planted planted;
                if (!c.planted.empty())
                    planted.Installation(c.planted);
                EXPECT_TRUE(RefusedAtOnce("/" + c.folder, testRoot));
                if (!c.planted.empty()) {
                    EXPECT_TRUE(FileExists(c.planted + "\\Zelmo.exe"));
                }
            }
            continue;
        }
        EXPECT_TRUE(FileExists(c.installed + "\\Zelmo.exe"));
        const std::string command = StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString");
        EXPECT_EQ(command, "\"" + InstalledUnvok() + "\" /" + c.installed);
        Process unvok;
        ASSERT_TRUE(unvok.Start("", command));
        HWND dialog = WaitForDialog(unvok);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(PressOkAndWait(unvok, dialog), 0u);
        EXPECT_FALSE(FileExists(c.installed));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
    }
    EXPECT_EQ(ReadFileBytes(used + "\\letter.txt"), "the user's own file");
    for (const char *name : installedFiles)
        EXPECT_TRUE(FileExists(targetFolder + "\\" + name)) << name;
}

// A window on the desktop finds its way to the user: without /S a refused folder is explained
// in a message, when Setup starts with it and again when the folder page is left with it.
TEST_F(UnvokInstaller, AnInteractiveSetupExplainsARefusal)
{
    const std::string system = SpecialFolder(CSIDL_SYSTEM);
    Process setup;
    ASSERT_TRUE(setup.Start(builtSetup, "\"" + builtSetup + "\" /D=" + system));
    // A message box has the caption alone; the main window adds the page's name to it.
    auto waitForBox = [&] { return driver::WaitForMessageBox(setup.Id(), "Zelmo Setup", 10000).box; };
    HWND box = waitForBox();
    ASSERT_TRUE(box);
    std::string text = WindowText(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(text.find(system), std::string::npos) << text;
    EXPECT_NE(text.find("folder of the system"), std::string::npos) << text;
    driver::PressButton(box, IDOK);

    HWND main = driver::WaitForWindow(setup.Id(), "#32770", "Zelmo Setup: Installation Folder", 10000);
    ASSERT_TRUE(main);
    // The folder field of the page (control 1019 of the page inside) shows the folder asked for.
    HWND page = FindWindowExA(main, nullptr, "#32770", nullptr);
    wchar_t shown[MAX_PATH] = L"";
    SendMessageW(GetDlgItem(page, 1019), WM_GETTEXT, MAX_PATH, (LPARAM)shown);
    EXPECT_EQ(std::wstring(shown), std::wstring(system.begin(), system.end()));
    // The folder page's Install button: posted, since the message box it opens is modal.
    PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(main, IDOK));
    box = waitForBox();
    ASSERT_TRUE(box);
    text = WindowText(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(text.find("folder of the system"), std::string::npos) << text;
    driver::PressButton(box, IDOK);
    EXPECT_TRUE(IsWindowVisible(main)) << "the folder page stays to choose again";

    PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(main, IDCANCEL));
    EXPECT_NE(setup.WaitExit(10000), (DWORD)STILL_ACTIVE);
    EXPECT_FALSE(FileExists(system + "\\Zelmo.exe"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
}

// Setup and Unvok name the folder alike: a folder whose name the code page cannot spell exactly
// (it would become another folder's name, or question marks) is refused by both, and the folder
// that the code page's spelling names is left alone.
TEST_F(UnvokInstaller, FoldersTheCodePageCannotSpellAreRefused)
{
    Installation filesOnly;
    filesOnly.settings = filesOnly.shortcuts = filesOnly.uninstallEntry = false;
    MakeInstallation(targetFolder, filesOnly);  // where "Ｚelmo" lands
    const std::string sibling = testRoot + "\\Sibling";  // where "Ｎ＼..＼Sibling" lands
    MakeInstallation(sibling, filesOnly);
    const std::wstring root = Wide(testRoot);
    const std::wstring cyrillic = root + L"\\\x0416\x0443\x043A";
    MakeFolder(cyrillic);
    MakeFolder(cyrillic + L"\\VOK");
    WriteFileBytes(cyrillic + L"\\Zelmo.exe", "an installation made by hand");
    struct Case {
        const char *name;
        std::wstring folder;
    };
    const Case cases[] = {
        {"fullwidth letter and backslashes", root + L"\\\xFF2E\xFF3C..\xFF3CSibling"},
        {"a fullwidth letter", root + L"\\\xFF3A" L"elmo"},
        {"Cyrillic letters", cyrillic},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Process setup;
        ASSERT_TRUE(setup.Start(Wide(builtSetup), L"\"" + Wide(builtSetup) + L"\" /S /D=" + c.folder));
        EXPECT_EQ(setup.WaitExit(60000), 2u);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
        EXPECT_TRUE(RefusedAtOnce(L"/" + c.folder));
        for (const std::string &folder : {targetFolder, sibling})
            for (const char *name : installedFiles)
                EXPECT_TRUE(FileExists(folder + "\\" + name)) << folder << "\\" << name;
    }
    EXPECT_FALSE(FileExists(cases[0].folder));
    EXPECT_FALSE(FileExists(cases[1].folder));
    EXPECT_TRUE(FileExists(cyrillic + L"\\VOK"));
}

// Setup installs over an earlier installation only where the folder holds Zelmo's own files
// and nothing else, each a file (VOK a folder) of the folder's own: another program's folder
// with a Zelmo.exe among its files, or one whose Zelmo.exe is a link, is refused with nothing
// written, here or where a link leads.
TEST_F(UnvokInstaller, SetupTakesOnlyAnEarlierInstallation)
{
    const std::string folder = testRoot + "\\Existing";
    const std::string elsewhere = testRoot + "\\Elsewhere";
    MakeFolder(elsewhere);
    WriteFileBytes(elsewhere + "\\program.exe", "another program");
    struct Case {
        const char *name;
        void (*make)(const std::string &folder, const std::string &elsewhere);
        DWORD code;
    };
    const Case cases[] = {
        {"Zelmo's own files and VOK",
         [](const std::string &folder, const std::string &) {
             for (const char *name : {"Zelmo.exe", "Zelmo.hlp", "Zelmo.htm", "Unvok.exe", "VOK.eqn", "VOK.ref"})
                 WriteFileBytes(folder + "\\" + name, "an earlier installation");
             MakeFolder(folder + "\\VOK");
             WriteFileBytes(folder + "\\VOK\\Mine.eqn", "the user's own equations");
         },
         0},
        {"another program's folder with a Zelmo.exe",
         [](const std::string &folder, const std::string &) {
             WriteFileBytes(folder + "\\Zelmo.exe", "another program");
             WriteFileBytes(folder + "\\Other.dll", "another program");
         },
         2},
        {"a Zelmo.exe that is a link",
         [](const std::string &folder, const std::string &elsewhere) {
             driver::MakeUnixLink(folder + "\\Zelmo.exe", elsewhere + "\\program.exe");
         },
         2},
        {"a VOK.eqn that is a folder",
         [](const std::string &folder, const std::string &) { MakeFolder(folder + "\\VOK.eqn"); }, 2},
        {"a VOK that is a link",
         [](const std::string &folder, const std::string &elsewhere) {
             driver::MakeUnixLink(folder + "\\VOK", elsewhere);
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTree(folder);
        MakeFolder(folder);
        c.make(folder, elsewhere);
        EXPECT_EQ(RunSetup(folder), c.code);
        EXPECT_EQ(ReadFileBytes(elsewhere + "\\program.exe"), "another program");
        if (c.code == 0) {
            EXPECT_EQ(ReadFileBytes(folder + "\\Zelmo.exe"), ReadFileBytes(builtZelmo));
            EXPECT_EQ(ReadFileBytes(folder + "\\VOK\\Mine.eqn"), "the user's own equations");
        } else {
            EXPECT_TRUE(ReadFileBytes(folder + "\\Zelmo.exe") != ReadFileBytes(builtZelmo)) << "written";
            EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
        }
        ClearInstallation();
    }
}

// Installing again over an installation keeps the user's equations in the sample library.
TEST_F(UnvokInstaller, ReinstallKeepsTheSampleLibrary)
{
    ASSERT_EQ(RunSetup(installFolder), 0u);
    WriteFileBytes(installFolder + "\\VOK.eqn", "changed by the user");
    WriteFileBytes(installFolder + "\\Zelmo.exe", "an older Zelmo");
    ASSERT_EQ(RunSetup(installFolder), 0u);
    EXPECT_EQ(ReadFileBytes(installFolder + "\\VOK.eqn"), "changed by the user");
    EXPECT_EQ(ReadFileBytes(installFolder + "\\Zelmo.exe"), ReadFileBytes(builtZelmo));
}

// How many names a file has (hard links), 0 when it cannot be opened.
DWORD NamesOf(const std::string &path)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION information = {};
    GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    return information.nNumberOfLinks;
}

// Setup writes nothing through a link: a file of an earlier installation, Unvok.exe in the
// Windows folder or a shortcut that is a link or has a second name (a hard link) is refused,
// with exit code 2, before anything is written; the files the links lead to keep their bytes,
// and the installation stays as it was.
TEST_F(UnvokInstaller, SetupWritesThroughNoLink)
{
    Planted planted;
    const std::string systemCanary = SpecialFolder(CSIDL_SYSTEM) + "\\unvok-test-important.dll";
    planted.File(systemCanary, "a system file");
    const std::string otherProgram = testRoot + "\\Other\\program.exe";
    MakeFolder(testRoot + "\\Other");
    WriteFileBytes(otherProgram, "another program");
    ASSERT_EQ(RunSetup(installFolder), 0u);
    const std::string installedProgram = ReadFileBytes(installFolder + "\\Zelmo.exe");

    enum Kind { HARD, SYMBOLIC };
    struct Case {
        std::string name;     // what Setup would write
        const std::string *leadsTo;
        Kind kind;
    };
    const Case cases[] = {
        {installFolder + "\\Zelmo.exe", &systemCanary, HARD},
        {installFolder + "\\Zelmo.hlp", &otherProgram, HARD},
        {installFolder + "\\VOK.eqn", &otherProgram, HARD},
        {InstalledUnvok(), &systemCanary, HARD},
        {InstalledUnvok(), &otherProgram, SYMBOLIC},
        {ProgramsShortcut(), &otherProgram, SYMBOLIC},
        {DesktopShortcut(), &systemCanary, HARD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name + (c.kind == HARD ? " (hard link)" : " (symbolic link)"));
        const std::string kept = c.name + ".unvok-test";
        ASSERT_TRUE(MoveFileA(c.name.c_str(), kept.c_str())) << GetLastError();
        if (c.kind == HARD) {
            ASSERT_TRUE(CreateHardLinkA(c.name.c_str(), c.leadsTo->c_str(), NULL)) << GetLastError();
            ASSERT_EQ(NamesOf(*c.leadsTo), 2u);
        } else {
            driver::MakeUnixLink(c.name, *c.leadsTo);
        }
        EXPECT_EQ(RunSetup(installFolder), 2u);
        EXPECT_EQ(ReadFileBytes(systemCanary), "a system file");
        EXPECT_EQ(ReadFileBytes(otherProgram), "another program");
        EXPECT_EQ(ReadFileBytes(installFolder + "\\Zelmo.exe"),
                  c.name == installFolder + "\\Zelmo.exe" ? "a system file" : installedProgram);
        if (c.kind == HARD)
            EXPECT_TRUE(DeleteFileA(c.name.c_str()));  // a hard link's name goes alone
        else
            RemoveUnixLink(c.name);
        ASSERT_TRUE(MoveFileA(kept.c_str(), c.name.c_str())) << GetLastError();
    }
    EXPECT_EQ(ReadFileBytes(systemCanary), "a system file");
    EXPECT_EQ(NamesOf(systemCanary), 1u);
    EXPECT_EQ(RunSetup(installFolder), 0u);
    RemoveTree(installFolder);
}

// Setup installs into no folder that Unvok would not take for an installation: the user's
// own folders (pictures, music, downloads, templates, favourites, the public music, start-up,
// temporary files) and no folder inside the Windows folder, new or not. Exit code 2, nothing
// written there, no entry.
TEST_F(UnvokInstaller, SetupRefusesTheUsersAndTheSystemsFolders)
{
    const std::string windows = WindowsFolder();
    struct Case {
        const char *name;
        std::string folder;
    };
    const Case cases[] = {
        {"the pictures", SpecialFolder(CSIDL_MYPICTURES)},
        {"the music", SpecialFolder(CSIDL_MYMUSIC)},
        {"the downloads", KnownFolder(FOLDERID_Downloads)},
        {"the templates", SpecialFolder(CSIDL_TEMPLATES)},
        {"the favourites", SpecialFolder(CSIDL_FAVORITES)},
        {"the public music", SpecialFolder(CSIDL_COMMON_MUSIC)},
        {"the start-up folder", SpecialFolder(CSIDL_STARTUP)},
        {"the user's temporary folder", TempFolder()},
        {"a new folder inside the Windows folder", windows + "\\Zelmo"},
        {"a new folder in the fonts folder", windows + "\\Fonts\\Zelmo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.folder.empty());
        struct Removed {
            std::string folder;
            bool existed;
            ~Removed()
            {
                if (!existed)
                    RemoveTree(folder);
            }
        } removed = {c.folder, FileExists(c.folder)};
        EXPECT_EQ(RunSetup(c.folder), 2u);
        EXPECT_FALSE(FileExists(c.folder + "\\Zelmo.exe"));
        EXPECT_FALSE(FileExists(c.folder + "\\" + markerFile));
        EXPECT_EQ(FileExists(c.folder), removed.existed);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
    }
}

// A drive letter that no drive has, "" when every one is taken.
std::string FreeDrive()
{
    DWORD drives = GetLogicalDrives();
    for (char letter = 'Q'; letter <= 'Y'; ++letter)
        if (!(drives & (1u << (letter - 'A'))))
            return std::string(1, letter) + ":";
    return "";
}

// The uninstall entry and the shortcuts as they are now.
struct EntryAndShortcuts {
    std::string command, location, programsTarget, desktopTarget;
};
EntryAndShortcuts ReadEntryAndShortcuts()
{
    EntryAndShortcuts now;
    now.command = StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString");
    now.location = StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "InstallLocation");
    std::string folder;
    CoInitialize(NULL);
    ReadShortcut(ProgramsShortcut(), &now.programsTarget, &folder);
    ReadShortcut(DesktopShortcut(), &now.desktopTarget, &folder);
    CoUninitialize();
    return now;
}

// A Setup that cannot write everything ends with exit code 2 and leaves the installation that
// was there as it was: its entry and shortcuts still name it. A second folder is refused while
// the entry names an installation. A new folder (and every folder above it that Setup made)
// is taken back.
TEST_F(UnvokInstaller, ASetupThatCannotWriteEverythingChangesNothing)
{
    const std::string drive = FreeDrive();
    ASSERT_FALSE(drive.empty());
    ASSERT_EQ(RunSetup(installFolder), 0u);
    const EntryAndShortcuts before = ReadEntryAndShortcuts();
    ASSERT_EQ(before.command, "\"" + InstalledUnvok() + "\" /" + installFolder);
    // No folder appears beside the installation, nor in the system's Program Files.
    const std::string folders[] = {testRoot + "\\Program Files", SpecialFolder(CSIDL_PROGRAM_FILES), testRoot};
    std::vector<std::string> namesBefore[3];
    for (int i = 0; i < 3; ++i)
        namesBefore[i] = NamesIn(folders[i]);
    struct Case {
        const char *name;
        std::string folder;
    };
    const Case afterAnInstallation[] = {
        {"a drive that is not there", drive + "\\Zelmo"},
        {"a second folder", testRoot + "\\Second\\Zelmo"},
    };
    for (const Case &c : afterAnInstallation) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunSetup(c.folder), 2u);
        const EntryAndShortcuts after = ReadEntryAndShortcuts();
        EXPECT_EQ(after.command, before.command);
        EXPECT_EQ(after.location, before.location);
        EXPECT_EQ(after.programsTarget, before.programsTarget);
        EXPECT_EQ(after.desktopTarget, before.desktopTarget);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(NamesIn(folders[i]), namesBefore[i]) << folders[i];
    }
    EXPECT_EQ(ReadFileBytes(installFolder + "\\Zelmo.exe"), ReadFileBytes(builtZelmo));
    // The folder of the installation itself is taken again.
    EXPECT_EQ(RunSetup(installFolder), 0u);
    RemoveTree(installFolder);
    ClearInstallation();

    // No installation before: nothing is left of a Setup that failed.
    WriteFileBytes(testRoot + "\\a file", "not a folder");
    Planted planted;
    const Case fresh[] = {
        {"a folder below a file", testRoot + "\\a file\\Zelmo"},
        {"Unvok.exe cannot be written", testRoot + "\\New\\Deeper\\Zelmo"},
    };
    for (const Case &c : fresh) {
        SCOPED_TRACE(c.name);
        if (c.folder.find("New") != std::string::npos) {
            DeleteFileA(InstalledUnvok().c_str());  // the one the first Setup installed
            planted.Folder(InstalledUnvok());  // a folder of that name, not empty
            planted.File(InstalledUnvok() + "\\kept.txt", "must stay");
        }
        EXPECT_EQ(RunSetup(c.folder), 2u);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
        EXPECT_FALSE(FileExists(ProgramsShortcut()));
        EXPECT_FALSE(FileExists(DesktopShortcut()));
        EXPECT_FALSE(FileExists(testRoot + "\\New")) << "a folder Setup made and did not use";
    }
    EXPECT_EQ(ReadFileBytes(testRoot + "\\a file"), "not a folder");
}

// A removal schedules Unvok's deletion for the restart; installing again takes that deletion
// back (from the system's list and from "Wininit.ini"), so the new Unvok.exe survives the
// restart. Other pending entries stay.
TEST_F(UnvokInstaller, InstallingAgainCancelsThePendingDeletion)
{
    ASSERT_EQ(RunSetup(installFolder), 0u);
    Process unvok;
    ASSERT_TRUE(unvok.Start("", StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString")));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog), 0u);
    const std::string pendingUnvok = "\\??\\" + InstalledUnvok();
    auto scheduled = [&] {
        std::vector<std::string> pending = PendingRenames();
        for (size_t i = 0; i + 1 < pending.size(); i += 2)
            if (lstrcmpiA(pending[i].c_str(), pendingUnvok.c_str()) == 0 && pending[i + 1].empty())
                return true;
        return false;
    };
    ASSERT_TRUE(scheduled());
    const std::string other = "\\??\\" + testRoot + "\\other.tmp";
    WriteFileBytes(testRoot + "\\other.tmp", "another program's leftover");
    ASSERT_TRUE(MoveFileExA((testRoot + "\\other.tmp").c_str(), NULL, MOVEFILE_DELAY_UNTIL_REBOOT)) << GetLastError();
    std::vector<std::string> pending = PendingRenames();
    ASSERT_NE(std::find(pending.begin(), pending.end(), other), pending.end());

    ASSERT_EQ(RunSetup(installFolder), 0u);
    EXPECT_FALSE(scheduled());
    pending = PendingRenames();
    EXPECT_NE(std::find(pending.begin(), pending.end(), other), pending.end()) << "another deletion was lost";
    char value[MAX_PATH] = "";
    GetPrivateProfileStringA("Rename", "NUL", "", value, sizeof value, WininitPath().c_str());
    EXPECT_STRNE(value, InstalledUnvok().c_str());
    EXPECT_EQ(ReadFileBytes(InstalledUnvok()), ReadFileBytes(builtUnvok));
    RemoveTree(installFolder);
}

// A /D= folder longer than NSIS's strings would be cut to another folder: refused, with exit
// code 2 and nothing installed, neither where it leads nor where its cut form would.
TEST_F(UnvokInstaller, AnOverLongFolderIsRefused)
{
    std::string folder = testRoot + "\\Zelmo";
    while (folder.size() < 1100)
        folder += "\\y\\..";
    EXPECT_EQ(RunSetup(folder), 2u);
    EXPECT_FALSE(FileExists(testRoot + "\\Zelmo"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
}

}  // namespace
