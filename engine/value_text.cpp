// Value texts and the numbers in them.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "engine/engine.h"
#include "engine/powers_of_five.h"

const char VALUE_CHARACTERS[] = "+-0123456789.Ee";

bool IsValueCharacter(char c)
{
    return c != '\0' && strchr(VALUE_CHARACTERS, c) != nullptr;
}

static int IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int LeadingNumberLength(const char *text)
{
    int i = 0, digits = 0;

    if (text[i] == '+' || text[i] == '-')
        i++;
    while (IsDigit(text[i])) {
        i++;
        digits++;
    }
    if (text[i] == '.') {
        i++;
        while (IsDigit(text[i])) {
            i++;
            digits++;
        }
    }
    if (digits == 0)
        return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        int j = i + 1;
        if (text[j] == '+' || text[j] == '-')
            j++;
        if (IsDigit(text[j])) {
            while (IsDigit(text[j]))
                j++;
            i = j;
        }
    }
    return i;
}

namespace {

// Powers of ten that doubles hold exactly.
const double exactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};
const int LARGEST_EXACT_POWER = 22;
const int MOST_EXACT_DIGITS = 15;  // 10^15 < 2^53: every such digit string is an exact double
const int MOST_WHOLE_DIGITS = 19;  // 10^19 < 2^64
const int LARGEST_EXPONENT_READ = 9999;  // beyond it every text is 0 or out of range

// A decimal number as its significant digits, a power of ten and a sign.
struct Decimal {
    uint64_t digits;
    int significant;  // digits counted from the first one that is not 0
    int scale;        // the number is digits × 10^scale
    bool negative;
};

// Reads the decimal number of length characters (as LeadingNumberLength measured it).
// Returns false when it has more significant digits than 64 bits hold.
bool ReadDecimal(const char *text, int length, Decimal &d)
{
    int i = 0;
    d.negative = false;
    if (text[i] == '+' || text[i] == '-')
        d.negative = text[i++] == '-';
    d.digits = 0;
    d.significant = 0;
    d.scale = 0;
    bool point = false;
    for (; i < length && text[i] != 'e' && text[i] != 'E'; i++) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        if (d.digits != 0 || text[i] != '0')
            d.significant++;
        if (d.significant > MOST_WHOLE_DIGITS)
            return false;
        d.digits = d.digits * 10 + (text[i] - '0');
        if (point)
            d.scale--;
    }
    if (i < length) {
        int exponent = 0;
        bool negativeExponent = false;
        i++;
        if (text[i] == '+' || text[i] == '-')
            negativeExponent = text[i++] == '-';
        for (; i < length; i++) {
            if (exponent <= LARGEST_EXPONENT_READ)
                exponent = exponent * 10 + (text[i] - '0');
        }
        d.scale += negativeExponent ? -exponent : exponent;
    }
    return true;
}

// The value when the digits and the power of ten are exact doubles (at most 15 significant
// digits, a power of ten of at most 22 either way): then one multiplication or division
// rounds correctly, as strtod does. Returns false for every other number.
bool ReadShortNumber(const Decimal &d, double &value)
{
    if (d.significant > MOST_EXACT_DIGITS || d.scale < -LARGEST_EXACT_POWER ||
        d.scale > LARGEST_EXACT_POWER)
        return false;
    double v = static_cast<double>(d.digits);
    v = d.scale < 0 ? v / exactPowersOfTen[-d.scale] : v * exactPowersOfTen[d.scale];
    value = d.negative ? -v : v;
    return true;
}

// a × b as two 64-bit halves, from 32-bit pieces (the same on 32- and 64-bit builds).
void MultiplyWhole(uint64_t a, uint64_t b, uint64_t &high, uint64_t &low)
{
    uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32, bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
    uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    low = (middle << 32) | (ll & 0xFFFFFFFFu);
    high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
}

