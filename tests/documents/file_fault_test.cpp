// Every file call of every operation that changes the files, made to fail: once, from that
// call on, and as a kill just before it. Whatever the operation met, the two files mean what
// they meant before it or what they mean after it, record for record, never anything in
// between, and a failure is reported as one; after the next start no file is left beside
// them.
#include <functional>

#include "document_fixture.h"
#include "documents/library_text.h"


namespace {

enum FaultMode { FAIL_ONCE, FAIL_FROM, KILL_BEFORE };

const char *const MODE_NAMES[] = {"fail once at", "fail from", "kill before"};

// The test's file layer gate: counts the calls and refuses call number at (and, but for
// FAIL_ONCE, every later one).
struct Gate {
    static int calls, at, mode;
    static int Answer(int)
    {
        int n = calls++;
        if (n < at || (mode == FAIL_ONCE && n > at))
            return 1;
        return mode == KILL_BEFORE ? -1 : 0;
    }
    static int Count(int)
    {
        calls++;
        return 1;
    }
};
int Gate::calls, Gate::at, Gate::mode;

// What the two files mean to their readers: the header and each listed record of the
// equations file (bytes past its end as zero), the records of the reference values file.
// Bytes that no reader looks at (past the count, a reference tail) are left out.
struct Meaning {
    Bytes equations, references;
    bool operator==(const Meaning &o) const
    {
        return equations == o.equations && references == o.references;
    }
};

Meaning MeaningOf(const Bytes &eqn, const Bytes &ref)
{
    Meaning m;
    if (eqn.size() >= HEADER_BYTES) {
        int count = static_cast<int>(GetLittleEndian(eqn, RECORD_COUNT_OFFSET));
        int present = RecordsPresent(static_cast<long long>(eqn.size()));
        count = count < 0 ? 0 : count < present ? count : present;
        m.equations.assign(eqn.begin(), eqn.begin() + HEADER_BYTES);
        PutLittleEndian(m.equations, RECORD_COUNT_OFFSET, static_cast<unsigned>(count));
        for (size_t at = HEADER_BYTES; at < HEADER_BYTES + static_cast<size_t>(RECORD_BYTES) * count; at++)
            m.equations.push_back(at < eqn.size() ? eqn[at] : 0);
    }
    size_t records = ref.size() / REFERENCE_RECORD_BYTES;
    if (records > MAX_REFERENCES)
        records = MAX_REFERENCES;
    m.references.assign(ref.begin(), ref.begin() + records * REFERENCE_RECORD_BYTES);
    return m;
}

// One operation: what it needs before it runs, the run, and whether what it gave means done.
struct Operation {
    const char *name;
    std::function<void()> prepare;
    std::function<FileOutcome()> run;
    std::function<bool(FileOutcome)> done;
};

bool IsDone(FileOutcome outcome)
{
    return outcome == FILE_DONE;
}

class FileFaultTest : public DocumentTest {
protected:
    Bytes eqn, ref;

    void SetUp() override
    {
        DocumentTest::SetUp();
        readUtcClock = FixedClock::Read;
        // The last record lacks its value block: the file ends 256 bytes short.
        eqn = EquationFileBytes({{"Ohm", 10, "U = R * I", {"6", "2", "3"}},
                                 {"Area", 20, "A = 3.14 * R^2", {"12.56", "2"}},
                                 {"Fall", 30, "V = SQR(2 * G * H)", {"14", "9.81", "10"}},
                                 {"Cool", 40, "T = TA + K", {}}},
                                1);
        eqn.resize(eqn.size() - VALUE_BLOCK_BYTES);
        for (unsigned id : {10u, 20u, 10u, 30u, 10u})
            Append(ref, ReferenceBytes(id, "r" + std::to_string(ref.size() / 64), "1"));
        ref.insert(ref.end(), ref.end() - 64, ref.end() - 48);
    }
    void TearDown() override
    {
        dataFileGate = nullptr;
        readUtcClock = ReadSystemUtcClock;
        for (const std::string &path : Beside())
            remove(path.c_str());
        DocumentTest::TearDown();
    }

    static void Append(Bytes &to, const Bytes &b) { to.insert(to.end(), b.begin(), b.end()); }

