// EvaluateEquation and SolveEquation on engineering equations, side by side with the same
// right sides compiled as C++ (the limit) and parsed by muparser (a peer), in one run.
//
// Before timing, every equation is checked to give the same value in all three, and the
// solve over the C++ and muparser forms to take as many evaluations and reach the same
// answer as the engine: the figures compare like with like.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <muParser.h>

#include "benchmarks/heap_counter.h"
#include "documents/silent_host.h"
#include "engine/engine.h"

namespace {

const double RADIAN_FACTOR = 0.01745329251993791;

// One equation: its text for the engine, its right side for muparser and as C++, the value
// texts of its variables (in the engine's order of first occurrence) and the variable a
// solve computes. The solved variable's text is where its search starts ("" is 1).
struct Case {
    const char *name;
    const char *text;
    const char *muparserRightSide;
    std::vector<const char *> variables;
    std::vector<const char *> valueTexts;
    int solveFor;
    double (*native)(const double *v);
    // muparser's optimizer rewrites a constant times a group into a sum of products, whose
    // values differ in the last bits and so take the search elsewhere; where it would,
    // muparser computes the right side as written.
    bool muparserAsWritten;
    bool noRoot;  // the solve ends with a message, after the wider search
};

// The C++ forms, inlined into their benchmark loops through the templates below.
struct FreeFall {
    static double Native(const double *v) { return sqrt(2 * v[1] * v[2]); }
};
struct Bernoulli {
    static double Native(const double *v)
    {
        return v[1] + 0.5 * v[2] * (pow(v[3], 2.0) - pow(v[4], 2.0)) + v[2] * v[5] * (v[6] - v[7]);
    }
};
struct PipeFriction {
    static double Native(const double *v) { return v[1] * v[2] / v[3] * pow(v[4], 2.0) / (2 * v[5]); }
};
struct RcDischarge {
    static double Native(const double *v) { return v[1] * exp(-v[2] / (v[3] * v[4])); }
};
struct ProjectileRange {
    static double Native(const double *v)
    {
        return pow(v[1], 2.0) * sin(2 * (v[2] * RADIAN_FACTOR)) / v[3];
    }
};
struct Polynomial {
    static double Native(const double *v)
    {
        double x = v[1];
        return 0.5 * pow(x, 4.0) - 3 * pow(x, 3.0) + 2.5 * pow(x, 2.0) - 7 * x + 12;
    }
};

// Arguments the C++ and muparser forms could not take as written, as the engine counts
// them for its search (a divisor of 0, a negative square-root argument): the search takes no
// root from such values. Reset before every evaluation the search makes.
int flooredArguments;

double FlooredRoot(double x)
{
    if (x < 0) {
        flooredArguments++;
        return 0.0;
    }
    return sqrt(x);
}

// Small quantities, where the absolute closeness of the bisection used to stop far from
// the root. The engine's square root takes a negative argument as 0; so do these.
struct MicroAmpere {
    static double Native(const double *v) { return v[1] / v[2]; }
};
struct Gravitation {
    static double Native(const double *v) { return 6.674e-11 * v[1] * v[2] / pow(v[3], 2.0); }
};
struct LcPeriod {
    static double Native(const double *v)
    {
        return 2 * 3.14159 * FlooredRoot(v[1] * v[2]);
    }
};
struct TinySlope {
    static double Native(const double *v) { return 1e-12 * (v[1] - 5); }
};
struct TinyCoefficient {
    static double Native(const double *v) { return v[1] * 1e-300; }
};

// Starts from which the first search finds no root, so that the wider search runs. The
// engine divides by 1e-33 where a divisor is exactly 0, and the wider search tries 0: so do
// these forms, and muparser's fdiv and fsqr.
double FlooredQuotient(double dividend, double divisor)
{
    if (divisor == 0) {
        flooredArguments++;
        divisor = 1e-33;
    }
    return dividend / divisor;
}
struct CentripetalFar {
    static double Native(const double *v) { return FlooredQuotient(v[1] * (v[2] * v[2]), v[3]); }
};
struct PowerFar {
    static double Native(const double *v) { return FlooredQuotient(v[1] * v[1], v[2]); }
};
struct PendulumFar {
    static double Native(const double *v)
    {
        return 2 * 3.14159265 * FlooredRoot(FlooredQuotient(v[1], v[2]));
    }
};
struct NoRoot {
    static double Native(const double *v) { return v[1] * v[1] + 1; }
};

std::vector<Case> cases;

template <class C>
void AddCase(const char *name, const char *text, const char *muparserRightSide,
             std::vector<const char *> variables, std::vector<const char *> valueTexts,
             int solveFor, bool muparserAsWritten = false, bool noRoot = false)
{
    cases.push_back({name, text, muparserRightSide, std::move(variables), std::move(valueTexts),
                     solveFor, &C::Native, muparserAsWritten, noRoot});
}

void DefineCases()
{
    AddCase<FreeFall>("FreeFall", "V = SQR(2 * G * H)", "sqrt(2 * G * H)", {"V", "G", "H"},
                      {"14", "9.81", ""}, 2);
    AddCase<Bernoulli>("Bernoulli",
                       "P2 = P1 + 0.5 * RHO * (V1^2 - V2^2) + RHO * G * (Z1 - Z2)",
                       "P1 + 0.5 * RHO * (V1^2 - V2^2) + RHO * G * (Z1 - Z2)",
                       {"P2", "P1", "RHO", "V1", "V2", "G", "Z1", "Z2"},
                       {"150000", "200000", "998", "2", "", "9.81", "0", "3"}, 4);
    AddCase<PipeFriction>("PipeFriction", "HF = F * L / D * V^2 / (2 * G)",
                          "F * L / D * V^2 / (2 * G)", {"HF", "F", "L", "D", "V", "G"},
                          {"5", "0.02", "100", "0.1", "", "9.81"}, 4);
    AddCase<RcDischarge>("RcDischarge", "V = V0 * EXP(-T / (R * C))", "V0 * exp(-T / (R * C))",
                         {"V", "V0", "T", "R", "C"}, {"5", "12", "", "4700", "0.000001"}, 2);
    AddCase<ProjectileRange>("ProjectileRange", "R = V^2 * SIN(2 * RAD(A)) / G",
                             "V^2 * sin(2 * (A * 0.01745329251993791)) / G", {"R", "V", "A", "G"},
                             {"80", "30", "", "9.81"}, 2);
    AddCase<Polynomial>("Polynomial", "Y = 0.5 * X^4 - 3 * X^3 + 2.5 * X^2 - 7 * X + 12",
                        "0.5 * X^4 - 3 * X^3 + 2.5 * X^2 - 7 * X + 12", {"Y", "X"}, {"100", ""},
                        1);
    AddCase<MicroAmpere>("MicroAmpere", "I = U / R", "U / R", {"I", "U", "R"},
                         {"2E-6", "5", "1E6"}, 2);
    AddCase<Gravitation>("Gravitation", "F = 6.674E-11 * M1 * M2 / R^2",
                         "6.674E-11 * M1 * M2 / R^2", {"F", "M1", "M2", "R"},
                         {"1E-9", "1000", "1000", ""}, 3);
    AddCase<LcPeriod>("LcPeriod", "T = 2 * 3.14159 * SQR(L*C)", "2 * 3.14159 * fsqr(L*C)",
                      {"T", "L", "C"}, {"1E-6", "1E-3", ""}, 2);
    AddCase<TinySlope>("TinySlope", "Y = 1E-12 * (X - 5)", "1E-12 * (X - 5)", {"Y", "X"},
                       {"0", ""}, 1, true);
    AddCase<TinyCoefficient>("TinyCoefficient", "Y = A*1E-300", "A*1E-300", {"Y", "A"},
                             {"1E-300", ""}, 1);
    AddCase<CentripetalFar>("CentripetalFar", "F = M * V^2 / R", "fdiv(M * (V * V), R)",
                            {"F", "M", "V", "R"}, {"48", "2", "6", "4.5"}, 3, true);
    AddCase<PowerFar>("PowerFar", "P = U^2 / R", "fdiv(U * U, R)", {"P", "U", "R"},
                      {"1000", "230", "158.7"}, 2, true);
    AddCase<PendulumFar>("PendulumFar", "T = 2 * 3.14159265 * SQR(L / G)",
                         "2 * 3.14159265 * fsqr(fdiv(L, G))", {"T", "L", "G"},
                         {"2.19754", "1.2", "29.43"}, 2, true);
    AddCase<NoRoot>("NoRoot", "Y = X * X + 1", "X * X + 1", {"Y", "X"}, {"0", ""}, 1, true, true);
}

// The variables page as fixed records: the fields keep the texts typed before the solve,
// so every timed solve starts from the same place; the answer goes beside them.
struct BenchmarkHost : SilentHost {
    char fields[MAX_VARIABLES][FIELD_BYTES];
    char answers[MAX_VARIABLES][FIELD_BYTES];
    char lastMessage[200];
    int messageCount;

