// The references page and the variables page's reference list, on the real windows under
// Wine: Add, Change, Delete and Pick judged by the reference values file's bytes and by the
// entries and data of both lists.
#include "tests/gui/program_test.h"
#include "tests/gui/window_driver.h"
#include "tests/gui/zelmo_ids.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using driver::Program;
using driver::Record;

using namespace ids;

const unsigned ID_A = 1000, ID_B = 2000;
const Record beta = {"Beta", ID_A, "Y = 2 * A + 1", {"", ""}};
const Record other = {"Other", ID_B, "Q = R", {"", ""}};

struct Reference {
    unsigned id;
    std::string name;
    std::string value;
};

std::string RecordBytes(const Reference &r)
{
    std::string bytes(64, '\0');
    for (int i = 0; i < 4; i++)
        bytes[i] = static_cast<char>((r.id >> (8 * i)) & 0xFF);
    bytes.replace(4, r.name.size(), r.name);
    bytes.replace(48, r.value.size(), r.value);
    return bytes;
}

std::string ReferenceFile(const std::vector<Reference> &references, const std::string &tail)
{
    std::string bytes;
    for (const Reference &r : references)
        bytes += RecordBytes(r);
    return bytes + tail;
}

class ReferencesPage : public ProgramTest {
protected:
    ReferencesPage() : ProgramTest("C:\\zelmo-refs") {}

    std::string EquationsPath() const { return program.folder + "\\VOK.eqn"; }
    std::string ReferencesPath() const { return program.folder + "\\VOK.ref"; }
    std::string FileBytes() const { return driver::ReadFileBytes(ReferencesPath()); }

    // Starts on the variables page of the first equation (Beta), with the references given.
    void Start(const std::vector<Reference> &references, const std::string &tail = std::string(16, 'T'),
               const std::vector<Record> &equations = {beta, other})
    {
        driver::ClearSettings();  // a killed run leaves "Open" at 0
        driver::WriteFileBytes(EquationsPath(), driver::EquationsFile(equations, 0));
        if (!references.empty())
            driver::WriteFileBytes(ReferencesPath(), ReferenceFile(references, tail));
        ASSERT_TRUE(program.Launch());
        ASSERT_TRUE(ShowsPage("VrsDlg"));
    }
    void OpenPage()
    {
        program.Post(REFERENCES);
        ASSERT_TRUE(ShowsPage("RefDlg"));
    }

    HWND Control(int id) const { return program.Control("RefDlg", id); }
    HWND Variables(int id) const { return program.Control("VrsDlg", id); }
    std::vector<std::string> Entries() const { return driver::ListEntries(Control(REF_ENTRIES)); }
    std::vector<LRESULT> Data() const { return driver::ListData(Control(REF_ENTRIES)); }
    std::vector<std::string> VariablesEntries() const { return driver::ListEntries(Variables(VAR_REF_LIST)); }

    void Type(const std::string &name, const std::string &value)
    {
        SetWindowTextA(Control(REF_NAME), name.c_str());
        SetWindowTextA(Control(REF_VALUE), value.c_str());
    }
    void Press(int button) { SendMessageA(Control(button), BM_CLICK, 0, 0); }
    void SelectPosition(LRESULT position) { SendMessageA(Control(REF_ENTRIES), LB_SETCURSEL, position, 0); }
    // A real click on the entry at this position of a list.
    void ClickEntry(HWND list, LRESULT position)
    {
        LRESULT height = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
        program.Click(list, 20, static_cast<int>(height * position + height / 2));
    }
    std::string Field(int id) const { return driver::WindowText(Control(id)); }
    // Clicks a button whose action shows a message box: the box's text, answered with OK.
    std::string PressAndAnswer(int button)
    {
        PostMessageA(Control(button), BM_CLICK, 0, 0);
        driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
        EXPECT_NE(nullptr, seen.box) << "no message box";
        if (seen.box == nullptr)
            return "";
        driver::PressButton(seen.box, IDOK);
        return seen.text;
    }

    // Where a control of the variables page lies in the page's client area.
    RECT PlaceOf(HWND control) const
    {
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, program.Page("VrsDlg"), reinterpret_cast<POINT *>(&r), 2);
        return r;
    }
};

