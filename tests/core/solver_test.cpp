#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/core/solver_fixture.h"

namespace {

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

// The message names the range searched last: the wider search's, every magnitude on both
// sides of the start and of 0, as the fields show numbers.
TEST_F(SolverTest, ASearchWithoutASignChangeNamesItsRange)
{
    Solve("Y = X * X", {"-4", ""}, 1);
    ASSERT_EQ(1u, state.host.messages.size());
    EXPECT_EQ("No solution found in the range\n-1.0000e+308 to 1.0000e+308.", state.host.messages[0]);
    EXPECT_EQ("", Field(1));      // nothing written back
    EXPECT_STREQ("", e.valueTexts[1]);
    EXPECT_STREQ("", workArea.valueMemory[0].name);
}

TEST_F(SolverTest, ALogarithmOfZeroEmptiesTheAnswer)
{
    for (const char *a : {"0", "-1E-40", "-3"}) {
        SCOPED_TRACE(a);
        Solve("Y = LN(A)", {"5", a}, 0);
        ASSERT_EQ(1u, state.host.messages.size());
        EXPECT_EQ("Error - log of a negative number.", state.host.messages[0]);
        EXPECT_EQ("", Field(0));
        EXPECT_STREQ("5", e.valueTexts[0]);
        EXPECT_STREQ("", workArea.valueMemory[0].name);
    }
}

// Solving for the first variable is one evaluation of the right side. A value that only an
// argument not taken as written gives, or one beyond the doubles, is no answer: the field is
// emptied, the typed text stays the record's and nothing is remembered.
TEST_F(SolverTest, AFirstVariableOnlyAGuardGivesIsNoAnswer)
{
    const struct {
        const char *text, *second, *message;
    } cases[] = {
        {"Y = 1 / A", "0", "The value cannot be computed"},
        {"Y = 0 / A", "0", "The value cannot be computed"},
        {"Y = SQR(A)", "-4", "The value cannot be computed"},
        {"Y = ASIN(A)", "1.5", "The value cannot be computed"},
        {"Y = ACOS(A)", "-2", "The value cannot be computed"},
        {"Y = A^0.5", "-4", "The value cannot be computed"},
        {"Y = (0 - 8)^A", "0.33", "The value cannot be computed"},
        {"Y = TAN(A)", "1E20", "The value cannot be computed"},
        {"Y = EXP(A)", "710", "The value lies beyond the"},
        {"Y = A * A", "1E200", "The value lies beyond the"},
        {"Y = EXP(A) - EXP(A)", "1000", "The value lies beyond the"},
        {"Y = A", "1E999", "The value lies beyond the"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + c.second);
        Solve(c.text, {"5", c.second}, 0);
        ASSERT_EQ(1u, state.host.messages.size());
        EXPECT_EQ(0u, state.host.messages[0].find(c.message)) << state.host.messages[0];
        EXPECT_EQ("", Field(0));
        EXPECT_STREQ("5", e.valueTexts[0]);
        EXPECT_STREQ("", workArea.valueMemory[0].name);
    }
    // Values at the very edges of the domains are computed as they are.
    const struct {
        const char *text, *second, *answer;
    } edges[] = {
        {"Y = SQR(A)", "0", "0"},     {"Y = ASIN(A)", "1", "1.5708"},
        {"Y = ACOS(A)", "-1", "3.14159"}, {"Y = 1 / A", "1E-300", "1.0000e+300"},
        {"Y = EXP(A)", "709", "8.2184e+307"}, {"Y = LN(A)", "1E-300", "-690.776"},
        {"Y = (0 - 8)^A", "3", "-512"}, {"Y = SIN(A)", "1E15", "0.858273"},
    };
    for (const auto &c : edges) {
        SCOPED_TRACE(std::string(c.text) + " at " + c.second);
        Solve(c.text, {"5", c.second}, 0);
        EXPECT_EQ(c.answer, Field(0));
        EXPECT_TRUE(state.host.messages.empty());
    }
}

TEST_F(SolverTest, AZeroTargetRunsTheWholeFirstPhase)
{
    // Y = X - 100 with target 0 from X = 100: |d1| < 0 never holds, so all 9 passes run, 18
    // evaluations; each moves X to 101 (d1 = 0, then 1; then d1 = 1, d2 = 2). The bracket
    // search around 101 (d = 1) evaluates there and at 101 ± 0.1, 0.2, 0.4 and 0.8, then at
    // 102.6 and 99.4, the first below: 11. Three midpoints, 100.2, 99.8 and 100, the last on
    // the target. Three passes, or <= for <, would take other counts.
    // (From X = 0 the first pass takes X to 101, and the passes after it as above.)
    long before = evaluationCount;
    Solve("Y = X - 100", {"0", "0"}, 1);
    EXPECT_EQ("100", Field(1));
    EXPECT_EQ(18 + 11 + 3, evaluationCount - before);

    // A start typed on a root is the answer: one evaluation, for a zero target too, where
    // the phase would walk away from it. Met only through a floor, it is no root.
    const struct {
        const char *text, *first, *second, *answer;
        long evaluations;
    } starts[] = {
        {"Y = X - 100", "0", "100", "100", 1},
        {"Y = X*X - 4", "0", "-2", "-2", 1},
        {"Y = X*X - 4", "0", "2", "2", 1},
        {"Y = 3 * X", "6", "2", "2", 1},
        {"Y = SQR(X - 4)", "0", "1", "4", 0},
    };
    for (const auto &c : starts) {
        SCOPED_TRACE(std::string(c.text) + " from " + c.second);
        before = evaluationCount;
        Solve(c.text, {c.first, c.second}, 1);
        EXPECT_EQ(c.answer, Field(1));
        EXPECT_TRUE(state.host.messages.empty());
        if (c.evaluations != 0)
            EXPECT_EQ(c.evaluations, evaluationCount - before);
        else
            EXPECT_LT(1, evaluationCount - before);
    }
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

    // A step that the bisection closes on is a jump too (ABS(X)/X steps from -1 to 1).
    Solve("Y = ABS(X) / X", {"-0.5", "5"}, 1);
    ASSERT_EQ(1u, state.host.messages.size());
}

// The shown answer against the true root: the display text of the root, or a text at most
// one unit of its last shown digit away.
::testing::AssertionResult ShowsRoot(const std::string &shown, double root)
{
    char expected[FIELD_BYTES];
    FormatNumber(expected, root);
    if (shown == expected)
        return ::testing::AssertionSuccess();
    const char *text = shown.c_str();
    const char *dot = strchr(text, '.');
    const char *e = strpbrk(text, "eE");
    int decimals = 0;
    if (dot != nullptr)
        decimals = static_cast<int>((e != nullptr ? e : text + strlen(text)) - dot - 1);
    int exponent = e != nullptr ? atoi(e + 1) : 0;
    double unit = pow(10.0, exponent - decimals);
    if (!shown.empty() && fabs(ReadLeadingNumber(text) - root) <= unit * 1.000001)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows " << shown << ", the root is " << expected;
}

struct RootCase {
    std::string text;
    std::vector<std::string> fields;  // in variable order; the solved one as its start
    int selected;
    double root;
};

// Where the search brackets a sign change of a continuous relation, the answer shows the
// root to its last digit, whatever the magnitudes of target, variables and coefficients.
TEST_F(SolverTest, SmallAndLargeQuantitiesAreSolvedToTheShownDigits)
{
    std::vector<RootCase> cases = {
        {"I = U / R", {"2E-6", "5", "1E6"}, 2, 2.5e6},
        {"F = 6.674E-11 * M1 * M2 / R^2", {"1E-9", "1000", "1000", ""}, 3, sqrt(66740.0)},
        {"T = 2 * 3.14159 * SQR(L*C)", {"1E-6", "1E-3", ""}, 2,
         (1e-6 / (2 * 3.14159)) * (1e-6 / (2 * 3.14159)) / 1e-3},
        {"Y = 1E-12 * (X - 5)", {"0", ""}, 1, 5},
        {"Y = A*1E-300", {"1E-300", ""}, 1, 1},
        {"Y = X * 1E30", {"1", ""}, 1, 1e-30},
        {"C = Q / U", {"4.7E-9", "2.35E-8", ""}, 2, 5},
        {"Y = 2 * A + 1", {"7", ""}, 1, 3},
    };
    // Coefficients, targets and roots from 1e-300 to 1e300, and targets of 0.
    const int exponents[] = {-300, -200, -100, -30, -12, -6, 0, 6, 12, 30, 100, 200, 300};
    for (int x : exponents) {
        std::string p = "1E" + std::to_string(x);
        cases.push_back({"Y = A * X", {"3" + p.substr(1), p, ""}, 2, 3});
        cases.push_back({"Y = A * X^2", {"4" + p.substr(1), p, ""}, 2, 2});
        cases.push_back({"Y = A * (X - 2)", {"0", p, ""}, 2, 2});
        cases.push_back({"Y = A * (X - 0.37) * (X + 40)", {"0", p, "1"}, 2, 0.37});
        cases.push_back({"Y = A * SQR(X) - A", {"0", p, "9"}, 2, 1});
        if (x <= 0)  // a root of that magnitude: the search's bracket holds it
            cases.push_back({"Y = X * A", {"2", "", "1E" + std::to_string(-x)}, 1, 2 * pow(10.0, x)});
    }
    for (const RootCase &c : cases) {
        SCOPED_TRACE(c.text + " with " + c.fields[0] + ", " + c.fields[1]);
        long before = evaluationCount;
        Solve(c.text.c_str(), c.fields, c.selected);
        EXPECT_LE(evaluationCount - before, 158);
        EXPECT_TRUE(ShowsRoot(Field(c.selected), c.root));
        EXPECT_TRUE(state.host.messages.empty()) << state.host.messages[0];
    }
}

// Everyday equations with a consistent set of values, each solved for each variable from
// the starts a field holds in use: empty, the answer times 3, 0.3, 100, 0.01 and the
// answer's negative. The answer is the value of the set; from the negative start of a
// relation that is even in the variable, its negative; for an angle, any root.
struct EverydayCase {
    std::string text;
    std::vector<std::string> values;  // in variable order
    bool periodic;
};

TEST_F(SolverTest, EverydayEquationsAreSolvedForEachVariableFromAnyStart)
{
    const EverydayCase cases[] = {
        {"F = M * V^2 / R", {"48", "2", "6", "1.5"}, false},
        {"P = U^2 / R", {"1000", "230", "52.9"}, false},
        {"R = R1 * R2 / (R1 + R2)", {"60", "100", "150"}, false},
        {"R = 1 / (1/R1 + 1/R2 + 1/R3)", {"5", "10", "20", "20"}, false},
        {"Y = 1 / X", {"-1", "-1"}, false},
        {"V = V0 * EXP(-T / (R * C))", {"5", "10", "0.69314718056", "1000", "0.001"}, false},
        {"L = 10 * LOG(I / I0)", {"80", "1E-4", "1E-12"}, false},
        {"V = SQR(2 * G * H)", {"14", "9.8", "10"}, false},
        {"T = 2 * 3.14159265 * SQR(L / G)", {"2.19754", "1.2", "9.80996"}, false},
        {"V = SQR(2 * G * M / R)", {"11186.1", "6.674E-11", "5.972E24", "6.3706E6"}, false},
        {"I = U / R", {"2E-6", "5", "2.5E6"}, false},
        {"Q = C * U", {"5E-12", "1E-12", "5"}, false},
        {"F = 6.674E-11 * M1 * M2 / R^2", {"6.674E-9", "1000", "1000", "100"}, false},
        {"P = 5E12 * A", {"1E12", "0.2"}, false},
        {"X = L * COS(RAD(A))", {"5", "10", "60"}, true},
        {"H = L * SIN(RAD(A))", {"5", "10", "30"}, true},
        {"A = ATAN(H / L)", {"0.463647609", "1", "2"}, false},
    };
    for (const EverydayCase &c : cases) {
        ASSERT_EQ(1, state.Load(c.text.c_str()));
        int count = e.variableCount;
        ASSERT_EQ(static_cast<int>(c.values.size()), count) << c.text;
        for (int j = 1; j < count; j++) {
            double want = ReadLeadingNumber(c.values[j].c_str());
            char times3[FIELD_BYTES], negative[FIELD_BYTES];
            FormatNumber(times3, want * 3);
            FormatNumber(negative, -want);
            for (const char *start : {"", static_cast<const char *>(times3), "0.3", "100", "0.01",
                                      static_cast<const char *>(negative)}) {
                SCOPED_TRACE(c.text + " for " + e.variableNames[j] + " from '" + start + "'");
                for (int i = 0; i < count; i++)
                    state.host.rows[i].field = i == j ? start : c.values[i];
                e.selectedVariable = j;
                state.host.messages.clear();
                SolveEquation();
                EXPECT_TRUE(state.host.messages.empty()) << state.host.messages[0];
                std::string shown = Field(j);
                if (c.periodic) {
                    // A root of the angle: its sine or cosine gives the set's value.
                    double v = ReadLeadingNumber(shown.c_str());
                    double &x = e.slotValues[e.variableSlots[j]];
                    x = v;
                    EvaluateEquation();
                    EXPECT_NEAR(ReadLeadingNumber(c.values[0].c_str()), e.result, 1e-4) << shown;
                    continue;
                }
                bool mirror = start == negative && ShowsRoot(shown, -want);
                if (mirror) {
                    // Only where the relation is even in the variable.
                    double &x = e.slotValues[e.variableSlots[j]];
                    x = want;
                    EvaluateEquation();
                    double there = e.result;
                    x = -want;
                    EvaluateEquation();
                    EXPECT_EQ(there, e.result) << shown;
                } else {
                    EXPECT_TRUE(ShowsRoot(shown, want));
                }
            }
        }
    }
}

struct IssueCase {
    const char *text;
    std::vector<std::string> fields;
    int selected;
    const char *answer;  // nullptr: a message and no answer
};

// Starts far from the root, a pole between the start and the root, and answers that are no
// root at all: the answer the relation has, or a message.
TEST_F(SolverTest, StartsFarFromTheRootStillFindIt)
{
    const IssueCase cases[] = {
        {"F = M * V^2 / R", {"48", "2", "6", "4.5"}, 3, "1.5"},
        {"P = U^2 / R", {"1000", "230", "158.7"}, 2, "52.9"},
        {"R = R1 * R2 / (R1 + R2)", {"60", "100", "450"}, 2, "150"},
        {"Y = 1 / X", {"-1", ""}, 1, "-1"},
        {"T = 2 * 3.14159265 * SQR(L / G)", {"2.19754", "1.2", "29.43"}, 2, "9.80996"},
        {"Y = 1000 + EXP(X*X)/X", {"16.5", ""}, 1, "-2.81535"},
        {"V = SQR(2 * G * M / R)", {"11186.1", "6.674E-11", "5.972E24", ""}, 3, "6.3706e+06"},
        // A vertical tangent is continuous: a root, no warning.
        {"Y = (X - 1) / (ABS(X - 1))^(2/3)", {"0", ""}, 1, "1"},
        {"Y = (X - 1) / (ABS(X - 1))^(2/3)", {"0", "50"}, 1, "1"},
        // Roots that touch zero: the minimum of the difference.
        {"Y = (X - 2)^2", {"0", ""}, 1, "2"},
        {"Y = (X - 2.5)^2", {"0", "7"}, 1, "2.5"},
        {"Y = X*X - 4*X + 4", {"0", "7"}, 1, "2"},
        {"Y = SIN(X)", {"1", "0.3"}, 1, "1.5708"},
        // Met exactly where the square root's argument is floored (every X below 0): the
        // root at the floor's edge.
        {"Y = SQR(X)", {"0", "5"}, 1, "0"},
        {"Y = SQR(X)", {"0", "-5"}, 1, "0"},
        // A flat start sends the first phase many periods away (to 330 here): the root between
        // the start and half way there is the one meant. A far root alone stays the answer.
        {"Y = COS(RAD(X))", {"0.866025", "0"}, 1, "30"},
        {"Y = 200 * COS(RAD(X))", {"173.205", ""}, 1, "30"},
        {"Y = X - 1000", {"0", "0"}, 1, "1000"},
        {"Y = X^2", {"1E6", "0"}, 1, "1000"},
        // A root beside a pole that falls on one of the wider search's sample points (1,
        // 0.5, 0.05), where the relation is not taken as written: the root, and no pole.
        {"Y = 90 / (X - 1)", {"225", "0"}, 1, "1.4"},
        {"Y = 90 / (X - 1)", {"225", "14"}, 1, "1.4"},
        {"Y = 90 / (X - 1)", {"225", "-1.4"}, 1, "1.4"},
        {"Y = 1 / (1 - 2 * X)", {"2.94118", "0"}, 1, "0.33"},
        {"Y = 1 / (1 - 2 * X)", {"2.94118", "3.3"}, 1, "0.33"},
        {"Y = 1 / LN(X / 0.05)", {"2.127643", "0"}, 1, "0.08"},
        // A root on a sample point (0.05), beside a pole (0.08): the difference there is a
        // minimum between the samples around it, and changes sign within one shown unit.
        {"Q = 6.2831853071796 * K * L * (T1 - T2) / LN(R2 / R1)",
         {"641.6820552", "0.04", "10", "423.15", "303.15", "0.08", "0"}, 6, "0.05"},
        {"Q = 6.2831853071796 * K * L * (T1 - T2) / LN(R2 / R1)",
         {"641.6820552", "0.04", "10", "423.15", "303.15", "0.08", "0.5"}, 6, "0.05"},
        {"Q = 6.2831853071796 * K * L * (T1 - T2) / LN(R2 / R1)",
         {"641.6820552", "0.04", "10", "423.15", "303.15", "0.08", "-0.05"}, 6, "0.05"},
        // A first root of the other sign than the start, where one of the start's sign lies
        // nearer (a square's other branch, a period's): the wider search between them finds it.
        {"R = (GC * M * T^2 / 39.478417604357)^(1 / 3)", {"42164243.77", "6.6743E-11", "5.9722E24", "861640.9"}, 3,
         "86164.1"},
        {"PV = PMT * (1 - (1 + I / 100)^(-N)) / (I / 100)", {"3680.04352571", "500", "60", "10"}, 2, "6"},
        {"R = ((N1 - N2) / (N1 + N2))^2", {"0.042522135442", "-1.00029", "1.52"}, 1, "1.00029"},
        {"F = 0.25 / (LOG(EPS / (3.7 * D) + 5.74 / RE^0.9))^2", {"0.01866520866", "-0.000045", "0.1", "200000"}, 1,
         "0.000045"},
        {"Y = SIN(RAD(X))", {"0.866025", "-60"}, 1, "60"},
        {"Y = COS(RAD(X))", {"0.819152", "3.5"}, 1, "35"},
        {"X = A * COS(W * T + PH)", {"0.0007097924978", "0.05", "12.566", "1", "0.3"}, 3, "1.10003"},
        // Or a root farther than twice the start's magnitude: an angle turns away, another
        // branch of a ratio's square.
        {"F = B * I * L * SIN(RAD(TH))", {"0.212132034356", "0.2", "5", "0.3", "450"}, 4, "495"},
        {"Y = 1 - COS(RAD(X))", {"0.5", "6"}, 1, "60"},
        {"I = I0 * (COS(RAD(T)))^2", {"67.1010071663", "100", "3.5"}, 2, "35"},
        {"R = ((N1 - N2) / (N1 + N2))^2", {"0.042522135442", "0.100029", "1.52"}, 1, "1.00029"},
        {"F = 0.25 / (LOG(EPS / (3.7 * D) + 5.74 / RE^0.9))^2", {"0.01866520866", "0.00045", "0.1", "200000"}, 1,
         "0.000045"},
        // No root: a message.
        {"Y = X * X + 1", {"0", ""}, 1, nullptr},
        {"Y = EXP(X)", {"-1", ""}, 1, nullptr},
        {"Y = (X - 2)^2 + 0.001", {"0", ""}, 1, nullptr},
    };
    for (const IssueCase &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from '" + c.fields[c.selected] + "'");
        long before = evaluationCount;
        Solve(c.text, c.fields, c.selected);
        EXPECT_LE(evaluationCount - before, SEARCH_EVALUATION_LIMIT);
        if (c.answer != nullptr) {
            EXPECT_EQ(c.answer, Field(c.selected));
            EXPECT_TRUE(state.host.messages.empty()) << state.host.messages[0];
        } else {
            ASSERT_EQ(1u, state.host.messages.size());
            EXPECT_EQ(0u, state.host.messages[0].find("No solution found in the range\n"))
                << state.host.messages[0];
            EXPECT_EQ(c.fields[c.selected], Field(c.selected));
        }
    }
}

// Poles, floors and noise are never answers: a start on a pole, a plateau where a square
// root's argument is floored, a root that only a negative base's fractional power makes, a
// root far below its bracket end of 0, a minimum between two sample points that dips below
// the target, sines of angles whose doubles lie more than a turn apart.
TEST_F(SolverTest, PolesFloorsAndNoiseAreNeverAnswers)
{
    const IssueCase cases[] = {
        {"Y = 1 / (X - 2)", {"5", "2"}, 1, "2.2"},
        {"COP = TC / (TH - TC)", {"6.7", "308", "308"}, 1, "268"},
        {"COP = TC / (TH - TC)", {"6.7", "0", "308"}, 1, "268"},
        // The root and the pole between the same two sample points: the minimum between them.
        {"COP = TC / (TH - TC)", {"6.7", "-1", "308"}, 1, "268"},
        {"Y = SQR(X - 4)", {"0", "1"}, 1, "4"},
        {"V = SQR(V0^2 - 2 * G * H)", {"0", "20", "9.81", "10"}, 3, "20.3874"},
        {"A = P * (1 + R / N)^(N * T)", {"16470.09", "10000", "0.05", "1", "10"}, 3, "11.9965"},
        {"LP = SQR(HB * G / C^3)", {"1.616255E-35", "1", "6.6743E-11", "299792458"}, 1, "1.0546e-34"},
        {"Y = X^3", {"1E-300", "1"}, 1, "1.0000e-100"},
        {"U = 4 * EPS * ((SIG / R)^12 - (SIG / R)^6)", {"-9.994181E-22", "1.65E-21", "3.4E-10", "1"}, 3,
         "4.5000e-10"},
        // The root between two neighbouring doubles: no warning.
        {"Y = SQR(X - 52438.7)", {"0.0000001", "1"}, 1, "52438.7"},
        {"Y = 1 / X", {"1E300", "1"}, 1, "1.0000e-300"},
        // Noise: the sines of 1E69 degrees are no root; the search goes on to a real one.
        {"Y = SIN(X)", {"0.5", "1E69"}, 1, nullptr},
        // 0/0 is 0, and ABS(X)/X is 1 or -1 elsewhere: no root as written.
        {"Y = ABS(X) / X", {"0", "5"}, 1, nullptr},
        {"Y = SQR(X)", {"-1", "5"}, 1, nullptr},
        // T1 - T2 rounds to T1 for every T2 below 8.9e-16: of that plateau of roots, 0.
        {"Q = K * AREA * (T1 - T2) / D", {"100", "0.5", "2", "10", "5", "0.1"}, 4, "0"},
        {"Q = K * AREA * (T1 - T2) / D", {"100", "0.5", "2", "10", "0", "0.1"}, 4, "0"},
        // A root at 0 inside a plateau the rounding made (X^2 underflows below 1e-162,
        // 1 - COS(X) is 0 below 1e-8): 0, where the search said there was none.
        {"Y = X^2", {"0", "5"}, 1, "0"},
        {"Y = X * X * X * X", {"0", "-3"}, 1, "0"},
        {"Y = 1 - COS(X)", {"0", "2"}, 1, "0"},
        // The nearer root touching zero still goes first.
        {"Y = 1 - COS(X)", {"0", "6"}, 1, "6.28319"},
        // A root far below the start that is not on a plateau stays as it is.
        {"Y = X * 1E30 - 1", {"0", "5"}, 1, "1.0000e-30"},
        // An arc's argument beyond 1 is limited to 1: ACOS(X) = 0 at X = 1 only.
        {"Y = ACOS(X)", {"0", "0.5"}, 1, "1"},
        {"Y = ACOS(X)", {"0", "5"}, 1, "1"},
        {"Y = ASIN(X) - ASIN(1)", {"0", "0.5"}, 1, "1"},
        {"Y = ACOS(X) - ACOS(0 - 1)", {"0", "-3"}, 1, "-1"},
    };
    for (const IssueCase &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from '" + c.fields[c.selected] + "'");
        long before = evaluationCount;
        Solve(c.text, c.fields, c.selected);
        EXPECT_LE(evaluationCount - before, SEARCH_EVALUATION_LIMIT);
        if (c.answer != nullptr) {
            EXPECT_EQ(c.answer, Field(c.selected));
            EXPECT_TRUE(state.host.messages.empty()) << state.host.messages[0];
        } else if (strcmp(c.text, "Y = SIN(X)") == 0) {
            // A real root, near 0 where the search comes to magnitudes that resolve a turn.
            ASSERT_TRUE(state.host.messages.empty()) << state.host.messages[0];
            double x = e.slotValues[e.variableSlots[1]];
            EXPECT_LT(fabs(x), 1e16) << Field(1);
            EXPECT_NEAR(0.5, sin(x), 1e-6) << Field(1);
        } else {
            ASSERT_EQ(1u, state.host.messages.size());
            EXPECT_EQ("No solution found in the range\n-1.0000e+308 to 1.0000e+308.", state.host.messages[0]);
            EXPECT_EQ(c.fields[c.selected], Field(c.selected));
        }
    }
}

// Steps and poles where the relation has no root keep their message: the first search's
// answer with the jump warning.
TEST_F(SolverTest, AStepOrAPoleWithoutARootIsNeverShownAsAnAnswer)
{
    const IssueCase cases[] = {
        {"Y = ABS(X) / X", {"0.5", ""}, 1, nullptr},
        {"Y = ABS(X) / X", {"0.5", "3"}, 1, nullptr},
        {"Y = EXP(1 / X)", {"1", ""}, 1, nullptr},
        {"Y = 1 / X", {"0", "5"}, 1, nullptr},
    };
    for (const IssueCase &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from '" + c.fields[c.selected] + "'");
        Solve(c.text, c.fields, c.selected);
        ASSERT_EQ(1u, state.host.messages.size()) << Field(c.selected);
        EXPECT_EQ(0u, state.host.messages[0].find("The equation may jump at\nthis value:"))
            << state.host.messages[0];
    }
}

// The first search keeps its answers and counts where it ends on a root; it goes on halving
// only where 99 plain passes cannot resolve the shown digits.
TEST_F(SolverTest, TheFirstSearchKeepsItsAnswersAndCounts)
{
    struct Counted {
        const char *text;
        const char *first, *second;
        const char *answer;
        long evaluations;
    };
    const Counted cases[] = {
        {"Y = 2 * A + 1", "7", "", "3", 32},
        {"Y = X * X", "2", "", "1.41421", 0},
        {"Y = LN(X)", "2", "", "7.38906", 0},
        {"Y = X * 1E30", "1", "", "1.0000e-30", 0},
    };
    for (const Counted &c : cases) {
        SCOPED_TRACE(c.text);
        long before = evaluationCount;
        Solve(c.text, {c.first, c.second}, 1);
        long used = evaluationCount - before;
        EXPECT_EQ(c.answer, Field(1));
        EXPECT_TRUE(state.host.messages.empty());
        if (c.evaluations != 0)
            EXPECT_EQ(c.evaluations, used);
        else
            EXPECT_LE(used, 158 + 64 + 1);
    }
}

struct JumpCase {
    const char *text;
    const char *first;
    const char *second;
    const char *answer;  // nullptr: not compared
    bool warns;
    bool widens = false;  // the first search's answer is not taken: the wider search runs
};

// The jump warning speaks for a pole or a step, not for an answer as close as a double gets.
TEST_F(SolverTest, TheJumpWarningTellsAPoleOrAStepFromARightAnswer)
{
    const JumpCase cases[] = {
        // The first search's -6.28319 has the other sign: the wider search finds pi nearer.
        {"Y = 1E10*SIN(X)", "0", "3", "3.14159", false, true},
        {"Y = 2E11 * (X*X - 2)", "0", "", "1.41421", false},
        {"Y = 1E300 * (X - 1.5)", "0", "", "1.5", false},
        {"Y = 1E-300 * (X*X*X - 2)", "0", "", "1.25992", false},
        // The first search's 15.708 lies far beyond: the wider search finds 0 nearer.
        {"Y = TAN(X)", "0", "1.5", "0", false, true},
        {"Y = 1 / X", "0", "5", nullptr, true},
        {"Y = 1 / (X - 2)", "0", "5", nullptr, true},
        {"Y = ABS(X) / X", "-0.5", "5", nullptr, true},
        {"Y = 3 + ABS(X - 7) / (X - 7)", "3.5", "5", nullptr, true},
    };
    for (const JumpCase &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " = " + c.first);
        long before = evaluationCount;
        Solve(c.text, {c.first, c.second}, 1);
        // A pole or a step takes the wider search, which finds no root there either.
        EXPECT_LE(evaluationCount - before, c.warns || c.widens ? SEARCH_EVALUATION_LIMIT : 158);
        if (c.answer != nullptr) {
            EXPECT_EQ(c.answer, Field(1));
        }
        EXPECT_NE("", Field(1));
        if (c.warns) {
            ASSERT_EQ(1u, state.host.messages.size());
            EXPECT_EQ(0u, state.host.messages[0].find("The equation may jump at\nthis value:"))
                << state.host.messages[0];
        } else {
            EXPECT_TRUE(state.host.messages.empty()) << state.host.messages[0];
        }
    }
}

