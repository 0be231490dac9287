// The solver: computes the selected variable from the values typed for the others and
// writes the answer into its value field.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "engine/engine.h"
#include "worksheet/value_memory.h"

namespace {

const double CLOSE_ENOUGH = 0.1;
const int FIRST_PHASE_PASSES = 9;
const double FIRST_STEP = 0.1;
const int SEARCH_PASSES = 20;
const int BISECTION_PASSES = 99;
// The bisection stops when the bracket is this narrow relative to its ends' magnitude: far
// below the six digits an answer shows, whatever the magnitude of the root.
const double RELATIVE_WIDTH = 1e-12;

double Evaluate()
{
    EvaluateEquation();
    return compiledEquation.result;
}

void ReadFields()
{
    CompiledEquation &e = compiledEquation;
    for (int i = 0; i < e.variableCount; i++) {
        char text[FIELD_BYTES];
        engineHost->GetValueField(i, text, FIELD_CHARS);
        text[FIELD_CHARS] = '\0';
        memset(e.valueTexts[i], 0, FIELD_BYTES);
        CopyField(e.valueTexts[i], text, FIELD_CHARS);
        e.slotValues[e.variableSlots[i]] = ReadLeadingNumber(e.valueTexts[i]);
    }
}

// The secant-like first phase: gets x close to the target. A step that would leave the
// finite numbers is not taken: the search goes on from the last finite point.
void FirstPhase(double &x, double target)
{
    for (int pass = 0; pass < FIRST_PHASE_PASSES; pass++) {
        double c = 1.0;
        if (x == 0.0)
            x = 1.0;
        double d1 = Evaluate() - target;
        if (fabs(d1) < fabs(CLOSE_ENOUGH * target))
            return;
        x = x + 1.0;
        if (x == 0.0) {
            x = 1.0;
            c = 2.0;
        }
        double d2 = Evaluate() - target;
        if (d1 != d2) {
            double next = x + c * d1 / (d1 - d2);
            if (!isfinite(next))
                return;
            x = next;
        }
    }
}

// The two ends of a sign change, with the differences of the two sides there.
struct Bracket {
    double low, high;           // result below the target at low, above it at high
    double lowDifference, highDifference;
};

void ShowRange(const char *format, double low, double high)
{
    char message[800];  // room for two ends of 309 digits
    snprintf(message, sizeof message, format, low, high);
    engineHost->ShowMessage(message);
}

// Widens a search around x0 for a point on the other side of the target. Returns false
// after the message when there is none within the widest step.
bool FindBracket(double &x, double target, Bracket &b)
{
    double x0 = x;
    double step = FIRST_STEP;
    double r0 = Evaluate();
    double r = r0;
    bool above = r0 > target;  // then look for a point below the target
    bool found = false;
    bool computed = isfinite(r0);

    for (int pass = 0; pass < SEARCH_PASSES; pass++) {
        x = x0 + step;
        r = Evaluate();
        computed = computed || isfinite(r);
        if (above ? r < target : r > target) {
            found = true;
            break;
        }
        x = x0 - step;
        r = Evaluate();
        computed = computed || isfinite(r);
        if (above ? r < target : r > target) {
            found = true;
            break;
        }
        step = step * 2.0;
    }
    if (above) {
        b.low = x;
        b.high = x0;
        b.lowDifference = r - target;
        b.highDifference = r0 - target;
    } else {
        b.low = x0;
        b.high = x;
        b.lowDifference = r0 - target;
        b.highDifference = r - target;
    }
    if (!found) {
        if (!isfinite(b.low) || !isfinite(b.high))
            engineHost->ShowMessage("No solution found: the search\nwent beyond the largest\nnumbers.");
        else if (!computed)
            ShowRange("The equation could not be\ncomputed in the range\n%.0f to %.0f.", b.low, b.high);
        else
            ShowRange("No solution found in the range\n%.0f to %.0f.", b.low, b.high);
    }
    return found;
}

// Doubles in their order as integers: neighbouring doubles are neighbouring integers, and
// -0 and +0 are both 0.
int64_t OrderOf(double v)
{
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    const uint64_t sign = 0x8000000000000000u;
    if (bits & sign)
        return -static_cast<int64_t>(bits & ~sign);
    return static_cast<int64_t>(bits);
}

double FromOrder(int64_t k)
{
    uint64_t bits = k < 0 ? (static_cast<uint64_t>(-k) | 0x8000000000000000u) : static_cast<uint64_t>(k);
    double v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

double BisectionMidpoint(double low, double high)
{
    // Zero first when the ends have opposite signs: a root at zero is then met exactly.
    if ((low < 0.0 && high > 0.0) || (low > 0.0 && high < 0.0))
        return 0.0;
    double a = fabs(low), b = fabs(high);
    if (a != 0.0 && b != 0.0 && a <= 2.0 * b && b <= 2.0 * a) {
        // Ends of one magnitude: the midpoint of their values.
        double m = (low + high) * 0.5;
        return isfinite(m) ? m : low * 0.5 + high * 0.5;
    }
    // Ends of different magnitudes, or one of them zero: the midpoint in the order of the
    // doubles, which halves the number of doubles between them and so reaches a root of
    // any magnitude, or neighbouring doubles, within 64 passes.
    int64_t i = OrderOf(low), j = OrderOf(high);
    return FromOrder((i >> 1) + (j >> 1) + (i & j & 1));
}

bool BracketIsNarrow(double low, double high)
{
    double smaller = fabs(low) < fabs(high) ? fabs(low) : fabs(high);
    return fabs(high - low) <= RELATIVE_WIDTH * smaller;
}

namespace {

enum BisectionEnd {
    MET_TARGET,      // a midpoint gave exactly the target
    NARROW,          // the bracket is as narrow as an answer needs, or no double lies inside
    UNDEFINED,       // a midpoint could not be computed: no side to keep
    PASSES_USED,
};

// How many passes back the jump test looks at least: far enough that a continuous
// relation's difference has shrunk by orders of magnitude, near enough that the relation
// is as good as straight there.
const int LOOK_BACK = 16;

// A bracket's width and the larger difference at its ends.
struct BracketSize {
    double width;
    double difference;
};

BracketSize SizeOf(const Bracket &b)
{
    // The larger difference; one that is not a number (an end the search never computed)
    // counts for nothing.
    double low = fabs(b.lowDifference), high = fabs(b.highDifference);
    BracketSize size = {fabs(b.high - b.low), (low >= high || high != high) ? low : high};
    return size;
}

// Why the bisection stopped, after how many evaluations, and the bracket as it was
// LOOK_BACK to 2 * LOOK_BACK - 1 passes before the end (or at the start).
struct Bisection {
    BisectionEnd end;
    int passes;
    BracketSize earlier;
};

// Narrows the bracket; x is left at the last midpoint tried.
Bisection Bisect(double &x, double target, Bracket &b)
{
    Bisection result = {PASSES_USED, 0, SizeOf(b)};
    BracketSize latest = result.earlier;  // taken every LOOK_BACK passes
    for (int pass = 0; pass < BISECTION_PASSES; pass++) {
        if (BracketIsNarrow(b.low, b.high)) {
            result.end = NARROW;
            return result;
        }
        double m = BisectionMidpoint(b.low, b.high);
        if (m == b.low || m == b.high) {
            result.end = NARROW;
            return result;
        }
        x = m;
        double difference = Evaluate() - target;
        result.passes = pass + 1;
        if (difference == 0.0) {
            result.end = MET_TARGET;
            return result;
        }
        if (difference < 0.0) {
            b.low = x;
            b.lowDifference = difference;
        } else if (difference > 0.0) {
            b.high = x;
            b.highDifference = difference;
        } else {
            result.end = UNDEFINED;
            return result;
        }
        if (result.passes % LOOK_BACK == 0) {
            result.earlier = latest;
            latest = SizeOf(b);
        }
    }
    return result;
}

// What the bisection found out about the relation near the answer.
enum Nearby {
    CONTINUOUS,
    JUMPS,         // a pole or a step
    UNCOMPUTABLE,  // a point of the last bracket gave no number
};

void WarnOfJump(Nearby nearby, double difference)
{
    if (nearby == UNCOMPUTABLE || !isfinite(difference)) {
        engineHost->ShowMessage(
            "The equation may jump at\nthis value: the right side\ncannot be computed near it.");
        return;
    }
    char shown[FIELD_BYTES], message[120];
    FormatNumber(shown, difference);
    snprintf(message, sizeof message,
             "The equation may jump at\nthis value: the two sides\nstill differ by %s.", shown);
    engineHost->ShowMessage(message);
}

// Bisection and the answer: the end of the last bracket nearer the target, evaluated last.
// Tells whether the relation seems to jump there. Over the last passes, a continuous
// relation's difference of the two sides shrinks with the bracket (as fast as its width
// where the relation is smooth; the test asks for the square root of that), down to the
// best a double can do; across a pole or a step it does not shrink.
Nearby SolveInBracket(double &x, double target, Bracket &b)
{
    Bisection run = Bisect(x, target, b);
    if (run.end == MET_TARGET)
        return CONTINUOUS;

    bool lowBetter = fabs(b.lowDifference) <= fabs(b.highDifference);
    double best = lowBetter ? b.low : b.high;
    double bestDifference = lowBetter ? b.lowDifference : b.highDifference;
    // The answer's own evaluation is the last one (its log errors count); within the
    // bisection's passes, so that a solve stays within its 158 evaluations.
    if (x != best && run.passes < BISECTION_PASSES) {
        x = best;
        Evaluate();
    }
    if (run.end == UNDEFINED)
        return UNCOMPUTABLE;
    double shrink = sqrt(fabs(b.high - b.low) / run.earlier.width);
    return fabs(bestDifference) <= run.earlier.difference * shrink ? CONTINUOUS : JUMPS;
}

}  // namespace

void SolveEquation()
{
    CompiledEquation &e = compiledEquation;
    int selected = e.selectedVariable;

    // An equation without variables has nothing to solve for.
    if (e.variableCount == 0 || selected < 0 || selected >= e.variableCount)
        return;
    ReadFields();

    double &x = e.slotValues[e.variableSlots[selected]];
    double target = e.slotValues[e.variableSlots[0]];
    Nearby nearby = CONTINUOUS;

    if (selected == 0) {
        x = Evaluate();
    } else {
        Bracket bracket;
        FirstPhase(x, target);
        if (!FindBracket(x, target, bracket))
            return;
        nearby = SolveInBracket(x, target, bracket);
    }

    if (e.errorCount != 0) {
        engineHost->SetValueField(selected, "");
        engineHost->ShowMessage("Error - log of a negative number.");
        return;
    }
    char answer[FIELD_BYTES] = {};
    FormatNumber(answer, x);
    engineHost->SetValueField(selected, answer);
    memcpy(e.valueTexts[selected], answer, FIELD_BYTES);
    RememberValues();
    if (nearby != CONTINUOUS)
        WarnOfJump(nearby, e.result - target);
}
