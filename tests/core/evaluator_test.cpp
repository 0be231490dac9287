#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/recording_host.h"

namespace {

struct Values {
    double a, b, k, x;
};

struct EvalCase {
    const char *text;
    Values values;
    double expected;
    int errors;
};

class EvaluatorTest : public ::testing::Test {
protected:
    EngineFixtureState state;
    CompiledEquation &e = compiledEquation;

    void Set(const char *name, double v)
    {
        int slot = state.SlotOf(name);
        if (slot >= 0)
            e.slotValues[slot] = v;
    }
    double Evaluate(const EvalCase &c)
    {
        EXPECT_EQ(1, state.Load(c.text));
        Set("A", c.values.a);
        Set("B", c.values.b);
        Set("K", c.values.k);
        Set("X", c.values.x);
        EvaluateEquation();
        return e.result;
    }
};

// Exact doubles: the same figures on every platform the program runs on.
TEST_F(EvaluatorTest, ValuesFollowTheEvaluationRules)
{
    const Values v = {7, 3, 2, 0.5};
    const EvalCase cases[] = {
        // precedence
        {"Y = A + B * K", v, 7 + 3 * 2, 0},
        {"Y = A - B - K", v, (7.0 - 3) - 2, 0},
        {"Y = A / B / K", v, (7.0 / 3) / 2, 0},
        {"Y = A / B * K", v, (7.0 / 3) * 2, 0},
        {"Y = A * B / K", v, (7.0 * 3) / 2, 0},
        {"Y = -A + B", v, -7.0 + 3, 0},
        {"Y = -A^2", v, -49, 0},
        {"Y = 2 * A^2", v, 98, 0},
        {"Y = 2 * A^2 / B", v, 98.0 / 3, 0},
        {"Y = A * SIN(X) / B", v, (7 * sin(0.5)) / 3, 0},
        {"Y = A / SIN(X) * B", v, (7 / sin(0.5)) * 3, 0},
        {"Y = A - (B - K)", v, 7.0 - (3 - 2), 0},
        {"Y = 5", v, 5, 0},
        {"Y = (A + B) * (A - B)", v, 40, 0},
        // the divisor floor: a divisor of exactly zero only; any other divides as it is
        {"Y = 1/0", v, 1e33, 0},
        {"Y = 0/0", v, 0, 0},
        {"Y = 1/(0 - 0)", v, 1e33, 0},
        {"Y = 1/SIN(0)", v, 1e33, 0},
        {"Y = 1/(0 - 1E-40)", v, -1e40, 0},
        {"Y = 1/SIN(0 - 1E-40)", v, -1e40, 0},
        {"Y = 2/(1E-33)", v, 2e33, 0},
        {"Y = 1/(0 - 1E-33)", v, -1e33, 0},
        {"Y = 1E300 / 1E-300", v, HUGE_VAL, 0},  // beyond the doubles: infinite
        {"Y = 1/(1E-300 * 1E-300)", v, 1e33, 0},  // the product is 0 as a double
        {"Y = 6.62607015E-34^2 / (8 * 9.1093837E-31 * 1E-9^2)", v,
         6.62607015E-34 * 6.62607015E-34 / (8 * 9.1093837E-31 * (1E-9 * 1E-9)), 0},
        // logarithms: only arguments of zero and below are replaced and counted
        {"Y = LN(0)", v, log(1e-33), 1},
        {"Y = LOG(0 - 2)", v, -33, 1},
        {"Y = LOG(1E-40)", v, -40, 0},
        {"Y = LN(1E-40)", v, log(1e-40), 0},
        {"Y = LN(4.9E-324)", v, log(4.9e-324), 0},
        {"Y = LN(1)", v, 0, 0},
        {"Y = LN(0) + LOG(0 - 1) + LN(2)", v, log(1e-33) - 33 + log(2.0), 2},
        // limited and floored arguments
        {"Y = SQR(0 - 4)", v, 0, 0},
        {"Y = SQR(16)", v, 4, 0},
        {"Y = ASIN(1)", v, asin(1.0), 0},
        {"Y = ACOS(1)", v, 0, 0},
        {"Y = ACOS(0 - 1)", v, acos(-1.0), 0},
        {"Y = ASIN(0 - 2)", v, -asin(1.0), 0},
        {"Y = ASIN(0.999999999999)", v, asin(0.999999999999), 0},
        {"Y = ACOS(1.000001)", v, 0, 0},
        {"Y = DEG(RAD(180))", v, 180.00000000000003, 0},
        {"Y = DEG(1)", v, 57.2957795131, 0},
        {"Y = RAD(1)", v, 0.01745329251993791, 0},
        // powers
        {"Y = (0 - 8)^(1/3)", v, 2, 0},
        {"Y = (0 - 2)^3", v, -8, 0},
        {"Y = (0 - 2)^(0 - 1)", v, -0.5, 0},
        {"Y = (SQR(X))^2", {0, 0, 0, 9}, 9, 0},
        {"Y = X^(0 - 2)", {0, 0, 0, 4}, 1.0 / 16, 0},
        // every function once
        {"Y = EXP(X)", v, exp(0.5), 0},
        {"Y = ABS(0 - X)", v, 0.5, 0},
        {"Y = COSH(X) + SINH(X) + TANH(X)", v, cosh(0.5) + sinh(0.5) + tanh(0.5), 0},
        {"Y = COS(X) * TAN(X) + ATAN(X)", v, cos(0.5) * tan(0.5) + atan(0.5), 0},
    };
    for (const EvalCase &c : cases) {
        SCOPED_TRACE(c.text);
        double result = Evaluate(c);
        EXPECT_EQ(c.expected, result);
        EXPECT_EQ(c.errors, e.errorCount);
        // The prepared plan and the walk over the bytes agree to the bit.
        EvaluateEquationByBytes();
        EXPECT_EQ(0, memcmp(&result, &e.result, sizeof result));
        EXPECT_EQ(c.errors, e.errorCount);
    }
}

// The arguments an evaluation could not take as written, which the solver must not take
// for roots: a divisor of exactly zero, a negative square-root argument, a negative base of
// a fractional power, an angle whose doubles lie more than a turn apart. Values that are
// merely small or large are taken as they are.
TEST_F(EvaluatorTest, ArgumentsNotTakenAsWrittenAreCounted)
{
    struct Counted {
        const char *text;
        double x;
        int floored;
    };
    const Counted cases[] = {
        {"Y = 1 / X", 0, 1},
        {"Y = 1 / X", 1e-300, 0},
        {"Y = 1 / (X - 2)", 2, 1},
        {"Y = 1 / SIN(X)", 0, 1},
        {"Y = SQR(X)", -1e-300, 1},
        {"Y = SQR(X)", 0, 0},
        {"Y = X^0.5", -4, 1},
        {"Y = X^(1/3)", -8, 1},
        {"Y = X^3", -2, 0},
        {"Y = X^(0 - 2)", -2, 0},
        {"Y = X^2.5", 2, 0},
        {"Y = SIN(X)", 36028797018963968.0, 1},  // 2^55: neighbouring doubles 8 apart
        {"Y = COS(X)", -36028797018963968.0, 1},
        {"Y = TAN(X)", 1e69, 1},
        {"Y = SIN(X)", 18014398509481984.0, 0},  // 2^54: 4 apart, less than a turn
        {"Y = ACOS(X)", 1, 0},
        {"Y = ACOS(X)", 2.5, 1},
        {"Y = ASIN(X)", -1, 0},
        {"Y = ASIN(X)", -1.0000000000000002, 1},
        {"Y = SQR(X) + 1 / (X + 1) + X^0.5", -1, 3},
    };
    for (const Counted &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.x));
        ASSERT_EQ(1, state.Load(c.text));
        Set("X", c.x);
        EvaluateEquation();
        EXPECT_EQ(c.floored, e.flooredArguments);
        double result = e.result;
        EvaluateEquationByBytes();
        EXPECT_EQ(c.floored, e.flooredArguments);
        EXPECT_EQ(0, memcmp(&result, &e.result, sizeof result));
    }
}