TEST_F(ReferencesPage, AddChangeAndDeleteKeepFileAndBothListsInStep)
{
    Start({});
    OpenPage();
    EXPECT_EQ("Beta", driver::WindowText(Control(REF_TITLE)));
    EXPECT_FALSE(driver::FileExists(ReferencesPath()));

    // The title in its white box with a black frame, the headings on the face colour, the
    // fields and the list on white.
    HWND page = program.Page("RefDlg");
    const COLORREF face = GetSysColor(COLOR_BTNFACE), white = RGB(255, 255, 255);
    struct Pixel {
        HWND window;
        int x, y;
        COLORREF colour;
    } pixels[] = {{page, 1, 12, RGB(0, 0, 0)},  {page, 120, 0, RGB(0, 0, 0)}, {page, 2, 2, white},
                  {page, 236, 23, RGB(0, 0, 0)}, {page, 140, 32, face},      {Control(202), 1, 1, face},
                  {Control(REF_TITLE), 1, 1, white}, {Control(REF_NAME), 4, 4, white}, {Control(REF_ENTRIES), 4, 140, white}};
    for (const Pixel &p : pixels) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(driver::ShowsColour(p.window, p.x, p.y, p.colour))
            << std::hex << driver::ClientPixel(p.window, p.x, p.y);
    }

    // The first Add creates the file: one record and its tail.
    Type("g", "9.81");
    Press(REF_ADD);
    std::string bytes = FileBytes();
    ASSERT_EQ(80u, bytes.size());
    EXPECT_EQ(RecordBytes({ID_A, "g", "9.81"}), bytes.substr(0, 64));
    EXPECT_EQ(bytes.substr(0, 16), bytes.substr(64, 16));
    EXPECT_EQ((std::vector<LRESULT>{0}), Data());
    EXPECT_EQ("", Field(REF_NAME));
    EXPECT_EQ("", Field(REF_VALUE));

    // The second lands at offset 64; both lists sort by text without regard to case.
    Type("C", "3e8");
    Press(REF_ADD);
    bytes = FileBytes();
    ASSERT_EQ(144u, bytes.size());
    EXPECT_EQ(RecordBytes({ID_A, "C", "3e8"}), bytes.substr(64, 64));
    EXPECT_EQ(bytes.substr(64, 16), bytes.substr(128, 16));
    EXPECT_EQ((std::vector<std::string>{"C = 3e8", "g = 9.81"}), Entries());
    EXPECT_EQ((std::vector<LRESULT>{1, 0}), Data());
    EXPECT_EQ(Entries(), VariablesEntries());

    // Change rewrites the selected record in place and re-sorts its entry in both lists.
    SelectPosition(1);
    Type("Ag", "9.807");
    Press(REF_CHANGE);
    bytes = FileBytes();
    ASSERT_EQ(144u, bytes.size());
    EXPECT_EQ(RecordBytes({ID_A, "Ag", "9.807"}), bytes.substr(0, 64));
    EXPECT_EQ((std::vector<std::string>{"Ag = 9.807", "C = 3e8"}), Entries());
    EXPECT_EQ((std::vector<LRESULT>{0, 1}), Data());
    EXPECT_EQ(Entries(), VariablesEntries());

    // Without a selection, Change and Delete do nothing.
    SelectPosition(-1);
    Type("x", "1");
    Press(REF_CHANGE);
    Press(REF_DELETE);
    EXPECT_EQ(bytes, FileBytes());
    EXPECT_EQ(2u, Entries().size());

    // Delete moves the later records down and keeps the tail's bytes.
    SelectPosition(0);
    Press(REF_DELETE);
    bytes = FileBytes();
    ASSERT_EQ(80u, bytes.size());
    EXPECT_EQ(RecordBytes({ID_A, "C", "3e8"}), bytes.substr(0, 64));
    EXPECT_EQ((std::vector<std::string>{"C = 3e8"}), Entries());
    EXPECT_EQ((std::vector<LRESULT>{0}), Data());
    EXPECT_EQ(Entries(), VariablesEntries());

    // Deleting the only record leaves the tail; the next Add writes at index 0.
    SelectPosition(0);
    Press(REF_DELETE);
    EXPECT_EQ(16u, FileBytes().size());
    EXPECT_TRUE(Entries().empty());
    Type("e", "");
    Press(REF_ADD);
    bytes = FileBytes();
    ASSERT_EQ(80u, bytes.size());
    EXPECT_EQ(RecordBytes({ID_A, "e", ""}), bytes.substr(0, 64));
    EXPECT_EQ((std::vector<std::string>{"e = "}), Entries());
    EXPECT_EQ((std::vector<LRESULT>{0}), Data());
    ASSERT_TRUE(program.CloseNormally());
}

