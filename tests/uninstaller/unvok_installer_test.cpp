// Setup and Unvok together: what Setup makes, which folders it takes, and Unvok removing it.
#include "tests/uninstaller/unvok_support.h"

namespace {

using namespace unvok;

// ---------------------------------------------------------------------------------------------
// Setup and Unvok together

using UnvokInstaller = UnvokTest;

const std::string installFolder = testRoot + "\\Program Files\\Zelmo";

DWORD RunSetup(const std::string &folder)
{
    Process setup;
    if (!setup.Start(builtSetup, "\"" + builtSetup + "\" /S /D=" + folder))
        return 1000;
    return setup.WaitExit(60000);
}

// The target of a shortcut file and its working folder.
void ReadShortcut(const std::string &path, std::string *target, std::string *folder)
{
    *target = *folder = "<unreadable>";
    IShellLinkA *link = NULL;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                (void **)&link)))
        return;
    IPersistFile *file = NULL;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void **)&file))) {
        std::wstring wide(path.begin(), path.end());
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))) {
            char text[MAX_PATH] = "";
            link->GetPath(text, MAX_PATH, NULL, 0);
            *target = text;
            text[0] = '\0';
            link->GetWorkingDirectory(text, MAX_PATH);
            *folder = text;
        }
        file->Release();
    }
    link->Release();
}

// Setup installs everything silently into Program Files; the uninstall entry's command starts
// Unvok, which shows its dialog and on OK removes all that Setup made and the settings Zelmo
// writes.
TEST_F(UnvokInstaller, UninstallEntryRemovesWhatSetupMade)
{
    const std::string programFiles = SpecialFolder(CSIDL_PROGRAM_FILES);
    const std::string installFolder = programFiles + "\\Zelmo";
    ASSERT_FALSE(FileExists(installFolder)) << "left by someone else";
    struct Removed {
        std::string folder;
        ~Removed() { RemoveTree(folder); }
    } removed = {installFolder};
    ASSERT_EQ(RunSetup(installFolder), 0u);

    EXPECT_EQ(ReadFileBytes(installFolder + "\\Zelmo.exe"), ReadFileBytes(builtZelmo));
    EXPECT_EQ(ReadFileBytes(installFolder + "\\VOK.eqn"), ReadFileBytes(builtSampleEqn));
    EXPECT_EQ(ReadFileBytes(installFolder + "\\VOK.ref"), ReadFileBytes(builtSampleRef));
    EXPECT_EQ(ReadFileBytes(installFolder + "\\Zelmo.hlp"), ReadFileBytes(builtHelp));
    EXPECT_FALSE(ReadFileBytes(builtHelp).empty());
    EXPECT_EQ(ReadFileBytes(installFolder + "\\Zelmo.htm"), ReadFileBytes(builtHelpPage));
    EXPECT_FALSE(ReadFileBytes(builtHelpPage).empty());
    EXPECT_TRUE(IsFolder(installFolder + "\\VOK"));
    EXPECT_EQ(ReadFileBytes(InstalledUnvok()), ReadFileBytes(builtUnvok));
    CoInitialize(NULL);
    for (const std::string &shortcut : {ProgramsShortcut(), DesktopShortcut()}) {
        SCOPED_TRACE(shortcut);
        std::string target, folder;
        ReadShortcut(shortcut, &target, &folder);
        EXPECT_EQ(lstrcmpiA(target.c_str(), (installFolder + "\\Zelmo.exe").c_str()), 0) << target;
        EXPECT_EQ(lstrcmpiA(folder.c_str(), installFolder.c_str()), 0) << folder;
    }
    CoUninitialize();
    EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayName"), "Zelmo");
    const std::string command = StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString");
    EXPECT_EQ(command, "\"" + InstalledUnvok() + "\" /" + installFolder);
    // What the list of installed programs shows: version, maker and size (in kilobytes).
    EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayVersion"), "1.00A");
    EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "Publisher"), "Brenhold");
    DWORD size = 0;
    EXPECT_TRUE(driver::ReadNumber(HKEY_LOCAL_MACHINE, uninstallKey, "EstimatedSize", &size));
    // Every file Setup wrote, whatever their list: each counts whole kilobytes at most.
    size_t bytes = ReadFileBytes(InstalledUnvok()).size(), files = 1;
    for (const std::string &folder : {installFolder, installFolder + "\\VOK"})
        for (const std::string &name : NamesIn(folder))
            if (name != markerFile && !IsFolder(folder + "\\" + name)) {
                bytes += ReadFileBytes(folder + "\\" + name).size();
                ++files;
            }
    EXPECT_GE(size, bytes / 1024);
    EXPECT_LE(size, bytes / 1024 + files + 1);
    EXPECT_FALSE(ReadFileBytes(installFolder + "\\" + markerFile).empty());

    // Zelmo runs from the installed folder, opens the sample library beside it and, on
    // File > Close, keeps that file and an orderly end in its settings.
    RegDeleteKeyA(HKEY_CURRENT_USER, settingsKey);
    Process zelmo;
    ASSERT_TRUE(zelmo.Start(installFolder + "\\Zelmo.exe", "\"" + installFolder + "\\Zelmo.exe\""));
    HWND main = driver::WaitForWindow(zelmo.Id(), "vok", "Zelmo", 10000);
    ASSERT_TRUE(main != NULL);
    PostMessageA(main, WM_COMMAND, 106, 0);
    EXPECT_EQ(zelmo.WaitExit(10000), 0u);
    EXPECT_EQ(StringValue(HKEY_CURRENT_USER, settingsKey, "File"), installFolder + "\\VOK.eqn");
    DWORD open = 0;
    EXPECT_TRUE(driver::ReadNumber(HKEY_CURRENT_USER, settingsKey, "Open", &open));
    EXPECT_EQ(open, 1u);
    WriteFileBytes(installFolder + "\\VOK\\Mine.eqn", "the user's own equations");

    Process unvok;
    ASSERT_TRUE(unvok.Start("", command));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(WindowText(GetDlgItem(dialog, IDOK)), "&OK");
    EXPECT_EQ(PressOkAndWait(unvok, dialog), 0u);

    EXPECT_FALSE(FileExists(installFolder));
    EXPECT_TRUE(IsFolder(programFiles));
    ExpectRegistryAndShortcutsRemoved();
    // The NT family's own list of deletions at restart names Unvok, with no new name.
    std::vector<std::string> pending = PendingRenames();
    bool scheduled = false;
    for (size_t i = 0; i + 1 < pending.size(); i += 2)
        if (lstrcmpiA(pending[i].c_str(), ("\\??\\" + InstalledUnvok()).c_str()) == 0 && pending[i + 1].empty())
            scheduled = true;
    EXPECT_TRUE(scheduled);
}

