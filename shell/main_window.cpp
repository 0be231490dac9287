// The main window: start-up, the command table, page switching, the settings, Save, Help,
// the print hand-off and the orderly shutdown.
#include <stdio.h>
#include <string.h>

#include <windows.h>
#include <commctrl.h>

#include "documents/data_file.h"
#include "documents/equation_file.h"
#include "documents/equations_page.h"
#include "documents/reference_file.h"
#include "engine/engine.h"
#include "engine/messages.h"
#include "kit/drawing.h"
#include "output/output.h"
#include "resources/resource.h"
#include "shell/pages.h"
#include "shell/shell.h"

HWND mainWindow;

namespace {

const char SETTINGS_KEY[] = "Software\\Brenhold\\VOK";
const char HOME_CAPTION[] = "Zelmo";

// The work area block; none when it could not be allocated.
void *workAreaBlock;

// The help file once Help Topics has opened it in the help viewer; empty before.
char helpPath[PATH_BYTES + 4];

// The control of a page that last took the keyboard, kept by the focus hook: whatever takes
// the keyboard from the page (a button pressed, a message box, minimising, another program)
// finds it here to give it back.
HWND pageFocus;
HHOOK focusHook;

// Posted by a button once a press has ended, completed or not.
const UINT WM_BUTTON_RELEASED = WM_APP + 1;
// Posted at start-up when the file looked for could not be used (of another kind, or held
// by another program: startUpMessage), the file listed is cut short, or the reference
// values of the equation reopened could not be read: told once the window is on the screen.
const UINT WM_TELL_START_UP = WM_APP + 2;
int startUpMessage = -1;
char startUpFile[PATH_BYTES];
WNDPROC buttonWindowProc;

// Whether a window is a page or lies on one: below the main window, under a dialog of its
// own (the buttons and the drop-down menus are the main window's other children).
bool LiesOnPage(HWND window)
{
    if (window == nullptr || mainWindow == nullptr || !IsChild(mainWindow, window))
        return false;
    HWND top = window;
    while (GetParent(top) != mainWindow)
        top = GetParent(top);
    char name[8];
    return GetClassNameA(top, name, sizeof name) != 0 && lstrcmpA(name, "#32770") == 0;
}

LRESULT CALLBACK FocusHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_SETFOCUS && LiesOnPage(reinterpret_cast<HWND>(wParam)))
        pageFocus = reinterpret_cast<HWND>(wParam);
    return CallNextHookEx(focusHook, code, wParam, lParam);
}

// The buttons answer clicks only: when a press ends, on the button or off it (the mouse let
// go elsewhere, the capture taken), the main window is told, to give the keyboard back to
// the page once the click's own work is done.
LRESULT CALLBACK ShellButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CallWindowProcA(buttonWindowProc, button, message, wParam, lParam);
    if (message == WM_LBUTTONUP || message == WM_CAPTURECHANGED)
        PostMessageA(mainWindow, WM_BUTTON_RELEASED, reinterpret_cast<WPARAM>(button), 0);
    return result;
}

void SetCaption(const char *caption)
{
    shellState.captionText = caption;
    PaintCaptionBand();
}

HWND CreateOwnerDrawnButton(int id, const char *text, int x, int width)
{
    int y = (id < 100) ? 0 : 24;
    HWND button = CreateWindowExA(0, "button", text, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, x, y, width,
                                  24, mainWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  programInstance, nullptr);
    if (button == nullptr)
        return nullptr;
    if (id > 100)
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(drawing.boldFont), FALSE);
    WNDPROC own = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ShellButtonProc)));
    if (buttonWindowProc == nullptr)
        buttonWindowProc = own;
    return button;
}

