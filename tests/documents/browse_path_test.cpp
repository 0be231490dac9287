// The file page's folder arithmetic and the order of its entries, without the window: the
// pattern walked down and up, the folder shown, the file name built from what is typed, and
// the limits of the 255 characters each may have.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "documents/browse_path.h"

namespace {

struct WalkCase {
    const char *from;
    const char *entry;     // entered; nullptr: up one folder
    bool moved;
    const char *to;        // the pattern afterwards
    const char *folder;    // the folder it names
};

TEST(BrowsePath, FoldersAreEnteredAndLeftOneAtATime)
{
    const WalkCase cases[] = {
        {"\\*.*", "\\Docs", true, "\\Docs\\*.*", "\\Docs"},
        {"\\Docs\\*.*", "\\Old", true, "\\Docs\\Old\\*.*", "\\Docs\\Old"},
        {"\\Docs\\*.*", "\\my.docs", true, "\\Docs\\my.docs\\*.*", "\\Docs\\my.docs"},
        {"\\Docs\\Old\\*.*", nullptr, true, "\\Docs\\*.*", "\\Docs"},
        {"\\Docs\\*.*", nullptr, true, "\\*.*", ""},
        {"\\*.*", nullptr, false, "\\*.*", ""},  // above the root: the drive list
    };
    for (const WalkCase &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + (c.entry != nullptr ? c.entry : "up"));
        char pattern[PATTERN_BYTES];
        strcpy(pattern, c.from);
        EXPECT_EQ(c.moved, c.entry != nullptr ? EnterFolder(pattern, c.entry) : LeaveFolder(pattern));
        EXPECT_STREQ(c.to, pattern);
        EXPECT_EQ(strcmp(c.to, ROOT_PATTERN) == 0, IsRootPattern(pattern));
        char folder[PATTERN_BYTES];
        PatternFolder(pattern, folder);
        EXPECT_STREQ(c.folder, folder);
    }
}

// A pattern holds 255 characters: a folder whose pattern would be longer is not entered.
TEST(BrowsePath, AFolderTooDeepIsNotEntered)
{
    char pattern[PATTERN_BYTES] = "\\*.*";
    const std::string first = "\\" + std::string(125, 'd');  // 126 characters with the backslash
    ASSERT_TRUE(EnterFolder(pattern, first.c_str()));
    const std::string entered = first + "\\*.*";
    EXPECT_FALSE(EnterFolder(pattern, ("\\" + std::string(125, 'e')).c_str()));  // 256 characters
    EXPECT_STREQ(entered.c_str(), pattern);
    const std::string last = "\\" + std::string(124, 'e');  // 255 characters in all
    EXPECT_TRUE(EnterFolder(pattern, last.c_str()));
    EXPECT_EQ(first + last + "\\*.*", pattern);
    EXPECT_EQ(255u, strlen(pattern));
    EXPECT_FALSE(EnterFolder(pattern, "\\x"));
    EXPECT_TRUE(LeaveFolder(pattern));
    EXPECT_STREQ(entered.c_str(), pattern);
}

// A new page starts in the program's folder when it lies on the current drive: its path
// from the root becomes the pattern; another drive, a path of no drive letter or one whose
// pattern would not fit leaves the pattern as it was.
TEST(BrowsePath, AFolderOnTheCurrentDriveBecomesItsPattern)
{
    // A pattern holds 255 characters: 251 of the folder and \*.*.
    const std::string longest = "C:\\" + std::string(250, 'f');
    const std::string deep = longest + "g";
    struct {
        const char *drive;
        std::string folder;
        const char *pattern;  // null: refused
    } cases[] = {
        {"C:", "C:\\Program Files\\Zelmo", "\\Program Files\\Zelmo\\*.*"},
        {"C:", "c:\\Program Files\\Zelmo\\", "\\Program Files\\Zelmo\\*.*"},
        {"d:", "D:\\Zelmo", "\\Zelmo\\*.*"},
        {"C:", "C:\\", "\\*.*"},
        {"C:", "C:\\\\", "\\*.*"},
        {"C:", "D:\\Zelmo", nullptr},
        {"C:", "\\\\server\\share\\Zelmo", nullptr},
        {"C:", "C:Zelmo", nullptr},
        {"C:", "", nullptr},
        {"", "C:\\Zelmo", nullptr},
        {"C:", longest, nullptr},  // filled in below
        {"C:", deep, nullptr},
    };
    const std::string longestPattern = longest.substr(2) + "\\*.*";
    ASSERT_EQ(255u, longestPattern.size());
    cases[10].pattern = longestPattern.c_str();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        char pattern[PATTERN_BYTES] = "\\Before\\*.*";
        EXPECT_EQ(c.pattern != nullptr, FolderPattern(c.drive, c.folder.c_str(), pattern));
        EXPECT_STREQ(c.pattern != nullptr ? c.pattern : "\\Before\\*.*", pattern);
    }
}