TEST_F(ReferencesPage, NamesAndValuesAreHeldToTheirRules)
{
    Start({{ID_A, "k", "1"}});
    OpenPage();
    const std::string before = FileBytes();

    // A name must start with a byte from 0x21 to 0x7F: otherwise Add and Change do nothing.
    const char *badNames[] = {"", " lead", "\x01x", "\xe9t\xe9"};
    for (const char *name : badNames) {
        SCOPED_TRACE(name);
        Type(name, "2");
        Press(REF_ADD);
        SelectPosition(0);
        Press(REF_CHANGE);
        EXPECT_EQ(before, FileBytes());
        EXPECT_EQ((std::vector<std::string>{"k = 1"}), Entries());
        EXPECT_EQ(name, Field(REF_NAME));
    }

    // The name keeps at most 41 characters, the value at most 13.
    struct Case {
        std::string name, value, storedName, storedValue;
    } cases[] = {
        {std::string(41, 'n'), "1234567890123", std::string(41, 'n'), "1234567890123"},
        {std::string(41, 'm') + "more", "12345678901234567", std::string(41, 'm'), "1234567890123"},
        {"~", "", "~", ""},
    };
    size_t records = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.storedName);
        Type(c.name, c.value);
        Press(REF_ADD);
        std::string bytes = FileBytes();
        ASSERT_EQ(64 * (records + 1) + 16, bytes.size());
        EXPECT_EQ(RecordBytes({ID_A, c.storedName, c.storedValue}), bytes.substr(64 * records, 64));
        records++;
        std::vector<std::string> entries = Entries();
        EXPECT_NE(entries.end(), std::find(entries.begin(), entries.end(), c.storedName + " = " + c.storedValue));
    }
    program.Kill();
}

// Records for A, B, A: only A's are listed, each with its record index. Two entries with the
// same text are both listed, and Delete removes exactly the record its data names.
TEST_F(ReferencesPage, DeleteAmongAnotherEquationsRecordsRenumbersTheRest)
{
    Start({{ID_A, "k", "1"}, {ID_B, "other", "2"}, {ID_A, "k", "1"}}, "0123456789abcdef");
    EXPECT_EQ((std::vector<std::string>{"k = 1", "k = 1"}), VariablesEntries());
    OpenPage();
    std::vector<LRESULT> data = Data();
    ASSERT_EQ(2u, data.size());
    EXPECT_EQ(2, data[0] + data[1]);
    EXPECT_EQ(0, data[0] * data[1]);

    SelectPosition(data[0] == 0 ? 0 : 1);
    Press(REF_DELETE);
    std::string bytes = FileBytes();
    ASSERT_EQ(2u * 64 + 16, bytes.size());
    EXPECT_EQ(RecordBytes({ID_B, "other", "2"}), bytes.substr(0, 64));
    EXPECT_EQ(RecordBytes({ID_A, "k", "1"}), bytes.substr(64, 64));
    EXPECT_EQ("0123456789abcdef", bytes.substr(128));
    EXPECT_EQ((std::vector<LRESULT>{1}), Data());
    EXPECT_EQ((std::vector<std::string>{"k = 1"}), VariablesEntries());

    // Other's reference is still in the file and shows with Other.
    program.Send(CLOSE);
    program.Post(SELECT);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    HWND equations = program.Control("EqnDlg", EQN_LIST);
    SendMessageA(equations, LB_SETCURSEL, 1, 0);  // " Other"
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_TRUE(driver::WaitFor([&] { return VariablesEntries() == std::vector<std::string>{"other = 2"}; }));
    program.Kill();
}

