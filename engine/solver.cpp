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
// A first search's root farther from the start than this many times the start's magnitude
// (or 1) is looked behind for a nearer one.
const double FAR_FACTOR = 100.0;
// A first search's root farther from a start that is not 0 than this many times the start's
// magnitude, or of the other sign, is looked before for a nearer one.
const double NEAR_FACTOR = 2.0;
// An answer this much smaller than the start's magnitude (or 1) is looked at for 0 beside it.
const double PLATEAU_FRACTION = 1e-12;
const int FIRST_PHASE_PASSES = 9;
const double FIRST_STEP = 0.1;
const int SEARCH_PASSES = 20;
// The bisection stops when the bracket is this narrow relative to its ends' magnitude: far
// below the six digits an answer shows, whatever the magnitude of the root.
const double RELATIVE_WIDTH = 1e-12;
// Halving in the order of the doubles reaches neighbouring doubles from any bracket within
// 64 passes; the answer's own evaluation may follow.
const int ORDER_PASSES = 64;
// The answer's own evaluation, and the look one shown unit around a bracket never narrowed.
const int BISECTION_EVALUATIONS = BISECTION_PASSES + ORDER_PASSES + 1 + 3;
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
// The golden sections, the look one shown digit around the minimum, and the halving of a
// sign change found there.
const int TOUCH_EVALUATIONS = 1 + GOLDEN_PASSES + 3 + BISECTION_EVALUATIONS;
// Sample points that meet the target exactly, tested for being more than a plateau.
const int ZERO_CHECKS = 4;
// Sample points looked at one shown unit either side, before a sign change or a touch
// between them takes its place among the few the wider search refines.
const int NOISE_CHECKS = 96;
// Each looks three times to either side, and once more inside a bracket whose end is a pole.
const int NOISE_EVALUATIONS = NOISE_CHECKS * 7;
// The look beyond a root's bracket at three scales of its last shown digit.
const int SHOWN_DIGIT_SCALES = 3;
const int SHOWN_DIGIT_EVALUATIONS = 2 * SHOWN_DIGIT_SCALES + 1;
const int WIDE_EVALUATIONS = MAX_SAMPLES + WIDE_BRACKETS * (BISECTION_EVALUATIONS + SHOWN_DIGIT_EVALUATIONS) +
                             TOUCH_CANDIDATES * TOUCH_EVALUATIONS + ZERO_CHECKS * 4 + NOISE_EVALUATIONS +
                             1;  // 0 inside a plateau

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
    double last;  // the difference at the last evaluation
};

