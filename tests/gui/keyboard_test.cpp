// What reaches Zelmo's fields and where its keyboard goes, on the real windows under Wine: a
// paste into a value field, a press that ends off a button, minimise and restore, the keys
// while a drop-down menu is open, Tab onto rows below the page and letters typed into the
// equations list.
#include "tests/gui/program_test.h"
#include "tests/gui/window_driver.h"
#include "tests/gui/zelmo_ids.h"

#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using driver::Program;
using driver::SetClipboardText;
using driver::Record;

using namespace ids;

const Record fall = {"Free fall: speed from height", 4000, "V = SQR(2 * G * H)", {"", "9.81", "10"}};

class Keyboard : public ProgramTest {
protected:
    Keyboard() : ProgramTest("C:\\zelmo-keys") {}

    void Start(const std::vector<Record> &records)
    {
        driver::WriteFileBytes(program.folder + "\\VOK.eqn", driver::EquationsFile(records, 0));
        ASSERT_TRUE(program.Launch());
    }
    HWND Variables(int id) const { return program.Control("VrsDlg", id); }
    HWND Field(int row) const { return Variables(VAR_FIELD + row); }
    bool FocusIs(HWND expected) const
    {
        return driver::WaitFor([&] { return program.Focus() == expected; });
    }
    std::string FocusName() const
    {
        HWND focus = program.Focus();
        return driver::ClassName(focus) + " " + std::to_string(GetDlgCtrlID(focus));
    }
    // The field clicked last, then the equation being typed in the editor, keep the keyboard
    // across minimiseAndRestore: a key typed after it goes into the equation, not the title.
    void KeyboardComesBackAcross(const std::function<void()> &minimiseAndRestore)
    {
        program.Click(Field(2), 5, 5);
        ASSERT_TRUE(FocusIs(Field(2)));
        program.Click(Field(1), 5, 5);
        ASSERT_TRUE(FocusIs(Field(1)));
        minimiseAndRestore();
        EXPECT_TRUE(FocusIs(Field(1))) << FocusName();

        ASSERT_TRUE(program.ChooseFromMenu(EQUATION_MENU, NEW));
        ASSERT_TRUE(ShowsPage("NewDlg"));
        HWND title = program.Control("NewDlg", EDITOR_TITLE), equation = program.Control("NewDlg", EDITOR_EQUATION);
        program.Type(title, "Sum");
        program.Click(equation, 5, 5);
        ASSERT_TRUE(FocusIs(equation));
        program.Type(equation, "Y = A + ");
        minimiseAndRestore();
        EXPECT_TRUE(FocusIs(equation)) << FocusName();
        program.PressKey('Z');
        EXPECT_TRUE(driver::WaitFor([&] { return driver::WindowText(equation) == "Y = A + z"; }))
            << driver::WindowText(equation);
        EXPECT_EQ("Sum", driver::WindowText(title));
    }
    // Shift held down for the program while the object lives: the test's thread shares the
    // program's key state, so that a key posted meanwhile reads Shift as down, as the edit
    // control asks it.
    struct ShiftHeld {
        explicit ShiftHeld(HWND window) : thread(GetWindowThreadProcessId(window, nullptr))
        {
            attached = AttachThreadInput(GetCurrentThreadId(), thread, TRUE) != 0;
            EXPECT_TRUE(attached) << "the program's key state cannot be shared";
            SetShift(0x80);
        }
        ~ShiftHeld()
        {
            SetShift(0);
            if (attached)
                AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
        }
        void SetShift(BYTE down) const
        {
            BYTE keys[256];
            GetKeyboardState(keys);
            keys[VK_SHIFT] = keys[VK_LSHIFT] = down;
            SetKeyboardState(keys);
        }
        DWORD thread;
        bool attached;
    };
    // A key posted to a window as the keyboard sends it, pressed and let go.
    static void PostKey(HWND window, UINT key, bool extended)
    {
        LPARAM down = 1 | static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC) << 16) | (extended ? 1 << 24 : 0);
        PostMessageA(window, WM_KEYDOWN, key, down);
        PostMessageA(window, WM_KEYUP, key, down | static_cast<LPARAM>(0xC0000000u));
    }
    // The program's message boxes on screen now.
    size_t MessageBoxes() const
    {
        size_t boxes = 0;
        for (HWND window : driver::VisibleWindowsOf(program.processId))
            boxes += driver::ClassName(window) == "#32770" && driver::WindowText(window) == "VOK";
        return boxes;
    }
    // Whether a control lies wholly within the visible part of its page.
    bool InSight(HWND control) const
    {
        HWND page = GetParent(control);
        RECT place, client;
        GetWindowRect(control, &place);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&place), 2);
        GetClientRect(page, &client);
        return place.top >= client.top && place.bottom <= client.bottom;
    }
};