// The settings: "File" into filePath, "Open" into reopenLast, then "Open" := 0.
void ReadSettings()
{
    HKEY key;
    shellState.filePath[0] = '\0';
    shellState.reopenLast = 1;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    // Every path the program stores (up to 255 characters and the NUL) comes back whole; a
    // longer value, or one that would come back cut short, is no path of ours.
    DWORD type = 0, size = PATH_BYTES;
    if (RegQueryValueExA(key, "File", nullptr, &type, reinterpret_cast<BYTE *>(shellState.filePath),
                         &size) != ERROR_SUCCESS ||
        type != REG_SZ || (size == PATH_BYTES && shellState.filePath[PATH_BYTES - 1] != '\0'))
        size = 0;
    shellState.filePath[size < PATH_BYTES ? size : PATH_BYTES - 1] = '\0';
    DWORD open = 0;
    size = sizeof open;
    if (RegQueryValueExA(key, "Open", nullptr, &type, reinterpret_cast<BYTE *>(&open), &size) ==
            ERROR_SUCCESS &&
        size == sizeof open)
        shellState.reopenLast = static_cast<int>(open);
    DWORD zero = 0;
    RegSetValueExA(key, "Open", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&zero), sizeof zero);
    RegCloseKey(key);
}

void WriteSettings()
{
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "File", 0, REG_SZ, reinterpret_cast<const BYTE *>(shellState.filePath),
                   static_cast<DWORD>(strlen(shellState.filePath) + 1));
    DWORD one = 1;
    RegSetValueExA(key, "Open", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&one), sizeof one);
    RegCloseKey(key);
}

// The program's own path with its last backslash and what follows replaced by suffix.
void ProgramFolderFile(char *path, const char *suffix)
{
    char own[PATH_BYTES];
    DWORD length = GetModuleFileNameA(nullptr, own, sizeof own);
    if (length == 0 || length >= sizeof own)
        own[0] = '\0';
    char *slash = strrchr(own, '\\');
    if (slash != nullptr)
        *slash = '\0';
    if (strlen(own) + strlen(suffix) >= PATH_BYTES) {
        path[0] = '\0';
        return;
    }
    strcpy(path, own);
    strcat(path, suffix);
}

// The remembered file when it can be opened now as an equations file (a regular disk file,
// not a device such as NUL, that begins as an equations file does), else "\VOK.eqn" in the
// program's folder. A file of another kind at either place is left alone, and a remembered
// file that is there but does not open (another program holds it) given way: each is told
// of once the window is there.
void ChooseEquationsFile()
{
    startUpMessage = -1;
    EquationsFileKind kind = NO_EQUATIONS_FILE;
    // A path ending in ".ref" (set by hand) would take its references into the equations.
    if (IsOwnReferencePath(shellState.filePath))
        shellState.filePath[0] = '\0';
    if (shellState.filePath[0] != '\0') {
        // A run that ended while it put a new file in place may have left the remembered
        // file aside, or an import's pair half done: mended first, so that the file is
        // found where it is remembered.
        FinishFilePair(shellState.filePath);
        kind = KindOfEquationsFile(shellState.filePath);
    }
    if (kind == EQUATIONS_FILE)
        return;
    if (kind == FOREIGN_FILE)
        startUpMessage = MSG_NOT_EQUATIONS_FILE;
    else if (shellState.filePath[0] != '\0' && KindOfPath(shellState.filePath) == PATH_REGULAR)
        startUpMessage = MSG_LAST_FILE_HELD;
    strcpy(startUpFile, shellState.filePath);
    ProgramFolderFile(shellState.filePath, "\\VOK.eqn");
    if (startUpMessage < 0 && KindOfEquationsFile(shellState.filePath) == FOREIGN_FILE) {
        startUpMessage = MSG_NOT_EQUATIONS_FILE;
        strcpy(startUpFile, shellState.filePath);
    }
}

