/*
 * Drives the program from a separate process: its folder is prepared and its executable started,
 * then commands, clicks and keys go in as window messages and the results are read back from
 * windows, screen pixels, clipboard and registry. A Program must be prepared before it is
 * launched, and Launch fills in the main window handle that the page, menu and input methods start
 * from. Posted input returns before the program has acted on it, so callers wait for an effect
 * they can see. Pictures and pixels come from the screen, so a window lying over the one in
 * question shows up in them.
 */
#include "tests/gui/window_driver.h"
#include "tests/gui/zelmo_ids.h"

#include <stdio.h>
#include <string.h>

namespace driver {

namespace {

const char SETTINGS_KEY[] = "Software\\Brenhold\\VOK";

// Stores the low byte first whatever the host's byte order: 300 (0x12C) becomes 2C 01 00 00. The
// four bytes must already exist, since the string is not grown.
void PutLittleEndian(std::string &bytes, size_t at, unsigned value)
{
    for (int i = 0; i < 4; i++)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Overwrites in place and adds no terminator; the zeros the buffer was filled with end the text.
// The caller makes sure that it fits.
void PutText(std::string &bytes, size_t at, const std::string &text)
{
    memcpy(&bytes[at], text.data(), text.size());
}

struct PageSignature {
    const char *templateName;
    int id;
    const char *className;
};

// Each page is known by one control no other page has.
const PageSignature pageSignatures[] = {
    {"VrsDlg", ids::VAR_FIELD, "data"},        {"EqnDlg", ids::EQN_LIST, "ListBox"},
    {"NewDlg", ids::EDITOR_EQUATION, "Edit"},  {"RefDlg", ids::REF_ENTRIES, "ListBox"},
    {"GphDlg", ids::GPH_VARIABLE, "ComboBox"}, {"PrnDlg", ids::PRN_LIST, "ListBox"},
    {"FleDlg", ids::FLE_ENTRIES, "SysListView32"},
};

// Both the id and the class must match, so another kind of control that happens to share the id
// does not identify the page.
bool IsPage(HWND page, const PageSignature &signature)
{
    HWND control = GetDlgItem(page, signature.id);
    return control != nullptr && lstrcmpiA(ClassName(control).c_str(), signature.className) == 0;
}

// An empty name means a page that has controls but fits no signature.
std::string NameOfPage(HWND page)
{
    for (const PageSignature &signature : pageSignatures)
        if (IsPage(page, signature))
            return signature.templateName;
    // The about page has no controls at all.
    return GetWindow(page, GW_CHILD) == nullptr ? "AbtDlg" : "";
}

// Lists the direct children that are dialogs (#32770 is the system's dialog class), hidden ones
// included, topmost first.
std::vector<HWND> Pages(HWND main)
{
    std::vector<HWND> pages;
    for (HWND child = GetWindow(main, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassName(child) == "#32770")
            pages.push_back(child);
    return pages;
}

}  // namespace

// The layout is a 24-byte header followed by 576 bytes a record: title at 0, id at 60, text at 64,
// values from 320 in steps of 16. Lengths are not checked here: a title has 60 bytes, the text
// 256, and there is room for 16 values of 16 bytes. Record 1 starts at 600, so its third value
// lies at 600 + 320 + 32 = 952.
std::string EquationsFile(const std::vector<Record> &records, int currentIndex)
{
    std::string bytes(24 + 576 * records.size(), '\0');
    // The length is given explicitly and counts the 0x1A; bytes 11 to 15 stay zero.
    PutText(bytes, 0, std::string("VOK DATA\r\n\x1A", 11));
    PutLittleEndian(bytes, 16, static_cast<unsigned>(records.size()));
    // An index of -1 is stored as FF FF FF FF.
    PutLittleEndian(bytes, 20, static_cast<unsigned>(currentIndex));
    for (size_t i = 0; i < records.size(); i++) {
        size_t at = 24 + 576 * i;
        PutText(bytes, at, records[i].title);
        PutLittleEndian(bytes, at + 60, records[i].id);
        PutText(bytes, at + 64, records[i].text);
        for (size_t v = 0; v < records[i].values.size(); v++)
            PutText(bytes, at + 320 + 16 * v, records[i].values[v]);
    }
    return bytes;
}

// The result is ignored, so a key that does not exist is no error.
void ClearSettings()
{
    RegDeleteKeyA(HKEY_CURRENT_USER, SETTINGS_KEY);
}

// With a negative openValue an "Open" value already in the key is not removed; call ClearSettings
// first when it must be absent.
void WriteSettings(const std::string &file, int openValue, Caller caller)
{
    WriteString(HKEY_CURRENT_USER, SETTINGS_KEY, "File", file, caller);
    if (openValue >= 0)
        WriteNumber(HKEY_CURRENT_USER, SETTINGS_KEY, "Open", static_cast<DWORD>(openValue), caller);
}

bool ReadSettingFile(std::string *file)
{
    return ReadString(HKEY_CURRENT_USER, SETTINGS_KEY, "File", file);
}

bool ReadSettingOpen(DWORD *open)
{
    return ReadNumber(HKEY_CURRENT_USER, SETTINGS_KEY, "Open", open);
}

COLORREF ClientPixel(HWND window, int x, int y)
{
    POINT point = {x, y};
    ClientToScreen(window, &point);
    HDC screen = GetDC(nullptr);
    COLORREF colour = GetPixel(screen, point.x, point.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// Copies the client area from the screen into a 32-bit bitmap, then into pixels_ row by row, so
// that nothing of GDI is kept once the constructor returns.
Snapshot::Snapshot(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    width = client.right;
    height = client.bottom;
    POINT corner = {0, 0};
    ClientToScreen(window, &corner);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // With 32 bits a pixel the rows need no padding either, so the pixels can be read as one run
    // of width * height values.
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, corner.x, corner.y, SRCCOPY);
    // GDI may batch its drawing; the copy has to be finished before the bits are read directly.
    GdiFlush();
    const unsigned *quads = static_cast<const unsigned *>(bits);
    for (int i = 0; i < width * height; i++) {
        unsigned q = quads[i];
        // The bitmap holds 0x00RRGGBB while a COLORREF is 0x00BBGGRR: 0x00FF8000 becomes RGB(255,
        // 128, 0), which is 0x000080FF.
        pixels_.push_back(RGB((q >> 16) & 0xFF, (q >> 8) & 0xFF, q & 0xFF));
    }
    // The bitmap must be out of the device context before it is deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// A point outside the picture gives CLR_INVALID, which no stored pixel equals. In a picture 100
// wide, (5, 2) is element 205.
COLORREF Snapshot::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return CLR_INVALID;
    return pixels_[y * width + x];
}

bool ShowsColour(HWND window, int x, int y, COLORREF colour)
{
    return WaitFor([&] { return ClientPixel(window, x, y) == colour; });
}

void WaitUntilMessagesHandled(HWND edit)
{
    // Messages sent to the program come before those posted: the flag is cleared by one sent
    // and set by one posted, twice, so that what the first handling posted comes before the
    // second flag.
    for (int round = 0; round < 2; round++) {
        // SendMessage returns only after the edit has cleared the flag, so a flag seen set below
        // comes from this round's post.
        SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
        PostMessageA(edit, EM_SETMODIFY, TRUE, 0);
        EXPECT_TRUE(WaitFor([&] { return SendMessageA(edit, EM_GETMODIFY, 0, 0) != 0; }, 10000))
            << "the program did not come to a message posted to it";
    }
    // Leaves the edit unmodified, whatever the rounds did to its flag.
    SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
}

std::string ClipboardText()
{
    std::string text = "<none>";
    if (!driver::WaitFor([] { return OpenClipboard(nullptr) != 0; }))
        return "<not opened>";
    HANDLE data = GetClipboardData(CF_TEXT);
    if (data != nullptr) {
        const char *bytes = static_cast<const char *>(GlobalLock(data));
        if (bytes != nullptr) {
            // The block can be larger than its text and need not hold a NUL, so the search for one
            // stops at the block's size.
            text.assign(bytes, strnlen(bytes, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    // The data handle belongs to the clipboard: it is unlocked but not freed, and the text is
    // copied out before closing.
    CloseClipboard();
    return text;
}

void SetClipboardText(const std::string &text)
{
    // A failed ASSERT_TRUE leaves only this function; the caller runs on.
    ASSERT_TRUE(driver::WaitFor([] { return OpenClipboard(nullptr) != 0; }));
    EmptyClipboard();
    // The clipboard wants movable memory, and CF_TEXT ends with a NUL, hence the extra byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // Once the clipboard has accepted the block the system owns it, so it is not freed here.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

// Takes the whole window, frame included. False means that the file could not be opened or not all
// bytes were written; in the second case a partial file remains.
bool SaveWindowPicture(HWND window, const std::string &path)
{
    RECT r;
    GetWindowRect(window, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    // A positive height gives bottom-up rows, the usual order in a BMP file, so the bits can be
    // written out unchanged.
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS,
                                       &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of colour and a row
    // of 16.
    DWORD rowBytes = (width * 3 + 3) & ~3u;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + rowBytes * height;
    std::string bytes(reinterpret_cast<const char *>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char *>(&header), sizeof header);
    // The bits belong to the bitmap and must be copied before it is deleted.
    bytes.append(static_cast<const char *>(bits), rowBytes * height);
    DeleteObject(picture);
    FILE *out = fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    fclose(out);
    return written;
}

MessageBoxSeen WaitForMessageBox(DWORD processId, int milliseconds)
{
    return WaitForMessageBox(processId, "VOK", milliseconds);
}

// False when the folder is refused, when something of it survives the removal, or when the program
// cannot be copied in.
bool Program::Prepare(const std::string &where)
{
    folder = where;
    // A fresh folder: remove what an earlier run left, which may hold paths longer than
    // MAX_PATH (a test of long paths that did not get to its end). The shell's own deletion
    // is no use for that: under Wine, a path too long to join makes it go on in the current
    // folder, and it empties that instead. Only an absolute path is a folder of the test's own.
    if (folder.size() <= 3 || folder[1] != ':' || folder[2] != '\\')
        return false;
    RemoveTree(folder);
    if (FileExists(folder))
        return false;
    // Makes one missing parent level at most. The results of both CreateDirectoryA calls are
    // ignored because the parent may exist already; a folder that could not be made shows when the
    // copy fails.
    size_t slash = folder.rfind('\\');
    if (slash != std::string::npos)
        CreateDirectoryA(folder.substr(0, slash).c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    return CopyFileA(FromUnixPath(ZELMO_EXE).c_str(), (folder + "\\Zelmo.exe").c_str(), FALSE) != 0;
}

bool Program::Launch()
{
    // The pointer away from where the program's windows come, so that it points at none of
    // them until a test moves it.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 8, GetSystemMetrics(SM_CYSCREEN) - 8);
    std::string exe = folder + "\\Zelmo.exe";
    if (!process_.Start(exe, exe, folder))
        return false;
    processId = process_.Id();
    // Another instance may have a window of the same class and title, so the search goes on
    // through all matches until one is visible and belongs to the process just started.
    WaitFor([&] {
        HWND found = nullptr;
        while ((found = FindWindowExA(nullptr, found, "vok", "Zelmo")) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(found, &owner);
            if (owner == processId && IsWindowVisible(found)) {
                main = found;
                return true;
            }
        }
        return false;
    });
    return main != nullptr;
}

// The command is posted, so a program that does not respond costs the ten-second limit rather than
// blocking the test. The code starts as 1 so that only an exit code really obtained can count as
// success.
bool Program::CloseNormally()
{
    if (!process_.Started())
        return false;
    PostMessageA(main, WM_COMMAND, 106, 0);
    DWORD code = 1;
    bool ended = process_.Release(10000, &code);
    return ended && code == 0;
}

void Program::Kill()
{
    process_.Kill();
}

// Runs on every way out of a test, an early return after a failed assertion included.
Program::~Program()
{
    Kill();
}

// Finds hidden pages too; VisiblePage is the one that looks at visibility.
HWND Program::Page(const char *templateName) const
{
    for (HWND page : Pages(main))
        if (NameOfPage(page) == templateName)
            return page;
    return nullptr;
}

HWND Program::Control(const char *templateName, int id) const
{
    HWND page = Page(templateName);
    return page != nullptr ? GetDlgItem(page, id) : nullptr;
}

HWND Program::VisiblePage() const
{
    // The pages are looked at one by one from this process: a page switch between two looks
    // (the old page seen before it was hidden, the new one after it was shown) would read as
    // two pages at once. So the reading is taken again until two readings in a row agree.
    std::vector<HWND> visible, before;
    for (int reading = 0; reading < 50; reading++) {
        visible.clear();
        for (HWND page : Pages(main))
            if (IsWindowVisible(page))
                visible.push_back(page);
        // The first reading has nothing to be compared with: an empty one would equal the still
        // empty before. Readings {A, B}, {B}, {B} stop at the third. After 50 without agreement
        // the last one counts.
        if (reading > 0 && visible == before)
            break;
        before = visible;
    }
    EXPECT_LE(visible.size(), 1u) << "two pages visible at once";
    return visible.empty() ? nullptr : visible.back();
}

std::string Program::VisiblePageName() const
{
    HWND page = VisiblePage();
    return page != nullptr ? NameOfPage(page) : "";
}

void Program::Post(int command) const
{
    PostMessageA(main, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// Returns only when the program has handled the command; one that opens a message box holds the
// caller until the box is answered. Post does not wait.
void Program::Send(int command) const
{
    SendMessageA(main, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

bool Program::ChooseFromMenu(int button, int command) const
{
    Post(button);
    return ChooseItem(command);
}

bool Program::ClickThroughMenu(int button, int command) const
{
    ClickButton(button);
    return ChooseItem(command);
}

void Program::ClickButton(int id) const
{
    Click(GetDlgItem(main, id), 8, 8);
}

// When the call fails the structure stays zeroed, so Focus gives null and PressKey falls back on
// the main window.
GUITHREADINFO Program::ThreadState() const
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info);
    return info;
}

// The drop-down is a child window of the main one, not a system menu, so it and its item are found
// like other windows. False when either does not appear or the menu stays open after the click.
bool Program::ChooseItem(int command) const
{
    HWND menu = nullptr;
    if (!WaitFor([&] { return (menu = FindWindowExA(main, nullptr, "menu", nullptr)) != nullptr; }))
        return false;
    HWND item = nullptr;
    if (!WaitFor([&] { return (item = GetDlgItem(menu, command)) != nullptr; }))
        return false;
    RECT r;
    GetWindowRect(item, &r);
    POINT point = {r.left + 8, (r.top + r.bottom) / 2};
    // The messages go to the menu, not to the item, so the point is turned into the menu's client
    // coordinates.
    ScreenToClient(menu, &point);
    PostMessageA(menu, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
    PostMessageA(menu, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    return WaitFor([&] { return !IsWindow(menu); });
}

void Program::MovePointer(HWND window, int x, int y) const
{
    POINT point = {x, y};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void Program::Click(HWND window, int x, int y) const
{
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The system makes double clicks out of real mouse input, not out of posted messages, so the
// second press is posted as a double click outright.
void Program::DoubleClick(HWND window, int x, int y) const
{
    Click(window, x, y);
    PostMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The cast keeps characters above 0x7F from being sign-extended: 0xE9 must arrive as 0xE9.
void Program::Type(HWND window, const std::string &text) const
{
    for (char c : text)
        PostMessageA(window, WM_CHAR, static_cast<unsigned char>(c), 1);
}

void Program::PressKey(UINT key, bool alt) const
{
    HWND target = Focus() != nullptr ? Focus() : main;
    // Bit 0 is a repeat count of one, bits 16 to 23 hold the scan code and bit 29 says that Alt is
    // held. Enter, scan code 0x1C, gives 0x001C0001 going down and 0xC01C0001 coming up.
    LPARAM down = 1 | static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC) << 16) | (alt ? 1 << 29 : 0);
    LPARAM up = down | static_cast<LPARAM>(0xC0000000u);  // it was down, and is let go
    PostMessageA(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
    PostMessageA(target, alt ? WM_SYSKEYUP : WM_KEYUP, key, up);
}

}  // namespace driver
