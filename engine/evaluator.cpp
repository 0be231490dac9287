// The evaluator: runs the compiled programs, groups first, and leaves the right side's
// value in result. Bad arguments are floored or limited, never reported.
#include <math.h>

#include "engine/engine.h"

namespace {

const double DIVISOR_FLOOR = 1e-33;
const double ARC_LIMIT = 0.999999999999;
const double DEGREE_FACTOR = 57.2957795131;
const double RADIAN_FACTOR = 0.01745329251993791;

bool IsOperand(unsigned char b)
{
    return b >= OPERAND_BASE && b <= OPERAND_LAST;
}

// Operand bytes beyond the slot table (a stray byte of a text outside the language) read 0.
double OperandValue(unsigned char b)
{
    int slot = b - OPERAND_BASE;
    if (!IsOperand(b) || slot >= MAX_SLOTS)
        return 0.0;
    return compiledEquation.slotValues[slot];
}

double Logarithm(double x, bool base10)
{
    if (x < DIVISOR_FLOOR) {
        compiledEquation.errorCount++;
        x = DIVISOR_FLOOR;
    }
    return base10 ? log10(x) : log(x);
}

double LimitArc(double x)
{
    if (x < -ARC_LIMIT)
        return -ARC_LIMIT;
    if (x > ARC_LIMIT)
        return ARC_LIMIT;
    return x;
}

double ApplyFunction(unsigned char code, double x)
{
    switch (code) {
    case CODE_SQR:
        return x < 0.0 ? 0.0 : sqrt(x);
    case CODE_LN:
        return Logarithm(x, false);
    case CODE_LOG:
        return Logarithm(x, true);
    case CODE_EXP:
        return exp(x);
    case CODE_ABS:
        return fabs(x);
    case CODE_ACOS:
        return acos(LimitArc(x));
    case CODE_COSH:
        return cosh(x);
    case CODE_COS:
        return cos(x);
    case CODE_ASIN:
        return asin(LimitArc(x));
    case CODE_SINH:
        return sinh(x);
    case CODE_SIN:
        return sin(x);
    case CODE_ATAN:
        return atan(x);
    case CODE_TANH:
        return tanh(x);
    case CODE_TAN:
        return tan(x);
    case CODE_DEG:
        return x * DEGREE_FACTOR;
    case CODE_RAD:
        return x * RADIAN_FACTOR;
    }
    return x;
}

// A plain operand as divisor: anything strictly inside the floor becomes +1e-33.
double FloorOperandDivisor(double d)
{
    if (d > -DIVISOR_FLOOR && d < DIVISOR_FLOOR)
        return DIVISOR_FLOOR;
    return d;
}

// A function's or a power's result as divisor keeps its sign (0 counts as positive).
double FloorResultDivisor(double d)
{
    if (d > -DIVISOR_FLOOR && d < 0.0)
        return -DIVISOR_FLOOR;
    if (d >= 0.0 && d < DIVISOR_FLOOR)
        return DIVISOR_FLOOR;
    return d;
}

struct RunState {
    double current;
    double sum;
    double sign;
    double factor;
    double dividend;
    bool multiplyPending;
    bool dividePending;
};

void ApplyPending(RunState &s, bool plainOperand)
{
    if (s.multiplyPending) {
        s.current = s.current * s.factor;
        s.multiplyPending = false;
    }
    if (s.dividePending) {
        double divisor = plainOperand ? FloorOperandDivisor(s.current) : FloorResultDivisor(s.current);
        s.current = s.dividend / divisor;
        s.dividePending = false;
    }
}

double RunProgram(const unsigned char *program)
{
    RunState s = {0.0, 0.0, 1.0, 0.0, 0.0, false, false};

    for (int i = 0; i < PROGRAM_BYTES && program[i] != '\0'; i++) {
        unsigned char b = program[i];
        if (IsOperand(b)) {
            s.current = OperandValue(b);
            ApplyPending(s, true);
        } else if (b == '+' || b == '-') {
            s.sum = s.sum + s.sign * s.current;
            s.sign = (b == '+') ? 1.0 : -1.0;
            s.current = 0.0;
            s.multiplyPending = false;
            s.dividePending = false;
        } else if (b == '*') {
            s.factor = s.current;
            s.multiplyPending = true;
        } else if (b == '/') {
            s.dividend = s.current;
            s.dividePending = true;
        } else if (b >= CODE_SQR && b <= CODE_RAD) {
            // A code byte at the end of its program has no argument: it reads 0.
            unsigned char argument = (i + 1 < PROGRAM_BYTES) ? program[i + 1] : 0;
            if (argument != '\0')
                i++;
            s.current = ApplyFunction(b, OperandValue(argument));
            ApplyPending(s, false);
        } else if (b == CODE_POWER) {
            unsigned char base = (i + 1 < PROGRAM_BYTES) ? program[i + 1] : 0;
            unsigned char exponent = (base != '\0' && i + 2 < PROGRAM_BYTES) ? program[i + 2] : 0;
            double x = OperandValue(base), y = OperandValue(exponent);
            i += (base != '\0') + (exponent != '\0');
            s.current = SignedPower(x, y);
            ApplyPending(s, false);
        }
        // Any other byte (a stray "=", "." or code) is passed over.
    }
    return s.sign * s.current + s.sum;
}

}  // namespace

double SignedPower(double x, double y)
{
    double r = pow(fabs(x), y);
    double whole = trunc(y);
    bool oddWhole = isfinite(whole) && fmod(whole, 2.0) != 0.0;
    return (x < 0.0 && oddWhole) ? -r : r;
}

long evaluationCount;

void EvaluateEquation()
{
    CompiledEquation &e = compiledEquation;

    evaluationCount++;
    e.errorCount = 0;
    for (int m = MAX_PROGRAMS - 1; m >= 0; m--) {
        if (e.programs[m][0] == '\0')
            continue;
        double value = RunProgram(e.programs[m]);
        int target = e.programTargets[m];
        if (target >= 0 && target < MAX_SLOTS)
            e.slotValues[target] = value;
    }
    int target = e.programTargets[0];
    if (target >= 0 && target < MAX_SLOTS)
        e.result = e.slotValues[target];
}