    void GetValueField(int row, char *text, int maxChars) override
    {
        CopyField(text, fields[row], maxChars);
    }
    void SetValueField(int row, const char *text) override
    {
        CopyField(answers[row], text, FIELD_CHARS);
    }
    void ShowMessage(const char *text) override
    {
        CopyField(lastMessage, text, sizeof lastMessage - 1);
        messageCount++;
    }
};

BenchmarkHost host;

[[noreturn]] void Fail(const Case &c, const char *what)
{
    fprintf(stderr, "engine_benchmark: %s: %s\n", c.name, what);
    exit(1);
}

// Compiles the case into the engine and types its value texts into the fields.
void LoadIntoEngine(const Case &c)
{
    memset(workArea.equationText, 0, EQUATION_TEXT_BYTES);
    CopyField(workArea.equationText, c.text, EQUATION_TEXT_BYTES - 1);
    host.messageCount = 0;
    if (!CheckEquationSyntax())
        Fail(c, host.lastMessage);
    CompileEquation();

    CompiledEquation &e = compiledEquation;
    if (e.variableCount != static_cast<int>(c.variables.size()))
        Fail(c, "the engine found other variables");
    memset(host.fields, 0, sizeof host.fields);
    memset(host.answers, 0, sizeof host.answers);
    for (int i = 0; i < e.variableCount; i++) {
        if (strcasecmp(e.variableNames[i], c.variables[i]) != 0)
            Fail(c, "the engine ordered the variables otherwise");
        CopyField(host.fields[i], c.valueTexts[i], FIELD_CHARS);
        e.slotValues[e.variableSlots[i]] = ReadLeadingNumber(c.valueTexts[i]);
    }
    e.selectedVariable = c.solveFor;
}

// The values of the variables as the solve reads them from the fields.
std::vector<double> TypedValues(const Case &c)
{
    std::vector<double> v;
    for (const char *text : c.valueTexts)
        v.push_back(ReadLeadingNumber(text));
    return v;
}

// A muparser parser with the case's variables bound to v (which must outlive it).
void SetUpParser(mu::Parser &parser, const Case &c, std::vector<double> &v)
{
    for (size_t i = 0; i < c.variables.size(); i++)
        parser.DefineVar(c.variables[i], &v[i]);
    if (c.muparserAsWritten)
        parser.EnableOptimizer(false);
    parser.DefineFun("fdiv", FlooredQuotient);
    parser.DefineFun("fsqr", FlooredRoot);
    parser.SetExpr(c.muparserRightSide);
}

// How the search runs: as the solver does now (the engine's own search, SearchRoot, over
// the form's evaluation), or by the earlier rule (first phase and bracket search, then plain
// midpoints until the two sides are closer than 1e-9), for the evaluation counts before
// and after.
enum StoppingRule { SHOWN_DIGITS, ABSOLUTE_CLOSENESS };

template <class Evaluate>
double EvaluateThrough(void *context)
{
    flooredArguments = 0;
    return (*static_cast<Evaluate *>(context))();
}

// The solver's numeric search over any evaluation of the right side as a function of x.
// Returns the number of evaluations, or -1 when the earlier rule found no bracket; widened
// tells whether the wider search ran.
template <class Evaluate>
int Search(Evaluate evaluate, double &x, double target, StoppingRule rule = SHOWN_DIGITS,
           bool *widened = nullptr)
{
    RootSearch request = {EvaluateThrough<Evaluate>, &evaluate, &x, target, nullptr, &flooredArguments};
    if (rule == SHOWN_DIGITS) {
        SearchReport report = SearchRoot(request);
        if (widened != nullptr)
            *widened = report.widened;
        return report.evaluations;
    }
    // The earlier rule opens as the first search does, then takes plain midpoints.
    double low, high;
    int evaluations = 0;
    if (!OpenSearch(request, &low, &high, &evaluations))
        return -1;
    for (int pass = 0; pass < BISECTION_PASSES; pass++) {
        x = (low + high) * 0.5;
        evaluations++;
        double v = evaluate();
        if (fabs(v - target) < 1e-9)
            break;
        if (v < target)
            low = x;
        if (v > target)
            high = x;
    }
    return evaluations;
}

bool Close(double a, double b)
{
    return fabs(a - b) <= 1e-12 * std::max(1.0, std::max(fabs(a), fabs(b)));
}

// The engine, the C++ form and muparser agree on every value and on every solve.
void VerifyCases()
{
    for (const Case &c : cases) {
        LoadIntoEngine(c);
        std::vector<double> v = TypedValues(c);
        EvaluateEquation();
        double engine = compiledEquation.result;
        mu::Parser parser;
        SetUpParser(parser, c, v);
        if (!Close(engine, c.native(v.data())) || !Close(engine, parser.Eval()))
            Fail(c, "the three forms give different values");

        long before = evaluationCount;
        SolveEquation();
        long engineEvaluations = evaluationCount - before;
        if (host.messageCount != (c.noRoot ? 1 : 0))
            Fail(c, c.noRoot ? "no message where there is no root" : host.lastMessage);

        double target = v[0];
        double &x = v[c.solveFor];
        int nativeEvaluations = Search([&] { return c.native(v.data()); }, x, target);
        char nativeAnswer[FIELD_BYTES];
        FormatNumber(nativeAnswer, x);
        x = ReadLeadingNumber(c.valueTexts[c.solveFor]);
        int muparserEvaluations = Search([&] { return parser.Eval(); }, x, target);
        char muparserAnswer[FIELD_BYTES];
        FormatNumber(muparserAnswer, x);
        if (nativeEvaluations != engineEvaluations || muparserEvaluations != engineEvaluations)
        {
            fprintf(stderr, "engine %ld native %d muparser %d\n", engineEvaluations, nativeEvaluations, muparserEvaluations);
            Fail(c, "the solves take different numbers of evaluations");
        }
        if (!c.noRoot && (strcmp(nativeAnswer, host.answers[c.solveFor]) != 0 ||
                          strcmp(muparserAnswer, host.answers[c.solveFor]) != 0))
            Fail(c, "the solves give different answers");
    }
}

// Evaluations per solve and the answer, with the earlier stopping rule and now, and whether
// the wider search ran.
void ReportEvaluationCounts()
{
    printf("%-16s %8s %12s %8s %12s %6s\n", "equation", "before", "answer", "now", "answer", "wider");
    for (const Case &c : cases) {
        std::vector<double> v = TypedValues(c);
        double &x = v[c.solveFor];
        int before = Search([&] { return c.native(v.data()); }, x, v[0], ABSOLUTE_CLOSENESS);
        char beforeAnswer[FIELD_BYTES];
        FormatNumber(beforeAnswer, x);
        if (before < 0)
            strcpy(beforeAnswer, "(message)");
        x = ReadLeadingNumber(c.valueTexts[c.solveFor]);
        bool widened = false;
        int now = Search([&] { return c.native(v.data()); }, x, v[0], SHOWN_DIGITS, &widened);
        char nowAnswer[FIELD_BYTES];
        FormatNumber(nowAnswer, x);
        if (c.noRoot)
            strcpy(nowAnswer, "(message)");
        printf("%-16s %8d %12s %8d %12s %6s\n", c.name, before, beforeAnswer, now, nowAnswer,
               widened ? "yes" : "no");
    }
    printf("\n");
}

void ReportAllocations(benchmark::State &state, long before)
{
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(HeapAllocationCount() - before),
                           benchmark::Counter::kAvgIterations);
}

