// libFuzzer target over the whole equation engine: check, compile, evaluate and solve.
//
// Input: the equation text (the bytes up to the first NUL, at most 255 of them); then,
// after that NUL, one control byte and the value texts of the variables, separated by NUL
// bytes (at most 15 characters each; a missing one is empty). The control byte selects
// the variable to solve for (modulo the variable count).
//
// Every text runs the check; an accepted one is compiled, evaluated and solved, and its
// programs must have the shape the evaluator gives a meaning. A rejected one is also
// compiled, evaluated and solved: the compiler only gets checked texts in the
// program, but it is written to stay inside its tables for any text, and that is tested
// here too. After each step the tables are checked against their limits, since an overrun
// inside the one work area block would escape AddressSanitizer.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "documents/silent_host.h"
#include "engine/engine.h"
#include "tests/support/program_shape.h"
#include "worksheet/value_memory.h"

namespace {

[[noreturn]] void Fault(const char *what)
{
    fprintf(stderr, "engine fault: %s\n", what);
    abort();
}

void Expect(bool condition, const char *what)
{
    if (!condition)
        Fault(what);
}

bool EndsWithin(const char *text, int bytes)
{
    return memchr(text, '\0', bytes) != nullptr;
}

// A host that holds the pages in fixed records and checks every call it gets.
struct CheckingHost : SilentHost {
    char fields[MAX_VARIABLES][FIELD_BYTES];
    int messageCount;

