// The equations file on real files: sizes, record moves, IDs and bad or hostile files.
#include "document_fixture.h"

// Runs the equations file's functions on real files and checks both their results and the bytes
// they leave. A file is a 24-byte header followed by records of 576 bytes, so record n starts at
// 24 + 576 * n: title, ID and text take its first 320 bytes and the values the other 256. The last
// record may still lack its values. An index is only a position, while the ID tells which record
// stands there, so the functions that change a record must refuse with FILE_RECORD_MOVED when the
// two no longer agree. Tests pass their input through the program-wide editor, value and shell
// state.
UtcTime FixedClock::now = {3, 14, 15, 9, 26};

namespace {

class EquationFileTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        FixedClock::now = {3, 14, 15, 9, 26};
        readUtcClock = FixedClock::Read;
    }
    void TearDown() override
    {
        readUtcClock = ReadSystemUtcClock;
        DocumentTest::TearDown();
    }
    void AddRecord(const std::string &title, const std::string &text)
    {
        SetTitleAndText(title, text);
        ASSERT_EQ(AddEquationRecord(), FILE_DONE);
    }
};

TEST_F(EquationFileTest, FileGrowsBySizesOfNewRecordsAndTheirValues)
{
    ASSERT_TRUE(CreateEquationFile(eqnPath.c_str()));
    Bytes b = ReadFile(eqnPath);
    Bytes header(24, 0);
    memcpy(&header[0], "VOK DATA\r\n\x1A", 11);
    EXPECT_EQ(b, header);
    EXPECT_EQ(shellState.fileOpen, 1);

    AddRecord("Ohm", "U = R * I");
    b = ReadFile(eqnPath);
    EXPECT_EQ(b.size(), 344u);
    EXPECT_EQ(GetLittleEndian(b, 16), 1u);
    EXPECT_EQ(shellState.currentIndex, 0);

    SetValues({"x", "y"});
    ASSERT_TRUE(ReadEquationRecord(0));
    for (int i = 0; i < MAX_VARIABLES; i++)
        EXPECT_STREQ(compiledEquation.valueTexts[i], "") << i;

    SetValues({"12", "4", "3"});
    ASSERT_EQ(StoreValueTexts(0), FILE_DONE);
    b = ReadFile(eqnPath);
    EXPECT_EQ(b.size(), 600u);
    EXPECT_EQ(TextAt(b, 24 + 320, 16), "12");
    EXPECT_EQ(TextAt(b, 24 + 352, 16), "3");
}

TEST_F(EquationFileTest, SecondRecordBeforeValuesLandsAtSixHundred)
{
    ASSERT_TRUE(CreateEquationFile(eqnPath.c_str()));
    AddRecord("First", "A = B");
    AddRecord("Second", "C = D");
    Bytes b = ReadFile(eqnPath);
    ASSERT_EQ(b.size(), 600u + 320u);
    EXPECT_EQ(TextAt(b, 600, 60), "Second");
    EXPECT_EQ(GetLittleEndian(b, 16), 2u);
    EXPECT_EQ(shellState.currentIndex, 1);
    EXPECT_EQ(Bytes(b.begin() + 344, b.begin() + 600), Bytes(256, 0));
}

TEST_F(EquationFileTest, LongestTitleAndTextAreStoredWhole)
{
    std::string title(EDITOR_TITLE_CHARS, 'T');
    std::string text = "Y = X" + std::string(EQUATION_TEXT_CHARS - 5, ' ');
    ASSERT_TRUE(CreateEquationFile(eqnPath.c_str()));
    AddRecord(title, text);
    Bytes b = ReadFile(eqnPath);
    EXPECT_EQ(TextAt(b, 24, 60), title);
    EXPECT_EQ(b[24 + 45], 0);
    EXPECT_EQ(TextAt(b, 24 + 64, 256), text);
    EXPECT_EQ(b[24 + 64 + 253], 0);
}

TEST_F(EquationFileTest, StaleBytesAfterTheNulNeverReachTheFile)
{
    ASSERT_TRUE(CreateEquationFile(eqnPath.c_str()));
    SetTitleAndText("A long title of an equation", "Y = A + B + C + D");
    memcpy(documentState.titleBlock, "Short", 6);
    memcpy(workArea.equationText, "Y = A", 6);
    ASSERT_EQ(AddEquationRecord(), FILE_DONE);
    Bytes b = ReadFile(eqnPath);
    EXPECT_EQ(Bytes(b.begin() + 24 + 6, b.begin() + 24 + 60), Bytes(54, 0));
    EXPECT_EQ(Bytes(b.begin() + 88 + 6, b.end()), Bytes(250, 0));
}

