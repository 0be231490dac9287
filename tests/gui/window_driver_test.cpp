// The window tests' own housekeeping under Wine: making a program's folder anew takes away
// that folder and nothing else, whatever an earlier run left in it.
#include "tests/gui/window_driver.h"

#include <string>

namespace {

using driver::FileExists;
using driver::MakeFolder;
using driver::ReadFileBytes;
using driver::RemoveTree;
using driver::WriteFileBytes;

const std::string scratch = "C:\\zelmo-driver";
// The test's current folder while Prepare runs: a deletion that strays lands here.
const std::string current = scratch + "\\current";
const std::string sentinel = current + "\\sentinel.txt";

// Runs Prepare with the scratch current folder, the test process's own put back after.
bool PrepareFromScratchFolder(driver::Program &program, const std::string &folder)
{
    char saved[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, saved);
    if (!SetCurrentDirectoryA(current.c_str()))
        return false;
    bool prepared = program.Prepare(folder);
    SetCurrentDirectoryA(saved);
    return prepared;
}

class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveTree(scratch);
        MakeFolder(scratch);
        MakeFolder(current);
        WriteFileBytes(sentinel, "must stay");
        MakeFolder(current + "\\Sub");
        WriteFileBytes(current + "\\Sub\\kept.txt", "must stay");
    }
    void TearDown() override { RemoveTree(scratch); }

    void ExpectCurrentFolderKept()
    {
        EXPECT_EQ("must stay", ReadFileBytes(sentinel));
        EXPECT_EQ("must stay", ReadFileBytes(current + "\\Sub\\kept.txt"));
    }
};

// What an earlier run left is gone and the program is there, whatever was left: plain files
// and folders, a read-only file, or a path longer than MAX_PATH (what the file page's test of
// long paths leaves when it stops half-way). The current folder keeps all its files.
TEST_F(ProgramFolder, PrepareRemovesOnlyWhatWasLeftInTheFolder)
{
    const std::string where = scratch + "\\program";
    struct Case {
        const char *name;
        std::string left;  // the deepest file left behind, below where
    };
    const Case cases[] = {
        {"files in folders", "\\Sub\\Deeper\\old.eqn"},
        {"a read-only file", "\\old.txt"},
        {"a path beyond MAX_PATH",
         "\\tree\\" + std::string(120, 'd') + "\\" + std::string(120, 'e') + "\\x.eqn"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeFolder(where);
        for (size_t slash = c.left.find('\\', 1); slash != std::string::npos;
             slash = c.left.find('\\', slash + 1))
            MakeFolder(where + c.left.substr(0, slash));
        WriteFileBytes(where + c.left, "left by an earlier run");
        ASSERT_TRUE(FileExists(where + c.left));
        if (c.left == "\\old.txt")
            SetFileAttributesA((where + c.left).c_str(), FILE_ATTRIBUTE_READONLY);

        driver::Program program;
        EXPECT_TRUE(PrepareFromScratchFolder(program, where));
        ExpectCurrentFolderKept();
        EXPECT_FALSE(FileExists(where + c.left));
        EXPECT_FALSE(FileExists(where + c.left.substr(0, c.left.find('\\', 1))));
        EXPECT_TRUE(FileExists(where + "\\Zelmo.exe"));
    }
}

// A folder that is not absolute names a place below some current folder: refused, and
// nothing there is touched.
TEST_F(ProgramFolder, PrepareRefusesAFolderThatIsNotAbsolute)
{
    for (const char *folder : {"Sub", "C:Sub", "\\zelmo-driver\\current\\Sub", ".", ""}) {
        SCOPED_TRACE(folder);
        driver::Program program;
        EXPECT_FALSE(PrepareFromScratchFolder(program, folder));
        ExpectCurrentFolderKept();
        EXPECT_FALSE(FileExists(current + "\\Sub\\Zelmo.exe"));
    }
}

}  // namespace