// Texts outside the language too: stray bytes, empty groups, operators side by side.
TEST_F(EvaluatorTest, ThePlanAgreesWithTheBytesOnOddTexts)
{
    const char *texts[] = {
        "Y = A*-B",         "Y = A--B",        "Y = 2X + 1",       "Y = 2(A)",
        "Y = X.5",          "Y = _A + 1",      "Y = A^B^K",        "Y = SQR(X)^2",
        "Y = 2^SIN(X)",     "Y = X^-2",        "Y = 1)+(2",        "(Y = X)",
        "Y = A / / B",      "Y = A * * B / K", "Y = -(-A) - -B",   "Y = ^A",
        "Y = A^",           "Y = () * A",      "Y = SQR() + LN()", "Y = A/B/K*X/(A-A)",
    };
    const double values[][4] = {{7, 3, 2, 0.5}, {-2, 0, -1e-40, 3}, {0, -0.0, 1e300, -1e-300}};
    for (const char *text : texts) {
        for (const double *v : values) {
            SCOPED_TRACE(text);
            state.SetText(text);
            CompileEquation();
            Set("A", v[0]);
            Set("B", v[1]);
            Set("K", v[2]);
            Set("X", v[3]);
            // From the same slots: such texts may read a group's slot before it has run.
            double slots[MAX_SLOTS];
            memcpy(slots, e.slotValues, sizeof slots);
            EvaluateEquationByBytes();
            double bytes = e.result;
            int bytesErrors = e.errorCount;
            memcpy(e.slotValues, slots, sizeof slots);
            EvaluateEquation();
            EXPECT_EQ(0, memcmp(&bytes, &e.result, sizeof bytes)) << bytes << " " << e.result;
            EXPECT_EQ(bytesErrors, e.errorCount);
        }
    }
}