void EngineEvaluate(benchmark::State &state, const Case *c)
{
    LoadIntoEngine(*c);
    long allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        EvaluateEquation();
        benchmark::DoNotOptimize(compiledEquation.result);
    }
    ReportAllocations(state, allocationsBefore);
}

template <class C>
void NativeEvaluate(benchmark::State &state, const Case *c)
{
    std::vector<double> v = TypedValues(*c);
    double *values = v.data();
    long allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        // The values may have changed: every pass computes the whole right side.
        benchmark::DoNotOptimize(values);
        benchmark::ClobberMemory();
        double r = C::Native(values);
        benchmark::DoNotOptimize(r);
    }
    ReportAllocations(state, allocationsBefore);
}

void MuparserEvaluate(benchmark::State &state, const Case *c)
{
    std::vector<double> v = TypedValues(*c);
    mu::Parser parser;
    SetUpParser(parser, *c, v);
    parser.Eval();  // the first call builds the byte code
    long allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        double r = parser.Eval();
        benchmark::DoNotOptimize(r);
    }
    ReportAllocations(state, allocationsBefore);
}

// The whole solve as the OK button runs it: reading the fields, the search, the
// formatted answer and remembering the values.
void EngineSolve(benchmark::State &state, const Case *c)
{
    LoadIntoEngine(*c);
    long allocationsBefore = HeapAllocationCount();
    long evaluationsBefore = evaluationCount;
    for (auto _ : state) {
        SolveEquation();
        benchmark::DoNotOptimize(host.answers[c->solveFor][0]);
    }
    ReportAllocations(state, allocationsBefore);
    state.counters["evals"] =
        benchmark::Counter(static_cast<double>(evaluationCount - evaluationsBefore),
                           benchmark::Counter::kAvgIterations);
}