// Setup never installs where Unvok would empty a folder that is not Zelmo's. (A drive's root
// NSIS itself never takes from /D.)
TEST_F(UnvokInstaller, RefusesFoldersUnvokMustNotEmpty)
{
    const std::string used = testRoot + "\\Documents";
    MakeFolder(used);
    WriteFileBytes(used + "\\letter.txt", "the user's own file");
    struct Case {
        const char *name;
        std::string folder;
    };
    const Case cases[] = {
        {"a folder holding other files", used},
        {"the Windows folder", WindowsFolder()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunSetup(c.folder), 2u);
        EXPECT_FALSE(FileExists(c.folder + "\\Zelmo.exe"));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
    }
    EXPECT_EQ(ReadFileBytes(used + "\\letter.txt"), "the user's own file");
}

// Setup and Unvok judge a folder by the same rules: what Setup installs into, Unvok removes
// again, whole; what Unvok refuses, a silent Setup refuses with exit code 2 and installs
// nothing. (Setup refuses a little more: folders holding other files, and the longest
// folders Unvok would take but could not empty, since "\GRAVITATION.eqn", the longest name of
// Setup's files, would not fit its paths.)
TEST_F(UnvokInstaller, SetupAndUnvokAgreeOnTheFolder)
{
    MakeInstallation(targetFolder);  // what the relative forms name from the test root
    const std::string used = testRoot + "\\Letters";
    MakeFolder(used);
    WriteFileBytes(used + "\\letter.txt", "the user's own file");
    driver::MakeUnixLink(testRoot + "\\Link", targetFolder);
    MakeFolder(testRoot + "\\Inst ");
    // 239 characters: with "\GRAVITATION.eqn" and its NUL it fills Unvok's 256-byte buffer;
    // Unvok itself takes folders of up to 245.
    const std::string longest = testRoot + "\\" + std::string(239 - testRoot.size() - 1, 'L');
    const std::string beyondUnvok = testRoot + "\\" + std::string(248 - testRoot.size() - 1, 'L');
    const std::string programFiles = SpecialFolder(CSIDL_PROGRAM_FILES);
    char shortName[MAX_PATH] = "";
    GetShortPathNameA(programFiles.c_str(), shortName, MAX_PATH);
    ASSERT_STRNE(shortName, programFiles.c_str()) << "no short name to try";
    const std::string profile = SpecialFolder(CSIDL_PROFILE);

    enum Unvok { REMOVES, REFUSES, NOT_ASKED };
    struct Case {
        const char *name;
        std::string folder;   // as given to Setup's /D= and after Unvok's skipped character
        DWORD setupCode;
        Unvok unvok;
        std::string planted;  // where a Setup refused, an installation is planted for Unvok
        std::string installed;  // where Setup installs, when it does
    };
    const std::string dotted = testRoot + "\\Spare\\..\\Zelmo dotted";
    const Case cases[] = {
        {"a new folder", installFolder, 0, REMOVES, "", installFolder},
        {"dot components", dotted, 0, REMOVES, "", testRoot + "\\Zelmo dotted"},
        {"the longest folder", longest, 0, REMOVES, "", longest},
        {"one character longer", longest + "L", 2, NOT_ASKED, "", ""},
        {"too long for Unvok", beyondUnvok, 2, REFUSES, beyondUnvok, ""},
        {"a drive's root", "C:\\", 2, REFUSES, "C:", ""},
        {"drive-relative", "C:Zelmo", 2, REFUSES, "", ""},
        {"relative", "Zelmo", 2, REFUSES, "", ""},
        {"a network path", "\\\\server\\share\\Zelmo", 2, REFUSES, "", ""},
        {"the Windows folder by dot components", testRoot + "\\..\\windows", 2, REFUSES, WindowsFolder(), ""},
        {"the system folder", SpecialFolder(CSIDL_SYSTEM), 2, REFUSES, SpecialFolder(CSIDL_SYSTEM), ""},
        {"the Program Files folder", programFiles, 2, REFUSES, programFiles, ""},
        {"the Program Files folder by its short name", shortName, 2, REFUSES, programFiles, ""},
        {"the profile", profile, 2, REFUSES, profile, ""},
        {"the folder of all profiles", profile.substr(0, profile.rfind('\\')), 2, REFUSES,
         profile.substr(0, profile.rfind('\\')), ""},
        {"the desktop", SpecialFolder(CSIDL_DESKTOPDIRECTORY), 2, REFUSES, SpecialFolder(CSIDL_DESKTOPDIRECTORY), ""},
        {"the documents", SpecialFolder(CSIDL_PERSONAL), 2, REFUSES, SpecialFolder(CSIDL_PERSONAL), ""},
        {"a folder of the user's files", used, 2, REFUSES, "", ""},
        {"a link to an installation", testRoot + "\\Link", 2, REFUSES, "", ""},
        {"a folder name ending with a blank", testRoot + "\\Inst \\Zelmo", 2, REFUSES, testRoot + "\\Inst \\Zelmo", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Process setup;
        ASSERT_TRUE(setup.Start(builtSetup, "\"" + builtSetup + "\" /S /D=" + c.folder));
        EXPECT_EQ(setup.WaitExit(60000), c.setupCode);
        if (c.setupCode != 0) {
            EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
            if (!c.planted.empty()) {
                EXPECT_FALSE(FileExists(c.planted + "\\Zelmo.exe"));
            }
            if (c.unvok == REFUSES) {
                Planted planted;
                if (!c.planted.empty())
                    planted.Installation(c.planted);
                EXPECT_TRUE(RefusedAtOnce("/" + c.folder, testRoot));
                if (!c.planted.empty()) {
                    EXPECT_TRUE(FileExists(c.planted + "\\Zelmo.exe"));
                }
            }
            continue;
        }
        EXPECT_TRUE(FileExists(c.installed + "\\Zelmo.exe"));
        const std::string command = StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString");
        EXPECT_EQ(command, "\"" + InstalledUnvok() + "\" /" + c.installed);
        Process unvok;
        ASSERT_TRUE(unvok.Start("", command));
        HWND dialog = WaitForDialog(unvok);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(PressOkAndWait(unvok, dialog), 0u);
        EXPECT_FALSE(FileExists(c.installed));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
    }
    EXPECT_EQ(ReadFileBytes(used + "\\letter.txt"), "the user's own file");
    for (const char *name : installedFiles)
        EXPECT_TRUE(FileExists(targetFolder + "\\" + name)) << name;
}

// A window on the desktop finds its way to the user: without /S a refused folder is explained
// in a message, when Setup starts with it and again when the folder page is left with it.
TEST_F(UnvokInstaller, AnInteractiveSetupExplainsARefusal)
{
    const std::string system = SpecialFolder(CSIDL_SYSTEM);
    Process setup;
    ASSERT_TRUE(setup.Start(builtSetup, "\"" + builtSetup + "\" /D=" + system));
    // A message box has the caption alone; the main window adds the page's name to it.
    auto waitForBox = [&] { return driver::WaitForMessageBox(setup.Id(), "Zelmo Setup", 10000).box; };
    HWND box = waitForBox();
    ASSERT_TRUE(box);
    std::string text = WindowText(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(text.find(system), std::string::npos) << text;
    EXPECT_NE(text.find("folder of the system"), std::string::npos) << text;
    driver::PressButton(box, IDOK);

    HWND main = driver::WaitForWindow(setup.Id(), "#32770", "Zelmo Setup: Installation Folder", 10000);
    ASSERT_TRUE(main);
    // The folder field of the page (control 1019 of the page inside) shows the folder asked for.
    HWND page = FindWindowExA(main, nullptr, "#32770", nullptr);
    wchar_t shown[MAX_PATH] = L"";
    SendMessageW(GetDlgItem(page, 1019), WM_GETTEXT, MAX_PATH, (LPARAM)shown);
    EXPECT_EQ(std::wstring(shown), std::wstring(system.begin(), system.end()));
    // The folder page's Install button: posted, since the message box it opens is modal.
    PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(main, IDOK));
    box = waitForBox();
    ASSERT_TRUE(box);
    text = WindowText(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(text.find("folder of the system"), std::string::npos) << text;
    driver::PressButton(box, IDOK);
    EXPECT_TRUE(IsWindowVisible(main)) << "the folder page stays to choose again";

    PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(main, IDCANCEL));
    EXPECT_NE(setup.WaitExit(10000), (DWORD)STILL_ACTIVE);
    EXPECT_FALSE(FileExists(system + "\\Zelmo.exe"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
}

// Setup and Unvok name the folder alike: a folder whose name the code page cannot spell exactly
// (it would become another folder's name, or question marks) is refused by both, and the folder
// that the code page's spelling names is left alone.
TEST_F(UnvokInstaller, FoldersTheCodePageCannotSpellAreRefused)
{
    Installation filesOnly;
    filesOnly.settings = filesOnly.shortcuts = filesOnly.uninstallEntry = false;
    MakeInstallation(targetFolder, filesOnly);  // where "Ｚelmo" lands
    const std::string sibling = testRoot + "\\Sibling";  // where "Ｎ＼..＼Sibling" lands
    MakeInstallation(sibling, filesOnly);
    const std::wstring root = Wide(testRoot);
    const std::wstring cyrillic = root + L"\\\x0416\x0443\x043A";
    MakeFolder(cyrillic);
    MakeFolder(cyrillic + L"\\VOK");
    WriteFileBytes(cyrillic + L"\\Zelmo.exe", "an installation made by hand");
    struct Case {
        const char *name;
        std::wstring folder;
    };
    const Case cases[] = {
        {"fullwidth letter and backslashes", root + L"\\\xFF2E\xFF3C..\xFF3CSibling"},
        {"a fullwidth letter", root + L"\\\xFF3A" L"elmo"},
        {"Cyrillic letters", cyrillic},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Process setup;
        ASSERT_TRUE(setup.Start(Wide(builtSetup), L"\"" + Wide(builtSetup) + L"\" /S /D=" + c.folder));
        EXPECT_EQ(setup.WaitExit(60000), 2u);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
        EXPECT_TRUE(RefusedAtOnce(L"/" + c.folder));
        for (const std::string &folder : {targetFolder, sibling})
            for (const char *name : installedFiles)
                EXPECT_TRUE(FileExists(folder + "\\" + name)) << folder << "\\" << name;
    }
    EXPECT_FALSE(FileExists(cases[0].folder));
    EXPECT_FALSE(FileExists(cases[1].folder));
    EXPECT_TRUE(FileExists(cyrillic + L"\\VOK"));
    // The installation a refused spelling would have reached, named as it is, is taken.
    EXPECT_TRUE(ShowsItsDialog(sibling));
}

// Setup installs over an earlier installation only where the folder holds Zelmo's own files
// and nothing else, each a file (VOK a folder) of the folder's own: another program's folder
// with a Zelmo.exe among its files, or one whose Zelmo.exe is a link, is refused with nothing
// written, here or where a link leads.
TEST_F(UnvokInstaller, SetupTakesOnlyAnEarlierInstallation)
{
    const std::string folder = testRoot + "\\Existing";
    const std::string elsewhere = testRoot + "\\Elsewhere";
    MakeFolder(elsewhere);
    WriteFileBytes(elsewhere + "\\program.exe", "another program");
    struct Case {
        const char *name;
        void (*make)(const std::string &folder, const std::string &elsewhere);
        DWORD code;
    };
    const Case cases[] = {
        {"Zelmo's own files and VOK",
         [](const std::string &folder, const std::string &) {
             for (const char *name : {"Zelmo.exe", "Zelmo.hlp", "Zelmo.htm", "Unvok.exe", "VOK.eqn", "VOK.ref"})
                 WriteFileBytes(folder + "\\" + name, "an earlier installation");
             MakeFolder(folder + "\\VOK");
             WriteFileBytes(folder + "\\VOK\\Mine.eqn", "the user's own equations");
         },
         0},
        {"another program's folder with a Zelmo.exe",
         [](const std::string &folder, const std::string &) {
             WriteFileBytes(folder + "\\Zelmo.exe", "another program");
             WriteFileBytes(folder + "\\Other.dll", "another program");
         },
         2},
        {"a Zelmo.exe that is a link",
         [](const std::string &folder, const std::string &elsewhere) {
             driver::MakeUnixLink(folder + "\\Zelmo.exe", elsewhere + "\\program.exe");
         },
         2},
        {"a VOK.eqn that is a folder",
         [](const std::string &folder, const std::string &) { MakeFolder(folder + "\\VOK.eqn"); }, 2},
        {"a VOK that is a link",
         [](const std::string &folder, const std::string &elsewhere) {
             driver::MakeUnixLink(folder + "\\VOK", elsewhere);
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTree(folder);
        MakeFolder(folder);
        c.make(folder, elsewhere);
        EXPECT_EQ(RunSetup(folder), c.code);
        EXPECT_EQ(ReadFileBytes(elsewhere + "\\program.exe"), "another program");
        if (c.code == 0) {
            EXPECT_EQ(ReadFileBytes(folder + "\\Zelmo.exe"), ReadFileBytes(builtZelmo));
            EXPECT_EQ(ReadFileBytes(folder + "\\VOK\\Mine.eqn"), "the user's own equations");
        } else {
            EXPECT_TRUE(ReadFileBytes(folder + "\\Zelmo.exe") != ReadFileBytes(builtZelmo)) << "written";
            EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
        }
        ClearInstallation();
    }
}

// Installing again over an installation keeps the user's equations in the sample library.
TEST_F(UnvokInstaller, ReinstallKeepsTheSampleLibrary)
{
    ASSERT_EQ(RunSetup(installFolder), 0u);
    WriteFileBytes(installFolder + "\\VOK.eqn", "changed by the user");
    WriteFileBytes(installFolder + "\\Zelmo.exe", "an older Zelmo");
    ASSERT_EQ(RunSetup(installFolder), 0u);
    EXPECT_EQ(ReadFileBytes(installFolder + "\\VOK.eqn"), "changed by the user");
    EXPECT_EQ(ReadFileBytes(installFolder + "\\Zelmo.exe"), ReadFileBytes(builtZelmo));
}

// How many names a file has (hard links), 0 when it cannot be opened.
DWORD NamesOf(const std::string &path)
{
    HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              NULL, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION information = {};
    GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    return information.nNumberOfLinks;
}

// Setup writes nothing through a link: a file of an earlier installation, Unvok.exe in the
// Windows folder or a shortcut that is a link or has a second name (a hard link) is refused,
// with exit code 2, before anything is written; the files the links lead to keep their bytes,
// and the installation stays as it was.
TEST_F(UnvokInstaller, SetupWritesThroughNoLink)
{
    Planted planted;
    const std::string systemCanary = SpecialFolder(CSIDL_SYSTEM) + "\\unvok-test-important.dll";
    planted.File(systemCanary, "a system file");
    const std::string otherProgram = testRoot + "\\Other\\program.exe";
    MakeFolder(testRoot + "\\Other");
    WriteFileBytes(otherProgram, "another program");
    ASSERT_EQ(RunSetup(installFolder), 0u);
    const std::string installedProgram = ReadFileBytes(installFolder + "\\Zelmo.exe");

    enum Kind { HARD, SYMBOLIC };
    struct Case {
        std::string name;     // what Setup would write
        const std::string *leadsTo;
        Kind kind;
    };
    const Case cases[] = {
        {installFolder + "\\Zelmo.exe", &systemCanary, HARD},
        {installFolder + "\\Zelmo.hlp", &otherProgram, HARD},
        {installFolder + "\\VOK.eqn", &otherProgram, HARD},
        {InstalledUnvok(), &systemCanary, HARD},
        {InstalledUnvok(), &otherProgram, SYMBOLIC},
        {ProgramsShortcut(), &otherProgram, SYMBOLIC},
        {DesktopShortcut(), &systemCanary, HARD},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name + (c.kind == HARD ? " (hard link)" : " (symbolic link)"));
        const std::string kept = c.name + ".unvok-test";
        ASSERT_TRUE(MoveFileA(c.name.c_str(), kept.c_str())) << GetLastError();
        if (c.kind == HARD) {
            ASSERT_TRUE(CreateHardLinkA(c.name.c_str(), c.leadsTo->c_str(), NULL)) << GetLastError();
            ASSERT_EQ(NamesOf(*c.leadsTo), 2u);
        } else {
            driver::MakeUnixLink(c.name, *c.leadsTo);
        }
        EXPECT_EQ(RunSetup(installFolder), 2u);
        EXPECT_EQ(ReadFileBytes(systemCanary), "a system file");
        EXPECT_EQ(ReadFileBytes(otherProgram), "another program");
        EXPECT_EQ(ReadFileBytes(installFolder + "\\Zelmo.exe"),
                  c.name == installFolder + "\\Zelmo.exe" ? "a system file" : installedProgram);
        if (c.kind == HARD)
            EXPECT_TRUE(DeleteFileA(c.name.c_str()));  // a hard link's name goes alone
        else
            RemoveUnixLink(c.name);
        ASSERT_TRUE(MoveFileA(kept.c_str(), c.name.c_str())) << GetLastError();
    }
    EXPECT_EQ(ReadFileBytes(systemCanary), "a system file");
    EXPECT_EQ(NamesOf(systemCanary), 1u);
    EXPECT_EQ(RunSetup(installFolder), 0u);
    RemoveTree(installFolder);
}

// Setup installs into no folder that Unvok would not take for an installation: the user's
// own folders (pictures, music, downloads, templates, favourites, the public music, start-up,
// temporary files) and no folder inside the Windows folder, new or not. Exit code 2, nothing
// written there, no entry.
TEST_F(UnvokInstaller, SetupRefusesTheUsersAndTheSystemsFolders)
{
    const std::string windows = WindowsFolder();
    struct Case {
        const char *name;
        std::string folder;
    };
    const Case cases[] = {
        {"the pictures", SpecialFolder(CSIDL_MYPICTURES)},
        {"the music", SpecialFolder(CSIDL_MYMUSIC)},
        {"the downloads", KnownFolder(FOLDERID_Downloads)},
        {"the templates", SpecialFolder(CSIDL_TEMPLATES)},
        {"the favourites", SpecialFolder(CSIDL_FAVORITES)},
        {"the public music", SpecialFolder(CSIDL_COMMON_MUSIC)},
        {"the start-up folder", SpecialFolder(CSIDL_STARTUP)},
        {"the user's temporary folder", TempFolder()},
        {"a new folder inside the Windows folder", windows + "\\Zelmo"},
        {"a new folder in the fonts folder", windows + "\\Fonts\\Zelmo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.folder.empty());
        struct Removed {
            std::string folder;
            bool existed;
            ~Removed()
            {
                if (!existed)
                    RemoveTree(folder);
            }
        } removed = {c.folder, FileExists(c.folder)};
        EXPECT_EQ(RunSetup(c.folder), 2u);
        EXPECT_FALSE(FileExists(c.folder + "\\Zelmo.exe"));
        EXPECT_FALSE(FileExists(c.folder + "\\" + markerFile));
        EXPECT_EQ(FileExists(c.folder), removed.existed);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
    }
}

// A drive letter that no drive has, "" when every one is taken.
std::string FreeDrive()
{
    DWORD drives = GetLogicalDrives();
    for (char letter = 'Q'; letter <= 'Y'; ++letter)
        if (!(drives & (1u << (letter - 'A'))))
            return std::string(1, letter) + ":";
    return "";
}

// The uninstall entry and the shortcuts as they are now.
struct EntryAndShortcuts {
    std::string command, location, programsTarget, desktopTarget;
};
EntryAndShortcuts ReadEntryAndShortcuts()
{
    EntryAndShortcuts now;
    now.command = StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString");
    now.location = StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "InstallLocation");
    std::string folder;
    CoInitialize(NULL);
    ReadShortcut(ProgramsShortcut(), &now.programsTarget, &folder);
    ReadShortcut(DesktopShortcut(), &now.desktopTarget, &folder);
    CoUninitialize();
    return now;
}

// A Setup that cannot write everything ends with exit code 2 and leaves the installation that
// was there as it was: its entry and shortcuts still name it. A second folder is refused while
// the entry names an installation. A new folder (and every folder above it that Setup made)
// is taken back.
TEST_F(UnvokInstaller, ASetupThatCannotWriteEverythingChangesNothing)
{
    const std::string drive = FreeDrive();
    ASSERT_FALSE(drive.empty());
    ASSERT_EQ(RunSetup(installFolder), 0u);
    const EntryAndShortcuts before = ReadEntryAndShortcuts();
    ASSERT_EQ(before.command, "\"" + InstalledUnvok() + "\" /" + installFolder);
    // No folder appears beside the installation, nor in the system's Program Files.
    const std::string folders[] = {testRoot + "\\Program Files", SpecialFolder(CSIDL_PROGRAM_FILES), testRoot};
    std::vector<std::string> namesBefore[3];
    for (int i = 0; i < 3; ++i)
        namesBefore[i] = NamesIn(folders[i]);
    struct Case {
        const char *name;
        std::string folder;
    };
    const Case afterAnInstallation[] = {
        {"a drive that is not there", drive + "\\Zelmo"},
        {"a second folder", testRoot + "\\Second\\Zelmo"},
    };
    for (const Case &c : afterAnInstallation) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunSetup(c.folder), 2u);
        const EntryAndShortcuts after = ReadEntryAndShortcuts();
        EXPECT_EQ(after.command, before.command);
        EXPECT_EQ(after.location, before.location);
        EXPECT_EQ(after.programsTarget, before.programsTarget);
        EXPECT_EQ(after.desktopTarget, before.desktopTarget);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(NamesIn(folders[i]), namesBefore[i]) << folders[i];
    }
    EXPECT_EQ(ReadFileBytes(installFolder + "\\Zelmo.exe"), ReadFileBytes(builtZelmo));
    // The folder of the installation itself is taken again.
    EXPECT_EQ(RunSetup(installFolder), 0u);
    RemoveTree(installFolder);
    ClearInstallation();

    // No installation before: nothing is left of a Setup that failed.
    WriteFileBytes(testRoot + "\\a file", "not a folder");
    Planted planted;
    const Case fresh[] = {
        {"a folder below a file", testRoot + "\\a file\\Zelmo"},
        {"Unvok.exe cannot be written", testRoot + "\\New\\Deeper\\Zelmo"},
    };
    for (const Case &c : fresh) {
        SCOPED_TRACE(c.name);
        if (c.folder.find("New") != std::string::npos) {
            DeleteFileA(InstalledUnvok().c_str());  // the one the first Setup installed
            planted.Folder(InstalledUnvok());  // a folder of that name, not empty
            planted.File(InstalledUnvok() + "\\kept.txt", "must stay");
        }
        EXPECT_EQ(RunSetup(c.folder), 2u);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
        EXPECT_FALSE(FileExists(ProgramsShortcut()));
        EXPECT_FALSE(FileExists(DesktopShortcut()));
        EXPECT_FALSE(FileExists(testRoot + "\\New")) << "a folder Setup made and did not use";
    }
    EXPECT_EQ(ReadFileBytes(testRoot + "\\a file"), "not a folder");
}

// An installation whose folder was deleted by hand leaves its entry, which Unvok, finding no
// installation there, ends at once on. Setup then takes another folder (the entry names none
// that holds Zelmo), and removing that installation takes the entry and the shortcuts with
// it: nothing stays in the list of installed programs for good.
TEST_F(UnvokInstaller, AnInstallationDeletedByHandIsClearedByInstallingAgain)
{
    ASSERT_EQ(RunSetup(installFolder), 0u);
    const std::string command = StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString");
    RemoveTree(installFolder);
    ASSERT_FALSE(FileExists(installFolder));
    Process first;
    ASSERT_TRUE(first.Start("", command));
    EXPECT_TRUE(EndedAtOnce(true, first, command));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));

    const std::string elsewhere = testRoot + "\\Elsewhere\\Zelmo";
    ASSERT_EQ(RunSetup(elsewhere), 0u);
    const std::string again = StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString");
    EXPECT_EQ(again, "\"" + InstalledUnvok() + "\" /" + elsewhere);
    Process unvok;
    ASSERT_TRUE(unvok.Start("", again));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog), 0u);
    EXPECT_FALSE(FileExists(elsewhere));
    ExpectRegistryAndShortcutsRemoved();
}

