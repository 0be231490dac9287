// A file held open by another program (or another open without sharing) makes every
// operation do nothing: no change on disk, no change of state; a change the user asked for
// is refused with a message.
#include <chrono>
#include <functional>
#include <thread>

#include "document_fixture.h"

#ifdef _WIN32
// The Windows C runtime spells these two with a leading underscore; the mapping lets the second
// test use one spelling on both platforms.
#define popen _popen
#define pclose _pclose
#endif

namespace {

// An operation, and what it gives while the files are held: a change the user asked for is
// refused with its message (FILE_UNAVAILABLE); reading, and remembering the current record,
// do nothing silently.
struct Operation {
    const char *name;
    std::function<int()> run;
    int outcome;
    const char *(*message)(FileOutcome outcome);
};

class HeldFileTest : public DocumentTest {
protected:
    // The exact bytes put on disk, kept to compare with the files after release.
    Bytes eqn, ref;
    void SetUp() override
    {
        DocumentTest::SetUp();
        eqn = EquationFileBytes({{"Ohm", 10, "U = R * I", {"6", "2", "3"}},
                                 {"Area", 20, "A = PI * R^2", {}}});
        ref = ReferenceBytes(10, "R", "2");
        // Repeats the first 16 bytes after the record, so the final comparison also notices a
        // change to bytes behind it.
        ref.insert(ref.end(), ref.begin(), ref.begin() + 16);
        WriteFile(eqnPath, eqn);
        WriteFile(refPath, ref);
        // Selecting must come before the edits below. They make the program's texts differ from
        // record 0 on disk, so a save that got through would change the file's bytes.
        ASSERT_TRUE(SelectRecord(0));
        SetTitleAndText("Changed", "Y = X");
        SetValues({"1", "1"});
    }

    std::vector<Operation> Operations()
    {
        auto equations = EquationsFileMessage;
        auto references = ReferencesFileMessage;
        return {
            {"ReadEquationRecord", [] { return ReadEquationRecord(1); }, 0, nullptr},
            {"FindListedRecord", [] { unsigned id; return FindListedRecord(0, " Ohm", &id); },
             FILE_UNAVAILABLE, equations},
            {"AddEquationRecord", [] { return AddEquationRecord(); }, FILE_UNAVAILABLE, equations},
            {"RewriteEquationRecord", [] { return RewriteEquationRecord(0); }, FILE_UNAVAILABLE,
             equations},
            {"StoreValueTexts", [] { return StoreValueTexts(0); }, FILE_UNAVAILABLE, equations},
            {"SaveValueTexts", [] { return SaveValueTexts(); }, FILE_UNAVAILABLE, equations},
            {"DeleteEquationRecord", [] { return DeleteEquationRecord(0, 10); }, FILE_UNAVAILABLE,
             equations},
            {"StoreCurrentIndex", [] { return StoreCurrentIndex(1); }, 0, nullptr},
            {"CreateEquationFile", [this] { return CreateEquationFile(eqnPath.c_str()); }, 0, nullptr},
            {"AddReferenceValue",
             [] {
                 int at;
                 return AddReferenceValue("x", "1", &at);
             },
             FILE_UNAVAILABLE,
             references},
            {"ChangeReferenceValue", [] { return ChangeReferenceValue(0, "x", "1"); },
             FILE_UNAVAILABLE, references},
            {"DeleteReferenceValue", [] { return DeleteReferenceValue(0); }, FILE_UNAVAILABLE,
             references},
        };
    }

    // Runs every operation while hold() keeps both files and checks that none did anything.
    void ExpectNothingDone(const std::function<void(const std::string &)> &hold,
                           const std::function<void()> &release)
    {
        hold(eqnPath);
        hold(refPath);
        for (const Operation &op : Operations()) {
            char title[TITLE_BLOCK_BYTES];
            memcpy(title, documentState.titleBlock, sizeof title);
            ShellState shell = shellState;
            DocumentState document = documentState;
            int outcome = op.run();
            EXPECT_EQ(outcome, op.outcome) << op.name;
            if (op.message != nullptr) {
                EXPECT_NE(op.message(static_cast<FileOutcome>(outcome)), nullptr) << op.name;
            }
            EXPECT_EQ(shellState.fileOpen, shell.fileOpen) << op.name;
            EXPECT_EQ(shellState.equationLoaded, shell.equationLoaded) << op.name;
            EXPECT_EQ(shellState.currentIndex, shell.currentIndex) << op.name;
            EXPECT_STREQ(shellState.filePath, shell.filePath) << op.name;
            EXPECT_EQ(documentState.recordCount, document.recordCount) << op.name;
            EXPECT_EQ(documentState.currentId, document.currentId) << op.name;
            EXPECT_EQ(memcmp(documentState.titleBlock, title, sizeof title), 0) << op.name;
            EXPECT_EQ(documentState.compiledIndex, document.compiledIndex) << op.name;
            EXPECT_STREQ(workArea.equationText, "Y = X") << op.name;
        }
        // Listing a held file lists nothing and leaves the file closed; the reference
        // lists come out empty.
        LoadEquationFile();
        EXPECT_EQ(shellState.fileOpen, 0);
        EXPECT_TRUE(host.equationEntries.empty());
        release();
        EXPECT_EQ(ReadFile(eqnPath), eqn);
        EXPECT_EQ(ReadFile(refPath), ref);

        // Once released, the same operations work again.
        EXPECT_EQ(StoreCurrentIndex(1), FILE_DONE);
        EXPECT_EQ(AddEquationRecord(), FILE_DONE);
    }
};

TEST_F(HeldFileTest, AnotherOpenWithoutSharingMakesEveryOperationDoNothing)
{
    std::vector<DataFile> held;
    ExpectNothingDone(
        [&](const std::string &path) {
            DataFile f;
            ASSERT_EQ(OpenDataFile(&f, path.c_str(), OPEN_FOR_READING), 1);
            // The copy in the vector keeps the open file reachable after f goes out of scope;
            // release closes it through that copy.
            held.push_back(f);
        },
        [&] {
            for (DataFile &f : held)
                CloseDataFile(&f);
        });
}

TEST_F(HeldFileTest, AnotherProgramHoldingTheFilesMakesEveryOperationDoNothing)
{
    std::vector<FILE *> holders;
    ExpectNothingDone(
        [&](const std::string &path) {
#ifdef _WIN32
            std::string command = "hold_file.exe " + path;
#else
            std::string command = "./hold_file " + path;
#endif
            // Mode "w" connects the pipe to the holder's standard input, which stays open until
            // pclose.
            FILE *p = popen(command.c_str(), "w");
            ASSERT_NE(p, nullptr);
            holders.push_back(p);
            // Wait until the holder has the file: then an open of our own fails.
            bool held = false;
            // The holder starts in its own time, so the file is probed up to 3000 times with 10 ms
            // between, about 30 seconds in all. A probe that succeeds is closed at once, or it
            // would itself keep the holder from getting the file.
            for (int i = 0; i < 3000 && !held; i++) {
                DataFile f;
                if (OpenDataFile(&f, path.c_str(), OPEN_FOR_READING)) {
                    CloseDataFile(&f);
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                } else {
                    held = true;
                }
            }
            ASSERT_TRUE(held) << path;
        },
        [&] {
            // Closing their input ends the holders; pclose waits for each one.
            for (FILE *p : holders)
                EXPECT_EQ(pclose(p), 0);
        });
}

}  // namespace