// A relation that cannot be computed where the search goes says so, in numbers.
TEST_F(SolverTest, ASearchThatMeetsNoComputableValueSaysSo)
{
    Solve("Y = X * 0 + 1E308 * 1E308 - 1E308 * 1E308", {"1", ""}, 1);
    ASSERT_EQ(1u, state.host.messages.size());
    EXPECT_EQ("The equation could not be\ncomputed in the range\n-1.0000e+308 to 1.0000e+308.",
              state.host.messages[0]);
    EXPECT_EQ("", Field(1));

    // A start beyond the largest double: no range to name.
    Solve("Y = X * X", {"-4", "1E999"}, 1);
    ASSERT_EQ(1u, state.host.messages.size());
    EXPECT_EQ("No solution found: the search\nwent beyond the largest\nnumbers.",
              state.host.messages[0]);
    EXPECT_EQ("1E999", Field(1));
    // Even where the value at that start meets the target (EXP(-inf) is 0): no answer "inf".
    Solve("Y = EXP(0 - X)", {"0", "1E999"}, 1);
    ASSERT_EQ(1u, state.host.messages.size());
    EXPECT_EQ("No solution found: the search\nwent beyond the largest\nnumbers.", state.host.messages[0]);
    EXPECT_EQ("1E999", Field(1));

    // Undefined in the middle of the bracket: the nearer end, and a warning without "nan".
    Solve("Y = X + 0 * EXP(1000 / (X * X))", {"0", "5"}, 1);
    ASSERT_EQ(1u, state.host.messages.size());
    EXPECT_EQ("The equation may jump at\nthis value: the right side\ncannot be computed near it.",
              state.host.messages[0]);
    EXPECT_EQ(std::string::npos, Field(1).find("nan"));

    for (const std::string &message : state.host.messages) {
        EXPECT_EQ(std::string::npos, message.find("nan"));
        EXPECT_EQ(std::string::npos, message.find("inf"));
    }
}

