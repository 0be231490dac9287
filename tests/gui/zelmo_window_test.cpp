// Zelmo's main window and its pages, the real program under Wine: started in a scratch
// folder of its own, driven by the commands, clicks and keys a person would make, and judged
// by the windows, message boxes, pixels, registry and files read back.
#include "tests/gui/program_test.h"
#include "tests/gui/window_driver.h"
#include "tests/gui/zelmo_ids.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using driver::Program;
using driver::Record;

const COLORREF YELLOW = RGB(255, 255, 64);

using namespace ids;

const Record beta = {"Beta", 1000, "Y = 2 * A + 1", {"7", ""}};
const Record alpha = {"Alpha", 2000, "V = SQR(2 * G * H)", {"", "9.81", "10"}};
const Record gamma_ = {"Gamma", 3000, "Z = A * K", {"", "old", "4"}};

class ZelmoWindow : public ProgramTest {
protected:
    ZelmoWindow() : ProgramTest("C:\\zelmo-gui") {}

    std::string EquationsPath() const { return program.folder + "\\VOK.eqn"; }
    void WriteLibrary(const std::vector<Record> &records, int current)
    {
        driver::WriteFileBytes(EquationsPath(), driver::EquationsFile(records, current));
    }
    void Launch() { ASSERT_TRUE(program.Launch()); }

    HWND Variables(int id) const { return program.Control("VrsDlg", id); }
    HWND EquationList() const { return program.Control("EqnDlg", EQN_LIST); }
    std::string FieldText(int row) const { return driver::WindowText(Variables(VAR_FIELD + row)); }

    // The message box that a posted command brings up: its text, answered with button.
    std::string Answer(int button)
    {
        driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
        EXPECT_NE(nullptr, seen.box) << "no message box";
        if (seen.box != nullptr)
            driver::PressButton(seen.box, button);
        return seen.text;
    }
    // A message box with an OK button only: its text, answered.
    std::string AnswerOk()
    {
        driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
        EXPECT_NE(nullptr, seen.box) << "no message box";
        if (seen.box == nullptr)
            return "";
        EXPECT_NE(nullptr, GetDlgItem(seen.box, IDOK));
        EXPECT_EQ(nullptr, GetDlgItem(seen.box, IDYES));
        EXPECT_EQ(nullptr, GetDlgItem(seen.box, IDCANCEL));
        driver::PressButton(seen.box, IDOK);
        return seen.text;
    }
    // Opens the drop-down menu of a button and waits for it and its item lastItem.
    HWND OpenMenu(int button, int lastItem)
    {
        program.Post(button);
        HWND menu = nullptr;
        EXPECT_TRUE(driver::WaitFor([&] { return (menu = FindWindowExA(program.main, nullptr, "menu", nullptr)); }));
        EXPECT_TRUE(driver::WaitFor([&] { return GetDlgItem(menu, lastItem) != nullptr; }));
        return menu;
    }
    GUITHREADINFO ThreadState() const { return program.ThreadState(); }
    void SelectEntry(const std::string &text)
    {
        std::vector<std::string> entries = driver::ListEntries(EquationList());
        for (size_t i = 0; i < entries.size(); i++)
            if (entries[i] == text)
                SendMessageA(EquationList(), LB_SETCURSEL, i, 0);
    }
};

TEST_F(ZelmoWindow, FirstStartWithoutAFileIsTheGatedHomeState)
{
    Launch();
    RECT r;
    GetWindowRect(program.main, &r);
    EXPECT_EQ(200, r.left);
    EXPECT_EQ(80, r.top);
    EXPECT_EQ(243, r.right - r.left);
    EXPECT_EQ(320, r.bottom - r.top);
    EXPECT_EQ("", program.VisiblePageName());

    struct Button {
        int id;
        int x, y, width;
        const char *text;
    } buttons[] = {{OK, 174, 0, 32, ""},         {CLOSE, 206, 0, 32, ""},
                   {FILE_MENU, 1, 24, 32, "File"}, {EQUATION_MENU, 34, 24, 64, "Equation"},
                   {GRAPH, 98, 24, 48, "Graph"},  {HELP_MENU, 146, 24, 40, "Help"}};
    for (const Button &b : buttons) {
        SCOPED_TRACE(b.id);
        HWND button = GetDlgItem(program.main, b.id);
        ASSERT_NE(nullptr, button);
        RECT br;
        GetWindowRect(button, &br);
        POINT corner = {br.left, br.top};
        ScreenToClient(program.main, &corner);
        EXPECT_EQ(b.x, corner.x);
        EXPECT_EQ(b.y, corner.y);
        EXPECT_EQ(b.width, br.right - br.left);
        EXPECT_EQ(24, br.bottom - br.top);
        EXPECT_EQ(b.text, driver::WindowText(button));
    }

    // Every command that needs an open file answers with the message and does nothing.
    for (int command : {EQUATION_MENU, SELECT, NEW, EDIT, DELETE_, GRAPH, HELP_MENU, REFERENCES}) {
        SCOPED_TRACE(command);
        program.Post(command);
        EXPECT_EQ("First you must open an\nequations file.", Answer(IDOK));
        EXPECT_EQ("", program.VisiblePageName());
        EXPECT_EQ(nullptr, FindWindowExA(program.main, nullptr, "menu", nullptr));
    }
    // The Close icon is forwarded to the page on show: at home there is none.
    program.Send(CLOSE);
    program.Send(SAVE);
    program.Send(RETURN);
    EXPECT_EQ("", program.VisiblePageName());
    // About is not gated.
    program.Post(ABOUT);
    EXPECT_TRUE(ShowsPage("AbtDlg"));
    program.Send(OK);
    EXPECT_TRUE(ShowsPage(""));

    ASSERT_TRUE(program.CloseNormally());
    std::string file;
    ASSERT_TRUE(driver::ReadSettingFile(&file));
    EXPECT_EQ(EquationsPath(), file);
    DWORD open = 0;
    ASSERT_TRUE(driver::ReadSettingOpen(&open));
    EXPECT_EQ(1u, open);
    EXPECT_FALSE(driver::FileExists(EquationsPath()));
}

