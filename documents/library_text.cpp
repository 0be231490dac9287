// The library text's reader and writer, and the whole-file reads and writes behind the
// zelmo tool's export and import.
#include "documents/library_text.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "documents/data_file.h"
#include "engine/work_area.h"
#include "shell/shell_state.h"

namespace {

// Turns a library (a current index, fixed-size equation records and reference records) into
// line-based text and back, and moves the same library between memory and a pair of binary files.
// Export reads the files with ReadLibraryFiles and hands the result to FormatLibraryText; import
// runs ParseLibraryText first and then WriteLibraryFiles. Both directions share the convention
// that a field holds its text, a NUL and zeros after it, which FieldText and PutField keep. Escape
// and Unescape are a matching pair, so a change to one form of escape has to be made in both.
// LibraryParser fills the library line by line and checks every length before it copies into a
// field.
const char FIRST_LINE[] = "zelmo library 1";

// The closing line: "end N equations M references". It tells a whole text from one cut short
// at a line end, which would otherwise read as a smaller library.
const char END_KEY[] = "end";
// A macro rather than a constant, so that the compiler can join it to the string literals around
// it in the messages.
#define END_FORM "\"end N equations M references\""

// The text of a field: up to its NUL, at most width - 1 characters (a field without a NUL
// ends one byte early, as the program's readers end it).
std::string FieldText(const unsigned char *field, int width)
{
    int n = 0;
    while (n < width - 1 && field[n] != '\0')
        n++;
    return std::string(reinterpret_cast<const char *>(field), n);
}

// Copies neither a NUL nor any padding and checks no length. The caller must have made sure that
// the text is shorter than the field and that the field is already zero, since those zeros end the
// text.
void PutField(unsigned char *field, const std::string &text)
{
    memcpy(field, text.data(), text.size());
}

// Printable ASCII stays as it is; everything else, the backslash, and a blank that would end
// the line are written as escapes, so that the text survives editors and mail unchanged.
void Escape(std::string *out, const std::string &text, bool endsLine, bool escapeEqual = false)
{
    for (size_t i = 0; i < text.size(); i++) {
        // Unsigned, so that a byte such as 0xE9 compares as 233 and reaches the escape branch; as
        // a negative char it would also print with more than two hex digits.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\')
            *out += "\\\\";
        else if (c == '=' && escapeEqual)
            *out += "\\=";
        else if (c == '\r')
            *out += "\\r";
        else if (c == '\n')
            *out += "\\n";
        else if (c == '\t')
            *out += "\\t";
        else if (c < 0x20 || c >= 0x7F || (c == ' ' && endsLine && i + 1 == text.size())) {
            // Room for exactly the backslash, the x, two digits and the NUL. A title "a " at a
            // line end becomes "a\x20", while the blank in "a b" stays as it is.
            char hex[5];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            *out += hex;
        } else
            *out += static_cast<char>(c);
    }
}

// Gives 0 to 15 for a hex digit of either case, and -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Undoes Escape on text[from, to); 0 on a bad escape.
int Unescape(const std::string &text, size_t from, size_t to, std::string *out)
{
    // Walks the range once, copying plain characters and decoding each escape as it meets it. On
    // failure out holds the part decoded so far, so callers use it only after a result of 1.
    out->clear();
    for (size_t i = from; i < to; i++) {
        char c = text[i];
        if (c != '\\') {
            *out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++i >= to)
            return 0;
        c = text[i];
        if (c == '\\' || c == '=')
            *out += c;
        else if (c == 'r')
            *out += '\r';
        else if (c == 'n')
            *out += '\n';
        else if (c == 't')
            *out += '\t';
        else if (c == 'x') {
            // Here i stands on the x, and both digits must lie before to: "\x2" at the end of the
            // range fails instead of reading past it.
            if (i + 2 >= to)
                return 0;
            int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
            // A NUL would end the field early: it cannot be part of a text.
            if (high < 0 || low < 0 || high + low == 0)
                return 0;
            *out += static_cast<char>(high * 16 + low);
            // Steps over the two digits; the loop's own increment then moves past the second one.
            i += 2;
        } else
            return 0;
    }
    return 1;
}

// The first unescaped '=' of text[from, to), or std::string::npos.
size_t FindSeparator(const std::string &text, size_t from, size_t to)
{
    // Skipping the character after a backslash is enough for every escape, because the hex digits
    // of \xHH are never '='. In "a\=b = 5" the first '=' is passed over and the second is found.
    for (size_t i = from; i < to; i++) {
        if (text[i] == '\\')
            i++;
        else if (text[i] == '=')
            return i;
    }
    return std::string::npos;
}

// Reads a decimal number with an optional minus sign and nothing else: no plus sign, blanks or
// trailing characters. The value is set only on success.
int ReadNumber(const std::string &text, long long low, long long high, long long *value)
{
    // Eleven characters hold the longest number needed, "-2147483648", and keep the sum below far
    // from overflowing a long long.
    if (text.empty() || text.size() > 11)
        return 0;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        i = 1;
        if (text.size() == 1)
            return 0;
    }
    long long v = 0;
    for (; i < text.size(); i++) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        v = v * 10 + (text[i] - '0');
    }
    if (negative)
        v = -v;
    // The range is checked on the wide type, so callers may narrow the value to 32 bits without
    // losing anything.
    if (v < low || v > high)
        return 0;
    *value = v;
    return 1;
}

