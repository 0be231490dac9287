// The folders Unvok refuses to take for an installation: it ends at once and removes nothing.
#include "tests/uninstaller/unvok_support.h"

namespace {

using namespace unvok;

// ---------------------------------------------------------------------------------------------
// The arguments

using UnvokArguments = UnvokTest;

// Refused arguments end the program at once: no window, nothing removed, exit code 0.
TEST_F(UnvokArguments, RefusedArgumentsEndAtOnce)
{
    const std::string sentinelRoot = "C:\\unvok-test-sentinel.txt";
    const std::string sentinelWindows = WindowsFolder() + "\\unvok-test-sentinel.txt";
    struct Case {
        const char *name;
        std::string arguments;
    };
    const Case cases[] = {
        {"no argument", ""},
        {"one character", "/"},
        {"two characters", "/C"},
        {"no colon", "/C\\Unvok Test\\Zelmo"},
        {"colon one place late", "/\\C:\\Unvok Test\\Zelmo"},
        {"no character to skip", targetFolder},
        {"not a drive letter", "/1:\\Unvok Test\\Zelmo"},
        {"drive root", "/C:\\"},
        {"drive only", "/C:"},
        {"drive root reached through the parent", "/C:\\Unvok Test\\.."},
        {"the Windows folder", "/" + WindowsFolder()},
        {"longer than its buffer", "/" + targetFolder + "\\" + std::string(300, 'a')},
    };
    MakeInstallation(targetFolder);
    WriteFileBytes(sentinelRoot, "must stay");
    WriteFileBytes(sentinelWindows, "must stay");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Process unvok;
        ASSERT_TRUE(StartUnvok(unvok, c.arguments));
        DWORD code = 0;
        EXPECT_TRUE(driver::EndedWithoutWindow(unvok, 5000, &code));
        EXPECT_EQ(code, 0u);
        ExpectUntouched(targetFolder);
        EXPECT_TRUE(FileExists(sentinelRoot));
        EXPECT_TRUE(FileExists(sentinelWindows));
    }
    // The same installation, named as it is, is taken.
    EXPECT_TRUE(ShowsItsDialog(targetFolder));
    ExpectUntouched(targetFolder);
    DeleteFileA(sentinelRoot.c_str());
    DeleteFileA(sentinelWindows.c_str());
}

// A drive-relative target means another folder for every current folder: refused, whatever
// the current folder is, even when it names an installation from there.
TEST_F(UnvokArguments, DriveRelativeTargetsAreRefused)
{
    MakeInstallation(targetFolder);
    const std::string vok = targetFolder + "\\VOK";
    struct Case {
        const char *name;
        std::string arguments;
        std::string currentFolder;
    };
    const Case cases[] = {
        {"the current folder", "/C:.", targetFolder},
        {"its parent", "/C:..", vok},
        {"a subfolder", "/C:Zelmo", testRoot},
        {"in double quotes", "\"C:.\"", targetFolder},
        {"the current folder, then a name", "/C:.\\Zelmo", testRoot},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(RefusedAtOnce(c.arguments, c.currentFolder));
        ExpectUntouched(targetFolder);
    }
    EXPECT_TRUE(ShowsItsDialog(targetFolder));
    ExpectUntouched(targetFolder);
    EXPECT_TRUE(FileExists(WindowsFolder() + "\\win.ini"));
}

