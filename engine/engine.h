// The equation engine: checks and compiles an equation text into numbered value slots and
// small byte-code programs, evaluates them, solves for any one variable and formats numbers.
#pragma once

#include "engine/engine_host.h"
#include "engine/work_area.h"

// Program bytes.
enum {
    OPERAND_BASE = 0x30,         // 0x30 + s: the value of slot s
    OPERAND_LAST = 0x7F,
    CODE_SQR = 0x81,
    CODE_LN,
    CODE_LOG,
    CODE_EXP,
    CODE_ABS,
    CODE_ACOS,
    CODE_COSH,
    CODE_COS,
    CODE_ASIN,
    CODE_SINH,
    CODE_SIN,
    CODE_ATAN,
    CODE_TANH,
    CODE_TAN,
    CODE_DEG,
    CODE_RAD,
    CODE_POWER = 0x91,
};

struct CompiledEquation {
    char *variableNames[MAX_VARIABLES];     // as spelled at the first occurrence
    char *valueTexts[MAX_VARIABLES];        // the value block of the equation's record
    int variableCount;
    int variableSlots[MAX_VARIABLES];

    char *constantTexts[MAX_CONSTANTS];     // upper-cased, in order of appearance
    int constantCount;
    int constantSlots[MAX_CONSTANTS];

    int slotCount;                          // variables and constants; programs follow

    unsigned char *programs[MAX_PROGRAMS];  // program 0 is the right side
    int programCount;
    int programTargets[MAX_PROGRAMS];

    double *slotValues;                     // MAX_SLOTS doubles

    int selectedVariable;
    double result;
    int errorCount;
    // Arguments the last evaluation could not take as written: divisors of zero, negative
    // square-root arguments, negative bases of fractional powers, angles of 2^55 or more.
    int flooredArguments;
};

extern CompiledEquation compiledEquation;

// Checks workArea.equationText; 1 when accepted, 0 after showing one message.
int CheckEquationSyntax();
// Compiles workArea.equationText, which the check accepted, with its effects on the pages.
void CompileEquation();
// Whether two names are one variable to the compiler: equal but for the case of letters.
bool SameNameIgnoringCase(const char *a, const char *b);

void EvaluateEquation();
double SignedPower(double x, double y);
// Decodes the compiled programs once for EvaluateEquation; the compiler calls it, and any
// other writer of the programs must call it again (or ForgetEvaluationPlan).
void PrepareEvaluation();
void ForgetEvaluationPlan();
// The reference evaluation: walks the program bytes themselves. EvaluateEquation gives the
// same figures; tests compare the two.
void EvaluateEquationByBytes();

void SolveEquation();

// The solver's search for the value of x at which the right side meets the target, over
// any evaluation of the right side: the engine's own in SolveEquation, and the benchmark's
// C++ and muparser forms of the same equations.
struct RootSearch {
    double (*evaluate)(void *context);  // the right side's value for x as it is now
    void *context;
    double *x;                          // the start on entry; the answer on return
    double target;
    const int *errorCount;              // logarithm arguments the evaluation replaced, or null
    const int *flooredArguments;        // arguments it could not take as written, or null
};

enum SearchOutcome {
    SEARCH_ROOT,          // x is a root; the last evaluation was at x
    SEARCH_JUMP,          // no root anywhere: x is where the first search closed on a pole or a step
    SEARCH_UNDEFINED,     // likewise, where the right side cannot be computed near x
    SEARCH_NO_CHANGE,     // no root in the range low to high that was searched
    SEARCH_NOT_COMPUTED,  // no value computed in the range low to high that was searched
    SEARCH_BEYOND,        // the first search went beyond the largest numbers
};

struct SearchReport {
    SearchOutcome outcome;
    double low, high;
    int evaluations;
    bool widened;         // the wider search ran: the first search found no root, or its root
                          // was looked before for a nearer one
};

SearchReport SearchRoot(const RootSearch &search);
// How the first search opens, for the benchmark that counts an earlier stopping rule after
// it: the first phase brings x close to the target, then the search around x for a point on
// the other side. True when it found one, with its two ends in low (result below the
// target) and high; the evaluations it took in evaluations.
bool OpenSearch(const RootSearch &request, double *low, double *high, int *evaluations);
// The most plain midpoints the first search takes.
extern const int BISECTION_PASSES;
// The most evaluations a search takes: 158 in the first search, the halving that goes on
// where 99 passes cannot resolve the shown digits, and the wider search.
extern const int SEARCH_EVALUATION_LIMIT;

// The halving that goes on where the plain midpoints cannot resolve the shown digits: zero
// between ends of two signs, the midpoint of the values for ends of one magnitude, else
// the middle in the order of the doubles. And whether a bracket is narrow enough to stop.
double BisectionMidpoint(double low, double high);
bool BracketIsNarrow(double low, double high);

// At most 12 characters and a NUL into text, which holds at least 16 bytes.
void FormatNumber(char *text, double v);
// One unit of the last digit that FormatNumber shows for v, before trailing zeros go.
double ShownUnit(double v);

// The characters a value field takes: signs, digits, the point and the exponent letters.
extern const char VALUE_CHARACTERS[];
bool IsValueCharacter(char c);

// The value of a value text: its longest leading decimal number; 0 when there is none.
double ReadLeadingNumber(const char *text);
// Length of the longest leading decimal number of text (0 when there is none).
int LeadingNumberLength(const char *text);

// Copies at most maxChars characters of source into dest and ends it with NUL.
void CopyField(char *dest, const char *source, int maxChars);

// Evaluations since the start of the run, for the tests and benchmarks that count them.
extern long evaluationCount;
