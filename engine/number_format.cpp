// The short text shown for computed numbers: about six significant digits, at most 12
// characters.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "engine/engine.h"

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
        snprintf(text, FIELD_BYTES, "%.4e", v);
        return;
    }

    int p;
    if (a >= 10000)
        p = 1;
    else if (a >= 1000)
        p = 2;
    else if (a >= 100)
        p = 3;
    else if (a >= 10)
        p = 4;
    else if (a >= 1)
        p = 5;
    else if (a >= 0.1)
        p = 6;
    else if (a >= 0.01)
        p = 7;
    else
        p = 8;
    snprintf(text, FIELD_BYTES, "%.*f", p, v);

    int n = static_cast<int>(strlen(text));
    while (n > 0 && text[n - 1] == '0')
        text[--n] = '\0';
    if (n > 0 && text[n - 1] == '.')
        text[--n] = '\0';
}