    // The names a file written beside one of the two may have.
    std::vector<std::string> Beside() const
    {
        std::vector<std::string> names;
        for (const std::string &target : {eqnPath, refPath}) {
            names.push_back(target + ".~new");
            names.push_back(target + ".~was");
            for (int n = 0; n < 3; n++)
                names.push_back(target + ".~" + std::to_string(n));
        }
        return names;
    }
    std::vector<std::string> LeftBeside() const
    {
        std::vector<std::string> left;
        for (const std::string &path : Beside())
            if (Exists(path))
                left.push_back(path);
        return left;
    }

    // The files as the test starts them, and the program as after Select of record 2.
    void Restore()
    {
        dataFileGate = nullptr;
        for (const std::string &path : Beside())
            remove(path.c_str());
        WriteFile(eqnPath, eqn);
        WriteFile(refPath, ref);
        shellState = ShellState();
        strcpy(shellState.filePath, eqnPath.c_str());
        documentState = DocumentState();
        documentState.compiledIndex = -1;
        ASSERT_TRUE(SelectRecord(2));
    }

    Meaning Now() const { return MeaningOf(ReadFile(eqnPath), ReadFile(refPath)); }
    // One of the files is missing, its old self set aside for its replacement.
    bool SetAside() const
    {
        for (const std::string &target : {eqnPath, refPath})
            if (!Exists(target) && Exists(target + ".~was"))
                return true;
        return false;
    }

