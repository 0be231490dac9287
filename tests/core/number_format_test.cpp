#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

struct FormatCase {
    double value;
    const char *text;
};

// The same texts on glibc and on the Windows C runtime.
TEST(NumberFormatTest, TextsHaveAboutSixSignificantDigits)
{
    const FormatCase cases[] = {
        {3, "3"},
        {2.5, "2.5"},
        {0, "0"},
        {-0.0, "-0"},
        {100, "100"},
        {-0.5, "-0.5"},
        {1234.56789, "1234.57"},
        {12345.678, "12345.7"},
        {0.000123456, "0.00012346"},
        {999999.96, "1000000"},
        {1e6, "1000000"},
        {1e-6, "0.000001"},
        {1e6 + 1, "1.0000e+06"},
        {1234567, "1.2346e+06"},
        {0.00000012345, "1.2345e-07"},
        {2.5e6, "2.5000e+06"},
        {0.0000005, "5.0000e-07"},
        {-2.5e12, "-2.5000e+12"},
        {-1e15, "-1.0000e+15"},
        {1e100, "1.0000e+100"},
        {1e-120, "1.0000e-120"},
        {-1.7976931348623157e308, "-1.7976e+308"},  // 1.7977e+308 would read as infinity
        {1.79765e308, "1.7976e+308"},
        {1.7976499999999999e308, "1.7976e+308"},
        {4.9406564584124654e-324, "4.9407e-324"},
        {7.38905609893065, "7.38906"},
        {0.125, "0.125"},
        {2.675, "2.675"},
        {0.0000125, "0.0000125"},
        {1.00000049, "1"},
        {1.000005, "1.00001"},     // the nearest double is just above the half
        {0.5000005, "0.5"},        // just below the half
        {10.00005, "10"},
        {2.00000000000001, "2"},
        {-99999.95, "-99999.9"},   // the nearest double is just below the half
        {1.5e-5, "0.000015"},
        {0.012345678, "0.0123457"},
        {0.0012345678, "0.00123457"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
        {NAN, "nan"},
    };
    for (const FormatCase &c : cases) {
        char text[16];
        memset(text, 'x', sizeof text);
        FormatNumber(text, c.value);
        EXPECT_STREQ(c.text, text) << "value " << c.value;
        EXPECT_LE(strlen(text), 12u);
    }
}

// A shown text is read back by the next solve and plot: at the limits of the doubles it must
// read as a finite number within one shown unit of the value, not as another one.
TEST(NumberFormatTest, TextsAtTheLimitsReadBackAsTheirValue)
{
    const double values[] = {
        1.7976931348623157e308, -1.7976931348623157e308, 1.79765e308, 1.7976499999999999e308,
        1.7e308, 9.99995e307, 1e308, 2.2250738585072014e-308, 2.2250738585072009e-308,
        4.9406564584124654e-324, -4.9406564584124654e-324, 1e-320, 999999.96, 1e6 + 1,
        9.999995e-7, 1e-6, 0.0, 123.456,
    };
    for (double v : values) {
        char text[16];
        FormatNumber(text, v);
        double back = ReadLeadingNumber(text);
        EXPECT_TRUE(isfinite(back)) << v << " shown as " << text;
        EXPECT_LE(fabs(back - v), ShownUnit(v)) << v << " shown as " << text;
    }
}

struct NumberCase {
    const char *text;
    double value;
    int length;
};

// One unit of the last digit shown before trailing zeros go: what the solver's check of
// an answer measures a sign change against.
TEST(NumberFormatTest, TheShownUnitIsTheLastDigitOfTheText)
{
    const FormatCase cases[] = {
        {3, "1E-5"},
        {-2.5, "1E-5"},
        {0, "1E-8"},
        {0.05, "1E-7"},
        {12345.678, "1E-1"},
        {999999.96, "1E-1"},        // shown as 1000000, fixed notation
        {1e6 + 1, "1E2"},           // 1.0000e+06
        {9999996, "1E3"},           // rounds up into 1.0000e+07
        {-2.5e-30, "1E-34"},
        {1e300, "1E296"},
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ReadLeadingNumber(c.text), ShownUnit(c.value));
    }
    EXPECT_EQ(HUGE_VAL, ShownUnit(HUGE_VAL));
    EXPECT_EQ(HUGE_VAL, ShownUnit(NAN));
}