bool StartUp(HWND window)
{
    mainWindow = window;
    HMENU systemMenu = GetSystemMenu(window, FALSE);
    DeleteMenu(systemMenu, 2, MF_BYPOSITION);  // Size
    DeleteMenu(systemMenu, 3, MF_BYPOSITION);  // Maximize, now at position 3

    shellState.captionText = HOME_CAPTION;
    shellState.aboutPage = shellState.editorPage = shellState.printPage = nullptr;
    shellState.currentPage = nullptr;
    shellState.equationLoaded = 0;
    shellState.fileOpen = 0;

    workAreaBlock = VirtualAlloc(nullptr, WORK_AREA_BYTES, MEM_COMMIT, PAGE_READWRITE);
    if (workAreaBlock == nullptr) {
        MessageBoxA(nullptr, programMessages[MSG_NO_MEMORY], MESSAGE_CAPTION,
                    MB_ICONINFORMATION | MB_YESNO);
        return false;
    }
    CarveWorkArea(workAreaBlock);
    compiledEquation.selectedVariable = 0;
    ConnectEngineHost();
    ConnectDocumentHost();
    makePageOnDemand = MakePage;
    focusHook = SetWindowsHookExA(WH_CBT, FocusHookProc, nullptr, GetCurrentThreadId());

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    LoadButtonIcons();

    CreateOwnerDrawnButton(CMD_OK, nullptr, 174, 32);
    CreateOwnerDrawnButton(CMD_CLOSE, nullptr, 206, 32);
    CreateOwnerDrawnButton(CMD_FILE_MENU, "File", 1, 32);
    CreateOwnerDrawnButton(CMD_EQUATION_MENU, "Equation", 34, 64);
    CreateOwnerDrawnButton(CMD_GRAPH, "Graph", 98, 48);
    CreateOwnerDrawnButton(CMD_HELP_MENU, "Help", 146, 40);

    CreateStartUpPages();

    ReadSettings();
    ChooseEquationsFile();
    LoadEquationFile();
    if (startUpMessage >= 0 || documentState.recordsMissing > 0 || referencesUnread)
        PostMessageA(window, WM_TELL_START_UP, 0, 0);
    return true;
}

void ShutDown()
{
    // Without a work area the settings were never read: writing them would put an empty
    // path over the remembered one.
    if (workAreaBlock != nullptr) {
        WriteSettings();
        VirtualFree(workAreaBlock, 0, MEM_RELEASE);
        workAreaBlock = nullptr;
        StoreCurrentIndex(shellState.currentIndex);
    }
    // The help window opened from here is about this program: it goes with it.
    if (helpPath[0] != '\0')
        WinHelpA(mainWindow, helpPath, HELP_QUIT, 0);
    DeleteDrawingObjects();
    if (focusHook != nullptr)
        UnhookWindowsHookEx(focusHook);
    focusHook = nullptr;
    DestroyWindow(mainWindow);
}

// A page command: the page of the table shown with the command's caption, after the
// command's own preparation of it.
void ShowPage(const PageEntry &target, const PageCommand &shownBy)
{
    bool newPage = shellState.*target.handle == nullptr;
    HWND page = MakePage(target);
    if (page == nullptr)
        return;
    shellState.pageMode = shownBy.command;
    const char *caption = shownBy.caption;
    if (caption == nullptr)
        caption = shellState.equationLoaded ? shellState.currentTitle : "Equation Graph";
    SetCaption(caption);
    if (shownBy.prepare != nullptr)
        shownBy.prepare(page, newPage);
    SwitchToPage(page, shownBy.focus);
}

void ReturnFromPage()
{
    shellState.pageMode = CMD_RETURN;
    if (shellState.equationLoaded) {
        SetCaption(shellState.currentTitle);
        SwitchToPage(AsWindow(shellState.variablesPage));
    } else {
        SetCaption(HOME_CAPTION);
        shellState.currentIndex = 0;
        SwitchToPage(nullptr);
    }
}

void HandOffToPrintPage()
{
    const PageEntry &shown = PageOnShow();
    if (shown.printKind == NO_OUTPUT)
        return;  // the print page itself
    // With no equation on screen (at home after a Delete, on the file or about page after
    // one) the variables belong to no equation the user can see: there is nothing to print.
    if (shown.printKind == VARIABLES_OUTPUT && !shellState.equationLoaded)
        return;
    shellState.returnCaption = shellState.captionText;
    shellState.printKind = shown.printKind;
    HWND printPage = MakePage(&ShellState::printPage);
    if (printPage == nullptr)
        return;  // no print page to hand off to: stay where we are
    SetCaption(shown.printCaption);
    shellState.returnPage = shellState.currentPage;
    // The printer list is the page's one control to work with (it is no tab stop).
    SwitchToPage(printPage, IDC_PRN_LIST);
}

// Save writes the value fields into the record of the compiled equation, and only while an
// equation is loaded: otherwise the fields belong to no equation, and the current record may
// be another one than the fields came from (after an Edit, or a failed check).
void SaveValues()
{
    if (!shellState.equationLoaded)
        return;
    HWND page = AsWindow(shellState.variablesPage);
    for (int i = 0; i < MAX_VARIABLES; i++) {
        char text[FIELD_BYTES];
        GetDlgItemTextA(page, IDC_VAR_FIELD + i, text, FIELD_BYTES);
        text[FIELD_CHARS] = '\0';
        memcpy(compiledEquation.valueTexts[i], text, strlen(text) + 1);
    }
    TellEquationsOutcome(SaveValueTexts());
}