// The reader of a library text, one line at a time: each kind of line has its handler, and
// each handler fails with the line's number and what is wrong with it.
class LibraryParser {
public:
    // Empties the library, because the line handlers append to it and use its counts to check the
    // order of lines. Both pointers are kept, so what they point to must outlive the parser.
    LibraryParser(Library *library, std::string *problem) : library(library), problem(problem)
    {
        library->currentIndex = 0;
        library->records.clear();
        library->references.clear();
    }

    // Splits the text at LF, drops one CR before it, and stops at the first line that fails. The
    // checks after the loop cover what no single line can show: a missing first line, an
    // unfinished equation, a missing end line.
    int Parse(const std::string &text)
    {
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            // The bound on at keeps an empty line from looking at the character before its own
            // start.
            size_t lineEnd = end;
            if (lineEnd > at && text[lineEnd - 1] == '\r')
                lineEnd--;
            lineNumber++;
            if (!ReadLine(text.substr(at, lineEnd - at)))
                return 0;
            // When the last line has no LF, end is the text's size and this steps past it, which
            // ends the loop. A final LF does not count as an extra empty line.
            at = end + 1;
        }
        // Reached by an empty text or one of only blank and comment lines, since any other line
        // would already have failed in ReadLine.
        if (!seenFirst) {
            lineNumber = 1;
            return Fail("not a library text: the first line must be \"zelmo library 1\"");
        }
        // An equation is still open here only when no end line or reference line closed it. Its
        // missing id is then reported ahead of the missing end line.
        if (!FinishRecord())
            return 0;
        if (!seenEnd)
            return FailWithoutEnd();
        return 1;
    }

