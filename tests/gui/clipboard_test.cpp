// Copy under Wine: the five texts read back from the clipboard byte for byte, and the
// pages that have no text leaving the clipboard as it was.
#include "tests/gui/output_fixture.h"

#include <math.h>
#include <stdio.h>

namespace {

using namespace output_test;
using driver::Record;

const Record alpha = {"Alpha", 2000, "V = SQR(2 * G * H)", {"", "9.81", "10"}};
const Record line = {"Line", 1000, "Y = A + 0 * B", {"", "", "3"}};

class Clipboard : public OutputTest {
protected:
    // Copy through the File menu, as a person does it.
    std::string Copied()
    {
        SetClipboardText("before");
        DWORD serial = GetClipboardSequenceNumber();
        EXPECT_TRUE(program.ChooseFromMenu(FILE_MENU, COPY));
        // The command is posted: wait until it has replaced the test's text, without opening
        // the clipboard meanwhile: Copy finds a clipboard held open and gives up.
        EXPECT_TRUE(driver::WaitFor([&] { return GetClipboardSequenceNumber() != serial; }))
            << "Copy changed nothing";
        return ClipboardText();
    }
    static std::string Row(double x, double y)
    {
        char row[720];
        snprintf(row, sizeof row, "%f\t%f\r\n", x, y);
        return row;
    }
};

TEST_F(Clipboard, VariablesAreTitleBlankLineAndOneRowEach)
{
    Start({alpha});
    EXPECT_EQ("Alpha\r\n\r\nV\t\r\nG\t9.81\r\nH\t10\r\n", Copied());
}

TEST_F(Clipboard, TheEquationsListIsTheFileAndEveryEntry)
{
    Start({line, alpha});
    program.Send(SELECT);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    EXPECT_EQ("File: " + EquationsPath() + "\r\n\r\n Alpha\r\n Line\r\n", Copied());
}

TEST_F(Clipboard, TheEquationEndsWithoutALineEnd)
{
    Start({alpha});
    TypeNewEquation("Free fall", "V = G * T");
    EXPECT_EQ("Title: Free fall\r\n\r\nV = G * T", Copied());
}

TEST_F(Clipboard, TheGraphIsThePlottedPointsOnThePixelGrid)
{
    Start({line, alpha});
    program.Send(GRAPH);
    ASSERT_TRUE(ShowsPage("GphDlg"));
    // Before any plot the text is empty, and it still replaces what the clipboard held.
    EXPECT_EQ("", Copied());

    // Min 0, Max 206: the X column holds the pixel columns less 24.
    PlotGraph(0, "0", "206");
    std::string text = Copied();
    std::string heading = "Line\r\n\r\nA\tY\r\n";
    ASSERT_EQ(0u, text.find(heading)) << text;
    std::vector<std::string> rows;
    for (size_t at = heading.size(); at < text.size();) {
        size_t end = text.find("\r\n", at);
        ASSERT_NE(std::string::npos, end) << "the last row has no line end";
        rows.push_back(text.substr(at, end + 2 - at));
        at = end + 2;
    }
    ASSERT_EQ(51u, rows.size());
    // The X values accumulate by repeated addition; the last ends a rounding above 206.
    double x = 0, top = 0;
    for (int s = 0; s <= 50; s++, x += 206 * 0.02)
        top = x;
    EXPECT_EQ(Row(0, 0), rows[0]);
    EXPECT_EQ(Row(206, top), rows[50]);  // the highest sample: Y = yMax
    x = 0;
    for (int s = 0; s <= 50; s++, x += 206 * 0.02) {
        SCOPED_TRACE(s);
        EXPECT_EQ(Row(trunc(x), trunc(x * 148 / top) * top / 148), rows[s]);
    }

    // Min 0, Max 10: the accumulated X ends a rounding below 10, on column 229.
    PlotGraph(0, "0", "10");
    double last = 0;
    for (int s = 0; s < 50; s++)
        last += 10 * 0.02;
    text = Copied();
    EXPECT_EQ("9.951456", Row(205 * 10.0 / 206, 0).substr(0, 8));
    EXPECT_EQ(Row(205 * 10.0 / 206, 148 * last / 148), text.substr(text.rfind("\r\n", text.size() - 3) + 2));

    // Fixed notation writes every digit, as the C library of Linux does.
    PlotGraph(0, "1e23", "1e23");
    text = Copied();
    EXPECT_NE(std::string::npos,
              text.find("\r\n99999999999999991611392.000000\t99999999999999991611392.000000\r\n"))
        << text;

    // A range of 1e-9: six decimals would copy every point as 0.000000; exponent notation
    // keeps them apart.
    PlotGraph(0, "0", "1e-9");
    text = Copied();
    EXPECT_EQ(0u, text.find(heading + "0.000000e+00\t0.000000e+00\r\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("0.000000\t")) << text;

    // A new compile empties the plot, and with it the copied text.
    ChooseEquation(" Alpha");
    program.Send(GRAPH);
    EXPECT_EQ("", Copied());
}

TEST_F(Clipboard, ReferencesAreTheHeadingAndEveryEntry)
{
    Start({alpha});
    program.Send(REFERENCES);
    ASSERT_TRUE(ShowsPage("RefDlg"));
    EXPECT_EQ("Alpha\r\n\r\nReference Values:\r\n", Copied());
}

TEST_F(Clipboard, PagesWithoutATextLeaveTheClipboardAlone)
{
    Start({alpha});
    for (int command : {ABOUT, PRINT, OPEN}) {
        SCOPED_TRACE(command);
        program.Send(command);
        // The file page is made by the command that first shows it; a build without it
        // stays on the variables page, and Copy there has a text of its own.
        if (command == OPEN && program.VisiblePageName() == "VrsDlg")
            continue;
        ASSERT_TRUE(driver::WaitFor([&] { return program.VisiblePageName() != "VrsDlg"; }));
        SetClipboardText("untouched");
        program.Send(COPY);
        EXPECT_EQ("untouched", ClipboardText());
        program.Send(CLOSE);
        ASSERT_TRUE(driver::WaitFor([&] { return program.VisiblePageName() == "VrsDlg"; }))
            << program.VisiblePageName();
    }
}

}  // namespace