// Pick puts the entry's own name and value into the fields, also when either holds "=" or
// " = ", so that Change after Pick writes the record back as it was.
TEST_F(ReferencesPage, PickFillsTheFieldsWithTheRecordsOwnTexts)
{
    const std::vector<Reference> references = {
        {ID_A, "a=b", "5"}, {ID_A, "x = y", "1 = 2"}, {ID_A, "e", ""}, {ID_A, "p==", "=q"}};
    Start(references);
    OpenPage();
    const std::string before = FileBytes();
    std::vector<std::string> entries = Entries();
    std::vector<LRESULT> data = Data();
    ASSERT_EQ(references.size(), entries.size());
    for (size_t position = 0; position < entries.size(); position++) {
        const Reference &r = references[data[position]];
        SCOPED_TRACE(entries[position]);
        ClickEntry(Control(REF_ENTRIES), static_cast<LRESULT>(position));
        EXPECT_TRUE(driver::WaitFor([&] { return Field(REF_NAME) == r.name && Field(REF_VALUE) == r.value; }))
            << Field(REF_NAME) << "|" << Field(REF_VALUE);
        Press(REF_CHANGE);
        EXPECT_EQ(before, FileBytes());
        EXPECT_EQ(entries, Entries());
    }
    program.Kill();
}

// Label 240 and list 241 sit under the last of Beta's two rows, 14 pixels an entry, and are
// shown only when there are references; Close places them by the page's new count.
TEST_F(ReferencesPage, VariablesPageListFollowsTheCount)
{
    struct Case {
        size_t count;
    } cases[] = {{0}, {1}, {3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<Reference> references = {{ID_B, "b", "0"}};
        for (size_t i = 0; i < c.count; i++)
            references.push_back({ID_A, "r" + std::to_string(i), std::to_string(10 + i)});
        program.Kill();
        ASSERT_TRUE(program.Prepare(program.folder));
        Start(references);
        HWND heading = Variables(VAR_REF_HEADING), list = Variables(VAR_REF_LIST);
        EXPECT_EQ(c.count > 0, IsWindowVisible(heading) != 0);
        EXPECT_EQ(c.count > 0, IsWindowVisible(list) != 0);
        EXPECT_EQ(c.count, VariablesEntries().size());
        if (c.count == 0)
            continue;
        RECT h = PlaceOf(heading), l = PlaceOf(list);
        EXPECT_EQ(4, h.left);
        EXPECT_EQ(46, h.top);
        EXPECT_EQ(1, l.left);
        EXPECT_EQ(62, l.top);
        EXPECT_EQ(218, l.right - l.left);
        EXPECT_EQ(static_cast<LONG>(14 * c.count + 2), l.bottom - l.top);

        // A click on an entry copies its value into the value field used last.
        HWND field = Variables(VAR_FIELD + 1);
        program.Click(field, 10, 5);
        ClickEntry(list, 0);
        EXPECT_TRUE(driver::WaitFor([&] { return driver::WindowText(field) == "10"; }))
            << driver::WindowText(field);
    }

    // Close gives list 241 the references page's count: one more after an Add, none after
    // deleting them all.
    OpenPage();
    Type("z", "7");
    Press(REF_ADD);
    program.Send(CLOSE);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    HWND list = Variables(VAR_REF_LIST);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(14 * 4 + 2, PlaceOf(list).bottom - PlaceOf(list).top);
    EXPECT_EQ("z = 7", VariablesEntries().back());

    OpenPage();
    while (!Entries().empty()) {
        SelectPosition(0);
        Press(REF_DELETE);
    }
    program.Send(OK);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_FALSE(IsWindowVisible(Variables(VAR_REF_LIST)));
    EXPECT_FALSE(IsWindowVisible(Variables(VAR_REF_HEADING)));
    std::string bytes = FileBytes();
    ASSERT_EQ(80u, bytes.size());
    EXPECT_EQ(RecordBytes({ID_B, "b", "0"}), bytes.substr(0, 64));
    ASSERT_TRUE(program.CloseNormally());
}

// A reference's value is free text, but what a click copies into a value field is read as a
// number there: a value with a comma (9,81 would read as 9) is not copied, and the click on it
// says why once, as a comma typed into the field does; a value without one is copied.
TEST_F(ReferencesPage, AValueWithACommaIsNotCopiedIntoAField)
{
    Start({{ID_A, "g", "9,81"}, {ID_A, "h", "10"}});
    HWND list = Variables(VAR_REF_LIST), field = Variables(VAR_FIELD + 1);
    ASSERT_EQ((std::vector<std::string>{"g = 9,81", "h = 10"}), VariablesEntries());
    auto boxes = [&] {
        size_t shown = 0;
        for (HWND window : driver::VisibleWindowsOf(program.processId))
            shown += driver::ClassName(window) == "#32770" && driver::WindowText(window) == "VOK";
        return shown;
    };
    SetWindowTextA(field, "7");
    program.Click(field, 10, 5);
    ClickEntry(list, 0);
    driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, seen.box) << "the comma was not told";
    EXPECT_EQ("A value is written with a\nfull stop, as in 9.81: the\ncomma was not taken.", seen.text);
    driver::PressButton(seen.box, IDOK);
    // The list gets the keyboard back from the box: no second message.
    driver::WaitUntilMessagesHandled(Variables(VAR_FIELD));
    EXPECT_EQ(0u, boxes());
    EXPECT_EQ("7", driver::WindowText(field));

    ClickEntry(list, 1);
    EXPECT_TRUE(driver::WaitFor([&] { return driver::WindowText(field) == "10"; })) << driver::WindowText(field);
    driver::WaitUntilMessagesHandled(Variables(VAR_FIELD));
    EXPECT_EQ(0u, boxes());
    ASSERT_TRUE(program.CloseNormally());
}