private:
    Library *library;
    std::string *problem;
    // Counts every line, blank ones and comments included, so that it matches what an editor
    // shows.
    int lineNumber = 0;
    // seenFirst holds for the whole text; seenTitle and seenId start again with each equation.
    bool seenFirst = false, inRecord = false, seenTitle = false, seenId = false;
    bool seenEnd = false;
    // Filled field by field while inRecord is set, and added to the library only by FinishRecord.
    LibraryRecord record = {};
    std::string equation;       // the record's equation text so far, CR LF between lines
    // valueCount is also the slot that the next value line fills.
    int textLines = 0, valueCount = 0;

    int Fail(const char *what)
    {
        // Holds the longest message, the one from FailWithoutEnd with its 300-byte buffer, plus
        // the line number in front.
        char text[400];
        snprintf(text, sizeof text, "line %d: %s", lineNumber, what);
        *problem = text;
        return 0;
    }

    // A text that stops before its end line: cut short, or written before texts had one.
    // The message names the line that export would write for what was read, so that a whole
    // older text can be brought in.
    int FailWithoutEnd()
    {
        char text[300];
        // Moves to the line after the last one read, where the end line would stand.
        lineNumber++;
        snprintf(text, sizeof text,
                 "the text ends without its end line " END_FORM " and may be cut short; "
                 "an older text that is whole comes in with the line that export writes "
                 "added at its end, here \"end %zu equations %zu references\"",
                 library->records.size(), library->references.size());
        return Fail(text);
    }

    // Sends one line, without its line end, to its handler. The order of the checks matters: blank
    // and comment lines pass anywhere, even before the first line and after the end line.
    int ReadLine(const std::string &line)
    {
        if (line.empty() || line[0] == '#')
            return 1;
        // The text is handled by length, so a NUL can get this far; in a field it would cut the
        // value short.
        if (line.find('\0') != std::string::npos)
            return Fail("a NUL byte inside a line");
        if (seenEnd)
            return Fail("nothing but comments may follow the end line");
        if (!seenFirst) {
            if (line != FIRST_LINE)
                return Fail("not a library text: the first line must be \"zelmo library 1\"");
            seenFirst = true;
            return 1;
        }
        // The key runs to the first blank. Without a blank the whole line is the key and the value
        // is empty, so a bare "title" or "value" gives an empty field.
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        size_t valueStart = space == std::string::npos ? line.size() : space + 1;
        if (key == "current")
            return ReadCurrent(line.substr(valueStart));
        if (key == "equation")
            return space == std::string::npos ? StartRecord()
                                              : Fail("nothing may follow \"equation\"");
        // These four share the unescaping and the test for an open equation. A reference line is
        // unescaped later by its own handler, which must first find the '=' that is not escaped.
        if (key == "title" || key == "id" || key == "text" || key == "value") {
            std::string field;
            if (!inRecord)
                return Fail("a field line outside an equation");
            if (!Unescape(line, valueStart, line.size(), &field))
                return Fail("a bad escape: use \\\\, \\r, \\n, \\t or \\xHH (not \\x00)");
            if (key == "title")
                return ReadTitle(field);
            if (key == "id")
                return ReadId(field);
            if (key == "text")
                return ReadTextLine(field);
            return ReadValue(field);
        }
        if (key == "reference")
            return ReadReference(line, valueStart);
        if (key == END_KEY)
            return ReadEnd(line);
        return Fail("an unknown line");
    }

    // Optional: without this line the index stays 0. The full signed range is accepted, and the
    // index is not compared with the number of equations.
    int ReadCurrent(const std::string &number)
    {
        long long v;
        if (inRecord || !library->records.empty() || !library->references.empty())
            return Fail("the current line comes before the first equation");
        if (!ReadNumber(number, -2147483647LL - 1, 2147483647LL, &v))
            return Fail("the current index is not a 32-bit whole number");
        library->currentIndex = static_cast<int>(v);
        return 1;
    }

    int StartRecord()
    {
        // A new equation line is what closes the one before it, so an id missing there is reported
        // at this line.
        if (!FinishRecord())
            return 0;
        if (!library->references.empty())
            return Fail("equations come before the references");
        if (library->records.size() >= MAX_LIBRARY_RECORDS)
            return Fail("too many equations for one file");
        // Zeroes all fields, which PutField relies on and which leaves absent titles, texts and
        // values empty.
        record = {};
        inRecord = true;
        seenTitle = seenId = false;
        equation.clear();
        textLines = valueCount = 0;
        return 1;
    }

    // Completes the record being read, if there is one.
    int FinishRecord()
    {
        if (!inRecord)
            return 1;
        // The id is the only line an equation must have; title, text and value lines may be left
        // out.
        if (!seenId)
            return Fail("the equation has no id line");
        library->records.push_back(record);
        inRecord = false;
        return 1;
    }

    int ReadTitle(const std::string &field)
    {
        if (seenTitle)
            return Fail("a second title for one equation");
        // Leaves at least one zero byte after the title, which ends it.
        if (field.size() > TITLE_BYTES - 1)
            return Fail("the title is longer than 59 characters");
        PutField(record.bytes, field);
        seenTitle = true;
        return 1;
    }

    int ReadId(const std::string &field)
    {
        long long v;
        if (seenId)
            return Fail("a second id for one equation");
        if (!ReadNumber(field, 0, 4294967295LL, &v))
            return Fail("the id is not an unsigned 32-bit whole number");
        WriteLittleEndian(record.bytes + TITLE_BYTES, static_cast<unsigned>(v));
        seenId = true;
        return 1;
    }

    int ReadTextLine(const std::string &field)
    {
        if (valueCount > 0)
            return Fail("text lines come before the value lines");
        // The break goes between lines, not after the last: "a=1" and "b=2" join to 3 + 2 + 3 = 8
        // characters. FormatLibraryText splits at the same CR LF.
        if (textLines > 0)
            equation += "\r\n";
        equation += field;
        textLines++;
        // Checked on the joined text, so each line break counts as two characters, and before
        // anything is copied into the field.
        if (equation.size() > EQUATION_TEXT_CHARS)
            return Fail("the equation text is longer than 253 characters");
        // The whole text so far is written again for each line, so the record is up to date
        // whenever the equation ends.
        memset(record.bytes + TITLE_BLOCK_BYTES, 0, EQUATION_TEXT_BYTES);
        PutField(record.bytes + TITLE_BLOCK_BYTES, equation);
        return 1;
    }

    int ReadValue(const std::string &field)
    {
        if (valueCount >= MAX_VARIABLES)
            return Fail("more than 16 value lines");
        if (field.size() > FIELD_CHARS)
            return Fail("the value text is longer than 15 characters");
        // The slot comes from the line's position, so an empty value line still uses one up. After
        // "value 1", "value" and "value 3", the third text lies in slot 2.
        PutField(record.bytes + VALUE_BLOCK_OFFSET + FIELD_BYTES * valueCount, field);
        valueCount++;
        return 1;
    }

    // "end N equations M references": each count must be what the text holds.
    int ReadEnd(const std::string &line)
    {
        // The last equation must be in the library before the counts are compared, or the text
        // would seem to hold one too few.
        if (!FinishRecord())
            return 0;
        // Exactly five words parted by single blanks.
        std::string words[5];
        size_t at = 0;
        int count = 0;
        // Two blanks in a row give an empty word, which fails below. The <= lets a blank at the
        // line's end show up as an empty word too.
        while (count < 5 && at <= line.size()) {
            size_t space = line.find(' ', at);
            if (space == std::string::npos)
                space = line.size();
            words[count++] = line.substr(at, space - at);
            at = space + 1;
        }
        long long equations, references;
        // After five words at lies beyond the line only if the fifth ended it: "end 2 equations 3
        // references" has 28 characters and leaves at on 29. The sign is tested separately because
        // "-0" would pass as 0.
        if (count != 5 || at <= line.size() || words[2] != "equations" ||
            words[4] != "references" || !ReadNumber(words[1], 0, 2147483647LL, &equations) ||
            !ReadNumber(words[3], 0, 2147483647LL, &references) || words[1][0] == '-' ||
            words[3][0] == '-')
            return Fail("the end line is " END_FORM);
        char text[200];
        if (static_cast<size_t>(equations) != library->records.size()) {
            snprintf(text, sizeof text,
                     "the end line counts %lld equations, but the text holds %zu", equations,
                     library->records.size());
            return Fail(text);
        }
        if (static_cast<size_t>(references) != library->references.size()) {
            snprintf(text, sizeof text,
                     "the end line counts %lld references, but the text holds %zu", references,
                     library->references.size());
            return Fail(text);
        }
        seenEnd = true;
        return 1;
    }

    // "reference ID NAME = VALUE", the name's own '=' escaped.
    int ReadReference(const std::string &line, size_t valueStart)
    {
        // The first reference line closes the last equation; from then on StartRecord refuses new
        // ones.
        if (!FinishRecord())
            return 0;
        if (library->references.size() >= MAX_REFERENCES)
            return Fail("more than 256 references: readers would never see the rest");
        size_t idEnd = line.find(' ', valueStart);
        long long id;
        if (idEnd == std::string::npos ||
            !ReadNumber(line.substr(valueStart, idEnd - valueStart), 0, 4294967295LL, &id))
            return Fail("a reference line is \"reference ID NAME = VALUE\"");
        // In "reference 7 a = 5" the id ends at 11, the name starts at 12 and the '=' stands at
        // 14. An '=' before idEnd + 2 would leave no room for the blank that must precede it.
        size_t equal = FindSeparator(line, idEnd + 1, line.size());
        if (equal == std::string::npos || equal < idEnd + 2 || line[equal - 1] != ' ' ||
            (equal + 1 < line.size() && line[equal + 1] != ' '))
            return Fail("a reference line is \"reference ID NAME = VALUE\"");
        std::string name, value;
        // An empty value is accepted whether the line stops at the '=' or after the blank behind
        // it.
        size_t valueFrom = equal + 2 < line.size() ? equal + 2 : line.size();
        if (!Unescape(line, idEnd + 1, equal - 1, &name) ||
            !Unescape(line, valueFrom, line.size(), &value))
            return Fail("a bad escape: use \\\\, \\=, \\r, \\n, \\t or \\xHH");
        if (!IsReferenceName(name.c_str()))
            return Fail("a reference name must start with a character from ! to DEL");
        // Lengths are measured after unescaping, so an escape counts as the one byte it stands
        // for.
        if (name.size() > REFERENCE_NAME_CHARS)
            return Fail("the reference name is longer than 41 characters");
        if (value.size() > REFERENCE_VALUE_CHARS)
            return Fail("the reference value is longer than 13 characters");
        LibraryReference reference = {};
        WriteLittleEndian(reference.bytes, static_cast<unsigned>(id));
        PutField(reference.bytes + REFERENCE_NAME_OFFSET, name);
        PutField(reference.bytes + REFERENCE_VALUE_OFFSET, value);
        library->references.push_back(reference);
        return 1;
    }
};

}  // namespace

