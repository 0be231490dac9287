#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "tests/support/program_shape.h"
#include "tests/support/recording_host.h"

namespace {

class CompilerTest : public ::testing::Test {
protected:
    EngineFixtureState state;
    CompiledEquation &e = compiledEquation;

    std::string Program(int m) const
    {
        return std::string(reinterpret_cast<const char *>(e.programs[m]));
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < e.variableCount; i++)
            names.push_back(e.variableNames[i]);
        return names;
    }
    std::vector<std::string> Constants() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < e.constantCount; i++)
            texts.push_back(e.constantTexts[i]);
        return texts;
    }
    // Gives text to the check: a success when it is accepted without a word (message
    // nullptr) or refused with that one message and no other.
    ::testing::AssertionResult CheckSays(const std::string &text, const char *message)
    {
        std::vector<std::string> &said = state.host.messages;
        said.clear();
        state.SetText(text);
        int accepted = CheckEquationSyntax();
        if (message == nullptr) {
            if (accepted == 1 && said.empty())
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure()
                   << "check gave " << accepted << (said.empty() ? "" : ", saying: " + said[0]);
        }
        if (accepted != 0)
            return ::testing::AssertionFailure() << "accepted; expected: " << message;
        if (said.size() != 1)
            return ::testing::AssertionFailure() << said.size() << " messages; expected: " << message;
        if (said[0] != message)
            return ::testing::AssertionFailure() << "said: " << said[0] << "\nexpected: " << message;
        return ::testing::AssertionSuccess();
    }
};

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// The three worked examples, byte for byte.
TEST_F(CompilerTest, WorkedExamplesCompileToTheirPrograms)
{
    ASSERT_EQ(1, state.Load("Y = A * 2 + A / 2"));
    EXPECT_EQ((std::vector<std::string>{"Y", "A"}), Names());
    EXPECT_EQ(4, e.slotCount);
    EXPECT_EQ(0, e.variableSlots[0]);
    EXPECT_EQ(1, e.variableSlots[1]);
    EXPECT_EQ(2, e.constantSlots[0]);
    EXPECT_EQ(3, e.constantSlots[1]);
    EXPECT_EQ(Bytes({0x31, 0x2A, 0x32, 0x2B, 0x31, 0x2F, 0x33}), Program(0));
    EXPECT_EQ(4, e.programTargets[0]);
    EXPECT_EQ(2.0, e.slotValues[2]);
    EXPECT_EQ(2.0, e.slotValues[3]);
    EXPECT_EQ("", Program(1));

    ASSERT_EQ(1, state.Load("V = sqr (2 * G * H)"));
    EXPECT_EQ((std::vector<std::string>{"V", "G", "H"}), Names());
    EXPECT_EQ((std::vector<std::string>{"2"}), Constants());
    EXPECT_EQ(1, e.constantSlots[0]);
    EXPECT_EQ(2, e.variableSlots[1]);
    EXPECT_EQ(3, e.variableSlots[2]);
    EXPECT_EQ(Bytes({0x81, 0x35}), Program(0));
    EXPECT_EQ(Bytes({0x31, 0x2A, 0x32, 0x2A, 0x33}), Program(1));
    EXPECT_EQ(4, e.programTargets[0]);
    EXPECT_EQ(5, e.programTargets[1]);

    ASSERT_EQ(1, state.Load("P = (Q + R)^2"));
    EXPECT_EQ(Bytes({0x91, 0x35, 0x33}), Program(0));
    EXPECT_EQ(Bytes({0x31, 0x2B, 0x32}), Program(1));
    EXPECT_EQ(4, e.programTargets[0]);
    EXPECT_EQ(5, e.programTargets[1]);
    EXPECT_EQ(2.0, e.slotValues[3]);
}

struct CheckCase {
    const char *text;
    const char *message;  // nullptr: accepted
};

