// zelmo: the equation engine from the command line, for scripts and for checking the
// engine from outside.
//
//   zelmo check TEXT
//   zelmo eval TEXT [NAME=VALUE]...
//   zelmo solve TEXT [NAME=VALUE]... [--for NAME]
//   zelmo format NUMBER...
//   zelmo list FILE.eqn
//   zelmo show FILE.eqn INDEX
//   zelmo refs FILE.eqn INDEX
//   zelmo solve --file FILE.eqn --index N [NAME=VALUE]... [--for NAME]
//   zelmo export FILE.eqn
//   zelmo import TEXTFILE FILE.eqn
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <charconv>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "documents/document_host.h"
#include "documents/equation_file.h"
#include "documents/library_text.h"
#include "documents/reference_file.h"
#include "documents/silent_host.h"
#include "engine/engine.h"
#include "shell/shell_state.h"

namespace {

enum { EXIT_FAILED = 1, EXIT_USAGE = 2 };

const char USAGE[] =
    "usage: zelmo check TEXT\n"
    "       zelmo eval TEXT [NAME=VALUE]...\n"
    "       zelmo solve TEXT [NAME=VALUE]... [--for NAME]\n"
    "       zelmo format NUMBER...\n"
    "       zelmo list FILE.eqn\n"
    "       zelmo show FILE.eqn INDEX\n"
    "       zelmo refs FILE.eqn INDEX\n"
    "       zelmo solve --file FILE.eqn --index N [NAME=VALUE]... [--for NAME]\n"
    "       zelmo export FILE.eqn\n"
    "       zelmo import TEXTFILE FILE.eqn\n";

// Long enough for anything typed on a command line into one value field.
enum { FIELD_TEXT_BYTES = 256 };

// The variables page, the equations list and the reference list as plain records;
// messages go to standard error.
struct ConsoleHost : SilentHost {
    struct Entry {
        std::string text;
        int data;
    };
    std::vector<Entry> equationEntries;
    std::vector<Entry> referenceEntries;
    bool quiet;

    char fields[MAX_VARIABLES][FIELD_TEXT_BYTES];
    bool fieldWritten[MAX_VARIABLES];
    int messageCount;

    void ShowVariableRow(int row, const char *, const char *valueText) override
    {
        CopyField(fields[row], valueText, FIELD_TEXT_BYTES - 1);
    }
    void GetValueField(int row, char *text, int maxChars) override
    {
        CopyField(text, fields[row], maxChars);
    }
    void SetValueField(int row, const char *text) override
    {
        CopyField(fields[row], text, FIELD_TEXT_BYTES - 1);
        fieldWritten[row] = true;
    }
    void ShowMessage(const char *text) override
    {
        if (!quiet)
            fprintf(stderr, "%s\n", text);
        messageCount++;
    }

