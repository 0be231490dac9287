// The evaluator: runs the compiled programs, groups first, and leaves the right side's
// value in result. Bad arguments are floored or limited, never reported.
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "engine/engine.h"
#include "engine/two_over_pi.h"

namespace {

// A double split into two halves of at most 26 bits, whose products are exact (Dekker).
struct Halves {
    double high, low;
};

inline Halves Split(double a)
{
    const double splitter = 134217729.0;  // 2^27 + 1
    double c = splitter * a;
    double high = c - (c - a);
    return {high, a - high};
}

// The rounding error of product = a × b, exactly (Dekker, no fused multiply-add).
inline double ProductError(double product, Halves a, Halves b)
{
    return ((a.high * b.high - product) + a.high * b.low + a.low * b.high) + a.low * b.low;
}

// The third and fourth powers from exact products, rounded once at the end: the correctly
// rounded power (the C libraries' pow is not always, and not alike on every platform).
// Only for magnitudes whose products neither overflow nor lose their low parts.
inline bool HasExactPowers(double a)
{
    return a > 0x1p-200 && a < 0x1p200;
}

inline double ExactCube(double a)
{
    Halves h = Split(a);
    double square = a * a, e = ProductError(square, h, h);
    double q = square * a, f = ProductError(q, Split(square), h);
    return q + (f + e * a);
}

inline double ExactFourth(double a)
{
    Halves h = Split(a);
    double square = a * a, e = ProductError(square, h, h);
    Halves s = Split(square);
    double q = square * square, f = ProductError(q, s, s);
    return q + (f + (2.0 * square * e + e * e));
}


// Sine and cosine with the argument reduced exactly: x less the nearest whole multiple n of
// pi/2, from the bits of 2/pi, to an angle r of at most pi/4 as two doubles, then series
// in r. The x87 instructions that one C library uses reduce by a 66-bit pi, so that their
// values for large arguments are wrong in every digit; these give the same figures on every
// build (double arithmetic only, no fused operations).

// The angle of at most pi/4 and the quadrant n (mod 4) of x = n × pi/2 + r, for |x| > pi/4.
struct Reduced {
    double high, low;  // r = high + low
    int quadrant;
};

// 32 bits of 2/pi from bit first on (bit 1 is the first after the point); 0 beyond the table.
uint32_t TwoOverPiBits(int first)
{
    int word = (first - 1) / 32, shift = (first - 1) % 32;
    uint64_t a = word < TWO_OVER_PI_WORDS ? twoOverPi[word] : 0;
    uint64_t b = word + 1 < TWO_OVER_PI_WORDS ? twoOverPi[word + 1] : 0;
    return static_cast<uint32_t>((((a << 32) | b) << shift) >> 32);
}

// 64 bits of the 256-bit number p (eight words, least significant first) from bit lowest
// on, 0 <= lowest <= 192.
uint64_t BitsOf(const uint32_t *p, int lowest)
{
    int word = lowest / 32, shift = lowest % 32;
    uint64_t low = p[word] | static_cast<uint64_t>(p[word + 1]) << 32;
    uint64_t above = word + 2 < 8 ? p[word + 2] : 0;
    return shift == 0 ? low : (low >> shift) | (above << (64 - shift));
}

const int WINDOW_WORDS = 6;  // the 192 bits of 2/pi that matter for one x

// pi/2 as the sum of three doubles, and 2/pi rounded.
const double HALF_PI_1 = 1.5707963267948966;
const double HALF_PI_2 = 6.123233995736766e-17;
const double HALF_PI_3 = -1.4973849048591698e-33;
const double TWO_OVER_PI = 0.6366197723675814;
// Below this the quadrant n fits 20 bits and n times each part of pi/2 is exact as a
// double and its rounding error.
const double SHORT_REDUCTION_LIMIT = 1048576.0;

// a - b rounded, and in error what the rounding lost, exactly (Knuth's two-sum).
double TwoDifference(double a, double b, double &error)
{
    double d = a - b;
    double back = d - a;
    error = (a - (d - back)) - (b + back);
    return d;
}

// pi/2 as parts of 33, 33 and 53 bits: for a quadrant n below 2^20, n times each of the
// first two is exact as a double.
const double HALF_PI_33A = 0x1.921fb544p+0;
const double HALF_PI_33B = 0x1.0b4611a6p-34;
const double HALF_PI_33C = 0x1.3198a2e037073p-69;
// The everyday reduction leaves an error of about 1e-30; an angle below this takes the exact
// one, so that its digits stay right.
const double EVERYDAY_ANGLE_FLOOR = 0x1p-20;

// a - n × pi/2 for a below SHORT_REDUCTION_LIMIT whose angle lies far from 0: a - n × A and
// n × B exact (a and n × A lie within a factor of 2 of each other), the difference with
// its rounding error, then n × C off the larger part. False for an angle below
// EVERYDAY_ANGLE_FLOOR.
inline bool ReduceEveryday(double a, Reduced &r)
{
    // The nearest whole n: 1.5 × 2^52 added leaves no bits after the point, and the last
    // bits of the sum are those of n.
    const double ROUNDING_SHIFT = 0x1.8p52;
    double shifted = a * TWO_OVER_PI + ROUNDING_SHIFT;
    double n = shifted - ROUNDING_SHIFT;
    uint64_t bits;
    memcpy(&bits, &shifted, sizeof bits);
    double t = a - n * HALF_PI_33A;
    double l1;
    double h1 = TwoDifference(t, n * HALF_PI_33B, l1);
    double p3 = n * HALF_PI_33C;
    double high = h1 - p3;
    if (!(fabs(high) >= EVERYDAY_ANGLE_FLOOR))
        return false;
    // |h1| is far above p3 (at most 2e-15): the rounding error of high, exactly.
    double low = l1 + ((h1 - high) - p3);
    r.high = high + low;
    r.low = low - (r.high - high);
    r.quadrant = static_cast<int>(bits & 3);
    return true;
}

// a - n × pi/2 for a below SHORT_REDUCTION_LIMIT: n × HALF_PI_1 and n × HALF_PI_2 as their
// rounded products and exact errors; a - n × HALF_PI_1 is exact, since the two lie within a
// factor of 2 of each other; the rest is taken off with the rounding errors kept, so that an
// angle far below the products (down to about 2^-60) keeps all its digits.
Reduced ReduceShort(double a)
{
    int whole = static_cast<int>(a * TWO_OVER_PI + 0.5);  // a >= 0: truncation rounds down
    double n = whole;
    Halves h = Split(n);
    double p1 = n * HALF_PI_1, e1 = ProductError(p1, h, Split(HALF_PI_1));
    double p2 = n * HALF_PI_2, e2 = ProductError(p2, h, Split(HALF_PI_2));
    double t = a - p1;
    double l1, l2;
    double h1 = TwoDifference(t, e1, l1);
    double high = TwoDifference(h1, p2, l2);
    double low = (l1 + l2) - (e2 + n * HALF_PI_3);
    Reduced r;
    r.high = high + low;
    r.low = low - (r.high - high);
    r.quadrant = whole & 3;
    return r;
}

// Out of line, so that the everyday path keeps its registers and frame to itself.
[[gnu::noinline]] Reduced ReduceFar(double a)
{
    if (a < SHORT_REDUCTION_LIMIT)
        return ReduceShort(a);
    // a = m × 2^e with a whole m of 53 bits. The bits of 2/pi before bit e - 1 give
    // multiples of 4 in a × 2/pi, which do not change the quadrant: the window starts there.
    int exponent;
    double f = frexp(a, &exponent);
    uint64_t m = static_cast<uint64_t>(ldexp(f, 53));
    int e = exponent - 53;
    int first = e - 1 > 1 ? e - 1 : 1;
    uint32_t window[WINDOW_WORDS];  // least significant first
    for (int k = 0; k < WINDOW_WORDS; k++)
        window[WINDOW_WORDS - 1 - k] = TwoOverPiBits(first + 32 * k);

    uint32_t product[WINDOW_WORDS + 2] = {};
    const uint32_t halves[2] = {static_cast<uint32_t>(m), static_cast<uint32_t>(m >> 32)};
    for (int j = 0; j < 2; j++) {
        uint64_t carry = 0;
        for (int k = 0; k < WINDOW_WORDS; k++) {
            uint64_t t = static_cast<uint64_t>(halves[j]) * window[k] + product[j + k] + carry;
            product[j + k] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        product[j + WINDOW_WORDS] = static_cast<uint32_t>(carry);
    }
    // The point of a × 2/pi lies after bit point of the product (190 to 245).
    int point = first + 32 * WINDOW_WORDS - 1 - e;
    Reduced r;
    r.quadrant = static_cast<int>((product[point / 32] >> (point % 32)) & 1u) |
                 static_cast<int>(((product[(point + 1) / 32] >> ((point + 1) % 32)) & 1u) << 1);
    uint64_t high = BitsOf(product, point - 64), low = BitsOf(product, point - 128);
    double sign = 1.0;
    if (high >> 63) {
        // A fraction of one half or more: the next quadrant, less the rest.
        r.quadrant++;
        sign = -1.0;
        high = ~high;
        low = ~low + 1;
        if (low == 0)
            high++;
    }
    r.quadrant &= 3;
    // The fraction high:low × 2^-128 as two doubles, then times pi/2 in two doubles.
    if (high == 0 && low == 0) {
        r.high = r.low = 0.0;
        return r;
    }
    int shift = 0;
    if (high == 0) {
        high = low;
        low = 0;
        shift = 64;
    }
    int lead = __builtin_clzll(high);
    if (lead != 0) {
        high = (high << lead) | (low >> (64 - lead));
        low <<= lead;
        shift += lead;
    }
    double h = ldexp(static_cast<double>(high >> 11), -53 - shift);
    double l = ldexp(static_cast<double>(((high & 0x7FFu) << 53) | (low >> 11)), -117 - shift);
    double p = h * HALF_PI_1;
    double t = ProductError(p, Split(h), Split(HALF_PI_1)) + (h * HALF_PI_2 + l * HALF_PI_1);
    double sum = p + t;
    r.high = sign * sum;
    r.low = sign * (t - (sum - p));
    return r;
}

// The series of sin and cos for |r| <= pi/4 (and a little beyond), to the term whose
// successor is below 1e-19 of the value. The polynomials in z = r^2 are summed in pairs
// (Estrin's scheme), so that the products do not wait on one another.
double Polynomial8(double z, const double *c)
{
    double z2 = z * z;
    double low = (c[0] + c[1] * z) + (c[2] + c[3] * z) * z2;
    double high = (c[4] + c[5] * z) + (c[6] + c[7] * z) * z2;
    return low + high * (z2 * z2);
}

const double sineTerms[8] = {
    -1.0 / 6, 1.0 / 120, -1.0 / 5040, 1.0 / 362880,
    -1.0 / 39916800, 1.0 / 6227020800, -1.0 / 1307674368000, 1.0 / 355687428096000,
};
const double cosineTerms[8] = {
    1.0 / 24, -1.0 / 720, 1.0 / 40320, -1.0 / 3628800,
    1.0 / 479001600, -1.0 / 87178291200, 1.0 / 20922789888000, -1.0 / 6402373705728000,
};

inline double SineSeries(double r, double low)
{
    double z = r * r;
    return r + (r * (z * Polynomial8(z, sineTerms)) + low * (1.0 - 0.5 * z));
}

inline double CosineSeries(double r, double low)
{
    double z = r * r;
    double q = z * z * Polynomial8(z, cosineTerms);
    double half = 0.5 * z;
    double w = 1.0 - half;
    // 1 - half rounded, and what the rounding lost.
    return w + (((1.0 - w) - half) + (q - r * low));
}

const double QUARTER_PI = 0.7853981633974483;
// Below this sin(x) rounds to x and cos(x) to 1: x^2 / 6 and x^2 / 2 lie below half a unit
// of the last place.
const double TINY_ANGLE = 0x1p-27;

// sin(quadrant * pi/2 + r), r = high + low with |r| <= pi/4.
double SineInQuadrant(int quadrant, double high, double low)
{
    switch (quadrant & 3) {
    case 0: return SineSeries(high, low);
    case 1: return CosineSeries(high, low);
    case 2: return -SineSeries(high, low);
    default: return -CosineSeries(high, low);
    }
}

double ReducedSine(double x)
{
    double a = fabs(x);
    if (!isfinite(x))
        return x - x;
    if (a < TINY_ANGLE)
        return x;
    if (a <= QUARTER_PI)
        return SineSeries(x, 0.0);
    Reduced r;
    if (!(a < SHORT_REDUCTION_LIMIT && ReduceEveryday(a, r)))
        r = ReduceFar(a);
    double v = SineInQuadrant(r.quadrant, r.high, r.low);
    return x < 0.0 ? -v : v;
}

// cos(x) = sin(x + pi/2): one quadrant on.
double ReducedCosine(double x)
{
    double a = fabs(x);
    if (!isfinite(x))
        return x - x;
    if (a < TINY_ANGLE)
        return 1.0;
    if (a <= QUARTER_PI)
        return CosineSeries(a, 0.0);
    Reduced r;
    if (!(a < SHORT_REDUCTION_LIMIT && ReduceEveryday(a, r)))
        r = ReduceFar(a);
    return SineInQuadrant(r.quadrant + 1, r.high, r.low);
}

}  // namespace

namespace {

const double DIVISOR_FLOOR = 1e-33;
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

// Only an argument that has no logarithm (zero or negative) is replaced and counted; every
// positive one, however small, has its own.
double Logarithm(double x, bool base10)
{
    if (x <= 0.0) {
        compiledEquation.errorCount++;
        x = DIVISOR_FLOOR;
    }
    return base10 ? log10(x) : log(x);
}

// Arc sine and arc cosine are defined from -1 to 1, both ends included. An argument beyond
// is limited to the nearer end, and counted as not taken as written: ACOS(X) = 0 holds at
// X = 1, not at every X above it.
double LimitArc(double x)
{
    if (x < -1.0) {
        compiledEquation.flooredArguments++;
        return -1.0;
    }
    if (x > 1.0) {
        compiledEquation.flooredArguments++;
        return 1.0;
    }
    return x;
}

// An angle whose neighbouring doubles lie more than a turn apart (2^55 and beyond, where
// they are 8 apart) has sines that are noise: computed, and counted as not taken as written.
const double UNRESOLVED_ANGLE = 36028797018963968.0;  // 2^55

double NoteAngle(double x)
{
    if (fabs(x) >= UNRESOLVED_ANGLE)
        compiledEquation.flooredArguments++;
    return x;
}

double SquareRoot(double x)
{
    if (x < 0.0) {
        compiledEquation.flooredArguments++;
        return 0.0;
    }
    return sqrt(x);
}
double NaturalLog(double x) { return Logarithm(x, false); }
double CommonLog(double x) { return Logarithm(x, true); }
double Exponential(double x) { return exp(x); }
double Absolute(double x) { return fabs(x); }
double ArcCosine(double x) { return acos(LimitArc(x)); }
double HyperbolicCosine(double x) { return cosh(x); }
double Cosine(double x) { return ReducedCosine(NoteAngle(x)); }
double ArcSine(double x) { return asin(LimitArc(x)); }
double HyperbolicSine(double x) { return sinh(x); }
double Sine(double x) { return ReducedSine(NoteAngle(x)); }
double ArcTangent(double x) { return atan(x); }
double HyperbolicTangent(double x) { return tanh(x); }
double Tangent(double x) { return tan(NoteAngle(x)); }
double Degrees(double x) { return x * DEGREE_FACTOR; }
double Radians(double x) { return x * RADIAN_FACTOR; }

typedef double (*Function)(double);

// By code, from CODE_SQR to CODE_RAD.
const Function functions[] = {
    SquareRoot, NaturalLog, CommonLog, Exponential, Absolute, ArcCosine, HyperbolicCosine, Cosine,
    ArcSine, HyperbolicSine, Sine, ArcTangent, HyperbolicTangent, Tangent, Degrees, Radians,
};
static_assert(sizeof functions / sizeof functions[0] == CODE_RAD - CODE_SQR + 1, "one per code");

double ApplyFunction(unsigned char code, double x)
{
    return functions[code - CODE_SQR](x);
}

// A divisor that is exactly zero (either sign) becomes +1e-33, so that a division never
// fails; any other divisor, however small, divides as it is (1e-48 is a quantum box's
// denominator, not a zero).
double FloorDivisor(double d)
{
    if (d == 0.0) {
        compiledEquation.flooredArguments++;
        return DIVISOR_FLOOR;
    }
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

void ApplyPending(RunState &s)
{
    if (s.multiplyPending) {
        s.current = s.current * s.factor;
        s.multiplyPending = false;
    }
    if (s.dividePending) {
        double divisor = FloorDivisor(s.current);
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
            ApplyPending(s);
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
            ApplyPending(s);
        } else if (b == CODE_POWER) {
            unsigned char base = (i + 1 < PROGRAM_BYTES) ? program[i + 1] : 0;
            unsigned char exponent = (base != '\0' && i + 2 < PROGRAM_BYTES) ? program[i + 2] : 0;
            double x = OperandValue(base), y = OperandValue(exponent);
            i += (base != '\0') + (exponent != '\0');
            s.current = SignedPower(x, y);
            ApplyPending(s);
        }
        // Any other byte (a stray "=", "." or code) is passed over.
    }
    return s.sign * s.current + s.sum;
}

// The evaluation plan: the programs decoded once, after compiling, into steps whose pending
// operations are already known (they follow from the bytes alone, not from the values), with
// the slots as pointers. Running it gives the same figures as walking the bytes, step for
// step, but without decoding every byte on every evaluation.
enum StepKind : unsigned char {
    STEP_OPERAND,       // current := *x, then the pending operations
    STEP_FUNCTION,      // current := f(*x), then the pending operations
    STEP_POWER,         // current := SignedPower(*x, *y), then the pending operations
    STEP_MULTIPLY,      // "*" and an operand with nothing else pending: current := current × *x
    STEP_DIVIDE,        // "/" and an operand with nothing else pending: current := current ÷ *x
    STEP_TERM,          // sum += sign × current; sign := +1 or -1; current := 0
    STEP_TERM_OPERAND,  // a term and the operand after it: as STEP_TERM, then current := *x
    STEP_SQUARE,        // a power whose exponent is the constant 2: current := *x × *x
    STEP_ROOT,          // "SQR(" without a call: current := the square root of *x (0 below 0)
    STEP_SCALE,         // "DEG(", "RAD(" (y the factor) and an operand times an operand: current := *x × *y
    STEP_FACTOR,        // factor := current
    STEP_DIVIDEND,      // dividend := current
    STEP_STORE,         // *target := sign × current + sum; a new program starts
};

enum { PENDING_MULTIPLY = 1, PENDING_DIVIDE = 2 };

struct Step {
    StepKind kind;
    unsigned char code;     // for STEP_TERM the sign: 1 plus, 0 minus
    unsigned char pending;  // PENDING_ flags applied after an operand, function or power
    Function function;
    const double *x;
    const double *y;
    double *target;
};

enum { PLAN_STEPS = MAX_PROGRAMS * PROGRAM_BYTES / 8 };

const double zeroValue = 0.0;

struct EvaluationPlan {
    bool ready;
    int stepCount;
    Step steps[PLAN_STEPS];
};

EvaluationPlan plan;

const double *OperandPointer(unsigned char b)
{
    int slot = b - OPERAND_BASE;
    if (!IsOperand(b) || slot >= MAX_SLOTS)
        return &zeroValue;
    return &compiledEquation.slotValues[slot];
}

bool AddStep(const Step &step)
{
    if (plan.stepCount == PLAN_STEPS)
        return false;
    plan.steps[plan.stepCount++] = step;
    return true;
}

// Mirrors RunProgram byte for byte; false when the plan has no room left. "*" or "/"
// followed by an operand, with nothing pending before them, become one step: the factor or
// dividend they would save is read by nothing else (each "*" and "/" saves its own), and
// x × current is the same product as current × x.
// SignedPower(x, 3) and SignedPower(x, 4), for the plan's steps.
double Cube(double x)
{
    double a = fabs(x);
    if (!HasExactPowers(a))
        return SignedPower(x, 3.0);
    return x < 0.0 ? -ExactCube(a) : ExactCube(a);
}

double FourthPower(double x)
{
    double a = fabs(x);
    return HasExactPowers(a) ? ExactFourth(a) : SignedPower(x, 4.0);
}

bool IsConstant(const double *value, double constant)
{
    for (int i = 0; i < compiledEquation.constantCount; i++)
        if (value == &compiledEquation.slotValues[compiledEquation.constantSlots[i]])
            return *value == constant;
    return false;
}

bool PlanProgram(const unsigned char *program, double *target)
{
    unsigned char pending = 0;
    const int first = plan.stepCount;  // this program's first step
    for (int i = 0; i < PROGRAM_BYTES && program[i] != '\0'; i++) {
        unsigned char b = program[i];
        Step step = {STEP_OPERAND, 0, 0, nullptr, &zeroValue, &zeroValue, nullptr};
        if (IsOperand(b)) {
            step.x = OperandPointer(b);
        } else if (b == '+' || b == '-') {
            unsigned char next = (i + 1 < PROGRAM_BYTES) ? program[i + 1] : 0;
            step.kind = STEP_TERM;
            step.code = (b == '+');
            if (IsOperand(next)) {
                step.kind = STEP_TERM_OPERAND;
                step.x = OperandPointer(next);
                i++;
            }
            pending = 0;
            if (!AddStep(step))
                return false;
            continue;
        } else if (b == '*' || b == '/') {
            unsigned char next = (i + 1 < PROGRAM_BYTES) ? program[i + 1] : 0;
            if (pending == 0 && IsOperand(next)) {
                step.kind = (b == '*') ? STEP_MULTIPLY : STEP_DIVIDE;
                step.x = OperandPointer(next);
                i++;
                // An operand with nothing pending and "* operand" make one product.
                Step *last = plan.stepCount > first ? &plan.steps[plan.stepCount - 1] : nullptr;
                if (b == '*' && last != nullptr && last->kind == STEP_OPERAND && last->pending == 0) {
                    last->kind = STEP_SCALE;
                    last->y = step.x;
                    continue;
                }
            } else {
                step.kind = (b == '*') ? STEP_FACTOR : STEP_DIVIDEND;
                pending |= (b == '*') ? PENDING_MULTIPLY : PENDING_DIVIDE;
            }
            if (!AddStep(step))
                return false;
            continue;
        } else if (b >= CODE_SQR && b <= CODE_RAD) {
            unsigned char argument = (i + 1 < PROGRAM_BYTES) ? program[i + 1] : 0;
            if (argument != '\0')
                i++;
            step.kind = STEP_FUNCTION;
            step.function = functions[b - CODE_SQR];
            step.x = OperandPointer(argument);
            // The cheapest functions run in place, with the same arithmetic.
            if (b == CODE_SQR) {
                step.kind = STEP_ROOT;
            } else if (b == CODE_DEG || b == CODE_RAD) {
                step.kind = STEP_SCALE;
                step.y = (b == CODE_DEG) ? &DEGREE_FACTOR : &RADIAN_FACTOR;
            }
        } else if (b == CODE_POWER) {
            unsigned char base = (i + 1 < PROGRAM_BYTES) ? program[i + 1] : 0;
            unsigned char exponent = (base != '\0' && i + 2 < PROGRAM_BYTES) ? program[i + 2] : 0;
            i += (base != '\0') + (exponent != '\0');
            step.kind = STEP_POWER;
            step.x = OperandPointer(base);
            step.y = OperandPointer(exponent);
            // Constants never change after compiling; |x|^2 is x × x (see SignedPower).
            if (IsConstant(step.y, 2.0))
                step.kind = STEP_SQUARE;
            // The constants 3 and 4 skip SignedPower's tests of the exponent.
            if (IsConstant(step.y, 3.0) || IsConstant(step.y, 4.0)) {
                step.kind = STEP_FUNCTION;
                step.function = (*step.y == 3.0) ? Cube : FourthPower;
            }
        } else {
            continue;
        }
        step.pending = pending;
        pending = 0;
        if (!AddStep(step))
            return false;
    }
    Step store = {STEP_STORE, 0, 0, nullptr, &zeroValue, &zeroValue, target};
    return AddStep(store);
}

void RunPlan()
{
    double current = 0.0, sum = 0.0, sign = 1.0, factor = 0.0, dividend = 0.0;
    const Step *end = plan.steps + plan.stepCount;

    for (const Step *step = plan.steps; step != end; step++) {
        switch (step->kind) {
        case STEP_OPERAND:
            current = *step->x;
            if (step->pending == 0)
                continue;
            break;
        case STEP_FUNCTION:
            current = step->function(*step->x);
            break;
        case STEP_POWER:
            current = SignedPower(*step->x, *step->y);
            break;
        case STEP_SQUARE:
            current = *step->x * *step->x;
            break;
        case STEP_ROOT:
            current = SquareRoot(*step->x);
            break;
        case STEP_SCALE:
            current = *step->x * *step->y;
            break;
        case STEP_MULTIPLY:
            current = current * *step->x;
            continue;
        case STEP_DIVIDE:
            current = current / FloorDivisor(*step->x);
            continue;
        case STEP_TERM:
            // sign × current is exact, so adding or subtracting current is the same sum.
            sum = (sign > 0.0) ? sum + current : sum - current;
            sign = step->code ? 1.0 : -1.0;
            current = 0.0;
            continue;
        case STEP_TERM_OPERAND:
            sum = (sign > 0.0) ? sum + current : sum - current;
            sign = step->code ? 1.0 : -1.0;
            current = *step->x;
            continue;
        case STEP_FACTOR:
            factor = current;
            continue;
        case STEP_DIVIDEND:
            dividend = current;
            continue;
        case STEP_STORE:
            if (step->target != nullptr)
                *step->target = sign * current + sum;
            current = 0.0;
            sum = 0.0;
            sign = 1.0;
            continue;
        }
        if (step->pending & PENDING_MULTIPLY)
            current = current * factor;
        if (step->pending & PENDING_DIVIDE) {
            double divisor = FloorDivisor(current);
            current = dividend / divisor;
        }
    }
}

double *TargetOf(int m)
{
    int target = compiledEquation.programTargets[m];
    return (target >= 0 && target < MAX_SLOTS) ? &compiledEquation.slotValues[target] : nullptr;
}

void FinishEvaluation()
{
    int target = compiledEquation.programTargets[0];
    if (target >= 0 && target < MAX_SLOTS)
        compiledEquation.result = compiledEquation.slotValues[target];
}

}  // namespace

double SignedPower(double x, double y)
{
    double a = fabs(x);
    // The square is exact as a product; it is also the most common power by far.
    double r;
    if (y == 2.0)
        r = a * a;
    else if (y == 3.0 && HasExactPowers(a))
        r = ExactCube(a);
    else if (y == 4.0 && HasExactPowers(a))
        r = ExactFourth(a);
    else
        r = pow(a, y);
    if (x >= 0.0 || r != r)
        return r;
    // Every double of 2^53 or more is an even whole number.
    double whole = trunc(y);
    // A negative base has no real power of a fractional exponent: the value is computed
    // from its magnitude, and counted as an argument not taken as written.
    if (whole != y)
        compiledEquation.flooredArguments++;
    bool oddWhole = fabs(whole) < 9007199254740992.0 && (static_cast<long long>(whole) & 1) != 0;
    return oddWhole ? -r : r;
}

long evaluationCount;

void PrepareEvaluation()
{
    plan.ready = false;
    plan.stepCount = 0;
    for (int m = MAX_PROGRAMS - 1; m >= 0; m--) {
        if (compiledEquation.programs[m][0] == '\0')
            continue;
        if (!PlanProgram(compiledEquation.programs[m], TargetOf(m)))
            return;
    }
    plan.ready = true;
}

void ForgetEvaluationPlan()
{
    plan.ready = false;
}

void EvaluateEquation()
{
    if (!plan.ready) {
        EvaluateEquationByBytes();
        return;
    }
    evaluationCount++;
    compiledEquation.errorCount = 0;
    compiledEquation.flooredArguments = 0;
    RunPlan();
    FinishEvaluation();
}

void EvaluateEquationByBytes()
{
    CompiledEquation &e = compiledEquation;

    evaluationCount++;
    e.errorCount = 0;
    e.flooredArguments = 0;
    for (int m = MAX_PROGRAMS - 1; m >= 0; m--) {
        if (e.programs[m][0] == '\0')
            continue;
        double value = RunProgram(e.programs[m]);
        double *target = TargetOf(m);
        if (target != nullptr)
            *target = value;
    }
    FinishEvaluation();
}
