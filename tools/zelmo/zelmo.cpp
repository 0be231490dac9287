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
//   zelmo import TEXTFILE FILE.eqn       (TEXTFILE "-" is standard input)
//   zelmo COMMAND --help, zelmo --help, zelmo --version
//
// Options stand anywhere among the operands, as --for NAME or --for=NAME. Whatever a command
// writes must arrive: one whose output could not be written whole (a full disk, a closed
// pipe) ends with a message and a non-zero status, whatever it did before.
#include <errno.h>
#include <getopt.h>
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
#include "engine/messages.h"
#include "shell/shell_state.h"

#ifndef ZELMO_VERSION
#error "the build gives ZELMO_VERSION"
#endif


namespace {

enum { EXIT_FAILED = 1, EXIT_USAGE = 2 };

// The options. --help is every command's and --version the tool's own (zelmo --version);
// Command::options says which command takes the others.
enum {
    OPTION_HELP = 'h',
    OPTION_VERSION = 0x100,
    OPTION_FOR = 0x200,
    OPTION_FILE = 0x400,
    OPTION_INDEX = 0x800,
};

const option LONG_OPTIONS[] = {
    {"for", required_argument, nullptr, OPTION_FOR},
    {"file", required_argument, nullptr, OPTION_FILE},
    {"index", required_argument, nullptr, OPTION_INDEX},
    {"help", no_argument, nullptr, OPTION_HELP},
    {"version", no_argument, nullptr, OPTION_VERSION},
    {nullptr, 0, nullptr, 0},
};

// "+": getopt_long stops at an operand, and ReadArguments steps over it, so that options
// may follow operands and a negative number stays an operand; ":": a missing option value
// is told from an unknown option.
const char SHORT_OPTIONS[] = "+:h";

// A command line after its options are read.
struct Arguments {
    std::vector<const char *> operands;     // in order
    const char *forName = nullptr;
    const char *filePath = nullptr;
    const char *indexText = nullptr;
};

struct Command {
    const char *name;
    int (*run)(const Arguments &arguments);
    unsigned options;           // the OPTION_ values it takes besides --help
    const char *usage;          // its lines of the usage
};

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

const Command *command;         // the one being run; null before it is known
int outputError;                // why a write to standard output failed, when known

// The usage of one command, or of all (after the table of commands).
void PrintUsage(FILE *out, const Command *which);

// The problem and the usage of the command being run (of all before one is known), on
// standard error.
int Usage(const char *problem)
{
    if (problem != nullptr)
        fprintf(stderr, "zelmo: %s\n", problem);
    PrintUsage(stderr, command);
    return EXIT_USAGE;
}

// A negative number is an operand, not a cluster of options: "zelmo format -0.5 -inf".
bool IsNegativeNumber(const char *arg)
{
    return arg[0] == '-' && ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.' ||
                             strcmp(arg, "-inf") == 0);
}

enum { ARGUMENTS_READ = 0, HELP_GIVEN = -1 };

// Reads the options wherever they stand among the operands of the command being run, argv[0]
// being its name. "-" alone is an operand (standard input); after "--" all are operands.
// ARGUMENTS_READ, HELP_GIVEN after --help printed the command's usage, or EXIT_USAGE after
// a message.
int ReadArguments(int argc, char **argv, Arguments *arguments)
{
    opterr = 0;     // the messages below come with the command's own usage
    optind = 1;
    while (optind < argc) {
        const char *arg = argv[optind];
        if (strcmp(arg, "--") == 0) {
            for (optind++; optind < argc; optind++)
                arguments->operands.push_back(argv[optind]);
            break;
        }
        if (arg[0] != '-' || arg[1] == '\0' || IsNegativeNumber(arg)) {
            arguments->operands.push_back(arg);
            optind++;
            continue;
        }
        int longIndex = -1;
        int option = getopt_long(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, &longIndex);
        if (option == -1)
            break;
        char problem[300];
        if (option == '?' || option == ':') {
            // A faulty long option is the element just read; a short one is optopt.
            char shortOption[3] = {'-', static_cast<char>(optopt), '\0'};
            const char *what = optopt > 0 && optopt < 0x80 && optopt != OPTION_HELP
                                   ? shortOption
                                   : argv[optind - 1];
            snprintf(problem, sizeof problem,
                     option == ':' ? "%.200s needs a value" : "unknown option '%.200s'", what);
            return Usage(problem);
        }
        if (option == OPTION_HELP) {
            PrintUsage(stdout, command);
            return HELP_GIVEN;
        }
        if ((command->options & static_cast<unsigned>(option)) == 0) {
            snprintf(problem, sizeof problem, "%s takes no option '--%s'", command->name,
                     longIndex >= 0 ? LONG_OPTIONS[longIndex].name : "?");
            return Usage(problem);
        }
        // Given twice, one of the two would be dropped without a word: "--for X ... --for Y"
        // would solve for Y over the value given it.
        const char **value = option == OPTION_FOR    ? &arguments->forName
                             : option == OPTION_FILE ? &arguments->filePath
                                                     : &arguments->indexText;
        if (*value != nullptr) {
            snprintf(problem, sizeof problem, "--%s is given twice", LONG_OPTIONS[longIndex].name);
            return Usage(problem);
        }
        *value = optarg;
    }
    return ARGUMENTS_READ;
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
    return strspn(text, VALUE_CHARACTERS) == strlen(text);
}

