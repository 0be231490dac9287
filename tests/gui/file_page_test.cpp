// The file page on the real windows under Wine: a scratch folder tree walked with clicks on
// the list and the up button, the drive list, the half second in which the list ignores
// clicks, and Confirm of existing and missing files judged by the files, the equations page
// and the question asked.
#include "tests/gui/program_test.h"
#include "tests/gui/window_driver.h"
#include "tests/gui/zelmo_ids.h"

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using driver::Program;
using driver::Record;

using namespace ids;

const Record beta = {"Beta", 1000, "Y = 2 * A + 1", {"", ""}};
const Record gamma_ = {"Gamma", 3000, "Z = A * K", {"", "", ""}};

// What the page shows of a name: the first character as it is, later letters lower case.
std::string Shown(std::string name)
{
    for (size_t i = 1; i < name.size(); i++)
        if (name[i] >= 'A' && name[i] <= 'Z')
            name[i] = static_cast<char>(name[i] - 'A' + 'a');
    return name;
}

class FilePage : public ProgramTest {
protected:
    FilePage() : ProgramTest("C:\\zelmo-files") {}
    std::string tree;       // the scratch tree, as Windows names it
    std::string treeShown;  // its folder as the page shows it: \zelmo-files\<test>\tree, the
                            // program's folder spelled as it is and the tree as entered

    void SetUp() override
    {
        ProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        std::string name = TestName();
        tree = program.folder + "\\tree";
        treeShown = "\\zelmo-files\\" + name + "\\tree";
        const char *folders[] = {"", "\\Sub", "\\alpha", "\\Old.eqn", "\\My.Docs", "\\.dot"};
        for (const char *folder : folders)
            CreateDirectoryA((tree + folder).c_str(), nullptr);
        driver::WriteFileBytes(tree + "\\EQUATIONS.EQN", driver::EquationsFile({gamma_}, 0));
        driver::WriteFileBytes(tree + "\\b.eqn", driver::EquationsFile({beta, gamma_}, 0));
        driver::WriteFileBytes(tree + "\\sample.eqn", driver::EquationsFile({beta}, 0));
        driver::WriteFileBytes(tree + "\\My.Docs\\sample.eqn", driver::EquationsFile({gamma_}, 0));
        for (const char *file : {"\\notes.txt", "\\a.b.eqn", "\\.x.eqn", "\\hidden.eqn"})
            driver::WriteFileBytes(tree + file, "x");
        SetFileAttributesA((tree + "\\hidden.eqn").c_str(), FILE_ATTRIBUTE_HIDDEN);
        driver::WriteFileBytes(program.folder + "\\VOK.eqn", driver::EquationsFile({beta}, 0));
    }

