// Whole-process figures under Wine, all in one run: the limit (a minimal program that
// registers a class, creates a window of Zelmo's size and paints it), Wine's own notepad,
// and Zelmo starting with the sample library, an empty equations file and files of 100,
// 5,000 and 20,000 records, each to its painted main window; and Zelmo's whole
// select-and-solve road. Prints a table and the ratios that the start-up is held to.
#include "tests/gui/window_driver.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

namespace {

// Runs of every figure; ZELMO_FIGURE_RUNS sets another number for a quick look.
int runs = 15;
// Long enough for the slowest start measured before the list was filled fast.
const int START_TIMEOUT = 60000;

double Now()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * count.QuadPart / frequency.QuadPart;
}

// Waits until the window's thread has handled everything before it, painting included.
void WaitUntilIdle(HWND window)
{
    DWORD_PTR ignored;
    UpdateWindow(window);
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, START_TIMEOUT, &ignored);
}

struct Figure {
    const char *what;
    std::vector<double> times;
};

double Median(const Figure &f)
{
    std::vector<double> t = f.times;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

void Print(const Figure &f)
{
    std::vector<double> t = f.times;
    std::sort(t.begin(), t.end());
    printf("| %s | %.0f | %.0f | %.0f |\n", f.what, t[t.size() / 2], t.front(), t.back());
}

struct WindowSearch {
    DWORD processId;
    const char *className;
    HWND found;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM parameter)
{
    WindowSearch *search = reinterpret_cast<WindowSearch *>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) &&
        driver::ClassName(window) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// One program started, its main window of the class found shown and painted, then closed
// by the message given; the milliseconds to the painted window, -1 when it never came.
// whole, when given, gets the time until the process had ended.
double StartPaintAndClose(const std::string &command, const std::string &folder, const char *className,
                          UINT closeMessage, WPARAM closeParameter, double *whole = nullptr)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    double start = Now();
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return -1;
    WindowSearch search = {process.dwProcessId, className, nullptr};
    driver::WaitFor(
        [&] {
            EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        START_TIMEOUT);
    double painted = -1;
    if (search.found != nullptr) {
        WaitUntilIdle(search.found);
        painted = Now() - start;
        PostMessageA(search.found, closeMessage, closeParameter, 0);
    }
    bool ended = WaitForSingleObject(process.hProcess, START_TIMEOUT) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    if (whole != nullptr)
        *whole = Now() - start;
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return ended && code == 0 ? painted : -1;
}

double MinimalStart()
{
    return StartPaintAndClose(driver::FromUnixPath(MINIMAL_EXE), "", "minimal", WM_CLOSE, 0);
}

double NotepadStart(double *whole)
{
    return StartPaintAndClose("notepad.exe", "", "Notepad", WM_CLOSE, 0, whole);
}

// The equations files Zelmo starts with, made once in folders of their own.
enum Library { SAMPLE, EMPTY, HUNDRED, FIVE_THOUSAND, TWENTY_THOUSAND, LIBRARY_COUNT };
const int libraryRecords[LIBRARY_COUNT] = {-1, 0, 100, 5000, 20000};

std::string LibraryFolder(int library)
{
    char folder[64];
    snprintf(folder, sizeof folder, "C:\\zelmo-figures\\library%d", library);
    return folder;
}

// count records with titles in no particular order, as a library grown over years has them.
std::string RecordsFile(int count)
{
    std::vector<driver::Record> records;
    records.reserve(count);
    for (int i = 0; i < count; i++) {
        char title[40];
        snprintf(title, sizeof title, "Equation %05d", static_cast<int>((i * 7919LL) % count));
        records.push_back({title, 1000u + i, "V = SQR(2 * G * H)", {"14.0071", "9.81", "10"}});
    }
    return driver::EquationsFile(records, 0);
}

bool PrepareLibraries()
{
    for (int library = 0; library < LIBRARY_COUNT; library++) {
        driver::Program program;
        std::string folder = LibraryFolder(library);
        if (!program.Prepare(folder))
            return false;
        if (library == SAMPLE) {
            if (!CopyFileA(driver::FromUnixPath(SAMPLE_EQN).c_str(), (folder + "\\VOK.eqn").c_str(), FALSE) ||
                !CopyFileA(driver::FromUnixPath(SAMPLE_REF).c_str(), (folder + "\\VOK.ref").c_str(), FALSE))
                return false;
        } else {
            driver::WriteFileBytes(folder + "\\VOK.eqn", RecordsFile(libraryRecords[library]));
        }
    }
    return true;
}

// A first start: no settings, so the default file is listed and its first equation reopened.
double ZelmoStart(int library)
{
    driver::ClearSettings();
    std::string folder = LibraryFolder(library);
    return StartPaintAndClose(folder + "\\Zelmo.exe", folder, "vok", WM_COMMAND, 106);
}

double ZelmoSelectAndSolve()
{
    driver::Program program;
    if (!program.Prepare("C:\\zelmo-figures\\road") ||
        !CopyFileA(driver::FromUnixPath(SAMPLE_EQN).c_str(), (program.folder + "\\VOK.eqn").c_str(), FALSE) ||
        !CopyFileA(driver::FromUnixPath(SAMPLE_REF).c_str(), (program.folder + "\\VOK.ref").c_str(), FALSE))
        return -1;
    driver::WriteSettings(program.folder + "\\VOK.eqn", 0);  // start in the home state
    double start = Now();
    if (!program.Launch())
        return -1;
    program.Post(108);
    driver::WaitFor([&] { return program.VisiblePageName() == "EqnDlg"; });
    HWND list = program.Control("EqnDlg", 203);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    program.Post(16);
    driver::WaitFor([&] { return program.VisiblePageName() == "VrsDlg"; });
    HWND page = program.Page("VrsDlg");
    HWND first = GetDlgItem(page, 221);
    SetWindowTextA(first, "");
    program.Post(16);
    driver::WaitFor([&] { return driver::WindowText(first) != ""; });
    WaitUntilIdle(program.main);
    bool closed = program.CloseNormally();
    double end = Now();
    return closed ? end - start : -1;
}

}  // namespace