TEST_F(CompilerTest, CheckReportsTheFirstFaultInItsOrder)
{
    const CheckCase cases[] = {
        {"Y = A + B", nullptr},
        {"", nullptr},
        {"Y =\r\nA", nullptr},
        {"Y = X\t+ 1", "Invalid character '\t'\n(9) at position 6."},
        {"Y = A, B", "Invalid character ','\n(44) at position 6."},
        {"Y = A ~ B", "Invalid character '~'\n(126) at position 7."},
        {"Y = \xE9", "Invalid character '\xE9'\n(-23) at position 5."},
        {"Y = (A + ,", "Invalid character ','\n(44) at position 10."},  // before the balance
        {"Y = (X", "Unbalanced parenthesis.\n1 '(' and 0 ')'"},
        {"Y = X))", "Unbalanced parenthesis.\n0 '(' and 2 ')'"},
        {"Y = (X = 2", "Unbalanced parenthesis.\n1 '(' and 0 ')'"},
        {"Y = X = 2", "Only one equal sign can\nappear in an equation."},
        {"Y + X", "Only one equal sign can\nappear in an equation."},
        {"   ", "Only one equal sign can\nappear in an equation."},
        {")X( = 1", "Left side at position 1.\nThe left side is one name,\nas in F = 1/(1/A + 1/B)."},
    };
    for (const CheckCase &c : cases)
        EXPECT_TRUE(CheckSays(c.text, c.message)) << c.text;
}

// The equation means that the first variable equals the right side: a left side that is
// anything but that one name would be ignored, so the check refuses it, at the first
// character that is not part of the name (the equal sign for an empty left side).
TEST_F(CompilerTest, TheLeftSideIsOneName)
{
    const char *const left = "Left side at position %d.\nThe left side is one name,\nas in F = 1/(1/A + 1/B).";
    struct LeftCase {
        const char *text;
        int position;  // 0: accepted
    } cases[] = {
        {"1/F = 1/A + 1/B", 1},
        {"0 = X^2 - 4", 1},
        {"= X", 1},
        {"  = X", 3},
        {"Y + 1 = X", 3},
        {"2*Y = X", 1},
        {"Y2 * 2 = X", 4},
        {"SIN(A) = B", 1},
        {"(Y) = X", 1},
        {"Y_ = X", 0},
        {"y_1 = X", 0},
        {"A B = X", 0},           // blanks stand anywhere: the one name AB
        {"Flow\r\n= Q * 2", 0},
        {"XSIN = A", 0},          // no "(": a name, not the sine
    };
    for (const LeftCase &c : cases) {
        char expected[200];
        snprintf(expected, sizeof expected, left, c.position);
        EXPECT_TRUE(CheckSays(c.text, c.position == 0 ? nullptr : expected)) << c.text;
    }
    // A refused text compiles nothing: the equation in force stays.
    ASSERT_EQ(1, state.Load("F = 1/(1/A + 1/B)"));
    EXPECT_EQ(0, state.Load("1/F = 1/A + 1/B"));
    EXPECT_STREQ("F", e.variableNames[0]);
}

TEST_F(CompilerTest, EveryPunctuationMarkOutsideTheLanguageIsRefused)
{
    for (int c = 1; c < 256; c++) {
        char text[8] = {'Y', '=', static_cast<char>(c), 'X', '\0'};
        state.SetText(text);
        state.host.messages.clear();
        bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       std::string(" \r\n()*+-./=^_").find(static_cast<char>(c)) != std::string::npos;
        if (c == '=' || c == '(' || c == ')')
            continue;  // these change the counts instead
        SCOPED_TRACE(c);
        int accepted = CheckEquationSyntax();
        if (allowed) {
            // The character passes; the grammar may still refuse the text ('Y=*X').
            EXPECT_TRUE(accepted || state.host.messages[0].find("Invalid") == std::string::npos);
        } else {
            EXPECT_EQ(0, accepted);
            ASSERT_EQ(1u, state.host.messages.size());
            EXPECT_NE(std::string::npos, state.host.messages[0].find("at position 3."));
        }
    }
}

