// The graph page under Wine: plots read back from the screen and from the copied points,
// the read-out box at the columns where its rules change, the reset after a new compile and
// the ranges that have no pixel mapping.
#include "tests/gui/output_fixture.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

using namespace output_test;
using driver::Record;

const COLORREF BLACK = RGB(0, 0, 0);
const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF GREY = RGB(128, 128, 128);

const Record line = {"Line", 1000, "Y = A + 0 * B", {"", "", "3"}};
const Record high = {"High", 2000, "H = A * 10000000 + 2000000000", {"", ""}};
const Record single = {"Single", 3000, "Z = 5", {""}};
const Record growth = {"Growth", 4000, "G = EXP(A)", {"", ""}};

// A point of a picture and the colour it must have there; around: a black pixel within one
// pixel of it.
struct Pixel {
    int x, y;
    COLORREF colour;
    bool around;
};

// The read-out box's frame and inside, 80 x 40 from its top left corner.
std::vector<Pixel> ReadOutBox(int left, int top)
{
    return {{left, top + 20, BLACK, false},      {left + 79, top + 20, BLACK, false},
            {left + 40, top, BLACK, false},      {left + 40, top + 39, BLACK, false},
            {left + 76, top + 2, WHITE, false}};
}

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
    // Pixels of the plot area (rows 41 and below) that differ between two snapshots, those
    // within skip left out.
    static int Differences(const Snapshot &a, const Snapshot &b, RECT skip = RECT{0, 0, 0, 0})
    {
        int count = 0;
        for (int y = 41; y < a.height; y++)
            for (int x = 0; x < a.width; x++) {
                POINT point = {x, y};
                if (!PtInRect(&skip, point))
                    count += a.At(x, y) != b.At(x, y);
            }
        return count;
    }
    // The points that a picture shows otherwise, for the failure message; "" when none.
    static std::string Mismatches(const Snapshot &shot, const std::vector<Pixel> &pixels)
    {
        std::string wrong;
        for (const Pixel &p : pixels) {
            bool right = p.around ? BlackNear(shot, p.x, p.y) : shot.At(p.x, p.y) == p.colour;
            if (!right) {
                char text[64];
                snprintf(text, sizeof text, "(%d, %d) is %06lx; ", p.x, p.y,
                         static_cast<unsigned long>(shot.At(p.x, p.y)));
                wrong += text;
            }
        }
        return wrong;
    }
    // The page's picture once it shows all these pixels (or when the wait is over).
    Snapshot PictureShowing(const std::vector<Pixel> &pixels) const
    {
        return PictureWhen(GraphPage(), [&](const Snapshot &shot) { return Mismatches(shot, pixels).empty(); });
    }
    // The page's picture once it is the same as an earlier one, rows 41 and below.
    Snapshot PictureLike(const Snapshot &earlier) const
    {
        return PictureWhen(GraphPage(), [&](const Snapshot &shot) { return Differences(earlier, shot) == 0; });
    }
    void Press(int x) const { SendMessageA(GraphPage(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5)); }
    void Release(int x) const { SendMessageA(GraphPage(), WM_LBUTTONUP, 0, MAKELPARAM(x, 5)); }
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
    // Y = A over 0..206: the curve runs from (24, 208) to (230, 60) along the diagonal. Grey
    // guide lines on the rows of yMax and yMin, axes in black, white elsewhere.
    const std::vector<Pixel> plot = {
        {24, 207, BLACK, true},    {229, 61, BLACK, true},    {127, 134, BLACK, true},
        {100, 60, GREY, false},    {150, 208, GREY, false},   {24, 100, BLACK, false},
        {120, 222, BLACK, false},  {200, 180, WHITE, false},  {120, 40, BLACK, false},
        {5, 45, WHITE, false},
    };
    Snapshot shot = PictureShowing(plot);
    EXPECT_EQ("", Mismatches(shot, plot));

    // Choosing another X and typing bounds changes nothing until the next OK.
    SendMessageA(Graph(GPH_VARIABLE), CB_SETCURSEL, 1, 0);
    SetWindowTextA(Graph(GPH_MIN), "50");
    InvalidateRect(GraphPage(), nullptr, TRUE);
    UpdateWindow(GraphPage());
    // A press draws its read-out box after that repaint: once the box is on the screen, the
    // repainted plot is too. The box is the one of X = 100 on the plot made by OK.
    Press(124);
    const std::vector<Pixel> box = ReadOutBox(132, 89);
    Snapshot repainted = PictureShowing(box);
    EXPECT_EQ("", Mismatches(repainted, box));
    EXPECT_EQ(0, Differences(shot, repainted, RECT{124, 81, 221, 138}));
    Release(124);
}