template <class C>
void NativeSolve(benchmark::State &state, const Case *c)
{
    std::vector<double> v = TypedValues(*c);
    double *values = v.data();
    double start = v[c->solveFor];
    long allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        values[c->solveFor] = start;
        int n = Search(
            [&] {
                benchmark::DoNotOptimize(values);
                benchmark::ClobberMemory();
                return C::Native(values);
            },
            values[c->solveFor], values[0]);
        benchmark::DoNotOptimize(n);
    }
    ReportAllocations(state, allocationsBefore);
}

void MuparserSolve(benchmark::State &state, const Case *c)
{
    std::vector<double> v = TypedValues(*c);
    mu::Parser parser;
    SetUpParser(parser, *c, v);
    parser.Eval();
    double start = v[c->solveFor];
    long allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        v[c->solveFor] = start;
        int n = Search([&] { return parser.Eval(); }, v[c->solveFor], v[0]);
        benchmark::DoNotOptimize(n);
    }
    ReportAllocations(state, allocationsBefore);
}

template <class C>
void Register(const Case &c)
{
    std::string name = c.name;
    benchmark::RegisterBenchmark(("evaluate/" + name + "/engine").c_str(), EngineEvaluate, &c);
    benchmark::RegisterBenchmark(("evaluate/" + name + "/native").c_str(), NativeEvaluate<C>, &c);
    benchmark::RegisterBenchmark(("evaluate/" + name + "/muparser").c_str(), MuparserEvaluate, &c);
    benchmark::RegisterBenchmark(("solve/" + name + "/engine").c_str(), EngineSolve, &c);
    benchmark::RegisterBenchmark(("solve/" + name + "/native").c_str(), NativeSolve<C>, &c);
    benchmark::RegisterBenchmark(("solve/" + name + "/muparser").c_str(), MuparserSolve, &c);
}