struct PathCase {
    std::string pattern;
    const char *typed;
    std::string path;  // empty: refused
};

TEST(BrowsePath, TheTypedNameBecomesAnEquationsFileOfTheFolderShown)
{
    const std::string folder = "\\" + std::string(240, 'd') + "\\";  // 242 characters
    const std::string deep = folder + "*.*";
    const std::string fullest = "Z:\\" + std::string(248, 'p'), longer = fullest + "p";
    const PathCase cases[] = {
        {"\\*.*", "pumps", "C:\\pumps.eqn"},
        {"\\*.*", "pumps.txt", "C:\\pumps.eqn"},
        {"\\*.*", "a.b.eqn", "C:\\a.eqn"},
        {"\\Docs\\Old\\*.*", "Sample.EQN", "C:\\Docs\\Old\\Sample.eqn"},
        {"\\Docs\\*.*", "", ""},
        {"\\Docs\\*.*", ".eqn", ""},
        // 2 + 242 + 7 + 4 = 255 characters fit; one more does not.
        {deep, "1234567", "C:" + folder + "1234567.eqn"},
        {deep, "12345678", ""},
        {deep, "1234567.longer extension", "C:" + folder + "1234567.eqn"},
        // A typed path keeps its own place, and only its last name loses what follows a full
        // stop: the folders of a Linux home under Wine hold names such as .local.
        {"\\Docs\\*.*", "Z:\\home\\ann\\.local\\pumps.txt", "Z:\\home\\ann\\.local\\pumps.eqn"},
        {"\\Docs\\*.*", "h:/work/v1.2/pumps", "h:/work/v1.2/pumps.eqn"},
        {"\\Docs\\*.*", "\\Old\\pumps", "C:\\Old\\pumps.eqn"},
        {"\\Docs\\*.*", "Old\\pumps.eqn", "C:\\Docs\\Old\\pumps.eqn"},
        {"\\Docs\\*.*", "Z:\\home\\", ""},
        {"\\Docs\\*.*", "Z:\\home\\.eqn", ""},
        // 3 + 248 + 4 = 255 characters fit whatever folder is shown; one more does not.
        {deep, fullest.c_str(), fullest + ".eqn"},
        {"\\*.*", longer.c_str(), ""},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.pattern.substr(0, 20) + " " + c.typed);
        char path[256];
        strcpy(path, "untouched");
        bool built = BuildFilePath("C:", c.pattern.c_str(), c.typed, path, sizeof path);
        EXPECT_EQ(!c.path.empty(), built);
        if (built) {
            EXPECT_EQ(c.path, path);
        }
    }
}

TEST(BrowsePath, PathsStayInsideTheirBuffer)
{
    char path[16];
    memset(path, 'x', sizeof path);
    EXPECT_FALSE(BuildFilePath("C:", "\\Docs\\*.*", "abcde", path, 12));  // 2 + 6 + 5 + 4 = 17
    EXPECT_TRUE(BuildFilePath("C:", "\\Docs\\*.*", "abc", path, 16));     // 15 and the NUL
    EXPECT_STREQ("C:\\Docs\\abc.eqn", path);
}

// Folders (backslash) before equations files (closing bracket), each in name order without
// regard to the case of letters; other characters by their codes.
TEST(BrowsePath, EntriesSortFoldersFirstThenFilesByName)
{
    const char *const ordered[] = {
        "\\Alpha", "\\beta", "\\Beta2", "\\Sub", "\\sub_x", "]A.eqn", "]b.eqn", "]B1.eqn", "]Z.eqn",
    };
    const int count = sizeof ordered / sizeof ordered[0];
    for (int i = 0; i < count; i++)
        for (int j = 0; j < count; j++) {
            SCOPED_TRACE(std::string(ordered[i]) + " against " + ordered[j]);
            int order = CompareEntries(ordered[i], ordered[j]);
            EXPECT_EQ(i < j, order < 0);
            EXPECT_EQ(i > j, order > 0);
        }
    EXPECT_EQ(0, CompareEntries("]Sample.eqn", "]SAMPLE.EQN"));
    EXPECT_LT(CompareEntries("\\A", "\\A_"), 0);       // a shorter name first
    EXPECT_GT(CompareEntries("\\Z", "\\["), 0);        // a letter compares as lower case, after [
    EXPECT_GT(CompareEntries("\\\xE9", "\\z"), 0);     // characters above 127 by their codes
    EXPECT_LT(FOLDER_MARK, FILE_MARK);
}

}  // namespace