// After the compiled equation is deleted no equation is on screen: the page shows no title
// and no entries, and nothing can be filed under the deleted equation's ID.
TEST_F(ReferencesPage, WithoutALoadedEquationThePageStoresNothing)
{
    Start({{ID_A, "k", "1"}});
    program.Post(DELETE_);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    HWND equations = program.Control("EqnDlg", EQN_LIST);
    SendMessageA(equations, LB_SETCURSEL, 0, 0);  // " Beta"
    program.Post(OK);
    driver::MessageBoxSeen question = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, question.box);
    driver::PressButton(question.box, IDYES);
    ASSERT_TRUE(driver::WaitFor([&] { return driver::ListEntries(equations).size() == 1; }));
    const std::string before = FileBytes();

    OpenPage();
    EXPECT_EQ("", driver::WindowText(Control(REF_TITLE)));
    EXPECT_TRUE(Entries().empty());
    for (int id : {REF_NAME, REF_VALUE, REF_ADD, REF_CHANGE, REF_DELETE, REF_ENTRIES})
        EXPECT_FALSE(IsWindowEnabled(Control(id))) << id;
    // The fields and the list show as disabled: on the face colour, not on white.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int id : {REF_NAME, REF_VALUE, REF_ENTRIES}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(driver::ShowsColour(Control(id), 4, 4, face)) << std::hex << driver::ClientPixel(Control(id), 4, 4);
    }
    Type("k2", "2");
    SendMessageA(program.Page("RefDlg"), WM_COMMAND, REF_ADD, reinterpret_cast<LPARAM>(Control(REF_ADD)));
    EXPECT_EQ(before, FileBytes());
    program.Send(CLOSE);
    EXPECT_TRUE(ShowsPage(""));
    ASSERT_TRUE(program.CloseNormally());
}