void RegisterAll()
{
    // In the order of DefineCases.
    Register<FreeFall>(cases[0]);
    Register<Bernoulli>(cases[1]);
    Register<PipeFriction>(cases[2]);
    Register<RcDischarge>(cases[3]);
    Register<ProjectileRange>(cases[4]);
    Register<Polynomial>(cases[5]);
    Register<MicroAmpere>(cases[6]);
    Register<Gravitation>(cases[7]);
    Register<LcPeriod>(cases[8]);
    Register<TinySlope>(cases[9]);
    Register<TinyCoefficient>(cases[10]);
    Register<CentripetalFar>(cases[11]);
    Register<PowerFar>(cases[12]);
    Register<PendulumFar>(cases[13]);
    Register<NoRoot>(cases[14]);
}

// The console output, then a table of ratios per equation and the targets: evaluation
// faster than muparser and within 5x of C++, a whole solve without heap allocations and
// within 1.5x of the same search over muparser.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    medians[name] = run.GetAdjustedRealTime();
                continue;
            }
            times[name].push_back(run.GetAdjustedRealTime());
            auto allocs = run.counters.find("allocs");
            if (allocs != run.counters.end())
                allocations[name] = std::max(allocations[name], allocs->second.value);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bool allFaster = true, allWithin = true, noAllocations = true, complete = true;
        bool solvesWithin = true;
        printf("\n%-8s %-16s %10s %10s %10s %8s %8s %7s\n", "", "equation", "engine ns",
               "native ns", "muparser", "eng/nat", "mup/eng", "allocs");
        for (const char *kind : {"evaluate", "solve"}) {
            for (const Case &c : cases) {
                std::string base = std::string(kind) + "/" + c.name + "/";
                double engine = Time(base + "engine"), native = Time(base + "native"),
                       muparser = Time(base + "muparser");
                if (engine <= 0 || native <= 0 || muparser <= 0) {
                    complete = false;
                    continue;
                }
                double allocs = allocations[base + "engine"];
                printf("%-8s %-16s %10.1f %10.1f %10.1f %8.2f %8.2f %7.0f\n", kind, c.name, engine,
                       native, muparser, engine / native, muparser / engine, allocs);
                if (std::string(kind) == "evaluate") {
                    allFaster = allFaster && engine < muparser;
                    allWithin = allWithin && engine <= 5 * native;
                } else {
                    noAllocations = noAllocations && allocs == 0;
                    solvesWithin = solvesWithin && engine <= 1.5 * muparser;
                }
            }
        }
        if (!complete) {
            printf("\n(a filter left out some figures: no verdict on the targets)\n");
            return;
        }
        printf("\nevaluation faster than muparser on every equation: %s\n", allFaster ? "met" : "MISSED");
        printf("evaluation within 5x of C++ on every equation:      %s\n", allWithin ? "met" : "MISSED");
        printf("a whole solve allocates nothing:                    %s\n", noAllocations ? "met" : "MISSED");
        printf("a whole solve within 1.5x of the muparser search:   %s\n", solvesWithin ? "met" : "MISSED");
    }