TEST(NumberFormatTest, ValueTextsReadTheirLongestLeadingNumber)
{
    const NumberCase cases[] = {
        {"", 0, 0},
        {"abc", 0, 0},
        {".", 0, 0},
        {"-", 0, 0},
        {"E5", 0, 0},
        {"1E5", 100000, 3},
        {"1.5.2", 1.5, 3},
        {"1-2", 1, 1},
        {"3E", 3, 1},
        {"3E+", 3, 1},
        {"-.5", -0.5, 3},
        {"+7", 7, 2},
        {"1.5e-3x", 0.0015, 6},
        {"0x1A", 0, 1},
        {"inf", 0, 0},
        {"nan", 0, 0},
        {" 12", 12, 0},
        {"0.1", 0.1, 3},
        {"1e400", INFINITY, 5},
        {"123456789012345", 123456789012345.0, 15},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value, ReadLeadingNumber(c.text));
        EXPECT_EQ(c.length, LeadingNumberLength(c.text));
    }
}

// A value field takes signs, digits, the point and both exponent letters, and nothing else:
// no blank, no comma, no other letter, not the end of a text.
TEST(NumberFormatTest, ValueFieldsTakeOnlyTheCharactersOfANumber)
{
    for (int c = -128; c < 128; c++) {
        bool expected = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
        EXPECT_EQ(expected, IsValueCharacter(static_cast<char>(c))) << "character " << c;
    }
}

// Short numbers are read without the C library; every text gives the same bits as its
// strtod, including the cases at the edge of the short way (15 digits, powers of ten up to
// 22) and beyond it.
TEST(NumberFormatTest, ValueTextsGiveTheBitsOfTheCLibrary)
{
    std::vector<std::string> texts = {
        "0", "-0", "+0.0", "9.81", "14", "0.000001", "1E6", "1e-6", "2.5E-3", "-7.25e+2",
        "0.1", "0.3", "123456789012345", "1234567890123456", "0.123456789012345",
        "1.23456789012345E22", "1.23456789012345E23", "1E22", "1E-22", "1E23", "1E-23",
        "4.7E-9", "6.674E-11", "1E-300", "2.5E300", "00000000000000000012.5", "0.0000000000000000000001",
        "9007199254740993", "999999999999999", "1.", ".5", "-.25E1", "5E-324", "1e400",
    };
    // And a sweep of digit strings against powers of ten near the edges.
    unsigned seed = 12345;
    for (int i = 0; i < 3000; i++) {
        seed = seed * 1103515245u + 12345u;
        int digits = 1 + static_cast<int>((seed >> 8) % 17);
        std::string t;
        for (int d = 0; d < digits; d++) {
            seed = seed * 1103515245u + 12345u;
            t += static_cast<char>('0' + (seed >> 16) % 10);
        }
        seed = seed * 1103515245u + 12345u;
        int point = static_cast<int>((seed >> 8) % (digits + 1));
        t.insert(t.begin() + point, '.');
        seed = seed * 1103515245u + 12345u;
        int exponent = static_cast<int>((seed >> 8) % 61) - 30;
        t += "E" + std::to_string(exponent);
        texts.push_back(t);
    }
    for (const std::string &t : texts) {
        SCOPED_TRACE(t);
        double expected = strtod(t.c_str(), nullptr), got = ReadLeadingNumber(t.c_str());
        EXPECT_EQ(0, memcmp(&expected, &got, sizeof got)) << got << " against " << expected;
    }
}