    std::vector<Operation> Operations()
    {
        auto nothing = [] {};
        auto edited = [] {
            SetTitleAndText("Fall changed", "V = SQR(2 * G * H) + 0");
        };
        auto values = [] { SetValues({"20", "9.81", "20.3874"}); };
        return {
            {"Add", edited, [] { return AddEquationRecord(); }, IsDone},
            {"Edit's rewrite", edited, [] { return RewriteEquationRecord(2); }, IsDone},
            {"Save", values, [] { return SaveValueTexts(); }, IsDone},
            {"Save of the last record", [] {
                 ASSERT_TRUE(ReadEquationRecord(3));
                 SetValues({"1", "2", "3"});
             },
             [] { return StoreValueTexts(3); }, IsDone},
            {"Delete of the first", nothing, [] { return DeleteEquationRecord(0, 10); }, IsDone},
            {"Delete of the compiled", nothing, [] { return DeleteEquationRecord(2, 30); }, IsDone},
            {"Delete of the last", nothing, [] { return DeleteEquationRecord(3, 40); }, IsDone},
            {"StoreCurrentIndex", nothing, [] { return StoreCurrentIndex(3); }, IsDone},
            {"reference Add", nothing,
             [] {
                 int at;
                 return AddReferenceValue("new", "2", &at);
             },
             IsDone},
            {"reference Change", nothing, [] { return ChangeReferenceValue(3, "r3", "5"); }, IsDone},
            {"reference Delete", nothing, [] { return DeleteReferenceValue(3); }, IsDone},
            {"import", nothing,
             [this] {
                 Library library;
                 std::string problem;
                 const char text[] = "zelmo library 1\nequation\ntitle New\nid 7\ntext Y = X\n"
                                     "reference 7 k = 1\nend 1 equations 1 references\n";
                 EXPECT_TRUE(ParseLibraryText(text, sizeof text - 1, &library, &problem));
                 return WriteLibraryFiles(eqnPath.c_str(), library, &problem) ? FILE_DONE : FILE_FAILED;
             },
             IsDone},
        };
    }
};

TEST_F(FileFaultTest, EveryCallOfEveryOperationFailingLeavesTheFilesBeforeOrAfter)
{
    for (const Operation &op : Operations()) {
        // A run without faults: what the files mean after it, and how many calls it makes.
        Restore();
        const Meaning before = Now();
        const Bytes eqnBefore = ReadFile(eqnPath), refBefore = ReadFile(refPath);
        op.prepare();
        Gate::calls = 0;
        dataFileGate = Gate::Count;
        ASSERT_TRUE(op.done(op.run())) << op.name;
        dataFileGate = nullptr;
        const int calls = Gate::calls;
        const Meaning after = Now();
        ASSERT_FALSE(after == before) << op.name;
        EXPECT_TRUE(LeftBeside().empty()) << op.name;

        for (int mode = FAIL_ONCE; mode <= KILL_BEFORE; mode++) {
            for (int at = 0; at < calls; at++) {
                std::string where = std::string(op.name) + ": " + MODE_NAMES[mode] + " call " +
                                    std::to_string(at) + " of " + std::to_string(calls);
                Restore();
                op.prepare();
                Gate::calls = 0;
                Gate::at = at;
                Gate::mode = mode;
                dataFileGate = Gate::Answer;
                FileOutcome outcome = op.run();
                dataFileGate = nullptr;
                Meaning now = Now();
                // Import's two files may be between their renames until the next start.
                bool pair = strcmp(op.name, "import") == 0;
                if (mode != KILL_BEFORE && op.done(outcome)) {
                    // What the operation says is what the files are.
                    EXPECT_TRUE(now == after) << where;
                } else if (mode != KILL_BEFORE && !pair) {
                    EXPECT_TRUE(now == before) << where;
                    // Every failure is told, a failing open too, as a file held by another
                    // program is; only remembering the current record, which the user did
                    // not ask for, says nothing of an open that fails.
                    if (at > 0 || strcmp(op.name, "StoreCurrentIndex") != 0) {
                        EXPECT_TRUE(EquationsFileMessage(outcome) != nullptr ||
                                    ReferencesFileMessage(outcome) != nullptr)
                            << where << ": " << outcome;
                    }
                    if (mode == FAIL_ONCE) {
                        EXPECT_EQ(ReadFile(eqnPath), eqnBefore) << where;
                        EXPECT_EQ(ReadFile(refPath), refBefore) << where;
                    }
                } else if (!pair) {
                    // On Windows a file that is open cannot be renamed over: a kill between
                    // moving the old file aside and moving the new one in leaves the old one
                    // aside (NAME.~was) until the next start puts it back.
                    EXPECT_TRUE(now == before || now == after || SetAside()) << where;
                }
                // The next start completes or removes what the run left beside the files.
                shellState.reopenLast = 0;
                LoadEquationFile();
                Meaning started = Now();
                EXPECT_TRUE(started == before || started == after) << where;
                if (mode != KILL_BEFORE && op.done(outcome)) {
                    EXPECT_TRUE(started == after) << where;
                }
                EXPECT_EQ(LeftBeside(), std::vector<std::string>()) << where;
                EXPECT_EQ(shellState.fileOpen, 1) << where;
            }
        }
    }
}

// The message the user gets for each outcome that is not a change made.
TEST(FileMessages, EachFailureHasItsTextAndADoneChangeNone)
{
    EXPECT_STREQ(EquationsFileMessage(FILE_FAILED),
                 "The equations file could\nnot be written: it is left\nas it was.");
    EXPECT_STREQ(EquationsFileMessage(FILE_RECORD_MOVED),
                 "The equation is no longer\nwhere the list shows it:\nthe file was changed. The\n"
                 "list is read again.");
    EXPECT_STREQ(ReferencesFileMessage(FILE_FAILED),
                 "The reference values file\ncould not be written: it\nis left as it was.");
    EXPECT_STREQ(ReferencesFileMessage(FILE_RECORD_MOVED),
                 "The reference is no longer\nwhere the list shows it:\nthe file was changed. The\n"
                 "list is read again.");
    EXPECT_STREQ(ReferencesFileMessage(REFERENCE_FILE_FULL), "The reference values file\nis full.");
    EXPECT_STREQ(EquationsFileMessage(FILE_UNAVAILABLE),
                 "The equations file could\nnot be opened: another\nprogram may be using it.\n"
                 "Nothing was changed.");
    EXPECT_STREQ(ReferencesFileMessage(FILE_UNAVAILABLE),
                 "The reference values file\ncould not be opened:\nanother program may be\n"
                 "using it. Nothing was\nchanged.");
    EXPECT_STREQ(EquationsFileMessage(FILE_RECORD_CHANGED),
                 "Another program changed\nthe equation while it was\nedited: it is left as it\n"
                 "is. Press OK again to\nwrite yours over it.");
    for (FileOutcome outcome : {FILE_DONE, FILE_NOT_OPENED}) {
        EXPECT_EQ(EquationsFileMessage(outcome), nullptr);
        EXPECT_EQ(ReferencesFileMessage(outcome), nullptr);
    }
}

}  // namespace
