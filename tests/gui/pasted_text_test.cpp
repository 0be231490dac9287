// Text pasted and typed into Zelmo's fields of text, on the real windows under Wine: the
// editor's title and equation, a reference's name and value, the file page's name and the
// graph's Min and Max. What a field shows is what is saved, stored or plotted: a paste goes
// in whole or is refused with a word, and a field holds no more than is read from it.
#include "tests/gui/program_test.h"
#include "tests/gui/window_driver.h"
#include "tests/gui/zelmo_ids.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

using namespace ids;

const driver::Record fall = {"Free fall: speed from height", 4000, "V = SQR(2 * G * H)", {"", "9.81", "10"}};

const char *const notTaken =
    "The text on the clipboard\ndoes not fit the field: it\nis too long, or not one\nline. Nothing was pasted.";
const char *const commaTold = "A value is written with a\nfull stop, as in 9.81: the\ncomma was not taken.";

// An equation of about that many characters, made of terms that each change its value.
std::string LongEquation(size_t length)
{
    std::string text = "Y = A";
    for (int k = 1; text.size() < length; k++)
        text += " + " + std::to_string(k % 10);
    return text;
}

class PastedText : public ProgramTest {
protected:
    PastedText() : ProgramTest("C:\\zelmo-pasted") {}

    void Start()
    {
        driver::WriteFileBytes(program.folder + "\\VOK.eqn", driver::EquationsFile({fall}, 0));
        ASSERT_TRUE(program.Launch());
        ASSERT_TRUE(ShowsPage("VrsDlg"));
    }
    // What the field holds after a paste of text over its characters from to to, and the
    // message it brought ("" for none), answered; one that is expected is waited for, and once
    // the paste was handled any other would be there.
    std::string Paste(HWND field, const std::string &before, int from, int to, const std::string &text,
                      bool expected, std::string *told)
    {
        SetWindowTextA(field, before.c_str());
        SendMessageA(field, EM_SETSEL, from, to);
        driver::SetClipboardText(text);
        PostMessageA(field, WM_PASTE, 0, 0);
        driver::WaitUntilMessagesHandled(field);
        driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId, expected ? 5000 : 0);
        *told = seen.box != nullptr ? seen.text : "";
        if (seen.box != nullptr)
            driver::PressButton(seen.box, IDOK);
        return driver::WindowText(field);
    }
    // The equation text of record i, as the file holds it.
    std::string SavedEquation(int i)
    {
        std::string bytes = driver::ReadFileBytes(program.folder + "\\VOK.eqn");
        size_t at = 24 + 576 * static_cast<size_t>(i) + 64;
        if (bytes.size() < at + 256)
            return "<no record>";
        return std::string(bytes.c_str() + at);
    }
};

