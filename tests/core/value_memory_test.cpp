// The memory of values: what a solve remembers by name and what a new equation recalls.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "tests/core/solver_fixture.h"
#include "worksheet/value_memory.h"

namespace {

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
