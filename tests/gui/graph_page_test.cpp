// The graph page under Wine: plots read back from the screen and from the copied points,
// the read-out box at the columns where its rules change, the reset after a new compile and
// the ranges that have no pixel mapping.
#include "tests/gui/output_fixture.h"

namespace {

using namespace output_test;
using driver::Record;

const COLORREF BLACK = RGB(0, 0, 0);
const COLORREF WHITE = RGB(255, 255, 255);

const Record line = {"Line", 1000, "Y = A + 0 * B", {"", "", "3"}};
const Record high = {"High", 2000, "H = A * 10000000 + 2000000000", {"", ""}};
const Record single = {"Single", 3000, "Z = 5", {""}};
const Record growth = {"Growth", 4000, "G = EXP(A)", {"", ""}};

class GraphOnScreen : public OutputTest {
protected:
    // A black pixel within one pixel of (x, y).
    static bool BlackNear(const Snapshot &shot, int x, int y)
    {
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                if (shot.At(x + dx, y + dy) == BLACK)
                    return true;
        return false;
    }
    static int BlackInColumn(const Snapshot &shot, int x, int top, int bottom)
    {
        int count = 0;
        for (int y = top; y <= bottom; y++)
            count += shot.At(x, y) == BLACK;
        return count;
    }
    // Pixels of the plot area (rows 41 and below) that differ between two snapshots.
    static int Differences(const Snapshot &a, const Snapshot &b)
    {
        int count = 0;
        for (int y = 41; y < a.height; y++)
            for (int x = 0; x < a.width; x++)
                count += a.At(x, y) != b.At(x, y);
        return count;
    }
};

TEST_F(GraphOnScreen, ThePlotFillsTheFrameFromMinToMax)
{
    Start({line});
    program.Send(GRAPH);
    ASSERT_TRUE(ShowsPage("GphDlg"));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), driver::ListEntries(Graph(GPH_VARIABLE)));
    EXPECT_EQ(0, SendMessageA(Graph(GPH_VARIABLE), CB_GETCURSEL, 0, 0));
    EXPECT_EQ("1.0", driver::WindowText(Graph(GPH_MIN)));
    EXPECT_EQ("100.0", driver::WindowText(Graph(GPH_MAX)));

    PlotGraph(0, "0", "206");
    Snapshot shot(GraphPage());
    // Y = A over 0..206: the curve runs from (24, 208) to (230, 60) along the diagonal.
    EXPECT_TRUE(BlackNear(shot, 24, 207));
    EXPECT_TRUE(BlackNear(shot, 229, 61));
    EXPECT_TRUE(BlackNear(shot, 127, 134));
    // Grey guide lines on the rows of yMax and yMin, axes in black, white elsewhere.
    EXPECT_EQ(RGB(128, 128, 128), shot.At(100, 60));
    EXPECT_EQ(RGB(128, 128, 128), shot.At(150, 208));
    EXPECT_EQ(BLACK, shot.At(24, 100));
    EXPECT_EQ(BLACK, shot.At(120, 222));
    EXPECT_EQ(WHITE, shot.At(200, 180));
    EXPECT_EQ(BLACK, shot.At(120, 40));
    EXPECT_EQ(WHITE, shot.At(5, 45));

    // Choosing another X and typing bounds changes nothing until the next OK.
    SendMessageA(Graph(GPH_VARIABLE), CB_SETCURSEL, 1, 0);
    SetWindowTextA(Graph(GPH_MIN), "50");
    InvalidateRect(GraphPage(), nullptr, TRUE);
    UpdateWindow(GraphPage());
    EXPECT_EQ(0, Differences(shot, Snapshot(GraphPage())));
}

TEST_F(GraphOnScreen, ACurveAbove2e9KeepsTheLowerBoundAt1e9)
{
    Start({high});
    PlotGraph(0, "0", "100");
    Snapshot shot(GraphPage());
    // Samples from 2e9 to 3e9 over a scale from 1e9: the lowest lands on row 134.
    EXPECT_TRUE(BlackNear(shot, 25, 134));
    EXPECT_TRUE(BlackNear(shot, 229, 61));
    for (int x : {60, 127, 200}) {
        SCOPED_TRACE(x);
        EXPECT_GT(BlackInColumn(shot, x, 60, 134), 0);
        EXPECT_EQ(0, BlackInColumn(shot, x, 136, 207));
    }
}

