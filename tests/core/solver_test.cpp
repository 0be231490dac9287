#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <regex>
#include <string>

#include "tests/support/recording_host.h"
#include "worksheet/value_memory.h"

namespace {

class SolverTest : public ::testing::Test {
protected:
    EngineFixtureState state;
    CompiledEquation &e = compiledEquation;

    // Loads the text, types the fields (in variable order) and solves for row selected.
    void Solve(const char *text, std::initializer_list<const char *> fields, int selected)
    {
        ASSERT_EQ(1, state.Load(text));
        int i = 0;
        for (const char *f : fields)
            state.host.rows[i++].field = f;
        e.selectedVariable = selected;
        state.host.messages.clear();
        SolveEquation();
    }
    std::string Field(int row) const { return state.host.rows[row].field; }
};

TEST_F(SolverTest, TheWorkedExampleTakesThirtyTwoEvaluations)
{
    long before = evaluationCount;
    Solve("Y = 2 * A + 1", {"7", ""}, 1);
    EXPECT_EQ(32, evaluationCount - before);
    EXPECT_EQ("3", Field(1));
    EXPECT_STREQ("3", e.valueTexts[1]);
    EXPECT_STREQ("7", e.valueTexts[0]);
    EXPECT_TRUE(state.host.messages.empty());
}

struct SolveCase {
    const char *text;
    const char *first;
    const char *second;
    int selected;
    const char *answer;
};

TEST_F(SolverTest, AnswersAreWrittenAsDisplayTexts)
{
    const SolveCase cases[] = {
        {"Y = 2 * A + 1", "999", "3", 0, "7"},
        {"Y = 2 * A + 1", "7", "0", 1, "3"},
        {"Y = 2 * A + 1", "7", "abc", 1, "3"},
        {"Y = LN(X)", "2", "", 1, "7.38906"},
        {"Y = X * X", "2", "", 1, "1.41421"},
        {"V = SQR(2 * G * H)", "", "9.81", 0, "0"},
        {"Y = X^3 - 2*X - 5", "0", "2", 1, "2.09455"},
        {"Y = SIN(X)", "0.5", "", 1, "-3.66519"},  // where the search from 1 lands
        {"Y = 1E6 * X", "3E9", "", 1, "3000"},
        {"Y = 1E12 * X", "3E12", "", 1, "3"},  // right to a double's precision, no warning
    };
    for (const SolveCase &c : cases) {
        SCOPED_TRACE(c.text);
        Solve(c.text, {c.first, c.second}, c.selected);
        EXPECT_EQ(c.answer, Field(c.selected));
        EXPECT_STREQ(c.answer, e.valueTexts[c.selected]);
        EXPECT_TRUE(state.host.messages.empty());
    }
}

TEST_F(SolverTest, ASearchWithoutASignChangeNamesItsRange)
{
    Solve("Y = X * X", {"-4", ""}, 1);
    ASSERT_EQ(1u, state.host.messages.size());
    std::smatch m;
    ASSERT_TRUE(std::regex_match(state.host.messages[0], m,
                                 std::regex("No solution found in the range\n(-?[0-9]+) to (-?[0-9]+)\\.")))
        << state.host.messages[0];
    double low = atof(m[1].str().c_str()), high = atof(m[2].str().c_str());
    EXPECT_NEAR(-52428.8, low - high, 1.0);
    EXPECT_EQ("", Field(1));      // nothing written back
    EXPECT_STREQ("", e.valueTexts[1]);
    EXPECT_STREQ("", workArea.valueMemory[0].name);
}

TEST_F(SolverTest, ALogarithmOfZeroEmptiesTheAnswer)
{
    for (const char *a : {"0", "1E-40", "-3"}) {
        SCOPED_TRACE(a);
        Solve("Y = LN(A)", {"5", a}, 0);
        ASSERT_EQ(1u, state.host.messages.size());
        EXPECT_EQ("Error - log of a negative number.", state.host.messages[0]);
        EXPECT_EQ("", Field(0));
        EXPECT_STREQ("5", e.valueTexts[0]);
        EXPECT_STREQ("", workArea.valueMemory[0].name);
    }
}

TEST_F(SolverTest, AZeroTargetRunsTheWholeFirstPhase)
{
    // y = x - 100 with target 0: |d1| < 0 never holds, so all 9 passes run (18 evaluations).
    long before = evaluationCount;
    Solve("Y = X - 100", {"0", "100"}, 1);
    EXPECT_EQ("100", Field(1));
    long used = evaluationCount - before;
    EXPECT_GE(used, 18 + 1);
    EXPECT_LE(used, 158);
}

TEST_F(SolverTest, ASuccessfulSolveRemembersEveryVariable)
{
    Solve("Y = A + B", {"", "1", "2"}, 0);
    EXPECT_EQ("3", Field(0));
    EXPECT_STREQ("B", workArea.valueMemory[0].name);
    EXPECT_STREQ("2", workArea.valueMemory[0].valueText);
    EXPECT_STREQ("A", workArea.valueMemory[1].name);
    EXPECT_STREQ("Y", workArea.valueMemory[2].name);
    EXPECT_STREQ("3", workArea.valueMemory[2].valueText);
}

TEST_F(SolverTest, FieldsAreReadToFifteenCharacters)
{
    Solve("Y = A", {"", "1234567890123456789"}, 0);
    EXPECT_STREQ("123456789012345", e.valueTexts[1]);
    EXPECT_EQ("1.2346e+14", Field(0));
}

TEST_F(SolverTest, AJumpIsAnsweredAndWarnedOf)
{
    Solve("Y = 1 / X", {"0", "5"}, 1);
    ASSERT_EQ(1u, state.host.messages.size());
    EXPECT_EQ(0u, state.host.messages[0].find("The equation may jump at\nthis value:"))
        << state.host.messages[0];
    EXPECT_NE("", Field(1));
    EXPECT_EQ(Field(1), e.valueTexts[1]);
    EXPECT_STREQ("X", workArea.valueMemory[0].name);  // still remembered
    EXPECT_LT(fabs(ReadLeadingNumber(Field(1).c_str())), 1e-6);

    // A step that the bisection closes on is a jump too.
    Solve("Y = ABS(X) / X", {"0", "5"}, 1);
    ASSERT_EQ(1u, state.host.messages.size());
}

TEST_F(SolverTest, AnEquationWithoutVariablesIsLeftAlone)
{
    ASSERT_EQ(1, state.Load(""));
    long before = evaluationCount;
    SolveEquation();
    EXPECT_EQ(0, evaluationCount - before);
    EXPECT_TRUE(state.host.messages.empty());
}

class ValueMemoryTest : public SolverTest {};

TEST_F(ValueMemoryTest, RecallFillsFieldsOfTheSameNames)
{
    Solve("Y = A + B", {"", "1", ""}, 0);
    ASSERT_EQ(1, state.Load("Z = A * K"));
    state.host.rows[2].field = "from record";
    strcpy(e.valueTexts[1], "old");
    RecallValues();
    EXPECT_EQ("1", Field(1));
    EXPECT_EQ("from record", Field(2));
    EXPECT_STREQ("old", e.valueTexts[1]);  // the value texts wait for the next solve

    // B was remembered empty, and recalling it empties the field.
    ASSERT_EQ(1, state.Load("Q = B"));
    state.host.rows[1].field = "9";
    RecallValues();
    EXPECT_EQ("", Field(1));

    // Names are compared exactly here.
    ASSERT_EQ(1, state.Load("y = a"));
    state.host.rows[1].field = "4";
    RecallValues();
    EXPECT_EQ("4", Field(1));
}

TEST_F(ValueMemoryTest, SolvingAgainChangesTextsInPlace)
{
    Solve("Y = A + B", {"", "1", "2"}, 0);
    Solve("Y = A + B", {"", "5", "6"}, 0);
    EXPECT_STREQ("B", workArea.valueMemory[0].name);
    EXPECT_STREQ("6", workArea.valueMemory[0].valueText);
    EXPECT_STREQ("A", workArea.valueMemory[1].name);
    EXPECT_STREQ("5", workArea.valueMemory[1].valueText);
    EXPECT_STREQ("11", workArea.valueMemory[2].valueText);
    EXPECT_STREQ("", workArea.valueMemory[3].name);
}

TEST_F(ValueMemoryTest, TheSixtyFifthNameDropsTheEarliest)
{
    for (int round = 0; round < 5; round++) {
        std::string text = "N" + std::to_string(round * 13) + " = 0";
        for (int i = 1; i < 13; i++)
            text += " + N" + std::to_string(round * 13 + i);
        ASSERT_EQ(1, state.Load(text));
        SolveEquation();
    }
    // 65 names went in: N0 was the earliest and is gone; the newest, N64, is on top.
    EXPECT_STREQ("N64", workArea.valueMemory[0].name);
    EXPECT_STREQ("N1", workArea.valueMemory[63].name);
    for (int k = 0; k < VALUE_MEMORY_ENTRIES; k++)
        EXPECT_STRNE("N0", workArea.valueMemory[k].name);
}

}  // namespace
