// The solver: computes the selected variable from the values typed for the others and
// writes the answer into its value field.
#include <math.h>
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
const double TOLERANCE = 1e-9;
// A difference left after bisection larger than this share of the target's magnitude
// (and of 1) is no rounding: the relation jumps between two neighbouring values.
const double JUMP_SHARE = 1e-6;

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

// The secant-like first phase: gets x close to the target.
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
        if (d1 != d2)
            x = x + c * d1 / (d1 - d2);
    }
}

// Widens a search around x0 for a point on the other side of the target. Returns false
// after the message when there is none within the widest step.
bool FindBracket(double &x, double target, double &low, double &high)
{
    double x0 = x;
    double step = FIRST_STEP;
    bool above = Evaluate() > target;  // then look for a point below the target
    bool found = false;

    for (int pass = 0; pass < SEARCH_PASSES; pass++) {
        x = x0 + step;
        double r = Evaluate();
        if (above ? r < target : r > target) {
            found = true;
            break;
        }
        x = x0 - step;
        r = Evaluate();
        if (above ? r < target : r > target) {
            found = true;
            break;
        }
        step = step * 2.0;
    }
    if (above) {
        low = x;
        high = x0;
    } else {
        low = x0;
        high = x;
    }
    if (!found) {
        char message[800];
        snprintf(message, sizeof message, "No solution found in the range\n%.0f to %.0f.", low,
                 high);
        engineHost->ShowMessage(message);
    }
    return found;
}

// Returns true when the last midpoint met the tolerance.
bool Bisect(double &x, double target, double low, double high)
{
    for (int pass = 0; pass < BISECTION_PASSES; pass++) {
        x = (low + high) * 0.5;
        double r = Evaluate();
        if (fabs(r - target) < TOLERANCE)
            return true;
        if (r < target)
            low = x;
        if (r > target)
            high = x;
    }
    return false;
}

void WarnOfJump(double difference)
{
    char shown[FIELD_BYTES], message[120];
    FormatNumber(shown, difference);
    snprintf(message, sizeof message,
             "The equation may jump at\nthis value: the two sides\nstill differ by %s.", shown);
    engineHost->ShowMessage(message);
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
    bool jumped = false;

    if (selected == 0) {
        x = Evaluate();
    } else {
        double low, high;
        FirstPhase(x, target);
        if (!FindBracket(x, target, low, high))
            return;
        if (!Bisect(x, target, low, high)) {
            double difference = e.result - target;
            double scale = fabs(target) > 1.0 ? fabs(target) : 1.0;
            jumped = !(fabs(difference) <= JUMP_SHARE * scale);
        }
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
    if (jumped)
        WarnOfJump(e.result - target);
}