TEST_F(CompilerTest, RejectedTextLeavesThePreviousEquationInForce)
{
    ASSERT_EQ(1, state.Load("Y = A + B"));
    std::string program = Program(0);
    for (const char *text : {"Y = (A", "Y =", "Y = 2*()", "K = 2Z"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(0, state.Load(text));
        EXPECT_EQ(3, e.variableCount);
        EXPECT_EQ(program, Program(0));
        EXPECT_STREQ("B", e.variableNames[2]);
    }
}

// Texts outside the language of the right side: one message each, naming the first
// offending character's position (blanks counted) and how to write it instead.
TEST_F(CompilerTest, TheCheckRefusesRightSidesOutsideTheLanguage)
{
    const char *const missingOperator =
        "Missing operator at position %d.\nPut * between two factors,\nas in 2*X or 2*(X+1).";
    const char *const sign =
        "Sign at position %d follows\nan operator. Put the sign in\na group, as in M*(-G).";
    const char *const exponent =
        "Exponent at position %d.\nAn exponent is a name, a number\nor a group, as in X^(-2).";
    const char *const base =
        "Power at position %d.\nA base is a name, a number\nor a group, as in (SQR(X))^2.";
    const char *const missing =
        "Value missing at position %d.\nA name, a number or a group\nmust stand there.";
    const char *const atEnd =
        "Value missing at the end.\nA name, a number or a group\nmust follow, as in Y = 2*X.";
    const char *const unopened = "')' at position %d has no '('\nbefore it on the right side.";
    const char *const unclosed = "'(' at position %d has no ')'\nafter it.";
    const char *const underscore = "'_' at position %d: a name\nstarts with a letter,\nas in X_1.";
    struct RefusedCase {
        const char *text;
        const char *message;
        int position;
    } cases[] = {
        // operands side by side
        {"Y = 2X", missingOperator, 6},
        {"Y = 2(X)", missingOperator, 6},
        {"Y = X.5", missingOperator, 6},
        {"Y = (A)(B)", missingOperator, 8},
        {"Y = SQR(X)Y", missingOperator, 11},
        {"Y = XSIN(Z)", missingOperator, 6},     // X, then the sine
        {"Y = 2 SIN(X)", missingOperator, 7},
        {"Y = 2E", missingOperator, 6},          // an E without exponent digits is a name
        {"Y = 2E+X", missingOperator, 6},
        {"Y = 1E5.5", missingOperator, 8},
        {"Y = .E5", missingOperator, 6},
        {"Y = (X + 1) 2", missingOperator, 13},
        {"Y = A\r\nB\r\n(C)", missingOperator, 11},  // AB is one name; then a group
        // a sign straight after an operator
        {"Y = M*-G", sign, 7},
        {"Y = A--B", sign, 7},
        {"Y = A + -B", sign, 9},
        {"Y = -+X", sign, 6},
        {"Y = A/+B", sign, 7},
        {"Y = X / -1", sign, 9},
        // a power's exponent
        {"Y = X^-2", exponent, 7},
        {"Y = 2^SIN(X)", exponent, 7},
        {"Y = 2 ^ s i n (X)", exponent, 9},
        {"Y = (X^)", exponent, 8},
        // a power's base
        {"Y = SQR(X)^2", base, 11},
        {"Y = A^B^K", base, 8},
        {"Y = (A + 1)^2^3", base, 14},
        {"Y = EXP(LN(X))^(1)", base, 15},
        // a value missing
        {"Y = 2*()", missing, 8},
        {"Y = ()", missing, 6},
        {"Y = A*/B", missing, 7},
        {"Y = ^X", missing, 5},
        {"Y = (^X)", missing, 6},
        {"Y = A * * B", missing, 9},
        {"Y = SIN()", missing, 9},
        {"Y = (A +)", missing, 9},
        {"Y =", atEnd, 0},
        {"Y =   \r\n", atEnd, 0},
        {"Y = X +", atEnd, 0},
        {"Y = X^", atEnd, 0},
        {"Y = 2 *", atEnd, 0},
        // parentheses in the wrong order across the equal sign or within the right side
        {"(Y = X)", unopened, 7},
        {"Y = X)+(1", unopened, 6},
        {")Y = (X", unclosed, 6},
        {"Y) = SIN(X", unclosed, 6},
        // a leading "_"
        {"Y = _X", underscore, 5},
        {"Y = 2_", underscore, 6},
        {"Y = (_)", underscore, 6},
    };
    for (const RefusedCase &c : cases) {
        char expected[200];
        snprintf(expected, sizeof expected, c.message, c.position);
        EXPECT_TRUE(CheckSays(c.text, expected)) << c.text;
    }
}

// The three checks and the limits come first; the grammar only speaks after them.
TEST_F(CompilerTest, TheGrammarSpeaksAfterTheOtherChecks)
{
    const CheckCase cases[] = {
        {"Y = 2X, 1", "Invalid character ','\n(44) at position 7."},
        {"Y = 2X + (1", "Unbalanced parenthesis.\n1 '(' and 0 ')'"},
        {"Y = 2X = 3", "Only one equal sign can\nappear in an equation."},
        {"Y = 2(ABCDEFGHIJKLMNOP)", "Name too long at position 7.\nNames have at most 15 characters."},
        // The right side speaks before the left.
        {"2X = Y^-2", "Exponent at position 8.\nAn exponent is a name, a number\nor a group, as in X^(-2)."},
        {"X(+) = A", "Left side at position 2.\nThe left side is one name,\nas in F = 1/(1/A + 1/B)."},
    };
    for (const CheckCase &c : cases)
        EXPECT_TRUE(CheckSays(c.text, c.message)) << c.text;
}

// Every form of the language passes the check and compiles to programs of the shape the
// evaluator gives a meaning, with the value the text means.
TEST_F(CompilerTest, EveryFormOfTheLanguageIsAcceptedWithItsMeaning)
{
    struct AcceptedCase {
        const char *text;
        double x;  // the value of X, where the text has it
        double value;
    } cases[] = {
        {"Y = X^(-2)", 2, 0.25},
        {"Y = (SQR(X))^2", 9, 9},
        {"Y = 2 * X * (-9.81)", 1, -19.62},
        {"Y = 2^(SIN(X))", 0, 1},
        {"Y = 2*(X)", 3, 6},
        {"Y = -X^2", 3, -9},
        {"Y = +X", 3, 3},
        {"Y = -(X - 1)", 3, -2},
        {"Y = (A^X)^2 + 0 * A", 2, 0},  // A is 0 here
        {"Y = 1.5e-3 * X", 2, 3e-3},
        {"Y = 2E+3 - 1E-0 * X", 1, 1999},
        {"Y = 2.5E3", 0, 2500},
        {"Y = 1.E2", 0, 100},
        {"Y = 1.5.2 + .", 0, 1.5},
        {"Y = X_1 + X", 4, 4},
        {"Y = SIN (X) + s i n(X)", 0, 0},
        {"Y = SQR(-X + 2*X)", 16, 4},
        {"Y =\r\nX\r\n* 2", 4, 8},
        {"Y = ((((X))))", 7, 7},
        {"Y = DEG(X) * 2 / 2", 2, 2 * 57.2957795131},
        {"Y = 3 - 4 + X", 1, 0},
        {"Y = X^X", 2, 4},
        {"Y = (0 - 8)^(1/3)", 0, 2},
        {"Y = ABS(-X)", 2, 2},
    };
    ASSERT_EQ(1, state.Load(""));  // the empty text, which compiles to nothing
    for (const AcceptedCase &c : cases) {
        std::string text = c.text;
        SCOPED_TRACE(text);
        state.host.messages.clear();
        ASSERT_EQ(1, state.Load(text));
        EXPECT_TRUE(state.host.messages.empty());
        const char *shape = program_shape::CheckProgramShape();
        EXPECT_EQ(nullptr, shape) << shape;
        if (e.variableCount == 0)
            continue;
        for (int i = 0; i < e.variableCount; i++)
            e.slotValues[e.variableSlots[i]] = 0;
        int x = state.SlotOf("X");
        if (x >= 0)
            e.slotValues[x] = c.x;
        EvaluateEquation();
        EXPECT_EQ(c.value, e.result);
    }
}

// Right sides built from the grammar's pieces pass and compile to well-formed programs;
// the same with a second operator in the middle never pass.
TEST_F(CompilerTest, RightSidesBuiltFromTheGrammarPassAndTheirNearMissesDoNot)
{
    const char *const factors[] = {"X", "2.5", "(X+1)", "SIN(X)", "X^2", "(X)^(-1)", "-X", "ABS(-2)"};
    const char *const operators[] = {"+", "-", "*", "/"};
    for (const char *a : factors) {
        for (const char *op : operators) {
            for (const char *b : factors) {
                // A sign belongs only at the start: "-X" after an operator is a slip.
                std::string right = std::string(a) + " " + op + " " + b;
                bool inside = b[0] != '-';
                SCOPED_TRACE(right);
                state.SetText("Y = " + right);
                state.host.messages.clear();
                ASSERT_EQ(inside ? 1 : 0, CheckEquationSyntax());
                ASSERT_EQ(inside ? 0u : 1u, state.host.messages.size());
                if (inside) {
                    CompileEquation();
                    const char *shape = program_shape::CheckProgramShape();
                    ASSERT_EQ(nullptr, shape) << shape;
                }
                state.SetText("Y = " + std::string(a) + " " + op + " * " + b);
                EXPECT_EQ(0, CheckEquationSyntax());
            }
        }
    }
}

struct NamesCase {
    const char *text;
    std::vector<std::string> names;
    std::vector<std::string> constants;
};

TEST_F(CompilerTest, NamesAndNumbersAreFoundAsTyped)
{
    const NamesCase cases[] = {
        {"x = 2 * X", {"x"}, {"2"}},
        {"Y = 1.5e-3 * X", {"Y", "X"}, {"1.5E-3"}},
        {"Y = 2E+3", {"Y"}, {"2E+3"}},
        {"Y = E * 2", {"Y", "E"}, {"2"}},
        {"Y = X_1 + X_2", {"Y", "X_1", "X_2"}, {}},
        {"Y =\r\nA", {"Y", "A"}, {}},
        {"Ab c = a B C", {"Abc"}, {}},
        {"Y = 2 * 2", {"Y"}, {"2", "2"}},
        {"Y = 1.5.2 + .", {"Y"}, {"1.5.2", "."}},
    };
    for (const NamesCase &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(1, state.Load(c.text));
        EXPECT_EQ(c.names, Names());
        EXPECT_EQ(c.constants, Constants());
    }
    // A name before a keyword loses the keyword's letters: outside the language, so the
    // check refuses it, but the compiler still numbers what it finds.
    state.SetText("Y = XSIN(Z)");
    CompileEquation();
    EXPECT_EQ((std::vector<std::string>{"Y", "X", "Z"}), Names());
    ASSERT_EQ(1, state.Load("Y = 2E+3"));
    EXPECT_EQ(2000.0, e.slotValues[e.constantSlots[0]]);
    ASSERT_EQ(1, state.Load("Y = 1.5.2 + ."));
    EXPECT_EQ(1.5, e.slotValues[e.constantSlots[0]]);
    EXPECT_EQ(0.0, e.slotValues[e.constantSlots[1]]);
}

TEST_F(CompilerTest, KeywordsMatchInAnyCaseAndSpacing)
{
    ASSERT_EQ(1, state.Load("Y = SIN(X)"));
    std::string expected = Program(0) + "|" + Program(1);
    for (const char *text : {"y = sin(x)", "Y = SIN (X)", "Y = S I N(X)"}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(1, state.Load(text));
        EXPECT_EQ(expected, Program(0) + "|" + Program(1));
    }
    // The longer keywords go first: ACOS, not A and COS.
    ASSERT_EQ(1, state.Load("Y = ACOS(X) + COSH(X) + ASIN(X) + SINH(X) + ATAN(X) + TANH(X)"));
    EXPECT_EQ(2, e.variableCount);
    EXPECT_EQ(static_cast<char>(CODE_ACOS), Program(0)[0]);
}

TEST_F(CompilerTest, TheSeventeenthUseOfAKeywordIsAName)
{
    std::string text = "Y = 0";
    for (int i = 0; i < 16; i++)
        text += "+SIN(X)";
    ASSERT_EQ(1, state.Load(text));
    text += "+SIN(X)";
    // The check refuses the seventeenth use, which would not be the function...
    EXPECT_EQ(0, state.Load(text));
    ASSERT_EQ(1u, state.host.messages.size());
    EXPECT_EQ("Too many uses of SIN.\nA function can appear\nat most 16 times.",
              state.host.messages[0]);
    // ...and the compiler, given it all the same, makes it the name SIN before a group.
    state.SetText(text);
    CompileEquation();
    EXPECT_EQ((std::vector<std::string>{"Y", "X", "SIN"}), Names());
    int sines = 0;
    for (char c : Program(0))
        if (static_cast<unsigned char>(c) == CODE_SIN)
            sines++;
    EXPECT_EQ(16, sines);
    EXPECT_EQ(18, e.programCount);
}

TEST_F(CompilerTest, CompileFillsTheVariablesAndGraphPages)
{
    strcpy(e.valueTexts[0], "7");
    strcpy(e.valueTexts[1], "1.5");
    ASSERT_EQ(1, state.Load("Y = A + B"));
    RecordingHost &h = state.host;
    EXPECT_EQ("Y", h.rows[0].label);
    EXPECT_EQ("7", h.rows[0].field);
    EXPECT_EQ("A", h.rows[1].label);
    EXPECT_EQ("1.5", h.rows[1].field);
    EXPECT_EQ("B", h.rows[2].label);
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(h.rows[i].visible) << i;
    for (int i = 3; i < MAX_VARIABLES; i++)
        EXPECT_FALSE(h.rows[i].visible) << i;
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), h.graphVariables);
    EXPECT_EQ(1, h.graphResets);
    EXPECT_EQ(1, h.focusFirst);
    EXPECT_TRUE(h.equationLoaded);
    EXPECT_EQ(1, h.returnCommands);
    EXPECT_EQ(0, e.selectedVariable);

    // A new compile empties the graph list before filling it again.
    e.selectedVariable = 2;
    ASSERT_EQ(1, state.Load("Z = K"));
    EXPECT_EQ((std::vector<std::string>{"K"}), h.graphVariables);
    EXPECT_EQ(0, e.selectedVariable);
    EXPECT_FALSE(h.rows[2].visible);
    EXPECT_EQ("B", h.rows[2].label);  // hidden rows keep their texts
}