    HWND Page() const { return program.Page("FleDlg"); }
    HWND Control(int id) const { return GetDlgItem(Page(), id); }
    // Posts while the program's thread is held, so that it finds all the messages waiting
    // when it goes on.
    template <class Posts> void PostTogether(Posts posts) const
    {
        HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT, FALSE,
                                   GetWindowThreadProcessId(program.main, nullptr));
        ASSERT_NE(nullptr, thread);
        SuspendThread(thread);
        CONTEXT context = {};
        context.ContextFlags = CONTEXT_CONTROL;
        GetThreadContext(thread, &context);  // returns once the thread has stopped
        posts();
        ResumeThread(thread);
        CloseHandle(thread);
    }
    std::string Folder() const { return driver::WindowText(Control(FLE_FOLDER)); }
    std::string Name() const { return driver::WindowText(Control(FLE_NAME)); }

    // Memory lent in the program's own process, for the list view messages that take an item.
    class Lent {
    public:
        explicit Lent(DWORD processId)
            : process_(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId))
        {
            if (process_ != nullptr)
                at = static_cast<char *>(VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
        }
        ~Lent()
        {
            if (at != nullptr)
                VirtualFreeEx(process_, at, 0, MEM_RELEASE);
            if (process_ != nullptr)
                CloseHandle(process_);
        }
        void Put(size_t offset, const void *bytes, size_t size) const
        {
            WriteProcessMemory(process_, at + offset, bytes, size, nullptr);
        }
        void Get(size_t offset, void *bytes, size_t size) const
        {
            ReadProcessMemory(process_, at + offset, bytes, size, nullptr);
        }
        char *at = nullptr;

    private:
        HANDLE process_;
    };

    // The texts of the list view's entries, marker included.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        HWND list = Control(FLE_ENTRIES);
        Lent lent(program.processId);
        if (list == nullptr || lent.at == nullptr)
            return entries;
        LRESULT count = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; i++) {
            LVITEMA item = {};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = lent.at + 1024;
            item.cchTextMax = 1024;
            lent.Put(0, &item, sizeof item);
            SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(lent.at));
            char text[1025] = "";
            lent.Get(1024, text, 1024);
            entries.push_back(text);
        }
        return entries;
    }
    bool Selected(int index) const
    {
        return SendMessageA(Control(FLE_ENTRIES), LVM_GETITEMSTATE, index, LVIS_SELECTED) != 0;
    }
    // Waits until the page has handled what was posted to it so far. The flag is kept on a
    // field that nothing here fills (the last row of the variables page), since a refill
    // empties the name field, which clears its flag as well.
    void WaitUntilHandled() const
    {
        driver::WaitUntilMessagesHandled(program.Control("VrsDlg", VAR_FIELD + 15));
    }
    int IndexOf(const std::string &entry) const
    {
        std::vector<std::string> entries = Entries();
        for (size_t i = 0; i < entries.size(); i++)
            if (entries[i] == entry)
                return static_cast<int>(i);
        return -1;
    }
    // A real click on an entry, scrolled into view first.
    void ClickEntry(const std::string &entry) const
    {
        int index = IndexOf(entry);
        ASSERT_GE(index, 0) << entry;
        HWND list = Control(FLE_ENTRIES);
        SendMessageA(list, LVM_ENSUREVISIBLE, index, FALSE);
        int top = static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
        program.Click(list, 40, 16 * (index - top) + 8);
    }
    // Clicks on an entry once the list takes clicks again after its refill, until done()
    // holds. The list shows nothing of its half second: a click that comes within it does
    // nothing and leaves nothing chosen, so it is handled and made again.
    template <class Done> bool ClickWhenReady(const std::string &entry, Done done) const
    {
        return driver::WaitFor(
            [&] {
                ClickEntry(entry);
                WaitUntilHandled();
                return done();
            },
            10000);
    }
    // A click on a folder's entry, and the folder shown.
    void Walk(const std::string &entry, const std::string &folder) const
    {
        ASSERT_TRUE(ClickWhenReady(entry, [&] { return Folder() == folder; }))
            << Folder() << " for " << entry << " at " << IndexOf(entry) << " of " << Entries().size();
    }
    // Up takes clicks at any time.
    void Up(const std::string &folder) const
    {
        program.Click(Control(FLE_UP), 5, 5);
        ASSERT_TRUE(driver::WaitFor([&] { return Folder() == folder; })) << Folder();
    }
    std::string Root() const { return "C:\\"; }
    // The program's folder, where a new page starts.
    std::string Start() const { return program.folder.substr(2); }
    // File ▸ Open, which starts in the program's folder, and into the tree.
    void OpenTree()
    {
        program.Post(OPEN);
        ASSERT_TRUE(driver::WaitFor([&] { return Page() != nullptr && IsWindowVisible(Page()); }));
        ASSERT_EQ(Start(), Folder());
        Walk("\\tree", treeShown);
    }
    // The fixed drives C: to J: as the page should list them.
    std::vector<std::string> FixedDrives() const
    {
        std::vector<std::string> drives;
        for (char letter = 'C'; letter <= 'J'; letter++) {
            char root[4] = {letter, ':', '\\', '\0'}, label[64] = "";
            if (GetDriveTypeA(root) == DRIVE_FIXED &&
                GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0))
                drives.push_back(std::string(".") + letter + ": " + Shown(label));
        }
        return drives;
    }
};

