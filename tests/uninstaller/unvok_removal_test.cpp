// What Unvok removes, and the links and swaps it does not follow.
#include "tests/uninstaller/unvok_support.h"

namespace {

using namespace unvok;

// ---------------------------------------------------------------------------------------------
// The removal

using UnvokRemoval = UnvokTest;

// The forms of the argument that name the same folder all remove the whole installation.
TEST_F(UnvokRemoval, OkRemovesTheWholeInstallation)
{
    struct Case {
        const char *name;
        std::string arguments;
    };
    const Case cases[] = {
        {"without trailing backslash", "/" + targetFolder},
        {"with trailing backslash", "/" + targetFolder + "\\"},
        {"through the parent of its VOK subfolder", "/" + targetFolder + "\\VOK\\.."},
        {"after blanks, any first character", "    x" + targetFolder},
        {"lower-case drive letter", "/c" + targetFolder.substr(1)},
        {"in double quotes", "\"" + targetFolder + "\""},
        {"in double quotes with trailing backslash", "\"" + targetFolder + "\\\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeInstallation(targetFolder);
        WritePrivateProfileStringA("Rename", "NUL", NULL, WininitPath().c_str());
        Process unvok;
        ASSERT_TRUE(StartUnvok(unvok, c.arguments));
        HWND dialog = WaitForDialog(unvok);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(PressOkAndWait(unvok, dialog), 0u);
        EXPECT_FALSE(FileExists(targetFolder));
        ExpectRegistryAndShortcutsRemoved();
        EXPECT_TRUE(FileExists(unvokCopy)) << "a folder outside the target is left alone";
    }
}

// A file in a folder below "VOK" keeps that folder, "VOK" and the target folder; every other
// step is done all the same, and a folder beside "VOK" is kept too.
TEST_F(UnvokRemoval, FilesBelowVokKeepTheirFolders)
{
    MakeInstallation(targetFolder);
    MakeFolder(targetFolder + "\\VOK\\Old");
    WriteFileBytes(targetFolder + "\\VOK\\Old\\kept.eqn", "kept");
    MakeFolder(targetFolder + "\\Other");
    WriteFileBytes(targetFolder + "\\Other\\kept.txt", "kept");
    MakeFolder(targetFolder + "\\Empty");

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog, KEPT), 0u);

    for (const char *name : installedFiles)
        EXPECT_FALSE(FileExists(targetFolder + "\\" + name)) << name;
    EXPECT_TRUE(FileExists(targetFolder + "\\VOK\\Old\\kept.eqn"));
    EXPECT_TRUE(FileExists(targetFolder + "\\Other\\kept.txt"));
    EXPECT_TRUE(IsFolder(targetFolder + "\\Empty"));
    ExpectRegistryAndShortcutsRemoved();
}

// Links inside the installation are never followed: what they point to keeps its files and
// folders, and the links stay (so the folders holding them do too).
TEST_F(UnvokRemoval, LinksInsideTheInstallationAreNotFollowed)
{
    const std::string vokElsewhere = testRoot + "\\Equations elsewhere";
    const std::string otherElsewhere = testRoot + "\\Other elsewhere";
    for (const std::string &folder : {vokElsewhere, otherElsewhere}) {
        MakeFolder(folder);
        WriteFileBytes(folder + "\\kept.eqn", "kept");
    }
    MakeInstallation(targetFolder);
    RemoveTree(targetFolder + "\\VOK");
    driver::MakeUnixLink(targetFolder + "\\VOK", vokElsewhere);
    driver::MakeUnixLink(targetFolder + "\\Other", otherElsewhere);
    ASSERT_TRUE(driver::AttributesOf(targetFolder + "\\VOK") & FILE_ATTRIBUTE_REPARSE_POINT);

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog, KEPT), 0u);

    for (const std::string &folder : {vokElsewhere, otherElsewhere}) {
        EXPECT_TRUE(IsFolder(folder)) << folder;
        EXPECT_EQ(ReadFileBytes(folder + "\\kept.eqn"), "kept") << folder;
    }
    EXPECT_TRUE(driver::AttributesOf(targetFolder + "\\VOK") & FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_FALSE(FileExists(targetFolder + "\\Zelmo.exe"));
    EXPECT_FALSE(FileExists(targetFolder + "\\VOK.eqn"));
    ExpectRegistryAndShortcutsRemoved();
}