TEST_F(CompilerTest, ConstantsGetTheValuesOfTheirOwnTexts)
{
    std::string first = "Y = 0", second = "Z = 0";
    for (int i = 0; i < 20; i++) {
        first += " + 1.2345678901234";
        second += " + " + std::to_string(i);
    }
    ASSERT_EQ(1, state.Load(first));
    ASSERT_EQ(1, state.Load(second));
    ASSERT_EQ(21, e.constantCount);
    for (int i = 1; i < 21; i++) {
        EXPECT_EQ(std::to_string(i - 1), e.constantTexts[i]);
        EXPECT_EQ(i - 1.0, e.slotValues[e.constantSlots[i]]);
    }
}

TEST_F(CompilerTest, AnEmptyTextCompilesToNothing)
{
    ASSERT_EQ(1, state.Load(""));
    EXPECT_EQ(0, e.variableCount);
    EXPECT_EQ(0, e.slotCount);
    EXPECT_EQ("", Program(0));
    EXPECT_TRUE(state.host.equationLoaded);
    for (int i = 0; i < MAX_VARIABLES; i++)
        EXPECT_FALSE(state.host.rows[i].visible);
}

std::string ManyNames(int count, const char *prefix = "V")
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += (i ? "+" : "") + std::string(prefix) + std::to_string(i);
    return text;
}