// Applies the NAME=VALUE operands from the first'th on to the fields.
int ReadAssignments(const Arguments &arguments, size_t first)
{
    bool given[MAX_VARIABLES] = {};
    for (size_t i = first; i < arguments.operands.size(); i++) {
        const char *arg = arguments.operands[i];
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
        // Of two values for one variable, one would be dropped without a word.
        if (given[row]) {
            fprintf(stderr, "zelmo: %s is given a value twice\n", compiledEquation.variableNames[row]);
            return EXIT_USAGE;
        }
        given[row] = true;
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

// The variable to solve for: the one --for names, else the one variable whose field is
// empty. Without --for, every other variable must have a value, or the solve would write
// over a value given (0 when there is none, the usage status after a message).
int SelectVariable(const char *forName)
{
    char problem[512];
    if (forName != nullptr) {
        int row = FindVariable(forName);
        if (row < 0) {
            fprintf(stderr, "zelmo: '%s' is not a variable of the equation\n", forName);
            return EXIT_USAGE;
        }
        compiledEquation.selectedVariable = row;
        return 0;
    }
    int empty = 0, row = 0;
    std::string names;
    for (int i = 0; i < compiledEquation.variableCount; i++) {
        if (host.fields[i][0] != '\0')
            continue;
        names += names.empty() ? "" : ", ";
        names += compiledEquation.variableNames[i];
        row = i;
        empty++;
    }
    if (empty == 1) {
        compiledEquation.selectedVariable = row;
        return 0;
    }
    if (compiledEquation.variableCount == 0)
        snprintf(problem, sizeof problem, "the equation has no variable to solve for");
    else if (empty == 0)
        snprintf(problem, sizeof problem,
                 "every variable has a value: name the one to solve for with --for NAME");
    else
        snprintf(problem, sizeof problem,
                 "%d variables have no value (%.300s): give all but one a value, or name the "
                 "one to solve for with --for NAME",
                 empty, names.c_str());
    return Usage(problem);
}

int Check(const Arguments &arguments)
{
    if (arguments.operands.size() != 1)
        return Usage("check takes one equation text");
    const char *text = arguments.operands[0];
    if (strlen(text) >= EQUATION_TEXT_BYTES)
        return Usage("the equation text is longer than 255 characters");
    strcpy(workArea.equationText, text);
    return CheckEquationSyntax() ? 0 : EXIT_FAILED;
}

int Eval(const Arguments &arguments)
{
    int status = 0;
    if (arguments.operands.empty())
        return Usage("eval needs an equation text");
    if (!LoadEquation(arguments.operands[0], status))
        return status;
    for (int i = 0; i < compiledEquation.variableCount; i++)
        host.fields[i][0] = '\0';
    status = ReadAssignments(arguments, 1);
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
    // The value stands, as the engine computes it; that a guard gave it is said.
    if (compiledEquation.flooredArguments != 0)
        fprintf(stderr, "%s\n", programMessages[MSG_NOT_TAKEN_AS_WRITTEN]);
    return 0;
}

int OpenRecord(const char *path, const char *indexText, int &status);

int Solve(const Arguments &arguments)
{
    int status = 0;
    size_t firstValue = 1;
    if (arguments.filePath != nullptr || arguments.indexText != nullptr) {
        // The record's stored value texts are the starting fields.
        if (arguments.filePath == nullptr || arguments.indexText == nullptr)
            return Usage("solve --file takes FILE.eqn --index N");
        if (!OpenRecord(arguments.filePath, arguments.indexText, status))
            return status;
        if (!CheckEquationSyntax())
            return EXIT_FAILED;
        CompileEquation();
        firstValue = 0;
    } else {
        if (arguments.operands.empty())
            return Usage("solve needs an equation text");
        if (!LoadEquation(arguments.operands[0], status))
            return status;
        // The record's value texts are empty here: every field starts empty.
        for (int i = 0; i < compiledEquation.variableCount; i++)
            host.fields[i][0] = '\0';
    }
    status = ReadAssignments(arguments, firstValue);
    if (status != 0)
        return status;
    status = SelectVariable(arguments.forName);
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

int Format(const Arguments &arguments)
{
    if (arguments.operands.empty())
        return Usage("format needs at least one number");
    for (const char *arg : arguments.operands) {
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
    PathKind kind = KindOfPath(path);
    if (kind == PATH_FOLDER || kind == PATH_DEVICE) {
        fprintf(stderr, "zelmo: '%s' is %s, not a file\n", path,
                kind == PATH_FOLDER ? "a folder" : "a device or a pipe");
        status = EXIT_FAILED;
        return false;
    }
    return true;
}

// False after a message when path names a file of another kind than an equations file, or
// is named as references: such a file is neither read as equations nor written over. after
// ends the message.
// False after a message when path ends in ".ref": its references would go into it.
bool IsNotNamedAsReferences(const char *path, const char *after, int &status)
{
    if (!IsOwnReferencePath(path))
        return true;
    fprintf(stderr, "zelmo: '%s': an equations file is not named .ref%s\n", path, after);
    status = EXIT_FAILED;
    return false;
}

bool IsNotForeign(const char *path, const char *after, int &status)
{
    if (!IsNotNamedAsReferences(path, after, status))
        return false;
    if (KindOfEquationsFile(path) != FOREIGN_FILE)
        return true;
    fprintf(stderr, "zelmo: '%s': the file is not an equations file%s\n", path, after);
    status = EXIT_FAILED;
    return false;
}

// Names the equations file for the document operations; false after a message when the
// path does not fit or names no file, or a file of another kind.
bool UseFile(const char *path, int &status)
{
    if (strlen(path) >= PATH_BYTES) {
        status = Usage("the path is longer than 255 characters");
        return false;
    }
    if (!IsFileOrMissing(path, status) || !IsNotNamedAsReferences(path, "", status))
        return false;
    strcpy(shellState.filePath, path);
    // An import that a kill cut short between its renames is completed first.
    FinishFilePair(path);
    return IsNotForeign(path, "", status);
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

int List(const Arguments &arguments)
{
    int status = 0;
    if (arguments.operands.size() != 1)
        return Usage("list takes one equations file");
    if (!UseFile(arguments.operands[0], status))
        return status;
    shellState.reopenLast = 0;
    LoadEquationFile();
    if (!shellState.fileOpen) {
        fprintf(stderr, "zelmo: cannot open '%s'\n", arguments.operands[0]);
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

int Show(const Arguments &arguments)
{
    int status = 0;
    if (arguments.operands.size() != 2)
        return Usage("show takes an equations file and a record index");
    if (!OpenRecord(arguments.operands[0], arguments.operands[1], status))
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

int Refs(const Arguments &arguments)
{
    int status = 0;
    if (arguments.operands.size() != 2)
        return Usage("refs takes an equations file and a record index");
    if (!OpenRecord(arguments.operands[0], arguments.operands[1], status))
        return status;
    LoadReferenceValues();
    std::stable_sort(host.referenceEntries.begin(), host.referenceEntries.end(),
                     BeforeIgnoringCase);
    for (const ConsoleHost::Entry &e : host.referenceEntries)
        printf("%s\n", e.text.c_str());
    return 0;
}

int Export(const Arguments &arguments)
{
    int status = 0;
    if (arguments.operands.size() != 1)
        return Usage("export takes one equations file");
    if (!IsFileOrMissing(arguments.operands[0], status))
        return status;
    if (!IsNotNamedAsReferences(arguments.operands[0], "", status))
        return status;
    if (strlen(arguments.operands[0]) < PATH_BYTES)
        FinishFilePair(arguments.operands[0]);
    Library library;
    std::string problem, text;
    if (!ReadLibraryFiles(arguments.operands[0], &library, &problem)) {
        fprintf(stderr, "zelmo: '%s': %s\n", arguments.operands[0], problem.c_str());
        return EXIT_FAILED;
    }
    FormatLibraryText(library, &text);
#ifdef _WIN32
    // The same bytes as on every other system: line ends stay LF.
    fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (fwrite(text.data(), 1, text.size(), stdout) != text.size())
        outputError = errno;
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

// Reads a whole library text from standard input, as ReadLibraryTextFile reads a file.
bool ReadLibraryTextInput(std::string *text)
{
#ifdef _WIN32
    // The bytes as they come: no CR LF made LF, no end at Ctrl+Z.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    try {
        char chunk[65536];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, stdin)) > 0) {
            text->append(chunk, got);
            if (static_cast<long long>(text->size()) > LIBRARY_TEXT_LIMIT) {
                fprintf(stderr, "zelmo: standard input: longer than any library text; "
                                "nothing was written\n");
                return false;
            }
        }
    } catch (const std::bad_alloc &) {
        fprintf(stderr, "zelmo: standard input: too long to hold in memory; nothing was written\n");
        return false;
    }
    if (ferror(stdin)) {
        fprintf(stderr, "zelmo: standard input: could not be read whole; nothing was written\n");
        return false;
    }
    return true;
}

int Import(const Arguments &arguments)
{
    int status = 0;
    if (arguments.operands.size() != 2)
        return Usage("import takes a library text and an equations file");
    std::string text;
    const char *source = arguments.operands[0];
    bool fromInput = strcmp(source, "-") == 0;
    if (fromInput ? !ReadLibraryTextInput(&text) : !ReadLibraryTextFile(source, &text))
        return EXIT_FAILED;
    Library library;
    std::string problem;
    if (!ParseLibraryText(text.data(), text.size(), &library, &problem)) {
        fprintf(stderr, "zelmo: %s: %s; nothing was written\n",
                fromInput ? "standard input" : source, problem.c_str());
        return EXIT_FAILED;
    }
    if (!IsFileOrMissing(arguments.operands[1], status) ||
        !IsNotForeign(arguments.operands[1], "; nothing was written", status))
        return status;
    if (!WriteLibraryFiles(arguments.operands[1], library, &problem)) {
        fprintf(stderr, "zelmo: '%s': %s\n", arguments.operands[1], problem.c_str());
        return EXIT_FAILED;
    }
    return 0;
}

// Each command's usage lines; a line that starts with a blank explains the one before.
const Command COMMANDS[] = {
    {"check", Check, 0, "zelmo check TEXT\n"},
    {"eval", Eval, 0, "zelmo eval TEXT [NAME=VALUE]...\n"},
    {"solve", Solve, OPTION_FOR | OPTION_FILE | OPTION_INDEX,
     "zelmo solve TEXT [NAME=VALUE]... [--for NAME]\n"
     "zelmo solve --file FILE.eqn --index N [NAME=VALUE]... [--for NAME]\n"
     "  without --for it solves for the one variable that has no value\n"},
    {"format", Format, 0, "zelmo format NUMBER...\n"},
    {"list", List, 0, "zelmo list FILE.eqn\n"},
    {"show", Show, 0, "zelmo show FILE.eqn INDEX\n"},
    {"refs", Refs, 0, "zelmo refs FILE.eqn INDEX\n"},
    {"export", Export, 0, "zelmo export FILE.eqn\n"},
    {"import", Import, 0,
     "zelmo import TEXTFILE FILE.eqn\n"
     "  TEXTFILE - reads the text from standard input\n"},
};

void PrintUsage(FILE *out, const Command *which)
{
    const char *lead = "usage: ";
    for (const Command &each : COMMANDS) {
        if (which != nullptr && which != &each)
            continue;
        for (const char *line = each.usage; *line != '\0'; line = strchr(line, '\n') + 1) {
            fprintf(out, "%s%.*s\n", lead, static_cast<int>(strchr(line, '\n') - line), line);
            lead = "       ";
        }
    }
    if (which == nullptr)
        fprintf(out, "%szelmo COMMAND --help | zelmo --help | zelmo --version\n", lead);
}

// Whatever was written must have arrived: standard output is flushed and closed here, and a
// write to it or to standard error that failed makes the command fail.
int FinishOutput(int status)
{
    int cause = outputError;
    bool lost = fflush(stdout) != 0;
    if (lost)
        cause = errno;
    lost = lost || ferror(stdout);
    if (fclose(stdout) != 0 && !lost) {
        lost = true;
        cause = errno;
    }
    if (lost) {
        if (cause != 0)
            fprintf(stderr, "zelmo: the output could not all be written: %s\n", strerror(cause));
        else
            fprintf(stderr, "zelmo: the output could not all be written\n");
    }
    if (fflush(stderr) != 0 || ferror(stderr))
        lost = true;
    return lost && status == 0 ? EXIT_FAILED : status;
}

int Run(int argc, char **argv)
{
    if (argc < 2)
        return Usage(nullptr);
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
        PrintUsage(stdout, nullptr);
        return 0;
    }
    if (strcmp(argv[1], "--version") == 0) {
        printf("zelmo %s\n", ZELMO_VERSION);
        return 0;
    }
    for (const Command &each : COMMANDS)
        if (strcmp(argv[1], each.name) == 0)
            command = &each;
    if (command == nullptr) {
        fprintf(stderr, "zelmo: unknown command '%s'\n", argv[1]);
        return Usage(nullptr);
    }
    Arguments arguments;
    int status = ReadArguments(argc - 1, argv + 1, &arguments);
    if (status == HELP_GIVEN)
        return 0;
    if (status != ARGUMENTS_READ)
        return status;
    return command->run(arguments);
}

}  // namespace

int main(int argc, char **argv)
{
    CarveWorkArea(workBlock);
    engineHost = &host;
    documentHost = &host;
    return FinishOutput(Run(argc, argv));
}