// File links, which Wine shows as plain files, are never followed: the files they lead to stay
// with their bytes, and the links stay (so do the folders holding them).
TEST_F(UnvokRemoval, FileLinksAreNotFollowed)
{
    const std::string elsewhere = testRoot + "\\Elsewhere";
    MakeFolder(elsewhere);
    WriteFileBytes(elsewhere + "\\letter.txt", "the user's own file");
    WriteFileBytes(elsewhere + "\\pumps.eqn", "the user's own equations");
    MakeInstallation(targetFolder);
    driver::MakeUnixLink(targetFolder + "\\linked letter.txt", elsewhere + "\\letter.txt");
    driver::MakeUnixLink(targetFolder + "\\VOK\\linked.eqn", elsewhere + "\\pumps.eqn");

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog, KEPT), 0u);

    EXPECT_EQ(ReadFileBytes(elsewhere + "\\letter.txt"), "the user's own file");
    EXPECT_EQ(ReadFileBytes(elsewhere + "\\pumps.eqn"), "the user's own equations");
    for (const char *name : installedFiles)
        EXPECT_FALSE(FileExists(targetFolder + "\\" + name)) << name;
    EXPECT_TRUE(FileExists(targetFolder + "\\VOK\\linked.eqn"));
    ExpectRegistryAndShortcutsRemoved();
}

// Names are taken exactly as they are. Fullwidth names that the code page would turn into
// "..\..\windows\system32\..." (and, in VOK, "..\..\..\windows\...") are files of the
// installation like any other and go with it, while the files of those names in the system's
// folders stay; Cyrillic names, which the code page cannot spell at all, go as well, so the
// installation is removed whole.
TEST_F(UnvokRemoval, NamesAreTakenExactly)
{
    const std::string sentinel = "unvok-test-sentinel.txt";
    Planted planted;
    planted.File(SpecialFolder(CSIDL_SYSTEM) + "\\" + sentinel, "must stay");
    planted.File(WindowsFolder() + "\\" + sentinel, "must stay");
    MakeInstallation(targetFolder);
    const std::wstring up = L"\xFF0E\xFF0E\xFF3C";  // "..\" in fullwidth forms
    const std::wstring folder = Wide(targetFolder);
    const std::wstring names[] = {
        folder + L"\\" + up + up + L"windows\xFF3Csystem32\xFF3C" + Wide(sentinel),
        folder + L"\\VOK\\" + up + up + up + L"windows\xFF3C" + Wide(sentinel),
        folder + L"\\\x0416\x0443\x043A.txt",
        folder + L"\\VOK\\\x0416\x0443\x043A.eqn",
    };
    for (const std::wstring &name : names)
        WriteFileBytes(name, "a file of the installation");

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog), 0u);

    EXPECT_EQ(ReadFileBytes(SpecialFolder(CSIDL_SYSTEM) + "\\" + sentinel), "must stay");
    EXPECT_EQ(ReadFileBytes(WindowsFolder() + "\\" + sentinel), "must stay");
    for (const std::wstring &name : names)
        EXPECT_FALSE(FileExists(name));
    EXPECT_FALSE(FileExists(targetFolder));
    ExpectRegistryAndShortcutsRemoved();
}