// Fills the library from both files, cleaning each field on the way, so that leftover bytes behind
// a NUL do not reach the library. On false the library may be partly filled.
bool ReadLibraryFiles(const char *equationsPath, Library *library, std::string *problem)
{
    DataFile file;
    EquationHeader header;
    library->currentIndex = 0;
    library->records.clear();
    library->references.clear();
    if (!OpenDataFile(&file, equationsPath, OPEN_FOR_READING)) {
        *problem = "cannot open the equations file";
        return false;
    }
    bool read = ReadEquationHeader(&file, &header);
    // Usable even after a failed header read, because ReadEquationHeader sets it to 0 before it
    // can fail.
    library->currentIndex = header.storedIndex;
    // The count is already limited to the records that the file's length allows, whatever number
    // the header names.
    for (int i = 0; read && i < header.count; i++) {
        unsigned char raw[RECORD_BYTES];
        read = ReadRecordBytes(&file, header, i, raw);
        // Kept in the form a writer gives it: each text up to its NUL, zeros after.
        LibraryRecord record = {};
        PutField(record.bytes, FieldText(raw, TITLE_BYTES));
        // The id is four binary bytes and may contain zeros, so it is copied whole and not through
        // FieldText.
        memcpy(record.bytes + TITLE_BYTES, raw + TITLE_BYTES, 4);
        PutField(record.bytes + TITLE_BLOCK_BYTES, FieldText(raw + TITLE_BLOCK_BYTES,
                                                              EQUATION_TEXT_BYTES));
        for (int s = 0; s < MAX_VARIABLES; s++) {
            int at = VALUE_BLOCK_OFFSET + FIELD_BYTES * s;
            PutField(record.bytes + at, FieldText(raw + at, FIELD_BYTES));
        }
        library->records.push_back(record);
    }
    CloseDataFile(&file);
    if (!read) {
        *problem = header.foreign ? "the file is not an equations file"
                                  : "the equations file could not be read";
        return false;
    }

    char referencePath[REFERENCE_PATH_BYTES];
    MakeReferencePath(referencePath, equationsPath);
    // A file that does not open leaves the references empty, and the call still succeeds; one that
    // opens but cannot be read is a failure.
    if (OpenDataFile(&file, referencePath, OPEN_FOR_READING)) {
        long long length = DataFileLength(&file);
        read = length >= 0;
        // Bytes at the end that do not make up a whole record are not counted by
        // ReferenceRecordsIn.
        for (int i = 0; read && i < MAX_REFERENCES && i < ReferenceRecordsIn(length); i++) {
            unsigned char raw[REFERENCE_RECORD_BYTES];
            read = ReadReferenceRecord(&file, length, i, raw);
            LibraryReference reference = {};
            memcpy(reference.bytes, raw, 4);
            PutField(reference.bytes + REFERENCE_NAME_OFFSET,
                     FieldText(raw + REFERENCE_NAME_OFFSET, REFERENCE_NAME_BYTES));
            PutField(reference.bytes + REFERENCE_VALUE_OFFSET,
                     FieldText(raw + REFERENCE_VALUE_OFFSET, REFERENCE_VALUE_BYTES));
            if (read)
                library->references.push_back(reference);
        }
        CloseDataFile(&file);
        if (!read) {
            *problem = "the reference values file could not be read";
            return false;
        }
    }
    return true;
}

