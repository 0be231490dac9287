// What the graph, clipboard and printing tests share: Zelmo started on an equations file of
// the test's own, the pages reached by their commands, the plot made, the clipboard and the
// screen read back.
#pragma once

#include "tests/gui/program_test.h"
#include "tests/gui/window_driver.h"
#include "tests/gui/zelmo_ids.h"

#include <string>
#include <vector>

namespace output_test {

using namespace ids;

using driver::PictureWhen;
using driver::Snapshot;

using driver::ClipboardText;
using driver::SetClipboardText;

class OutputTest : public ProgramTest {
protected:
    OutputTest() : ProgramTest("C:\\zelmo-output") {}

    void TearDown() override;

    std::string EquationsPath() const { return program.folder + "\\VOK.eqn"; }
    // Writes the equations file with the first record current and starts the program on it.
    void Start(const std::vector<driver::Record> &records);

    HWND GraphPage() const { return program.Page("GphDlg"); }
    HWND Graph(int id) const { return program.Control("GphDlg", id); }
    // New: the editor page with a title and an equation typed in.
    void TypeNewEquation(const char *title, const char *equation);
    // Shows the graph page with its X variable, Min and Max set; false when it does not show.
    bool FillGraphPage(int xEntry, const char *min, const char *max);
    // The same, then OK.
    void PlotGraph(int xEntry, const char *min, const char *max);
    // The same for a plot that tells of points left out: the message's text, answered.
    std::string PlotGraphWithMessage(int xEntry, const char *min, const char *max);
    // Shows the equations page by command (Select, Edit, Delete) and selects an entry of
    // its list by its text.
    void PickEntry(int command, const std::string &entry);
    // Chooses an equation by its list text on the equations page.
    void ChooseEquation(const std::string &entry);
};

}  // namespace output_test