TEST_F(GraphOnScreen, TheReadOutBoxFollowsItsPlacementRules)
{
    Start({line});
    PlotGraph(0, "0", "206");
    Snapshot before(GraphPage());
    // Y = A over 0..206: the curve's row at column x is 208 - trunc((x - 24) 148 / 206).
    struct Case {
        int x;
        bool shown;
        int left, top;  // the box, 80 x 40
    } cases[] = {
        {23, false, 0, 0},   {231, false, 0, 0},
        {24, true, 32, 160},   // X = Min, row 208: above, right
        {124, true, 132, 89},  // X = 100, row 137
        {139, true, 147, 78},  // row 126: still right of the point
        {140, true, 52, 77},   // row 125: left of the point
        {175, true, 87, 52},   // row 100: above
        {176, true, 88, 107},  // row 99: below
        {230, true, 142, 69},  // X = Max; the last sample ran a rounding past 206, row 61
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        SendMessageA(GraphPage(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, 5));
        Snapshot pressed(GraphPage());
        if (!c.shown) {
            EXPECT_EQ(0, Differences(before, pressed));
        } else {
            int right = c.left + 79, bottom = c.top + 39;
            EXPECT_EQ(BLACK, pressed.At(c.left, c.top + 20));
            EXPECT_EQ(BLACK, pressed.At(right, c.top + 20));
            EXPECT_EQ(BLACK, pressed.At(c.left + 40, c.top));
            EXPECT_EQ(BLACK, pressed.At(c.left + 40, bottom));
            EXPECT_EQ(WHITE, pressed.At(right - 3, c.top + 2));
        }
        SendMessageA(GraphPage(), WM_LBUTTONUP, 0, MAKELPARAM(c.x, 5));
        EXPECT_EQ(0, Differences(before, Snapshot(GraphPage())));
    }
}

TEST_F(GraphOnScreen, ANewCompileEmptiesThePlotAndResetsTheChoices)
{
    Start({line, high});
    PlotGraph(1, "5", "50");
    ASSERT_EQ(BLACK, Snapshot(GraphPage()).At(24, 100));
    ChooseEquation(" High");
    program.Send(GRAPH);
    ASSERT_TRUE(ShowsPage("GphDlg"));
    UpdateWindow(GraphPage());
    EXPECT_EQ((std::vector<std::string>{"A"}), driver::ListEntries(Graph(GPH_VARIABLE)));
    EXPECT_EQ(0, SendMessageA(Graph(GPH_VARIABLE), CB_GETCURSEL, 0, 0));
    EXPECT_EQ("1.0", driver::WindowText(Graph(GPH_MIN)));
    EXPECT_EQ("100.0", driver::WindowText(Graph(GPH_MAX)));
    Snapshot shot(GraphPage());
    EXPECT_EQ(BLACK, shot.At(120, 40));
    for (int y = 41; y < shot.height; y += 3)
        for (int x = 0; x < 237; x += 3)
            ASSERT_EQ(WHITE, shot.At(x, y)) << x << "," << y;
}

TEST_F(GraphOnScreen, RangesWithoutAMappingStayInsideThePage)
{
    // An equation with no X: OK draws nothing.
    Start({single, line, growth});
    PlotGraph(0, "0", "10");
    Snapshot none(GraphPage());
    EXPECT_EQ(WHITE, none.At(24, 100));

    // Min = Max: every sample is the same point, drawn in the middle of the frame.
    ChooseEquation(" Line");
    PlotGraph(0, "5", "5");
    Snapshot dot(GraphPage());
    EXPECT_EQ(BLACK, dot.At(24, 100));
    EXPECT_TRUE(BlackNear(dot, 127, 134));
    EXPECT_EQ(0, BlackInColumn(dot, 127, 41, 130));
    // The read-out of a flat range shows its box beside the middle row.
    SendMessageA(GraphPage(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 5));
    EXPECT_EQ(BLACK, Snapshot(GraphPage()).At(68, 106));
    SendMessageA(GraphPage(), WM_LBUTTONUP, 0, MAKELPARAM(60, 5));

    // EXP overflows to infinity past 709: those samples are left out, the rest is drawn.
    ChooseEquation(" Growth");
    PlotGraph(0, "0", "1000");
    Snapshot grown(GraphPage());
    EXPECT_EQ(BLACK, grown.At(24, 100));
    EXPECT_TRUE(BlackNear(grown, 168, 61));   // exp(700), the highest finite sample
    EXPECT_EQ(0, BlackInColumn(grown, 200, 41, 207));
    SendMessageA(GraphPage(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(220, 5));
    SendMessageA(GraphPage(), WM_LBUTTONUP, 0, MAKELPARAM(220, 5));
    EXPECT_TRUE(IsWindow(program.main));
}

}  // namespace