// The bisection's midpoint: the plain midpoint for ends of one magnitude, so that decimal
// brackets split as before; zero between ends of two signs; else the middle of the doubles.
TEST(BisectionMidpointTest, HalvesValuesOrDoublesAsTheEndsNeed)
{
    EXPECT_EQ(3.2, BisectionMidpoint(2.4, 4.0));
    EXPECT_EQ(3.0, BisectionMidpoint(2.8, 3.2));
    EXPECT_EQ((2.4 + 3.2) * 0.5, BisectionMidpoint(3.2, 2.4));
    EXPECT_EQ(0.0, BisectionMidpoint(-0.6, 1.0));
    EXPECT_EQ(0.0, BisectionMidpoint(1e300, -1e-300));
    // One end zero or the two far apart: the number of doubles between them halves.
    double m = BisectionMidpoint(0.0, 1.0);
    EXPECT_GT(m, 1e-160);
    EXPECT_LT(m, 1e-150);
    m = BisectionMidpoint(1e-300, 1e300);
    EXPECT_GT(m, 0.1);
    EXPECT_LT(m, 10);
    m = BisectionMidpoint(-1e-300, -1e300);
    EXPECT_LT(m, -0.1);
    EXPECT_GT(m, -10);
    // Neighbouring doubles have nothing between them.
    double next = nextafter(1e-30, 1.0);
    m = BisectionMidpoint(1e-30, next);
    EXPECT_TRUE(m == 1e-30 || m == next);
    EXPECT_DOUBLE_EQ(1.6e308, BisectionMidpoint(1.5e308, 1.7e308));  // no overflow

    // Narrow: the width against the smaller end's magnitude; never across zero.
    EXPECT_TRUE(BracketIsNarrow(3.0, 3.0 + 1e-12));
    EXPECT_FALSE(BracketIsNarrow(3.0, 3.0 + 1e-11));
    EXPECT_TRUE(BracketIsNarrow(-1e-300, -1e-300 * (1 + 1e-13)));
    EXPECT_FALSE(BracketIsNarrow(-1e-300, 1e-300));
    EXPECT_FALSE(BracketIsNarrow(0.0, 4.9e-324));
}

TEST_F(SolverTest, AnEquationWithoutVariablesIsLeftAlone)
{
    ASSERT_EQ(1, state.Load(""));
    long before = evaluationCount;
    SolveEquation();
    EXPECT_EQ(0, evaluationCount - before);
    EXPECT_TRUE(state.host.messages.empty());
}

}  // namespace
