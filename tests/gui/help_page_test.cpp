// Help > Help Topics from the real Zelmo under Wine, on both sides of the question Zelmo asks
// first: is the system's help viewer there? While winhlp32.exe is in the Windows folder the
// help file opens in the viewer, and nothing else is started; once the viewer's program is
// removed, the same help opens as the page beside the program, through the program that the
// system opens .htm files with, and no help window comes up; without the page, Zelmo says so.
//
// The test removes the viewer from the system, so it runs only in a throwaway prefix
// (tests/gui/throwaway-prefix.sh, which says so through ZELMO_THROWAWAY_PREFIX). The web
// browser is played by page_opener.exe, registered here as the program that opens .htm
// files; it writes down the command line it was given.
#include <stdlib.h>

#include <windows.h>
#include <tlhelp32.h>

#include "tests/gui/window_driver.h"
#include "tests/gui/zelmo_ids.h"

namespace {

using driver::Program;

BOOL CALLBACK FindViewer(HWND window, LPARAM parameter)
{
    if (IsWindowVisible(window) && driver::ClassName(window) == "MS_WINHELP") {
        *reinterpret_cast<HWND *>(parameter) = window;
        return FALSE;
    }
    return TRUE;
}

HWND ViewerWindow()
{
    HWND found = nullptr;
    EnumWindows(FindViewer, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Whether a process of the viewer's program runs.
bool ViewerRuns()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return true;
    bool found = false;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
        found = lstrcmpiA(entry.szExeFile, "winhlp32.exe") == 0;
    CloseHandle(snapshot);
    return found;
}

// Ends the help window (and its process) that a step caused.
void CloseViewer(HWND window)
{
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (process != nullptr) {
        if (WaitForSingleObject(process, 5000) == WAIT_TIMEOUT)
            TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
}

// .htm files open with the stand-in browser, as a browser registers itself.
bool RegisterPageOpener(const std::string &opener)
{
    std::string command = "\"" + opener + "\" \"%1\"";
    HKEY key;
    bool ok = RegCreateKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
              ERROR_SUCCESS;
    if (ok) {
        ok = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>("ZelmoTestPage"), 14) ==
             ERROR_SUCCESS;
        RegCloseKey(key);
    }
    if (ok && RegCreateKeyExA(HKEY_CLASSES_ROOT, "ZelmoTestPage\\shell\\open\\command", 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr) == ERROR_SUCCESS) {
        ok = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                            static_cast<DWORD>(command.size() + 1)) == ERROR_SUCCESS;
        RegCloseKey(key);
    } else {
        ok = false;
    }
    return ok;
}

std::string WindowsFolder()
{
    char folder[MAX_PATH] = "";
    GetWindowsDirectoryA(folder, MAX_PATH);
    return folder;
}

TEST(HelpTopics, OpensTheViewerWhileItIsThereElseThePageInTheBrowser)
{
    const char *throwaway = getenv("ZELMO_THROWAWAY_PREFIX");
    ASSERT_TRUE(throwaway != nullptr && std::string(throwaway) == "1")
        << "this test removes the help viewer: run it through tests/gui/throwaway-prefix.sh";
    ASSERT_EQ(nullptr, ViewerWindow());

    const std::string folder = "C:\\zelmo-help-page";
    const std::string opener = folder + "\\opener\\page_opener.exe", opened = opener + ".txt";
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\opener").c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(driver::FromUnixPath(PAGE_OPENER_EXE).c_str(), opener.c_str(), FALSE));
    DeleteFileA(opened.c_str());
    ASSERT_TRUE(RegisterPageOpener(opener));

    struct Step {
        const char *what;
        bool viewerThere;
        bool pageThere;
    };
    const Step steps[] = {
        {"viewer there", true, true}, {"viewer removed", false, true}, {"viewer removed, page missing", false, false}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.viewerThere) {
            // The viewer's program, wherever the system would find it.
            for (const char *place : {"\\winhlp32.exe", "\\system32\\winhlp32.exe"}) {
                std::string viewer = WindowsFolder() + place;
                ASSERT_TRUE(DeleteFileA(viewer.c_str()) || GetFileAttributesA(viewer.c_str()) == INVALID_FILE_ATTRIBUTES)
                    << viewer;
            }
        }
        driver::ClearSettings();
        Program program;
        ASSERT_TRUE(program.Prepare(folder + "\\" + (step.viewerThere ? "with" : step.pageThere ? "without" : "nopage")));
        const std::string page = program.folder + "\\Zelmo.htm";
        ASSERT_TRUE(CopyFileA(driver::FromUnixPath(ZELMO_HLP).c_str(), (program.folder + "\\Zelmo.hlp").c_str(), FALSE));
        if (step.pageThere) {
            ASSERT_TRUE(CopyFileA(driver::FromUnixPath(ZELMO_HTM).c_str(), page.c_str(), FALSE));
        }
        DeleteFileA(opened.c_str());
        // The Help button answers only once an equations file is open.
        driver::WriteFileBytes(program.folder + "\\VOK.eqn",
                               driver::EquationsFile({{"Fall", 1000, "V = SQR(2 * G * H)", {}}}, 0));
        ASSERT_TRUE(program.Launch());
        ASSERT_TRUE(program.ChooseFromMenu(ids::HELP_MENU, ids::HELP_TOPICS));

        if (step.viewerThere) {
            HWND viewer = nullptr;
            ASSERT_TRUE(driver::WaitFor([&] { return (viewer = ViewerWindow()) != nullptr; }, 10000));
            CloseViewer(viewer);
            EXPECT_FALSE(ViewerRuns());
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(opened.c_str())) << "the page opened as well";
        } else if (!step.pageThere) {
            // Told, by the page's name, rather than nothing happening.
            driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
            ASSERT_NE(nullptr, seen.box) << "Help Topics said nothing";
            EXPECT_EQ("The help page Zelmo.htm\ncould not be opened: it\nmay be missing, or no\nprogram opens "
                      ".htm files.",
                      seen.text);
            driver::PressButton(seen.box, IDOK);
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(opened.c_str())) << "a browser was started";
            EXPECT_FALSE(ViewerRuns());
        } else {
            ASSERT_TRUE(driver::WaitFor([&] { return GetFileAttributesA(opened.c_str()) != INVALID_FILE_ATTRIBUTES; },
                                        10000))
                << "the page was not opened";
            std::string line = driver::ReadFileBytes(opened);
            EXPECT_NE(std::string::npos, line.find(page)) << line;
            // Help Topics has started its one program, the browser or the viewer, by the time
            // it returns, and the browser has run: a viewer asked for would be running now.
            EXPECT_FALSE(ViewerRuns());
            EXPECT_EQ(nullptr, ViewerWindow());
        }
        ASSERT_TRUE(program.CloseNormally());
    }
    driver::ClearSettings();
}

}  // namespace