// Whether the system's help viewer is there to show the help file. Windows before Vista
// always has it. From Vista on it is a separate download, and Windows 10 and later keep only
// a stub of winhlp32.exe that says it is not supported, so there the file's presence proves
// nothing, and the page opens in the browser instead. "Before Vista" is asked of the system's
// functions rather than of its version, which a compatibility mode reports as older than it
// is. Wine reports a recent Windows but has a working viewer: there the viewer's program in
// the Windows folder decides.
bool HelpViewerPresent()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    bool vistaOrLater = kernel != nullptr && GetProcAddress(kernel, "GetTickCount64") != nullptr;
    if (!wine)
        return !vistaOrLater;
    char viewer[PATH_BYTES + 16];
    UINT length = GetWindowsDirectoryA(viewer, PATH_BYTES);
    if (length == 0 || length >= PATH_BYTES)
        return false;
    strcat(viewer, "\\winhlp32.exe");
    return GetFileAttributesA(viewer) != INVALID_FILE_ATTRIBUTES;
}

// The page opened as the system opens .htm files: in the user's web browser. The shell is
// loaded only here, so that no start of the program pays for it. False when the page is not
// there or nothing could open it.
bool OpenInBrowser(const char *path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    typedef HINSTANCE(WINAPI * ShellExecuteProc)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    HMODULE shell = LoadLibraryA("shell32.dll");
    if (shell == nullptr)
        return false;
    FARPROC found = GetProcAddress(shell, "ShellExecuteA");
    if (found == nullptr)
        return false;
    ShellExecuteProc open = reinterpret_cast<ShellExecuteProc>(reinterpret_cast<void (*)(void)>(found));
    // Values up to 32 are the shell's errors: no such file, no program for .htm files.
    HINSTANCE started = open(mainWindow, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(started) > 32;
}

// Help Topics: the help file (the program's path with ".hlp") in the help viewer, else the
// same help as a page (".htm") in the user's browser; a page that cannot be opened is told,
// by its file name, rather than nothing happening.
void OpenHelp()
{
    char path[PATH_BYTES + 4];
    DWORD length = GetModuleFileNameA(nullptr, path, PATH_BYTES);
    if (length == 0 || length >= PATH_BYTES)
        return;
    char *dot = strrchr(path, '.');
    if (HelpViewerPresent()) {
        if (dot != nullptr)
            strcpy(dot, ".hlp");
        strcpy(helpPath, path);
        WinHelpA(mainWindow, helpPath, HELP_CONTENTS, 0);
    } else if (dot != nullptr) {
        // Without an extension the path would name the program itself.
        strcpy(dot, ".htm");
        if (!OpenInBrowser(path)) {
            const char *slash = strrchr(path, '\\');
            char text[PATH_BYTES + 128];
            snprintf(text, sizeof text, programMessages[MSG_HELP_PAGE_NOT_OPENED], slash != nullptr ? slash + 1 : path);
            ShowProgramMessage(text, MB_ICONINFORMATION | MB_OK);
        }
    }
}

void OpenMenuOf(int button)
{
    shellState.openMenu = button;
    HWND control = GetDlgItem(mainWindow, button);
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    OpenDropDownMenu(button);
}

void ForwardToPage(int command, LPARAM button)
{
    if (shellState.currentPage != nullptr)
        SendMessageA(AsWindow(shellState.currentPage), WM_COMMAND, command, button);
}

void OnCommand(int command, LPARAM lParam)
{
    if (!shellState.fileOpen && command >= CMD_EQUATION_MENU && command <= CMD_REFERENCES) {
        ShowProgramMessage(programMessages[MSG_OPEN_FILE_FIRST], MB_ICONINFORMATION | MB_OK);
        return;
    }
    const PageCommand *shownBy = nullptr;
    const PageEntry *page = PageOfCommand(command, &shownBy);
    if (page != nullptr) {
        ShowPage(*page, *shownBy);
        return;
    }
    switch (command) {
    case CMD_OK:
    case CMD_CLOSE:
        ForwardToPage(command, lParam);
        break;
    case CMD_FILE_MENU:
    case CMD_EQUATION_MENU:
    case CMD_HELP_MENU:
        // One menu at a time, whatever sent the command (a button pressed by the keyboard).
        if (shellState.openMenu == 0)
            OpenMenuOf(command);
        break;
    case CMD_SAVE:
        SaveValues();
        break;
    case CMD_PRINT:
        HandOffToPrintPage();
        break;
    case CMD_COPY:
        CopyPageToClipboard(PageOnShow().copyKind, PageOnShow().copyBlockBytes);
        break;
    case CMD_EXIT:
        ShutDown();
        break;
    case CMD_HELP_TOPICS:
        OpenHelp();
        break;
    case CMD_RETURN:
        ReturnFromPage();
        break;
    }
}

// The keyboard back to the page on show: to the control that had it, while that can still
// take it, else as after a page switch. At home it stays with the main window.
void GiveKeyboardToPage()
{
    HWND page = AsWindow(shellState.currentPage);
    if (page == nullptr) {
        if (GetFocus() != mainWindow)
            SetFocus(mainWindow);
        return;
    }
    if (!IsWindowVisible(page))
        return;  // in the middle of a page switch, which places the focus itself
    if (pageFocus != nullptr && IsChild(page, pageFocus) && TakesFocus(pageFocus))
        SetFocus(pageFocus);
    else
        FocusPage(page);
}

// One of the buttons has done its work, or a press on it ended off it: the keyboard, which
// the press gave to the button, goes back to the page, so that keys never reach a button
// (Space would press it).
void OnButtonReleased(HWND button)
{
    if (GetFocus() == button)
        GiveKeyboardToPage();
}

// Another window takes over (a message box, the window menu, another program): an open
// menu closes as a click outside it would.
void OnActivate(WPARAM state)
{
    if (LOWORD(state) == WA_INACTIVE)
        CloseDropDownMenu();
}

// Restored from the taskbar or the window menu: a window manager may activate the window
// while it is still minimised, when the keyboard can go to the main window only (or to
// nothing) and no page control can take it; it goes back to the page once the window is
// there again.
void OnSize(HWND window, WPARAM kind)
{
    HWND focus = GetFocus();
    if (kind == SIZE_RESTORED && (focus == window || (focus == nullptr && GetActiveWindow() == window)))
        GiveKeyboardToPage();
}

// The line under the button row, then the caption band.
void OnPaint(HWND window)
{
    PaintRule(window, 47, 240);
    PaintCaptionBand();
}

// The print timer fires once, after the page switch has been painted: a job prints what
// the pages hold then.
void OnTimer(HWND window)
{
    KillTimer(window, 1);
    RunPrintJob();
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        if (!StartUp(window))
            SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT:
        OnPaint(window);
        return 0;
    case WM_DRAWITEM:
        DrawShellButton(reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
        return TRUE;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), lParam);
        // Only the main window's own buttons send it commands with their window.
        if (lParam != 0 && HIWORD(wParam) == BN_CLICKED)
            OnButtonReleased(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_BUTTON_RELEASED:
        OnButtonReleased(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_TELL_START_UP:
        if (startUpMessage >= 0)
            TellOfFile(startUpMessage, startUpFile);
        TellIfCutShort();
        TellIfReferencesUnread();
        return 0;
    case WM_SIZE:
        OnSize(window, wParam);
        return 0;
    case WM_SETFOCUS:
        GiveKeyboardToPage();
        return 0;
    case WM_ACTIVATE:
        OnActivate(wParam);
        break;
    case WM_CANCELMODE:
        CloseDropDownMenu();
        break;
    case WM_TIMER:
        OnTimer(window);
        return 0;
    case WM_CLOSE:
        ShutDown();
        return 0;
    case WM_DESTROY:
        mainWindow = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_MOVING:
        DrawCaptionUnderline();
        return 0;
    case WM_NCPAINT:
    case WM_NCACTIVATE: {
        LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        DrawCaptionUnderline();
        return result;
    }
    }
    // Brushes only, no colours set: white behind static texts, the face colour elsewhere.
    if (IsColourRequest(message))
        return reinterpret_cast<LRESULT>(message == WM_CTLCOLORSTATIC ? drawing.whiteBrush : drawing.faceBrush);
    return DefWindowProcA(window, message, wParam, lParam);
}