namespace {

// A target is writable when it is missing (the rename makes it) or a regular file that this
// process may open for writing now, which no other program holds. An existing one stays
// open in held until both new files are in place (*open set), so that no other program
// changes it in between: what it wrote would be thrown away with the old file.
bool HoldForReplacing(const char *path, DataFile *held, bool *open)
{
    *open = OpenDataFile(held, path, OPEN_FOR_WRITING) != 0;
    // When the open failed, only a missing file is acceptable; any other kind of path, or a file
    // that could not be opened, stops the write.
    return *open || KindOfPath(path) == PATH_MISSING;
}

// The pair written beside the held old files and put in their places.
bool ReplaceHeldPair(const char *equationsPath, DataFile *oldEquations, const char *referencePath,
                     DataFile *oldReferences, const Library &library, std::string *problem)
{
    // Both new files are written in full before either old one is touched, so a failure up to
    // ReplaceFilePair only has to remove the new files.
    FileBeside equations, references;
    if (!StartFileBeside(&equations, equationsPath)) {
        *problem = "the equations could not all be written; nothing was changed";
        return false;
    }
    unsigned char header[HEADER_BYTES];
    MakeEquationHeader(header, static_cast<int>(library.records.size()), library.currentIndex);
    PutBytes(&equations, header, HEADER_BYTES);
    // PutBytes remembers a failure in ok and then does nothing more, so one test after the loop
    // covers the header and all records.
    for (const LibraryRecord &record : library.records)
        PutBytes(&equations, record.bytes, RECORD_BYTES);
    // StartFileBeside runs only if the equations went well; in either failure the equations file
    // is the only one to abandon.
    if (!equations.ok || !StartFileBeside(&references, referencePath)) {
        AbandonFileBeside(&equations);
        *problem = "the equations could not all be written; nothing was changed";
        return false;
    }
    for (const LibraryReference &reference : library.references)
        PutBytes(&references, reference.bytes, REFERENCE_RECORD_BYTES);
    // The file ends with a repeat of the first bytes of the last record. The test is needed
    // because back() must not be called on an empty vector; without references the new file is
    // empty.
    if (!library.references.empty())
        PutBytes(&references, library.references.back().bytes, REFERENCE_TAIL_BYTES);
    if (!references.ok) {
        AbandonFileBeside(&equations);
        AbandonFileBeside(&references);
        *problem = "the reference values could not all be written; nothing was changed";
        return false;
    }
    // From here ReplaceFilePair closes the new files and cleans them up, so the branches below
    // must not abandon them again.
    PairOutcome outcome = ReplaceFilePair(&equations, oldEquations, &references, oldReferences);
    if (outcome == PAIR_NOT_WRITTEN) {
        *problem = "the files could not be written whole or put in place; nothing was changed";
        return false;
    }
    // The new equations are still waiting under their pending name, where FinishFilePair finds
    // them on its next call for this path.
    if (outcome == PAIR_HALF) {
        *problem = "the reference values file was replaced, but the equations file could not "
                   "be yet; the next import or start completes it";
        return false;
    }
    return true;
}

}  // namespace