TEST_F(FilePage, WalksTheTreeShowingFoldersThenEquationsFiles)
{
    ASSERT_TRUE(program.Launch());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    OpenTree();
    EXPECT_EQ(program.VisiblePage(), Page());

    // Folders first, then equations files, each in name order and shown by the case rule;
    // hidden entries, "." names, other files and a.b.eqn are left out; Old.eqn is a folder.
    std::vector<std::string> expected = {"\\alpha", "\\My.docs", "\\Old.eqn", "\\Sub",
                                         "]b.eqn",  "]Equations.eqn", "]sample.eqn"};
    if ((GetFileAttributesA((tree + "\\hidden.eqn").c_str()) & FILE_ATTRIBUTE_HIDDEN) == 0)
        ADD_FAILURE() << "this file system keeps no hidden attribute";
    EXPECT_EQ(expected, Entries());

    // The entries are drawn by the page: the folder icon at 4 pixels, the name on white.
    HWND list = Control(FLE_ENTRIES);
    EXPECT_TRUE(driver::ShowsColour(list, 8, 10, RGB(255, 208, 64))) << std::hex << driver::ClientPixel(list, 8, 10);
    EXPECT_TRUE(driver::ShowsColour(list, 200, 8, RGB(255, 255, 255)));
    // The name row on the face colour, the folder band white between its lines.
    EXPECT_TRUE(driver::ShowsColour(Page(), 2, 10, GetSysColor(COLOR_BTNFACE)));
    EXPECT_TRUE(driver::ShowsColour(Page(), 100, 22, RGB(0, 0, 0)));
    EXPECT_TRUE(driver::ShowsColour(Page(), 2, 30, RGB(255, 255, 255)));
    EXPECT_TRUE(driver::ShowsColour(Page(), 100, 43, RGB(0, 0, 0)));

    // A click within half a second of a refill does nothing; a later one enters the folder.
    // The click on the first entry, \alpha, posted right behind the one on Up comes within
    // that half second however loaded the machine: both wait for the program together, and
    // it takes posted messages before the timer's.
    Walk("\\Sub", treeShown + "\\Sub");
    EXPECT_TRUE(Entries().empty());
    ASSERT_EQ("\\alpha", expected[0]);
    PostTogether([&] {
        program.Click(Control(FLE_UP), 5, 5);
        program.Click(list, 40, 8);
    });
    ASSERT_TRUE(driver::WaitFor([&] { return Folder() == treeShown; })) << Folder();
    WaitUntilHandled();
    EXPECT_EQ(treeShown, Folder());
    EXPECT_FALSE(Selected(0)) << "the ignored click left its entry chosen";
    Walk("\\Old.eqn", treeShown + "\\Old.eqn");
    Up(treeShown);

    // An equations file goes into the name field.
    EXPECT_TRUE(ClickWhenReady("]Equations.eqn", [&] { return Name() == "Equations.eqn"; })) << Name();
    EXPECT_EQ(treeShown, Folder());

    // Up to the root, then the drive list, which up shows again; a drive lists its root.
    std::string test = treeShown.substr(0, treeShown.rfind('\\'));
    Up(test);
    Up("\\zelmo-files");
    Up(Root());
    Up("\\My Computer");
    std::vector<std::string> drives = FixedDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives, Entries());
    EXPECT_EQ("", Name());
    program.Click(Control(FLE_UP), 5, 5);
    WaitUntilHandled();
    EXPECT_EQ("\\My Computer", Folder());
    EXPECT_EQ(drives, Entries());
    Walk(drives[0], drives[0].substr(1, 2) + "\\");
    EXPECT_NE(-1, IndexOf("\\zelmo-files"));

    // Close returns to the variables page and ends the page; the next Open starts in the
    // program's folder again.
    program.Send(CLOSE);
    EXPECT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_TRUE(driver::WaitFor([&] { return Page() == nullptr; }));
    program.Post(OPEN);
    ASSERT_TRUE(driver::WaitFor([&] { return Page() != nullptr && IsWindowVisible(Page()); }));
    EXPECT_EQ(Start(), Folder());
    ASSERT_TRUE(program.CloseNormally());
}

