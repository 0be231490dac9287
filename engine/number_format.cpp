// The short text shown for computed numbers: about six significant digits, at most 12
// characters.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/engine.h"

namespace {

// An unsigned number of 128 bits in two halves.
struct Wide {
    uint64_t high, low;
};

// a × b for a below 2^53 and b below 2^32.
Wide Multiply(uint64_t a, uint32_t b)
{
    uint64_t low = (a & 0xFFFFFFFFu) * b;
    uint64_t middle = (a >> 32) * b;
    uint64_t sum = low + (middle << 32);
    Wide w = {(middle >> 32) + (sum < low), sum};
    return w;
}

bool Below(Wide a, Wide b)
{
    return a.high < b.high || (a.high == b.high && a.low < b.low);
}

// v rounded to p decimals (1 to 8) as the whole number v × 10^p, for 1e-6 <= |v| <= 1e6,
// exactly as formatted output rounds: to nearest, ties to even. v is m × 2^-s with a whole
// m of 53 bits, so v × 10^p is m × 5^p / 2^(s - p), at most 85 bits over a shift of 25 to
// 71 bits.
uint64_t ScaledAndRounded(double a, int p)
{
    static const uint32_t powersOfFive[] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
    int e;
    double f = frexp(a, &e);
    uint64_t m = static_cast<uint64_t>(ldexp(f, 53));
    int shift = 53 - e - p;
    Wide w = Multiply(m, powersOfFive[p]);
    uint64_t whole;
    Wide rest, half;
    if (shift < 64) {
        whole = (w.high << (64 - shift)) | (w.low >> shift);
        rest.high = 0;
        rest.low = w.low & ((uint64_t(1) << shift) - 1);
        half.high = 0;
        half.low = uint64_t(1) << (shift - 1);
    } else {
        int over = shift - 64;
        whole = w.high >> over;
        rest.high = w.high & ((uint64_t(1) << over) - 1);
        rest.low = w.low;
        half.high = over > 0 ? uint64_t(1) << (over - 1) : 0;
        half.low = over > 0 ? 0 : uint64_t(1) << 63;
    }
    if (Below(half, rest) || (!Below(rest, half) && (whole & 1) != 0))
        whole++;
    return whole;
}

// The fixed notation with p decimals of v, 1e-6 <= |v| <= 1e6, without the C library.
void FormatFixed(char *text, double v, int p)
{
    static const uint64_t powersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                                           100000000};
    uint64_t scaled = ScaledAndRounded(fabs(v), p);
    uint64_t whole = scaled / powersOfTen[p], fraction = scaled % powersOfTen[p];
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    int k = 0;
    if (v < 0)
        text[k++] = '-';
    while (n > 0)
        text[k++] = digits[--n];
    text[k++] = '.';
    for (int i = p - 1; i >= 0; i--) {
        text[k + i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    text[k + p] = '\0';
}

// The decimals of the fixed notation for a magnitude a of at most 1e6.
int FixedDecimals(double a)
{
    if (a >= 10000)
        return 1;
    if (a >= 1000)
        return 2;
    if (a >= 100)
        return 3;
    if (a >= 10)
        return 4;
    if (a >= 1)
        return 5;
    if (a >= 0.1)
        return 6;
    if (a >= 0.01)
        return 7;
    return 8;
}

// The smallest magnitude that "%.4e" writes as 1.7977e+308.
const double LARGEST_ROUNDED_UP = 1.79765e308;

}  // namespace

double ShownUnit(double v)
{
    static const double fixedUnits[] = {1, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};
    double a = fabs(v);
    if (!isfinite(v))
        return HUGE_VAL;
    if (a <= 1e6 && (a == 0.0 || a >= 1e-6))
        return fixedUnits[FixedDecimals(a)];
    // The exponent as printed: rounding may carry into it (9.99996e6 prints as 1.0000e+07).
    char text[FIELD_BYTES], unit[FIELD_BYTES];
    FormatNumber(text, v);
    const char *e = strchr(text, 'e');
    snprintf(unit, sizeof unit, "1E%d", atoi(e + 1) - 4);
    return ReadLeadingNumber(unit);
}

void FormatNumber(char *text, double v)
{
    double a = fabs(v);

    // The C libraries disagree on how they spell infinities and not-a-number values.
    if (isnan(v)) {
        strcpy(text, "nan");
        return;
    }
    if (isinf(v)) {
        strcpy(text, v < 0 ? "-inf" : "inf");
        return;
    }
    if (a > 1e6 || (a > 0.0 && a < 1e-6)) {
        // From 1.79765e308 up, the rounded text 1.7977e+308 lies beyond the largest double
        // and would read back as infinity: the last digit is cut instead.
        if (a >= LARGEST_ROUNDED_UP)
            strcpy(text, v < 0 ? "-1.7976e+308" : "1.7976e+308");
        else
            snprintf(text, FIELD_BYTES, "%.4e", v);
        return;
    }

    int p = FixedDecimals(a);
    // Zero keeps the C library's spelling of its sign.
    if (a == 0.0)
        snprintf(text, FIELD_BYTES, "%.*f", p, v);
    else
        FormatFixed(text, v, p);

    int n = static_cast<int>(strlen(text));
    while (n > 0 && text[n - 1] == '0')
        text[--n] = '\0';
    if (n > 0 && text[n - 1] == '.')
        text[--n] = '\0';
}