bool WriteLibraryFiles(const char *equationsPath, const Library &library, std::string *problem)
{
    char referencePath[REFERENCE_PATH_BYTES];
    // Comes before any file is touched, since the next steps build further paths from this one.
    if (strlen(equationsPath) >= PATH_BYTES) {
        *problem = "the path is longer than 255 characters; nothing was written";
        return false;
    }
    MakeReferencePath(referencePath, equationsPath);
    // What an earlier import left half done is finished first, so that this one starts from
    // a whole pair of files and no file beside them blocks it.
    if (!FinishFilePair(equationsPath)) {
        *problem = "an earlier import could not be completed; nothing was written";
        return false;
    }
    DataFile oldEquations, oldReferences;
    // These tell an opened old file from a missing one, and so decide both what is handed on and
    // what is closed.
    bool equationsOpen = false, referencesOpen = false;
    bool written = false;
    // The chain stops at the first file that cannot be held, so the references are not opened if
    // the equations failed. A missing old file is passed on as a null pointer.
    if (!HoldForReplacing(equationsPath, &oldEquations, &equationsOpen))
        *problem = "cannot open the equations file for writing; nothing was written";
    else if (!HoldForReplacing(referencePath, &oldReferences, &referencesOpen))
        *problem = "cannot open the reference values file for writing; nothing was written";
    else
        written = ReplaceHeldPair(equationsPath, equationsOpen ? &oldEquations : nullptr,
                                  referencePath, referencesOpen ? &oldReferences : nullptr,
                                  library, problem);
    // Closed only now, after the replacement, so that the hold lasts until both new files have
    // taken their places. It also runs when only the first file could be held.
    if (equationsOpen)
        CloseDataFile(&oldEquations);
    if (referencesOpen)
        CloseDataFile(&oldReferences);
    return written;
}

