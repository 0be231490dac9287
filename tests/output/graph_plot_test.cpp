// The plot of the graph page without its window: the samples of the compiled equation, the
// Y bounds, the points in the frame, the labels, and the value a pixel stands for, which the
// read-out and the copied points both use.
#include <math.h>

#include <string>

#include <gtest/gtest.h>

#include "output/graph_state.h"
#include "tests/support/recording_host.h"

namespace {

const double NOT_A_NUMBER = NAN;
const double INF = INFINITY;

class GraphPlot : public ::testing::Test {
protected:
    EngineFixtureState state;
    CompiledEquation &e = compiledEquation;
    GraphState g = {};
    GraphPoint points[GRAPH_POINT_COUNT] = {};
    double samples[GRAPH_POINT_COUNT] = {};

    GraphPlot() { g.points = points; }
    void Set(const char *name, double v) { e.slotValues[state.SlotOf(name)] = v; }
};

TEST_F(GraphPlot, ASampleIsTheFirstVariableWithXInItsSlot)
{
    ASSERT_EQ(1, state.Load("Y = 2 * X + B"));
    Set("B", 1);
    EXPECT_EQ(7.0, GraphValue(1, 3));
    EXPECT_EQ(3.0, e.slotValues[state.SlotOf("X")]);
    EXPECT_EQ(1.0, e.slotValues[state.SlotOf("B")]);
    EXPECT_EQ(8.0, GraphValue(2, 2));  // against B, X staying 3
}

// Fifty steps of a fiftieth from Min: X is summed step by step, so the last sample is that
// of the sum, which need not be Max itself.
TEST_F(GraphPlot, FiftyOneSamplesInStepsOfAFiftiethFromMin)
{
    ASSERT_EQ(1, state.Load("Y = X"));
    struct {
        double min, max;
    } const ranges[] = {{0, 206}, {-1, 1}, {100, 1}, {5, 5}, {0, 0.1}};
    for (const auto &r : ranges) {
        SCOPED_TRACE(std::to_string(r.min) + " to " + std::to_string(r.max));
        SampleGraph(1, r.min, r.max, samples);
        double step = (r.max - r.min) * 0.02, x = r.min;
        for (int s = 0; s < GRAPH_POINT_COUNT; s++, x += step)
            ASSERT_EQ(x, samples[s]) << "sample " << s;
    }
}

struct BoundsCase {
    const char *what;
    double (*sample)(int s);
    double yMin, yMax;
};

TEST_F(GraphPlot, TheBoundsStartAtABillionAndLeaveOutWhatIsNoFiniteNumber)
{
    const BoundsCase cases[] = {
        {"rising", [](int s) { return 2.0 * s; }, 0, 100},
        {"falling below zero", [](int s) { return 10.0 - s; }, -40, 10},
        {"all above 1e9", [](int s) { return 2e9 + s; }, 1e9, 2e9 + 50},
        {"all below -1e9", [](int s) { return -2e9 - s; }, -2e9 - 50, -1e9},
        {"constant", [](int) { return 3.0; }, 3, 3},
        {"no numbers and infinities", [](int s) { return s % 2 ? NOT_A_NUMBER : s % 4 ? INF : -INF; }, 1e9, -1e9},
        {"numbers among them", [](int s) { return s == 7 ? -5.0 : s == 9 ? 8.0 : s % 2 ? INF : NOT_A_NUMBER; }, -5,
         8},
    };
    for (const BoundsCase &c : cases) {
        SCOPED_TRACE(c.what);
        for (int s = 0; s < GRAPH_POINT_COUNT; s++)
            samples[s] = c.sample(s);
        double yMin = 0, yMax = 0;
        GraphBounds(samples, &yMin, &yMax);
        EXPECT_EQ(c.yMin, yMin);
        EXPECT_EQ(c.yMax, yMax);
    }
}

struct MappingCase {
    const char *what;
    double min, max, yMin, yMax;
    double (*sample)(int s);
    int point;       // the point checked
    int x, y;        // where it lies
    int shown;
};

// The frame is columns 24 to 230 and rows 208 (yMin) up to 60 (yMax); a pixel is the
// offset's whole part, held inside the frame; no range, or no finite offset, is the middle.
TEST_F(GraphPlot, PointsLieInTheFrameByTheirOffsets)
{
    auto line = [](int s) { return 2.96 * s; };  // 0 to 148 over the 51 points
    const MappingCase cases[] = {
        {"first", 0, 206, 0, 148, line, 0, 24, 208, 1},
        {"last", 0, 206, 0, 148, line, 50, 230, 60, 1},
        {"middle", 0, 206, 0, 148, line, 25, 127, 134, 1},
        {"part of a pixel is cut off", 0, 206, 0, 148, line, 1, 28, 206, 1},
        {"Max below Min also runs from the left", 206, 0, 0, 148, line, 10, 65, 179, 1},
        {"no X range", 5, 5, 0, 148, line, 10, 127, 179, 1},
        {"no Y range", 0, 206, 3, 3, [](int) { return 3.0; }, 10, 65, 134, 1},
        {"below yMin", 0, 206, 0, 148, [](int) { return -1.0; }, 10, 65, 208, 1},
        {"above yMax", 0, 206, 0, 148, [](int) { return 1e300; }, 10, 65, 60, 1},
        {"no number", 0, 206, 0, 148, [](int) { return NOT_A_NUMBER; }, 10, 65, 134, 0},
        {"infinite", 0, 206, 0, 148, [](int) { return INF; }, 10, 65, 134, 0},
        {"offset times pixels beyond the doubles", 0, 1e308, 0, 1e308, [](int) { return 1e308; }, 0, 24, 60, 1},
        {"ranges beyond the doubles", -1e308, 1e308, -1e308, 1e308, [](int) { return 1e308; }, 50, 127, 134, 1},
    };
    for (const MappingCase &c : cases) {
        SCOPED_TRACE(c.what);
        for (int s = 0; s < GRAPH_POINT_COUNT; s++)
            samples[s] = c.sample(s);
        g.yMin = c.yMin;
        g.yMax = c.yMax;
        MapGraphPoints(&g, c.min, c.max, samples);
        EXPECT_EQ(c.min, g.xMin);
        EXPECT_EQ(c.max - c.min, g.xRange);
        EXPECT_EQ(c.yMax - c.yMin, g.yRange);
        EXPECT_EQ(c.x, points[c.point].x);
        EXPECT_EQ(c.y, points[c.point].y);
        EXPECT_EQ(c.shown, g.pointShown[c.point]);
    }
}

TEST_F(GraphPlot, APlotHasItsBoundsPointsAndLabels)
{
    ASSERT_EQ(1, state.Load("VEL = HEIGHT * HEIGHT / G"));
    Set("G", 62.5);
    PlotGraph(&g, 1, 0, 50, samples);
    EXPECT_EQ(1, g.graphDrawn);
    EXPECT_EQ(1, g.xIndex);
    EXPECT_EQ(0.0, samples[0]);
    EXPECT_EQ(0.016, samples[1]);
    EXPECT_EQ(10.0, samples[25]);
    EXPECT_EQ(0.0, g.yMin);
    EXPECT_EQ(40.0, g.yMax);
    EXPECT_EQ(40.0, g.yRange);
    EXPECT_EQ(50.0, g.xRange);
    EXPECT_EQ(24, points[0].x);
    EXPECT_EQ(208, points[0].y);
    EXPECT_EQ(230, points[50].x);
    EXPECT_EQ(60, points[50].y);
    EXPECT_STREQ("0", g.minText);
    EXPECT_STREQ("50", g.maxText);
    EXPECT_STREQ("0", g.yMinText);
    EXPECT_STREQ("40", g.yMaxText);
    EXPECT_STREQ("HEIGHT", g.xName);
    EXPECT_EQ(6, g.xNameLength);
    EXPECT_STREQ("V\nE\nL", g.yLabel);
    EXPECT_EQ(5, g.yLabelLength);
}

// A sample that only a guard gives (1/X at 0 as 1e33, LN(X) at 0 and below as LN(1e-33),
// SQR of a negative number as 0) is no value of the curve: it is left out of the bounds, the
// labels and the curve, and counted, as a sample that is no finite number is.
TEST_F(GraphPlot, SamplesOnlyAGuardGivesAreLeftOutAndCounted)
{
    const struct {
        const char *text;
        double min, max;
        int leftOut;
        const char *yMinText, *yMaxText;
        int firstShown;
    } cases[] = {
        {"Y = 1 / X", 0, 10, 1, "0.1", "5", 1},
        {"Y = LN(X)", -25, 25, 26, "0", "3.21888", 26},
        {"Y = SQR(X)", -25, 25, 25, "0", "5", 25},
        {"Y = ASIN(X)", 1, 2, 50, "1.5708", "1.5708", 0},
        {"Y = EXP(X)", 0, 1000, 15, "1", "1.0142e+304", 0},
        {"Y = LOG(X)", -2, -1, 51, "", "", -1},
        {"Y = X * X", -25, 25, 0, "0", "625", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(1, state.Load(c.text));
        PlotGraph(&g, 1, c.min, c.max, samples);
        EXPECT_EQ(c.leftOut, g.pointsLeftOut);
        EXPECT_STREQ(c.yMinText, g.yMinText);
        EXPECT_STREQ(c.yMaxText, g.yMaxText);
        int first = -1, shown = 0;
        for (int s = 0; s < GRAPH_POINT_COUNT; s++) {
            shown += g.pointShown[s];
            if (first < 0 && g.pointShown[s])
                first = s;
        }
        EXPECT_EQ(GRAPH_POINT_COUNT - c.leftOut, shown);
        EXPECT_EQ(c.firstShown, first);
        // The read-out's value where the curve has none is none.
        EXPECT_TRUE(isnan(GraphValue(1, c.min)) == (c.firstShown != 0));
    }
}

TEST_F(GraphPlot, NamesOfFifteenCharactersFitTheirLabels)
{
    ASSERT_EQ(1, state.Load("ABCDEFGHIJKLMNO = XYZXYZXYZXYZXYZ"));
    PlotGraph(&g, 1, 1, 2, samples);
    EXPECT_STREQ("XYZXYZXYZXYZXYZ", g.xName);
    EXPECT_EQ(15, g.xNameLength);
    EXPECT_EQ(29, g.yLabelLength);
    EXPECT_EQ(std::string("A\nB\nC\nD\nE\nF\nG\nH\nI\nJ\nK\nL\nM\nN\nO"), g.yLabel);
}

struct PixelCase {
    int offset;
    double min, range;
    int pixels;
    double value;
};

// The value is (offset * range + min * pixels) / pixels, in that order: the copied points
// are those figures, printed with six decimals.
TEST(ValueAtPixel, IsMinAndTheOffsetsShareOfTheRange)
{
    const PixelCase cases[] = {
        {0, 0, 206, 206, 0},        {103, 0, 206, 206, 103},     {206, 0, 206, 206, 206},
        {0, -5, 10, 206, -5},       {103, -5, 10, 206, 0},       {206, -5, 10, 206, 5},
        {74, 1e9, 1e9, 148, 1.5e9}, {1, 0, 0.1, 206, 0.1 / 206}, {50, 7, 0, 148, 7},
        {-1, 0, 206, 206, -1},      {207, 0, 206, 206, 207},
    };
    for (const PixelCase &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(c.value, ValueAtPixel(c.offset, c.min, c.range, c.pixels));
    }
}

TEST(ValueAtPixel, ColumnsAndRowsOfTheFrame)
{
    GraphState g = {};
    g.xMin = -10, g.xRange = 103, g.yMin = 100, g.yRange = -37;
    EXPECT_EQ(-10.0, GraphXAt(g, FRAME_LEFT));
    EXPECT_EQ(93.0, GraphXAt(g, FRAME_RIGHT));
    EXPECT_EQ(40.0, GraphXAt(g, FRAME_LEFT + 100));
    EXPECT_EQ(100.0, GraphYAt(g, FRAME_BOTTOM));
    EXPECT_EQ(63.0, GraphYAt(g, FRAME_TOP));
    EXPECT_EQ(82.5, GraphYAt(g, FRAME_BOTTOM - 70));
}

}  // namespace