std::string ManyNumbers(int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += "+" + std::to_string(i);
    return text;
}

TEST_F(CompilerTest, TextsBeyondTheTablesAreRejectedByTheCheck)
{
    std::string nestedFunctions = "Y = ";
    for (int i = 0; i < 16; i++)
        nestedFunctions += "SQR(ABS(";
    nestedFunctions += "X" + std::string(32, ')');
    struct LimitCase {
        std::string text;
        const char *message;
    } limits[] = {
        {"V15 = " + ManyNames(15), nullptr},
        {"V16 = " + ManyNames(16), "Too many variables.\nAn equation can have\nat most 16 variables."},
        {"Y = 0" + ManyNumbers(31), nullptr},
        {"Y = 0" + ManyNumbers(32), "Too many numbers.\nAn equation can have\nat most 32 numbers."},
        {"Y = ABCDEFGHIJKLMNO", nullptr},
        {"Y = ABCDEFGHIJKLMNOP", "Name too long at position 5.\nNames have at most 15 characters."},
        {"Y = 2 * A BCDE FGHI JKLM NOPQ",
         "Name too long at position 9.\nNames have at most 15 characters."},
        {"Y = 1.2345678901234", nullptr},
        {"Y = 1.23456789012345678",
         "Number too long at position 5.\nNumbers have at most 15 characters."},
        {"Y = " + std::string(31, '(') + "X" + std::string(31, ')'), nullptr},
        {"Y = " + std::string(32, '(') + "X" + std::string(32, ')'),
         "Too many parentheses.\nAn equation can have\nat most 31 groups."},
        {nestedFunctions, "Too many parentheses.\nAn equation can have\nat most 31 groups."},
        // 16 variables and 32 numbers leave room for 15 groups, program 0 besides.
        {"V15 = " + ManyNames(15) + " + 0" + ManyNumbers(30) + "*" + std::string(15, '(') + "1" +
             std::string(15, ')'),
         nullptr},
        {"V15 = " + ManyNames(15) + " + 0" + ManyNumbers(30) + "*" + std::string(16, '(') + "1" +
             std::string(16, ')'),
         "Equation too long.\n64 variables, numbers and\ngroups; at most 63."},
    };
    for (const LimitCase &c : limits) {
        SCOPED_TRACE(c.text);
        ::testing::AssertionResult said = CheckSays(c.text, c.message);
        EXPECT_TRUE(said);
        if (said && c.message == nullptr) {
            CompileEquation();
            EXPECT_LE(e.slotCount + e.programCount, MAX_SLOTS);
        }
    }
}