// Up to 19 digits with any power of ten are read through 128-bit powers of five, falling back
// to strtod only near halfway points and outside the normal doubles: every text still gives
// the bits of strtod, over every power of ten of the table and past both its ends.
TEST(NumberFormatTest, WideValueTextsGiveTheBitsOfTheCLibrary)
{
    std::vector<std::string> texts = {
        "1E-300", "-1E-300", "1e300", "0E-400", "-0E500", "0.000E99999999999",
        "9007199254740993", "9007199254740993E10", "9007199254740995E-10",
        "18446744073709551615", "18446744073709551616", "1844674407370955161.5E-300",
        "519547522832531e12", "2.2250738585072011e-308", "2.2250738585072014e-308",
        "2.2250738585072009e-308", "4.9406564584124654e-324", "2.4703282292062327e-324",
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308",
        "9999999999999999999E-326", "1E-326", "1E-327", "1E308", "1E309", "9.999999999999999999E307",
        "7.2057594037927933e16", "1.00000000000000011102230246251565404236316680908203125",
        "123456789012345678E-400", "6.02214076E23", "1.602176634E-19", "6.62607015E-34",
    };
    unsigned seed = 424242;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int i = 0; i < 200000; i++) {
        int digits = 1 + static_cast<int>(next() % 21);
        std::string t = (next() % 4 == 0) ? "-" : "";
        for (int d = 0; d < digits; d++)
            t += static_cast<char>('0' + next() % 10);
        if (next() % 2)
            t.insert(t.begin() + (t[0] == '-') + static_cast<int>(next() % (digits + 1)), '.');
        t += (next() % 2 ? "E" : "e") + std::to_string(static_cast<int>(next() % 680) - 350);
        texts.push_back(t);
    }
    // Texts of 17 to 19 digits near the halfway point of two neighbouring doubles, where
    // rounding is hardest.
    for (int i = 0; i < 20000; i++) {
        uint64_t bits = (uint64_t(next()) << 40) ^ (uint64_t(next()) << 16) ^ next();
        bits &= 0x7FEFFFFFFFFFFFFFu;
        double a, b;
        memcpy(&a, &bits, sizeof a);
        b = nextafter(a, INFINITY);
        char text[64];
        snprintf(text, sizeof text, "%.*e", 16 + static_cast<int>(next() % 3), a / 2 + b / 2);
        texts.push_back(text);
    }
    for (const std::string &t : texts) {
        double expected = strtod(t.c_str(), nullptr), got = ReadLeadingNumber(t.c_str());
        ASSERT_EQ(0, memcmp(&expected, &got, sizeof got)) << t << ": " << got << " against " << expected;
    }
}

// The fixed notation is written without the C library: the same texts as "%.*f" with its
// rounding (to nearest, ties to even) over every magnitude that uses it, and on the halves
// that are exact ties.
TEST(NumberFormatTest, FixedNotationRoundsAsFormattedOutputDoes)
{
    auto reference = [](double v) {
        double a = fabs(v);
        int p = a >= 10000 ? 1 : a >= 1000 ? 2 : a >= 100 ? 3 : a >= 10 ? 4 : a >= 1 ? 5
              : a >= 0.1 ? 6 : a >= 0.01 ? 7 : 8;
        char text[64];
        snprintf(text, sizeof text, "%.*f", p, v);
        std::string t = text;
        while (!t.empty() && t.back() == '0')
            t.pop_back();
        if (!t.empty() && t.back() == '.')
            t.pop_back();
        return t;
    };
    std::vector<double> values = {1e-6, 1e6, 0.1, 0.01, 1, 10, 100, 1000, 10000, 999999.96,
                                  9.999995, 0.0999999999, 1.015625, 2.5, -1.015625, 0.125,
                                  0.000001953125, 12345.65, 12345.75, -0.00390625, 99999.95,
                                  nextafter(1e6, 0), nextafter(1e-6, 1)};
    // Exact ties: odd multiples of 2^-(p+1) at each decimal count.
    for (int k = 1; k < 400; k += 2) {
        values.push_back(k / 64.0);
        values.push_back(k / 128.0 + 100);
        values.push_back(k / 512.0 / 8.0);
    }
    unsigned long long seed = 88172645463325252ull;
    for (int i = 0; i < 20000; i++) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        double unit = static_cast<double>(seed >> 11) / 9007199254740992.0;  // [0, 1)
        double v = pow(10.0, -6 + 12 * unit);
        values.push_back((seed & 1) ? -v : v);
    }
    for (double v : values) {
        if (fabs(v) > 1e6 || fabs(v) < 1e-6)
            continue;
        char text[FIELD_BYTES];
        FormatNumber(text, v);
        ASSERT_EQ(reference(v), text) << std::hexfloat << v;
    }
}

}  // namespace