    void AddGraphVariable(const char *name) override
    {
        Expect(EndsWithin(name, FIELD_BYTES), "graph variable name longer than a field");
    }
    void ShowVariableRow(int row, const char *name, const char *valueText) override
    {
        Expect(row >= 0 && row < MAX_VARIABLES, "row out of range");
        Expect(EndsWithin(name, FIELD_BYTES), "label longer than a field");
        Expect(EndsWithin(valueText, FIELD_BYTES), "value text longer than a field");
        CopyField(fields[row], valueText, FIELD_CHARS);
    }
    void HideVariableRow(int row) override
    {
        Expect(row >= 0 && row < MAX_VARIABLES, "row out of range");
    }
    void GetValueField(int row, char *text, int maxChars) override
    {
        Expect(row >= 0 && row < MAX_VARIABLES, "row out of range");
        Expect(maxChars >= 0 && maxChars <= FIELD_CHARS, "field read longer than a field");
        CopyField(text, fields[row], maxChars);
    }
    void SetValueField(int row, const char *text) override
    {
        Expect(row >= 0 && row < MAX_VARIABLES, "row out of range");
        Expect(EndsWithin(text, FIELD_BYTES), "answer longer than a field");
        CopyField(fields[row], text, FIELD_CHARS);
    }
    void ShowMessage(const char *text) override
    {
        Expect(text != nullptr && text[0] != '\0', "empty message");
        messageCount++;
    }
};

CheckingHost host;
unsigned char *block;
unsigned char equationCopy[EQUATION_TEXT_BYTES];

// The counters and tables that the evaluator and solver index with stay within bounds,
// and the regions after the engine's own are untouched.
void CheckTables()
{
    const CompiledEquation &e = compiledEquation;
    Expect(e.variableCount >= 0 && e.variableCount <= MAX_VARIABLES, "variableCount");
    Expect(e.constantCount >= 0 && e.constantCount <= MAX_CONSTANTS, "constantCount");
    Expect(e.slotCount == e.variableCount + e.constantCount, "slotCount");
    Expect(e.programCount >= 1 && e.programCount <= MAX_PROGRAMS, "programCount");
    Expect(e.slotCount + e.programCount <= MAX_SLOTS, "slots");
    Expect(e.selectedVariable >= 0 && e.selectedVariable <= MAX_VARIABLES, "selectedVariable");
    for (int i = 0; i < e.variableCount; i++) {
        Expect(e.variableSlots[i] >= 0 && e.variableSlots[i] < e.slotCount, "variable slot");
        Expect(EndsWithin(e.variableNames[i], FIELD_BYTES), "variable name");
    }
    for (int i = 0; i < MAX_VARIABLES; i++)
        Expect(EndsWithin(e.valueTexts[i], FIELD_BYTES), "value text");
    for (int i = 0; i < e.constantCount; i++)
        Expect(e.constantSlots[i] >= 0 && e.constantSlots[i] < e.slotCount, "constant slot");
    for (int i = 0; i < MAX_CONSTANTS; i++)
        Expect(EndsWithin(e.constantTexts[i], FIELD_BYTES), "constant text");
    for (int m = 0; m < MAX_PROGRAMS; m++) {
        Expect(EndsWithin(reinterpret_cast<const char *>(e.programs[m]), PROGRAM_BYTES),
               "program not ended within its entry");
        if (m < e.programCount)
            Expect(e.programTargets[m] == e.slotCount + m, "program target");
        else
            Expect(e.programs[m][0] == '\0', "program beyond programCount");
    }
    Expect(memcmp(workArea.equationText, equationCopy, EQUATION_TEXT_BYTES) == 0,
           "the equation text changed");
    // Graph points and samples belong to the graph page: the engine never writes them.
    const unsigned char *graph = reinterpret_cast<const unsigned char *>(workArea.graphPoints);
    for (int i = 0; i < GRAPH_POINT_COUNT * 16; i++)
        Expect(graph[i] == 0, "the graph regions were written");
    for (int k = 0; k < VALUE_MEMORY_ENTRIES; k++) {
        Expect(EndsWithin(workArea.valueMemory[k].name, FIELD_BYTES), "remembered name");
        Expect(EndsWithin(workArea.valueMemory[k].valueText, FIELD_BYTES), "remembered value");
    }
    const unsigned char *end =
        reinterpret_cast<const unsigned char *>(workArea.valueMemory + VALUE_MEMORY_ENTRIES);
    for (const unsigned char *p = end; p < block + WORK_AREA_BYTES; p++)
        Expect(*p == 0, "the unused end of the work area was written");
}

// Types the value texts of the input's tail into the fields, in variable order.
void TypeValues(const uint8_t *tail, size_t size)
{
    memset(host.fields, 0, sizeof host.fields);
    for (int row = 0; row < MAX_VARIABLES && size > 0; row++) {
        size_t n = 0;
        while (n < size && tail[n] != '\0')
            n++;
        size_t kept = n < FIELD_CHARS ? n : FIELD_CHARS;
        memcpy(host.fields[row], tail, kept);
        tail += n;
        size -= n;
        if (size > 0) {  // the separator
            tail++;
            size--;
        }
    }
}

void EvaluateAndSolve(const uint8_t *tail, size_t size)
{
    CompiledEquation &e = compiledEquation;
    uint8_t control = size > 0 ? tail[0] : 0;
    if (size > 0) {
        tail++;
        size--;
    }
    TypeValues(tail, size);
    for (int i = 0; i < e.variableCount; i++)
        e.slotValues[e.variableSlots[i]] = ReadLeadingNumber(host.fields[i]);

    host.messageCount = 0;
    // Both evaluations start from the same slots: a text outside the language can read a
    // group's slot before the group has run, which then holds the previous evaluation's value.
    double slotsBefore[MAX_SLOTS];
    memcpy(slotsBefore, e.slotValues, sizeof slotsBefore);
    EvaluateEquationByBytes();
    double byBytes = e.result;
    int errorsByBytes = e.errorCount;
    memcpy(e.slotValues, slotsBefore, sizeof slotsBefore);
    EvaluateEquation();
    Expect(host.messageCount == 0, "the evaluator showed a message");
    Expect(e.errorCount >= 0, "errorCount");
    // The prepared plan and the walk over the bytes give the same figures; not-a-number
    // values may differ in their payload only.
    Expect(memcmp(&byBytes, &e.result, sizeof byBytes) == 0 || (byBytes != byBytes && e.result != e.result),
           "the plan and the bytes disagree");
    Expect(errorsByBytes == e.errorCount, "the plan and the bytes count errors differently");
    CheckTables();

    if (e.variableCount > 0)
        e.selectedVariable = control % e.variableCount;
    long before = evaluationCount;
    SolveEquation();
    // The first search's 158 evaluations, the halving beyond them and the wider search.
    Expect(evaluationCount - before <= SEARCH_EVALUATION_LIMIT, "a solve took more evaluations than its bound");
    Expect(host.messageCount <= 1, "a solve showed more than one message");
    // A numeric solve that says nothing has found a root: a finite number, never "nan" or "inf".
    if (e.selectedVariable > 0 && e.selectedVariable < e.variableCount && host.messageCount == 0) {
        const char *answer = host.fields[e.selectedVariable];
        Expect(answer[0] != '\0' && LeadingNumberLength(answer) == static_cast<int>(strlen(answer)),
               "a solve without a message wrote no number");
    }
    CheckTables();

    RecallValues();
    CheckTables();
}

void Load(const uint8_t *text, size_t length)
{
    memset(workArea.equationText, 0, EQUATION_TEXT_BYTES);
    memcpy(workArea.equationText, text, length);
    memcpy(equationCopy, workArea.equationText, EQUATION_TEXT_BYTES);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    block = static_cast<unsigned char *>(calloc(1, WORK_AREA_BYTES));
    CarveWorkArea(block);
    engineHost = &host;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t length = 0;
    while (length < size && length < EQUATION_TEXT_BYTES - 1 && data[length] != '\0')
        length++;
    const uint8_t *tail = data + length;
    size_t tailSize = size - length;
    if (tailSize > 0 && tail[0] == '\0') {
        tail++;
        tailSize--;
    }

    Load(data, length);
    host.messageCount = 0;
    int accepted = CheckEquationSyntax();
    Expect(accepted == 0 || accepted == 1, "the check returned neither 0 nor 1");
    Expect(host.messageCount == (accepted ? 0 : 1), "the check showed other than one message");
    Expect(memcmp(workArea.equationText, equationCopy, EQUATION_TEXT_BYTES) == 0,
           "the check changed the equation text");

    // Compiled whether accepted or not: see the top of the file.
    host.messageCount = 0;
    CompileEquation();
    Expect(host.messageCount == 0, "the compiler showed a message");
    Expect(compiledEquation.selectedVariable == 0, "the compiler left a variable selected");
    CheckTables();
    // What the check accepts is in the language: its programs have the evaluator's shape.
    if (accepted && compiledEquation.programs[0][0] != '\0') {
        const char *shape = program_shape::CheckProgramShape();
        if (shape != nullptr)
            Fault(shape);
    }
    EvaluateAndSolve(tail, tailSize);
    return 0;
}