// A paste is characters too: one made only of the characters a value field takes goes in
// where the selection was, one holding any other is refused whole, and a comma, most likely a
// decimal point, is told in words; so by Shift+Insert, which the edit control would carry out
// by itself, and by the context menu's Paste, which asks the field with a paste message. A
// typed comma is told alike, so that 9,81 never reads as 981 unseen.
TEST_F(Keyboard, AValueFieldTakesOnlyAPasteOfItsOwnCharacters)
{
    Start({fall});
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    const std::string commaMessage = "A value is written with a\nfull stop, as in 9.81: the\ncomma was not taken.";
    struct Case {
        const char *pasted;
        const char *before;
        int selectFrom, selectTo;
        const char *after;
        bool told;
    } cases[] = {
        {"9,81", "9.81", 0, -1, "9.81", true},
        {"ab", "14.0071", 1, 1, "14.0071", false},
        {"1\r\n", "", 0, -1, "", false},
        {"2 ", "7", 0, -1, "7", false},
        {"x,5", "7", 0, -1, "7", true},
        {"2.5e1", "9.81", 0, -1, "2.5e1", false},
        {"-3", "7", 0, 0, "-37", false},
    };
    HWND field = Field(1);
    for (bool byKey : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(byKey ? "Shift+Insert: " : "the context menu: ") + c.pasted);
            SetWindowTextA(field, c.before);
            SendMessageA(field, EM_SETSEL, c.selectFrom, c.selectTo);
            SetClipboardText(c.pasted);
            driver::MessageBoxSeen seen = {};
            if (byKey) {
                ShiftHeld shift(field);
                PostKey(field, VK_INSERT, true);
                // Shift is let go only once the key has been handled.
                if (c.told)
                    seen = driver::WaitForMessageBox(program.processId);
                else
                    driver::WaitUntilMessagesHandled(field);
            } else {
                PostMessageA(field, WM_PASTE, 0, 0);
                if (c.told)
                    seen = driver::WaitForMessageBox(program.processId);
            }
            if (c.told) {
                EXPECT_NE(nullptr, seen.box) << "the comma was not told";
                EXPECT_EQ(commaMessage, seen.text);
                if (seen.box != nullptr)
                    driver::PressButton(seen.box, IDOK);
            }
            driver::WaitUntilMessagesHandled(field);
            EXPECT_EQ(0u, MessageBoxes());
            EXPECT_EQ(c.after, driver::WindowText(field));
        }
    }

    // The answer is computed from what the field shows.
    SetWindowTextA(field, "9.81");
    program.Click(Variables(VAR_LABEL), 40, 8);
    program.Post(OK);
    EXPECT_TRUE(driver::WaitFor([&] { return driver::WindowText(Field(0)) == "14.0071"; }))
        << driver::WindowText(Field(0));

    // Typed: the comma is left out and told; what comes after it goes in.
    SetWindowTextA(field, "");
    program.Click(field, 5, 5);
    ASSERT_TRUE(FocusIs(field)) << FocusName();
    program.Type(field, "9,");
    driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, seen.box) << "the typed comma was not told";
    EXPECT_EQ(commaMessage, seen.text);
    driver::PressButton(seen.box, IDOK);
    EXPECT_TRUE(FocusIs(field)) << FocusName();
    program.Type(field, "81");
    EXPECT_TRUE(driver::WaitFor([&] { return driver::WindowText(field) == "981"; })) << driver::WindowText(field);
    ASSERT_TRUE(program.CloseNormally());
}