private:
    // The median of the repetitions when there are several, else the one run's time.
    double Time(const std::string &name)
    {
        auto m = medians.find(name);
        if (m != medians.end())
            return m->second;
        auto t = times.find(name);
        if (t == times.end() || t->second.empty())
            return 0;
        std::vector<double> v = t->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

    std::map<std::string, std::vector<double>> times;
    std::map<std::string, double> medians;
    std::map<std::string, double> allocations;
};

// --count NAME FORM N: evaluates one case N times in one form (engine, native or muparser)
// without timing, for an instruction count that does not depend on the machine's load:
//   valgrind --tool=callgrind engine_benchmark --count FreeFall engine 1000000
int CountEvaluations(const char *name, const char *form, long n)
{
    for (const Case &c : cases) {
        if (strcmp(c.name, name) != 0)
            continue;
        LoadIntoEngine(c);
        std::vector<double> v = TypedValues(c);
        mu::Parser parser;
        SetUpParser(parser, c, v);
        double sum = 0;
        for (long i = 0; i < n; i++) {
            if (strcmp(form, "engine") == 0) {
                EvaluateEquation();
                sum += compiledEquation.result;
            } else if (strcmp(form, "native") == 0) {
                benchmark::DoNotOptimize(v.data());
                benchmark::ClobberMemory();
                sum += c.native(v.data());
            } else {
                sum += parser.Eval();
            }
        }
        printf("%s %s %ld evaluations: %.17g\n", name, form, n, sum);
        return 0;
    }
    fprintf(stderr, "engine_benchmark: no case %s\n", name);
    return 2;
}