TEST_F(GraphOnScreen, ACurveAbove2e9KeepsTheLowerBoundAt1e9)
{
    Start({high});
    PlotGraph(0, "0", "100");
    // Samples from 2e9 to 3e9 over a scale from 1e9: the lowest lands on row 134.
    const std::vector<Pixel> ends = {{25, 134, BLACK, true}, {229, 61, BLACK, true}};
    auto aboveRow135 = [](const Snapshot &shot) {
        for (int x : {60, 127, 200})
            if (BlackInColumn(shot, x, 60, 134) == 0 || BlackInColumn(shot, x, 136, 207) != 0)
                return false;
        return true;
    };
    Snapshot shot = PictureWhen(GraphPage(), [&](const Snapshot &s) { return Mismatches(s, ends).empty() && aboveRow135(s); });
    EXPECT_EQ("", Mismatches(shot, ends));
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
    Snapshot before = PictureShowing({{24, 207, BLACK, true}, {229, 61, BLACK, true}, {127, 134, BLACK, true}});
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
        Press(c.x);
        const Case *shown = &c;
        if (!c.shown) {
            // A press that draws nothing shows nothing on the screen either; to know that the
            // screen is up to date, a second press, far off, draws a box: once that box is
            // there, so is whatever the first press drew. Its release clears only its own box.
            for (const Case &other : cases)
                if (other.shown && (!shown->shown || abs(other.x - c.x) > abs(shown->x - c.x)))
                    shown = &other;
            Press(shown->x);
        }
        const std::vector<Pixel> box = ReadOutBox(shown->left, shown->top);
        Snapshot pressed = PictureShowing(box);
        EXPECT_EQ("", Mismatches(pressed, box));
        // The box and its leader to the point, which lies 8 pixels off one of its corners.
        RECT area = {shown->left - 8, shown->top - 8, shown->left + 89, shown->top + 49};
        EXPECT_EQ(0, Differences(before, pressed, area));
        Release(shown->x);
        EXPECT_EQ(0, Differences(before, PictureLike(before)));
    }
}

TEST_F(GraphOnScreen, ANewCompileEmptiesThePlotAndResetsTheChoices)
{
    Start({line, high});
    PlotGraph(1, "5", "50");
    ASSERT_EQ("", Mismatches(PictureShowing({{24, 100, BLACK, false}}), {{24, 100, BLACK, false}}));
    ChooseEquation(" High");
    program.Send(GRAPH);
    ASSERT_TRUE(ShowsPage("GphDlg"));
    UpdateWindow(GraphPage());
    EXPECT_EQ((std::vector<std::string>{"A"}), driver::ListEntries(Graph(GPH_VARIABLE)));
    EXPECT_EQ(0, SendMessageA(Graph(GPH_VARIABLE), CB_GETCURSEL, 0, 0));
    EXPECT_EQ("1.0", driver::WindowText(Graph(GPH_MIN)));
    EXPECT_EQ("100.0", driver::WindowText(Graph(GPH_MAX)));
    auto empty = [](const Snapshot &shot) {
        for (int y = 41; y < shot.height; y += 3)
            for (int x = 0; x < 237; x += 3)
                if (shot.At(x, y) != WHITE)
                    return false;
        return shot.At(120, 40) == BLACK;
    };
    Snapshot shot = PictureWhen(GraphPage(), empty);
    EXPECT_EQ(BLACK, shot.At(120, 40));
    for (int y = 41; y < shot.height; y += 3)
        for (int x = 0; x < 237; x += 3)
            ASSERT_EQ(WHITE, shot.At(x, y)) << x << "," << y;
}