// The name typed becomes the path: the folder shown, the name up to its first full stop and
// ".eqn"; an existing file opens and is listed on the equations page. A path typed whole
// (with its drive, or from the root) opens that file from any folder, its folders' full stops
// kept.
TEST_F(FilePage, ConfirmOpensTheNamedFileOfTheFolderShown)
{
    struct Case {
        std::string typed;
        const char *folder;  // below the tree, or ""
        std::string opened;  // the path that is opened
        std::vector<std::string> titles;
    } cases[] = {
        {"sample", "", "C:" + treeShown + "\\sample.eqn", {" Beta"}},
        {"sample.txt", "", "C:" + treeShown + "\\sample.eqn", {" Beta"}},
        {"sample.old.eqn", "", "C:" + treeShown + "\\sample.eqn", {" Beta"}},
        {"b", "", "C:" + treeShown + "\\b.eqn", {" Beta", " Gamma"}},
        {tree + "\\My.Docs\\sample", "", tree + "\\My.Docs\\sample.eqn", {" Gamma"}},
        {tree.substr(2) + "\\b.txt", "\\Sub", tree + "\\b.eqn", {" Beta", " Gamma"}},
        {"sample", "\\My.Docs", "C:" + treeShown + "\\My.docs\\sample.eqn", {" Gamma"}},
    };
    ASSERT_TRUE(program.Launch());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        OpenTree();
        if (c.folder[0] != '\0')
            Walk(std::string("\\") + Shown(c.folder + 1), treeShown + "\\" + Shown(c.folder + 1));
        SetWindowTextA(Control(FLE_NAME), c.typed.c_str());
        program.Post(OK);
        ASSERT_TRUE(ShowsPage("EqnDlg"));
        EXPECT_EQ(c.opened, driver::WindowText(program.Control("EqnDlg", EQN_PATH)));
        EXPECT_EQ(c.titles, driver::ListEntries(program.Control("EqnDlg", EQN_LIST)));
        EXPECT_EQ(nullptr, Page());
    }
    ASSERT_TRUE(program.CloseNormally());
    std::string file;
    ASSERT_TRUE(driver::ReadSettingFile(&file));
    EXPECT_EQ("C:" + treeShown + "\\My.docs\\sample.eqn", file);
}

// The keys go to the page on show. Opening another file compiles its current equation on the
// hidden variables page, which must not keep the focus: the equations list on show has it.
// And the page's half-second timer acts only while the page is on show: left within it
// through the menus, it leaves the focus where the new page put it, and does its work once
// the page is back.
TEST_F(FilePage, TheKeyboardStaysWithThePageOnShow)
{
    ASSERT_TRUE(program.Launch());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    OpenTree();
    EXPECT_EQ(Control(FLE_NAME), program.Focus());
    SetWindowTextA(Control(FLE_NAME), "b");
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    HWND list = program.Control("EqnDlg", EQN_LIST);
    EXPECT_TRUE(driver::WaitFor([&] { return program.Focus() == list; }))
        << "the focus is on " << driver::ClassName(program.Focus()) << " " << GetDlgCtrlID(program.Focus())
        << ", visible: " << IsWindowVisible(program.Focus());

    // Up refills the list and starts the half second; Select comes within it, whatever the
    // load of the machine: both are posted while the program is held, and it takes posted
    // messages before the timer's.
    OpenTree();
    PostTogether([&] {
        program.Click(Control(FLE_UP), 5, 5);
        program.Post(SELECT);
    });
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    std::string test = treeShown.substr(0, treeShown.rfind('\\'));
    EXPECT_EQ(test, Folder());
    EXPECT_TRUE(driver::WaitFor([&] { return program.Focus() == list; }));
    // Three times the half second: the old tick would have put the focus into the hidden field.
    EXPECT_FALSE(driver::WaitFor([&] { return program.Focus() != list; }, 1500))
        << "the focus went to " << driver::ClassName(program.Focus()) << " " << GetDlgCtrlID(program.Focus())
        << ", visible: " << IsWindowVisible(program.Focus());

    // Shown again, the page takes the keyboard in its name field, and its list takes clicks.
    program.Post(OPEN);
    ASSERT_TRUE(driver::WaitFor([&] { return IsWindowVisible(Page()); }));
    EXPECT_TRUE(driver::WaitFor([&] { return program.Focus() == Control(FLE_NAME); }));
    Walk("\\tree", treeShown);
    ASSERT_TRUE(program.CloseNormally());
}