// Writes the lines in the order that LibraryParser demands: current, equations, references, end.
// Within an equation, text lines come before value lines.
void FormatLibraryText(const Library &library, std::string *text)
{
    char line[64];
    *text = FIRST_LINE;
    snprintf(line, sizeof line, "\ncurrent %d\n", library.currentIndex);
    *text += line;
    for (const LibraryRecord &record : library.records) {
        const unsigned char *r = record.bytes;
        // For an empty title the key stands alone, so that the line does not end in a blank; the
        // reader takes the bare key as an empty text.
        std::string title = FieldText(r, TITLE_BYTES);
        *text += title.empty() ? "\nequation\ntitle" : "\nequation\ntitle ";
        Escape(text, title, true);
        snprintf(line, sizeof line, "\nid %u\n", ReadLittleEndian(r + TITLE_BYTES));
        *text += line;
        // One "text" line for each line of the equation text.
        std::string equation = FieldText(r + TITLE_BLOCK_BYTES, EQUATION_TEXT_BYTES);
        size_t start = 0;
        // An empty equation text gives no text line. "a" followed by CR LF gives "text a" and a
        // bare "text", which the reader joins to the same three characters. A lone CR or LF stays
        // inside its piece and is escaped.
        while (!equation.empty()) {
            size_t end = equation.find("\r\n", start);
            std::string piece = equation.substr(start, end == std::string::npos ? end : end - start);
            *text += piece.empty() ? "text" : "text ";
            Escape(text, piece, true);
            *text += '\n';
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
        // The value texts in slot order, up to the last one that is not empty.
        int last = -1;
        // Empty slots before the last used one must be written, because the reader numbers slots
        // by counting lines. With texts in slots 0 and 2 only, three lines come out, the middle
        // one a bare "value".
        for (int s = 0; s < MAX_VARIABLES; s++)
            if (r[VALUE_BLOCK_OFFSET + FIELD_BYTES * s] != '\0')
                last = s;
        for (int s = 0; s <= last; s++) {
            std::string value = FieldText(r + VALUE_BLOCK_OFFSET + FIELD_BYTES * s, FIELD_BYTES);
            *text += value.empty() ? "value" : "value ";
            Escape(text, value, true);
            *text += '\n';
        }
    }
    if (!library.references.empty())
        *text += '\n';
    for (const LibraryReference &reference : library.references) {
        const unsigned char *r = reference.bytes;
        snprintf(line, sizeof line, "reference %u ", ReadLittleEndian(r));
        *text += line;
        // A name's '=' is escaped so that the first plain one is the separator: "a=b" is written
        // "a\=b". A blank at the name's end may stay, since the reader removes just the one before
        // the '='.
        Escape(text, FieldText(r + REFERENCE_NAME_OFFSET, REFERENCE_NAME_BYTES), false, true);
        *text += " = ";
        // An '=' in the value needs no escape, because the reader looks only for the first one.
        Escape(text, FieldText(r + REFERENCE_VALUE_OFFSET, REFERENCE_VALUE_BYTES), true);
        *text += '\n';
    }
    // ReadEnd compares these two counts with what it has read, so they must be the numbers of
    // equations and references written above.
    snprintf(line, sizeof line, "\nend %zu equations %zu references\n", library.records.size(),
             library.references.size());
    *text += line;
}

bool ParseLibraryText(const char *source, size_t length, Library *library, std::string *problem)
{
    LibraryParser parser(library, problem);
    // Built from pointer and length, so NUL bytes in the source are kept for ReadLine to refuse
    // instead of ending the text early.
    return parser.Parse(std::string(source, length));
}