// The buttons answer clicks only: a press that ends with the mouse let go off the button
// does nothing, and the keyboard goes back to where it was on the page, so that Space never
// presses a button. So on the variables page and in the editor after an equation was typed.
TEST_F(Keyboard, APressEndedOffAButtonGivesTheKeyboardBack)
{
    Start({fall});
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    auto pressOff = [&](int id) {
        HWND button = GetDlgItem(program.main, id);
        PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 8));
        PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(8, 200));
    };
    for (int id : {OK, CLOSE, FILE_MENU, EQUATION_MENU, GRAPH, HELP_MENU}) {
        SCOPED_TRACE(id);
        program.Click(Field(2), 5, 5);
        ASSERT_TRUE(FocusIs(Field(2))) << FocusName();
        pressOff(id);
        driver::WaitUntilMessagesHandled(Field(2));
        EXPECT_TRUE(FocusIs(Field(2))) << "the keyboard stayed on " << FocusName();
        EXPECT_EQ("VrsDlg", program.VisiblePageName());
        EXPECT_EQ(nullptr, FindWindowExA(program.main, nullptr, "menu", nullptr)) << "a menu opened";
    }

    // The editor: a Space typed after the press goes into the equation; nothing was saved.
    ASSERT_TRUE(program.ChooseFromMenu(EQUATION_MENU, NEW));
    ASSERT_TRUE(ShowsPage("NewDlg"));
    HWND title = program.Control("NewDlg", EDITOR_TITLE), equation = program.Control("NewDlg", EDITOR_EQUATION);
    program.Type(title, "Sum");
    program.Click(equation, 5, 5);
    ASSERT_TRUE(FocusIs(equation)) << FocusName();
    program.Type(equation, "Y = A");
    pressOff(OK);
    // Not the equation's own flag: the characters typed into it, still queued, set it too,
    // and the wait would end before the press was handled.
    driver::WaitUntilMessagesHandled(Field(0));
    EXPECT_TRUE(FocusIs(equation)) << "the keyboard stayed on " << FocusName();
    program.PressKey(VK_SPACE);
    driver::WaitUntilMessagesHandled(Field(0));  // the program makes the character from the key
    program.Type(equation, "+ B");
    EXPECT_TRUE(driver::WaitFor([&] { return driver::WindowText(equation) == "Y = A + B"; }))
        << driver::WindowText(equation);
    EXPECT_EQ("NewDlg", program.VisiblePageName());
    program.Kill();
}

