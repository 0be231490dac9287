// Help > Help Topics from the real Zelmo under Wine: the help system opens Zelmo.hlp from
// beside the program on its contents topic, a click on a jump shows that jump's topic, a
// keyword chosen in the Index shows its topic, << and >> page through the browse sequence,
// and the help window goes when Zelmo ends. The viewer shows a topic in a rich edit control,
// whose text the test reads back; what to expect comes from the help file itself, read with
// the tests' reader.
//
// Wine's viewer runs the file's CONFIG macro (the browse buttons) only for a page shown from
// outside a macro: a page reached by >>, << or the Index has no browse buttons, one reached
// by a jump has them. So each browse step starts from a jump. Its Index cannot jump from a
// keyword with several topics; Zelmo's keywords each have one.
#include <windows.h>
#include <tlhelp32.h>

#include "tests/gui/window_driver.h"
#include "tests/gui/zelmo_ids.h"
#include "tests/help/help_reader.h"
#include "tools/helpwriter/help_book.h"

namespace {

using driver::Program;

// The help window that the test caused: the help system's own process, found by its window.
struct HelpViewer {
    HWND window = nullptr;
    DWORD processId = 0;
    HANDLE process = nullptr;
};

struct WindowSearch {
    DWORD notOf;
    HWND found;
};

BOOL CALLBACK FindViewer(HWND window, LPARAM parameter)
{
    WindowSearch *search = reinterpret_cast<WindowSearch *>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->notOf && IsWindowVisible(window) && driver::ClassName(window) == "MS_WINHELP") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND ViewerWindow(DWORD notOf)
{
    WindowSearch search = {notOf, nullptr};
    EnumWindows(FindViewer, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A window of the viewer's, by class and text: a button of its button row, the Index dialog's
// list or its OK button.
struct ChildSearch {
    const char *className;
    const char *text;   // nullptr: any
    HWND found;
};

BOOL CALLBACK FindChild(HWND window, LPARAM parameter)
{
    ChildSearch *search = reinterpret_cast<ChildSearch *>(parameter);
    char text[64] = "";
    GetWindowTextA(window, text, sizeof text);
    if (driver::ClassName(window) == search->className && (search->text == nullptr || strcmp(text, search->text) == 0)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND ChildOf(HWND parent, const char *className, const char *text)
{
    ChildSearch search = {className, text, nullptr};
    EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The viewer's Index dialog: a dialog of the viewer's process with the keyword list in it.
HWND IndexDialogOf(DWORD process)
{
    for (HWND window : driver::VisibleWindowsOf(process))
        if (driver::ClassName(window) == "#32770" && ChildOf(window, "ListBox", nullptr) != nullptr)
            return window;
    return nullptr;
}

BOOL CALLBACK FindTopicView(HWND window, LPARAM parameter)
{
    if (driver::ClassName(window).compare(0, 8, "RichEdit") == 0) {
        *reinterpret_cast<HWND *>(parameter) = window;
        return FALSE;
    }
    return TRUE;
}

// The text of the topic on show, in the viewer's code page.
std::string TopicText(HWND viewer)
{
    HWND view = nullptr;
    EnumChildWindows(viewer, FindTopicView, reinterpret_cast<LPARAM>(&view));
    if (view == nullptr)
        return "";
    char text[8192] = "";
    SendMessageA(view, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

// The topic's heading, its first line, is the title the topic was written with.
std::string ShownTitle(HWND viewer)
{
    std::string text = TopicText(viewer);
    return text.substr(0, text.find_first_of("\r\n"));
}

// When a process started, as a number that orders start times; 0 when it cannot be asked.
ULONGLONG StartTimeOf(DWORD processId)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr)
        return 0;
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    BOOL known = GetProcessTimes(process, &created, &exited, &kernel, &user);
    CloseHandle(process);
    return known ? (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime : 0;
}

// Live processes the given one started. A snapshot names a process's parent by id only, and
// ids are used again: a process started long ago by an ended one that had the parent's id
// (the desktop process, a service) names it too. So a child counts only when it started no
// earlier than the parent did; parentStart is taken while the parent lives.
int ChildProcessesOf(DWORD parent, ULONGLONG parentStart)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE || parentStart == 0)
        return -1;
    int count = 0;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        count += entry.th32ParentProcessID == parent && StartTimeOf(entry.th32ProcessID) >= parentStart;
    CloseHandle(snapshot);
    return count;
}

class HelpWindow : public ::testing::Test {
protected:
    Program program;
    HelpViewer viewer;
    std::string helpBytes;
    help_reader::File help;

    void SetUp() override
    {
        helpBytes = driver::ReadFileBytes(driver::FromUnixPath(ZELMO_HLP));
        std::string problem;
        ASSERT_TRUE(help_reader::Read(helpBytes, &help, &problem)) << problem;
        ASSERT_EQ(nullptr, ViewerWindow(0)) << "a help window is open before the test";

        driver::ClearSettings();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(program.Prepare("C:\\zelmo-help\\" + name));
        ASSERT_TRUE(CopyFileA(driver::FromUnixPath(ZELMO_HLP).c_str(), (program.folder + "\\Zelmo.hlp").c_str(),
                              FALSE));
        // The Help button answers only once an equations file is open.
        driver::WriteFileBytes(program.folder + "\\VOK.eqn",
                               driver::EquationsFile({{"Fall", 1000, "V = SQR(2 * G * H)", {}}}, 0));
        ASSERT_TRUE(program.Launch());
    }

    // Takes the help window that appeared since the test began as the one it caused.
    bool FindViewer()
    {
        if (viewer.window != nullptr)
            return true;
        HWND window = ViewerWindow(program.processId);
        if (window == nullptr)
            return false;
        viewer.window = window;
        GetWindowThreadProcessId(window, &viewer.processId);
        viewer.process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, viewer.processId);
        return true;
    }

    // The help window this test opened goes again: by its own window, else by its process.
    void TearDown() override
    {
        FindViewer();
        if (viewer.process != nullptr) {
            if (WaitForSingleObject(viewer.process, 0) == WAIT_TIMEOUT) {
                if (IsWindow(viewer.window))
                    PostMessageA(viewer.window, WM_CLOSE, 0, 0);
                if (WaitForSingleObject(viewer.process, 5000) == WAIT_TIMEOUT)
                    TerminateProcess(viewer.process, 1);
                WaitForSingleObject(viewer.process, 5000);
            }
            CloseHandle(viewer.process);
        }
        driver::ClearSettings();
    }

    // Help > Help Topics, then the help window that it brings up.
    bool OpenHelpTopics()
    {
        if (!program.ChooseFromMenu(ids::HELP_MENU, ids::HELP_TOPICS))
            return false;
        return driver::WaitFor([&] { return FindViewer(); }, 10000) && viewer.process != nullptr;
    }

    bool Shows(const std::string &title)
    {
        return driver::WaitFor([&] { return ShownTitle(viewer.window) == title; }, 10000);
    }

    // A button of the viewer's button row once it is there and enabled or greyed as asked.
    HWND Button(const char *text, bool enabled)
    {
        HWND button = nullptr;
        driver::WaitFor([&] {
            button = ChildOf(viewer.window, "Button", text);
            return button != nullptr && (IsWindowEnabled(button) != FALSE) == enabled;
        }, 10000);
        return button != nullptr && (IsWindowEnabled(button) != FALSE) == enabled ? button : nullptr;
    }

    // The topic the browse field of this topic leads to.
    int BrowseTarget(int topic, bool forward) const
    {
        uint32_t offset = forward ? help.topics[topic].browseForward : help.topics[topic].browseBack;
        return offset == 0xFFFFFFFF ? -1 : help_reader::TopicAt(help, offset);
    }

    // The Index dialog the Index button opens.
    HWND OpenIndex()
    {
        HWND index = Button("&Index", true);
        if (index == nullptr)
            return nullptr;
        PostMessageA(index, BM_CLICK, 0, 0);
        HWND dialog = nullptr;
        driver::WaitFor([&] { return (dialog = IndexDialogOf(viewer.processId)) != nullptr; }, 10000);
        return dialog;
    }

    int TopicNamed(const char *name) const
    {
        uint32_t offset = 0;
        if (!help_reader::LookUpContext(helpBytes, help, help::ContextHash(name), &offset))
            return -1;
        return help_reader::TopicAt(help, offset);
    }

    // A left click on the text of the contents' jump to this topic, where the viewer drew it.
    bool ClickJumpTo(int topic)
    {
        std::string jumpText;
        for (const help_reader::Jump &jump : help.topics[0].jumps) {
            uint32_t offset = 0;
            if (help_reader::LookUpContext(helpBytes, help, jump.hash, &offset) &&
                help_reader::TopicAt(help, offset) == topic)
                jumpText = jump.text;
        }
        HWND view = nullptr;
        EnumChildWindows(viewer.window, FindTopicView, reinterpret_cast<LPARAM>(&view));
        std::string text = TopicText(viewer.window);
        size_t at = text.find(jumpText);
        if (jumpText.empty() || view == nullptr || at == std::string::npos)
            return false;
        // The control counts a line end as one character where its text has two.
        LPARAM index = static_cast<LPARAM>(at);
        for (size_t i = 0; i + 1 < at; i++)
            if (text[i] == '\r' && text[i + 1] == '\n')
                index--;
        LRESULT where = SendMessageA(view, EM_POSFROMCHAR, static_cast<WPARAM>(index + 2), 0);
        POINT point = {static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
        point.y += 4;
        PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
        PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        return true;
    }
};

TEST_F(HelpWindow, HelpTopicsShowsTheContentsAndAJumpShowsItsTopic)
{
    ASSERT_TRUE(OpenHelpTopics());
    EXPECT_NE(program.processId, viewer.processId);
    ASSERT_TRUE(Shows(help.topics[0].title)) << TopicText(viewer.window);

    char folder[MAX_PATH] = "";
    if (GetEnvironmentVariableA("ZELMO_SCREENSHOTS", folder, sizeof folder) != 0) {
        // Sized for the README; both calls return once the viewer has handled them.
        SetWindowPos(viewer.window, nullptr, 0, 0, 560, 480, SWP_NOZORDER | SWP_NOMOVE);
        RedrawWindow(viewer.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        CreateDirectoryA(folder, nullptr);
        EXPECT_TRUE(driver::SaveWindowPicture(viewer.window, std::string(folder) + "\\help-window.bmp"));
    }

    int graph = TopicNamed("graph");
    ASSERT_GT(graph, 0);
    ASSERT_TRUE(ClickJumpTo(graph));
    ASSERT_TRUE(Shows(help.topics[graph].title)) << ShownTitle(viewer.window);
    EXPECT_NE(std::string::npos, TopicText(viewer.window).find("51 points"));

    // Help Topics again brings the same window back to the contents.
    ASSERT_TRUE(OpenHelpTopics());
    EXPECT_TRUE(Shows(help.topics[0].title));
    EXPECT_EQ(viewer.window, ViewerWindow(program.processId));

    ASSERT_TRUE(program.CloseNormally());
}

// The Index lists Zelmo's keywords as the file orders them; a click on one and OK show its
// topic, here one that lies in a later topic block than the first.
TEST_F(HelpWindow, IndexListsTheKeywordsAndOneShowsItsTopic)
{
    ASSERT_TRUE(OpenHelpTopics());
    ASSERT_TRUE(Shows(help.topics[0].title));
    HWND dialog = OpenIndex();
    ASSERT_NE(nullptr, dialog);
    HWND list = ChildOf(dialog, "ListBox", nullptr);
    ASSERT_NE(nullptr, list);
    ASSERT_TRUE(driver::WaitFor([&] {
        return SendMessageA(list, LB_GETCOUNT, 0, 0) == static_cast<LRESULT>(help.keywords.size());
    }, 10000)) << SendMessageA(list, LB_GETCOUNT, 0, 0);
    int chosen = -1;
    for (size_t k = 0; k < help.keywords.size(); k++) {
        // The list is a Unicode window: from another process its text comes whole only so.
        wchar_t wide[256] = L"";
        char text[512] = "";
        ASSERT_LT(SendMessageW(list, LB_GETTEXTLEN, k, 0), 256);
        SendMessageW(list, LB_GETTEXT, k, reinterpret_cast<LPARAM>(wide));
        WideCharToMultiByte(1252, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        EXPECT_EQ(help.keywords[k].text, text) << k;
        if (help.keywords[k].text == "Unvok")
            chosen = static_cast<int>(k);
    }
    ASSERT_GE(chosen, 0);
    ASSERT_EQ(1u, help.keywords[chosen].offsets.size());
    int topic = help_reader::TopicAt(help, help.keywords[chosen].offsets[0]);
    ASSERT_EQ(TopicNamed("removing"), topic);
    EXPECT_GE(help.topics[topic].offset, 0x8000u) << "the topic lies in the first block";

    // Scrolled into view, the keyword is a row of the list: a click on it selects it.
    SendMessageA(list, LB_SETTOPINDEX, chosen, 0);
    int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    int row = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    LPARAM point = MAKELPARAM(8, (chosen - top) * row + row / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageA(list, WM_LBUTTONUP, 0, point);
    ASSERT_TRUE(driver::WaitFor([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == chosen; }, 10000));
    HWND ok = ChildOf(dialog, "Button", "OK");
    ASSERT_NE(nullptr, ok);
    PostMessageA(ok, BM_CLICK, 0, 0);
    EXPECT_TRUE(Shows(help.topics[topic].title)) << ShownTitle(viewer.window);
    EXPECT_TRUE(driver::WaitFor([&] { return !IsWindow(dialog); }, 10000));
    ASSERT_TRUE(program.CloseNormally());
}

// << and >> of a topic reached by a jump show the topics before and after it in the browse
// sequence; at the ends of the sequence the button that would leave it is greyed.
TEST_F(HelpWindow, BrowseButtonsPageThroughTheTopics)
{
    ASSERT_TRUE(OpenHelpTopics());
    ASSERT_TRUE(Shows(help.topics[0].title));
    EXPECT_NE(nullptr, Button("&<<", false)) << "<< of the first topic is not greyed";
    EXPECT_NE(nullptr, Button("&>>", true));

    struct Step {
        const char *from;
        const char *button;
        bool forward;
    };
    const Step steps[] = {{"graph", "&>>", true}, {"graph", "&<<", false}, {"removing", "&<<", false}};
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.from) + " " + step.button);
        int from = TopicNamed(step.from);
        int to = BrowseTarget(from, step.forward);
        ASSERT_GT(from, 0);
        ASSERT_GE(to, 0);
        ASSERT_TRUE(OpenHelpTopics());
        ASSERT_TRUE(Shows(help.topics[0].title));
        ASSERT_TRUE(ClickJumpTo(from));
        ASSERT_TRUE(Shows(help.topics[from].title)) << ShownTitle(viewer.window);
        HWND button = Button(step.button, true);
        ASSERT_NE(nullptr, button);
        PostMessageA(button, BM_CLICK, 0, 0);
        EXPECT_TRUE(Shows(help.topics[to].title)) << ShownTitle(viewer.window);
    }

    // The last topic, reached by a jump: >> greyed.
    int last = static_cast<int>(help.topics.size()) - 1;
    ASSERT_TRUE(OpenHelpTopics());
    ASSERT_TRUE(Shows(help.topics[0].title));
    ASSERT_TRUE(ClickJumpTo(last));
    ASSERT_TRUE(Shows(help.topics[last].title));
    EXPECT_NE(nullptr, Button("&<<", true));
    EXPECT_NE(nullptr, Button("&>>", false)) << ">> of the last topic is not greyed";
    ASSERT_TRUE(program.CloseNormally());
}

// Zelmo's help window is about Zelmo: File > Close takes it along.
TEST_F(HelpWindow, ClosingZelmoClosesItsHelpWindow)
{
    ASSERT_TRUE(OpenHelpTopics());
    ASSERT_TRUE(Shows(help.topics[0].title));
    ASSERT_TRUE(program.CloseNormally());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(viewer.process, 10000));
    EXPECT_FALSE(IsWindow(viewer.window));
}

// A help window the user has closed stays closed: Zelmo's farewell to the help system starts
// no new one. (Starting a process is done when the call that starts it returns, so a help
// window started at shutdown would have its process by the time Zelmo has ended.)
TEST_F(HelpWindow, HelpClosedBeforeZelmoIsNotOpenedAgain)
{
    ASSERT_TRUE(OpenHelpTopics());
    ASSERT_TRUE(Shows(help.topics[0].title));
    DWORD zelmo = program.processId;
    ULONGLONG zelmoStart = StartTimeOf(zelmo);
    EXPECT_EQ(1, ChildProcessesOf(zelmo, zelmoStart));
    PostMessageA(viewer.window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(viewer.process, 10000));
    ASSERT_TRUE(program.CloseNormally());
    EXPECT_EQ(0, ChildProcessesOf(zelmo, zelmoStart));
    EXPECT_EQ(nullptr, ViewerWindow(0));
}

}  // namespace