// A missing file is created only when the question is answered Yes: then it is an empty
// equations file of 24 bytes, the list is empty and the program is at home.
TEST_F(FilePage, AMissingFileIsCreatedAfterTheQuestion)
{
    ASSERT_TRUE(program.Launch());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    OpenTree();
    SetWindowTextA(Control(FLE_NAME), "fresh.txt");
    program.Post(OK);
    driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, seen.box);
    EXPECT_EQ("File not found.  Do\nyou want to create it?", seen.text);
    driver::PressButton(seen.box, IDNO);
    EXPECT_EQ(program.VisiblePage(), Page());
    EXPECT_EQ("fresh.txt", Name());
    EXPECT_EQ(treeShown, Folder());
    EXPECT_FALSE(driver::FileExists(tree + "\\fresh.eqn"));

    program.Post(OK);
    seen = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, seen.box);
    driver::PressButton(seen.box, IDYES);
    // The page ends once the file is made and the program has returned home. (The file page
    // has no name among the driver's pages: while it shows, no page of a name is visible.)
    ASSERT_TRUE(driver::WaitFor([&] { return Page() == nullptr; }));
    ASSERT_TRUE(ShowsPage(""));
    std::string bytes = driver::ReadFileBytes(tree + "\\fresh.eqn");
    ASSERT_EQ(24u, bytes.size());
    EXPECT_EQ(std::string("VOK DATA\r\n\x1a", 11), bytes.substr(0, 11));
    EXPECT_TRUE(driver::ListEntries(program.Control("EqnDlg", EQN_LIST)).empty());
    EXPECT_EQ("C:" + treeShown + "\\fresh.eqn", driver::WindowText(program.Control("EqnDlg", EQN_PATH)));

    // A file that is there but held open by another program is not missing: it is told as
    // not opened, with no offer to create it (which would empty it once it is let go), and
    // the page stays.
    program.Post(OPEN);
    ASSERT_TRUE(driver::WaitFor([&] { return Page() != nullptr && IsWindowVisible(Page()); }));
    HANDLE held = CreateFileA((program.folder + "\\VOK.eqn").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_EQ(Start(), Folder());
    SetWindowTextA(Control(FLE_NAME), "VOK");
    program.Post(OK);
    seen = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, seen.box);
    EXPECT_EQ("The equations file could\nnot be opened: another\nprogram may be using it.\nNothing was changed.",
              seen.text);
    CloseHandle(held);
    driver::PressButton(seen.box, GetDlgItem(seen.box, IDYES) != nullptr ? IDYES : IDOK);
    WaitUntilHandled();
    EXPECT_EQ(program.VisiblePage(), Page());
    EXPECT_EQ(driver::EquationsFile({beta}, 0), driver::ReadFileBytes(program.folder + "\\VOK.eqn"));
    ASSERT_TRUE(program.CloseNormally());
}