// The folder is known by its identity, taken once before the dialog: a folder above it swapped
// for a link, or the folder itself swapped for another one, while the dialog waits for OK, and
// nothing of either folder is deleted, nor the shortcuts and the uninstall entry.
TEST_F(UnvokRemoval, FoldersSwappedBeforeOkAreLeftAlone)
{
    const std::string apps = testRoot + "\\Apps";
    const std::string moved = testRoot + "\\Apps moved";
    const std::string victim = testRoot + "\\Victim";
    struct Case {
        const char *name;
        void (*swap)(const std::string &apps, const std::string &moved, const std::string &victim);
        std::string installation;  // where the installation is after the swap
    };
    const Case cases[] = {
        {"a folder above it swapped for a link", SwapForLink, moved + "\\Zelmo"},
        {"the folder itself swapped for another one",
         [](const std::string &apps, const std::string &moved, const std::string &victim) {
             MakeFolder(moved);
             ASSERT_TRUE(MoveFileA((apps + "\\Zelmo").c_str(), (moved + "\\Zelmo").c_str()));
             ASSERT_TRUE(MoveFileA((victim + "\\Zelmo").c_str(), (apps + "\\Zelmo").c_str()));
         },
         moved + "\\Zelmo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTree(apps);
        RemoveTree(moved);
        RemoveTree(victim);
        MakeFolder(apps);
        MakeInstallation(apps + "\\Zelmo");
        MakeFolder(victim);
        MakeFolder(victim + "\\Zelmo");
        MakeFolder(victim + "\\Zelmo\\VOK");
        for (const char *name : {"Zelmo.exe", "letter.txt", "VOK\\Mine.eqn"})
            WriteFileBytes(victim + "\\Zelmo\\" + name, "the user's own file");
        Process unvok;
        ASSERT_TRUE(StartUnvok(unvok, "/" + apps + "\\Zelmo"));
        HWND dialog = WaitForDialog(unvok);
        ASSERT_TRUE(dialog);
        c.swap(apps, moved, victim);
        EXPECT_EQ(PressOkAndWait(unvok, dialog, STOPPED), 0u);

        for (const char *name : {"Zelmo.exe", "letter.txt", "VOK\\Mine.eqn"})
            EXPECT_EQ(ReadFileBytes(apps + "\\Zelmo\\" + name), "the user's own file") << name;
        for (const char *name : installedFiles)
            EXPECT_TRUE(FileExists(c.installation + "\\" + name)) << name;
        EXPECT_TRUE(FileExists(ProgramsShortcut()));
        EXPECT_TRUE(FileExists(DesktopShortcut()));
        EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
    }
}

// The folder swapped for a link to another folder while the removal runs: every deletion looks
// first whether the folder is still the one it was, so the removal stops there. Of the other
// folder's files (of the same names) at most the one whose deletion was under way can go.
TEST_F(UnvokRemoval, AFolderSwappedDuringTheRemovalStopsIt)
{
    const int count = 4000;
    const std::string victim = testRoot + "\\Victim";
    const std::string moved = testRoot + "\\Zelmo moved";
    MakeInstallation(targetFolder);
    MakeFolder(victim);
    for (int i = 0; i < count; ++i) {
        const std::string name = "\\file" + std::to_string(i) + ".txt";
        WriteFileBytes(targetFolder + name, "a file of the installation");
        WriteFileBytes(victim + name, "the user's own file");
    }
    const int installed = FilesIn(targetFolder);

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    // Posted: a sent click would return only once the removal is over.
    PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(driver::WaitFor([&] { return FilesIn(targetFolder) < installed - 20; }, 30000));
    SwapForLink(targetFolder, moved, victim);
    EXPECT_TRUE(driver::WaitFor([&] { return !ResultText(dialog).empty(); }, 60000));
    EXPECT_EQ(CloseResult(unvok, dialog, STOPPED), 0u);

    ASSERT_GT(FilesIn(moved), 0) << "the removal was over before the swap: nothing to judge";
    EXPECT_GE(FilesIn(victim), count - 1);
    EXPECT_TRUE(FileExists(ProgramsShortcut()));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
}

// Registry links are never followed: a settings key or uninstall entry that is a link to
// another key is left, and so is the key it leads to; the rest of the removal is done.
TEST_F(UnvokRemoval, RegistryLinksAreNotFollowed)
{
    struct Case {
        const char *name;
        HKEY root;
        const char *link;
    };
    const Case cases[] = {
        {"the settings key", HKEY_CURRENT_USER, settingsKey},
        {"the uninstall entry", HKEY_LOCAL_MACHINE, uninstallKey},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Installation what;
        what.settings = c.root != HKEY_CURRENT_USER;
        what.uninstallEntry = c.root != HKEY_LOCAL_MACHINE;
        MakeInstallation(targetFolder, what);
        RegistryLink link(c.root, c.link);
        Process unvok;
        ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
        HWND dialog = WaitForDialog(unvok);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(PressOkAndWait(unvok, dialog, KEPT), 0u);

        EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, RegistryLink::targetKey, "Kept"), "yes");
        EXPECT_FALSE(FileExists(targetFolder));
        EXPECT_FALSE(FileExists(ProgramsShortcut()));
        if (c.root == HKEY_CURRENT_USER) {
            EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
        } else {
            EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, settingsKey));
        }
    }
}

// Nothing but the folder left to remove: the missing shortcuts, settings key and uninstall entry
// are no error, and nothing is shown but the dialog.
TEST_F(UnvokRemoval, MissingPartsAreNoError)
{
    Installation bare;
    bare.settings = bare.shortcuts = bare.uninstallEntry = false;
    MakeInstallation(targetFolder, bare);
    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    HWND ok = GetDlgItem(dialog, IDOK);
    SendMessageA(ok, BM_CLICK, 0, 0);
    std::vector<HWND> shown = driver::VisibleWindowsOf(unvok.Id());
    EXPECT_EQ(shown.size(), 1u) << "a message besides the dialog";
    EXPECT_EQ(unvok.WaitExit(10000), 0u);
    EXPECT_FALSE(FileExists(targetFolder));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, settingsParent));
}

