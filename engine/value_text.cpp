// Value texts and the numbers in them.
#include <stdlib.h>
#include <string.h>

#include "engine/engine.h"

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

// The value of a decimal number of length characters when it has at most 15 significant
// digits and a power of ten of at most 22 either way: then the digits and the power are
// exact doubles and one multiplication or division rounds correctly, as strtod does.
// Returns false for every other number.
bool ReadShortNumber(const char *text, int length, double &value)
{
    int i = 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    long long digits = 0;
    int significant = 0, scale = 0;
    bool point = false;
    for (; i < length && text[i] != 'e' && text[i] != 'E'; i++) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        if (digits != 0 || text[i] != '0')
            significant++;
        if (significant > MOST_EXACT_DIGITS)
            return false;
        digits = digits * 10 + (text[i] - '0');
        if (point)
            scale--;
    }
    if (i < length) {
        int exponent = 0;
        bool negativeExponent = false;
        i++;
        if (text[i] == '+' || text[i] == '-')
            negativeExponent = text[i++] == '-';
        for (; i < length; i++) {
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > 2 * LARGEST_EXACT_POWER)
                return false;
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    if (scale < -LARGEST_EXACT_POWER || scale > LARGEST_EXACT_POWER)
        return false;
    double v = static_cast<double>(digits);
    v = scale < 0 ? v / exactPowersOfTen[-scale] : v * exactPowersOfTen[scale];
    value = negative ? -v : v;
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
    if (ReadShortNumber(text, length, value))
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