// The control that had the keyboard when the window was minimised gets it back on restore:
// the field clicked last, the equation being typed in the editor.
TEST_F(Keyboard, TheKeyboardComesBackWhereItWasAfterMinimiseAndRestore)
{
    Start({fall});
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    auto minimiseAndRestore = [&] {
        PostMessageA(program.main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(driver::WaitFor([&] { return IsIconic(program.main) != 0; })) << "not minimised";
        PostMessageA(program.main, WM_SYSCOMMAND, SC_RESTORE, 0);
        ASSERT_TRUE(driver::WaitFor([&] { return IsIconic(program.main) == 0; })) << "not restored";
        driver::WaitUntilMessagesHandled(Field(0));
    };
    KeyboardComesBackAcross(minimiseAndRestore);
    program.Kill();
}

// The same with a window manager, which restores the window as a taskbar does: it maps it
// again and gives it the keyboard, and the system may activate it while it is still
// minimised, when no control of a page can take the keyboard. Run by window_manager_test.sh,
// which starts the manager (openbox) on a display of its own and restores the window when
// the test asks for it by a file in the folder ZELMO_WM_HANDSHAKE names.
TEST_F(Keyboard, TheKeyboardComesBackAfterAWindowManagerRestores)
{
    const char *handshake = getenv("ZELMO_WM_HANDSHAKE");
    if (handshake == nullptr)
        GTEST_SKIP() << "no window manager here (window_manager_test.sh runs this test)";
    std::string request = std::string(handshake) + "\\restore";
    Start({fall});
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    auto minimiseAndRestore = [&] {
        // As the title bar's button does.
        PostMessageA(program.main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(driver::WaitFor([&] { return IsIconic(program.main) != 0; })) << "not minimised";
        driver::WriteFileBytes(request, "");
        ASSERT_TRUE(driver::WaitFor([&] { return IsIconic(program.main) == 0; }, 30000)) << "not restored";
        ASSERT_TRUE(driver::WaitFor([&] { return !driver::FileExists(request); }));
        // The manager's focus change reaches the program as an event of the display: the
        // window is the foreground one once the program has taken it in, and no change is
        // still on its way to cancel what the test does next (the drop-down menu it opens).
        ASSERT_TRUE(driver::WaitFor([&] { return GetForegroundWindow() == program.main; }))
            << "not the foreground window";
        driver::WaitUntilMessagesHandled(Field(0));
    };
    KeyboardComesBackAcross(minimiseAndRestore);
    program.Kill();
}

// While a drop-down menu is open the keyboard does not close or drive it, nor start a menu of
// the system's: Alt alone, F10 and Alt+letter leave the menu open with the mouse.
TEST_F(Keyboard, AnOpenMenuIsLeftAloneByTheKeys)
{
    Start({fall});
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    auto post = [&](UINT message, UINT key, bool alt) {
        HWND target = program.Focus() != nullptr ? program.Focus() : program.main;
        LPARAM bits = 1 | static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC) << 16) | (alt ? 1 << 29 : 0);
        if (message == WM_SYSKEYUP || message == WM_KEYUP)
            bits |= static_cast<LPARAM>(0xC0000000u);
        PostMessageA(target, message, key, bits);
    };
    struct Case {
        const char *name;
        std::function<void()> keys;
    } cases[] = {
        {"Alt", [&] { post(WM_SYSKEYDOWN, VK_MENU, true); post(WM_SYSKEYUP, VK_MENU, false); }},
        {"F10", [&] { post(WM_SYSKEYDOWN, VK_F10, false); post(WM_SYSKEYUP, VK_F10, false); }},
        {"Alt+E",
         [&] {
             post(WM_SYSKEYDOWN, VK_MENU, true);
             post(WM_SYSKEYDOWN, 'E', true);
             post(WM_SYSKEYUP, 'E', true);
             post(WM_SYSKEYUP, VK_MENU, false);
         }},
        {"the menu key", [&] { post(WM_KEYDOWN, VK_APPS, false); post(WM_KEYUP, VK_APPS, false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        program.Click(Field(1), 5, 5);
        ASSERT_TRUE(FocusIs(Field(1)));
        program.ClickButton(EQUATION_MENU);
        HWND menu = nullptr;
        ASSERT_TRUE(driver::WaitFor([&] { return (menu = FindWindowExA(program.main, nullptr, "menu", nullptr)); }));
        c.keys();
        driver::WaitUntilMessagesHandled(Field(1));
        EXPECT_TRUE(IsWindow(menu)) << "the menu closed";
        GUITHREADINFO state = program.ThreadState();
        EXPECT_EQ(menu, state.hwndCapture) << "the menu lost the mouse";
        ASSERT_EQ(0u, state.flags & GUI_INMENUMODE) << "the keyboard entered menu mode";
        EXPECT_EQ(0u, MessageBoxes());
        // A release outside the menu closes it, choosing nothing.
        PostMessageA(menu, WM_LBUTTONUP, 0, MAKELPARAM(300, 10));
        ASSERT_TRUE(driver::WaitFor([&] { return !IsWindow(menu); }));
        EXPECT_EQ("VrsDlg", program.VisiblePageName());
    }
    // Alt+Space still opens the window menu, which closes the drop-down menu.
    program.ClickButton(EQUATION_MENU);
    HWND menu = nullptr;
    ASSERT_TRUE(driver::WaitFor([&] { return (menu = FindWindowExA(program.main, nullptr, "menu", nullptr)); }));
    program.PressKey(VK_SPACE, true);
    EXPECT_TRUE(driver::WaitFor([&] { return !IsWindow(menu); })) << "Alt+Space left the menu open";
    EXPECT_TRUE(driver::WaitFor([&] { return (program.ThreadState().flags & GUI_INMENUMODE) != 0; }));
    program.PressKey(VK_ESCAPE);
    program.PressKey(VK_ESCAPE);
    EXPECT_TRUE(driver::WaitFor([&] { return (program.ThreadState().flags & GUI_INMENUMODE) == 0; }));
    program.Kill();
}

// Tab moves through the sixteen rows of an equation; the page scrolls so that the field with
// the keyboard is in sight, down to the last row and back up when Tab wraps to the first.
TEST_F(Keyboard, TabScrollsTheFocusedFieldIntoSight)
{
    const Record sixteen = {"Sixteen", 5000, "A = B+C+D+E+F+G+H+I+J+K+L+M+N+O+P", std::vector<std::string>(16, "")};
    Start({sixteen});
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    ASSERT_TRUE(IsWindowVisible(Field(15)));
    ASSERT_TRUE(FocusIs(Field(0)));
    for (int row = 1; row < 16; row++) {
        SCOPED_TRACE(row);
        program.PressKey(VK_TAB);
        ASSERT_TRUE(FocusIs(Field(row))) << FocusName();
        driver::WaitUntilMessagesHandled(Field(row));
        EXPECT_TRUE(InSight(Field(row)));
    }
    // Digits typed now are seen where they go.
    program.Type(Field(15), "42");
    EXPECT_TRUE(driver::WaitFor([&] { return driver::WindowText(Field(15)) == "42"; }));
    EXPECT_TRUE(InSight(Field(15)));
    // Round to the first row, above the page now.
    ASSERT_FALSE(InSight(Field(0)));
    program.PressKey(VK_TAB);
    ASSERT_TRUE(FocusIs(Field(0))) << FocusName();
    driver::WaitUntilMessagesHandled(Field(0));
    EXPECT_TRUE(InSight(Field(0)));
    program.Kill();
}

// The equations list finds a title by its first letters, though every entry starts with a
// blank: letters typed together make one search, a pause starts a new one, and the round OK
// chooses what they selected.
TEST_F(Keyboard, TypedLettersSelectATitleInTheEquationsList)
{
    const Record alpha = {"Alpha", 1000, "Y = 2 * A", {"", ""}};
    const Record area = {"Area of a circle", 2000, "A = 3.14159 * R ^ 2", {"", ""}};
    const Record beta = {"Beta", 3000, "Y = B + 1", {"", ""}};
    const Record gamma_ = {"Gamma", 4000, "Z = A * K", {"", "", ""}};
    Start({beta, gamma_, area, alpha});
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    ASSERT_TRUE(program.ChooseFromMenu(EQUATION_MENU, SELECT));
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    HWND list = program.Control("EqnDlg", EQN_LIST);
    ASSERT_TRUE(FocusIs(list));
    auto selected = [&] {
        LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
        std::vector<std::string> entries = driver::ListEntries(list);
        return index >= 0 && index < static_cast<LRESULT>(entries.size()) ? entries[index] : std::string("<none>");
    };
    // Waits for the list's pause, so that the next letter starts a new search.
    auto pause = [&] {
        driver::WaitUntilMessagesHandled(Field(0));
        DWORD from = GetTickCount();
        ASSERT_TRUE(driver::WaitFor([&] { return GetTickCount() - from > 1200; }));
    };
    struct Step {
        const char *keys;
        bool pauseFirst;
        const char *selects;
    } steps[] = {
        {"A", false, " Alpha"},
        // Posted together, so that no pause can come between them however loaded the machine.
        {"AR", true, " Area of a circle"},
        {"G", true, " Gamma"},
        {"B", true, " Beta"},
        {"BB", true, " Beta"},     // no second title starts with B
        {"AA", true, " Area of a circle"},  // the same letter again: the next title with it
        {"Q", true, " Area of a circle"},   // nothing starts so: the selection stays
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.keys);
        if (step.pauseFirst)
            pause();
        for (const char *key = step.keys; *key != '\0'; key++)
            program.PressKey(static_cast<UINT>(*key));
        driver::WaitUntilMessagesHandled(Field(0));
        EXPECT_EQ(step.selects, selected());
    }
    pause();
    program.PressKey('G');
    ASSERT_TRUE(driver::WaitFor([&] { return selected() == " Gamma"; }));
    program.ClickButton(OK);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_EQ("Z", driver::WindowText(Variables(VAR_LABEL)));
    ASSERT_TRUE(program.CloseNormally());
}

}  // namespace