// Paths that do not fit the 256-byte buffer are never built: the longest folder accepted is
// removed except for the file whose path would not fit; one character more is refused (its
// program's path would not fit).
TEST_F(UnvokRemoval, LongPathsStayInsideTheBuffer)
{
    // With "\Zelmo.exe" (or Setup's "\Zelmo.ins") the folder fills 255 bytes and the ending NUL.
    std::string longest = testRoot + "\\";
    longest += std::string(245 - longest.size(), 'z');
    ASSERT_EQ(longest.size(), 245u);
    const std::string fits = longest + "\\ab";                 // 248 characters
    const std::string tooLong = longest + "\\abcdefghijk.txt";  // 262 characters
    const std::string vokFile = longest + "\\VOK\\abcde";       // 255 characters

    MakeFolder(longest + "y");
    MakeFolder(longest + "y\\VOK");
    MakeEvidence(longest + "y");
    WriteFileBytes(longest + "y\\ab", "one character too long");
    Process refused;
    ASSERT_TRUE(StartUnvok(refused, "/" + longest + "y"));
    EXPECT_EQ(WaitForDialog(refused, 3000), (HWND)NULL);
    EXPECT_EQ(refused.WaitExit(5000), 0u);
    EXPECT_TRUE(FileExists(longest + "y\\ab"));

    MakeFolder(longest);
    MakeFolder(longest + "\\VOK");
    MakeEvidence(longest);
    WriteFileBytes(fits, "x");
    WriteFileBytes(tooLong, "x");
    WriteFileBytes(vokFile, "x");
    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + longest));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog, KEPT), 0u);
    EXPECT_FALSE(FileExists(fits));
    EXPECT_FALSE(FileExists(vokFile));
    EXPECT_FALSE(FileExists(longest + "\\VOK"));
    EXPECT_TRUE(FileExists(tooLong));
}

// Everything of the installation goes, whatever its name or attribute: names with two dots
// inside or at the start, read-only files, a read-only shortcut, and the
// settings key and uninstall entry with keys below them. The dialog then says the removal is
// whole, and closes by itself.
TEST_F(UnvokRemoval, RemovesWhatIsTheInstallations)
{
    MakeInstallation(targetFolder);
    const std::string names[] = {
        targetFolder + "\\a..b.txt",
        targetFolder + "\\..hidden",
        targetFolder + "\\VOK\\pumps..old.eqn",
        targetFolder + "\\read-only.txt",
        targetFolder + "\\VOK\\read-only.eqn",
    };
    for (const std::string &name : names)
        WriteFileBytes(name, "a file of the installation");
    for (const std::string &name : {names[3], names[4], ProgramsShortcut(), DesktopShortcut()})
        ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY)) << name;
    const std::string settingsBelow = std::string(settingsKey) + "\\Window\\Place";
    const std::string entryBelow = std::string(uninstallKey) + "\\Details";
    WriteString(HKEY_CURRENT_USER, settingsBelow.c_str(), "X", "12");
    WriteString(HKEY_LOCAL_MACHINE, entryBelow.c_str(), "Note", "a key below the entry");

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog, REMOVED), 0u);

    for (const std::string &name : names)
        EXPECT_FALSE(FileExists(name)) << name;
    EXPECT_FALSE(FileExists(targetFolder));
    ExpectRegistryAndShortcutsRemoved();
}

// Unvok.exe in the Windows folder a link: the system would delete what it leads to at the
// restart, so no deletion is asked for (neither in "Wininit.ini" nor in the system's list),
// the link stays and the dialog says something was kept.
TEST_F(UnvokRemoval, NoDeletionThroughALinkIsScheduled)
{
    ASSERT_FALSE(FileExists(InstalledUnvok())) << "left by someone else";
    const std::string canary = testRoot + "\\canary.exe";
    WriteFileBytes(canary, "must stay");
    driver::MakeUnixLink(InstalledUnvok(), canary);
    struct Unlinked {
        ~Unlinked() { RemoveUnixLink(InstalledUnvok()); }
    } unlinked;
    MakeInstallation(targetFolder);
    WritePrivateProfileStringA("Rename", "NUL", NULL, WininitPath().c_str());

    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog, KEPT), 0u);

    EXPECT_FALSE(FileExists(targetFolder));
    EXPECT_EQ(ReadFileBytes(canary), "must stay");
    char value[MAX_PATH] = "";
    GetPrivateProfileStringA("Rename", "NUL", "", value, sizeof value, WininitPath().c_str());
    EXPECT_STREQ(value, "");
    for (const std::string &entry : PendingRenames())
        EXPECT_NE(lstrcmpiA(entry.c_str(), ("\\??\\" + InstalledUnvok()).c_str()), 0) << entry;
}

}  // namespace