// --count-solve NAME FORM N: solves one case N times in one form, the engine's whole solve
// or the search over the C++ form or muparser, for instructions per solve:
//   valgrind --tool=callgrind --toggle-collect='*SolveRepeatedly*'
//       engine_benchmark --count-solve FreeFall engine 1000
// (the collected total divided by N).
__attribute__((noinline)) double SolveRepeatedly(const Case &c, const char *form, long n,
                                                 std::vector<double> &v, mu::Parser &parser)
{
    double sum = 0;
    double start = v[c.solveFor];
    for (long i = 0; i < n; i++) {
        if (strcmp(form, "engine") == 0) {
            SolveEquation();
            sum += host.answers[c.solveFor][0];
        } else if (strcmp(form, "native") == 0) {
            v[c.solveFor] = start;
            sum += Search([&] {
                benchmark::DoNotOptimize(v.data());
                benchmark::ClobberMemory();
                return c.native(v.data());
            }, v[c.solveFor], v[0]);
        } else {
            v[c.solveFor] = start;
            sum += Search([&] { return parser.Eval(); }, v[c.solveFor], v[0]);
        }
    }
    return sum;
}

int CountSolves(const char *name, const char *form, long n)
{
    for (const Case &c : cases) {
        if (strcmp(c.name, name) != 0)
            continue;
        LoadIntoEngine(c);
        std::vector<double> v = TypedValues(c);
        mu::Parser parser;
        SetUpParser(parser, c, v);
        parser.Eval();
        printf("%s %s %ld solves: %.17g\n", name, form, n, SolveRepeatedly(c, form, n, v, parser));
        return 0;
    }
    fprintf(stderr, "engine_benchmark: no case %s\n", name);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    void *block = calloc(1, WORK_AREA_BYTES);
    CarveWorkArea(block);
    engineHost = &host;

    DefineCases();
    if (argc == 5 && strcmp(argv[1], "--count") == 0)
        return CountEvaluations(argv[2], argv[3], atol(argv[4]));
    if (argc == 5 && strcmp(argv[1], "--count-solve") == 0)
        return CountSolves(argv[2], argv[3], atol(argv[4]));
    VerifyCases();
    ReportEvaluationCounts();
    RegisterAll();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    engineHost = nullptr;
    free(block);
    return 0;
}