// A removal schedules Unvok's deletion for the restart; installing again takes that deletion
// back (from the system's list and from "Wininit.ini"), so the new Unvok.exe survives the
// restart. Other pending entries stay.
TEST_F(UnvokInstaller, InstallingAgainCancelsThePendingDeletion)
{
    ASSERT_EQ(RunSetup(installFolder), 0u);
    Process unvok;
    ASSERT_TRUE(unvok.Start("", StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString")));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog), 0u);
    const std::string pendingUnvok = "\\??\\" + InstalledUnvok();
    auto scheduled = [&] {
        std::vector<std::string> pending = PendingRenames();
        for (size_t i = 0; i + 1 < pending.size(); i += 2)
            if (lstrcmpiA(pending[i].c_str(), pendingUnvok.c_str()) == 0 && pending[i + 1].empty())
                return true;
        return false;
    };
    ASSERT_TRUE(scheduled());
    const std::string other = "\\??\\" + testRoot + "\\other.tmp";
    WriteFileBytes(testRoot + "\\other.tmp", "another program's leftover");
    ASSERT_TRUE(MoveFileExA((testRoot + "\\other.tmp").c_str(), NULL, MOVEFILE_DELAY_UNTIL_REBOOT)) << GetLastError();
    std::vector<std::string> pending = PendingRenames();
    ASSERT_NE(std::find(pending.begin(), pending.end(), other), pending.end());

    ASSERT_EQ(RunSetup(installFolder), 0u);
    EXPECT_FALSE(scheduled());
    pending = PendingRenames();
    EXPECT_NE(std::find(pending.begin(), pending.end(), other), pending.end()) << "another deletion was lost";
    char value[MAX_PATH] = "";
    GetPrivateProfileStringA("Rename", "NUL", "", value, sizeof value, WininitPath().c_str());
    EXPECT_STRNE(value, InstalledUnvok().c_str());
    EXPECT_EQ(ReadFileBytes(InstalledUnvok()), ReadFileBytes(builtUnvok));
    RemoveTree(installFolder);
}

// A /D= folder longer than NSIS's strings would be cut to another folder: refused, with exit
// code 2 and nothing installed, neither where it leads nor where its cut form would.
TEST_F(UnvokInstaller, AnOverLongFolderIsRefused)
{
    std::string folder = testRoot + "\\Zelmo";
    while (folder.size() < 1100)
        folder += "\\y\\..";
    EXPECT_EQ(RunSetup(folder), 2u);
    EXPECT_FALSE(FileExists(testRoot + "\\Zelmo"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
}

// The handbook's files as the build made them, by name (STATICS.eqn, STATICS.ref, ...).
std::vector<std::string> HandbookFiles()
{
    std::vector<std::string> files;
    std::string names = ZELMO_HANDBOOK_NAMES;
    for (size_t at = 0; at < names.size();) {
        size_t comma = names.find(',', at);
        if (comma == std::string::npos)
            comma = names.size();
        for (const char *extension : {".eqn", ".ref"})
            files.push_back(names.substr(at, comma - at) + extension);
        at = comma + 1;
    }
    return files;
}

// The handbook is Setup's own: installed beside the program, written anew by an installation
// over an earlier one (whose folder holds nothing but Zelmo's own files), and removed by
// Unvok with everything else.
TEST_F(UnvokInstaller, InstallsTheHandbookThatUnvokRemoves)
{
    const std::string built = driver::FromUnixPath(ZELMO_HANDBOOK_DIR);
    std::vector<std::string> files = HandbookFiles();
    ASSERT_FALSE(files.empty());
    ASSERT_EQ(RunSetup(installFolder), 0u);
    for (const std::string &file : files) {
        EXPECT_FALSE(ReadFileBytes(built + "\\" + file).empty()) << file;
        EXPECT_EQ(ReadFileBytes(installFolder + "\\" + file), ReadFileBytes(built + "\\" + file)) << file;
    }
    WriteFileBytes(installFolder + "\\" + files[0], "an older handbook");
    ASSERT_EQ(RunSetup(installFolder), 0u);
    EXPECT_EQ(ReadFileBytes(installFolder + "\\" + files[0]), ReadFileBytes(built + "\\" + files[0]));

    Process unvok;
    ASSERT_TRUE(unvok.Start("", StringValue(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString")));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(PressOkAndWait(unvok, dialog), 0u);
    for (const std::string &file : files)
        EXPECT_FALSE(FileExists(installFolder + "\\" + file)) << file;
    EXPECT_FALSE(FileExists(installFolder));
}

}  // namespace