// The marker of slot 13 is the byte "=", that of slot 46 the byte "^". (The check refuses
// left sides of more than one name; the compiler stays right on them all the same.)
TEST_F(CompilerTest, OperandBytesAreNeverTakenForOperators)
{
    // Fourteen names on the left: the marker of N (slot 13) stands before the real "=".
    state.SetText("A+B+C+D+E+F+G+H+I+J+K+L+M+N = 2 * A");
    CompileEquation();
    EXPECT_EQ(14, e.variableCount);
    EXPECT_EQ(Bytes({0x3E, '*', 0x30}), Program(0));  // 2 is slot 14, A slot 0
    e.slotValues[0] = 5;
    EvaluateEquation();
    EXPECT_EQ(10.0, e.result);

    // 16 variables and 29 numbers make the first group's marker slot 46, the byte "^".
    const double sum = 25 * 26 / 2;
    std::string text = ManyNames(16) + " = 0" + ManyNumbers(26) + " + 3 * (V1 + 1)";
    state.SetText(text.c_str());
    CompileEquation();
    ASSERT_EQ(45, e.slotCount);
    EXPECT_EQ('^', Program(0).back());
    for (int i = 0; i < e.variableCount; i++)
        e.slotValues[e.variableSlots[i]] = 0;
    e.slotValues[e.variableSlots[1]] = 4;
    EvaluateEquation();
    EXPECT_EQ(sum + 3 * 5, e.result);

    // And a real power on an operand of slot 46.
    text = ManyNames(16) + " = 0" + ManyNumbers(26) + " + (V1 + 1)^2";
    state.SetText(text.c_str());
    CompileEquation();
    ASSERT_EQ(45, e.slotCount);
    e.slotValues[e.variableSlots[1]] = 4;
    EvaluateEquation();
    EXPECT_EQ(sum + 25.0, e.result);
}

struct OutsideCase {
    const char *text;
    double x;
    double expected;
};

// Texts outside the language compile to bounded programs with documented values.
TEST_F(CompilerTest, TextsOutsideTheLanguageStayInsideTheTables)
{
    const OutsideCase cases[] = {
        {"Y = 1)+(2", 0, 3},       // the ")" without a "(" is dropped
        {"(Y = X)", 5, 5},         // its "(" stands left of the equal sign
        {"Y = ^X", 5, 5},          // a power without a base is dropped
        {"Y = 2 + ()", 0, 2},      // an empty group reads as 0 the first time
        {"Y = X^", 3, 1},          // a power without an exponent: X^0
        {"Y = 2 * SQR(", 0, 0},    // unbalanced texts never reach here; stray code bytes read 0
    };
    for (const OutsideCase &c : cases) {
        SCOPED_TRACE(c.text);
        state.SetText(c.text);
        CompileEquation();
        for (int i = 0; i < MAX_SLOTS; i++)
            if (i >= e.slotCount)
                e.slotValues[i] = 0;
        if (e.variableCount > 1)
            e.slotValues[e.variableSlots[1]] = c.x;
        EvaluateEquation();
        EXPECT_EQ(c.expected, e.result);
    }
}

}  // namespace