    void ClearEquationList() override { equationEntries.clear(); }
    void AddEquationEntry(const char *text, int recordIndex) override
    {
        equationEntries.push_back({text, recordIndex});
    }
    void ClearReferenceLists() override { referenceEntries.clear(); }
    void AddReferenceEntry(const char *text, int recordIndex) override
    {
        referenceEntries.push_back({text, recordIndex});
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

int FindVariable(const char *name)
{
    for (int i = 0; i < compiledEquation.variableCount; i++)
        if (SameVariableName(compiledEquation.variableNames[i], name))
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
    return strspn(text, VALUE_CHARACTERS) == strlen(text);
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
        // Cut to the field, the value would be another number.
        if (strlen(equal + 1) > FIELD_CHARS) {
            fprintf(stderr, "zelmo: '%s' is longer than the %d characters of a value field\n",
                    equal + 1, FIELD_CHARS);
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

int OpenRecord(const char *path, const char *indexText, int &status);

int Solve(int argc, char **argv)
{
    int status = 0;
    if (argc < 1)
        return Usage("solve needs an equation text");
    if (strcmp(argv[0], "--file") == 0) {
        // The record's stored value texts are the starting fields.
        if (argc < 4 || strcmp(argv[2], "--index") != 0)
            return Usage("solve --file takes FILE.eqn --index N");
        if (!OpenRecord(argv[1], argv[3], status))
            return status;
        if (!CheckEquationSyntax())
            return EXIT_FAILED;
        CompileEquation();
        argc -= 3;
        argv += 3;
    } else {
        if (!LoadEquation(argv[0], status))
            return status;
        // The record's value texts are empty here: every field starts empty.
        for (int i = 0; i < compiledEquation.variableCount; i++)
            host.fields[i][0] = '\0';
    }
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

// False after a message when path names a folder or a device: only a regular file is read
// or written. A missing file is left to the command, which says so in its own words.
bool IsFileOrMissing(const char *path, int &status)
{
    int kind = KindOfPath(path);
    if (kind == PATH_FOLDER || kind == PATH_DEVICE) {
        fprintf(stderr, "zelmo: '%s' is %s, not a file\n", path,
                kind == PATH_FOLDER ? "a folder" : "a device or a pipe");
        status = EXIT_FAILED;
        return false;
    }
    return true;
}

// Names the equations file for the document operations; false after a message when the
// path does not fit or names no file.
bool UseFile(const char *path, int &status)
{
    if (strlen(path) >= PATH_BYTES) {
        status = Usage("the path is longer than 255 characters");
        return false;
    }
    if (!IsFileOrMissing(path, status))
        return false;
    strcpy(shellState.filePath, path);
    // An import that a kill cut short between its renames is completed first.
    FinishFilePair(path);
    return true;
}

bool ReadIndex(const char *text, int *index)
{
    char *end;
    long v = strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || v < 0 || v > 0x7FFFFFFF)
        return false;
    *index = static_cast<int>(v);
    return true;
}

// Reads record INDEX of FILE as the equations page's Choose does.
int OpenRecord(const char *path, const char *indexText, int &status)
{
    int index;
    if (!UseFile(path, status))
        return 0;
    if (!ReadIndex(indexText, &index)) {
        status = Usage("the index is a whole number from 0");
        return 0;
    }
    DataFile file;
    if (!OpenDataFile(&file, path, OPEN_FOR_READING)) {
        fprintf(stderr, "zelmo: cannot open '%s'\n", path);
        status = EXIT_FAILED;
        return 0;
    }
    CloseDataFile(&file);
    if (!ReadEquationRecord(index)) {
        fprintf(stderr, "zelmo: '%s' has no record %d\n", path, index);
        status = EXIT_FAILED;
        return 0;
    }
    shellState.currentIndex = index;
    return 1;
}

int List(int argc, char **argv)
{
    int status = 0;
    if (argc != 1)
        return Usage("list takes one equations file");
    if (!UseFile(argv[0], status))
        return status;
    shellState.reopenLast = 0;
    LoadEquationFile();
    if (!shellState.fileOpen) {
        fprintf(stderr, "zelmo: cannot open '%s'\n", argv[0]);
        return EXIT_FAILED;
    }
    // The entries come in file order; each is a blank and the title.
    for (const ConsoleHost::Entry &e : host.equationEntries)
        printf("%d\t%s\n", e.data, e.text.c_str() + 1);
    return 0;
}

// Prints a text that may hold CR LF line breaks as one line of key and text per line.
void PrintLines(const char *key, const char *text)
{
    do {
        const char *end = strstr(text, "\r\n");
        int n = end != nullptr ? static_cast<int>(end - text) : static_cast<int>(strlen(text));
        printf("%s\t%.*s\n", key, n, text);
        text = end != nullptr ? end + 2 : nullptr;
    } while (text != nullptr);
}

int Show(int argc, char **argv)
{
    int status = 0;
    if (argc != 2)
        return Usage("show takes an equations file and a record index");
    if (!OpenRecord(argv[0], argv[1], status))
        return status;
    printf("title\t%s\n", documentState.titleBlock);
    printf("id\t%u\n", documentState.currentId);
    PrintLines("text", workArea.equationText);
    // The value texts by the names of the compiled equation's variables; an equation that
    // does not compile shows its slots by number.
    char texts[MAX_VARIABLES][FIELD_BYTES];
    for (int i = 0; i < MAX_VARIABLES; i++)
        memcpy(texts[i], compiledEquation.valueTexts[i], FIELD_BYTES);
    host.quiet = true;
    if (CheckEquationSyntax()) {
        CompileEquation();
        for (int i = 0; i < compiledEquation.variableCount; i++)
            printf("value\t%s\t%s\n", compiledEquation.variableNames[i], texts[i]);
    } else {
        for (int i = 0; i < MAX_VARIABLES; i++)
            if (texts[i][0] != '\0')
                printf("value\t#%d\t%s\n", i + 1, texts[i]);
    }
    return 0;
}

// The list boxes' order: by text without regard to case.
bool BeforeIgnoringCase(const ConsoleHost::Entry &a, const ConsoleHost::Entry &b)
{
    return std::lexicographical_compare(
        a.text.begin(), a.text.end(), b.text.begin(), b.text.end(), [](char x, char y) {
            unsigned char p = static_cast<unsigned char>(x), q = static_cast<unsigned char>(y);
            if (p >= 'a' && p <= 'z')
                p = static_cast<unsigned char>(p - 'a' + 'A');
            if (q >= 'a' && q <= 'z')
                q = static_cast<unsigned char>(q - 'a' + 'A');
            return p < q;
        });
}

int Refs(int argc, char **argv)
{
    int status = 0;
    if (argc != 2)
        return Usage("refs takes an equations file and a record index");
    if (!OpenRecord(argv[0], argv[1], status))
        return status;
    LoadReferenceValues();
    std::stable_sort(host.referenceEntries.begin(), host.referenceEntries.end(),
                     BeforeIgnoringCase);
    for (const ConsoleHost::Entry &e : host.referenceEntries)
        printf("%s\n", e.text.c_str());
    return 0;
}

int Export(int argc, char **argv)
{
    int status = 0;
    if (argc != 1)
        return Usage("export takes one equations file");
    if (!IsFileOrMissing(argv[0], status))
        return status;
    if (strlen(argv[0]) < PATH_BYTES)
        FinishFilePair(argv[0]);
    Library library;
    std::string problem, text;
    if (!ReadLibraryFiles(argv[0], &library, &problem)) {
        fprintf(stderr, "zelmo: '%s': %s\n", argv[0], problem.c_str());
        return EXIT_FAILED;
    }
    FormatLibraryText(library, &text);
#ifdef _WIN32
    // The same bytes as on every other system: line ends stay LF.
    fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

// Reads a whole library text, no longer than any library text can be, into text.
bool ReadLibraryTextFile(const char *path, std::string *text)
{
    int status;
    if (!IsFileOrMissing(path, status))
        return false;
    DataFile file;
    if (!OpenDataFile(&file, path, OPEN_FOR_READING)) {
        fprintf(stderr, "zelmo: cannot open '%s'\n", path);
        return false;
    }
    long long length = DataFileLength(&file);
    bool read = length >= 0 && length <= LIBRARY_TEXT_LIMIT;
    if (length < 0)
        fprintf(stderr, "zelmo: %s: could not be read whole; nothing was written\n", path);
    else if (!read)
        fprintf(stderr, "zelmo: %s: longer than any library text; nothing was written\n", path);
    try {
        // A read that brings back less than the length at the open (a failing disk, or a
        // file cut meanwhile) would import part of a library as the whole.
        char chunk[65536];
        long long at = 0;
        while (read && at < length) {
            int want = length - at < static_cast<long long>(sizeof chunk)
                           ? static_cast<int>(length - at)
                           : static_cast<int>(sizeof chunk);
            int got = ReadDataFile(&file, at, chunk, want);
            text->append(chunk, got);
            at += got;
            if (got < want) {
                fprintf(stderr, "zelmo: %s: could not be read whole; nothing was written\n", path);
                read = false;
            }
        }
    } catch (const std::bad_alloc &) {
        fprintf(stderr, "zelmo: %s: too long to hold in memory; nothing was written\n", path);
        read = false;
    }
    CloseDataFile(&file);
    return read;
}

int Import(int argc, char **argv)
{
    int status = 0;
    if (argc != 2)
        return Usage("import takes a library text and an equations file");
    std::string text;
    if (!ReadLibraryTextFile(argv[0], &text))
        return EXIT_FAILED;
    Library library;
    std::string problem;
    if (!ParseLibraryText(text.data(), text.size(), &library, &problem)) {
        fprintf(stderr, "zelmo: %s: %s; nothing was written\n", argv[0], problem.c_str());
        return EXIT_FAILED;
    }
    if (!IsFileOrMissing(argv[1], status))
        return status;
    if (!WriteLibraryFiles(argv[1], library, &problem)) {
        fprintf(stderr, "zelmo: '%s': %s\n", argv[1], problem.c_str());
        return EXIT_FAILED;
    }
    return 0;
}

int Help(int, char **)
{
    fputs(USAGE, stdout);
    return 0;
}

// The commands: each takes the arguments after its name.
struct Command {
    const char *name;
    int (*run)(int argc, char **argv);
};

const Command commands[] = {
    {"check", Check},   {"eval", Eval},     {"solve", Solve},   {"format", Format},
    {"list", List},     {"show", Show},     {"refs", Refs},     {"export", Export},
    {"import", Import}, {"--help", Help},   {"-h", Help},
};

}  // namespace

int main(int argc, char **argv)
{
    CarveWorkArea(workBlock);
    engineHost = &host;
    documentHost = &host;

    if (argc < 2)
        return Usage(nullptr);
    for (const Command &command : commands)
        if (strcmp(argv[1], command.name) == 0)
            return command.run(argc - 2, argv + 2);
    fprintf(stderr, "zelmo: unknown command '%s'\n", argv[1]);
    return Usage(nullptr);
}
