// The solver: computes the selected variable from the values typed for the others and
// writes the answer into its value field.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "engine/engine.h"
#include "engine/messages.h"

const int BISECTION_PASSES = 99;

namespace {

const double CLOSE_ENOUGH = 0.1;
const int FIRST_PHASE_PASSES = 9;
const double FIRST_STEP = 0.1;
const int SEARCH_PASSES = 20;
// The bisection stops when the bracket is this narrow relative to its ends' magnitude: far
// below the six digits an answer shows, whatever the magnitude of the root.
const double RELATIVE_WIDTH = 1e-12;
// Halving in the order of the doubles reaches neighbouring doubles from any bracket within
// 64 passes; the answer's own evaluation may follow.
const int ORDER_PASSES = 64;
const int BISECTION_EVALUATIONS = BISECTION_PASSES + ORDER_PASSES + 1;
const int FIRST_SEARCH_EVALUATIONS = 2 * FIRST_PHASE_PASSES + 1 + 2 * SEARCH_PASSES + BISECTION_EVALUATIONS;

// The wider search: sample points at 1, 2 and 5 of every decade from 1e-30 to 1e30, at one
// of each decade beyond, on both sides of the start and of 0.
const int FIRST_DECADE = -323;
const int LAST_DECADE = 308;
const int FINE_DECADES = 30;
const int MAX_MAGNITUDES = (LAST_DECADE - FIRST_DECADE + 1) + 2 * (2 * FINE_DECADES + 1);
const int MAX_SAMPLES = 2 * (2 * MAX_MAGNITUDES + 1);
// Sign changes bisected, and touching points refined, before the wider search gives up.
const int WIDE_BRACKETS = 6;
const int TOUCH_CANDIDATES = 2;
const int GOLDEN_PASSES = 60;
const int TOUCH_EVALUATIONS = GOLDEN_PASSES + 2 + 3;
// Sample points that meet the target exactly, tested for being more than a plateau.
const int ZERO_CHECKS = 4;
const int WIDE_EVALUATIONS = MAX_SAMPLES + WIDE_BRACKETS * BISECTION_EVALUATIONS +
                             TOUCH_CANDIDATES * TOUCH_EVALUATIONS + ZERO_CHECKS * 4;

// A continuous relation's difference of the two sides shrinks with the bracket at least as
// the width to the power 1/16, the fourth square root (1 where it is smooth, 1/3 at a cube
// root's vertical tangent); across a pole or a step it does not shrink at all.
const int CONTINUITY_SQUARE_ROOTS = 4;
// A minimum of the difference is a root that touches zero when it is this much smaller
// than the difference one shown digit away on either side.
const double TOUCH_RATIO = 1e-3;

// One search: the caller's evaluation and the evaluations taken.
struct Search {
    const RootSearch *request;
    int evaluations;
};

// The difference of the two sides at x.
double Difference(Search &search)
{
    search.evaluations++;
    return search.request->evaluate(search.request->context) - search.request->target;
}

double &X(Search &search)
{
    return *search.request->x;
}

bool ReplacedLogarithm(const Search &search)
{
    return search.request->errorCount != nullptr && *search.request->errorCount != 0;
}

bool FlooredArgument(const Search &search)
{
    return search.request->flooredArguments != nullptr && *search.request->flooredArguments != 0;
}

bool OppositeSigns(double a, double b)
{
    return (a < 0.0 && b > 0.0) || (a > 0.0 && b < 0.0);
}

// The secant-like first phase: gets x close to the target. A step that would leave the
// finite numbers is not taken: the search goes on from the last finite point.
void FirstPhase(Search &search)
{
    double &x = X(search);
    double target = search.request->target;
    for (int pass = 0; pass < FIRST_PHASE_PASSES; pass++) {
        double c = 1.0;
        if (x == 0.0)
            x = 1.0;
        double d1 = Difference(search);
        if (fabs(d1) < fabs(CLOSE_ENOUGH * target))
            return;
        x = x + 1.0;
        if (x == 0.0) {
            x = 1.0;
            c = 2.0;
        }
        double d2 = Difference(search);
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
    bool unflooredEnd;          // an end was computed without flooring an argument
};

// Widens a search around x for a point on the other side of the target. SEARCH_ROOT when
// there is one; else why not, with the range searched in the report.
SearchOutcome FindBracket(Search &search, Bracket &b, SearchReport &report)
{
    double &x = X(search);
    double x0 = x;
    double step = FIRST_STEP;
    double d0 = Difference(search);
    bool floored0 = FlooredArgument(search);
    double d = d0;
    bool above = d0 > 0.0;  // then look for a point below the target
    bool found = false;
    bool computed = isfinite(d0);

    for (int pass = 0; pass < SEARCH_PASSES; pass++) {
        x = x0 + step;
        d = Difference(search);
        computed = computed || isfinite(d);
        if (above ? d < 0.0 : d > 0.0) {
            found = true;
            break;
        }
        x = x0 - step;
        d = Difference(search);
        computed = computed || isfinite(d);
        if (above ? d < 0.0 : d > 0.0) {
            found = true;
            break;
        }
        step = step * 2.0;
    }
    b.low = above ? x : x0;
    b.high = above ? x0 : x;
    b.lowDifference = above ? d : d0;
    b.highDifference = above ? d0 : d;
    b.unflooredEnd = !floored0 || !FlooredArgument(search);
    report.low = b.low;
    report.high = b.high;
    if (found)
        return SEARCH_ROOT;
    if (!isfinite(b.low) || !isfinite(b.high))
        return SEARCH_BEYOND;
    return computed ? SEARCH_NO_CHANGE : SEARCH_NOT_COMPUTED;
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

// The midpoint of the first passes, (low + high) × 0.5, without overflow.
double PlainMidpoint(double low, double high)
{
    double m = (low + high) * 0.5;
    return isfinite(m) ? m : low * 0.5 + high * 0.5;
}

}  // namespace

double BisectionMidpoint(double low, double high)
{
    if (OppositeSigns(low, high))
        return 0.0;
    double a = fabs(low), b = fabs(high);
    if (a != 0.0 && b != 0.0 && a <= 2.0 * b && b <= 2.0 * a)
        return PlainMidpoint(low, high);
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

// And the first search's answer evaluated again where no other root is found.
const int SEARCH_EVALUATION_LIMIT = FIRST_SEARCH_EVALUATIONS + WIDE_EVALUATIONS + 1;

namespace {

enum BisectionEnd {
    MET_TARGET,      // a midpoint gave exactly the target
    NARROW,          // the bracket is as narrow as an answer needs, or no double lies inside
    UNDEFINED,       // a midpoint could not be computed: no side to keep
    PASSES_USED,
};

// How many passes back the continuity test looks at least: far enough that a continuous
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

// The end of the bracket nearer the target.
bool LowIsBetter(const Bracket &b)
{
    return fabs(b.lowDifference) <= fabs(b.highDifference);
}

// Whether the bracket's width is within one unit of the last digit its better end shows.
bool Resolved(const Bracket &b)
{
    return fabs(b.high - b.low) <= ShownUnit(LowIsBetter(b) ? b.low : b.high);
}

// Why the bisection stopped, after how many evaluations, and the bracket as it was
// LOOK_BACK to 2 * LOOK_BACK - 1 passes before the end (or at the start).
struct Bisection {
    BisectionEnd end;
    int passes;
    BracketSize earlier;
};

// Narrows the bracket: 99 passes with plain midpoints, then, where they leave the shown
// digits unresolved (a root far smaller than its bracket), halving in the order of the
// doubles. x is left at the last midpoint tried.
Bisection Bisect(Search &search, Bracket &b)
{
    double &x = X(search);
    Bisection result = {PASSES_USED, 0, SizeOf(b)};
    BracketSize latest = result.earlier;  // taken every LOOK_BACK passes
    for (int pass = 0; pass < BISECTION_PASSES + ORDER_PASSES; pass++) {
        if (BracketIsNarrow(b.low, b.high)) {
            result.end = NARROW;
            return result;
        }
        bool plain = pass < BISECTION_PASSES;
        if (!plain && Resolved(b))
            return result;
        double m = plain ? PlainMidpoint(b.low, b.high) : BisectionMidpoint(b.low, b.high);
        if (m == b.low || m == b.high) {
            result.end = NARROW;
            return result;
        }
        x = m;
        double difference = Difference(search);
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

// What the check of an answer found about the relation there.
enum Nearby {
    CONTINUOUS,    // a root: a sign change within one shown unit, the difference shrinking
    JUMPS,         // a pole or a step, or no sign change resolved to the shown digits
    UNCOMPUTABLE,  // a point of the last bracket gave no number
    FLOORED,       // met exactly, where a floored or replaced argument made it so
};

// ratio^(1/16) by square roots: the same bits on every build, unlike pow.
double ContinuityFactor(double ratio)
{
    for (int i = 0; i < CONTINUITY_SQUARE_ROOTS; i++)
        ratio = sqrt(ratio);
    return ratio;
}

// Bisection, the answer and its check. The answer is the end of the last bracket nearer
// the target, evaluated last; within the first search's 158 evaluations where the plain
// passes are all used, the last midpoint. It is a root when the bracket's sign change lies
// within one unit of its last shown digit and the difference of the two sides shrank with
// the bracket over the last passes: a pole's grows and a step's stays.
Nearby SolveInBracket(Search &search, Bracket &b)
{
    double &x = X(search);
    Bisection run = Bisect(search, b);
    // Met exactly where an argument was floored (SQR(X) = 0 at any negative X): a root of
    // the relation as computed, taken when no other is found.
    if (run.end == MET_TARGET && (ReplacedLogarithm(search) || (b.unflooredEnd && FlooredArgument(search))))
        return FLOORED;
    if (run.end == MET_TARGET)
        return CONTINUOUS;

    bool lowBetter = LowIsBetter(b);
    double best = lowBetter ? b.low : b.high;
    if (x != best && run.passes != BISECTION_PASSES) {
        x = best;
        Difference(search);
    }
    if (run.end == UNDEFINED)
        return UNCOMPUTABLE;
    if (ReplacedLogarithm(search) || fabs(b.high - b.low) > ShownUnit(x))
        return JUMPS;
    // A root that only a floor makes (ABS(X)/X rises from 0 to 1 between 0 and 1e-33, where
    // X is floored) lies on a pole or a step of the relation as written.
    if (b.unflooredEnd && FlooredArgument(search))
        return JUMPS;
    BracketSize now = SizeOf(b);
    if (!isfinite(now.difference))
        return JUMPS;
    double ratio = now.width / run.earlier.width;
    if (!(ratio < 1.0))
        return CONTINUOUS;  // nothing to compare with: the search began this narrow
    return now.difference <= run.earlier.difference * ContinuityFactor(ratio) ? CONTINUOUS : JUMPS;
}

// The wider search's sample points, ascending, and the differences at those evaluated.
double magnitudes[MAX_MAGNITUDES];
int magnitudeCount;
double samplePoints[MAX_SAMPLES];
double sampleDifferences[MAX_SAMPLES];
bool sampleFloored[MAX_SAMPLES];

// 1, 2 and 5 of each decade from 1e-30 to 1e30, 1 of each beyond: read from their decimal
// texts, so that they are the same doubles on every build.
void PrepareMagnitudes()
{
    if (magnitudeCount != 0)
        return;
    static const int mantissas[] = {1, 2, 5};
    for (int decade = FIRST_DECADE; decade <= LAST_DECADE; decade++) {
        bool fine = decade >= -FINE_DECADES && decade <= FINE_DECADES;
        for (int k = 0; k < (fine ? 3 : 1) && magnitudeCount < MAX_MAGNITUDES; k++) {
            char text[FIELD_BYTES];
            snprintf(text, sizeof text, "%dE%d", mantissas[k], decade);
            double m = ReadLeadingNumber(text);
            if (m > 0.0 && isfinite(m))
                magnitudes[magnitudeCount++] = m;
        }
    }
}

// Entry k of the ascending row center - m[last], ..., center - m[0], center, center + m[0], ...
double RowPoint(double center, int k)
{
    if (k < magnitudeCount)
        return center - magnitudes[magnitudeCount - 1 - k];
    if (k == magnitudeCount)
        return center;
    return center + magnitudes[k - magnitudeCount - 1];
}

// The sample points: the row around the start merged with the row around 0, finite and
// each once. Returns their number; start is one of them.
int BuildSamples(double start)
{
    PrepareMagnitudes();
    int rowLength = 2 * magnitudeCount + 1;
    int i = 0, j = start == 0.0 ? rowLength : 0, n = 0;
    while ((i < rowLength || j < rowLength) && n < MAX_SAMPLES) {
        double a = i < rowLength ? RowPoint(start, i) : HUGE_VAL;
        double z = j < rowLength ? RowPoint(0.0, j) : HUGE_VAL;
        double p = a <= z ? a : z;
        if (a <= z)
            i++;
        else
            j++;
        if (isfinite(p) && (n == 0 || p != samplePoints[n - 1]))
            samplePoints[n++] = p;
    }
    return n;
}

// A point at which the difference has a minimum of one sign: perhaps a root that touches
// zero, between the sample points low and high.
struct Touch {
    double low, high;
};

// The minimum of |difference| between low and high by golden sections; a root when the
// difference there is far smaller than one shown digit away on either side. x is left at
// the answer, evaluated last.
bool RefineTouch(Search &search, const Touch &t)
{
    double &x = X(search);
    const double golden = 0.6180339887498949;
    double a = t.low, b = t.high;
    double c = b - golden * (b - a), d = a + golden * (b - a);
    x = c;
    double fc = fabs(Difference(search));
    x = d;
    double fd = fabs(Difference(search));
    for (int pass = 0; pass < GOLDEN_PASSES && !BracketIsNarrow(a, b); pass++) {
        if (fc <= fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - golden * (b - a);
            x = c;
            fc = fabs(Difference(search));
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + golden * (b - a);
            x = d;
            fd = fabs(Difference(search));
        }
    }
    double best = fc <= fd ? c : d;
    double unit = ShownUnit(best);
    x = best - unit;
    double below = Difference(search);
    x = best + unit;
    double above = Difference(search);
    x = best;
    double here = Difference(search);
    if (ReplacedLogarithm(search) || !isfinite(here))
        return false;
    if (here == 0.0)
        return true;
    bool oneSign = !OppositeSigns(here, below) && !OppositeSigns(here, above);
    return oneSign && fabs(here) <= TOUCH_RATIO * fabs(below) && fabs(here) <= TOUCH_RATIO * fabs(above);
}

// A point at which the two sides are equal is a root unless they are equal all around it
// too, as EXP(1 / X) is exactly 1 for every X beyond 1e16. x is left there, evaluated last.
bool IsolatedZero(Search &search)
{
    double &x = X(search);
    double here = x, unit = ShownUnit(here);
    x = here - unit;
    double below = Difference(search);
    x = here + unit;
    double above = Difference(search);
    x = here;
    Difference(search);
    return (below != 0.0 && below == below) || (above != 0.0 && above == above);
}

// The wider search: the sample points from the start outwards, nearest first; the first
// sign change whose bracket holds a root, else the nearest minimum that touches zero.
// True with x at the root, evaluated last.
bool WideSearch(Search &search, double start)
{
    double &x = X(search);
    if (!isfinite(start))
        start = 0.0;
    int n = BuildSamples(start);
    int first = 0;
    while (first < n && samplePoints[first] != start)
        first++;
    if (first == n)
        return false;
    x = start;
    sampleDifferences[first] = Difference(search);
    sampleFloored[first] = FlooredArgument(search);
    int zeroChecks = 0;
    if (sampleDifferences[first] == 0.0 && !ReplacedLogarithm(search)) {
        zeroChecks++;
        if (IsolatedZero(search))
            return true;
    }

    Touch touches[TOUCH_CANDIDATES];
    int touchCount = 0, bracketCount = 0;
    int left = first, right = first;  // the evaluated points
    while ((left > 0 || right < n - 1) && bracketCount < WIDE_BRACKETS) {
        bool toLeft = right == n - 1 ||
                      (left > 0 && start - samplePoints[left - 1] < samplePoints[right + 1] - start);
        int k = toLeft ? --left : ++right;
        int inner = toLeft ? k + 1 : k - 1;
        double point = samplePoints[k];
        x = point;
        double d = Difference(search);
        sampleDifferences[k] = d;
        sampleFloored[k] = FlooredArgument(search);
        double innerDifference = sampleDifferences[inner];
        // Equal sides: tested at the edges of a plateau of them, not inside it.
        int beyond = toLeft ? inner + 1 : inner - 1;
        bool innerInside = beyond >= left && beyond <= right && sampleDifferences[beyond] == 0.0;
        if (zeroChecks < ZERO_CHECKS && d == 0.0 && innerDifference != 0.0 && !ReplacedLogarithm(search)) {
            zeroChecks++;
            if (IsolatedZero(search))
                return true;
        } else if (zeroChecks < ZERO_CHECKS && d != 0.0 && innerDifference == 0.0 && innerInside) {
            zeroChecks++;
            x = samplePoints[inner];
            if (Difference(search) == 0.0 && !ReplacedLogarithm(search) && IsolatedZero(search))
                return true;
        }
        if (OppositeSigns(d, innerDifference)) {
            Bracket b;
            bool lowHere = d < 0.0;
            b.low = lowHere ? point : samplePoints[inner];
            b.high = lowHere ? samplePoints[inner] : point;
            b.lowDifference = lowHere ? d : innerDifference;
            b.highDifference = lowHere ? innerDifference : d;
            b.unflooredEnd = !sampleFloored[k] || !sampleFloored[inner];
            bracketCount++;
            if (SolveInBracket(search, b) == CONTINUOUS)
                return true;
            continue;
        }
        // The inner point a minimum of |difference| between its two neighbours, all of one sign.
        if (touchCount < TOUCH_CANDIDATES && beyond >= left && beyond <= right) {
            double outer = fabs(d), middle = fabs(innerDifference), far = fabs(sampleDifferences[beyond]);
            if (!OppositeSigns(d, innerDifference) && !OppositeSigns(innerDifference, sampleDifferences[beyond]) &&
                middle < outer && middle < far && isfinite(outer) && isfinite(far)) {
                touches[touchCount].low = toLeft ? point : samplePoints[beyond];
                touches[touchCount].high = toLeft ? samplePoints[beyond] : point;
                touchCount++;
            }
        }
    }
    for (int i = 0; i < touchCount; i++)
        if (RefineTouch(search, touches[i]))
            return true;
    return false;
}

}  // namespace

bool OpenSearch(const RootSearch &request, double *low, double *high, int *evaluations)
{
    Search search = {&request, 0};
    SearchReport report = {SEARCH_ROOT, 0.0, 0.0, 0, false};
    FirstPhase(search);
    Bracket bracket;
    bool found = FindBracket(search, bracket, report) == SEARCH_ROOT;
    *low = bracket.low;
    *high = bracket.high;
    *evaluations = search.evaluations;
    return found;
}

SearchReport SearchRoot(const RootSearch &request)
{
    Search search = {&request, 0};
    SearchReport report = {SEARCH_ROOT, 0.0, 0.0, 0, false};
    double &x = *request.x;
    double start = x;

    // The first search: first phase, bracket search and bisection.
    FirstPhase(search);
    Bracket bracket;
    report.outcome = FindBracket(search, bracket, report);
    double firstAnswer = x;
    if (report.outcome == SEARCH_ROOT) {
        Nearby nearby = SolveInBracket(search, bracket);
        if (nearby == CONTINUOUS) {
            report.evaluations = search.evaluations;
            return report;
        }
        report.outcome = nearby == UNCOMPUTABLE ? SEARCH_UNDEFINED : nearby == FLOORED ? SEARCH_ROOT : SEARCH_JUMP;
        firstAnswer = x;
    }

    // Where it found no root, the wider one; failing that, the first search's outcome.
    report.widened = true;
    SearchOutcome first = report.outcome;
    if (WideSearch(search, start)) {
        report.outcome = SEARCH_ROOT;
    } else if (first == SEARCH_ROOT || first == SEARCH_JUMP || first == SEARCH_UNDEFINED) {
        x = firstAnswer;
        Difference(search);
    } else {
        x = firstAnswer;
    }
    report.evaluations = search.evaluations;
    return report;
}

namespace {

double EvaluateCompiled(void *)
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

void ShowRange(const char *format, double low, double high)
{
    char message[800];  // room for two ends of 309 digits
    snprintf(message, sizeof message, format, low, high);
    engineHost->ShowMessage(message);
}

// The message for a search that found no point on the other side of the target.
void ShowNoBracket(const SearchReport &report)
{
    if (report.outcome == SEARCH_BEYOND)
        engineHost->ShowMessage(programMessages[MSG_BEYOND_THE_NUMBERS]);
    else if (report.outcome == SEARCH_NOT_COMPUTED)
        ShowRange(programMessages[MSG_NOT_COMPUTED_IN_RANGE], report.low, report.high);
    else
        ShowRange(programMessages[MSG_NO_SOLUTION_IN_RANGE], report.low, report.high);
}

void WarnOfJump(SearchOutcome outcome, double difference)
{
    if (outcome == SEARCH_UNDEFINED || !isfinite(difference)) {
        engineHost->ShowMessage(programMessages[MSG_JUMP_NOT_COMPUTED]);
        return;
    }
    char shown[FIELD_BYTES], message[120];
    FormatNumber(shown, difference);
    snprintf(message, sizeof message, programMessages[MSG_JUMP_SIDES_DIFFER], shown);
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
    SearchOutcome outcome = SEARCH_ROOT;

    if (selected == 0) {
        x = EvaluateCompiled(nullptr);
    } else {
        RootSearch request = {EvaluateCompiled, nullptr, &x, target, &e.errorCount, &e.flooredArguments};
        SearchReport report = SearchRoot(request);
        outcome = report.outcome;
        if (outcome != SEARCH_ROOT && outcome != SEARCH_JUMP && outcome != SEARCH_UNDEFINED) {
            ShowNoBracket(report);
            return;
        }
    }

    if (e.errorCount != 0) {
        engineHost->SetValueField(selected, "");
        engineHost->ShowMessage(programMessages[MSG_LOG_OF_NEGATIVE]);
        return;
    }
    char answer[FIELD_BYTES] = {};
    FormatNumber(answer, x);
    engineHost->SetValueField(selected, answer);
    memcpy(e.valueTexts[selected], answer, FIELD_BYTES);
    engineHost->RememberValues();
    if (outcome != SEARCH_ROOT)
        WarnOfJump(outcome, e.result - target);
}