// Third and fourth powers of a constant exponent skip SignedPower's tests of the exponent,
// and an operand times an operand is one step: they give the bits of the walk over the bytes
// on every magnitude, at the edges of the exact products and beyond them, with the pending
// operations after them.
TEST_F(EvaluatorTest, ThePlanPowersAndProductsAgreeWithTheBytes)
{
    const char *texts[] = {
        "Y = X^3",
        "Y = X^4",
        "Y = 2 * X^3 - X^4 / K",
        "Y = (X + A)^3 * (X - A)^4",
        "Y = A * X * K - K * X / A + X * X^3",
        "Y = K / X * A * (A * X)",
        "Y = A * * X * K",  // outside the language: an operand with a product pending
        "Y = A / / X * K * X",
    };
    std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 0x1p-200, -0x1p-200, 0x1p200, -0x1p200, 0x1.0000000000001p-200,
        0x1.fffffffffffffp199, 5e-324, -5e-324, 1e300, -1e300, INFINITY, -INFINITY, NAN,
        -2.38713, 3.0000000000000004, 1.1, -1.1,
    };
    unsigned long long seed = 99;
    for (int i = 0; i < 20000; i++) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        double mantissa = 1.0 + static_cast<double>(seed >> 12) * 0x1p-52;
        int exponent = static_cast<int>((seed >> 3) % 600) - 300;
        if (i % 2)
            exponent = static_cast<int>((seed >> 3) % 20) - 10;
        values.push_back(((seed & 1) ? -1.0 : 1.0) * ldexp(mantissa, exponent));
    }
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        state.SetText(text);
        CompileEquation();
        for (double x : values) {
            Set("X", x);
            Set("A", 0.25);
            Set("K", 3.0);
            EvaluateEquationByBytes();
            double bytes = e.result;
            EvaluateEquation();
            ASSERT_EQ(0, memcmp(&bytes, &e.result, sizeof bytes)) << x << ": " << bytes << " " << e.result;
        }
    }
}

TEST_F(EvaluatorTest, TheLogarithmFloorGivesItsKnownValue)
{
    EvalCase c = {"Y = LN(0)", {}, 0, 0};
    EXPECT_NEAR(-75.9853080688035, Evaluate(c), 1e-12);
}

struct PowerCase {
    double x, y, expected;
};

TEST_F(EvaluatorTest, SignedPowerNeverGivesNotANumberForANegativeBase)
{
    const PowerCase cases[] = {
        {-8, 1.0 / 3, 2},
        {-2, 3, -8},
        {-2, 2, 4},
        {-2, 2.5, pow(2.0, 2.5)},
        {-2, -1, -0.5},
        {-2, -1.5, -pow(2.0, -1.5)},  // integer part -1 is odd
        {-2, 3.9, -pow(2.0, 3.9)},
        {2, 3, 8},
        {0, 0, 1},
        {-3, 1e300, INFINITY},  // a huge even exponent
        // Cubes and fourth powers are the correctly rounded values, also where the C
        // library's pow is a little off (these are such cases).
        {19629320722278.598, 3, 7.5633781218583936e+39},
        {-19629320722278.598, 3, -7.5633781218583936e+39},
        {1.3200990227065927e+21, 3, 2.300485650322638e+63},
        {4.5012640952869654e-38, 4, 4.1052345691779312e-150},
        {-8.7482651455729025e+28, 4, 5.8571689209347181e+115},
        {1e300, 3, INFINITY},  // beyond the exact products: pow
        {1.5, 3, 3.375},
        {-2, 4, 16},
    };
    for (const PowerCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " ^ " << c.y);
        EXPECT_EQ(c.expected, SignedPower(c.x, c.y));
    }
    EXPECT_FALSE(isnan(SignedPower(-2, INFINITY)));
}

