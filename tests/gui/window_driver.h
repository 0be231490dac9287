// Driving Zelmo's real windows from another process, as a person would: starting the
// program in a scratch folder, sending commands, clicks and keys, answering message boxes
// and reading back texts, list entries, pixels, the registry and files.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace driver {

// The build passes Unix paths; Wine shows the Unix root as drive Z:.
std::string FromUnixPath(const char *unixPath);

std::string ReadFileBytes(const std::string &path);
void WriteFileBytes(const std::string &path, const std::string &bytes);
bool FileExists(const std::string &path);

// One equation of an equations file written by a test.
struct Record {
    std::string title;
    unsigned id;
    std::string text;
    std::vector<std::string> values;
};
// The bytes of an equations file: header, then each record with its value block.
std::string EquationsFile(const std::vector<Record> &records, int currentIndex);

// Settings under HKCU\Software\Brenhold\VOK; openValue < 0 leaves "Open" out.
void ClearSettings();
void WriteSettings(const std::string &file, int openValue);
bool ReadSettingFile(std::string *file);
bool ReadSettingOpen(DWORD *open);

// Polls until the condition holds or about five seconds have passed.
template <class Condition> bool WaitFor(Condition condition, int milliseconds = 5000)
{
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (condition())
            return true;
        Sleep(20);
    }
    return condition();
}

std::string WindowText(HWND window);
std::string ClassName(HWND window);
// Entries of a list box or combo box in another process (the text comes as UTF-16).
std::vector<std::string> ListEntries(HWND list);
std::vector<LRESULT> ListData(HWND list);
// A pixel of a window's client area, read from the screen.
COLORREF ClientPixel(HWND window, int x, int y);
// The window as it is on the screen, saved as a 24-bit BMP file.
bool SaveWindowPicture(HWND window, const std::string &path);

// A message box of the program: its text, and a button pressed.
struct MessageBoxSeen {
    HWND box = nullptr;
    std::string text;
};
MessageBoxSeen WaitForMessageBox(DWORD processId, int milliseconds = 5000);
void PressButton(HWND box, int id);

// Zelmo.exe started in a folder of its own.
class Program {
public:
    // Makes folder anew with a copy of the built program in it.
    bool Prepare(const std::string &folder);
    // Starts the program there and waits for its main window.
    bool Launch();
    // File ▸ Close; true when the program ended with exit code 0.
    bool CloseNormally();
    // Ends the program without the shutdown sequence (as a crash would).
    void Kill();
    ~Program();

    HWND main = nullptr;
    DWORD processId = 0;
    std::string folder;

    // The page of a template, recognised by its controls.
    HWND Page(const char *templateName) const;
    HWND Control(const char *templateName, int id) const;
    // The visible page, or none.
    HWND VisiblePage() const;
    std::string VisiblePageName() const;

    // Commands as the menus and buttons post them, and as pages send them.
    void Post(int command) const;
    void Send(int command) const;
    // Opens the drop-down menu of a button and clicks the item with this command.
    bool ChooseFromMenu(int button, int command) const;
    // A mouse click in a window's client area.
    void Click(HWND window, int x, int y) const;
    void DoubleClick(HWND window, int x, int y) const;
    void Type(HWND window, const std::string &text) const;

private:
    PROCESS_INFORMATION process_ = {};
};

}  // namespace driver