int main()
{
    if (const char *text = getenv("ZELMO_FIGURE_RUNS"))
        runs = atoi(text) > 0 ? atoi(text) : runs;
    if (!PrepareLibraries()) {
        fprintf(stderr, "window_figures: cannot prepare the libraries\n");
        return 1;
    }
    Figure minimal = {"minimal program: start to painted window (the limit)", {}};
    Figure notepadStart = {"notepad: start to painted main window", {}};
    Figure notepadWhole = {"notepad: start, then close", {}};
    Figure zelmoStart[LIBRARY_COUNT] = {
        {"Zelmo: start to painted main window, sample library reopened", {}},
        {"Zelmo: start, empty equations file", {}},
        {"Zelmo: start, 100 records, first reopened", {}},
        {"Zelmo: start, 5,000 records, first reopened", {}},
        {"Zelmo: start, 20,000 records, first reopened", {}},
    };
    Figure zelmoRoad = {"Zelmo: start, Select, choose, solve, File > Close", {}};
    // The programs take turns run by run, so that a slower spell of the machine falls on all.
    for (int run = 0; run < runs; run++) {
        minimal.times.push_back(MinimalStart());
        for (int library = 0; library < LIBRARY_COUNT; library++)
            zelmoStart[library].times.push_back(ZelmoStart(library));
        zelmoRoad.times.push_back(ZelmoSelectAndSolve());
        double whole = 0;
        notepadStart.times.push_back(NotepadStart(&whole));
        notepadWhole.times.push_back(whole);
    }
    driver::ClearSettings();
    printf("| Figure (%d runs, milliseconds) | median | fastest | slowest |\n|---|---:|---:|---:|\n", runs);
    Print(minimal);
    for (const Figure &f : zelmoStart)
        Print(f);
    Print(zelmoRoad);
    Print(notepadStart);
    Print(notepadWhole);
    printf("\nsample library start / minimal program: %.2f (held to 1.15)\n",
           Median(zelmoStart[SAMPLE]) / Median(minimal));
    printf("20,000-record start / empty file start: %.2f (held to 2)\n",
           Median(zelmoStart[TWENTY_THOUSAND]) / Median(zelmoStart[EMPTY]));
    printf("sample library start / notepad: %.2f\n", Median(zelmoStart[SAMPLE]) / Median(notepadStart));
    return 0;
}