// A number of 192 bits at least 2^190 rounded to 53 bits, to nearest, ties to even:
// returns the 53 bits (2^52 to 2^53 - 1) and sets shift to the bits dropped.
uint64_t RoundTo53Bits(uint64_t top, uint64_t middle, uint64_t bottom, int &shift)
{
    int dropped = (top >> 63) ? 11 : 10;  // of the top word, below the 53 kept
    uint64_t kept = top >> dropped;
    uint64_t rest = top & ((uint64_t(1) << dropped) - 1), half = uint64_t(1) << (dropped - 1);
    bool belowRest = (middle | bottom) != 0;
    if (rest > half || (rest == half && (belowRest || (kept & 1))))
        kept++;
    shift = 128 + dropped;
    if (kept == (uint64_t(1) << 53)) {
        kept >>= 1;
        shift++;
    }
    return kept;
}

// The correctly rounded value of up to 19 digits times any power of ten whose result is a
// normal double. 5^scale lies between two 128-bit bounds; the digits times each bound are
// rounded to 53 bits, and where both give the same double so does every number between
// them, the exact one included (rounding never decreases). Returns false where they differ
// (a number within 2^-125 of its own of a halfway point) or the result is not a normal
// double well above the smallest; strtod reads those.
bool ReadWideNumber(const Decimal &d, double &value)
{
    if (d.digits == 0) {
        value = d.negative ? -0.0 : 0.0;
        return true;
    }
    if (d.scale < FIRST_POWER_OF_FIVE || d.scale > LAST_POWER_OF_FIVE)
        return false;
    const PowerOfFive &power = powersOfFive128[d.scale - FIRST_POWER_OF_FIVE];
    // The digits moved up to the top of 64 bits, so that the product is at least 2^190.
    int up = __builtin_clzll(d.digits);
    uint64_t w = d.digits << up;
    // w × M in three words, and w × (M + 1) = w × M + w.
    uint64_t lowHigh, lowLow, highHigh, highLow;
    MultiplyWhole(w, power.low, lowHigh, lowLow);
    MultiplyWhole(w, power.high, highHigh, highLow);
    uint64_t bottom = lowLow, middle = lowHigh + highLow;
    uint64_t top = highHigh + (middle < lowHigh);
    uint64_t bottom2 = bottom + w;
    uint64_t carry = bottom2 < bottom;
    uint64_t middle2 = middle + carry;
    uint64_t top2 = top + (middle2 < carry);
    int shift, shift2;
    uint64_t kept = RoundTo53Bits(top, middle, bottom, shift);
    uint64_t kept2 = RoundTo53Bits(top2, middle2, bottom2, shift2);
    if (kept != kept2 || shift != shift2)
        return false;
    // value = kept × 2^(shift + e + scale - up), kept = 1.f × 2^52
    int biased = shift + power.exponent + d.scale - up + 52 + 1023;
    if (biased < 2 || biased > 2046)
        return false;
    uint64_t bits = (uint64_t(biased) << 52) | (kept - (uint64_t(1) << 52));
    if (d.negative)
        bits |= uint64_t(1) << 63;
    memcpy(&value, &bits, sizeof value);
    return true;
}

}  // namespace

double ReadLeadingNumber(const char *text)
{
    // Leading blanks are passed over, as the C library's number reading does.
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        text++;
    int length = LeadingNumberLength(text);
    if (length == 0)
        return 0.0;
    double value;
    Decimal d;
    if (ReadDecimal(text, length, d) && (ReadShortNumber(d, value) || ReadWideNumber(d, value)))
        return value;
    // Only the decimal number itself reaches strtod, so that neither hexadecimal texts nor
    // "inf" and "nan" are read; strtod then rounds it correctly on every platform.
    char number[EQUATION_TEXT_BYTES + 1];
    if (length > EQUATION_TEXT_BYTES)
        length = EQUATION_TEXT_BYTES;
    memcpy(number, text, length);
    number[length] = '\0';
    return strtod(number, nullptr);
}

void CopyField(char *dest, const char *source, int maxChars)
{
    int i = 0;
    while (i < maxChars && source[i] != '\0') {
        dest[i] = source[i];
        i++;
    }
    dest[i] = '\0';
}
