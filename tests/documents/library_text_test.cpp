// The library text: exact round trips between files and text, and refusals of texts that
// would not fit the files.
#include "document_fixture.h"
#include "documents/library_text.h"

namespace {

// Each test takes a library through some of four forms: the text, a Library in memory, the
// equations file with its references file, and the text again. ParseLibraryText and
// ReadLibraryFiles fill a Library, FormatLibraryText and WriteLibraryFiles empty it into the other
// form, and the round trips chain them so that a loss in one step shows at the end. The refusal
// tests stop at the parser and compare its message, which begins with the number of the line at
// fault. The last test measures formatted lengths against the limits for reading.
class LibraryTextTest : public DocumentTest {};

// The round trip ends by comparing with this text byte for byte, so it must be spelt as
// FormatLibraryText spells it: blank lines between the parts, the space that ends a line as \x20,
// the equals sign within a name as \=. The ids 0 and 4294967295 are the two ends of the unsigned
// 32-bit range.
const char SAMPLE[] =
    "zelmo library 1\n"
    "current 1\n"
    "\n"
    "equation\n"
    "title Two lines, tab\\t and \\\\ \\xE9t\\xE9\n"
    "id 4294967295\n"
    "text Y = A\n"
    "text\n"
    "text   + B\\x20\n"
    "value 1\n"
    "value\n"
    "value 3E-2\n"
    "\n"
    "equation\n"
    "title\n"
    "id 0\n"
    "\n"
    "reference 0 a\\=b  = c = d\n"
    "reference 4294967295 rho = \n"
    "reference 7 orphan = 1\\x20\n"
    "\n"
    "end 2 equations 3 references\n";

TEST_F(LibraryTextTest, TextToFilesToTextIsExact)
{
    Library library;
    std::string problem;
    ASSERT_TRUE(ParseLibraryText(SAMPLE, strlen(SAMPLE), &library, &problem)) << problem;
    ASSERT_TRUE(WriteLibraryFiles(eqnPath.c_str(), library, &problem)) << problem;

    Bytes eqn = ReadFile(eqnPath);
    // A 24-byte head comes before records of 576 bytes: a title of 60, an id of 4, the equation
    // text of 256 from offset 64, then from offset 320 sixteen values of 16 bytes each.
    ASSERT_EQ(eqn.size(), 24u + 2 * 576);
    EXPECT_EQ(GetLittleEndian(eqn, 20), 1u);
    EXPECT_EQ(TextAt(eqn, 24, 60), "Two lines, tab\t and \\ \xE9t\xE9");
    EXPECT_EQ(GetLittleEndian(eqn, 24 + 60), 4294967295u);
    // The three "text" lines are joined by CR LF, and the empty one in the middle gives two line
    // ends in a row. The \x20 comes back as the space at the end.
    EXPECT_EQ(TextAt(eqn, 24 + 64, 256), "Y = A\r\n\r\n  + B ");
    // Value lines fill the slots in order, and an empty one still takes its slot, so the third is
    // at 2 * 16 = 32 bytes into the values.
    EXPECT_EQ(TextAt(eqn, 24 + 320 + 32, 16), "3E-2");
    Bytes ref = ReadFile(refPath);
    ASSERT_EQ(ref.size(), 3u * 64 + 16);
    // The first " = " whose sign is not escaped divides name from value. The name therefore keeps
    // one of the two spaces before it, and the later " = " belongs to the value "c = d".
    EXPECT_EQ(TextAt(ref, 4, 44), "a=b ");
    EXPECT_EQ(TextAt(ref, 48, 16), "c = d");
    EXPECT_EQ(TextAt(ref, 64 + 48, 16), "");
    // After three records of 64 bytes the file ends with a tail of 16, a copy of the start of the
    // last record, which begins at 128.
    EXPECT_EQ(Bytes(ref.begin() + 192, ref.end()), Bytes(ref.begin() + 128, ref.begin() + 144));

    Library back;
    ASSERT_TRUE(ReadLibraryFiles(eqnPath.c_str(), &back, &problem));
    std::string text;
    FormatLibraryText(back, &text);
    EXPECT_EQ(text, SAMPLE);
}

TEST_F(LibraryTextTest, FilesToTextToFilesKeepsWhatMatters)
{
    // A file as the program leaves it: a last record without its value block, bytes after
    // NULs that mean nothing, references of several equations interleaved.
    Bytes eqn = EquationFileBytes({{"Ohm", 10, "U = R * I", {"6", "2", "3"}},
                                   {"Area", 20, "A = PI * R^2", {}}},
                                  1);
    // The values are the last 256 bytes of a record, so this cut leaves the second equation with
    // its title, id and text only.
    eqn.resize(eqn.size() - 256);
    Bytes ref = ReferenceBytes(20, "PI", "3.14159");
    Bytes r2 = ReferenceBytes(10, "R", "2");
    ref.insert(ref.end(), r2.begin(), r2.end());
    // The first 16 bytes of the last record again, as the tail. Writing builds the tail anew, so
    // the references come back equal only if the file starts with one in that form.
    ref.insert(ref.end(), r2.begin(), r2.begin() + 16);
    WriteFile(eqnPath, eqn);
    WriteFile(refPath, ref);

    Library library;
    std::string problem, text;
    ASSERT_TRUE(ReadLibraryFiles(eqnPath.c_str(), &library, &problem));
    FormatLibraryText(library, &text);
    Library again;
    ASSERT_TRUE(ParseLibraryText(text.data(), text.size(), &again, &problem)) << problem;
    ASSERT_TRUE(WriteLibraryFiles(eqnPath.c_str(), again, &problem));
    // The record that was cut short is written back at full length with zeros for its values, so
    // the expected file grows by the 256 bytes taken off above.
    eqn.resize(eqn.size() + 256, 0);
    EXPECT_EQ(ReadFile(eqnPath), eqn);
    EXPECT_EQ(ReadFile(refPath), ref);
}

TEST_F(LibraryTextTest, TextsThatWouldNotFitAreRefusedAndNothingIsWritten)
{
    const std::string head = "zelmo library 1\nequation\nid 1\n";
    // Several cases stand just past a limit: 4294967296 is 2^32 and 2147483648 is 2^31. Two text
    // lines of 126 make 126 + 2 + 126 = 254 characters, since the CR LF between them counts, and
    // are refused like one line of 254. \x00 is a bad escape because a NUL would end the field
    // early. None of these texts has an end line, yet the message must name the earlier problem.
    struct Case {
        std::string text;
        const char *problem;
    } cases[] = {
        {"", "line 1: not a library text"},
        {"VOK DATA\n", "line 1: not a library text"},
        {head + "title " + std::string(60, 't') + "\n", "line 4: the title is longer"},
        {head + "text " + std::string(254, 'x') + "\n", "line 4: the equation text is longer"},
        {head + "text " + std::string(126, 'x') + "\ntext " + std::string(126, 'x') + "\n",
         "line 5: the equation text is longer"},
        {head + "value 1234567890123456\n", "line 4: the value text is longer"},
        {"zelmo library 1\nequation\nid 4294967296\n", "line 3: the id is not"},
        {"zelmo library 1\nequation\nid -1\n", "line 3: the id is not"},
        {"zelmo library 1\nequation\ntitle x\n", "line 3: the equation has no id line"},
        {head + "text \\q\n", "line 4: a bad escape"},
        {head + "text \\x0\n", "line 4: a bad escape"},
        {head + "text \\x00\n", "line 4: a bad escape"},
        {head + "colour red\n", "line 4: an unknown line"},
        {head + "reference 1 = 2\n", "line 4: a reference line is"},
        {head + "reference 1  lead = 2\n", "line 4: a reference name must start"},
        {head + "reference 1 " + std::string(42, 'n') + " = 2\n", "line 4: the reference name is"},
        {head + "reference 1 n = 12345678901234\n", "line 4: the reference value is"},
        {head + "reference 1 n=2\n", "line 4: a reference line is"},
        {"zelmo library 1\ncurrent 2147483648\n", "line 2: the current index"},
        {"zelmo library 1\nreference 1 a = 1\nequation\nid 1\n", "line 3: equations come before"},
    };
    std::string manyValues = head;
    for (int i = 0; i < 17; i++)
        manyValues += "value 1\n";
    std::string manyReferences = "zelmo library 1\n";
    for (int i = 0; i < 257; i++)
        manyReferences += "reference 1 r = 1\n";
    // Three bytes that are no equations file, compared again at the end to show that the refusals
    // left the file alone.
    WriteFile(eqnPath, {1, 2, 3});
    for (const Case &c : cases) {
        if (c.problem == nullptr)
            continue;
        Library library;
        std::string problem;
        EXPECT_FALSE(ParseLibraryText(c.text.data(), c.text.size(), &library, &problem)) << c.text;
        // Only the start of the message is compared, up to the length of the expected text, so a
        // case need not spell out the rest.
        EXPECT_EQ(problem.compare(0, strlen(c.problem), c.problem), 0) << problem;
    }
    Library library;
    std::string problem;
    EXPECT_FALSE(ParseLibraryText(manyValues.data(), manyValues.size(), &library, &problem));
    EXPECT_EQ(problem, "line 20: more than 16 value lines");
    EXPECT_FALSE(ParseLibraryText(manyReferences.data(), manyReferences.size(), &library, &problem));
    EXPECT_EQ(problem.compare(0, 30, "line 258: more than 256 refere"), 0) << problem;
    EXPECT_EQ(ReadFile(eqnPath), Bytes({1, 2, 3}));
}

TEST_F(LibraryTextTest, CarriageReturnLineEndsAndCommentsAreRead)
{
    // The comment before the heading is skipped and does not make the text "not a library text".
    // The end line is followed by another comment and an empty line, both of which may stand
    // there.
    const char text[] = "# a comment\r\nzelmo library 1\r\n\r\nequation\r\nid 5\r\ntext Y = X\r\n"
                        "end 1 equations 0 references\r\n# after the end\r\n\r\n";
    Library library;
    std::string problem;
    ASSERT_TRUE(ParseLibraryText(text, strlen(text), &library, &problem)) << problem;
    ASSERT_EQ(library.records.size(), 1u);
    // The equation text starts 64 bytes into the record. A carriage return left on the line would
    // show here as an extra character after the X.
    EXPECT_STREQ(reinterpret_cast<const char *>(library.records[0].bytes + 64), "Y = X");
}

// The end line tells a whole text from one cut short: a text without it, with counts that
// differ from what it holds, or with anything but comments after it is refused, and the
// message says which count is wrong or which line would bring an older text in.
TEST_F(LibraryTextTest, TheEndLineMustCountWhatTheTextHolds)
{
    const std::string body =
        "zelmo library 1\n\nequation\nid 1\n\nequation\nid 2\n\nreference 1 a = 1\n";
    // The form of the end line is exact: a second space, a space at its end, a minus sign before 0
    // or the singular "reference" is refused. Only its own line end may be missing.
    struct Case {
        std::string text;
        const char *problem;     // nullptr: the text is read
    } cases[] = {
        {body + "end 2 equations 1 references\n", nullptr},
        {body + "end 2 equations 1 references", nullptr},
        {body + "end 2 equations 1 references\n\n# a note\n", nullptr},
        {"zelmo library 1\nend 0 equations 0 references\n", nullptr},
        {body,
         "line 10: the text ends without its end line \"end N equations M references\" and may "
         "be cut short; an older text that is whole comes in with the line that export writes "
         "added at its end, here \"end 2 equations 1 references\""},
        {"zelmo library 1\n", "line 2: the text ends without its end line"},
        {body + "end 3 equations 1 references\n",
         "line 10: the end line counts 3 equations, but the text holds 2"},
        {body + "end 2 equations 0 references\n",
         "line 10: the end line counts 0 references, but the text holds 1"},
        {body + "end 2 equations 1 references\nreference 2 b = 2\n",
         "line 11: nothing but comments may follow the end line"},
        {body + "end 2 equations 1 references\nend 2 equations 1 references\n",
         "line 11: nothing but comments may follow the end line"},
        {body + "end 2 equations\n", "line 10: the end line is \"end N equations M references\""},
        {body + "end 2 equations 1 references \n", "line 10: the end line is"},
        {body + "end  2 equations 1 references\n", "line 10: the end line is"},
        {body + "end -0 equations 1 references\n", "line 10: the end line is"},
        {body + "end 2 equations 1 reference\n", "line 10: the end line is"},
        {body + "end 2 equations x references\n", "line 10: the end line is"},
        {body + "end\n", "line 10: the end line is"},
        // The end line in the middle: the equation after it is not taken silently.
        {"zelmo library 1\nequation\nid 1\nend 1 equations 0 references\nequation\nid 2\n",
         "line 5: nothing but comments may follow the end line"},
    };
    for (const Case &c : cases) {
        Library library;
        std::string problem;
        int read = ParseLibraryText(c.text.data(), c.text.size(), &library, &problem);
        if (c.problem == nullptr) {
            EXPECT_EQ(read, 1) << c.text << problem;
            continue;
        }
        EXPECT_EQ(read, 0) << c.text;
        EXPECT_EQ(problem.compare(0, strlen(c.problem), c.problem), 0) << problem;
    }
}

// Import reads no more than LIBRARY_TEXT_LIMIT: the text of the fullest record and reference,
// every byte written as an escape and every line ended by CR LF, stays within the parts of
// that bound.
TEST_F(LibraryTextTest, TheFullestTextsStayWithinTheReadBound)
{
    Library library;
    // The lowest int, written as a subtraction because 2147483648 does not fit an int before the
    // minus sign is applied. It has the longest decimal form, 11 characters.
    library.currentIndex = -2147483647 - 1;
    LibraryRecord record = {};
    // A byte of 0x01 can only be written as an escape of four characters, \x01, the longest form
    // of one byte. The last byte of the title stays zero as its NUL.
    memset(record.bytes, 0x01, TITLE_BYTES - 1);
    WriteLittleEndian(record.bytes + TITLE_BYTES, 4294967295u);
    memset(record.bytes + TITLE_BLOCK_BYTES, 0x01, EQUATION_TEXT_CHARS);
    for (int s = 0; s < MAX_VARIABLES; s++)
        memset(record.bytes + VALUE_BLOCK_OFFSET + FIELD_BYTES * s, 0x01, FIELD_CHARS);
    // An equation text of many short lines: one more "text" line for every two characters.
    LibraryRecord lines = record;
    // Leaves one 0x01 and then a CR LF, over and over. Such a pair costs 7 characters, a line end
    // counted as two and the next "text ", against 8 for two escapes, so this text and the
    // unbroken one are both measured.
    for (int i = 0; i + 1 < EQUATION_TEXT_CHARS; i += 3)
        memcpy(lines.bytes + TITLE_BLOCK_BYTES + i + 1, "\r\n", 2);
    LibraryReference reference = {};
    WriteLittleEndian(reference.bytes, 4294967295u);
    // A name may not start with a control character, so the first byte is a plain one and the
    // escapes begin after it.
    reference.bytes[REFERENCE_NAME_OFFSET] = '!';
    memset(reference.bytes + REFERENCE_NAME_OFFSET + 1, 0x01, REFERENCE_NAME_CHARS - 1);
    memset(reference.bytes + REFERENCE_VALUE_OFFSET, 0x01, REFERENCE_VALUE_CHARS);

    // Adds one for each line feed, the carriage return it would have before it in a text with CR
    // LF line ends.
    auto length = [](const Library &l) {
        std::string text;
        FormatLibraryText(l, &text);
        long long lines = 0;
        for (char c : text)
            lines += c == '\n';
        return static_cast<long long>(text.size()) + lines;  // as with CR LF line ends
    };
    // The length with no equations and no references. Taken from the later lengths it leaves what
    // one record or reference adds, as the counts in the end line go from 0 to 1 and keep their
    // one digit.
    long long head = length(library);
    EXPECT_LE(head, LIBRARY_HEAD_TEXT_BYTES);
    for (const LibraryRecord &r : {record, lines}) {
        // A fresh copy for each record, so the second length does not include the first record.
        Library one = library;
        one.records.push_back(r);
        EXPECT_LE(length(one) - head, LIBRARY_RECORD_TEXT_BYTES);
    }
    library.references.push_back(reference);
    EXPECT_LE(length(library) - head, LIBRARY_REFERENCE_TEXT_BYTES);
    EXPECT_GE(LIBRARY_TEXT_LIMIT, LIBRARY_RECORD_TEXT_BYTES * static_cast<long long>(MAX_LIBRARY_RECORDS));
}

}  // namespace