// Every field of text takes a paste whole or not at all: one it would cut (its limit, its
// width, its lines) or one with a second line or a tab in a one-line field is refused with a
// message and the field is left as it was; a line copied with its line end goes in without it.
TEST_F(PastedText, AFieldOfTextTakesAPasteWholeOrNotAtAll)
{
    Start();
    struct Case {
        const char *page;
        int id;
        const char *before;
        int from, to;
        std::string pasted;
        std::string after;
        bool told;
    };
    const std::string longEquation = LongEquation(300);
    std::vector<Case> cases = {
        // A value of 15 characters in the 13 the record keeps: cut, it read 1.602176634.
        {"RefDlg", REF_VALUE, "", 0, -1, "1.602176634e-19", "", true},
        {"RefDlg", REF_VALUE, "", 0, -1, "9.81 m/s2", "9.81 m/s2", false},
        {"RefDlg", REF_VALUE, "", 0, -1, "6.674e-11\r\n", "6.674e-11", false},
        {"RefDlg", REF_NAME, "", 0, -1, "Steel\tmodulus", "", true},
        {"RefDlg", REF_NAME, "Water", 5, 5, " density\r\nof steel", "Water", true},
        {"RefDlg", REF_NAME, "Water", 0, 5, "Sea water", "Sea water", false},
        {"RefDlg", REF_NAME, "", 0, -1, std::string(60, 'w'), "", true},
        {"NewDlg", EDITOR_TITLE, "", 0, -1, "Pump head\r\nand flow", "", true},
        {"NewDlg", EDITOR_TITLE, "", 0, -1, "Pump head\n", "Pump head", false},
        {"NewDlg", EDITOR_TITLE, "Head", 0, 0, "Pump ", "Pump Head", false},
        // An equation longer than the 253 characters saved: it was taken, and saved cut.
        {"NewDlg", EDITOR_EQUATION, "", 0, -1, longEquation, "", true},
        {"NewDlg", EDITOR_EQUATION, "Y = A", 5, 5, "\r\n + B", "Y = A\r\n + B", false},
        {"NewDlg", EDITOR_EQUATION, "Y = A + B", 4, 5, "2 * C", "Y = 2 * C + B", false},
        {"FleDlg", FLE_NAME, "", 0, -1, "C:\\" + std::string(140, 'd') + "\\pumps.eqn", "", true},
        {"FleDlg", FLE_NAME, "", 0, -1, "pumps\r\n", "pumps", false},
    };
    auto show = [&](const std::string &page) {
        if (program.VisiblePageName() == page)
            return;
        if (page == "RefDlg")
            program.Post(REFERENCES);
        else if (page == "NewDlg")
            ASSERT_TRUE(program.ChooseFromMenu(EQUATION_MENU, NEW));
        else
            ASSERT_TRUE(program.ChooseFromMenu(FILE_MENU, OPEN));
        ASSERT_TRUE(ShowsPage(page.c_str()));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + std::to_string(c.id) + ": " + c.pasted);
        show(c.page);
        std::string told;
        EXPECT_EQ(c.after, Paste(program.Control(c.page, c.id), c.before, c.from, c.to, c.pasted, c.told, &told));
        EXPECT_EQ(c.told ? notTaken : "", told);
    }
    ASSERT_TRUE(program.CloseNormally());
}

// The equation field stops at the 253 characters that Save takes, so the saved equation is
// the one on screen; typed beyond, it was cut when saved, to another equation without a word.
TEST_F(PastedText, TheEditorSavesTheEquationItShows)
{
    Start();
    ASSERT_TRUE(program.ChooseFromMenu(EQUATION_MENU, NEW));
    ASSERT_TRUE(ShowsPage("NewDlg"));
    HWND title = program.Control("NewDlg", EDITOR_TITLE), equation = program.Control("NewDlg", EDITOR_EQUATION);
    program.Type(title, "Long sum");
    program.Click(equation, 5, 5);
    ASSERT_TRUE(driver::WaitFor([&] { return program.Focus() == equation; }));
    // Blanks up to the end, where a cut changes the number: 1000 saved as 10.
    std::string typed = "Y = A" + std::string(243, ' ') + " * 1000";
    program.Type(equation, typed);
    ASSERT_TRUE(driver::WaitFor([&] { return driver::WindowText(equation).size() >= 253; }));
    // An edit that nothing typed changes: the variables page's, hidden.
    driver::WaitUntilMessagesHandled(program.Control("VrsDlg", VAR_FIELD));
    std::string shown = driver::WindowText(equation);
    EXPECT_EQ(typed.substr(0, 253), shown);
    // The message of a syntax error would keep the editor open.
    EXPECT_EQ(nullptr, driver::WaitForMessageBox(program.processId, 0).box);
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    EXPECT_EQ(shown, SavedEquation(1));
    ASSERT_TRUE(program.CloseNormally());
}

// Min and Max are values, as the value fields are: typed or pasted, only the characters of a
// value go in, and a comma is told in words; "1,5" read 1 and "abc" read 0, plotted without
// a word. A number longer than the field shows is refused whole, not cut.
TEST_F(PastedText, GraphMinAndMaxTakeOnlyAValue)
{
    Start();
    program.ClickButton(GRAPH);
    ASSERT_TRUE(ShowsPage("GphDlg"));
    HWND min = program.Control("GphDlg", GPH_MIN);
    struct Case {
        const char *pasted;
        const char *after;
        const char *told;
    } cases[] = {
        {"1,5", "1.0", commaTold},
        {"abc", "1.0", ""},
        {"-2.5e1", "-2.5e1", ""},
        {"1.00000000000000000000001", "1.0", notTaken},
        {"5\r\n", "1.0", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pasted);
        std::string told;
        EXPECT_EQ(c.after, Paste(min, "1.0", 0, -1, c.pasted, *c.told != 0, &told));
        EXPECT_EQ(c.told, told);
    }

    // Typed: the comma and letters are left out, the comma told.
    SetWindowTextA(min, "");
    program.Click(min, 5, 5);
    ASSERT_TRUE(driver::WaitFor([&] { return program.Focus() == min; }));
    program.Type(min, "2,");
    driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, seen.box) << "the typed comma was not told";
    EXPECT_EQ(commaTold, seen.text);
    driver::PressButton(seen.box, IDOK);
    ASSERT_TRUE(driver::WaitFor([&] { return program.Focus() == min; }));
    program.Type(min, "x5");
    EXPECT_TRUE(driver::WaitFor([&] { return driver::WindowText(min) == "25"; })) << driver::WindowText(min);
    ASSERT_TRUE(program.CloseNormally());
}

