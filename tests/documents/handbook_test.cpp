// The handbook as the build made it, one subject a test: every equation solved back for every
// variable from the starts a field holds in use (the worked value, 0, ten times and a tenth
// of it, its negative), as the variables page solves, expecting the worked value to the
// shown digits or another root that lies nearer the start (the root a user who typed that
// start means); where no root exists, a message; and the files export as their source. Each
// subject's figures (solves per start kind, the solves that needed the wider search, the
// slowest solve) go to the test's output and to handbook-figures/SUBJECT.txt in the working
// folder. The Windows build runs the same under Wine.
#include <math.h>

#include <chrono>
#include <sstream>

#include "document_fixture.h"
#include "documents/library_text.h"

namespace {

std::vector<std::string> HandbookNames()
{
    std::vector<std::string> names;
    std::stringstream list(ZELMO_HANDBOOK_NAMES);
    std::string name;
    while (std::getline(list, name, ','))
        if (!name.empty())
            names.push_back(name);
    return names;
}

std::string HandbookFile(const std::string &name, const char *extension)
{
    return std::string(ZELMO_HANDBOOK_DIR) + "/" + name + extension;
}

std::string LowerCase(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

enum StartKind { START_WORKED, START_ZERO, START_TEN_TIMES, START_TENTH, START_NEGATIVE, START_KINDS };
const char *const startNames[START_KINDS] = {"worked", "0", "10x", "0.1x", "-x"};

// What came of one solve.
enum Outcome { WORKED_VALUE, NEARER_ROOT, FAILED };

// Solves the solver does not get right yet, by subject, title, variable and start kind. A
// listed solve that fails counts apart; one that no longer fails, or a failure not listed,
// fails the test: the list is always exactly what the solver gets wrong.
struct KnownFault {
    const char *subject, *title, *variable, *start;
};
const KnownFault knownFaults[] = {
#include "handbook_known_faults.inc"
};

struct Figures {
    int equations = 0, variables = 0;
    int solves[START_KINDS] = {}, nearer[START_KINDS] = {}, failed[START_KINDS] = {};
    std::vector<std::string> widened, nearerRoots, failures, known;
    double slowestMicroseconds = -1;
    int slowestEvaluations = 0, mostEvaluations = -1;
    std::string slowest, most;  // by the clock, and by the evaluations taken
};

double EvaluateCompiled(void *)
{
    EvaluateEquation();
    return compiledEquation.result;
}

class HandbookTest : public DocumentTest, public ::testing::WithParamInterface<std::string> {
protected:
    Figures figures;
    std::string stored[MAX_VARIABLES];

    bool LoadSubject();
    // Types the stored values, start into row j, and solves for row j; the field shown.
    std::string SolveFrom(int j, const std::string &start, double *microseconds);
    // Whether the search from start needed the wider one, and its evaluations: the
    // variables page's search run again on the same fields.
    bool SearchWidened(int j, const std::string &start, int *evaluations);
    // Whether v is a root to its digits shown, the other variables at their stored values.
    bool IsStoredRootToShownDigits(int j, double v);
    void SolveBack(const std::string &title, int j, StartKind kind, const std::string &start);
    void WriteFigures(const std::string &name);
    void ExpectNoRootSaidSo();
    void ExpectExportGivesBackTheSource();
};

// The subject's files are copied into the test's own pair first: the program opens a file
// without sharing under Windows, and the window and installer tests read the build's
// handbook beside this one in the shared Wine suite.
bool HandbookTest::LoadSubject()
{
    Bytes equations = ReadFile(HandbookFile(GetParam(), ".eqn"));
    Bytes references = ReadFile(HandbookFile(GetParam(), ".ref"));
    if (equations.empty() || references.empty())
        return false;
    WriteFile(eqnPath, equations);
    WriteFile(refPath, references);
    strcpy(shellState.filePath, eqnPath.c_str());
    shellState.reopenLast = 1;
    LoadEquationFile();
    return shellState.fileOpen == 1;
}

std::string HandbookTest::SolveFrom(int j, const std::string &start, double *microseconds)
{
    int count = compiledEquation.variableCount;
    for (int i = 0; i < count; i++)
        host.fields[i] = i == j ? start : stored[i];
    compiledEquation.selectedVariable = j;
    host.messages.clear();
    auto begin = std::chrono::steady_clock::now();
    SolveEquation();
    auto end = std::chrono::steady_clock::now();
    *microseconds = std::chrono::duration<double, std::micro>(end - begin).count();
    return host.fields[j];
}

bool HandbookTest::SearchWidened(int j, const std::string &start, int *evaluations)
{
    CompiledEquation &e = compiledEquation;
    *evaluations = 1;
    if (j == 0)
        return false;
    for (int i = 0; i < e.variableCount; i++)
        e.slotValues[e.variableSlots[i]] = ReadLeadingNumber(i == j ? start.c_str() : stored[i].c_str());
    double &x = e.slotValues[e.variableSlots[j]];
    RootSearch request = {EvaluateCompiled, nullptr, &x, e.slotValues[e.variableSlots[0]], &e.errorCount,
                          &e.flooredArguments};
    SearchReport report = SearchRoot(request);
    *evaluations = report.evaluations;
    return report.widened;
}

bool HandbookTest::IsStoredRootToShownDigits(int j, double v)
{
    CompiledEquation &e = compiledEquation;
    for (int i = 0; i < e.variableCount; i++)
        e.slotValues[e.variableSlots[i]] = ReadLeadingNumber(stored[i].c_str());
    return IsRootToShownDigits(j, v);
}

void HandbookTest::SolveBack(const std::string &title, int j, StartKind kind, const std::string &start)
{
    double microseconds;
    std::string shown = SolveFrom(j, start, &microseconds);
    std::vector<std::string> messages = host.messages;
    host.messages.clear();
    int evaluations;
    bool widened = SearchWidened(j, start, &evaluations);

    double want = ReadLeadingNumber(stored[j].c_str());
    double got = ReadLeadingNumber(shown.c_str());
    double from = ReadLeadingNumber(start.c_str());
    Outcome outcome = FAILED;
    if (messages.empty() && !shown.empty()) {
        if (fabs(got - want) <= ShownUnit(want))
            outcome = WORKED_VALUE;
        else if (IsStoredRootToShownDigits(j, got) && fabs(got - from) < fabs(want - from))
            outcome = NEARER_ROOT;
    }

    std::string what = GetParam() + " \"" + title + "\" " + compiledEquation.variableNames[j] + " from " +
                       startNames[kind] + " (" + start + ")";
    figures.solves[kind]++;
    if (outcome == NEARER_ROOT) {
        figures.nearer[kind]++;
        figures.nearerRoots.push_back(what + " gave " + shown + ", worked " + stored[j]);
    }
    if (outcome == FAILED) {
        figures.failed[kind]++;
        std::string failure = what + " gave \"" + shown + "\"" +
                              (messages.empty() ? "" : ", said \"" + messages[0] + "\"") + ", worked " + stored[j];
        bool listed = false;
        for (const KnownFault &f : knownFaults)
            listed = listed || (GetParam() == f.subject && title == f.title &&
                                strcmp(compiledEquation.variableNames[j], f.variable) == 0 &&
                                strcmp(startNames[kind], f.start) == 0);
        (listed ? figures.known : figures.failures).push_back(failure);
    }
    if (widened)
        figures.widened.push_back(what + " gave " + shown);
    if (evaluations > figures.mostEvaluations) {
        figures.mostEvaluations = evaluations;
        figures.most = what;
    }
    if (microseconds > figures.slowestMicroseconds) {
        figures.slowestMicroseconds = microseconds;
        figures.slowestEvaluations = evaluations;
        figures.slowest = what;
    }
}

void HandbookTest::WriteFigures(const std::string &name)
{
    std::ostringstream out;
    out << name << ": " << figures.equations << " equations, " << figures.variables << " variables\n";
    for (int k = 0; k < START_KINDS; k++)
        out << "from " << startNames[k] << ": " << figures.solves[k] << " solves, " << figures.nearer[k]
            << " a nearer root, " << figures.failed[k] << " failed\n";
    out << "a nearer root: " << figures.nearerRoots.size() << "\n";
    for (const std::string &n : figures.nearerRoots)
        out << "  " << n << "\n";
    out << "wider search: " << figures.widened.size() << "\n";
    for (const std::string &w : figures.widened)
        out << "  " << w << "\n";
    char slowest[200];
    snprintf(slowest, sizeof slowest, "slowest: %.0f microseconds, %d evaluations, ", figures.slowestMicroseconds,
             figures.slowestEvaluations);
    out << slowest << figures.slowest << "\n";
    out << "most evaluations: " << figures.mostEvaluations << ", " << figures.most << "\n";
    out << "failed: " << figures.failures.size() + figures.known.size() << "\n";
    for (const std::string &f : figures.failures)
        out << "  " << f << "\n";
    for (const std::string &f : figures.known)
        out << "  " << f << " (known)\n";
    printf("%s", out.str().c_str());
    if (FILE *f = fopen(("handbook-figures/" + name + ".txt").c_str(), "w")) {
        fputs(out.str().c_str(), f);
        fclose(f);
    }
}

// Where no root exists the solver says so and leaves the start in the field, never a number
// that only looks like an answer.
struct NoRootCase {
    const char *subject;
    const char *title;
    const char *variable;   // solved for
    const char *changed;    // another variable, made impossible
    const char *value;
};

const NoRootCase noRootCases[] = {
    {"STATICS", "Angle of repose (deg)", "MU", "TH", "95"},
    {"MOTION", "Projectile: range (deg)", "TH", "R", "100"},
    {"WAVES", "Beat frequency", "F2", "FB", "-2"},
    {"FLUIDS", "Torricelli's law", "H", "V", "-3"},
    {"GASES", "Root mean square speed", "T", "V", "-500"},
};

void HandbookTest::ExpectNoRootSaidSo()
{
    for (const NoRootCase &c : noRootCases) {
        if (GetParam() != c.subject)
            continue;
        SCOPED_TRACE(c.title);
        int index = -1;
        for (const TestHost::Entry &entry : host.equationEntries)
            if (entry.text.find(c.title) != std::string::npos)
                index = entry.data;
        ASSERT_GE(index, 0);
        ASSERT_TRUE(SelectRecord(index));
        CompiledEquation &e = compiledEquation;
        int solved = -1;
        for (int i = 0; i < e.variableCount; i++) {
            host.fields[i] = e.valueTexts[i];
            if (strcmp(e.variableNames[i], c.variable) == 0)
                solved = i;
            if (strcmp(e.variableNames[i], c.changed) == 0)
                host.fields[i] = c.value;
        }
        ASSERT_GE(solved, 0);
        for (const char *start : {"0", "1", "-1", "1000"}) {
            host.fields[solved] = start;
            e.selectedVariable = solved;
            host.messages.clear();
            SolveEquation();
            EXPECT_EQ(host.messages.size(), 1u) << "from " << start << " gave " << host.fields[solved];
            EXPECT_EQ(host.fields[solved], start);
        }
    }
}

// The files hold what the source says: exported again, they give back the source without
// its comments and the empty lines before its first line.
void HandbookTest::ExpectExportGivesBackTheSource()
{
    Bytes source = ReadFile(std::string(ZELMO_HANDBOOK_SOURCES) + "/" + LowerCase(GetParam()) + ".txt");
    ASSERT_FALSE(source.empty());
    std::string expected, line;
    for (unsigned char c : source) {
        line += static_cast<char>(c);
        if (c == '\n') {
            bool blankBeforeFirst = expected.empty() && (line == "\n" || line == "\r\n");
            if (line[0] != '#' && !blankBeforeFirst)
                expected += line;
            line.clear();
        }
    }
    Library library;
    std::string problem, text;
    ASSERT_EQ(ReadLibraryFiles(eqnPath.c_str(), &library, &problem), 1) << problem;
    FormatLibraryText(library, &text);
    EXPECT_EQ(text, expected);
}

// One test a subject, each on its own copy of the subject's files.
TEST_P(HandbookTest, SolvesBackEveryVariableAndExportsAsItsSource)
{
    ASSERT_TRUE(LoadSubject());
    ASSERT_GE(host.equationEntries.size(), 18u);
    ASSERT_LE(host.equationEntries.size(), 24u);
    EXPECT_TRUE(host.messages.empty());
    for (size_t n = 0; n < host.equationEntries.size(); n++) {
        int index = host.equationEntries[n].data;
        ASSERT_TRUE(SelectRecord(index));
        std::string title = documentState.titleBlock;
        SCOPED_TRACE(title);
        ASSERT_TRUE(host.messages.empty()) << host.messages[0];
        int count = compiledEquation.variableCount;
        figures.equations++;
        figures.variables += count;
        for (int i = 0; i < count; i++) {
            stored[i] = compiledEquation.valueTexts[i];
            ASSERT_NE(stored[i], "") << compiledEquation.variableNames[i];
        }
        for (int j = 0; j < count; j++) {
            double want = ReadLeadingNumber(stored[j].c_str());
            char starts[START_KINDS][FIELD_BYTES];
            strcpy(starts[START_WORKED], stored[j].c_str());
            strcpy(starts[START_ZERO], "0");
            FormatNumber(starts[START_TEN_TIMES], want * 10);
            FormatNumber(starts[START_TENTH], want / 10);
            FormatNumber(starts[START_NEGATIVE], -want);
            for (int k = 0; k < START_KINDS; k++)
                SolveBack(title, j, static_cast<StartKind>(k), starts[k]);
        }
    }
    WriteFigures(GetParam());
    EXPECT_TRUE(figures.failures.empty()) << figures.failures.size() << " solves failed, the first "
                                          << figures.failures[0];
    size_t listed = 0;
    for (const KnownFault &f : knownFaults)
        listed += GetParam() == f.subject;
    EXPECT_EQ(listed, figures.known.size()) << "a listed solve no longer fails: take it off the list";
    ExpectNoRootSaidSo();
    ExpectExportGivesBackTheSource();
}

INSTANTIATE_TEST_SUITE_P(Subject, HandbookTest, ::testing::ValuesIn(HandbookNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

}  // namespace