TEST_F(GraphOnScreen, RangesWithoutAMappingStayInsideThePage)
{
    // An equation with no X: OK draws nothing. The page's own line under its controls tells
    // that the screen shows the page.
    Start({single, line, growth});
    PlotGraph(0, "0", "10");
    const std::vector<Pixel> none = {{120, 40, BLACK, false}, {24, 100, WHITE, false}};
    EXPECT_EQ("", Mismatches(PictureShowing(none), none));

    // Min = Max: every sample is the same point, drawn in the middle of the frame.
    ChooseEquation(" Line");
    PlotGraph(0, "5", "5");
    const std::vector<Pixel> middle = {{24, 100, BLACK, false}, {127, 134, BLACK, true}};
    auto dotOnly = [&](const Snapshot &shot) {
        return Mismatches(shot, middle).empty() && BlackInColumn(shot, 127, 41, 130) == 0;
    };
    Snapshot dot = PictureWhen(GraphPage(), dotOnly);
    EXPECT_EQ("", Mismatches(dot, middle));
    EXPECT_EQ(0, BlackInColumn(dot, 127, 41, 130));
    // The read-out of a flat range shows its box beside the middle row.
    Press(60);
    const std::vector<Pixel> beside = {{68, 106, BLACK, false}};
    EXPECT_EQ("", Mismatches(PictureShowing(beside), beside));
    Release(60);

    // EXP overflows to infinity past 709: those samples are left out, the rest is drawn,
    // and the page says how many it left out.
    ChooseEquation(" Growth");
    EXPECT_EQ("The curve leaves out 15 of\nits 51 points: they could\nnot be computed.",
              PlotGraphWithMessage(0, "0", "1000"));
    // exp(700), the highest finite sample, at (168, 61).
    const std::vector<Pixel> finite = {{24, 100, BLACK, false}, {168, 61, BLACK, true}};
    auto cut = [&](const Snapshot &shot) {
        return Mismatches(shot, finite).empty() && BlackInColumn(shot, 200, 41, 207) == 0;
    };
    Snapshot grown = PictureWhen(GraphPage(), cut);
    EXPECT_EQ("", Mismatches(grown, finite));
    EXPECT_EQ(0, BlackInColumn(grown, 200, 41, 207));
    Press(220);
    Release(220);
    EXPECT_TRUE(IsWindow(program.main));
}

// The read-out box holds its texts whole: the longest, as Y = -1.7976e+308, in a narrower
// font, where the box's edge cut them to another number (-1.7976e+3). The band of columns
// just inside the box's right frame stays white wherever the text stands.
TEST_F(GraphOnScreen, TheReadOutShowsItsNumbersWhole)
{
    const Record big = {"Big", 6000, "Y = A * 0 - 1.7976E308", {"", ""}};
    const Record tiny = {"Tiny", 7000, "Y = A * 0 - 0.000012346", {"", ""}};
    const Record plain = {"Plain", 8000, "Y = A * 0 + 2", {"", ""}};
    Start({big, tiny, plain});
    // A flat curve lies on the middle row, 134, and the box above it from row 86; one wholly
    // below -1e9 lies on the bottom row, 208, and the box from row 160.
    const struct {
        const char *entry;
        int boxTop;
    } cases[] = {{" Big", 160}, {" Tiny", 86}, {" Plain", 86}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        ChooseEquation(c.entry);
        PlotGraph(0, "-0.000012346", "1");
        Press(60);
        const std::vector<Pixel> box = ReadOutBox(68, c.boxTop);
        Snapshot shot = PictureShowing(box);
        EXPECT_EQ("", Mismatches(shot, box));
        int black = 0;
        for (int x = 143; x <= 145; x++)
            black += BlackInColumn(shot, x, c.boxTop + 2, c.boxTop + 38);
        EXPECT_EQ(0, black);
        Release(60);
    }
}

// 1 / X at X = 0 is 1e33 only by the divisor's guard: that point is left out and said, so
// that the curve from 0.2 on fills the frame and the top label is its highest value, 5.
TEST_F(GraphOnScreen, APointOnlyAGuardGivesIsLeftOutAndSaid)
{
    const Record pole = {"Pole", 5000, "Y = 1 / X", {"", ""}};
    Start({pole});
    EXPECT_EQ("The curve leaves out 1 of\nits 51 points: they could\nnot be computed.",
              PlotGraphWithMessage(0, "0", "10"));
    // X = 0.2 (Y = 5) on the top row at column 28, X = 10 (Y = 0.1) on the bottom row at
    // column 229; nothing in column 24, where the left-out point would be.
    const std::vector<Pixel> curve = {{28, 60, BLACK, true}, {229, 208, BLACK, true}};
    auto drawn = [&](const Snapshot &shot) {
        return Mismatches(shot, curve).empty() && BlackInColumn(shot, 25, 61, 207) == 0;
    };
    Snapshot shot = PictureWhen(GraphPage(), drawn);
    EXPECT_EQ("", Mismatches(shot, curve));
    EXPECT_EQ(0, BlackInColumn(shot, 25, 61, 207));

    // A range where every point is computed says nothing: once the posted OK is handled,
    // no box is there.
    SetWindowTextA(Graph(ids::GPH_MIN), "1");
    program.Post(OK);
    driver::WaitUntilMessagesHandled(Graph(ids::GPH_MAX));
    EXPECT_EQ(nullptr, driver::WaitForMessageBox(program.processId, 0).box);
}

}  // namespace