TEST_F(EquationFileTest, EquationIdsComeFromTheClockWithMonthsOf31Days)
{
    struct Case {
        UtcTime time;
        unsigned id;
    } cases[] = {
        {{1, 1, 0, 0, 0}, 2764800u},
        {{12, 31, 23, 59, 59}, 59 + 60 * 59 + 3600 * 23 + 86400 * 31 + 2678400u * 12},
        {{2, 3, 4, 5, 6}, 6 + 300 + 14400 + 259200 + 5356800u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EquationIdFromTime(c.time), c.id);

    // IDs A, B, A: two records added within the same second share their ID.
    ASSERT_TRUE(CreateEquationFile(eqnPath.c_str()));
    FixedClock::now = {2, 3, 4, 5, 6};
    AddRecord("A1", "Y = X");
    FixedClock::now = {2, 3, 4, 5, 7};
    AddRecord("B", "Y = X");
    FixedClock::now = {2, 3, 4, 5, 6};
    AddRecord("A2", "Y = X");
    Bytes b = ReadFile(eqnPath);
    EXPECT_EQ(GetLittleEndian(b, 24 + 60), 5630706u);
    EXPECT_EQ(GetLittleEndian(b, 600 + 60), 5630707u);
    EXPECT_EQ(GetLittleEndian(b, 1176 + 60), 5630706u);
    EXPECT_EQ(documentState.currentId, 5630706u);
}

TEST_F(EquationFileTest, EditKeepsTheIdAndTheValues)
{
    WriteFile(eqnPath, EquationFileBytes({{"Old", 777, "Y = X", {"4", "2"}},
                                          {"Next", 888, "Z = W", {"1"}}}));
    ASSERT_TRUE(ReadEquationRecord(0));
    EXPECT_EQ(documentState.currentId, 777u);
    // The editor changes title and text; the title block's ID bytes are not trusted.
    SetTitleAndText("New title", "Y = X * 2");
    documentState.titleBlock[60] = 0x55;
    ASSERT_EQ(RewriteEquationRecord(0), FILE_DONE);
    EXPECT_EQ(ReadFile(eqnPath), EquationFileBytes({{"New title", 777, "Y = X * 2", {"4", "2"}},
                                                    {"Next", 888, "Z = W", {"1"}}}));
}

// A file of three records, the one to delete, and what must be left: the titles in order and the
// file's size in bytes.
struct DeleteCase {
    const char *name;
    int deleted;
    bool lastWithoutValues;
    std::vector<const char *> remaining;
    size_t size;
};

// Named by its case, so that the test names stay the same from run to run.
void PrintTo(const DeleteCase &c, std::ostream *out)
{
    *out << c.name;
}

class DeleteRecordTest : public EquationFileTest,
                         public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteRecordTest, ClosesTheGapAndCutsTheFile)
{
    const DeleteCase &c = GetParam();
    std::vector<TestRecord> records = {{"R0", 100, "A = 0", {"0"}},
                                       {"R1", 101, "A = 1", {"1"}},
                                       {"R2", 102, "A = 2", {"2"}}};
    Bytes file = EquationFileBytes(records, 2);
    if (c.lastWithoutValues)
        file.resize(file.size() - 256);
    WriteFile(eqnPath, file);
    shellState.equationLoaded = 1;
    shellState.currentIndex = c.deleted;

    ASSERT_EQ(DeleteEquationRecord(c.deleted, 100u + c.deleted), FILE_DONE);
    Bytes b = ReadFile(eqnPath);
    EXPECT_EQ(b.size(), c.size);
    EXPECT_EQ(GetLittleEndian(b, 16), c.remaining.size());
    EXPECT_EQ(GetLittleEndian(b, 20), 0u);
    for (size_t i = 0; i < c.remaining.size(); i++) {
        const char *title = c.remaining[i];
        EXPECT_EQ(TextAt(b, 24 + 576 * i, 60), title);
        std::string expectedValue = title + 1;
        if (c.lastWithoutValues && strcmp(title, "R2") == 0)
            expectedValue = "";
        if (24 + 576 * i + 320 < b.size()) {
            EXPECT_EQ(TextAt(b, 24 + 576 * i + 320, 16), expectedValue) << title;
        }
    }
    EXPECT_EQ(shellState.equationLoaded, 0);
    EXPECT_EQ(shellState.currentIndex, c.deleted);
    EXPECT_EQ(documentState.recordCount, static_cast<int>(c.remaining.size()));
}

// Two whole records remain in each case, 24 + 2 * 576 = 1176 bytes. Deleting the first of a file
// whose last record has no values must fill them up: merely taking 576 from its 1496 bytes would
// leave 920. The case name becomes part of the test's name and so of its file names.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteRecordTest,
    ::testing::Values(
        DeleteCase{"first", 0, false, {"R1", "R2"}, 24 + 2 * 576},
        DeleteCase{"middle", 1, false, {"R0", "R2"}, 24 + 2 * 576},
        DeleteCase{"last", 2, false, {"R0", "R1"}, 24 + 2 * 576},
        DeleteCase{"first_before_a_last_without_values", 0, true, {"R1", "R2"}, 24 + 2 * 576},
        DeleteCase{"a_last_without_values", 2, true, {"R0", "R1"}, 24 + 2 * 576}),
    [](const ::testing::TestParamInfo<DeleteCase> &info) { return std::string(info.param.name); });