// The title label shows the title as it is and takes no part in mnemonics: with "Line & slope"
// on screen, Space on the focused Add button still presses it (the dialog manager would read
// "& " as a mnemonic for the space and move the focus away first).
TEST_F(ReferencesPage, AnAmpersandInTheTitleIsShownAsItIs)
{
    const Record line = {"Line & slope", ID_A, "Y = M * X + B", {"", "", "", ""}};
    Start({}, std::string(16, 'T'), {line});
    OpenPage();
    HWND title = Control(REF_TITLE);
    EXPECT_EQ("Line & slope", driver::WindowText(title));
    EXPECT_NE(0, GetWindowLongA(title, GWL_STYLE) & SS_NOPREFIX);

    Type("g", "9.81");
    HWND add = Control(REF_ADD);
    SendMessageA(program.Page("RefDlg"), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(add), TRUE);
    ASSERT_TRUE(driver::WaitFor([&] { return program.Focus() == add; }));
    PostMessageA(add, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageA(add, WM_CHAR, ' ', 0x00390001);
    PostMessageA(add, WM_KEYUP, VK_SPACE, 0xC0390001);
    EXPECT_TRUE(driver::WaitFor([&] { return FileBytes().size() == 80u; })) << "Add was not pressed";
    EXPECT_EQ((std::vector<std::string>{"g = 9.81"}), Entries());
    EXPECT_EQ(add, program.Focus());
    ASSERT_TRUE(program.CloseNormally());
}

// Another program's change of the file (a checkout, an import) under the page: the entry's
// data no longer names its record. Delete and Change refuse, say so, and both lists are read
// again from the file; then they act on the record where it now is.
TEST_F(ReferencesPage, AChangedFileIsReadAgainBeforeAReferenceIsChangedOrDeleted)
{
    const std::string tail(16, 'T');
    Start({{ID_A, "k", "1"}, {ID_A, "m", "2"}});
    OpenPage();
    EXPECT_EQ((std::vector<LRESULT>{0, 1}), Data());
    auto expectMoved = [&](int button, const std::vector<LRESULT> &data) {
        const std::string changed = FileBytes();
        SelectPosition(0);  // "k = 1"
        Type("k", "9");
        EXPECT_EQ("The reference is no longer\nwhere the list shows it:\nthe file was changed. The\n"
                  "list is read again.",
                  PressAndAnswer(button));
        EXPECT_TRUE(driver::WaitFor([&] { return Data() == data; }));
        EXPECT_EQ((std::vector<std::string>{"k = 1", "m = 2"}), Entries());
        EXPECT_EQ((std::vector<std::string>{"k = 1", "m = 2"}), VariablesEntries());
        EXPECT_EQ(changed, FileBytes());
        EXPECT_EQ("9", Field(REF_VALUE));  // what the user typed stays, to try again
    };
    // Other's reference now stands where k stood.
    driver::WriteFileBytes(ReferencesPath(), ReferenceFile({{ID_B, "o", "3"}, {ID_A, "k", "1"}, {ID_A, "m", "2"}}, tail));
    expectMoved(REF_DELETE, {1, 2});
    // k and m swapped: the record at k's data is the same equation's, but not k.
    driver::WriteFileBytes(ReferencesPath(), ReferenceFile({{ID_B, "o", "3"}, {ID_A, "m", "2"}, {ID_A, "k", "1"}}, tail));
    expectMoved(REF_CHANGE, {2, 1});

    // Where the record now is, Delete finds it.
    SelectPosition(0);
    Press(REF_DELETE);
    EXPECT_EQ(ReferenceFile({{ID_B, "o", "3"}, {ID_A, "m", "2"}}, tail), FileBytes());
    EXPECT_EQ((std::vector<LRESULT>{1}), Data());
    ASSERT_TRUE(program.CloseNormally());
}

// A deletion that cannot be written (every name beside the file is taken by a folder) is
// told; the file and both lists stay as they were.
TEST_F(ReferencesPage, ADeletionThatCannotBeWrittenIsToldAndChangesNothing)
{
    for (int n = 0; n < 100; n++)
        driver::MakeFolder(ReferencesPath() + ".~" + std::to_string(n));
    Start({{ID_A, "k", "1"}, {ID_A, "m", "2"}});
    OpenPage();
    const std::string before = FileBytes();
    SelectPosition(1);
    EXPECT_EQ("The reference values file\ncould not be written: it\nis left as it was.",
              PressAndAnswer(REF_DELETE));
    EXPECT_EQ(before, FileBytes());
    EXPECT_EQ((std::vector<std::string>{"k = 1", "m = 2"}), Entries());
    EXPECT_EQ((std::vector<LRESULT>{0, 1}), Data());
    EXPECT_EQ((std::vector<std::string>{"k = 1", "m = 2"}), VariablesEntries());
    ASSERT_TRUE(program.CloseNormally());
}

// While another program holds the reference values file, Add, Change and Delete are
// refused with a message and change nothing; the typed name and value stay.
TEST_F(ReferencesPage, AFileAnotherProgramHoldsRefusesEveryChangeWithAMessage)
{
    Start({{ID_A, "k", "1"}, {ID_A, "m", "2"}});
    OpenPage();
    const std::string before = FileBytes();
    HANDLE held = CreateFileA(ReferencesPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    const char notOpened[] = "The reference values file\ncould not be opened:\nanother program may be\nusing it. Nothing was\nchanged.";
    for (int button : {REF_ADD, REF_CHANGE, REF_DELETE}) {
        SCOPED_TRACE(button);
        SelectPosition(1);
        Type("new", "3");
        EXPECT_EQ(notOpened, PressAndAnswer(button));
        EXPECT_EQ("new", Field(REF_NAME));
        EXPECT_EQ((std::vector<std::string>{"k = 1", "m = 2"}), Entries());
        EXPECT_EQ((std::vector<std::string>{"k = 1", "m = 2"}), VariablesEntries());
    }
    CloseHandle(held);
    EXPECT_EQ(before, FileBytes());
    ASSERT_TRUE(program.CloseNormally());
}

// A file another program holds while an equation's references are listed (the equation
// reopened at start-up, or chosen) is told of: the empty list is not taken for an equation
// without references. Once the file is let go, choosing the equation lists them again.
TEST_F(ReferencesPage, AFileHeldAsTheReferencesAreListedIsTold)
{
    const char notOpened[] = "The reference values file\ncould not be opened:\nanother program may be\nusing it. Nothing was\nchanged.";
    driver::ClearSettings();
    driver::WriteFileBytes(EquationsPath(), driver::EquationsFile({beta, other}, 0));
    driver::WriteFileBytes(ReferencesPath(), ReferenceFile({{ID_A, "k", "1"}, {ID_A, "m", "2"}}, std::string(16, 'T')));
    const std::string before = FileBytes();
    HANDLE held = CreateFileA(ReferencesPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    ASSERT_TRUE(program.Launch());
    auto answer = [&] {
        driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
        EXPECT_NE(nullptr, seen.box) << "no message box";
        if (seen.box == nullptr)
            return std::string();
        driver::PressButton(seen.box, IDOK);
        return seen.text;
    };
    EXPECT_EQ(notOpened, answer());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_EQ(std::vector<std::string>{}, VariablesEntries());

    HWND list = program.Control("EqnDlg", EQN_LIST);
    auto choose = [&](const char *entry) {
        program.Post(SELECT);
        ASSERT_TRUE(ShowsPage("EqnDlg"));
        std::vector<std::string> entries = driver::ListEntries(list);
        for (size_t i = 0; i < entries.size(); i++)
            if (entries[i] == entry)
                SendMessageA(list, LB_SETCURSEL, i, 0);
        program.Post(OK);
    };
    choose(" Beta");
    EXPECT_EQ(notOpened, answer());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_EQ(std::vector<std::string>{}, VariablesEntries());

    CloseHandle(held);
    choose(" Beta");
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_TRUE(driver::WaitFor([&] { return VariablesEntries() == std::vector<std::string>{"k = 1", "m = 2"}; }));
    ASSERT_TRUE(program.CloseNormally());
    EXPECT_EQ(before, FileBytes());
}

// A file of 256 records takes no more: Add says so and writes nothing.
TEST_F(ReferencesPage, AFullFileIsReportedAndLeftAlone)
{
    std::vector<Reference> references;
    for (int i = 0; i < 256; i++)
        references.push_back({i == 255 ? ID_A : ID_B, "n" + std::to_string(i), "1"});
    Start(references);
    OpenPage();
    EXPECT_EQ((std::vector<LRESULT>{255}), Data());
    const std::string before = FileBytes();
    Type("new", "2");
    EXPECT_EQ("The reference values file\nis full.", PressAndAnswer(REF_ADD));
    EXPECT_EQ(before, FileBytes());
    EXPECT_EQ(1u, Entries().size());
    EXPECT_EQ("new", Field(REF_NAME));
    ASSERT_TRUE(program.CloseNormally());
}

}  // namespace