// A file named .eqn that is of another kind (another program's) is told of and left as it
// is: not listed, not offered for creating, not written at exit; the page stays and the open
// file is kept. A file cut short is opened, and told of.
TEST_F(FilePage, AFileOfAnotherKindOrCutShortIsTold)
{
    const std::string other = program.folder + "\\Other.eqn";
    const std::string foreign = "Pump sizing notes\r\nhead 12 m, flow 3 l/s\r\n" + std::string(700, '.');
    driver::WriteFileBytes(other, foreign);
    ASSERT_TRUE(program.Launch());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    program.Post(OPEN);
    ASSERT_TRUE(driver::WaitFor([&] { return Page() != nullptr && IsWindowVisible(Page()); }));
    SetWindowTextA(Control(FLE_NAME), "Other");
    program.Post(OK);
    driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, seen.box);
    EXPECT_EQ("Not an equations file:\nOther.eqn\nwas not opened, and\nnothing was written to it.", seen.text);
    EXPECT_EQ(nullptr, GetDlgItem(seen.box, IDYES));
    driver::PressButton(seen.box, IDOK);
    ASSERT_TRUE(driver::WaitFor([&] { return !IsWindow(seen.box); }));
    DWORD_PTR ignored;
    ASSERT_TRUE(SendMessageTimeoutA(program.main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored));
    EXPECT_EQ(program.VisiblePage(), Page());
    EXPECT_EQ(program.folder + "\\VOK.eqn", driver::WindowText(program.Control("EqnDlg", EQN_PATH)));
    EXPECT_EQ(std::vector<std::string>{" Beta"}, driver::ListEntries(program.Control("EqnDlg", EQN_LIST)));

    // A file cut short opens with the equations it holds, and that is said first.
    std::string cut = driver::EquationsFile({gamma_, beta}, 0);
    cut.resize(24 + 576 + 10);
    driver::WriteFileBytes(program.folder + "\\Cut.eqn", cut);
    SetWindowTextA(Control(FLE_NAME), "Cut");
    program.Post(OK);
    seen = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, seen.box);
    EXPECT_EQ("Equations file cut short:\nCut.eqn holds 1\nof the 2 equations\nits header names.", seen.text);
    driver::PressButton(seen.box, IDOK);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    EXPECT_EQ(std::vector<std::string>{" Gamma"}, driver::ListEntries(program.Control("EqnDlg", EQN_LIST)));
    ASSERT_TRUE(program.CloseNormally());
    EXPECT_EQ(foreign, driver::ReadFileBytes(other));
}

// A device's name (also with the extension that Confirm gives it) or a folder's is no equations
// file: it is treated as a name that cannot be opened, so the question comes and creating it
// then fails, which is said; the page stays and the open file is kept.
TEST_F(FilePage, DeviceAndFolderNamesAreNamesThatCannotBeOpened)
{
    ASSERT_TRUE(CreateDirectoryA((program.folder + "\\Folder.eqn").c_str(), nullptr));
    ASSERT_TRUE(program.Launch());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    program.Post(OPEN);
    ASSERT_TRUE(driver::WaitFor([&] { return Page() != nullptr && IsWindowVisible(Page()); }));
    for (const char *name : {"nul", "aux", "com1", "NUL.txt", "Folder"}) {
        SCOPED_TRACE(name);
        SetWindowTextA(Control(FLE_NAME), name);
        program.Post(OK);
        driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
        ASSERT_NE(nullptr, seen.box);
        EXPECT_EQ("File not found.  Do\nyou want to create it?", seen.text);
        driver::PressButton(seen.box, IDYES);
        ASSERT_TRUE(driver::WaitFor([&] { return !IsWindow(seen.box); }));
        seen = driver::WaitForMessageBox(program.processId);
        ASSERT_NE(nullptr, seen.box);
        EXPECT_EQ("The equations file could\nnot be written: it is left\nas it was.", seen.text);
        driver::PressButton(seen.box, IDOK);
        ASSERT_TRUE(driver::WaitFor([&] { return !IsWindow(seen.box); }));
        // Confirm has returned once the main window answers again.
        DWORD_PTR ignored;
        ASSERT_TRUE(SendMessageTimeoutA(program.main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored));
        EXPECT_EQ(program.VisiblePage(), Page());
        EXPECT_EQ(name, Name());
        EXPECT_EQ(program.folder + "\\VOK.eqn", driver::WindowText(program.Control("EqnDlg", EQN_PATH)));
        EXPECT_EQ(std::vector<std::string>{" Beta"}, driver::ListEntries(program.Control("EqnDlg", EQN_LIST)));
    }
    ASSERT_TRUE(program.CloseNormally());
    std::string file;
    ASSERT_TRUE(driver::ReadSettingFile(&file));
    EXPECT_EQ(program.folder + "\\VOK.eqn", file);
}