TEST_F(EquationFileTest, OperationsOnAnIndexOutsideTheFileChangeNothing)
{
    Bytes file = EquationFileBytes({{"R0", 100, "A = 0", {"0"}}, {"R1", 101, "A = 1", {"1"}}});
    WriteFile(eqnPath, file);
    SetTitleAndText("Intruder", "Q = 1");
    SetValues({"9"});
    for (int index : {-1, 2, 1000000, 0x7FFFFFFF}) {
        EXPECT_EQ(DeleteEquationRecord(index, 100), FILE_RECORD_MOVED) << index;
        EXPECT_EQ(RewriteEquationRecord(index), FILE_RECORD_MOVED) << index;
        EXPECT_EQ(StoreValueTexts(index), FILE_RECORD_MOVED) << index;
        EXPECT_FALSE(ReadEquationRecord(index)) << index;
        EXPECT_EQ(ReadFile(eqnPath), file) << index;
    }
    EXPECT_STREQ(workArea.equationText, "Q = 1");
}

// Headers and files that no writer of the program makes.
struct HostileCase {
    const char *name;
    int count;          // the header's record count
    int current;        // the header's current index
    int records;        // records in the file
    int cut;            // bytes cut off the file's end
    // The indexes that must appear in the list, in order; loaded tells whether reopening also
    // compiles the current record.
    std::vector<int> listed;
    bool loaded;
};

// Named by its case, so that the test names stay the same from run to run.
void PrintTo(const HostileCase &c, std::ostream *out)
{
    *out << c.name;
}

class HostileFileTest : public EquationFileTest,
                        public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFileTest, ListsOnlyRecordsThatArePresent)
{
    const HostileCase &c = GetParam();
    std::vector<TestRecord> records;
    for (int i = 0; i < c.records; i++)
        records.push_back({"T" + std::to_string(i), 10u + i, "Y = X + " + std::to_string(i), {}});
    Bytes file = EquationFileBytes(records, c.current, c.count);
    // The header is left as it is, so the cut makes it promise more than the file holds.
    file.resize(file.size() - c.cut);
    WriteFile(eqnPath, file);
    shellState.reopenLast = 1;

    LoadEquationFile();
    EXPECT_EQ(shellState.fileOpen, 1);
    std::vector<int> listed;
    for (const TestHost::Entry &e : host.equationEntries) {
        listed.push_back(e.data);
        EXPECT_EQ(e.text, " T" + std::to_string(e.data));
    }
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(documentState.recordCount, static_cast<int>(c.listed.size()));
    EXPECT_EQ(shellState.equationLoaded, c.loaded ? 1 : 0);
    // The current index is selected only if its record was listed; otherwise the selection stays
    // at the -1 set by clearing the list.
    EXPECT_EQ(host.selectedEntry, c.loaded ? c.current : -1);
    EXPECT_TRUE(host.messages.empty());
}