#ifndef _WIN32
// Distance in units of the last place (against the C library, on the native build only).
double UlpsBetween(double a, double b)
{
    if (a == b)
        return 0;
    return fabs(a - b) / fabs(nextafter(b, a) - b);
}
#endif

// SIN and COS reduce their argument by the exact multiple of pi/2: the true values at any
// magnitude, alike on every build (an x87 reduction gets 0.77968 at 1E16).
TEST_F(EvaluatorTest, SineAndCosineAreRightAtEveryMagnitude)
{
    struct Trig {
        double x, sine, cosine;
    };
    const Trig values[] = {
        {1e16, 0.7796880066069788, -0.6261681981330862},
        {1e19, -0.9270631660486504, -0.37490516955071784},
        {1e300, -0.8178819121159085, -0.5753861119575491},
        {1e308, 0.4533964905016491, -0.8913089376870335},
        {355, -3.014435335948845e-05, -0.999999999545659},
        {22, -0.008851309290403876, -0.9999608263946371},
        {-7, -0.6569865987187891, 0.7539022543433046},
        {0.5, 0.479425538604203, 0.8775825618903728},
        {1e-10, 1e-10, 1},
        {0, 0, 1},
    };
    for (const Trig &t : values) {
        SCOPED_TRACE(t.x);
        EXPECT_EQ(t.sine, Evaluate({"Y = SIN(X)", {0, 0, 0, t.x}, 0, 0}));
        EXPECT_EQ(t.cosine, Evaluate({"Y = COS(X)", {0, 0, 0, t.x}, 0, 0}));
    }
    // Across every magnitude, within one unit of the last place of the C library's values
    // where those are right (this build's library reduces exactly).
    double worst = 0;
    auto check = [&](double x) {
        double sine = Evaluate({"Y = SIN(X)", {0, 0, 0, x}, 0, 0});
        double cosine = Evaluate({"Y = COS(X)", {0, 0, 0, x}, 0, 0});
#ifndef _WIN32
        worst = fmax(worst, fmax(UlpsBetween(sine, sin(x)), UlpsBetween(cosine, cos(x))));
#endif
        EXPECT_LE(fabs(sine * sine + cosine * cosine - 1), 4e-16) << x;
    };
    for (int i = 0; i < 20000; i++)
        check(ldexp(1.0 + (i % 997) / 997.0, (i * 7919) % 2046 - 1022) * ((i & 1) ? -1 : 1));
    // Next to whole multiples of pi/2, where the reduced angle is far below the argument.
    for (int n = 1; n < 700000; n += 997) {
        double x = n * 1.5707963267948966;
        for (double y : {x, nextafter(x, 0.0), nextafter(x, 1e300)})
            check(y);
    }
    EXPECT_LE(worst, 1.0);
}

// A new equation's constants replace the old ones before the evaluation is prepared.
TEST_F(EvaluatorTest, EachCompileEvaluatesWithItsOwnConstants)
{
    const EvalCase cases[] = {
        {"Y = X^2", {0, 0, 0, 3}, 9, 0},
        {"Y = X^3", {0, 0, 0, 3}, 27, 0},
        {"Y = X^2", {0, 0, 0, -3}, 9, 0},
        {"Y = X^(4 - 2)", {0, 0, 0, -3}, 9, 0},
        {"Y = X^K", {0, 0, 2, -3}, 9, 0},
        {"Y = X^K", {0, 0, 3, -3}, -27, 0},
    };
    for (const EvalCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, Evaluate(c));
    }
}

TEST_F(EvaluatorTest, VariableAndConstantSlotsAreNeverWritten)
{
    ASSERT_EQ(1, state.Load("Y = (A + 2) * SQR(A)"));
    Set("Y", 123);
    Set("A", 4);
    EvaluateEquation();
    EXPECT_EQ(12.0, e.result);
    EXPECT_EQ(123.0, e.slotValues[0]);
    EXPECT_EQ(4.0, e.slotValues[1]);
    EXPECT_EQ(2.0, e.slotValues[2]);
    EXPECT_EQ(6.0, e.slotValues[e.programTargets[1]]);
}

}  // namespace