// A text beyond the code page's characters goes in as the file will hold it: "Druck Δp" shows
// as "Druck ?p", the title saved, where the field showed the Δ and saved the "?". So by
// Shift+Insert, which the edit control would carry out by itself.
TEST_F(PastedText, APasteShowsWhatIsSaved)
{
    Start();
    ASSERT_TRUE(program.ChooseFromMenu(EQUATION_MENU, NEW));
    ASSERT_TRUE(ShowsPage("NewDlg"));
    HWND title = program.Control("NewDlg", EDITOR_TITLE), equation = program.Control("NewDlg", EDITOR_EQUATION);
    ASSERT_TRUE(driver::WaitFor([&] { return program.Focus() == title; }));

    const wchar_t pasted[] = L"Druck \x0394p";
    ASSERT_TRUE(driver::WaitFor([] { return OpenClipboard(nullptr) != 0; }));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
    memcpy(GlobalLock(block), pasted, sizeof pasted);
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    {
        // Shift held in the program's key state while the key is handled.
        DWORD thread = GetWindowThreadProcessId(title, nullptr);
        ASSERT_TRUE(AttachThreadInput(GetCurrentThreadId(), thread, TRUE));
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
        SetKeyboardState(keys);
        LPARAM down = 1 | static_cast<LPARAM>(MapVirtualKeyA(VK_INSERT, MAPVK_VK_TO_VSC) << 16) | (1 << 24);
        PostMessageA(title, WM_KEYDOWN, VK_INSERT, down);
        PostMessageA(title, WM_KEYUP, VK_INSERT, down | static_cast<LPARAM>(0xC0000000u));
        driver::WaitUntilMessagesHandled(title);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = 0;
        SetKeyboardState(keys);
        AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
    }
    wchar_t shown[64] = L"";
    SendMessageW(title, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(std::wstring(L"Druck ?p"), shown) << driver::WindowText(title);

    SetWindowTextA(equation, "Y = A");
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    std::string bytes = driver::ReadFileBytes(program.folder + "\\VOK.eqn");
    ASSERT_GE(bytes.size(), 24u + 576u + 64u);
    EXPECT_EQ("Druck ?p", std::string(bytes.c_str() + 24 + 576));
    ASSERT_TRUE(program.CloseNormally());
}

// Typed, a reference's value stops at the 13 characters the record keeps, so the entry added
// shows what the field showed; narrow characters let the field show 15, and Add kept 13.
TEST_F(PastedText, AReferenceIsStoredAsItWasTyped)
{
    Start();
    program.Post(REFERENCES);
    ASSERT_TRUE(ShowsPage("RefDlg"));
    HWND name = program.Control("RefDlg", REF_NAME), value = program.Control("RefDlg", REF_VALUE);
    program.Type(name, "ratio");
    program.Click(value, 5, 5);
    ASSERT_TRUE(driver::WaitFor([&] { return program.Focus() == value; }));
    program.Type(value, "1 / 1 / 1 / 100");
    ASSERT_TRUE(driver::WaitFor([&] { return driver::WindowText(value).size() >= 13; }));
    // An edit that nothing typed changes: the variables page's, hidden.
    driver::WaitUntilMessagesHandled(program.Control("VrsDlg", VAR_FIELD));
    std::string shown = driver::WindowText(value);
    EXPECT_EQ("1 / 1 / 1 / 1", shown);
    SendMessageA(program.Control("RefDlg", REF_ADD), BM_CLICK, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"ratio = " + shown}, driver::ListEntries(program.Control("RefDlg", REF_ENTRIES)));
    ASSERT_TRUE(program.CloseNormally());
}

}  // namespace