// A record is listed if the header counts it and its 64-byte title block is whole: cutting 576 -
// 63 bytes leaves 63 of the last record and drops it, cutting 576 - 64 leaves 64 and keeps it.
// That record then loads with an empty text. In count_one_over the index 2 is below the header's
// count of 3, but only two records exist, so nothing is loaded.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFileTest,
    ::testing::Values(HostileCase{"plain", 3, 1, 3, 0, {0, 1, 2}, true},
                      HostileCase{"negative_count", -5, 0, 2, 0, {}, false},
                      HostileCase{"huge_count", 0x7FFFFFFF, 1, 2, 0, {0, 1}, true},
                      HostileCase{"count_one_over", 3, 2, 2, 0, {0, 1}, false},
                      HostileCase{"last_title_block_cut", 3, 0, 3, 576 - 63, {0, 1}, true},
                      HostileCase{"last_title_block_whole", 3, 2, 3, 576 - 64, {0, 1, 2}, true},
                      HostileCase{"current_negative", 2, -1, 2, 0, {0, 1}, false},
                      HostileCase{"current_past_the_end", 2, 2, 2, 0, {0, 1}, false},
                      HostileCase{"count_shorter_than_file", 1, 1, 3, 0, {0}, false}),
    [](const ::testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

TEST_F(EquationFileTest, FilesShorterThanAHeaderListAsOpenAndEmpty)
{
    for (size_t length : {0, 1, 16, 23}) {
        Bytes file = EquationFileBytes({}, 0, 5);
        file.resize(length);
        WriteFile(eqnPath, file);
        shellState.reopenLast = 1;
        LoadEquationFile();
        EXPECT_EQ(shellState.fileOpen, 1) << length;
        EXPECT_TRUE(host.equationEntries.empty()) << length;
        EXPECT_EQ(documentState.recordCount, 0);

        // Adding to such a file gives it a whole header first.
        SetTitleAndText("First", "Y = X");
        ASSERT_EQ(AddEquationRecord(), FILE_DONE);
        Bytes b = ReadFile(eqnPath);
        ASSERT_EQ(b.size(), 344u) << length;
        EXPECT_EQ(memcmp(&b[0], EQUATION_FILE_SIGNATURE, 16), 0);
        EXPECT_EQ(GetLittleEndian(b, 16), 1u);
        EXPECT_EQ(GetLittleEndian(b, 20), 0u);
    }
}

TEST_F(EquationFileTest, AMissingFileLeavesTheFileClosed)
{
    shellState.fileOpen = 1;
    shellState.equationLoaded = 1;
    LoadEquationFile();
    EXPECT_EQ(shellState.fileOpen, 0);
    EXPECT_EQ(shellState.equationLoaded, 0);
    EXPECT_EQ(host.shownPath, eqnPath);
    EXPECT_TRUE(host.equationEntries.empty());
    SetTitleAndText("X", "Y = X");
    // A change the user asked for is refused with its message; the current index stays.
    EXPECT_EQ(AddEquationRecord(), FILE_UNAVAILABLE);
    EXPECT_EQ(StoreCurrentIndex(0), FILE_NOT_OPENED);
    EXPECT_FALSE(Exists(eqnPath));
}

TEST_F(EquationFileTest, TextsWithoutANulEndInsideTheirFields)
{
    Bytes file = EquationFileBytes({{"", 5, "", {}}});
    for (size_t i = 24; i < file.size(); i++)
        file[i] = 'A';
    WriteFile(eqnPath, file);
    ASSERT_TRUE(ReadEquationRecord(0));
    EXPECT_EQ(strlen(documentState.titleBlock), 59u);
    EXPECT_EQ(strlen(workArea.equationText), 255u);
    for (int i = 0; i < MAX_VARIABLES; i++)
        EXPECT_EQ(strlen(compiledEquation.valueTexts[i]), 15u);

    shellState.reopenLast = 0;
    LoadEquationFile();
    ASSERT_EQ(host.equationEntries.size(), 1u);
    EXPECT_EQ(host.equationEntries[0].text, " " + std::string(59, 'A'));
}

TEST_F(EquationFileTest, ReopeningCompilesTheCurrentRecordAndLoadsItsReferences)
{
    WriteFile(eqnPath, EquationFileBytes({{"Beta", 11, "Y = X", {"1", "1"}},
                                          {"Free fall", 22, "V = SQR(2 * G * H)",
                                           {"14.0071", "9.81", "10"}}},
                                         1));
    // The record's own ID is 22, so of the references to 22 and 11 only "g = 9.81" belongs in the
    // list.
    Bytes refs = ReferenceBytes(22, "g", "9.81");
    Bytes other = ReferenceBytes(11, "k", "1");
    refs.insert(refs.end(), other.begin(), other.end());
    refs.insert(refs.end(), refs.begin(), refs.begin() + 16);
    WriteFile(refPath, refs);
    shellState.reopenLast = 1;

    LoadEquationFile();
    EXPECT_EQ(shellState.equationLoaded, 1);
    EXPECT_EQ(shellState.currentIndex, 1);
    EXPECT_EQ(documentState.currentId, 22u);
    EXPECT_STREQ(shellState.currentTitle, "Free fall");
    EXPECT_EQ(compiledEquation.variableCount, 3);
    EXPECT_EQ(host.fields[2], "10");
    EXPECT_EQ(host.selectedEntry, 1);
    ASSERT_EQ(host.referenceEntries.size(), 1u);
    EXPECT_EQ(host.referenceEntries[0].text, "g = 9.81");
    // The list's place follows from the three variables of the compiled equation: 20 * 3 + 22 =
    // 82.
    EXPECT_EQ(host.referenceListTop, 20 * 3 + 22);
    EXPECT_EQ(host.referenceListHeight, 16);

    // Without reopening the same file only lists.
    shellState.reopenLast = 0;
    LoadEquationFile();
    // The equation is unloaded, but the header's current index still selects its entry.
    EXPECT_EQ(shellState.equationLoaded, 0);
    EXPECT_EQ(host.equationEntries.size(), 2u);
    EXPECT_EQ(host.selectedEntry, 1);
}

TEST_F(EquationFileTest, AReopenedRecordThatFailsTheCheckCompilesNothing)
{
    WriteFile(eqnPath, EquationFileBytes({{"Broken", 3, "Y = (X", {}}}));
    shellState.reopenLast = 1;
    LoadEquationFile();
    EXPECT_EQ(shellState.fileOpen, 1);
    EXPECT_EQ(shellState.equationLoaded, 0);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(SaveValueTexts(), FILE_NOT_OPENED);
}

TEST_F(EquationFileTest, ListingReadsOnlyTitleBlocksAndTheCurrentRecord)
{
    std::vector<TestRecord> records(5000, TestRecord{"Same title", 7, "Y = X", {"1", "1"}});
    WriteFile(eqnPath, EquationFileBytes(records, 4321));
    for (int reopen : {0, 1}) {
        shellState.reopenLast = reopen;
        // The counters run on through the whole program, so only the differences count.
        DataFileCounters before = dataFileCounters;
        LoadEquationFile();
        EXPECT_EQ(host.equationEntries.size(), 5000u);
        // One open has to serve both the listing and the reopening.
        EXPECT_EQ(dataFileCounters.opens - before.opens, 1);
        // The header, 5,000 title blocks and, when reopening, the rest of one record.
        EXPECT_EQ(dataFileCounters.bytesRead - before.bytesRead,
                  24 + 5000 * 64 + reopen * (576 - 64));
    }
}

// The window program holds the entries back from Begin to End and fills its list at End:
// every entry comes between the two, and the current entry is selected only after End.
TEST_F(EquationFileTest, ListingBracketsTheEntriesBeforeSelecting)
{
    struct Case {
        const char *name;
        Bytes file;
        const char *calls;
    } cases[] = {
        {"three records", EquationFileBytes({{"A", 1, "", {}}, {"B", 2, "", {}}, {"C", 3, "", {}}}, 1),
         "begin 3;add;add;add;end;select;"},
        {"no records", EquationFileBytes({}), "begin 0;end;"},
        {"current index outside", EquationFileBytes({{"A", 1, "", {}}}, 5), "begin 1;add;end;"},
        {"shorter than a header", Bytes(10, 0), "begin 0;end;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(eqnPath, c.file);
        shellState.reopenLast = 0;
        LoadEquationFile();
        EXPECT_EQ(host.listCalls, c.calls);
    }
    remove(eqnPath.c_str());
    LoadEquationFile();
    // The list is cleared, which empties the log, but without a file not even an empty Begin and
    // End follow.
    EXPECT_EQ(host.listCalls, "");
}

// A file of another kind (another program's .eqn, a text, a picture) is never listed as
// equations nor written into, not even the current index at exit; a file that begins as an
// equations file does, or an empty one, or one cut short inside its header that holds that
// much of the signature or only zeros (a crash as it was made), is one.
TEST_F(EquationFileTest, AFileOfAnotherKindIsNeitherListedNorWritten)
{
    Bytes own = EquationFileBytes({{"A", 1, "Y = X", {}}, {"B", 2, "Z = X", {}}}, 1);
    auto text = [](const std::string &t) { return Bytes(t.begin(), t.end()); };
    Bytes otherSignature = own;
    otherSignature[3] = '_';
    Bytes unended = own;
    unended[15] = 'x';  // the signature's last zero
    struct Case {
        const char *name;
        Bytes file;
        EquationsFileKind kind;
        int listed;
    } cases[] = {
        {"an equations file", own, EQUATIONS_FILE, 2},
        {"an empty file", Bytes(), EQUATIONS_FILE, 0},
        {"cut inside the signature", Bytes(own.begin(), own.begin() + 7), EQUATIONS_FILE, 0},
        {"cut inside the header", Bytes(own.begin(), own.begin() + 20), EQUATIONS_FILE, 0},
        {"zeros cut short of a header", Bytes(23, 0), EQUATIONS_FILE, 0},
        {"zeros of a whole header", Bytes(24 + 576, 0), FOREIGN_FILE, 0},
        {"a text", text("Pump sizing notes\r\nhead 12 m, flow 3 l/s\r\n" + std::string(700, '.')), FOREIGN_FILE, 0},
        {"a short text", text("notes\r\n"), FOREIGN_FILE, 0},
        {"another signature", otherSignature, FOREIGN_FILE, 0},
        {"a signature not ended by zeros", unended, FOREIGN_FILE, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(eqnPath, c.file);
        EXPECT_EQ(KindOfEquationsFile(eqnPath.c_str()), c.kind);
        shellState.reopenLast = 1;
        LoadEquationFile();
        EXPECT_EQ(shellState.fileOpen, c.kind == EQUATIONS_FILE ? 1 : 0);
        EXPECT_EQ(static_cast<int>(host.equationEntries.size()), c.listed);
        if (c.kind == FOREIGN_FILE) {
            EXPECT_EQ(shellState.equationLoaded, 0);
            EXPECT_NE(StoreCurrentIndex(0), FILE_DONE);
            SetTitleAndText("New", "Q = P");
            EXPECT_NE(AddEquationRecord(), FILE_DONE);
            EXPECT_NE(StoreValueTexts(0), FILE_DONE);
            EXPECT_NE(DeleteEquationRecord(0, 1), FILE_DONE);
            EXPECT_EQ(ReadFile(eqnPath), c.file);
        }
    }
    EXPECT_EQ(KindOfEquationsFile((eqnPath + ".gone").c_str()), NO_EQUATIONS_FILE);
}

// A file that holds fewer records than its header names is listed with those it holds, and
// the listing says how many are missing, for the pages to tell; a last record without its
// value block, as Add leaves it, is whole.
TEST_F(EquationFileTest, ListingCountsTheRecordsAFileCutShortIsMissing)
{
    Bytes three = EquationFileBytes({{"A", 1, "Y = X", {}}, {"B", 2, "Z = X", {}}, {"C", 3, "W = X", {}}}, 0);
    Bytes named10 = three;
    named10[16] = 10;  // the count, little-endian: 10 where 3 are held
    struct Case {
        const char *name;
        Bytes file;
        int listed, missing;
    } cases[] = {
        {"whole", three, 3, 0},
        {"the last without its values", Bytes(three.begin(), three.end() - 256), 3, 0},
        {"cut inside the last title", Bytes(three.begin(), three.begin() + 24 + 2 * 576 + 30), 2, 1},
        {"cut after the header", Bytes(three.begin(), three.begin() + 24), 0, 3},
        {"a header naming more", named10, 3, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(eqnPath, c.file);
        shellState.reopenLast = 0;
        LoadEquationFile();
        EXPECT_EQ(static_cast<int>(host.equationEntries.size()), c.listed);
        EXPECT_EQ(documentState.recordCount, c.listed);
        EXPECT_EQ(documentState.recordsMissing, c.missing);
    }
    remove(eqnPath.c_str());
    LoadEquationFile();
    EXPECT_EQ(documentState.recordsMissing, 0);
}

TEST_F(EquationFileTest, StoreCurrentIndexWritesOnlyTheHeaderField)
{
    Bytes file = EquationFileBytes({{"R0", 1, "A = 0", {}}, {"R1", 2, "A = 1", {}}});
    WriteFile(eqnPath, file);
    ASSERT_EQ(StoreCurrentIndex(1), FILE_DONE);
    PutLittleEndian(file, 20, 1);
    EXPECT_EQ(ReadFile(eqnPath), file);
}

TEST_F(EquationFileTest, CreateReplacesAFileAndRefusesAPathTooLongToKeep)
{
    WriteFile(eqnPath, EquationFileBytes({{"R0", 1, "A = 0", {}}}));
    shellState.equationLoaded = 1;
    shellState.currentIndex = 4;
    shellState.filePath[0] = '\0';
    ASSERT_TRUE(CreateEquationFile(eqnPath.c_str()));
    EXPECT_EQ(ReadFile(eqnPath).size(), 24u);
    EXPECT_STREQ(shellState.filePath, eqnPath.c_str());
    EXPECT_EQ(shellState.currentIndex, 0);
    EXPECT_EQ(shellState.equationLoaded, 0);

    std::string longPath = std::string(300, 'x') + ".eqn";
    EXPECT_FALSE(CreateEquationFile(longPath.c_str()));
    EXPECT_STREQ(shellState.filePath, eqnPath.c_str());
}

// The Save command stores values only under the compiled equation's record.
TEST_F(EquationFileTest, SaveActsOnTheCompiledEquationOnly)
{
    Bytes file = EquationFileBytes({{"Ohm", 10, "U = R * I", {"6", "2", "3"}},
                                    {"Broken", 20, "Y = (X", {"7"}},
                                    {"Square", 30, "A = S^2", {"4", "2"}}});
    WriteFile(eqnPath, file);
    ASSERT_TRUE(SelectRecord(0));
    // Select of a record whose check fails makes it current but compiles nothing.
    EXPECT_FALSE(SelectRecord(1));
    EXPECT_EQ(shellState.currentIndex, 1);
    host.fields[0] = "8";
    SetValues({"8", "4", "2"});
    ASSERT_EQ(SaveValueTexts(), FILE_DONE);
    Bytes b = ReadFile(eqnPath);
    EXPECT_EQ(TextAt(b, 24 + 320, 16), "8");
    EXPECT_EQ(TextAt(b, 600 + 320, 16), "7");

    // After another program moved the records, the index no longer holds that equation.
    WriteFile(eqnPath, EquationFileBytes({{"Square", 30, "A = S^2", {"4", "2"}}}));
    EXPECT_EQ(SaveValueTexts(), FILE_RECORD_MOVED);

    // A deletion leaves nothing compiled to save.
    WriteFile(eqnPath, file);
    ASSERT_TRUE(SelectRecord(2));
    ASSERT_EQ(DeleteEquationRecord(0, 10), FILE_DONE);
    EXPECT_EQ(SaveValueTexts(), FILE_NOT_OPENED);
}

}  // namespace

namespace {

// The list was made before another program changed the file (a checkout, an import): an
// entry's data is only where its record was. Its title ties it to the record, the ID read
// then ties the deletion to it.
TEST_F(EquationFileTest, AnEntryStandsForItsRecordOnlyWhileItsTitleIsThere)
{
    WriteFile(eqnPath, EquationFileBytes({{"Beta", 1, "B = 1", {}}, {"Alpha", 2, "A = 1", {}}}));
    LoadEquationFile();
    unsigned id = 0;
    // The entry's text carries the blank put before titles in the list, so the search text has it
    // too.
    EXPECT_EQ(FindListedRecord(0, " Beta", &id), FILE_DONE);
    EXPECT_EQ(id, 1u);
    const Bytes changed = EquationFileBytes(
        {{"Gamma", 3, "G = 1", {}}, {"Beta", 1, "B = 1", {}}, {"Alpha", 2, "A = 1", {}}});
    WriteFile(eqnPath, changed);
    // Indexes 0 and 2 hold other titles, 3 is just past the end and -1 before the start.
    for (int index : {0, 2, 3, -1})
        EXPECT_EQ(FindListedRecord(index, " Beta", &id), FILE_RECORD_MOVED) << index;
    EXPECT_EQ(FindListedRecord(1, " Beta", &id), FILE_DONE);
    // Chosen before the change, confirmed after it: the ID no longer at the index.
    EXPECT_EQ(DeleteEquationRecord(0, 1), FILE_RECORD_MOVED);
    // Index 1 holds ID 1 while the editor has the record with ID 2, so a rewrite would put Alpha's
    // text over Beta.
    shellState.currentIndex = 1;
    documentState.currentId = 2;
    SetTitleAndText("Alpha changed", "A = 2");
    EXPECT_EQ(RewriteEquationRecord(1), FILE_RECORD_MOVED);
    // Neither of the two refused calls may have written anything.
    EXPECT_EQ(ReadFile(eqnPath), changed);
    EXPECT_EQ(DeleteEquationRecord(1, 1), FILE_DONE);
    // With Beta gone, Alpha has moved up from index 2 to 1.
    EXPECT_EQ(TextAt(ReadFile(eqnPath), 24 + 576, 60), "Alpha");
}

TEST_F(EquationFileTest, ReadingTheListAgainKeepsTheCompiledEquationWithItsRecord)
{
    WriteFile(eqnPath, EquationFileBytes({{"Beta", 1, "Y = 2 * A", {}}, {"Alpha", 2, "A = 1", {}}}));
    ASSERT_TRUE(SelectRecord(0));
    WriteFile(eqnPath, EquationFileBytes({{"Gamma", 3, "G = 1", {}},
                                          {"Alpha", 2, "A = 1", {}},
                                          {"Beta", 1, "Y = 2 * A", {}}}));
    // Listing again looks for the compiled record's ID and finds it at index 2, so the equation
    // stays loaded and only its index changes.
    RelistEquationFile();
    EXPECT_EQ(host.equationEntries.size(), 3u);
    EXPECT_EQ(documentState.compiledIndex, 2);
    EXPECT_EQ(shellState.equationLoaded, 1);
    SetValues({"5", "6"});
    ASSERT_EQ(SaveValueTexts(), FILE_DONE);
    // The second value of record 2, which shows that the save used the new index and not the old
    // 0.
    EXPECT_EQ(TextAt(ReadFile(eqnPath), 24 + 2 * 576 + 320 + 16, 16), "6");

    // Its ID gone from the file, nothing is compiled from it any more.
    WriteFile(eqnPath, EquationFileBytes({{"Gamma", 3, "G = 1", {}}, {"Alpha", 2, "A = 1", {}}}));
    const Bytes without = ReadFile(eqnPath);
    RelistEquationFile();
    EXPECT_EQ(documentState.compiledIndex, -1);
    EXPECT_EQ(shellState.equationLoaded, 0);
    EXPECT_EQ(SaveValueTexts(), FILE_NOT_OPENED);
    // The refused save leaves the other two records as they were.
    EXPECT_EQ(ReadFile(eqnPath), without);
}

}  // namespace

namespace {

// IDs come from the clock and may be shared. Alpha and Beta share one; Beta is on screen
// when another program removes Xray between them. The record that holds Beta (ID, title and
// text) gets its values, or none does; Alpha never does.
TEST_F(EquationFileTest, ValuesGoOnlyToTheEquationOnScreenWhenIdsAreShared)
{
    const TestRecord alpha = {"Alpha", 7, "A = 2 * B", {"1", "2"}};
    const TestRecord xray = {"Xray", 8, "X = 1", {}};
    const TestRecord beta = {"Beta", 7, "Y = 3 * Z", {"5", "6"}};
    const TestRecord otherBeta = {"Beta", 7, "Y = 4 * Z", {"8", "9"}};
    struct Case {
        const char *name;
        std::vector<TestRecord> after;  // the file once Xray is gone
        int betaAt;                     // where Beta's values go; -1: nowhere
    } cases[] = {
        {"another title with the ID", {alpha, beta}, 1},
        {"another text with the ID and the title", {otherBeta, beta}, 1},
        {"Beta gone", {alpha, otherBeta}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(eqnPath, EquationFileBytes({alpha, xray, beta}));
        LoadEquationFile();
        ASSERT_TRUE(SelectRecord(2));
        WriteFile(eqnPath, EquationFileBytes(c.after));
        const Bytes changed = ReadFile(eqnPath);
        SetValues({"40", "41"});
        // The first Save finds Beta no longer at its place and the list is read again.
        EXPECT_EQ(SaveValueTexts(), FILE_RECORD_MOVED);
        EXPECT_EQ(ReadFile(eqnPath), changed);
        RelistEquationFile();
        EXPECT_EQ(documentState.compiledIndex, c.betaAt);
        FileOutcome second = SaveValueTexts();
        Bytes b = ReadFile(eqnPath);
        EXPECT_EQ(TextAt(b, 24 + 320, 16), TextAt(changed, 24 + 320, 16));
        if (c.betaAt < 0) {
            EXPECT_EQ(second, FILE_NOT_OPENED);
            EXPECT_EQ(b, changed);
        } else {
            EXPECT_EQ(second, FILE_DONE);
            EXPECT_EQ(TextAt(b, 24 + 576 * c.betaAt + 320, 16), "40");
        }
    }
}

// Delete removes the equation chosen, not another that shares its ID: Alpha is chosen, and
// before the question is answered another program removes Alpha (Beta, with Alpha's ID,
// comes to its place) or changes its text. The deletion is refused and the file left as
// it is; with the file unchanged it goes through.
TEST_F(EquationFileTest, DeleteRemovesOnlyTheEquationChosenWhenIdsAreShared)
{
    const TestRecord alpha = {"Alpha", 7, "A = 2 * B", {"1", "2"}};
    const TestRecord otherAlpha = {"Alpha", 7, "A = 3 * B", {"1", "2"}};
    const TestRecord beta = {"Beta", 7, "Y = 3 * Z", {"5", "6"}};
    struct Case {
        const char *name;
        std::vector<TestRecord> meanwhile;
        FileOutcome outcome;
        std::vector<TestRecord> after;
    } cases[] = {
        {"Alpha removed, Beta in its place", {beta}, FILE_RECORD_MOVED, {beta}},
        {"Alpha's text changed", {otherAlpha, beta}, FILE_RECORD_MOVED, {otherAlpha, beta}},
        {"nothing changed", {alpha, beta}, FILE_DONE, {beta}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(eqnPath, EquationFileBytes({alpha, beta}));
        LoadEquationFile();
        unsigned id = 0;
        unsigned char head[RECORD_HEAD_BYTES];
        ASSERT_EQ(FindListedRecord(0, " Alpha", &id, head), FILE_DONE);
        WriteFile(eqnPath, EquationFileBytes(c.meanwhile));
        EXPECT_EQ(DeleteEquationRecord(0, id, head), c.outcome);
        EXPECT_EQ(ReadFile(eqnPath), EquationFileBytes(c.after));
    }
}

// Edit writes over the record only while it holds what the editor was given: another
// program's change to the same equation in between stays, and this Edit is refused with
// its word; pressed again, it writes over the change it has told of.
TEST_F(EquationFileTest, EditDoesNotWriteOverAnotherProgramsChangeOfTheEquation)
{
    const TestRecord ohm = {"Ohm", 10, "U = R * I", {"6"}};
    struct Case {
        const char *name;
        TestRecord meanwhile;
        FileOutcome outcome;
    } cases[] = {
        {"unchanged", ohm, FILE_DONE},
        {"the values saved meanwhile", {"Ohm", 10, "U = R * I", {"7"}}, FILE_DONE},
        {"the text edited meanwhile", {"Ohm", 10, "U = R * I * 2", {"6"}}, FILE_RECORD_CHANGED},
        {"the title edited meanwhile", {"Ohm's law", 10, "U = R * I", {"6"}}, FILE_RECORD_CHANGED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(eqnPath, EquationFileBytes({ohm}));
        ASSERT_TRUE(ReadEquationRecord(0));  // what Edit puts into the editor
        WriteFile(eqnPath, EquationFileBytes({c.meanwhile}));
        const Bytes changed = ReadFile(eqnPath);
        SetTitleAndText("Ohm", "I = U / R");
        EXPECT_EQ(RewriteEquationRecord(0), c.outcome);
        Bytes b = ReadFile(eqnPath);
        if (c.outcome != FILE_DONE) {
            EXPECT_NE(EquationsFileMessage(c.outcome), nullptr);
            EXPECT_EQ(b, changed);
            EXPECT_EQ(RewriteEquationRecord(0), FILE_DONE);
            b = ReadFile(eqnPath);
        }
        EXPECT_EQ(TextAt(b, 24, 60), "Ohm");
        EXPECT_EQ(TextAt(b, 24 + 64, 256), "I = U / R");
        EXPECT_EQ(TextAt(b, 24 + 320, 16), TextAt(changed, 24 + 320, 16));
    }
}

}  // namespace