// Paths longer than their 255 characters are refused: a folder too deep to enter stays
// unentered, and a name that would make the path too long asks nothing and writes nothing.
TEST_F(FilePage, PathsBeyondTheirBuffersAreRefused)
{
    std::string deep(120, 'd'), deeper(120, 'e');
    std::wstring wide = L"\\\\?\\";
    for (char c : tree + "\\" + deep)
        wide += static_cast<wchar_t>(c);
    std::wstring wider = wide + L"\\";
    for (char c : deeper)
        wider += static_cast<wchar_t>(c);
    std::wstring file = wide + L"\\x.eqn";
    ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(wider.c_str(), nullptr));
    driver::WriteFileBytes(tree + "\\" + deep + "\\x.eqn", driver::EquationsFile({beta}, 0));

    ASSERT_TRUE(program.Launch());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    OpenTree();
    Walk("\\" + deep, treeShown + "\\" + deep);
    const std::vector<std::string> entries = {"\\" + deeper, "]x.eqn"};
    EXPECT_EQ(entries, Entries());
    // The file's name in the field tells that the list takes clicks; the click on the
    // folder then is refused.
    ASSERT_TRUE(ClickWhenReady("]x.eqn", [&] { return Name() == "x.eqn"; })) << Name();
    ClickEntry("\\" + deeper);
    ASSERT_TRUE(driver::WaitFor([&] { return Selected(0); }));
    WaitUntilHandled();
    EXPECT_EQ(treeShown + "\\" + deep, Folder());
    EXPECT_EQ(entries, Entries());

    // A question would be on show once OK has been handled.
    SetWindowTextA(Control(FLE_NAME), std::string(127, 'n').c_str());
    program.Post(OK);
    WaitUntilHandled();
    EXPECT_EQ(nullptr, driver::WaitForMessageBox(program.processId, 0).box);
    EXPECT_EQ(program.VisiblePage(), Page());

    // An empty name, or one that is all extension, makes no file either.
    for (const char *name : {"", ".eqn"}) {
        SetWindowTextA(Control(FLE_NAME), name);
        program.Post(OK);
        WaitUntilHandled();
        EXPECT_EQ(nullptr, driver::WaitForMessageBox(program.processId, 0).box) << name;
    }
    EXPECT_EQ(program.VisiblePage(), Page());

    // Up still works from here.
    Up(treeShown);
    ASSERT_TRUE(program.CloseNormally());
    RemoveDirectoryW(wider.c_str());
    DeleteFileW(file.c_str());
    RemoveDirectoryW(wide.c_str());
}