// The difference of the two sides at x.
double Difference(Search &search)
{
    search.evaluations++;
    search.last = search.request->evaluate(search.request->context) - search.request->target;
    return search.last;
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

// Whether the last evaluation computed every argument as written.
bool TakenAsWritten(const Search &search)
{
    return !ReplacedLogarithm(search) && !FlooredArgument(search);
}

// The secant-like first phase: gets x close to the target. A step that would leave the
// finite numbers is not taken: the search goes on from the last finite point. True when a
// finite point it evaluated meets the target exactly, every argument taken as written: x is that
// root (a start typed on a root stays there, also for a target of 0, where the phase would
// otherwise walk on).
bool FirstPhase(Search &search)
{
    double &x = X(search);
    double target = search.request->target;
    for (int pass = 0; pass < FIRST_PHASE_PASSES; pass++) {
        double c = 1.0;
        if (x == 0.0)
            x = 1.0;
        double d1 = Difference(search);
        if (d1 == 0.0 && TakenAsWritten(search) && isfinite(x))
            return true;
        if (fabs(d1) < fabs(CLOSE_ENOUGH * target))
            return false;
        x = x + 1.0;
        if (x == 0.0) {
            x = 1.0;
            c = 2.0;
        }
        double d2 = Difference(search);
        if (d1 != d2) {
            double next = x + c * d1 / (d1 - d2);
            if (!isfinite(next))
                return false;
            x = next;
        }
    }
    return false;
}

// The two ends of a sign change, with the differences of the two sides there.
struct Bracket {
    double low, high;           // result below the target at low, above it at high
    double lowDifference, highDifference;
    bool lowFloored, highFloored;  // an argument not taken as written there
};

// Puts x, with its difference from the target and whether it was floored, at one end.
void SetBracketEnd(Bracket &b, bool lowEnd, double x, double difference, bool floored)
{
    if (lowEnd) {
        b.low = x;
        b.lowDifference = difference;
        b.lowFloored = floored;
    } else {
        b.high = x;
        b.highDifference = difference;
        b.highFloored = floored;
    }
}

// The bracket between two points, first and second, each with its difference from the target
// and whether it was floored; the first is its low end when firstIsLow.
Bracket BracketBetween(bool firstIsLow, double first, double firstDifference, bool firstFloored,
                       double second, double secondDifference, bool secondFloored)
{
    Bracket b;
    SetBracketEnd(b, firstIsLow, first, firstDifference, firstFloored);
    SetBracketEnd(b, !firstIsLow, second, secondDifference, secondFloored);
    return b;
}

// Widens a search around x for a point on the other side of the target. SEARCH_ROOT when
// there is one; else why not, with the range searched in the report.
SearchOutcome FindBracket(Search &search, Bracket &b, SearchReport &report)
{
    double &x = X(search);
    double x0 = x;
    double step = FIRST_STEP;
    double d0 = Difference(search);
    bool floored0 = !TakenAsWritten(search);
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
    b = BracketBetween(above, x, d, !TakenAsWritten(search), x0, d0, floored0);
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

// And the first search's answer evaluated again where no other root is found, and the look
// at 0 beside an answer on a plateau (0, then the answer again).
const int PLATEAU_EVALUATIONS = 2;
const int SEARCH_EVALUATION_LIMIT = FIRST_SEARCH_EVALUATIONS + WIDE_EVALUATIONS + 1 + PLATEAU_EVALUATIONS;

namespace {

enum BisectionEnd {
    MET_TARGET,      // a midpoint gave exactly the target, every argument taken as written
    NARROW,          // the bracket is as narrow as an answer needs, or no double lies inside
    UNDEFINED,       // a midpoint could not be computed: no side to keep
    ON_FLOOR,        // a midpoint met the target only through a floor, inside the bracket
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

// One unit of the last digit shown at the bracket's end of smaller magnitude. An end of
// exactly 0 gives no unit (0 shows as "0" whatever the root's magnitude): the other end's.
double ResolutionUnit(const Bracket &b)
{
    double low = fabs(b.low), high = fabs(b.high);
    if (low == 0.0 || (high != 0.0 && high < low))
        return ShownUnit(b.high);
    return ShownUnit(b.low);
}

// Whether the bracket's width is within one unit of the last digit its ends show.
bool Resolved(const Bracket &b)
{
    return fabs(b.high - b.low) <= ResolutionUnit(b);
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
        bool floored = !TakenAsWritten(search);
        result.passes = pass + 1;
        if (difference == 0.0 && !floored) {
            result.end = MET_TARGET;
            return result;
        }
        bool low = difference < 0.0;
        if (difference == 0.0) {
            // Met only through a floor (SQR(X - 4) = 0 for every X below 4): the end on the
            // floor moves, so that the halving closes on the floor's edge.
            if (b.lowFloored == b.highFloored) {
                result.end = ON_FLOOR;
                return result;
            }
            low = b.lowFloored;
        } else if (!(difference > 0.0) && !low) {
            result.end = UNDEFINED;
            return result;
        }
        SetBracketEnd(b, low, x, difference, floored);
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
    FLOORED,       // no root as written: the sides meet only where an argument was not taken
                   // as written (SQR(X) = 0 at any negative X, a negative base's root)
};

// ratio^(1/16) by square roots: the same bits on every build, unlike pow.
double ContinuityFactor(double ratio)
{
    for (int i = 0; i < CONTINUITY_SQUARE_ROOTS; i++)
        ratio = sqrt(ratio);
    return ratio;
}

// For a bracket that the halving never narrowed (it began as neighbouring doubles, as
// around a start typed on a pole): the bracket widened by one shown unit on either side,
// and the larger difference there. Approaching a root the difference shrinks; approaching
// a pole it grows, and across a step it stays. x is left at answer, evaluated last.
BracketSize Surroundings(Search &search, const Bracket &b, double answer)
{
    double &x = X(search);
    double left = b.low < b.high ? b.low : b.high, right = b.low < b.high ? b.high : b.low;
    double reach = ResolutionUnit(b);
    x = left - reach;
    double below = fabs(Difference(search));
    x = right + reach;
    double above = fabs(Difference(search));
    x = answer;
    Difference(search);
    BracketSize size = {(right - left) + 2.0 * reach, (below >= above || above != above) ? below : above};
    return size;
}

// Bisection, the answer and its check. The answer is the end of the last bracket nearer
// the target (of two ends, the one computed as written), evaluated last; within the first
// search's 158 evaluations where the plain passes are all used, the last midpoint. It is a
// root when the bracket's sign change lies within one unit of its last shown digit and the
// difference of the two sides shrank with the bracket over the last passes: a pole's grows
// and a step's stays.
Nearby SolveInBracket(Search &search, Bracket &b)
{
    double &x = X(search);
    Bisection run = Bisect(search, b);
    if (run.end == MET_TARGET)
        return CONTINUOUS;
    // A sign change between two values that are not the relation as written (a negative
    // base's power on either side of it) is not a root of it.
    if (run.end == ON_FLOOR || (b.lowFloored && b.highFloored))
        return FLOORED;

    bool lowAnswer = b.lowFloored != b.highFloored ? !b.lowFloored : LowIsBetter(b);
    double answer = lowAnswer ? b.low : b.high;
    bool lastFloored = !TakenAsWritten(search);
    if (x != answer && (run.passes != BISECTION_PASSES || lastFloored)) {
        x = answer;
        Difference(search);
    }
    if (run.end == UNDEFINED)
        return UNCOMPUTABLE;
    if (!TakenAsWritten(search))
        return FLOORED;
    if (!Resolved(b))
        return JUMPS;
    BracketSize now = SizeOf(b);
    if (!isfinite(now.difference))
        return JUMPS;
    BracketSize earlier = run.earlier;
    if (!(now.width < earlier.width))
        earlier = Surroundings(search, b, x);
    double ratio = now.width / earlier.width;
    if (!(ratio < 1.0))
        return JUMPS;
    return now.difference <= earlier.difference * ContinuityFactor(ratio) ? CONTINUOUS : JUMPS;
}

// Whether the answer's shown digits name the root of the bracket: at one shown unit beyond
// each end, a quarter of it and a sixteenth, the relation stays on that end's side of the
// target (or meets it). Where one shown unit spans many roots, as the sines of angles far
// larger than a turn do, the sides there are as good as noise. x is left at the answer,
// evaluated last.
bool ShownDigitsHold(Search &search, const Bracket &b)
{
    double &x = X(search);
    double answer = x;
    bool lowLeft = b.low < b.high;
    double left = lowLeft ? b.low : b.high, right = lowLeft ? b.high : b.low;
    double leftSide = lowLeft ? -1.0 : 1.0;  // the sign of the difference left of the root
    double unit = ResolutionUnit(b);
    bool holds = true;
    for (int k = 0; k < SHOWN_DIGIT_SCALES && holds; k++, unit *= 0.25) {
        x = left - unit;
        holds = !(leftSide * Difference(search) < 0.0);
        if (holds) {
            x = right + unit;
            holds = !(leftSide * Difference(search) > 0.0);
        }
    }
    x = answer;
    Difference(search);
    return holds;
}

// Whether the relation one shown unit from a sample point, and a quarter and a sixteenth of
// one, lies on the point's side of the target, no further from it than limit: toward side
// (-1 or 1), or both ways for 0.
// A relation of the shown digits does (but for a root within a sixteenth of a unit of the
// point, which the look toward a bracket's other end would see); where one shown unit
// spans many roots, as the sines of angles far larger than a turn do, the sides there are
// as good as noise.
// beside, where given, takes the differences one shown unit below and above the point and
// whether both were taken as written, when the look reached them (NAN where it did not).
struct Beside {
    double below, above;
    bool asWritten;
};

bool SmoothAround(Search &search, double point, double difference, int side, double limit, Beside *beside = nullptr)
{
    double &x = X(search);
    double unit = ShownUnit(point);
    if (beside != nullptr) {
        beside->below = beside->above = NAN;
        beside->asWritten = true;
    }
    for (int scale = 0; scale < SHOWN_DIGIT_SCALES; scale++, unit *= 0.25) {
        for (int s = -1; s <= 1; s += 2) {
            if (side != 0 && s != side)
                continue;
            x = point + s * unit;
            double d = Difference(search);
            if (scale == 0 && beside != nullptr) {
                (s < 0 ? beside->below : beside->above) = d;
                beside->asWritten = beside->asWritten && TakenAsWritten(search);
            }
            if (OppositeSigns(d, difference) || !(fabs(d) <= limit))
                return false;
        }
    }
    return true;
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

// A sample point at which the difference has a minimum of one sign: perhaps a root that
// touches zero, or a valley that dips below the target between the sample points beside it.
struct Touch {
    double low, middle, high;  // |difference| at middle below that at low and at high
};

// The minimum of |difference| between low and high by golden sections; a root when the
// difference there is far smaller than one shown digit away on either side, or when it
// changes sign within one shown digit and the halving finds the root there. x is left at
// the answer, evaluated last.
bool RefineTouch(Search &search, const Touch &t)
{
    double &x = X(search);
    // Each trial point goes into the larger side of the best point so far, at the golden
    // section; the best point stays inside, so that a pole beside the minimum (where
    // |difference| is large) never draws the search away from it.
    const double section = 0.3819660112501051;  // 1 - 1 / golden ratio
    double a = t.low, b = t.middle, c = t.high;
    x = b;
    double fb = fabs(Difference(search));
    for (int pass = 0; pass < GOLDEN_PASSES && !BracketIsNarrow(a, c); pass++) {
        bool right = c - b > b - a;
        double trial = right ? b + section * (c - b) : b - section * (b - a);
        if (trial == b)
            break;
        x = trial;
        double f = fabs(Difference(search));
        if (f < fb) {
            if (right)
                a = b;
            else
                c = b;
            b = trial;
            fb = f;
        } else if (right) {
            c = trial;
        } else {
            a = trial;
        }
    }
    double best = b;
    double unit = ShownUnit(best);
    x = best - unit;
    double below = Difference(search);
    bool belowFloored = !TakenAsWritten(search);
    x = best + unit;
    double above = Difference(search);
    bool aboveFloored = !TakenAsWritten(search);
    x = best;
    double here = Difference(search);
    bool hereFloored = !TakenAsWritten(search);
    if (ReplacedLogarithm(search) || !isfinite(here))
        return false;
    if (here == 0.0)
        return !hereFloored;
    // The minimum of |difference| is where it changes sign: a root crossing zero (the two
    // of a valley that dips below the target between two sample points), for the halving.
    if (OppositeSigns(here, below) || OppositeSigns(here, above)) {
        bool left = OppositeSigns(here, below);
        double other = left ? below : above;
        double otherPoint = left ? best - unit : best + unit;
        bool otherFloored = left ? belowFloored : aboveFloored;
        Bracket b = BracketBetween(here < 0.0, best, here, hereFloored, otherPoint, other, otherFloored);
        return SolveInBracket(search, b) == CONTINUOUS;
    }
    if (hereFloored)
        return false;
    return fabs(here) <= TOUCH_RATIO * fabs(below) && fabs(here) <= TOUCH_RATIO * fabs(above);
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

// A bracket end that is a sample on a pole, moved 1/1024 of the bracket's width inside it:
// true when the relation is taken as written there and still on that end's side of the
// target (low: below it), with the bracket's end replaced; else the bracket is left as it
// was. x is left at the point tried.
bool MoveOffPole(Search &search, Bracket &b, bool lowEnd)
{
    double &x = X(search);
    double pole = lowEnd ? b.low : b.high, other = lowEnd ? b.high : b.low;
    x = pole + (other - pole) / 1024.0;
    double d = Difference(search);
    if (!TakenAsWritten(search) || !isfinite(d) || (lowEnd ? !(d < 0.0) : !(d > 0.0)))
        return false;
    SetBracketEnd(b, lowEnd, x, d, false);
    return true;
}

// A sample point beside a root, as 0.05 for LN(0.08 / X) at the target its value gives: the
// difference there is a minimum between the samples on either side, but the relation changes
// sign within one shown unit of it. That bracket is halved (one of the wider search's few);
// true when it holds a root, with x there, evaluated last.
bool RootBesideSample(Search &search, double point, double difference, Beside &beside, int &bracketCount)
{
    double &x = X(search);
    double unit = ShownUnit(point);
    if (!OppositeSigns(beside.below, difference) && beside.above != beside.above) {
        x = point + unit;
        beside.above = Difference(search);
        beside.asWritten = beside.asWritten && TakenAsWritten(search);
    }
    bool lowSide = OppositeSigns(beside.below, difference);
    if (!beside.asWritten || !(lowSide || OppositeSigns(beside.above, difference)))
        return false;
    double other = lowSide ? point - unit : point + unit;
    double otherDifference = lowSide ? beside.below : beside.above;
    Bracket b = BracketBetween(difference < 0.0, point, difference, false, other, otherDifference, false);
    bracketCount++;
    return SolveInBracket(search, b) == CONTINUOUS && ShownDigitsHold(search, b);
}

// Whether the sample points from k + step on, up to the first whose sides differ, are a
// plateau on which the sides are exactly equal, every argument taken as written, that holds
// the sample point 0 and is bounded on both sides (k and that last point differ as written).
// Such a plateau is made by rounding around a root at 0: X^2 is 0 for every X below 1e-162,
// 1 - COS(X) for every X below 1e-8. 0 is then the root whose digits the rounding did not
// make; a plateau that runs on to the end of the samples (EXP(1 / X) = 1 beyond 1e16) is none.
bool ZeroInsideAPlateau(int k, int step, int left, int right)
{
    if (!isfinite(sampleDifferences[k]) || sampleFloored[k])
        return false;
    bool holdsZero = false;
    int m = k + step;
    for (; m >= left && m <= right && sampleDifferences[m] == 0.0; m += step) {
        if (sampleFloored[m])
            return false;
        holdsZero = holdsZero || samplePoints[m] == 0.0;
    }
    return holdsZero && m >= left && m <= right && isfinite(sampleDifferences[m]) && !sampleFloored[m];
}

// The wider search: the sample points from the start outwards, nearest first; the first
// sign change whose bracket holds a root, else the nearest minimum that touches zero.
// True with x at the root, evaluated last.
// Where it finds none, the range of the points it tried goes into the report, and whether
// any of them gave a number.
// Only sample points nearer the start than reach are tried, and the first beyond it on either
// side.
bool WideSearch(Search &search, double start, SearchReport &report, bool &computed, double reach = HUGE_VAL)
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
    sampleFloored[first] = !TakenAsWritten(search);
    int zeroChecks = 0;
    if (sampleDifferences[first] == 0.0 && !sampleFloored[first]) {
        zeroChecks++;
        if (IsolatedZero(search))
            return true;
    }

    Touch touches[TOUCH_CANDIDATES];
    int touchCount = 0, bracketCount = 0, noiseChecks = 0;
    int left = first, right = first;  // the evaluated points
    while ((left > 0 || right < n - 1) && bracketCount < WIDE_BRACKETS) {
        bool toLeft = right == n - 1 ||
                      (left > 0 && start - samplePoints[left - 1] < samplePoints[right + 1] - start);
        // Beyond reach, one point on either side, for the sign change across it.
        if (!(fabs(samplePoints[toLeft ? left : right] - start) < reach)) {
            if (!(fabs(samplePoints[toLeft ? right : left] - start) < reach))
                break;
            toLeft = !toLeft;
            if (toLeft ? left == 0 : right == n - 1)
                break;
        }
        int k = toLeft ? --left : ++right;
        int inner = toLeft ? k + 1 : k - 1;
        double point = samplePoints[k];
        x = point;
        double d = Difference(search);
        sampleDifferences[k] = d;
        sampleFloored[k] = !TakenAsWritten(search);
        double innerDifference = sampleDifferences[inner];
        // Equal sides: tested at the edges of a plateau of them, not inside it.
        int beyond = toLeft ? inner + 1 : inner - 1;
        bool innerInside = beyond >= left && beyond <= right && sampleDifferences[beyond] == 0.0;
        if (zeroChecks < ZERO_CHECKS && d == 0.0 && innerDifference != 0.0 && !sampleFloored[k]) {
            zeroChecks++;
            if (IsolatedZero(search))
                return true;
        } else if (zeroChecks < ZERO_CHECKS && d != 0.0 && innerDifference == 0.0 && innerInside) {
            zeroChecks++;
            x = samplePoints[inner];
            if (Difference(search) == 0.0 && TakenAsWritten(search) && IsolatedZero(search))
                return true;
        }
        // 0 inside a plateau of equal sides is a root; minima that may touch zero, met
        // before it, lie nearer the start and go first.
        if (d != 0.0 && innerDifference == 0.0 && ZeroInsideAPlateau(k, toLeft ? 1 : -1, left, right)) {
            for (int i = 0; i < touchCount; i++)
                if (RefineTouch(search, touches[i]))
                    return true;
            x = 0.0;
            Difference(search);
            return true;
        }
        // The edge of a floor on which the sides meet (SQR(X - 4) = 0 below 4): the floored
        // point stands for the other side of the target.
        bool floorHere = d == 0.0 && sampleFloored[k], floorInner = innerDifference == 0.0 && sampleFloored[inner];
        bool edge = (floorHere && innerDifference != 0.0 && !sampleFloored[inner]) ||
                    (floorInner && d != 0.0 && !sampleFloored[k]);
        if (OppositeSigns(d, innerDifference) || edge) {
            bool lowHere = floorHere && edge ? innerDifference > 0.0 : d < 0.0;
            Bracket b = BracketBetween(lowHere, point, d, sampleFloored[k], samplePoints[inner], innerDifference,
                                       sampleFloored[inner]);
            // Two values that are not the relation as written (angles whose doubles lie a
            // turn apart give noise) hold no root of it: passed over without halving.
            if (b.lowFloored && b.highFloored)
                continue;
            // A sign change among noise is passed over too, while the checks last. But where
            // the end that is not smooth is a sample on a pole (its divisor floored, as GAM - 1
            // at GAM = 1), the sign change may hold a root beside the pole, as 1.4 there: that
            // end moves a little inside, where the relation is taken as written, and the
            // bracket is searched from there.
            if (noiseChecks < NOISE_CHECKS) {
                noiseChecks++;
                int outward = toLeft ? -1 : 1;
                bool smoothHere = SmoothAround(search, point, d, outward, HUGE_VAL);
                bool smoothInner = smoothHere && SmoothAround(search, samplePoints[inner], innerDifference, -outward, HUGE_VAL);
                if (!smoothHere || !smoothInner) {
                    bool poleHere = !smoothHere && sampleFloored[k] && !sampleFloored[inner];
                    bool poleInner = smoothHere && sampleFloored[inner] && !sampleFloored[k];
                    if (edge || !(poleHere || poleInner) || !MoveOffPole(search, b, poleHere == lowHere))
                        continue;
                    if (poleHere && !SmoothAround(search, samplePoints[inner], innerDifference, -outward, HUGE_VAL))
                        continue;
                }
            }
            bracketCount++;
            if (SolveInBracket(search, b) == CONTINUOUS && ShownDigitsHold(search, b))
                return true;
            continue;
        }
        // The inner point a minimum of |difference| between its two neighbours, all of one sign.
        if (touchCount < TOUCH_CANDIDATES && beyond >= left && beyond <= right) {
            double outer = fabs(d), middle = fabs(innerDifference), far = fabs(sampleDifferences[beyond]);
            bool candidate = !OppositeSigns(d, innerDifference) &&
                             !OppositeSigns(innerDifference, sampleDifferences[beyond]) && middle < outer &&
                             middle < far && isfinite(outer) && isfinite(far) && !sampleFloored[k] &&
                             !sampleFloored[inner] && !sampleFloored[beyond];
            if (candidate && noiseChecks < NOISE_CHECKS) {
                noiseChecks++;
                Beside beside;
                candidate = SmoothAround(search, samplePoints[inner], innerDifference, 0, outer < far ? outer : far, &beside);
                if (!candidate && bracketCount < WIDE_BRACKETS &&
                    RootBesideSample(search, samplePoints[inner], innerDifference, beside, bracketCount))
                    return true;
            }
            if (candidate) {
                touches[touchCount].low = toLeft ? point : samplePoints[beyond];
                touches[touchCount].middle = samplePoints[inner];
                touches[touchCount].high = toLeft ? samplePoints[beyond] : point;
                touchCount++;
            }
        }
    }
    for (int i = 0; i < touchCount; i++)
        if (RefineTouch(search, touches[i]))
            return true;
    report.low = samplePoints[left];
    report.high = samplePoints[right];
    computed = false;
    for (int k = left; k <= right; k++)
        computed = computed || isfinite(sampleDifferences[k]);
    return false;
}

// A root far from the start may not be the one meant: from a flat start (COS at 0) the first
// phase's secant step carries x many periods away. Where the root x lies more than
// FAR_FACTOR times the start's magnitude (or 1, the first phase's own step) from it, the
// sides are compared at the start and half way to x; a sign change there holds a root
// nearer the start, which is taken when the halving finds it continuous. x is left at the
// answer, evaluated last.
void TakeANearerRoot(Search &search, double start)
{
    double &x = X(search);
    double found = x;
    if (!isfinite(start) || !(fabs(found - start) > FAR_FACTOR * fmax(fabs(start), 1.0)))
        return;
    x = start;
    double atStart = Difference(search);
    bool startAsWritten = TakenAsWritten(search);
    double half = start + (found - start) * 0.5;
    x = half;
    double atHalf = Difference(search);
    if (startAsWritten && TakenAsWritten(search) && OppositeSigns(atStart, atHalf)) {
        Bracket b = BracketBetween(atStart < 0.0, start, atStart, false, half, atHalf, false);
        if (SolveInBracket(search, b) == CONTINUOUS)
            return;
    }
    x = found;
    Difference(search);
}

// A root of the other sign than the start may not be the one meant either: a relation of a
// square (a period's T^2, a ratio's square) or of a period has roots of both signs, and the
// first search may cross 0 to one of them. The wider search looks from the start at its
// sample points nearer than that root (and the first beyond on either side); the root it
// finds there, when nearer, is the answer, else the first stays. True when it looked; x is left at the answer, evaluated last.
bool TakeARootOfTheStartsSign(Search &search, double start)
{
    double &x = X(search);
    double found = x;
    if (!isfinite(start) || start == 0.0 ||
        !(OppositeSigns(start, found) || fabs(found - start) > NEAR_FACTOR * fabs(start)))
        return false;
    SearchReport unused = {SEARCH_ROOT, 0.0, 0.0, 0, false};
    bool computed = true;
    double distance = fabs(found - start);
    if (!WideSearch(search, start, unused, computed, distance) || !(fabs(x - start) < distance)) {
        x = found;
        Difference(search);
    }
    return true;
}

// An answer that meets the target exactly, far below the start's magnitude, may lie on a
// plateau of exact roots around 0:
// K * A * (T1 - T2) / D meets its target for every T2 that T1 - T2 rounds to T1 alike, and
// the halving stops on whichever of them it meets first (-5.5511e-17). Where 0 itself meets
// the target exactly, every argument taken as written, 0 is the answer: a root as genuine,
// without digits that only the rounding made. x is left at the answer, evaluated last.
void TakeZeroOnAPlateau(Search &search, double start)
{
    double &x = X(search);
    double found = x;
    double scale = isfinite(start) ? fmax(fabs(start), 1.0) : 1.0;
    if (found == 0.0 || search.last != 0.0 || !(fabs(found) < PLATEAU_FRACTION * scale))
        return;
    x = 0.0;
    if (Difference(search) == 0.0 && TakenAsWritten(search))
        return;
    x = found;
    Difference(search);
}

}  // namespace

bool OpenSearch(const RootSearch &request, double *low, double *high, int *evaluations)
{
    Search search = {&request, 0, 0.0};
    SearchReport report = {SEARCH_ROOT, 0.0, 0.0, 0, false};
    if (FirstPhase(search)) {
        *low = *high = *request.x;
        *evaluations = search.evaluations;
        return true;
    }
    Bracket bracket;
    bool found = FindBracket(search, bracket, report) == SEARCH_ROOT;
    *low = bracket.low;
    *high = bracket.high;
    *evaluations = search.evaluations;
    return found;
}

SearchReport SearchRoot(const RootSearch &request)
{
    Search search = {&request, 0, 0.0};
    SearchReport report = {SEARCH_ROOT, 0.0, 0.0, 0, false};
    double &x = *request.x;
    double start = x;

    // The first search: first phase, bracket search and bisection.
    if (FirstPhase(search)) {
        report.evaluations = search.evaluations;
        return report;
    }
    Bracket bracket;
    report.outcome = FindBracket(search, bracket, report);
    double firstAnswer = x;
    if (report.outcome == SEARCH_ROOT) {
        Nearby nearby = SolveInBracket(search, bracket);
        if (nearby == CONTINUOUS) {
            report.widened = TakeARootOfTheStartsSign(search, start);
            if (!report.widened)
                TakeANearerRoot(search, start);
            TakeZeroOnAPlateau(search, start);
            report.evaluations = search.evaluations;
            return report;
        }
        // Sides that meet only where an argument was not taken as written are no answer.
        report.outcome = nearby == UNCOMPUTABLE ? SEARCH_UNDEFINED : nearby == FLOORED ? SEARCH_NO_CHANGE : SEARCH_JUMP;
        firstAnswer = x;
    }

    // Where it found no root, the wider one; failing that, the first search's outcome, with
    // the wider search's range where the first found no answer.
    report.widened = true;
    SearchOutcome first = report.outcome;
    bool computed = true;
    SearchReport wide = report;
    if (WideSearch(search, start, wide, computed)) {
        report.outcome = SEARCH_ROOT;
        TakeZeroOnAPlateau(search, start);
    } else if (first == SEARCH_JUMP || first == SEARCH_UNDEFINED) {
        x = firstAnswer;
        Difference(search);
    } else {
        x = firstAnswer;
        if (first != SEARCH_BEYOND) {
            report.outcome = computed ? SEARCH_NO_CHANGE : SEARCH_NOT_COMPUTED;
            report.low = wide.low;
            report.high = wide.high;
        }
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

// The range's ends as the value fields show numbers.
void ShowRange(const char *format, double low, double high)
{
    char lowText[FIELD_BYTES], highText[FIELD_BYTES], message[160];
    FormatNumber(lowText, low);
    FormatNumber(highText, high);
    snprintf(message, sizeof message, format, lowText, highText);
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
    // The first variable is the right side's value itself: one taken through a guard (1/0
    // as 1e33, SQR(-4) as 0) or one beyond the doubles is no value, and its text would
    // read back as another number ("inf" as 0).
    if (selected == 0 && e.flooredArguments != 0) {
        engineHost->SetValueField(selected, "");
        engineHost->ShowMessage(programMessages[MSG_NOT_TAKEN_AS_WRITTEN]);
        return;
    }
    if (!isfinite(x)) {
        engineHost->SetValueField(selected, "");
        engineHost->ShowMessage(programMessages[MSG_VALUE_BEYOND_NUMBERS]);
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