// The folders of the system and of the user are never emptied, not even when they hold the
// program file and a "VOK" subfolder, nor is a folder above one of them, nor one named by
// another spelling (a short name, dot components, another drive letter for the same drive, a
// link above it, the Unix root): a folder is known by what it is, not by how it is spelled.
TEST_F(UnvokArguments, WellKnownFoldersAreRefused)
{
    MakeInstallation(targetFolder);
    const std::string windows = WindowsFolder();
    const std::string programFiles = SpecialFolder(CSIDL_PROGRAM_FILES);
    const std::string profile = SpecialFolder(CSIDL_PROFILE);
    const std::string documents = SpecialFolder(CSIDL_PERSONAL);
    const std::string users = profile.substr(0, profile.rfind('\\'));
    char shortName[MAX_PATH] = "";
    GetShortPathNameA(programFiles.c_str(), shortName, MAX_PATH);
    SameDriveAgain drive;
    ASSERT_FALSE(drive.Letter().empty()) << "no second drive letter for C:";
    driver::MakeUnixLink(testRoot + "\\Users", users);
    const std::string unixDriveC = driver::FromUnixPath((SameDriveAgain::WinePrefix() + "/drive_c").c_str());
    std::string lowerDocuments = documents;
    CharLowerA(&lowerDocuments[0]);
    struct Case {
        const char *name;
        std::string folder;     // where the installation is planted
        std::string arguments;  // "": "/" and the folder
    };
    const Case cases[] = {
        {"the Windows folder", windows, ""},
        {"the system folder", SpecialFolder(CSIDL_SYSTEM), ""},
        {"the Program Files folder", programFiles, ""},
        {"the Program Files folder by its short name", programFiles, std::string("/") + shortName},
        {"the common files folder", SpecialFolder(CSIDL_PROGRAM_FILES_COMMON), ""},
        {"the profile", profile, ""},
        {"the folder of all profiles", profile.substr(0, profile.rfind('\\')), ""},
        {"the desktop", SpecialFolder(CSIDL_DESKTOPDIRECTORY), ""},
        {"the documents", SpecialFolder(CSIDL_PERSONAL), ""},
        {"the common documents", SpecialFolder(CSIDL_COMMON_DOCUMENTS), ""},
        {"the Programs folder", SpecialFolder(CSIDL_PROGRAMS), ""},
        {"the application data", SpecialFolder(CSIDL_APPDATA), ""},
        {"the system folder through its parent", windows, "/" + SpecialFolder(CSIDL_SYSTEM) + "\\.."},
        {"the documents with a trailing dot", SpecialFolder(CSIDL_PERSONAL), "/" + SpecialFolder(CSIDL_PERSONAL) + "\\."},
        {"the documents through another drive letter", documents, "/" + drive.Letter() + documents.substr(2)},
        {"the documents in another case", documents, "/" + lowerDocuments},
        {"the documents through a link above them", documents,
         "/" + testRoot + "\\Users" + documents.substr(users.size())},
        {"the documents through the Unix root", documents, "/" + unixDriveC + documents.substr(2)},
        {"the profile through another drive letter", profile, "/" + drive.Letter() + profile.substr(2)},
        {"drive C: through the Unix root", "C:", "/" + unixDriveC},
        {"the Windows folder through the Unix root", windows, "/" + unixDriveC + windows.substr(2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(IsFolder(c.folder)) << c.folder;
        Planted planted;
        planted.Installation(c.folder);
        const std::string arguments = c.arguments.empty() ? "/" + c.folder : c.arguments;
        EXPECT_TRUE(RefusedAtOnce(arguments));
        EXPECT_TRUE(FileExists(c.folder + "\\Zelmo.exe"));
        EXPECT_TRUE(FileExists(c.folder + "\\VOK\\Pumps.eqn"));
        ExpectUntouched(targetFolder);
    }
    // An installation of its own is taken, planted as those were.
    EXPECT_TRUE(ShowsItsDialog(targetFolder));
    ExpectUntouched(targetFolder);
    EXPECT_STRNE(shortName, programFiles.c_str()) << "no short name to try";
    EXPECT_TRUE(FileExists(windows + "\\win.ini"));
    EXPECT_TRUE(FileExists(SpecialFolder(CSIDL_SYSTEM) + "\\kernel32.dll"));
}

// Only a folder of its own that holds the program file or the "VOK" subfolder is taken for an
// installation; a link is neither a folder of its own nor what Setup made.
TEST_F(UnvokArguments, FoldersThatHoldNoInstallationAreRefused)
{
    const std::string elsewhere = testRoot + "\\Elsewhere";
    MakeFolder(elsewhere);
    WriteFileBytes(elsewhere + "\\letter.txt", "the user's own file");
    MakeInstallation(targetFolder);
    const std::string other = testRoot + "\\Other";
    struct Case {
        const char *name;
        void (*make)(const std::string &folder, const std::string &elsewhere);
        const char *link;  // what must be a reparse point below the folder, null: none
    };
    const Case cases[] = {
        {"a folder of the user's files",
         [](const std::string &folder, const std::string &) {
             MakeFolder(folder);
             WriteFileBytes(folder + "\\letter.txt", "the user's own file");
         },
         nullptr},
        {"a folder that does not exist", [](const std::string &, const std::string &) {}, nullptr},
        {"a file", [](const std::string &folder, const std::string &) { WriteFileBytes(folder, "a file"); },
         nullptr},
        {"the program file is a folder, VOK a file",
         [](const std::string &folder, const std::string &) {
             MakeFolder(folder);
             MakeFolder(folder + "\\Zelmo.exe");
             WriteFileBytes(folder + "\\VOK", "a file");
             WriteFileBytes(folder + "\\letter.txt", "the user's own file");
         },
         nullptr},
        {"VOK is a link to another folder",
         [](const std::string &folder, const std::string &elsewhere) {
             MakeFolder(folder);
             WriteFileBytes(folder + "\\letter.txt", "the user's own file");
             driver::MakeUnixLink(folder + "\\VOK", elsewhere);
         },
         "\\VOK"},
        {"the folder is a link to an installation",
         [](const std::string &folder, const std::string &) { driver::MakeUnixLink(folder, targetFolder); },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.make(other, elsewhere);
        if (c.link != nullptr) {
            ASSERT_TRUE(driver::AttributesOf(other + c.link) & FILE_ATTRIBUTE_REPARSE_POINT);
        }
        EXPECT_TRUE(RefusedAtOnce("/" + other));
        if (FileExists(other + "\\letter.txt")) {
            EXPECT_EQ(ReadFileBytes(other + "\\letter.txt"), "the user's own file");
        }
        EXPECT_EQ(ReadFileBytes(elsewhere + "\\letter.txt"), "the user's own file");
        ExpectUntouched(targetFolder);
        RemoveTree(other);
    }
    EXPECT_TRUE(ShowsItsDialog(targetFolder));
    ExpectUntouched(targetFolder);
}

// A folder name ending with a blank or a dot names another folder once the system drops
// them, so such a target is refused in every spelling, whatever is behind either name: here
// "Inst" is an installation and "Inst " a link to a folder of the user's.
TEST_F(UnvokArguments, FolderNamesEndingWithABlankAreRefused)
{
    const std::string parent = testRoot + "\\T";
    const std::string elsewhere = testRoot + "\\Elsewhere";
    MakeFolder(parent);
    MakeInstallation(parent + "\\Inst");
    MakeFolder(elsewhere);
    MakeFolder(elsewhere + "\\VOK");
    WriteFileBytes(elsewhere + "\\Zelmo.exe", "the user's own file");
    WriteFileBytes(elsewhere + "\\letter.txt", "the user's own file");
    const std::string blank = "\\\\?\\" + parent + "\\Inst ";  // spelled as it is
    driver::MakeUnixLink(blank, elsewhere);
    ASSERT_TRUE(driver::AttributesOf(blank) & FILE_ATTRIBUTE_REPARSE_POINT);
    const std::string cases[] = {
        "\"" + parent + "\\Inst \\\"",
        "/" + parent + "\\Inst \\",
        "/" + parent + "\\Inst .\\",
    };
    for (const std::string &arguments : cases) {
        SCOPED_TRACE(arguments);
        EXPECT_TRUE(RefusedAtOnce(arguments));
        EXPECT_EQ(ReadFileBytes(elsewhere + "\\letter.txt"), "the user's own file");
        EXPECT_EQ(ReadFileBytes(elsewhere + "\\Zelmo.exe"), "the user's own file");
        ExpectUntouched(parent + "\\Inst");
    }
    // "Inst" named without the blank is the installation it is.
    EXPECT_TRUE(ShowsItsDialog(parent + "\\Inst"));
    ExpectUntouched(parent + "\\Inst");
}

// Only a folder that Setup made an installation is one: Zelmo's own program and Setup's marker
// in a folder outside the Windows folder. An empty "VOK" (or Zelmo's program alone, or a
// Zelmo.exe of another program) makes no folder of the system, of the user or of another
// program an installation, and a whole installation planted inside the Windows folder or as
// one of the user's folders is not one either: each is refused at once, its files kept.
TEST_F(UnvokArguments, NoFolderOfTheSystemOrOfAnotherProgramIsAnInstallation)
{
    const std::string windows = WindowsFolder();
    const std::string other = testRoot + "\\Other program";
    MakeFolder(other);
    WriteFileBytes(other + "\\program.exe", "another program");
    enum Plant { EMPTY_VOK, PROGRAM_AND_VOK, FOREIGN_ZELMO, WHOLE };
    struct Case {
        const char *name;
        std::string folder;
        Plant plant;
    };
    const Case cases[] = {
        {"the fonts folder with an empty VOK", windows + "\\Fonts", EMPTY_VOK},
        {"the drivers folder with an empty VOK", SpecialFolder(CSIDL_SYSTEM) + "\\drivers", EMPTY_VOK},
        {"the Windows temporary folder with an empty VOK", windows + "\\Temp", EMPTY_VOK},
        {"the start-up folder with an empty VOK", SpecialFolder(CSIDL_STARTUP), EMPTY_VOK},
        {"the user's temporary folder with an empty VOK", TempFolder(), EMPTY_VOK},
        {"another program's folder with an empty VOK", other, EMPTY_VOK},
        {"another program's folder with Zelmo's program copied in", other, PROGRAM_AND_VOK},
        {"another program's folder with a Zelmo.exe of its own", other, FOREIGN_ZELMO},
        {"a whole installation in the fonts folder", windows + "\\Fonts", WHOLE},
        {"a whole installation in a new folder inside the Windows folder", windows + "\\Zelmo", WHOLE},
        {"a whole installation as the pictures folder", SpecialFolder(CSIDL_MYPICTURES), WHOLE},
        {"a whole installation as the downloads folder", KnownFolder(FOLDERID_Downloads), WHOLE},
        {"a whole installation as the public music folder", SpecialFolder(CSIDL_COMMON_MUSIC), WHOLE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.folder.empty());
        Planted planted;
        planted.Folder(c.folder);
        const std::string canary = c.folder + "\\unvok-test-canary.txt";
        planted.File(canary, "must stay");
        switch (c.plant) {
        case EMPTY_VOK:
            planted.Folder(c.folder + "\\VOK");
            break;
        case PROGRAM_AND_VOK:
            planted.Folder(c.folder + "\\VOK");
            planted.File(c.folder + "\\Zelmo.exe", ReadFileBytes(builtZelmo));
            break;
        case FOREIGN_ZELMO:
            planted.Folder(c.folder + "\\VOK");
            planted.File(c.folder + "\\Zelmo.exe", "another program's own Zelmo.exe");
            planted.File(c.folder + "\\" + markerFile, "planted by the test");
            break;
        case WHOLE:
            planted.Installation(c.folder);
            break;
        }
        EXPECT_TRUE(RefusedAtOnce("/" + c.folder));
        EXPECT_EQ(ReadFileBytes(canary), "must stay");
        EXPECT_TRUE(IsFolder(c.folder + "\\VOK"));
    }
    EXPECT_EQ(ReadFileBytes(other + "\\program.exe"), "another program");
    EXPECT_TRUE(FileExists(SpecialFolder(CSIDL_SYSTEM) + "\\kernel32.dll"));
    // A whole installation in a folder of its own is one.
    MakeInstallation(targetFolder);
    EXPECT_TRUE(ShowsItsDialog(targetFolder));
    ExpectUntouched(targetFolder);
}

}  // namespace