TEST_F(ZelmoWindow, AnOrderlyExitReopensTheCurrentEquation)
{
    WriteLibrary({beta, alpha}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_EQ("Y", driver::WindowText(Variables(VAR_LABEL)));
    EXPECT_EQ("A", driver::WindowText(Variables(VAR_LABEL + 1)));
    EXPECT_EQ("7", FieldText(0));
    EXPECT_EQ("", FieldText(1));
    EXPECT_TRUE(IsWindowVisible(Variables(VAR_LABEL + 1)));
    EXPECT_FALSE(IsWindowVisible(Variables(VAR_LABEL + 2)));
    EXPECT_FALSE(IsWindowVisible(Variables(VAR_FIELD + 2)));

    // The list sorts by title; each entry keeps its record index.
    EXPECT_EQ((std::vector<std::string>{" Alpha", " Beta"}), driver::ListEntries(EquationList()));
    EXPECT_EQ((std::vector<LRESULT>{1, 0}), driver::ListData(EquationList()));
    EXPECT_EQ(1, SendMessageA(EquationList(), LB_GETCURSEL, 0, 0));
    EXPECT_EQ(EquationsPath(), driver::WindowText(program.Control("EqnDlg", EQN_PATH)));

    // While the program runs, "Open" says that the run has not ended in order.
    DWORD open = 1;
    ASSERT_TRUE(driver::ReadSettingOpen(&open));
    EXPECT_EQ(0u, open);
    ASSERT_TRUE(program.CloseNormally());
}

// A listed file fills the equations list in one go, in the order the list box itself keeps:
// entry for entry the same texts, up to texts that compare equal, as a sorted list box in
// this process gets when the same entries are added one by one; every entry carries its
// record's index, and equal texts keep the order of their records.
TEST_F(ZelmoWindow, ListingFillsTheListInTheListBoxsOwnOrder)
{
    std::vector<std::string> titles = {"beta", "Beta", "BETA", "alpha", "Alpha 2", "alpha 10",
                                       "\xC9quation", "equation", "Eq-uation", "Eq uation", "Eq_uation",
                                       "eq.uation", "10 Volts", "9 Volts", "z", "Z", "_under", "-dash",
                                       "'quote", "\xE4rger", "Arger", "", " lead", "co-op", "coop"};
    const char letters[] = "aAbBeE\xE9\xC9\xE4\xC4oO09 -_.'()+";
    unsigned seed = 12345;
    while (titles.size() < 3000) {
        std::string title;
        for (int n = 1 + static_cast<int>(seed % 12); n > 0; n--) {
            seed = seed * 1103515245u + 12345u;
            title += letters[(seed >> 16) % (sizeof letters - 1)];
        }
        titles.push_back(title);
    }
    std::vector<Record> records;
    for (size_t i = 0; i < titles.size(); i++)
        records.push_back({titles[i], 100u + static_cast<unsigned>(i), "Y = X", {}});
    WriteLibrary(records, 0);
    driver::WriteSettings(EquationsPath(), 0);
    Launch();
    ASSERT_TRUE(driver::WaitFor([&] { return driver::ListEntries(EquationList()).size() == titles.size(); }));
    std::vector<std::string> shown = driver::ListEntries(EquationList());
    std::vector<LRESULT> data = driver::ListData(EquationList());

    HWND reference = CreateWindowExA(0, "listbox", "", WS_POPUP | LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100,
                                     nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, reference);
    for (size_t i = 0; i < titles.size(); i++)
        SendMessageA(reference, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((" " + titles[i]).c_str()));
    std::vector<std::string> expected = driver::ListEntries(reference);
    DestroyWindow(reference);

    auto same = [](const std::string &a, const std::string &b) {
        return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
    };
    ASSERT_EQ(expected.size(), shown.size());
    std::vector<bool> seen(titles.size(), false);
    for (size_t i = 0; i < shown.size(); i++) {
        EXPECT_TRUE(same(expected[i], shown[i])) << i << ": '" << shown[i] << "' where '" << expected[i] << "'";
        ASSERT_TRUE(data[i] >= 0 && data[i] < static_cast<LRESULT>(titles.size())) << i;
        EXPECT_EQ(" " + titles[data[i]], shown[i]) << i;
        EXPECT_FALSE(seen[data[i]]) << data[i];
        seen[data[i]] = true;
        if (i > 0 && same(shown[i - 1], shown[i])) {
            EXPECT_LT(data[i - 1], data[i]) << i;
        }
    }
    ASSERT_TRUE(program.CloseNormally());
}

TEST_F(ZelmoWindow, AStartAfterACrashOnlyListsTheEquations)
{
    WriteLibrary({beta, alpha}, 0);
    driver::WriteSettings(EquationsPath(), 0);
    Launch();
    ASSERT_TRUE(driver::WaitFor([&] { return driver::ListEntries(EquationList()).size() == 2; }));
    EXPECT_EQ("", program.VisiblePageName());
    // The file is open now: the Equation menu opens.
    program.Post(EQUATION_MENU);
    EXPECT_TRUE(driver::WaitFor([&] { return FindWindowExA(program.main, nullptr, "menu", nullptr); }));
    program.Kill();
}

// The remembered file is used only when it can be opened now as an equations file: missing,
// held by another program, a device or a folder, the default file beside the program takes
// its place. A file that is there but held is told of, so that the user knows why another
// file is on show.
TEST_F(ZelmoWindow, AnUnusableRememberedFileGivesWayToTheDefault)
{
    WriteLibrary({beta, alpha}, 1);
    std::string other = program.folder + "\\other.eqn";
    driver::WriteFileBytes(other, driver::EquationsFile({gamma_}, 0));
    struct Case {
        const char *name;
        bool hold;
        std::string remembered;
        const char *told;
    } cases[] = {
        {"missing", false, program.folder + "\\gone.eqn", nullptr},
        {"held by another program", true, other,
         "The file last worked with,\nother.eqn, could not\nbe opened: another\nprogram may be using it."},
        {"a device", false, "NUL", nullptr},
        {"a device with an extension", false, "C:\\nul.eqn", nullptr},
        {"a serial port", false, "COM1", nullptr},
        {"a folder", false, program.folder, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        driver::WriteSettings(c.remembered, 1);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.hold)
            held = CreateFileA(other.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        Launch();
        if (c.told != nullptr) {
            EXPECT_EQ(c.told, AnswerOk());
        }
        ASSERT_TRUE(ShowsPage("VrsDlg"));
        EXPECT_EQ("V", driver::WindowText(Variables(VAR_LABEL)));  // record 1 of the default file
        EXPECT_EQ(EquationsPath(), driver::WindowText(program.Control("EqnDlg", EQN_PATH)));
        ASSERT_TRUE(program.CloseNormally());
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        std::string file;
        ASSERT_TRUE(driver::ReadSettingFile(&file));
        EXPECT_EQ(EquationsPath(), file);
    }
}

// A file of another kind where the equations file is looked for at start-up (the remembered
// one, or VOK.eqn beside the program) is told of once the window is there, and left as it is:
// never listed, never written at exit.
TEST_F(ZelmoWindow, AFileOfAnotherKindAtStartUpIsToldAndLeftAsItIs)
{
    const std::string foreign = "[settings]\r\nwidth=800\r\n" + std::string(1200, 'x');
    const std::string other = program.folder + "\\other.eqn";
    struct Case {
        const char *name;
        bool ownDefault;        // VOK.eqn holds equations; else it is of another kind too
        std::string remembered;
        const char *told;       // the file named in the message
    } cases[] = {
        {"the remembered file", true, other, "other.eqn"},
        {"the file beside the program", false, "", "VOK.eqn"},
        {"both", false, other, "other.eqn"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        driver::WriteFileBytes(other, foreign);
        if (c.ownDefault)
            WriteLibrary({beta, alpha}, 1);
        else
            driver::WriteFileBytes(EquationsPath(), foreign);
        driver::ClearSettings();
        if (!c.remembered.empty())
            driver::WriteSettings(c.remembered, 1);
        Launch();
        EXPECT_EQ(std::string("Not an equations file:\n") + c.told + "\nwas not opened, and\nnothing was written to it.",
                  AnswerOk());
        if (c.ownDefault) {
            ASSERT_TRUE(ShowsPage("VrsDlg"));
            EXPECT_EQ("V", driver::WindowText(Variables(VAR_LABEL)));  // record 1 of VOK.eqn
        } else {
            EXPECT_EQ("", program.VisiblePageName());
            EXPECT_EQ(std::vector<std::string>{}, driver::ListEntries(EquationList()));
            program.Post(EQUATION_MENU);
            EXPECT_EQ("First you must open an\nequations file.", AnswerOk());
        }
        EXPECT_EQ(EquationsPath(), driver::WindowText(program.Control("EqnDlg", EQN_PATH)));
        ASSERT_TRUE(program.CloseNormally());
        EXPECT_EQ(foreign, driver::ReadFileBytes(other));
        if (!c.ownDefault) {
            EXPECT_EQ(foreign, driver::ReadFileBytes(EquationsPath()));
        }
    }
}

// A file that holds fewer equations than its header names is listed with those it holds, and
// that is told at start-up: the user knows the list is not the whole library.
TEST_F(ZelmoWindow, AFileCutShortIsToldAtStartUp)
{
    std::string cut = driver::EquationsFile({beta, alpha, gamma_}, 0);
    cut.resize(24 + 576 + 100);  // inside the second record's text
    driver::WriteFileBytes(EquationsPath(), cut);
    Launch();
    EXPECT_EQ("Equations file cut short:\nVOK.eqn holds 2\nof the 3 equations\nits header names.", AnswerOk());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_EQ("Y", driver::WindowText(Variables(VAR_LABEL)));
    EXPECT_EQ((std::vector<std::string>{" Alpha", " Beta"}), driver::ListEntries(EquationList()));
    ASSERT_TRUE(program.CloseNormally());
}

// The settings as another program or a hand in the registry may leave them: a path stored
// without its terminating zero, or with more after it, is the path; a "File" of another type,
// too long for a path, that would come back cut short, or that ends in .ref (its own
// reference values file), is none, and the default is used;
// an "Open" that does not read as 4 bytes counts as 1, one of 4 bytes other than 1 only lists.
// Whatever they held, the run leaves them as the program writes them.
TEST_F(ZelmoWindow, SettingsOfAnyFormStartCleanly)
{
    WriteLibrary({beta, alpha}, 1);  // reopened: V
    std::string other = program.folder + "\\other.eqn";
    driver::WriteFileBytes(other, driver::EquationsFile({gamma_}, 0));  // reopened: Z
    // An equations file named as references would take its references into itself.
    std::string namedRef = program.folder + "\\other.Ref";
    driver::WriteFileBytes(namedRef, driver::EquationsFile({gamma_}, 0));
    auto bytes = [](const std::string &text) { return text; };
    auto dword = [](DWORD v) { return std::string(reinterpret_cast<const char *>(&v), 4); };
    std::string full(256, 'p');
    struct Case {
        const char *name;
        DWORD fileType;
        std::string file;
        DWORD openType;         // REG_NONE: no "Open"
        std::string open;
        const char *shown;      // the first variable of the equation reopened; "": none, listed only
        bool remembered;        // other.eqn listed, else VOK.eqn
    } cases[] = {
        {"without its zero", REG_SZ, bytes(other), REG_DWORD, dword(1), "Z", true},
        {"with more after its zero", REG_SZ, other + std::string(1, '\0') + "junk", REG_DWORD, dword(1), "Z", true},
        {"an expandable string", REG_EXPAND_SZ, other + std::string(1, '\0'), REG_DWORD, dword(1), "V", false},
        {"bytes", REG_BINARY, other, REG_DWORD, dword(1), "V", false},
        {"a number", REG_DWORD, dword(7), REG_DWORD, dword(1), "V", false},
        {"longer than a path", REG_SZ, std::string(300, 'p') + std::string(1, '\0'), REG_DWORD, dword(1), "V", false},
        {"a whole buffer without its zero", REG_SZ, full, REG_DWORD, dword(1), "V", false},
        {"empty", REG_SZ, "", REG_DWORD, dword(1), "V", false},
        {"named as references", REG_SZ, namedRef, REG_DWORD, dword(1), "V", false},
        {"Open 0", REG_SZ, other, REG_DWORD, dword(0), "", true},
        {"Open 2", REG_SZ, other, REG_DWORD, dword(2), "", true},
        {"Open of 8 bytes", REG_SZ, other, REG_QWORD, dword(0) + dword(0), "Z", true},
        {"Open missing", REG_SZ, other, REG_NONE, "", "Z", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        driver::ClearSettings();
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brenhold\\VOK", 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        RegSetValueExA(key, "File", 0, c.fileType, reinterpret_cast<const BYTE *>(c.file.data()),
                       static_cast<DWORD>(c.file.size()));
        if (c.openType != REG_NONE)
            RegSetValueExA(key, "Open", 0, c.openType, reinterpret_cast<const BYTE *>(c.open.data()),
                           static_cast<DWORD>(c.open.size()));
        RegCloseKey(key);
        Launch();
        std::string listed = c.remembered ? other : EquationsPath();
        size_t entries = c.remembered ? 1 : 2;
        ASSERT_TRUE(driver::WaitFor([&] { return driver::ListEntries(EquationList()).size() == entries; }));
        ASSERT_TRUE(ShowsPage(c.shown[0] != '\0' ? "VrsDlg" : ""));
        if (c.shown[0] != '\0') {
            EXPECT_EQ(c.shown, driver::WindowText(Variables(VAR_LABEL)));
        }
        EXPECT_EQ(listed, driver::WindowText(program.Control("EqnDlg", EQN_PATH)));
        ASSERT_TRUE(program.CloseNormally());
        std::string file;
        ASSERT_TRUE(driver::ReadSettingFile(&file));
        EXPECT_EQ(listed, file);
        DWORD open = 0;
        ASSERT_TRUE(driver::ReadSettingOpen(&open));
        EXPECT_EQ(1u, open);
    }
}

// A run ended between moving the remembered file aside and moving its new file in (a kill
// during a Delete or Save) leaves it as NAME.~was: the next start puts it back and opens it
// where it is remembered, rather than giving way to the default and forgetting it.
TEST_F(ZelmoWindow, ARememberedFileLeftAsideByAKillIsPutBackAndOpened)
{
    WriteLibrary({beta, alpha}, 0);
    std::string pumps = program.folder + "\\pumps.eqn";
    std::string library = driver::EquationsFile({gamma_, alpha}, 0);
    driver::WriteFileBytes(pumps + ".~was", library);
    driver::WriteSettings(pumps, 1);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_EQ("Z", driver::WindowText(Variables(VAR_LABEL)));  // Gamma, record 0 of pumps.eqn
    EXPECT_EQ(pumps, driver::WindowText(program.Control("EqnDlg", EQN_PATH)));
    ASSERT_TRUE(program.CloseNormally());
    EXPECT_EQ(library, driver::ReadFileBytes(pumps));
    EXPECT_FALSE(driver::FileExists(pumps + ".~was"));
    std::string file;
    ASSERT_TRUE(driver::ReadSettingFile(&file));
    EXPECT_EQ(pumps, file);
}

// Returning home without an equation forgets the current index, so exit stores 0.
TEST_F(ZelmoWindow, TheHomeStateStoresTheFirstRecordAsCurrent)
{
    WriteLibrary({beta, alpha}, 1);
    driver::WriteSettings(EquationsPath(), 0);
    Launch();
    ASSERT_TRUE(driver::WaitFor([&] { return driver::ListEntries(EquationList()).size() == 2; }));
    EXPECT_EQ("", program.VisiblePageName());
    program.Post(ABOUT);
    ASSERT_TRUE(ShowsPage("AbtDlg"));
    program.Post(CLOSE);
    ASSERT_TRUE(ShowsPage(""));
    ASSERT_TRUE(program.CloseNormally());
    EXPECT_EQ(std::string(4, '\0'), driver::ReadFileBytes(EquationsPath()).substr(20, 4));
}

// An editor page left through the menus keeps its text; New shows it again as it was.
TEST_F(ZelmoWindow, NewShowsAnEditorLeftOpenAsItWas)
{
    WriteLibrary({beta}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    program.Post(NEW);
    ASSERT_TRUE(ShowsPage("NewDlg"));
    SetWindowTextA(program.Control("NewDlg", EDITOR_TITLE), "Half typed");
    program.Post(SELECT);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    program.Post(NEW);
    ASSERT_TRUE(ShowsPage("NewDlg"));
    EXPECT_EQ("Half typed", driver::WindowText(program.Control("NewDlg", EDITOR_TITLE)));
    // Close in the editor leaves the file as it was and ends the page.
    std::string before = driver::ReadFileBytes(EquationsPath());
    program.Post(CLOSE);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    // The page is destroyed right after it has handed over to the next one.
    EXPECT_TRUE(driver::WaitFor([&] { return program.Page("NewDlg") == nullptr; }));
    EXPECT_EQ(before, driver::ReadFileBytes(EquationsPath()));
    ASSERT_TRUE(program.CloseNormally());
}

TEST_F(ZelmoWindow, ALabelClickSelectsAndOkSolves)
{
    WriteLibrary({beta, alpha}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    program.Click(Variables(VAR_LABEL + 1), 40, 8);
    ASSERT_TRUE(driver::ShowsColour(Variables(VAR_LABEL + 1), 60, 8, YELLOW));
    EXPECT_TRUE(driver::ShowsColour(Variables(VAR_FIELD + 1), 40, 8, YELLOW));
    EXPECT_NE(YELLOW, driver::ClientPixel(Variables(VAR_LABEL), 60, 8));
    EXPECT_NE(YELLOW, driver::ClientPixel(Variables(VAR_FIELD), 40, 8));

    program.Post(OK);
    EXPECT_TRUE(driver::WaitFor([&] { return FieldText(1) == "3"; })) << FieldText(1);

    // A double click on the first label selects it and solves for it.
    SetWindowTextA(Variables(VAR_FIELD), "");
    SetWindowTextA(Variables(VAR_FIELD + 1), "4");
    program.DoubleClick(Variables(VAR_LABEL), 40, 8);
    EXPECT_TRUE(driver::WaitFor([&] { return FieldText(0) == "9"; })) << FieldText(0);
    EXPECT_TRUE(driver::ShowsColour(Variables(VAR_LABEL), 60, 8, YELLOW));

    // Save writes the fields into the record's value block; exit stores the index.
    program.Post(SAVE);
    ASSERT_TRUE(program.CloseNormally());
    std::string bytes = driver::ReadFileBytes(EquationsPath());
    ASSERT_EQ(24u + 2 * 576, bytes.size());
    EXPECT_EQ(std::string("9\0", 2), bytes.substr(24 + 320, 2));
    EXPECT_EQ(std::string("4\0", 2), bytes.substr(24 + 336, 2));
    EXPECT_EQ(std::string(4, '\0'), bytes.substr(20, 4));
}

// The first variable solved is the right side's value: where only a guard gives it, or it
// lies beyond the doubles, the window says so and leaves the field empty, as the tool does.
TEST_F(ZelmoWindow, AFirstVariableOnlyAGuardGivesIsToldAndLeftEmpty)
{
    const Record guarded = {"Guarded", 1000, "Y = EXP(A) / A", {"5", "0"}};
    WriteLibrary({guarded}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    const struct {
        const char *a, *message, *field;
    } cases[] = {
        {"0", "The value cannot be computed\nas written: a divisor is 0,\nor a function is given an\n"
              "argument it cannot take.", ""},
        {"1000", "The value lies beyond the\nlargest numbers: it is\nnot shown.", ""},
        {"1", nullptr, "2.71828"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a);
        SetWindowTextA(Variables(VAR_FIELD), "5");
        SetWindowTextA(Variables(VAR_FIELD + 1), c.a);
        program.Post(OK);
        if (c.message != nullptr) {
            EXPECT_EQ(c.message, AnswerOk());
        }
        EXPECT_TRUE(driver::WaitFor([&] { return FieldText(0) == c.field; })) << FieldText(0);
    }
}

// A field shows its whole text on its one line: the solver's texts of up to 12 characters,
// and the 15 of a value text such as the handbook's electron mass, 9.109383702E-31, which
// wrapped to a hidden second line and showed another number.
TEST_F(ZelmoWindow, ShownNumbersFitTheirFieldOnOneLine)
{
    WriteLibrary({beta}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    HWND field = Variables(VAR_FIELD);
    for (const char *text : {"-1.7976e+308", "-0.00088888", "1.380649E-23", "9.109383702E-31", "6.62607015E-34",
                             "888888888888888", "-8.88888888E-88", "0.0000000000001", "3"}) {
        SCOPED_TRACE(text);
        SetWindowTextA(field, text);
        EXPECT_EQ(text, FieldText(0));
        EXPECT_EQ(1, SendMessageA(field, EM_GETLINECOUNT, 0, 0));
        // The first character starts inside the field and the last ends inside it.
        RECT format;
        SendMessageA(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        int last = static_cast<int>(strlen(text)) - 1;
        LRESULT first = SendMessageA(field, EM_POSFROMCHAR, 0, 0);
        LRESULT end = SendMessageA(field, EM_POSFROMCHAR, last, 0);
        EXPECT_GE(static_cast<short>(LOWORD(first)), format.left);
        EXPECT_EQ(format.top, static_cast<short>(HIWORD(end)));
        EXPECT_LT(static_cast<short>(LOWORD(end)), format.right - 2);
    }
}

// The page scrolls by 10 a line and 30 a page, within 0 to 320.
TEST_F(ZelmoWindow, TheVariablesPageScrollsWithinItsRange)
{
    WriteLibrary({beta}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    HWND page = program.Page("VrsDlg");
    auto labelTop = [&] {
        RECT r;
        GetWindowRect(Variables(VAR_LABEL), &r);
        POINT top = {r.left, r.top};
        ScreenToClient(page, &top);
        return static_cast<int>(top.y);
    };
    struct Step {
        int request;
        int expectedTop;
    } steps[] = {
        {SB_PAGEDOWN, -30}, {SB_PAGEDOWN, -60}, {SB_PAGEDOWN, -90}, {SB_PAGEDOWN, -120},
        {SB_LINEUP, -110},  {SB_BOTTOM, -320},  {SB_LINEDOWN, -320}, {SB_PAGEDOWN, -320},
        {SB_TOP, 0},        {SB_LINEUP, 0},     {SB_LINEDOWN, -10},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.request);
        SendMessageA(page, WM_VSCROLL, MAKEWPARAM(step.request, 0), 0);
        // (Wine keeps a window's scroll position to its own process: the rows show it.)
        EXPECT_EQ(step.expectedTop, labelTop());
    }
    program.Kill();
}

TEST_F(ZelmoWindow, ValueFieldsTakeOnlyNumberCharacters)
{
    WriteLibrary({beta}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    HWND field = Variables(VAR_FIELD + 1);
    SetFocus(field);
    // The comma, likely meant as a decimal point, is refused in words (a message box whose
    // loop takes the characters posted behind it).
    program.Type(field, "x,1e-5?\t");
    EXPECT_EQ("A value is written with a\nfull stop, as in 9.81: the\ncomma was not taken.", AnswerOk());
    EXPECT_TRUE(driver::WaitFor([&] { return driver::WindowText(field) == "1e-5"; }))
        << driver::WindowText(field);
    program.Kill();
}

TEST_F(ZelmoWindow, SelectCompilesTheChosenEquationWithRememberedValues)
{
    WriteLibrary({beta, alpha, gamma_}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    SetWindowTextA(Variables(VAR_FIELD + 1), "2.5");
    program.Post(OK);  // Y = 6 is solved; Y and A are remembered
    ASSERT_TRUE(driver::WaitFor([&] { return FieldText(0) == "6"; }));

    ASSERT_TRUE(program.ChooseFromMenu(EQUATION_MENU, SELECT));
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Gamma");
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_EQ("Z", driver::WindowText(Variables(VAR_LABEL)));
    EXPECT_EQ("A", driver::WindowText(Variables(VAR_LABEL + 1)));
    EXPECT_EQ("K", driver::WindowText(Variables(VAR_LABEL + 2)));
    EXPECT_EQ("2.5", FieldText(1));  // remembered
    EXPECT_EQ("4", FieldText(2));    // from the record
    EXPECT_FALSE(IsWindowVisible(Variables(VAR_LABEL + 3)));

    // A double click on an entry chooses it as OK does.
    program.Post(SELECT);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Alpha");
    PostMessageA(program.Page("EqnDlg"), WM_COMMAND, MAKEWPARAM(203, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(EquationList()));
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_EQ("V", driver::WindowText(Variables(VAR_LABEL)));
    ASSERT_TRUE(program.CloseNormally());
    std::string bytes = driver::ReadFileBytes(EquationsPath());
    EXPECT_EQ(std::string("\1\0\0\0", 4), bytes.substr(20, 4));
}

TEST_F(ZelmoWindow, NewEditAndDeleteKeepTheListInStepWithTheFile)
{
    WriteLibrary({beta, alpha}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));

    ASSERT_TRUE(program.ChooseFromMenu(EQUATION_MENU, NEW));
    ASSERT_TRUE(ShowsPage("NewDlg"));
    SetWindowTextA(program.Control("NewDlg", EDITOR_TITLE), "Zeta");
    SetWindowTextA(program.Control("NewDlg", EDITOR_EQUATION), "Y = (X");
    program.Post(OK);
    EXPECT_EQ("Unbalanced parenthesis.\n1 '(' and 0 ')'", Answer(IDOK));
    EXPECT_EQ(24u + 2 * 576, driver::ReadFileBytes(EquationsPath()).size());
    SetWindowTextA(program.Control("NewDlg", EDITOR_EQUATION), "Y = X^2");
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    // The page is destroyed right after it has handed over to the next one.
    EXPECT_TRUE(driver::WaitFor([&] { return program.Page("NewDlg") == nullptr; }));
    std::string bytes = driver::ReadFileBytes(EquationsPath());
    ASSERT_EQ(24u + 2 * 576 + 320, bytes.size());  // added without its value block
    EXPECT_EQ("Zeta", std::string(bytes.c_str() + 24 + 2 * 576));
    EXPECT_EQ("Y = X^2", std::string(bytes.c_str() + 24 + 2 * 576 + 64));
    EXPECT_EQ((std::vector<std::string>{" Alpha", " Beta", " Zeta"}), driver::ListEntries(EquationList()));
    EXPECT_EQ(2, SendMessageA(EquationList(), LB_GETCURSEL, 0, 0));

    // Edit keeps the record's ID and re-sorts the entry.
    std::string zetaId = bytes.substr(24 + 2 * 576 + 60, 4);
    // Edit and Delete show the page that is on show already: sent, not posted, so that the
    // page has taken them before an entry is chosen.
    program.Send(EDIT);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Zeta");
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("NewDlg"));
    EXPECT_EQ("Zeta", driver::WindowText(program.Control("NewDlg", EDITOR_TITLE)));
    EXPECT_EQ("Y = X^2", driver::WindowText(program.Control("NewDlg", EDITOR_EQUATION)));
    SetWindowTextA(program.Control("NewDlg", EDITOR_TITLE), "Aardvark");
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    bytes = driver::ReadFileBytes(EquationsPath());
    EXPECT_EQ("Aardvark", std::string(bytes.c_str() + 24 + 2 * 576));
    EXPECT_EQ(zetaId, bytes.substr(24 + 2 * 576 + 60, 4));
    EXPECT_EQ((std::vector<std::string>{" Aardvark", " Alpha", " Beta"}), driver::ListEntries(EquationList()));
    EXPECT_EQ((std::vector<LRESULT>{2, 1, 0}), driver::ListData(EquationList()));

    // Delete asks first, then renumbers the entries after the deleted record.
    program.Send(DELETE_);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    EXPECT_EQ(LB_ERR, SendMessageA(EquationList(), LB_GETCURSEL, 0, 0));
    program.Post(OK);
    EXPECT_EQ("Select the equation.\nfrom the list.", Answer(IDOK));
    SelectEntry(" Alpha");
    program.Post(OK);
    EXPECT_EQ("Do you want to delete the\nequation from the file?", Answer(IDNO));
    EXPECT_EQ(3u, driver::ListEntries(EquationList()).size());
    program.Post(OK);
    EXPECT_EQ("Do you want to delete the\nequation from the file?", Answer(IDYES));
    ASSERT_TRUE(driver::WaitFor([&] { return driver::ListEntries(EquationList()).size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{" Aardvark", " Beta"}), driver::ListEntries(EquationList()));
    EXPECT_EQ((std::vector<LRESULT>{1, 0}), driver::ListData(EquationList()));
    bytes = driver::ReadFileBytes(EquationsPath());
    EXPECT_EQ(24u + 2 * 576, bytes.size());
    EXPECT_EQ("Aardvark", std::string(bytes.c_str() + 24 + 576));

    // No equation is loaded now: Close returns home, and Save writes nothing.
    program.Send(CLOSE);
    EXPECT_TRUE(ShowsPage(""));
    program.Send(SAVE);
    EXPECT_EQ(bytes, driver::ReadFileBytes(EquationsPath()));
    ASSERT_TRUE(program.CloseNormally());
}

// Equations stored with a left side the check refuses (written by hand, or before the check
// took the left side) stay in the file's list: choosing one says why and loads nothing, Edit
// opens it as stored and saves it once mended, and Delete removes it.
TEST_F(ZelmoWindow, AStoredEquationWithARefusedLeftSideIsListedEditableAndDeletable)
{
    const char LEFT_SIDE[] = "Left side at position 1.\nThe left side is one name,\nas in F = 1/(1/A + 1/B).";
    const Record lens = {"Lens", 4000, "1/F = 1/A + 1/B", {"", "2", "3"}};
    const Record quadratic = {"Quadratic", 5000, "0 = X^2 - 4", {"", ""}};
    WriteLibrary({beta, lens, quadratic}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    ASSERT_EQ("Y", driver::WindowText(Variables(VAR_LABEL)));

    ASSERT_TRUE(program.ChooseFromMenu(EQUATION_MENU, SELECT));
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    EXPECT_EQ((std::vector<std::string>{" Beta", " Lens", " Quadratic"}), driver::ListEntries(EquationList()));
    SelectEntry(" Lens");
    program.Post(OK);
    EXPECT_EQ(LEFT_SIDE, AnswerOk());
    // Nothing of it was loaded: the list stays on show, the variables page keeps Beta.
    EXPECT_TRUE(ShowsPage("EqnDlg"));
    EXPECT_EQ("Y", driver::WindowText(Variables(VAR_LABEL)));
    EXPECT_EQ("A", driver::WindowText(Variables(VAR_LABEL + 1)));

    // Delete removes a refused equation like any other.
    program.Send(DELETE_);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Quadratic");
    program.Post(OK);
    EXPECT_EQ("Do you want to delete the\nequation from the file?", Answer(IDYES));
    ASSERT_TRUE(driver::WaitFor([&] { return driver::ListEntries(EquationList()).size() == 2; }));
    std::string bytes = driver::ReadFileBytes(EquationsPath());
    ASSERT_EQ(24u + 2 * 576, bytes.size());
    EXPECT_EQ("Lens", std::string(bytes.c_str() + 24 + 576));

    // Edit opens it as stored; saved unchanged it is refused again, mended it is written.
    program.Send(EDIT);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Lens");
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("NewDlg"));
    EXPECT_EQ("1/F = 1/A + 1/B", driver::WindowText(program.Control("NewDlg", EDITOR_EQUATION)));
    program.Post(OK);
    EXPECT_EQ(LEFT_SIDE, AnswerOk());
    EXPECT_EQ(bytes, driver::ReadFileBytes(EquationsPath()));
    SetWindowTextA(program.Control("NewDlg", EDITOR_EQUATION), "F = 1/(1/A + 1/B)");
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    bytes = driver::ReadFileBytes(EquationsPath());
    EXPECT_EQ("F = 1/(1/A + 1/B)", std::string(bytes.c_str() + 24 + 576 + 64));

    // Mended, it is chosen and solved as any other.
    program.Send(SELECT);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Lens");
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    ASSERT_EQ("F", driver::WindowText(Variables(VAR_LABEL)));
    program.Post(OK);
    EXPECT_TRUE(driver::WaitFor([&] { return FieldText(0) == "1.2"; })) << FieldText(0);
    ASSERT_TRUE(program.CloseNormally());
}

const char MOVED[] = "The equation is no longer\nwhere the list shows it:\nthe file was changed. The\nlist is read again.";
const char NOT_WRITTEN[] = "The equations file could\nnot be written: it is left\nas it was.";

// After another program changed the file (a checkout), an entry's data no longer names its
// record: Delete and Save refuse, say so, and read the list again; then they find the
// equation by its ID.
TEST_F(ZelmoWindow, AChangedFileIsReadAgainBeforeAnythingIsDeletedOrSaved)
{
    WriteLibrary({beta, alpha}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    const Record movedBeta = {"Beta", 1000, "Y = 2 * A + 1", {"1", "2"}};
    WriteLibrary({gamma_, movedBeta, alpha}, 0);
    const std::string changed = driver::ReadFileBytes(EquationsPath());

    program.Send(DELETE_);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Beta");  // data 0, where Gamma is now
    program.Post(OK);
    EXPECT_EQ(MOVED, AnswerOk());
    EXPECT_TRUE(driver::WaitFor([&] { return driver::ListEntries(EquationList()).size() == 3; }));
    EXPECT_EQ((std::vector<std::string>{" Alpha", " Beta", " Gamma"}), driver::ListEntries(EquationList()));
    EXPECT_EQ((std::vector<LRESULT>{2, 1, 0}), driver::ListData(EquationList()));
    EXPECT_EQ(changed, driver::ReadFileBytes(EquationsPath()));

    // Save of the equation on screen goes to its record where its ID now is.
    program.Send(CLOSE);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    SetWindowTextA(Variables(VAR_FIELD + 1), "5");
    program.Post(SAVE);
    std::string bytes;
    ASSERT_TRUE(driver::WaitFor([&] {
        bytes = driver::ReadFileBytes(EquationsPath());
        return bytes.size() == changed.size() && bytes.compare(24 + 576 + 320 + 16, 2, "5\0", 2) == 0;
    }));
    EXPECT_EQ(changed.substr(0, 24 + 576 + 320), bytes.substr(0, 24 + 576 + 320));
    EXPECT_EQ("7", std::string(bytes.c_str() + 24 + 576 + 320));
    EXPECT_EQ(changed.substr(24 + 2 * 576), bytes.substr(24 + 2 * 576));

    // Another change under the list: Save refuses too.
    WriteLibrary({alpha, gamma_, movedBeta}, 0);
    const std::string again = driver::ReadFileBytes(EquationsPath());
    program.Post(SAVE);
    EXPECT_EQ(MOVED, AnswerOk());
    EXPECT_EQ(again, driver::ReadFileBytes(EquationsPath()));
    EXPECT_TRUE(driver::WaitFor([&] {
        return driver::ListData(EquationList()) == std::vector<LRESULT>{0, 2, 1};
    }));
    ASSERT_TRUE(program.CloseNormally());
}

// A deletion that cannot be written (here: every name beside the file is taken by a folder)
// is told, and the list and the file stay as they were.
TEST_F(ZelmoWindow, ADeletionThatCannotBeWrittenIsToldAndChangesNothing)
{
    WriteLibrary({beta, alpha}, 0);
    const std::string before = driver::ReadFileBytes(EquationsPath());
    for (int n = 0; n < 100; n++)
        driver::MakeFolder(EquationsPath() + ".~" + std::to_string(n));
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    program.Send(DELETE_);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Alpha");
    program.Post(OK);
    EXPECT_EQ("Do you want to delete the\nequation from the file?", Answer(IDYES));
    EXPECT_EQ(NOT_WRITTEN, AnswerOk());
    EXPECT_EQ((std::vector<std::string>{" Alpha", " Beta"}), driver::ListEntries(EquationList()));
    EXPECT_EQ((std::vector<LRESULT>{1, 0}), driver::ListData(EquationList()));
    EXPECT_EQ(before, driver::ReadFileBytes(EquationsPath()));

    // Nor can Save be written; the values stay unsaved.
    program.Send(CLOSE);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    SetWindowTextA(Variables(VAR_FIELD + 1), "5");
    program.Post(SAVE);
    EXPECT_EQ(NOT_WRITTEN, AnswerOk());
    EXPECT_EQ(before, driver::ReadFileBytes(EquationsPath()));
    ASSERT_TRUE(program.CloseNormally());
}

const char NOT_OPENED[] =
    "The equations file could\nnot be opened: another\nprogram may be using it.\nNothing was changed.";

// While another program holds the equations file, every change the user asks for is refused
// with a message: Save, Delete (before its question), New (the editor stays, with what was
// typed) and Edit. Once the file is free, the same New goes through.
TEST_F(ZelmoWindow, AFileAnotherProgramHoldsRefusesEveryChangeWithAMessage)
{
    WriteLibrary({beta, alpha}, 0);
    const std::string before = driver::ReadFileBytes(EquationsPath());
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    HANDLE held = CreateFileA(EquationsPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);

    SetWindowTextA(Variables(VAR_FIELD + 1), "5");
    program.Post(SAVE);
    EXPECT_EQ(NOT_OPENED, AnswerOk());

    program.Send(DELETE_);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Alpha");
    program.Post(OK);
    EXPECT_EQ(NOT_OPENED, AnswerOk());
    EXPECT_EQ((std::vector<std::string>{" Alpha", " Beta"}), driver::ListEntries(EquationList()));

    program.Send(EDIT);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Alpha");
    program.Post(OK);
    EXPECT_EQ(NOT_OPENED, AnswerOk());
    EXPECT_TRUE(ShowsPage("EqnDlg"));

    ASSERT_TRUE(program.ChooseFromMenu(EQUATION_MENU, NEW));
    ASSERT_TRUE(ShowsPage("NewDlg"));
    SetWindowTextA(program.Control("NewDlg", EDITOR_TITLE), "Zeta");
    SetWindowTextA(program.Control("NewDlg", EDITOR_EQUATION), "Y = X^2");
    program.Post(OK);
    EXPECT_EQ(NOT_OPENED, AnswerOk());
    EXPECT_TRUE(ShowsPage("NewDlg"));
    EXPECT_EQ("Zeta", driver::WindowText(program.Control("NewDlg", EDITOR_TITLE)));
    EXPECT_EQ("Y = X^2", driver::WindowText(program.Control("NewDlg", EDITOR_EQUATION)));

    CloseHandle(held);
    EXPECT_EQ(before, driver::ReadFileBytes(EquationsPath()));
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    EXPECT_EQ((std::vector<std::string>{" Alpha", " Beta", " Zeta"}), driver::ListEntries(EquationList()));
    EXPECT_EQ("Zeta", std::string(driver::ReadFileBytes(EquationsPath()).c_str() + 24 + 2 * 576));
    ASSERT_TRUE(program.CloseNormally());
}

// Another program adds an equation (as Zelmo adds one: the record, then the count, in the
// file opened unshared) while the window deletes from a large file. It tries from the
// moment the window's new file appears beside the old one until its open succeeds: the
// window holds the old file until the new one has its place, so the addition goes into the
// file that stays, and the window's deletion stays too.
TEST_F(ZelmoWindow, AnEquationAnotherProgramAddsDuringADeletionIsKept)
{
    std::vector<Record> records;
    for (int i = 0; i < 10000; i++)
        records.push_back({"E" + std::to_string(100000 + i), 5000u + i, "Y = X", {"1", "2"}});
    WriteLibrary(records, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    program.Send(DELETE_);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" E100000");
    program.Post(OK);
    driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, seen.box);
    PostMessageA(GetDlgItem(seen.box, IDYES), BM_CLICK, 0, 0);

    // The other program: from the first sight of the file beside, it tries without pause.
    // (Should the deletion be over before the file beside is seen, the addition comes after
    // it, and must be kept all the same.)
    const std::string path = EquationsPath();
    driver::WaitFor([&] { return driver::FileExists(path + ".~0"); }, 20000);
    HANDLE file = INVALID_HANDLE_VALUE;
    ASSERT_TRUE(driver::WaitFor([&] {
        file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        return file != INVALID_HANDLE_VALUE;
    }, 20000));
    unsigned char header[24];
    DWORD done = 0;
    ASSERT_TRUE(ReadFile(file, header, sizeof header, &done, nullptr) && done == sizeof header);
    unsigned count = header[16] | header[17] << 8 | header[18] << 16 | header[19] << 24;
    std::string record = driver::EquationsFile({{"Other program", 77, "Q = P", {}}}, 0).substr(24, 320);
    SetFilePointer(file, static_cast<LONG>(24 + 576 * count), nullptr, FILE_BEGIN);
    ASSERT_TRUE(WriteFile(file, record.data(), 320, &done, nullptr) && done == 320);
    count++;
    SetFilePointer(file, 16, nullptr, FILE_BEGIN);
    ASSERT_TRUE(WriteFile(file, &count, 4, &done, nullptr) && done == 4);
    CloseHandle(file);

    ASSERT_TRUE(driver::WaitFor([&] { return driver::ListEntries(EquationList()).size() == 9999; }, 20000));
    ASSERT_TRUE(driver::WaitFor([&] { return !driver::FileExists(path + ".~0"); }));
    std::string bytes = driver::ReadFileBytes(path);
    unsigned stored = static_cast<unsigned char>(bytes[16]) | static_cast<unsigned char>(bytes[17]) << 8 |
                      static_cast<unsigned char>(bytes[18]) << 16;
    ASSERT_EQ(10000u, stored) << "a change is lost";
    EXPECT_EQ("E100001", std::string(bytes.c_str() + 24));
    EXPECT_EQ("Other program", std::string(bytes.c_str() + 24 + 576 * 9999));
    ASSERT_TRUE(program.CloseNormally());
}

// Two programs editing one equation: the change made while the editor was open is not
// written over without a word. The editor keeps what was typed; OK again writes it over
// the change it has told of.
TEST_F(ZelmoWindow, AnEditDoesNotSilentlyUndoAnotherProgramsEdit)
{
    WriteLibrary({beta, alpha}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    program.Send(EDIT);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Alpha");
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("NewDlg"));
    const Record otherEdit = {"Alpha", 2000, "V = SQR(2 * G * H) * K", {"", "9.81", "10"}};
    WriteLibrary({beta, otherEdit}, 0);
    const std::string changed = driver::ReadFileBytes(EquationsPath());
    SetWindowTextA(program.Control("NewDlg", EDITOR_EQUATION), "V = 2 * G * H");
    program.Post(OK);
    EXPECT_EQ("Another program changed\nthe equation while it was\nedited: it is left as it\n"
              "is. Press OK again to\nwrite yours over it.",
              AnswerOk());
    EXPECT_TRUE(ShowsPage("NewDlg"));
    EXPECT_EQ("V = 2 * G * H", driver::WindowText(program.Control("NewDlg", EDITOR_EQUATION)));
    EXPECT_EQ(changed, driver::ReadFileBytes(EquationsPath()));
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    EXPECT_EQ("V = 2 * G * H", std::string(driver::ReadFileBytes(EquationsPath()).c_str() + 24 + 576 + 64));
    ASSERT_TRUE(program.CloseNormally());
}

// IDs come from the clock and may be shared. Alpha is chosen for deletion; while the
// question is asked another program removes it, and Beta, which has Alpha's ID, comes to its
// place. Yes deletes nothing, says so, and the list is read again.
TEST_F(ZelmoWindow, ADeletionNeverTakesAnotherEquationThatSharesItsId)
{
    const Record sharing = {"Beta", 2000, "Y = 2 * A + 1", {"7", ""}};
    WriteLibrary({alpha, sharing}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    program.Send(DELETE_);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Alpha");
    program.Post(OK);
    driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, seen.box);
    EXPECT_EQ("Do you want to delete the\nequation from the file?", seen.text);
    WriteLibrary({sharing}, 0);
    const std::string changed = driver::ReadFileBytes(EquationsPath());
    driver::PressButton(seen.box, IDYES);
    EXPECT_EQ(MOVED, AnswerOk());
    EXPECT_EQ(changed, driver::ReadFileBytes(EquationsPath()));
    EXPECT_TRUE(driver::WaitFor([&] { return driver::ListEntries(EquationList()) == std::vector<std::string>{" Beta"}; }));
    ASSERT_TRUE(program.CloseNormally());
}

// Every path the program stores comes back at the next start: the longest the file page
// makes (255 characters) and the one short of it.
TEST_F(ZelmoWindow, TheLongestPathsAreReopenedAtStartUp)
{
    for (size_t length : {254u, 255u}) {
        SCOPED_TRACE(length);
        std::string path = program.folder + "\\";
        path += std::string(length - path.size() - 4, 'p') + ".eqn";
        ASSERT_EQ(length, path.size());
        driver::WriteFileBytes(path, driver::EquationsFile({gamma_}, 0));
        driver::WriteSettings(path, 1);
        Launch();
        ASSERT_TRUE(ShowsPage("VrsDlg"));
        EXPECT_EQ("Z", driver::WindowText(Variables(VAR_LABEL)));
        ASSERT_TRUE(program.CloseNormally());
        std::string file;
        ASSERT_TRUE(driver::ReadSettingFile(&file));
        EXPECT_EQ(path, file);
    }
}

// The program killed while it deletes from a large file: at the next start the file is the
// one before the deletion or the one after it, whole, and nothing is left beside it.
TEST_F(ZelmoWindow, AKillDuringADeletionLeavesTheFileBeforeOrAfter)
{
    std::vector<Record> records;
    for (int i = 0; i < 8000; i++)
        records.push_back({"E" + std::to_string(10000 + i), 5000u + i, "Y = X", {"1", "2"}});
    const std::string before = driver::EquationsFile(records, 0);
    const std::string after =
        driver::EquationsFile(std::vector<Record>(records.begin() + 1, records.end()), 0);
    for (int run = 0; run < 2; run++) {
        driver::ClearSettings();
        WriteLibrary(records, 0);
        Launch();
        ASSERT_TRUE(ShowsPage("VrsDlg"));
        program.Send(DELETE_);
        ASSERT_TRUE(ShowsPage("EqnDlg"));
        SelectEntry(" E10000");
        program.Post(OK);
        driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
        ASSERT_NE(nullptr, seen.box);
        EXPECT_EQ("Do you want to delete the\nequation from the file?", seen.text);
        // Killed at once after Yes (mostly while the new file is being written beside the
        // old one), or once the box has gone (mostly after the deletion).
        if (run % 2 == 0) {
            PostMessageA(GetDlgItem(seen.box, IDYES), BM_CLICK, 0, 0);
            driver::WaitFor([&] { return !IsWindow(seen.box); });
        } else {
            driver::PressButton(seen.box, IDYES);
        }
        program.Kill();

        Launch();  // the start after the kill
        std::string bytes = driver::ReadFileBytes(EquationsPath());
        EXPECT_TRUE(bytes == before || bytes == after) << run << ": " << bytes.size() << " bytes";
        for (int n = 0; n < 3; n++)
            EXPECT_FALSE(driver::FileExists(EquationsPath() + ".~" + std::to_string(n))) << run;
        ASSERT_TRUE(program.CloseNormally());
    }
}

TEST_F(ZelmoWindow, DropDownMenusOpenHighlightAndChoose)
{
    WriteLibrary({beta}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    HWND menu = OpenMenu(FILE_MENU, EXIT);
    ASSERT_NE(nullptr, GetDlgItem(menu, EXIT));
    RECT r;
    GetWindowRect(menu, &r);
    POINT corner = {r.left, r.top};
    ScreenToClient(program.main, &corner);
    EXPECT_EQ(1, corner.x);
    EXPECT_EQ(47, corner.y);
    EXPECT_EQ(56, r.right - r.left);
    EXPECT_EQ(106, r.bottom - r.top);
    struct Item {
        int id;
        const char *text;
        int top;
    } items[] = {{OPEN, "   Open", 4}, {SAVE, "   Save", 20}, {PRINT, "   Print", 44},
                 {105, "   Copy", 60}, {EXIT, "   Close", 84}};
    for (const Item &item : items) {
        HWND window = GetDlgItem(menu, item.id);
        ASSERT_NE(nullptr, window) << item.id;
        EXPECT_EQ(item.text, driver::WindowText(window));
        RECT ir;
        GetWindowRect(window, &ir);
        POINT top = {ir.left, ir.top};
        ScreenToClient(menu, &top);
        EXPECT_EQ(item.top, top.y) << item.id;
        EXPECT_EQ(0, top.x);
    }
    // The open menu's button is a white box.
    EXPECT_TRUE(driver::ShowsColour(GetDlgItem(program.main, FILE_MENU), 3, 12, RGB(255, 255, 255)));

    // The item under the pointer is drawn on the caption colour.
    HWND save = GetDlgItem(menu, SAVE);
    program.MovePointer(menu, 30, 26);
    EXPECT_TRUE(driver::ShowsColour(save, 50, 8, GetSysColor(COLOR_ACTIVECAPTION)));
    // Moving off the menu removes it.
    program.MovePointer(menu, 200, 26);
    EXPECT_TRUE(driver::ShowsColour(save, 50, 8, RGB(255, 255, 255)));

    // A release on the separator posts 0: the menu closes and nothing happens.
    PostMessageA(menu, WM_LBUTTONUP, 0, MAKELPARAM(30, 38));
    EXPECT_TRUE(driver::WaitFor([&] { return !IsWindow(menu); }));
    EXPECT_EQ("VrsDlg", program.VisiblePageName());
    // The button is drawn as it was before the menu opened.
    EXPECT_TRUE(driver::WaitFor([&] {
        return driver::ClientPixel(GetDlgItem(program.main, FILE_MENU), 3, 12) != RGB(255, 255, 255);
    }));

    // A release outside (on the button that opened it) closes it and posts nothing.
    program.Post(HELP_MENU);
    ASSERT_TRUE(driver::WaitFor([&] { return (menu = FindWindowExA(program.main, nullptr, "menu", nullptr)); }));
    PostMessageA(menu, WM_LBUTTONUP, 0, MAKELPARAM(20, 0xFFF0));
    EXPECT_TRUE(driver::WaitFor([&] { return !IsWindow(menu); }));
    EXPECT_EQ("VrsDlg", program.VisiblePageName());

    // Help ▸ About VOK shows the about page; OK returns to the variables page.
    ASSERT_TRUE(program.ChooseFromMenu(HELP_MENU, ABOUT));
    EXPECT_TRUE(ShowsPage("AbtDlg"));
    program.Post(OK);
    EXPECT_TRUE(ShowsPage("VrsDlg"));
    ASSERT_TRUE(program.ChooseFromMenu(FILE_MENU, EXIT));
    EXPECT_TRUE(driver::WaitFor([&] { return !IsWindow(program.main); }));
}

// One menu at a time: neither the keyboard on the menu button that keeps the focus after
// its click, nor the menu commands from anywhere, open a second menu over the first, and the
// first keeps the mouse until a click chooses from it.
TEST_F(ZelmoWindow, AnOpenMenuIsTheOnlyOneWhateverTheKeyboardDoes)
{
    WriteLibrary({beta}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    HWND fileButton = GetDlgItem(program.main, FILE_MENU);
    HWND menu = OpenMenu(FILE_MENU, EXIT);
    ASSERT_NE(nullptr, GetDlgItem(menu, EXIT));
    PostMessageA(fileButton, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageA(fileButton, WM_KEYUP, VK_SPACE, 0xC0390001);
    PostMessageA(fileButton, WM_CHAR, ' ', 0x00390001);
    for (int command : {FILE_MENU, EQUATION_MENU, HELP_MENU})
        program.Post(command);
    // A page command posted after all that: once its page shows, they were dealt with. (Not
    // the pointer: the menu has the capture, so any move of the screen's pointer reaches it.)
    program.Post(GRAPH);
    ASSERT_TRUE(ShowsPage("GphDlg"));
    int menus = 0;
    for (HWND m = nullptr; (m = FindWindowExA(program.main, m, "menu", nullptr)) != nullptr;)
        menus++;
    EXPECT_EQ(1, menus);
    EXPECT_EQ(menu, ThreadState().hwndCapture) << "the menu lost the mouse";

    // Open, chosen on it, closes it and shows the file page; no menu stays behind.
    PostMessageA(menu, WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
    ASSERT_TRUE(ShowsPage("FleDlg"));
    EXPECT_FALSE(IsWindow(menu));
    EXPECT_EQ(nullptr, FindWindowExA(program.main, nullptr, "menu", nullptr)) << "a second menu stayed on screen";
}

// A menu lives on the mouse capture. Whatever takes the capture or the window (the window
// menu that Alt+Space opens and Esc closes, the system cancelling modes, another window
// made active) closes the menu as a click outside it does: nothing chosen, the button back
// to its normal look, keys reach the page again and the next click opens a menu.
TEST_F(ZelmoWindow, AMenuThatLosesTheMouseClosesAsAClickOutsideDoes)
{
    WriteLibrary({beta}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    HWND button = GetDlgItem(program.main, EQUATION_MENU);
    const COLORREF white = RGB(255, 255, 255);
    struct Case {
        const char *name;
        void (*takeOver)(const Program &program);
    } cases[] = {
        {"Alt+Space, then Esc",
         [](const Program &program) {
             auto inMenuMode = [&] { return (program.ThreadState().flags & GUI_INMENUMODE) != 0; };
             program.PressKey(VK_SPACE, true);
             HWND windowMenu = nullptr;
             EXPECT_TRUE(driver::WaitFor([&] {
                 for (HWND w : driver::VisibleWindowsOf(program.processId))
                     if (driver::ClassName(w) == "#32768")
                         windowMenu = w;
                 return windowMenu != nullptr;
             })) << "the window menu did not open";
             // Esc closes the window menu but leaves the system's keyboard menu mode on, as
             // for any window: keys go to the window menu until a second Esc ends it.
             program.PressKey(VK_ESCAPE);
             EXPECT_TRUE(driver::WaitFor([&] { return !IsWindowVisible(windowMenu); })) << "the window menu stayed";
             program.PressKey(VK_ESCAPE);
             EXPECT_TRUE(driver::WaitFor([&] { return !inMenuMode(); })) << "the keyboard stayed in menu mode";
         }},
        {"modes cancelled", [](const Program &program) { SendMessageA(program.main, WM_CANCELMODE, 0, 0); }},
        {"another window active",
         [](const Program &program) { SendMessageA(program.main, WM_ACTIVATE, WA_INACTIVE, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        program.ClickButton(EQUATION_MENU);
        HWND menu = nullptr;
        ASSERT_TRUE(driver::WaitFor([&] { return (menu = FindWindowExA(program.main, nullptr, "menu", nullptr)); }));
        ASSERT_TRUE(driver::ShowsColour(button, 3, 12, white));
        c.takeOver(program);
        EXPECT_TRUE(driver::WaitFor([&] { return !IsWindow(menu); })) << "the menu stayed";
        EXPECT_TRUE(driver::WaitFor([&] { return driver::ClientPixel(button, 3, 12) != white; }))
            << "the button keeps the open look";
        EXPECT_EQ("VrsDlg", program.VisiblePageName()) << "something was chosen";

        // The key guard went with the menu: a character typed reaches the value field.
        HWND field = Variables(VAR_FIELD + 1);
        SetWindowTextA(field, "");
        program.Type(field, "5");
        EXPECT_TRUE(driver::WaitFor([&] { return driver::WindowText(field) == "5"; })) << "the key was dropped";

        // And a menu opens again, and chooses.
        ASSERT_TRUE(program.ClickThroughMenu(EQUATION_MENU, SELECT));
        ASSERT_TRUE(ShowsPage("EqnDlg"));
        program.Post(CLOSE);
        ASSERT_TRUE(ShowsPage("VrsDlg"));
    }
    ASSERT_TRUE(program.CloseNormally());
}

// After every page switch the keyboard is on the page on show, wherever the click that asked
// for it was: on the page named for it (New, References, compiling), else on its first
// control in tab order (on the print page its printer list), else on the page itself; at home
// on the main window. After a click on OK or Close, and after a message box, it comes back to
// the page.
TEST_F(ZelmoWindow, TheFocusGoesToThePageOnShow)
{
    WriteLibrary({beta, alpha}, 0);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    auto control = [&](const char *page, int id) { return [this, page, id] { return program.Control(page, id); }; };
    auto page = [&](const char *name) { return [this, name] { return program.Page(name); }; };
    struct Step {
        const char *name;
        std::function<void()> act;
        const char *shows;
        std::function<HWND()> focus;
    } steps[] = {
        {"Select", [&] { ASSERT_TRUE(program.ClickThroughMenu(EQUATION_MENU, SELECT)); }, "EqnDlg",
         control("EqnDlg", EQN_LIST)},
        {"Graph", [&] { program.ClickButton(GRAPH); }, "GphDlg", control("GphDlg", GPH_VARIABLE)},
        {"Print", [&] { ASSERT_TRUE(program.ClickThroughMenu(FILE_MENU, PRINT)); }, "PrnDlg",
         control("PrnDlg", PRN_LIST)},
        {"the print page closed", [&] { program.ClickButton(CLOSE); }, "GphDlg", control("GphDlg", GPH_VARIABLE)},
        {"OK on the graph page", [&] { program.ClickButton(OK); }, "GphDlg", control("GphDlg", GPH_VARIABLE)},
        {"About", [&] { ASSERT_TRUE(program.ClickThroughMenu(HELP_MENU, ABOUT)); }, "AbtDlg", page("AbtDlg")},
        {"OK on the about page", [&] { program.ClickButton(OK); }, "VrsDlg", control("VrsDlg", VAR_FIELD)},
        {"New", [&] { ASSERT_TRUE(program.ClickThroughMenu(EQUATION_MENU, NEW)); }, "NewDlg",
         control("NewDlg", EDITOR_TITLE)},
        {"Edit", [&] { ASSERT_TRUE(program.ClickThroughMenu(EQUATION_MENU, EDIT)); }, "EqnDlg",
         control("EqnDlg", EQN_LIST)},
        {"Delete", [&] { ASSERT_TRUE(program.ClickThroughMenu(EQUATION_MENU, DELETE_)); }, "EqnDlg",
         control("EqnDlg", EQN_LIST)},
        {"a message box answered",
         [&] {
             program.ClickButton(OK);
             EXPECT_EQ("Select the equation.\nfrom the list.", Answer(IDOK));
         },
         "EqnDlg", control("EqnDlg", EQN_LIST)},
        {"the loaded equation deleted",
         [&] {
             SelectEntry(" Beta");
             program.ClickButton(OK);
             EXPECT_EQ("Do you want to delete the\nequation from the file?", Answer(IDYES));
         },
         "EqnDlg", control("EqnDlg", EQN_LIST)},
        {"home", [&] { program.ClickButton(CLOSE); }, "", [this] { return program.main; }},
        {"References with nothing to add to", [&] { ASSERT_TRUE(program.ClickThroughMenu(HELP_MENU, REFERENCES)); },
         "RefDlg", page("RefDlg")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_TRUE(ShowsPage(step.shows)) << program.VisiblePageName();
        HWND expected = step.focus();
        ASSERT_NE(nullptr, expected);
        EXPECT_TRUE(driver::WaitFor([&] { return program.Focus() == expected; }))
            << "the focus is on " << driver::ClassName(program.Focus()) << " "
            << GetDlgCtrlID(program.Focus()) << ", visible: " << IsWindowVisible(program.Focus());
    }
    ASSERT_TRUE(program.CloseNormally());
}

// Help > References puts the focus into the name field once the page is shown, also when
// the page was last shown while no equation was loaded and its fields were disabled: the
// focus then must not stay in the hidden variables page, where typing would go.
TEST_F(ZelmoWindow, TheReferencesPageTakesTheFocusInItsNameField)
{
    WriteLibrary({beta, alpha}, 0);
    driver::WriteSettings(EquationsPath(), 0);
    Launch();
    ASSERT_TRUE(driver::WaitFor([&] { return driver::ListEntries(EquationList()).size() == 2; }));
    HWND name = program.Control("RefDlg", REF_NAME);
    program.Post(REFERENCES);
    ASSERT_TRUE(ShowsPage("RefDlg"));
    EXPECT_TRUE(driver::WaitFor([&] { return !IsWindowEnabled(name); })) << "no equation: nothing to add to";
    program.Post(CLOSE);
    ASSERT_TRUE(ShowsPage(""));

    program.Send(SELECT);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    SelectEntry(" Alpha");
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    program.Post(REFERENCES);
    ASSERT_TRUE(ShowsPage("RefDlg"));
    EXPECT_TRUE(driver::WaitFor([&] { return ThreadState().hwndFocus == name; }))
        << "the focus is on control " << GetDlgCtrlID(ThreadState().hwndFocus)
        << ", visible: " << IsWindowVisible(ThreadState().hwndFocus);
}

// The file label of the equations page is one line: a long path with blanks is cut at the
// label's end, not broken onto a second line whose top would show above the black line.
TEST_F(ZelmoWindow, TheFilePathStaysOnOneLine)
{
    std::string folder = program.folder + "\\My Engineering Files";
    CreateDirectoryA(folder.c_str(), nullptr);
    folder += "\\Equation Library 2026";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "\\mechanics and fluids.eqn";
    driver::WriteFileBytes(path, driver::EquationsFile({beta}, 0));
    driver::WriteSettings(path, 1);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    program.Send(SELECT);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    HWND label = program.Control("EqnDlg", EQN_PATH);
    EXPECT_EQ(path, driver::WindowText(label));
    EXPECT_EQ(SS_LEFTNOWORDWRAP, GetWindowLongA(label, GWL_STYLE) & SS_TYPEMASK);
    // On the screen: text on the first line, nothing in the label's last rows. The picture is
    // waited for as a whole: until the page has been drawn the screen may show the one before.
    auto firstLineInk = [](const driver::Snapshot &shot) {
        for (int x = 0; x < 190; x++)
            for (int y = 2; y < 12; y++)
                if (shot.At(x, y) == RGB(0, 0, 0))
                    return true;
        return false;
    };
    auto footInk = [](const driver::Snapshot &shot) {
        int inked = 0;
        for (int x = 0; x < 190; x++)
            for (int y = 14; y < 16; y++)
                inked += shot.At(x, y) != RGB(255, 255, 255);
        return inked;
    };
    driver::Snapshot shot = driver::PictureWhen(
        label, [&](const driver::Snapshot &s) { return firstLineInk(s) && footInk(s) == 0; });
    ASSERT_TRUE(firstLineInk(shot)) << "the path is not drawn";
    EXPECT_EQ(0, footInk(shot)) << "a second line shows at the label's foot";
}

// Pictures of the main pages for the documentation, taken when ZELMO_SCREENSHOTS names a
// folder (the test run sets it): the variables page after a solve of the sample library's
// first equation, an open drop-down menu, and the about page.
TEST_F(ZelmoWindow, PicturesOfThePages)
{
    char folder[MAX_PATH] = "";
    if (GetEnvironmentVariableA("ZELMO_SCREENSHOTS", folder, sizeof folder) == 0)
        GTEST_SKIP() << "ZELMO_SCREENSHOTS is not set";
    std::string shots = folder;
    CreateDirectoryA(shots.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(driver::FromUnixPath(SAMPLE_EQN).c_str(), EquationsPath().c_str(), FALSE));
    CopyFileA(driver::FromUnixPath(SAMPLE_REF).c_str(), (program.folder + "\\VOK.ref").c_str(), FALSE);
    Launch();
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    // Each picture is taken once the screen shows the last thing drawn: the solved value in
    // its field that was empty, the item under the pointer on the caption colour, the about
    // page's white with its black texts. All drawn before is on the screen then too.
    auto hasInk = [](const driver::Snapshot &shot) {
        for (int y = 0; y < shot.height; y++)
            for (int x = 0; x < shot.width; x++)
                if (shot.At(x, y) == RGB(0, 0, 0))
                    return true;
        return false;
    };
    SetWindowTextA(Variables(VAR_FIELD), "");
    driver::PictureWhen(Variables(VAR_FIELD), [&](const driver::Snapshot &shot) { return !hasInk(shot); });
    program.Post(OK);
    ASSERT_TRUE(driver::WaitFor([&] { return FieldText(0) != ""; }));
    EXPECT_TRUE(hasInk(driver::PictureWhen(Variables(VAR_FIELD), hasInk)));
    EXPECT_TRUE(driver::SaveWindowPicture(program.main, shots + "\\variables-page.bmp"));

    program.Post(EQUATION_MENU);
    HWND menu = nullptr;
    ASSERT_TRUE(driver::WaitFor([&] { return (menu = FindWindowExA(program.main, nullptr, "menu", nullptr)); }));
    ASSERT_TRUE(driver::WaitFor([&] { return GetDlgItem(menu, DELETE_) != nullptr; }));
    POINT pointer = {20, 12};
    HWND item = ChildWindowFromPoint(menu, pointer);
    ASSERT_NE(menu, item);
    program.MovePointer(menu, pointer.x, pointer.y);
    MapWindowPoints(menu, item, &pointer, 1);
    EXPECT_TRUE(driver::ShowsColour(item, 50, pointer.y, GetSysColor(COLOR_ACTIVECAPTION)));
    EXPECT_TRUE(driver::SaveWindowPicture(program.main, shots + "\\equation-menu.bmp"));
    PostMessageA(menu, WM_LBUTTONUP, 0, MAKELPARAM(20, 0xFFF0));
    ASSERT_TRUE(driver::WaitFor([&] { return !IsWindow(menu); }));

    program.Post(ABOUT);
    ASSERT_TRUE(ShowsPage("AbtDlg"));
    auto aboutDrawn = [&](const driver::Snapshot &shot) {
        for (int y = 0; y < shot.height; y++)
            for (int x = 0; x < shot.width; x++)
                if (shot.At(x, y) == GetSysColor(COLOR_BTNFACE))
                    return false;
        return hasInk(shot);
    };
    EXPECT_TRUE(aboutDrawn(driver::PictureWhen(program.Page("AbtDlg"), aboutDrawn)));
    EXPECT_TRUE(driver::SaveWindowPicture(program.main, shots + "\\about-page.bmp"));
    ASSERT_TRUE(program.CloseNormally());
}

}  // namespace
