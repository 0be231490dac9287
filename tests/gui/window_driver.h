// Driving Zelmo's real windows from another process, as a person would: starting the
// program in a scratch folder, sending commands, clicks and keys, answering message boxes
// and reading back texts, list entries, pixels, the registry and files. Paths, files, the
// registry, processes, waits and message boxes come from the program-neutral half.
#pragma once

#include "tests/support/desktop_driver.h"

namespace driver {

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
void WriteSettings(const std::string &file, int openValue, Caller caller = Here());
bool ReadSettingFile(std::string *file);
bool ReadSettingOpen(DWORD *open);

// A pixel of a window's client area, read from the screen.
COLORREF ClientPixel(HWND window, int x, int y);
// A window's client area as the screen shows it.
class Snapshot {
public:
    explicit Snapshot(HWND window);
    COLORREF At(int x, int y) const;
    int width = 0, height = 0;

private:
    std::vector<COLORREF> pixels_;
};

// The window's picture once the condition holds of it, else the last one taken when about
// five seconds have passed. What a message draws reaches the screen only when the program
// has gone back to waiting for messages, after it has answered that message: a picture taken
// at once may still show the window as it was.
template <class Condition> Snapshot PictureWhen(HWND window, Condition condition)
{
    Snapshot shot(window);
    WaitFor([&] {
        shot = Snapshot(window);
        return condition(shot);
    });
    return shot;
}
// Waits for the pixel of a window's client area to have this colour on the screen.
bool ShowsColour(HWND window, int x, int y, COLORREF colour);

// The window as it is on the screen, saved as a 24-bit BMP file.
bool SaveWindowPicture(HWND window, const std::string &path);

// Waits until the program has handled every message posted to it so far, and those it posted
// itself while handling them: a message posted behind them sets the modify flag of one of its
// edit controls, which the program never reads. The edit must be one that nothing queued
// changes (characters typed into it set the same flag). Within a message box's loop, the box
// is there once this returns.
void WaitUntilMessagesHandled(HWND edit);

// The clipboard's text, or "<none>" when it holds no text; the bytes up to the first NUL.
std::string ClipboardText();
// Puts a text of the test's own on the clipboard.
void SetClipboardText(const std::string &text);

// A message box of the program (caption "VOK").
MessageBoxSeen WaitForMessageBox(DWORD processId, int milliseconds = 5000);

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
    // The same by a click on the button itself, which gives the button the keyboard focus.
    bool ClickThroughMenu(int button, int command) const;
    // A click on one of the main window's buttons.
    void ClickButton(int id) const;
    // The program's keyboard focus and mouse capture.
    GUITHREADINFO ThreadState() const;
    HWND Focus() const { return ThreadState().hwndFocus; }
    // The pointer moved to a point of a window's client area, as the mouse moves it, and the
    // move posted there too, behind what was posted before. The program also hears where the
    // real pointer is (a window made under it, or holding the mouse, is told): the two agree.
    void MovePointer(HWND window, int x, int y) const;
    // A mouse click in a window's client area.
    void Click(HWND window, int x, int y) const;
    void DoubleClick(HWND window, int x, int y) const;
    void Type(HWND window, const std::string &text) const;
    // A key pressed and let go as the keyboard sends it: down and up (with Alt held, the
    // system's key messages) to the window with the keyboard focus, else the main window. The
    // program's own message loop makes the character, as for a real key: a character posted
    // as well would come twice.
    void PressKey(UINT key, bool alt = false) const;

private:
    bool ChooseItem(int command) const;
    Process process_;
};

}  // namespace driver
