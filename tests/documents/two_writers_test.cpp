// Two programs on one pair of files. While this one's change is under way (its first flush,
// slowed as a slow disk would: the gate runs the other program there), another program
// makes a change of its own. Either both changes land, or one is refused and says so:
// nothing that a program reports as done is lost, and the pair is never half one import.
#include <stdio.h>

#include <functional>
#include <string>

#include "document_fixture.h"
#include "documents/library_text.h"

#ifdef _WIN32
#define popen _popen
#define pclose _pclose
#endif

namespace {

// The message for a program's outcome as a number: a FileOutcome, or 100 for a change that
// could not even start, which has none.
const char *MessageFor(int outcome, const char *(*message)(FileOutcome))
{
    if (outcome < REFERENCE_NOT_WRITTEN || outcome > FILE_DONE)
        return nullptr;
    return message(static_cast<FileOutcome>(outcome));
}

// The gate: at the first flush the other program runs, and what it said is kept.
struct SlowFlush {
    static std::string change, path;
    static int otherOutcome;
    static bool ran;
    static int Answer(int call)
    {
        if (call == CALL_FLUSH && !ran) {
            ran = true;
            otherOutcome = RunOther(change, path);
        }
        return 1;
    }
    static int RunOther(const std::string &change, const std::string &path)
    {
#ifdef _WIN32
        std::string command = "second_writer.exe " + change + " " + path;
#else
        std::string command = "./second_writer " + change + " " + path;
#endif
        FILE *p = popen(command.c_str(), "r");
        if (p == nullptr)
            return 100;
        int outcome = 100;
        if (fscanf(p, "%d", &outcome) != 1)
            outcome = 100;
        pclose(p);
        return outcome;
    }
};
std::string SlowFlush::change, SlowFlush::path;
int SlowFlush::otherOutcome;
bool SlowFlush::ran;

const unsigned FIRST = 10, OTHER = 20, THIRD = 30;

bool HasTitle(const Bytes &eqn, const std::string &title)
{
    if (eqn.size() < HEADER_BYTES)
        return false;
    int count = static_cast<int>(GetLittleEndian(eqn, RECORD_COUNT_OFFSET));
    for (int i = 0; i < count; i++) {
        size_t at = HEADER_BYTES + static_cast<size_t>(RECORD_BYTES) * i;
        if (at + TITLE_BYTES <= eqn.size() && TextAt(eqn, at, TITLE_BYTES) == title)
            return true;
    }
    return false;
}

bool HasReference(const Bytes &ref, unsigned id, const std::string &name)
{
    for (size_t at = 0; at + REFERENCE_RECORD_BYTES <= ref.size(); at += REFERENCE_RECORD_BYTES)
        if (GetLittleEndian(ref, at) == id && TextAt(ref, at + REFERENCE_NAME_OFFSET, 44) == name)
            return true;
    return false;
}

std::string FirstValue(const Bytes &eqn)
{
    return TextAt(eqn, HEADER_BYTES + VALUE_BLOCK_OFFSET, FIELD_BYTES);
}

struct Race {
    const char *name;
    std::function<int()> mine;         // this program's change; FILE_DONE when done
    const char *other;                 // the other program's change
    // What each change leaves in the files, when it was reported done.
    std::function<bool(const Bytes &, const Bytes &)> mineLanded, otherLanded;
};

class TwoWritersTest : public DocumentTest {
protected:
    // The pair as each race starts from it, and no equation chosen.
    void StartRace()
    {
        shellState = ShellState();
        strcpy(shellState.filePath, eqnPath.c_str());
        documentState = DocumentState();
        documentState.compiledIndex = -1;
        compiledEquation.variableCount = 0;
        WriteFile(eqnPath, EquationFileBytes({{"First", FIRST, "U = R * I", {"6", "2", "3"}},
                                              {"Other", OTHER, "A = PI * R^2", {}},
                                              {"Third", THIRD, "Y = X", {}}}));
        Bytes ref = ReferenceBytes(FIRST, "R", "2");
        Bytes other = ReferenceBytes(OTHER, "R", "1");
        ref.insert(ref.end(), other.begin(), other.end());
        ref.insert(ref.end(), other.begin(), other.begin() + REFERENCE_TAIL_BYTES);
        WriteFile(refPath, ref);
    }
    void TearDown() override
    {
        dataFileGate = nullptr;
        DocumentTest::TearDown();
    }
};

Library ImportedLibrary()
{
    Library library;
    LibraryRecord record = {};
    strcpy(reinterpret_cast<char *>(record.bytes), "Mine");
    WriteLittleEndian(record.bytes + TITLE_BYTES, 77);
    strcpy(reinterpret_cast<char *>(record.bytes) + TITLE_BLOCK_BYTES, "M = 2 * N");
    library.records.push_back(record);
    LibraryReference reference = {};
    WriteLittleEndian(reference.bytes, 77);
    strcpy(reinterpret_cast<char *>(reference.bytes) + REFERENCE_NAME_OFFSET, "mine");
    library.references.push_back(reference);
    return library;
}

TEST_F(TwoWritersTest, NoChangeReportedDoneIsLost)
{
    auto thirdGone = [](const Bytes &eqn, const Bytes &) { return !HasTitle(eqn, "Third"); };
    auto secondAdded = [](const Bytes &eqn, const Bytes &) { return HasTitle(eqn, "Second"); };
    // The other import's pair, both files of it.
    auto imported = [](const Bytes &eqn, const Bytes &ref) {
        return HasTitle(eqn, "Imported") && !HasTitle(eqn, "First") && HasReference(ref, 99, "imported") &&
               !HasReference(ref, FIRST, "R");
    };
    const Race races[] = {
        {"delete against add", [] { return DeleteEquationRecord(2, THIRD); }, "add", thirdGone,
         secondAdded},
        {"delete against save", [] { return DeleteEquationRecord(2, THIRD); }, "save", thirdGone,
         [](const Bytes &eqn, const Bytes &) { return FirstValue(eqn) == "42"; }},
        {"save against add",
         [this]() -> int {
             if (!SelectRecord(0))
                 return 100;
             SetValues({"7"});
             return SaveValueTexts();
         },
         "add", [](const Bytes &eqn, const Bytes &) { return FirstValue(eqn) == "7"; }, secondAdded},
        {"reference delete against reference add",
         [this]() -> int {
             if (!SelectRecord(1))
                 return 100;
             return DeleteReferenceValue(1);
         },
         "reference-add", [](const Bytes &, const Bytes &ref) { return !HasReference(ref, OTHER, "R"); },
         [](const Bytes &, const Bytes &ref) { return HasReference(ref, FIRST, "second"); }},
        {"delete against import", [] { return DeleteEquationRecord(2, THIRD); }, "import",
         thirdGone, imported},
        {"import against delete",
         [this] {
             std::string problem;
             return WriteLibraryFiles(eqnPath.c_str(), ImportedLibrary(), &problem) ? FILE_DONE : 0;
         },
         "delete",
         [](const Bytes &eqn, const Bytes &ref) {
             return HasTitle(eqn, "Mine") && !HasTitle(eqn, "Other") && HasReference(ref, 77, "mine") &&
                    !HasReference(ref, OTHER, "R");
         },
         [](const Bytes &eqn, const Bytes &) { return !HasTitle(eqn, "First"); }},
    };
    for (const Race &race : races) {
        SCOPED_TRACE(race.name);
        StartRace();
        SlowFlush::change = race.other;
        SlowFlush::path = eqnPath;
        SlowFlush::ran = false;
        SlowFlush::otherOutcome = 100;
        dataFileGate = SlowFlush::Answer;
        int mine = race.mine();
        dataFileGate = nullptr;
        ASSERT_TRUE(SlowFlush::ran);
        Bytes eqn = ReadFile(eqnPath), ref = ReadFile(refPath);
        int other = SlowFlush::otherOutcome;
        // Each program either did its change, and the change is there, or was refused with
        // a message for its user.
        EXPECT_TRUE(mine == FILE_DONE || MessageFor(mine, EquationsFileMessage) != nullptr) << mine;
        EXPECT_TRUE(other == FILE_DONE || MessageFor(other, EquationsFileMessage) != nullptr ||
                    MessageFor(other, ReferencesFileMessage) != nullptr)
            << other;
        if (mine == FILE_DONE) {
            EXPECT_TRUE(race.mineLanded(eqn, ref)) << "this program's change is lost";
        }
        if (other == FILE_DONE) {
            EXPECT_TRUE(race.otherLanded(eqn, ref)) << "the other program's change is lost";
        }
        // The pair is never one import's equations beside another's references.
        EXPECT_EQ(HasTitle(eqn, "Imported"), HasReference(ref, 99, "imported"));
        EXPECT_EQ(HasTitle(eqn, "Mine"), HasReference(ref, 77, "mine"));
    }
}

}  // namespace