// A click that the half second after a refill ignores leaves nothing chosen behind: the next
// clicks on the same entry, made as a person makes them (no entry let go in between), act as
// soon as the list takes clicks again. So in a folder refilled by Up and in the drive list.
TEST_F(FilePage, AnIgnoredClickLeavesItsEntryToTheNextClick)
{
    ASSERT_TRUE(program.Launch());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    OpenTree();
    Walk("\\Sub", treeShown + "\\Sub");
    std::vector<std::string> drives = FixedDrives();
    ASSERT_FALSE(drives.empty());
    struct Case {
        std::string upTo, entry, entered;
        std::function<void()> before;
    } cases[] = {
        {treeShown, "\\alpha", treeShown + "\\alpha", [] {}},
        {"\\My Computer", drives[0], drives[0].substr(1, 2) + "\\",
         [&] {
             std::string test = treeShown.substr(0, treeShown.rfind('\\'));
             Up(treeShown);
             Up(test);
             Up("\\zelmo-files");
             Up(Root());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        c.before();
        std::string from = Folder();
        // The click on the entry comes within the half second however loaded the machine.
        PostTogether([&] {
            program.Click(Control(FLE_UP), 5, 5);
            program.Click(Control(FLE_ENTRIES), 40, 8);
        });
        ASSERT_TRUE(driver::WaitFor([&] { return Folder() == c.upTo; })) << Folder() << " from " << from;
        WaitUntilHandled();
        ASSERT_EQ(c.entry, Entries().at(0));
        EXPECT_EQ(c.upTo, Folder()) << "the click within the half second acted";
        bool entered = driver::WaitFor(
            [&] {
                ClickEntry(c.entry);
                WaitUntilHandled();
                return Folder() == c.entered;
            },
            10000);
        EXPECT_TRUE(entered) << "clicks on " << c.entry << " do nothing; the folder is " << Folder();
    }
    ASSERT_TRUE(program.CloseNormally());
}

// Opening an existing file reopens the equation it stores as current, as a start does: the
// references page then works on that equation (not greyed out), and closing the equations
// page shows it.
TEST_F(FilePage, OpeningAFileReopensItsStoredEquation)
{
    ASSERT_TRUE(program.Launch());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    OpenTree();
    SetWindowTextA(Control(FLE_NAME), "b");
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    program.Post(REFERENCES);
    ASSERT_TRUE(ShowsPage("RefDlg"));
    EXPECT_TRUE(IsWindowEnabled(program.Control("RefDlg", REF_NAME)));
    EXPECT_TRUE(driver::WaitFor([&] { return program.Focus() == program.Control("RefDlg", REF_NAME); }));
    program.Post(CLOSE);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    EXPECT_EQ("Y", driver::WindowText(program.Control("VrsDlg", VAR_LABEL)));
    EXPECT_EQ("A", driver::WindowText(program.Control("VrsDlg", VAR_LABEL + 1)));
    ASSERT_TRUE(program.CloseNormally());
}

}  // namespace

// The handbook where Setup puts it, beside the program: File ▸ Open shows its subjects at
// once, and one of them opens with a click and OK.
TEST_F(FilePage, ShowsTheHandbookInTheProgramsFolder)
{
    std::vector<std::string> subjects;
    std::string names = ZELMO_HANDBOOK_NAMES;
    for (size_t at = 0; at < names.size();) {
        size_t comma = names.find(',', at);
        if (comma == std::string::npos)
            comma = names.size();
        subjects.push_back(names.substr(at, comma - at));
        at = comma + 1;
    }
    ASSERT_FALSE(subjects.empty());
    for (const std::string &subject : subjects)
        for (const char *extension : {".eqn", ".ref"}) {
            std::string built = driver::ReadFileBytes(driver::FromUnixPath((ZELMO_HANDBOOK_DIR "/" + subject + extension).c_str()));
            ASSERT_FALSE(built.empty()) << subject;
            driver::WriteFileBytes(program.folder + "\\" + subject + extension, built);
        }
    ASSERT_TRUE(program.Launch());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    program.Post(OPEN);
    ASSERT_TRUE(driver::WaitFor([&] { return Page() != nullptr && IsWindowVisible(Page()); }));
    EXPECT_EQ(Start(), Folder());
    std::vector<std::string> entries = Entries();
    std::vector<std::string> expected = {"\\tree"};
    for (const std::string &subject : subjects)
        expected.push_back("]" + Shown(subject) + ".eqn");
    expected.push_back("]Vok.eqn");
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(expected, entries);

    const std::string first = Shown(subjects[0]) + ".eqn";
    ASSERT_TRUE(ClickWhenReady("]" + first, [&] { return Name() == first; })) << Name();
    program.Post(OK);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    EXPECT_EQ("C:" + Start() + "\\" + first, driver::WindowText(program.Control("EqnDlg", EQN_PATH)));
    std::vector<std::string> titles = driver::ListEntries(program.Control("EqnDlg", EQN_LIST));
    EXPECT_GE(titles.size(), 18u);
    EXPECT_LE(titles.size(), 24u);
    ASSERT_TRUE(program.CloseNormally());
}
