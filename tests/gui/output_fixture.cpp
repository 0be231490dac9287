/*
 * Steps through the program under test by sending it commands and setting the controls of its
 * pages. Start comes first, since the other helpers need the running program. FillGraphPage and
 * PickEntry leave their page open and unconfirmed; the plot helpers and ChooseEquation build on
 * them and give the OK.
 */
#include "tests/gui/output_fixture.h"

namespace output_test {

void OutputTest::TearDown()
{
    if (program.main != nullptr) {
        // EXPECT, since a failing ASSERT would return here and skip the base class's TearDown.
        EXPECT_TRUE(program.CloseNormally());
    }
    ProgramTest::TearDown();
}

void OutputTest::Start(const std::vector<driver::Record> &records)
{
    driver::WriteFileBytes(EquationsPath(), driver::EquationsFile(records, 0));
    // A failing ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(program.Launch());
    ASSERT_TRUE(ShowsPage("VrsDlg"));
}

void OutputTest::TypeNewEquation(const char *title, const char *equation)
{
    program.Send(NEW);
    ASSERT_TRUE(ShowsPage("NewDlg"));
    SetWindowTextA(program.Control("NewDlg", ids::EDITOR_TITLE), title);
    SetWindowTextA(program.Control("NewDlg", ids::EDITOR_EQUATION), equation);
}

bool OutputTest::FillGraphPage(int xEntry, const char *min, const char *max)
{
    program.Send(GRAPH);
    if (!ShowsPage("GphDlg"))
        return false;
    SendMessageA(Graph(ids::GPH_VARIABLE), CB_SETCURSEL, xEntry, 0);
    SetWindowTextA(Graph(ids::GPH_MIN), min);
    SetWindowTextA(Graph(ids::GPH_MAX), max);
    return true;
}

std::string OutputTest::PlotGraphWithMessage(int xEntry, const char *min, const char *max)
{
    EXPECT_TRUE(FillGraphPage(xEntry, min, max));
    // Posted: the message box holds the command until it is answered.
    program.Post(OK);
    driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
    EXPECT_NE(nullptr, seen.box) << "no message box";
    if (seen.box != nullptr)
        driver::PressButton(seen.box, IDOK);
    // With no box seen the handle is null, IsWindow is false and the wait ends at once.
    EXPECT_TRUE(driver::WaitFor([&] { return !IsWindow(seen.box); }));
    InvalidateRect(GraphPage(), nullptr, TRUE);
    UpdateWindow(GraphPage());
    return seen.text;
}

void OutputTest::PlotGraph(int xEntry, const char *min, const char *max)
{
    ASSERT_TRUE(FillGraphPage(xEntry, min, max));
    // Sent, so a message box would hold this call with nobody to answer it.
    program.Send(OK);
    // A full repaint through the drawing routine, so that the screen shows the plot
    // whatever paint was still pending.
    InvalidateRect(GraphPage(), nullptr, TRUE);
    UpdateWindow(GraphPage());
}

void OutputTest::PickEntry(int command, const std::string &entry)
{
    program.Send(command);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    HWND list = program.Control("EqnDlg", ids::EQN_LIST);
    std::vector<std::string> entries = driver::ListEntries(list);
    // The loop runs on after a match: of equal entries at 0 and 2, 2 stays selected. Without a
    // match the selection is left alone and nothing fails.
    for (size_t i = 0; i < entries.size(); i++)
        if (entries[i] == entry)
            SendMessageA(list, LB_SETCURSEL, i, 0);
}

void OutputTest::ChooseEquation(const std::string &entry)
{
    PickEntry(SELECT, entry);
    program.Send(OK);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
}

}  // namespace output_test
