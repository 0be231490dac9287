// zelmo: the equation engine from the command line, for scripts and for checking the
// engine from outside.
//
//   zelmo check TEXT
//   zelmo eval TEXT [NAME=VALUE]...
//   zelmo solve TEXT [NAME=VALUE]... [--for NAME]
//   zelmo format NUMBER...
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <charconv>

#include "engine/engine.h"

namespace {

enum { EXIT_FAILED = 1, EXIT_USAGE = 2 };

const char USAGE[] =
    "usage: zelmo check TEXT\n"
    "       zelmo eval TEXT [NAME=VALUE]...\n"
    "       zelmo solve TEXT [NAME=VALUE]... [--for NAME]\n"
    "       zelmo format NUMBER...\n";

// Long enough for anything typed on a command line into one value field.
enum { FIELD_TEXT_BYTES = 256 };

// The variables page as plain records; messages go to standard error.
struct ConsoleHost : EngineHost {
    char fields[MAX_VARIABLES][FIELD_TEXT_BYTES];
    bool fieldWritten[MAX_VARIABLES];
    int messageCount;

    void ClearGraphVariables() override {}
    void AddGraphVariable(const char *) override {}
    void ResetGraph() override {}
    void ShowVariableRow(int row, const char *, const char *valueText) override
    {
        CopyField(fields[row], valueText, FIELD_TEXT_BYTES - 1);
    }
    void HideVariableRow(int) override {}
    void FocusFirstValueField() override {}
    void GetValueField(int row, char *text, int maxChars) override
    {
        CopyField(text, fields[row], maxChars);
    }
    void SetValueField(int row, const char *text) override
    {
        CopyField(fields[row], text, FIELD_TEXT_BYTES - 1);
        fieldWritten[row] = true;
    }
    void MarkEquationLoaded() override {}
    void SendReturnCommand() override {}
    void ShowMessage(const char *text) override
    {
        fprintf(stderr, "%s\n", text);
        messageCount++;
    }
};

ConsoleHost host;
unsigned char workBlock[WORK_AREA_BYTES];

int Usage(const char *problem)
{
    if (problem != nullptr)
        fprintf(stderr, "zelmo: %s\n", problem);
    fputs(USAGE, stderr);
    return EXIT_USAGE;
}

bool SameNameIgnoringCase(const char *a, const char *b)
{
    for (;; a++, b++) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
}

int FindVariable(const char *name)
{
    for (int i = 0; i < compiledEquation.variableCount; i++)
        if (SameNameIgnoringCase(compiledEquation.variableNames[i], name))
            return i;
    return -1;
}

// Checks and compiles TEXT; false (after the check's message) when it is rejected.
bool LoadEquation(const char *text, int &status)
{
    if (strlen(text) >= EQUATION_TEXT_BYTES) {
        status = Usage("the equation text is longer than 255 characters");
        return false;
    }
    strcpy(workArea.equationText, text);
    if (!CheckEquationSyntax()) {
        status = EXIT_FAILED;
        return false;
    }
    CompileEquation();
    return true;
}

// The characters a value field takes.
bool IsValueText(const char *text)
{
    return strspn(text, "+-0123456789.Ee") == strlen(text);
}

// Applies NAME=VALUE arguments to the fields and --for to the selection.
int ReadAssignments(int argc, char **argv, bool allowFor)
{
    for (int i = 0; i < argc; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "--for") == 0 && allowFor) {
            if (i + 1 >= argc)
                return Usage("--for needs a variable name");
            int row = FindVariable(argv[++i]);
            if (row < 0) {
                fprintf(stderr, "zelmo: '%s' is not a variable of the equation\n", argv[i]);
                return EXIT_USAGE;
            }
            compiledEquation.selectedVariable = row;
            continue;
        }
        if (arg[0] == '-' && arg[1] == '-') {
            fprintf(stderr, "zelmo: unknown option '%s'\n", arg);
            return Usage(nullptr);
        }
        const char *equal = strchr(arg, '=');
        if (equal == nullptr || equal == arg)
            return Usage("values are given as NAME=VALUE");
        char name[FIELD_TEXT_BYTES];
        size_t nameLength = static_cast<size_t>(equal - arg);
        if (nameLength >= sizeof name)
            nameLength = sizeof name - 1;
        memcpy(name, arg, nameLength);
        name[nameLength] = '\0';
        int row = FindVariable(name);
        if (row < 0) {
            fprintf(stderr, "zelmo: '%s' is not a variable of the equation\n", name);
            return EXIT_USAGE;
        }
        if (!IsValueText(equal + 1)) {
            fprintf(stderr, "zelmo: a value field does not take '%s'\n", equal + 1);
            return EXIT_USAGE;
        }
        CopyField(host.fields[row], equal + 1, FIELD_TEXT_BYTES - 1);
    }
    return 0;
}

