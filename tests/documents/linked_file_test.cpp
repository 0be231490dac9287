// Files that are not plain files of their own: a symbolic link to the file the user keeps,
// a file with a second hard link, a private file. A change reaches the file kept, every link
// stays a link, and no file is made more open than the one it replaces, not even for the
// moment it is written beside it; on Windows a hidden file stays hidden.
#include <functional>
#include <string>

#include "document_fixture.h"
#include "documents/library_text.h"

#ifdef _WIN32
#include <windows.h>

namespace {

// The tests make one change at a time to a file of a special kind, then look at both its bytes and
// what the system says of it. On Windows that is the file's attributes after a deletion. Elsewhere
// a list of six changes is run against symbolic links, hard links and files of restricted mode,
// each from files written anew. Each change carries its own check of the bytes, so the tests
// themselves look only at links, counts and modes.
class WindowsAttributes : public DocumentTest {};

TEST_F(WindowsAttributes, AFileWrittenWholeKeepsItsAttributes)
{
    WriteFile(eqnPath, EquationFileBytes({{"Ohm", 10, "U = R * I", {"6"}},
                                          {"Area", 20, "A = PI * R^2", {}}}));
    // Windows sets the archive bit itself on a file that is created or changed, so with that bit
    // in the expected value the comparison below can be exact.
    const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesA(eqnPath.c_str(), attributes));
    EXPECT_EQ(DeleteEquationRecord(1, 20), FILE_DONE);
    // One record of the two is left, which shows that the file was written and that the attributes
    // are not those of a file nobody touched.
    EXPECT_EQ(ReadFile(eqnPath).size(), 24u + 576);
    EXPECT_EQ(GetFileAttributesA(eqnPath.c_str()), attributes);
    SetFileAttributesA(eqnPath.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
#else
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The gate notes the mode of every file beside the equations file each time one is flushed.
struct ModeWatch {
    // The path whose neighbours are watched. It is static, like the result, because the gate is
    // called without an object.
    static std::string target;
    // The permission bits of the files seen, joined by OR, so a mode that was there for one flush
    // only is still known at the end: 0600 and then 0644 leave 0644.
    static unsigned widest;
    // The answer is 1 for each call, so the watched operation runs on as it would without a gate.
    static int Answer(int call)
    {
        if (call == CALL_FLUSH) {
            // The names tried are the target's with .~0, .~1 and .~2 at the end. One that does not
            // exist fails in stat and adds nothing.
            for (int n = 0; n < 3; n++) {
                struct stat st;
                std::string beside = target + ".~" + std::to_string(n);
                if (stat(beside.c_str(), &st) == 0)
                    widest |= st.st_mode & 0777;
            }
        }
        return 1;
    }
};
std::string ModeWatch::target;
unsigned ModeWatch::widest;

// One way to change the files: run makes the change and returns its result, and made tells from
// the bytes whether it arrived. A run returns 100 when a step before the change failed, which the
// tests then report as a result other than FILE_DONE.
struct Change {
    const char *name;
    std::function<int()> run;
    // The equations file and the references file as the change leaves them.
    std::function<bool(const Bytes &, const Bytes &)> made;
};

class LinkedFileTest : public DocumentTest {
protected:
    std::string folder, realEqn, realRef;
    Bytes eqn, ref;

    // The base class comes first because the folder is named after its eqnPath. The references are
    // two records and the 16-byte tail, 144 bytes, so that one deletion leaves 80.
    void SetUp() override
    {
        DocumentTest::SetUp();
        folder = eqnPath + ".library";
        mkdir(folder.c_str(), 0755);
        realEqn = folder + "/real.eqn";
        realRef = folder + "/real.ref";
        eqn = EquationFileBytes({{"Ohm", 10, "U = R * I", {"6", "2", "3"}},
                                 {"Area", 20, "A = PI * R^2", {}}});
        ref = ReferenceBytes(10, "R", "2");
        Bytes second = ReferenceBytes(10, "I", "3");
        ref.insert(ref.end(), second.begin(), second.end());
        ref.insert(ref.end(), second.begin(), second.begin() + 16);
    }
    // The gate goes first, so that the clean-up is not watched even after a test that ended early.
    // The two files must go before the folder, as rmdir removes only an empty one.
    void TearDown() override
    {
        dataFileGate = nullptr;
        unlink(realEqn.c_str());
        unlink(realRef.c_str());
        rmdir(folder.c_str());
        DocumentTest::TearDown();
    }
    // Called before each change, since one test runs them all and each leaves its files and state
    // behind. unlink takes away a link and not the file it names, and leaves both names free for
    // the links or files the test then makes.
    void Start()
    {
        unlink(eqnPath.c_str());
        unlink(refPath.c_str());
        WriteFile(realEqn, eqn);
        WriteFile(realRef, ref);
        shellState = ShellState();
        strcpy(shellState.filePath, eqnPath.c_str());
        documentState = DocumentState();
        documentState.compiledIndex = -1;
    }

    // The functions hold this and run later, after Start, so they find the files and state of
    // their own turn.
    std::vector<Change> Changes()
    {
        return {
            {"Save",
             [this]() -> int {
                 if (!SelectRecord(0))
                     return 100;
                 // Value slot 0 is at 24 + 320 in the file, which is where the check looks for the
                 // 9.
                 SetValues({"9"});
                 return SaveValueTexts();
             },
             [](const Bytes &e, const Bytes &) { return TextAt(e, 24 + 320, 16) == "9"; }},
            {"Delete", [] { return DeleteEquationRecord(1, 20); },
             [](const Bytes &e, const Bytes &) { return e.size() == 24u + 576; }},
            {"Edit",
             []() -> int {
                 if (!ReadEquationRecord(1))
                     return 100;
                 SetTitleAndText("Circle", "A = PI * R^2");
                 return RewriteEquationRecord(1);
             },
             [](const Bytes &e, const Bytes &) { return TextAt(e, 24 + 576, 60) == "Circle"; }},
            {"reference Change",
             [this]() -> int {
                 // The reference operations work for the compiled equation, and Start leaves none,
                 // so the one that owns both references is selected first.
                 if (!SelectRecord(0))
                     return 100;
                 return ChangeReferenceValue(0, "R", "5");
             },
             [](const Bytes &, const Bytes &r) { return TextAt(r, 48, 16) == "5"; }},
            {"reference Delete",
             [this]() -> int {
                 if (!SelectRecord(0))
                     return 100;
                 // The second record moves down into the place of the first, so the check finds
                 // "I" at offset 4.
                 return DeleteReferenceValue(0);
             },
             [](const Bytes &, const Bytes &r) { return TextAt(r, 4, 44) == "I" && r.size() == 80u; }},
            {"import",
             [this]() -> int {
                 Library library;
                 std::string problem;
                 if (!ReadLibraryFiles(eqnPath.c_str(), &library, &problem))
                     return 100;
                 // Dropping the last of each makes the result differ from the files read: one
                 // equation, 600 bytes, and one reference, 80 bytes.
                 library.records.pop_back();
                 library.references.pop_back();
                 return WriteLibraryFiles(eqnPath.c_str(), library, &problem) ? FILE_DONE : 100;
             },
             [](const Bytes &e, const Bytes &r) { return e.size() == 24u + 576 && r.size() == 80u; }},
        };
    }
};

// lstat looks at the link itself; stat would follow it and report the file it names.
bool IsLink(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST_F(LinkedFileTest, AChangeThroughASymbolicLinkReachesTheFileItNames)
{
    for (const Change &change : Changes()) {
        SCOPED_TRACE(change.name);
        Start();
        // Links as a user makes them: relative to the folder of the link.
        ASSERT_EQ(symlink((eqnPath + ".library/real.eqn").c_str(), eqnPath.c_str()), 0);
        ASSERT_EQ(symlink((eqnPath + ".library/real.ref").c_str(), refPath.c_str()), 0);
        EXPECT_EQ(change.run(), FILE_DONE);
        // A new file renamed over the link would take its place, and the file it names would keep
        // its old bytes.
        EXPECT_TRUE(IsLink(eqnPath));
        EXPECT_TRUE(IsLink(refPath));
        EXPECT_TRUE(change.made(ReadFile(realEqn), ReadFile(realRef)));
        // Nothing is left beside either the links or the files.
        for (const std::string &path : {eqnPath, refPath, realEqn, realRef})
            EXPECT_FALSE(Exists(path + ".~0")) << path;
    }
}

TEST_F(LinkedFileTest, AFileWithASecondHardLinkIsChangedUnderBothNames)
{
    for (const Change &change : Changes()) {
        SCOPED_TRACE(change.name);
        Start();
        ASSERT_EQ(link(realEqn.c_str(), eqnPath.c_str()), 0);
        ASSERT_EQ(link(realRef.c_str(), refPath.c_str()), 0);
        EXPECT_EQ(change.run(), FILE_DONE);
        struct stat e, r;
        ASSERT_EQ(stat(eqnPath.c_str(), &e), 0);
        ASSERT_EQ(stat(refPath.c_str(), &r), 0);
        // A count of 2 shows that both names still lead to one file. A replacement under one name
        // would have a count of 1 and leave the old bytes under the other.
        EXPECT_EQ(e.st_nlink, 2u);
        EXPECT_EQ(r.st_nlink, 2u);
        EXPECT_EQ(ReadFile(eqnPath), ReadFile(realEqn));
        EXPECT_EQ(ReadFile(refPath), ReadFile(realRef));
        EXPECT_TRUE(change.made(ReadFile(eqnPath), ReadFile(refPath)));
        EXPECT_FALSE(Exists(eqnPath + ".~0"));
        EXPECT_FALSE(Exists(refPath + ".~0"));
    }
}

TEST_F(LinkedFileTest, APrivateFileStaysPrivateAndIsNeverWrittenMoreOpen)
{
    const mode_t modes[] = {0600, 0640, 0644};
    for (mode_t mode : modes) {
        for (const Change &change : Changes()) {
            // The mode shows in decimal in the trace: 0600 as 384, 0640 as 416 and 0644 as 420.
            SCOPED_TRACE(std::string(change.name) + " mode " + std::to_string(mode));
            Start();
            // Here the files are plain ones under the fixture's own names, so the pair that Start
            // wrote is not needed.
            unlink(realEqn.c_str());
            unlink(realRef.c_str());
            WriteFile(eqnPath, eqn);
            WriteFile(refPath, ref);
            // Set after the file exists, because chmod is not subject to the umask, as the mode of
            // a new file is.
            ASSERT_EQ(chmod(eqnPath.c_str(), mode), 0);
            ASSERT_EQ(chmod(refPath.c_str(), mode), 0);
            ModeWatch::target = eqnPath;
            ModeWatch::widest = 0;
            dataFileGate = ModeWatch::Answer;
            EXPECT_EQ(change.run(), FILE_DONE);
            dataFileGate = nullptr;
            struct stat e, r;
            ASSERT_EQ(stat(eqnPath.c_str(), &e), 0);
            ASSERT_EQ(stat(refPath.c_str(), &r), 0);
            EXPECT_EQ(e.st_mode & 0777, mode);
            EXPECT_EQ(r.st_mode & 0777, mode);
            // Bits seen on a neighbour that the file itself does not have: 0644 seen beside a file
            // of 0640 would leave 0004. A narrower mode passes, and so does a change that showed
            // no such file.
            EXPECT_EQ(ModeWatch::widest & ~mode, 0u);
            EXPECT_TRUE(change.made(ReadFile(eqnPath), ReadFile(refPath)));
        }
    }
}

}  // namespace
#endif
