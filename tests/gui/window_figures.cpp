// Whole-process figures under Wine: Zelmo's start-up to its painted main window and a whole
// select-and-solve road, beside Wine's own notepad starting and closing. Prints a table.
#include "tests/gui/window_driver.h"
#include "tests/gui/zelmo_ids.h"

#include <stdio.h>

#include <algorithm>
#include <vector>

namespace {

const int RUNS = 15;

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
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
}

struct Figure {
    const char *what;
    std::vector<double> times;
};

void Print(const Figure &f)
{
    std::vector<double> t = f.times;
    std::sort(t.begin(), t.end());
    printf("| %s | %.0f | %.0f | %.0f |\n", f.what, t[t.size() / 2], t.front(), t.back());
}

bool PrepareWithSamples(driver::Program &program, int run)
{
    char folder[64];
    snprintf(folder, sizeof folder, "C:\\zelmo-figures\\run%d", run);
    if (!program.Prepare(folder))
        return false;
    return CopyFileA(driver::FromUnixPath(SAMPLE_EQN).c_str(), (program.folder + "\\VOK.eqn").c_str(), FALSE) &&
           CopyFileA(driver::FromUnixPath(SAMPLE_REF).c_str(), (program.folder + "\\VOK.ref").c_str(), FALSE);
}

double ZelmoStartAndClose()
{
    driver::Program program;
    if (!PrepareWithSamples(program, 0))
        return -1;
    driver::ClearSettings();
    double start = Now();
    if (!program.Launch())
        return -1;
    WaitUntilIdle(program.main);
    double painted = Now();
    program.CloseNormally();
    return painted - start;
}

double ZelmoSelectAndSolve()
{
    driver::Program program;
    if (!PrepareWithSamples(program, 1))
        return -1;
    driver::WriteSettings(program.folder + "\\VOK.eqn", 0);  // start in the home state
    double start = Now();
    if (!program.Launch())
        return -1;
    program.Post(ids::SELECT);
    driver::WaitFor([&] { return program.VisiblePageName() == "EqnDlg"; });
    HWND list = program.Control("EqnDlg", ids::EQN_LIST);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    program.Post(ids::OK);
    driver::WaitFor([&] { return program.VisiblePageName() == "VrsDlg"; });
    HWND page = program.Page("VrsDlg");
    HWND first = GetDlgItem(page, 221);
    SetWindowTextA(first, "");
    program.Post(ids::OK);
    driver::WaitFor([&] { return driver::WindowText(first) != ""; });
    WaitUntilIdle(program.main);
    bool closed = program.CloseNormally();
    double end = Now();
    return closed ? end - start : -1;
}

struct NotepadSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindNotepad(HWND window, LPARAM parameter)
{
    NotepadSearch *search = reinterpret_cast<NotepadSearch *>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && driver::ClassName(window) == "Notepad") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

double NotepadStartAndClose(double *whole)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    char command[] = "notepad.exe";
    double start = Now();
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    NotepadSearch search = {process.dwProcessId, nullptr};
    driver::WaitFor([&] {
        EnumWindows(FindNotepad, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    double painted = -1;
    if (search.found != nullptr) {
        WaitUntilIdle(search.found);
        painted = Now() - start;
        PostMessageA(search.found, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 1);
    *whole = Now() - start;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return painted;
}

}  // namespace

int main()
{
    Figure zelmoStart = {"Zelmo: start to painted main window (sample library reopened)", {}};
    Figure zelmoRoad = {"Zelmo: start, Select, choose, solve, File > Close", {}};
    Figure notepadStart = {"notepad: start to painted main window", {}};
    Figure notepadWhole = {"notepad: start, then close", {}};
    for (int run = 0; run < RUNS; run++) {
        zelmoStart.times.push_back(ZelmoStartAndClose());
        zelmoRoad.times.push_back(ZelmoSelectAndSolve());
        double whole = 0;
        notepadStart.times.push_back(NotepadStartAndClose(&whole));
        notepadWhole.times.push_back(whole);
    }
    driver::ClearSettings();
    printf("| Figure (%d runs, milliseconds) | median | fastest | slowest |\n|---|---:|---:|---:|\n", RUNS);
    Print(zelmoStart);
    Print(zelmoRoad);
    Print(notepadStart);
    Print(notepadWhole);
    return 0;
}