int Check(int argc, char **argv)
{
    if (argc != 1)
        return Usage("check takes one equation text");
    strncpy(workArea.equationText, argv[0], EQUATION_TEXT_BYTES - 1);
    if (strlen(argv[0]) >= EQUATION_TEXT_BYTES)
        return Usage("the equation text is longer than 255 characters");
    return CheckEquationSyntax() ? 0 : EXIT_FAILED;
}

int Eval(int argc, char **argv)
{
    int status = 0;
    if (argc < 1)
        return Usage("eval needs an equation text");
    if (!LoadEquation(argv[0], status))
        return status;
    for (int i = 0; i < compiledEquation.variableCount; i++)
        host.fields[i][0] = '\0';
    status = ReadAssignments(argc - 1, argv + 1, false);
    if (status != 0)
        return status;
    for (int i = 0; i < compiledEquation.variableCount; i++)
        compiledEquation.slotValues[compiledEquation.variableSlots[i]] =
            ReadLeadingNumber(host.fields[i]);
    EvaluateEquation();

    char shortest[64];
    std::to_chars_result r =
        std::to_chars(shortest, shortest + sizeof shortest - 1, compiledEquation.result);
    *r.ptr = '\0';
    printf("%s\t%d\n", shortest, compiledEquation.errorCount);
    return 0;
}

int Solve(int argc, char **argv)
{
    int status = 0;
    if (argc < 1)
        return Usage("solve needs an equation text");
    if (!LoadEquation(argv[0], status))
        return status;
    // The record's value texts are empty here: every field starts empty.
    for (int i = 0; i < compiledEquation.variableCount; i++)
        host.fields[i][0] = '\0';
    status = ReadAssignments(argc - 1, argv + 1, true);
    if (status != 0)
        return status;

    int selected = compiledEquation.selectedVariable;
    host.messageCount = 0;
    SolveEquation();
    bool answered = compiledEquation.variableCount > 0 && host.fieldWritten[selected] &&
                    host.fields[selected][0] != '\0';
    for (int i = 0; i < compiledEquation.variableCount; i++)
        printf("%s\t%s\n", compiledEquation.variableNames[i], host.fields[i]);
    // A message without an answer is a failure; with one it is the jump warning.
    return (host.messageCount > 0 && !answered) ? EXIT_FAILED : 0;
}

int Format(int argc, char **argv)
{
    if (argc < 1)
        return Usage("format needs at least one number");
    for (int i = 0; i < argc; i++) {
        const char *arg = argv[i];
        double v;
        if (strcmp(arg, "inf") == 0 || strcmp(arg, "+inf") == 0)
            v = HUGE_VAL;
        else if (strcmp(arg, "-inf") == 0)
            v = -HUGE_VAL;
        else if (strcmp(arg, "nan") == 0)
            v = NAN;
        else if (arg[0] != '\0' && LeadingNumberLength(arg) == static_cast<int>(strlen(arg)))
            v = ReadLeadingNumber(arg);
        else {
            fprintf(stderr, "zelmo: '%s' is not a number\n", arg);
            return EXIT_USAGE;
        }
        char text[FIELD_BYTES];
        FormatNumber(text, v);
        printf("%s\n", text);
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    CarveWorkArea(workBlock);
    engineHost = &host;

    if (argc < 2)
        return Usage(nullptr);
    const char *command = argv[1];
    if (strcmp(command, "check") == 0)
        return Check(argc - 2, argv + 2);
    if (strcmp(command, "eval") == 0)
        return Eval(argc - 2, argv + 2);
    if (strcmp(command, "solve") == 0)
        return Solve(argc - 2, argv + 2);
    if (strcmp(command, "format") == 0)
        return Format(argc - 2, argv + 2);
    if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0) {
        fputs(USAGE, stdout);
        return 0;
    }
    fprintf(stderr, "zelmo: unknown command '%s'\n", command);
    return Usage(nullptr);
}
