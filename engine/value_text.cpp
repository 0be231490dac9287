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

double ReadLeadingNumber(const char *text)
{
    // Leading blanks are passed over, as the C library's number reading does.
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        text++;
    int length = LeadingNumberLength(text);
    if (length == 0)
        return 0.0;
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
