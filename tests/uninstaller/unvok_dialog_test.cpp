// Unvok's dialog as it is laid out and drawn, and the one way to remove: OK.
#include "tests/uninstaller/unvok_support.h"

namespace {

using namespace unvok;

// ---------------------------------------------------------------------------------------------
// The dialog

using UnvokDialog = UnvokTest;

TEST_F(UnvokDialog, ShowsMainDlgAsLaidOut)
{
    MakeInstallation(targetFolder);
    Process unvok;
    ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
    HWND dialog = WaitForDialog(unvok);
    ASSERT_TRUE(dialog);

    LONG style = GetWindowLongA(dialog, GWL_STYLE);
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    EXPECT_EQ(style & DS_SETFONT, 0) << "the template names no font";
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), (HWND)NULL);

    // Where the dialog font is wider than the lines were laid out for, the text lines and the
    // dialog grow by the same width, and the buttons move by half of it; never by more than the
    // widest text (the result line's longest among them) needs.
    RECT client, expected = DialogUnitsToPixels(0, 0, 128, 80);
    GetClientRect(dialog, &client);
    const int grow = client.right - expected.right;
    EXPECT_EQ(client.bottom, expected.bottom);
    HFONT dialogFont = MakeDialogFont();
    {
        const char *texts[] = {"This will remove Zelmo from your computer.", "To continue select the OK button.  To keep",
                               "Equations files in its folder go with it.", "Done; items left in place: 4294967295.",
                               "Stopped: the folder changed meanwhile."};
        HDC screen = GetDC(NULL);
        HGDIOBJ old = SelectObject(screen, dialogFont);
        int needed = 0;
        for (const char *text : texts) {
            SIZE size;
            GetTextExtentPoint32A(screen, text, lstrlenA(text), &size);
            needed = std::max(needed, (int)size.cx);
        }
        SelectObject(screen, old);
        ReleaseDC(NULL, screen);
        RECT line = DialogUnitsToPixels(8, 8, 112, 8);
        EXPECT_GE(grow, 0);
        EXPECT_LE(grow, std::max(0, needed + 1 - (int)(line.right - line.left)));
    }

    RECT window, work;
    GetWindowRect(dialog, &window);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_NEAR((window.left + window.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, (work.top + work.bottom) / 2, 1);

    struct Control {
        const char *className;
        int id;
        LONG kind;  // SS_LEFT, SS_ETCHEDHORZ or BS_PUSHBUTTON
        const char *text;
        int x, y, width, height;
    };
    const Control controls[] = {
        {"Static", 0xFFFF, SS_LEFT, "This will remove Zelmo from your computer.", 8, 8, 112, 8},
        {"Static", 0xFFFF, SS_LEFT, "To continue select the OK button.  To keep", 8, 16, 112, 8},
        {"Static", 0xFFFF, SS_LEFT, "Zelmo select the Cancel button.", 8, 24, 112, 8},
        {"Static", 101, SS_LEFT, "Equations files in its folder go with it.", 8, 35, 112, 8},
        {"Static", resultLine, SS_LEFT, "", 8, 44, 112, 8},
        {"Static", 0xFFFF, SS_ETCHEDHORZ, "", 8, 54, 112, 1},
        {"Button", IDOK, BS_PUSHBUTTON, "&OK", 25, 61, 38, 11},
        {"Button", IDCANCEL, BS_PUSHBUTTON, "Cancel", 65, 61, 38, 11},
    };
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const Control &c : controls) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(child);
        EXPECT_EQ(driver::ClassName(child), c.className);
        EXPECT_EQ(GetDlgCtrlID(child), c.id);
        bool button = c.id == IDOK || c.id == IDCANCEL;
        LONG kind = GetWindowLongA(child, GWL_STYLE) & (button ? BS_TYPEMASK : SS_TYPEMASK);
        if (button)
            kind &= ~BS_DEFPUSHBUTTON;  // the button with the focus shows as the default one
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(WindowText(child), c.text);
        RECT rect = ChildRect(dialog, child), want = DialogUnitsToPixels(c.x, c.y, c.width, c.height);
        if (button)
            OffsetRect(&want, grow / 2, 0);
        else
            want.right += grow;
        EXPECT_EQ(rect.left, want.left);
        EXPECT_EQ(rect.top, want.top);
        // An etched line may grow by the edge it is drawn with.
        int slack = c.kind == SS_ETCHEDHORZ ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
        EXPECT_GE(rect.right, want.right);
        EXPECT_LE(rect.right, want.right + slack);
        EXPECT_GE(rect.bottom, want.bottom);
        EXPECT_LE(rect.bottom, want.bottom + slack);
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_FALSE(child) << "more controls than laid out";

    // A font handle means nothing outside its process (and WM_GETFONT does not cross processes
    // under Wine), so the font is judged by its ink: every line of text shows whole, on one
    // line, with the ink of "MS Sans Serif" 14 drawn here, not that of the system font.
    ASSERT_NE(InkOfText(controls[2].text, dialogFont).Width(), InkOfText(controls[2].text, NULL).Width())
        << "the two fonts cannot be told apart here";
    HWND line = GetWindow(dialog, GW_CHILD);
    for (const Control &c : controls) {
        if (std::string(c.className) == "Static" && c.kind == SS_LEFT && c.text[0] != '\0') {
            SCOPED_TRACE(c.text);
            Ink wanted = InkOfText(c.text, dialogFont);
            Ink shown = InkOnScreenLike(line, wanted);
            EXPECT_NEAR(shown.Width(), wanted.Width(), 1);
            EXPECT_NEAR(shown.Height(), wanted.Height(), 1);
        }
        line = GetWindow(line, GW_HWNDNEXT);
    }
    DeleteObject(dialogFont);

    // The focus is on OK.
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    ASSERT_TRUE(GetGUIThreadInfo(unvok.ThreadId(), &thread));
    EXPECT_EQ(thread.hwndFocus, GetDlgItem(dialog, IDOK));

    SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(unvok.WaitExit(5000), 0u);
    ExpectUntouched(targetFolder);
}

// Cancel, Escape, the close box and commands that are not a click: only Cancel and Escape end
// the program, and none of them removes anything.
TEST_F(UnvokDialog, NothingButOkRemoves)
{
    struct Case {
        const char *name;
        bool ends;  // the program ends by itself
        void (*act)(HWND dialog);
    };
    const Case cases[] = {
        {"Cancel button", true,
         [](HWND dialog) { SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0); }},
        {"Escape key", true,
         [](HWND dialog) { PostMessageA(GetDlgItem(dialog, IDOK), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"close box", false,
         [](HWND dialog) {
             RECT window;
             GetWindowRect(dialog, &window);
             LPARAM point = MAKELPARAM(window.right - GetSystemMetrics(SM_CXSIZE) / 2 - 3,
                                       window.top + GetSystemMetrics(SM_CYSIZE) / 2 + 3);
             PostMessageA(dialog, WM_NCLBUTTONDOWN, HTCLOSE, point);
             PostMessageA(dialog, WM_LBUTTONUP, 0, point);
         }},
        {"OK notification that is not a click", false,
         [](HWND dialog) {
             SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_DOUBLECLICKED),
                          (LPARAM)GetDlgItem(dialog, IDOK));
         }},
        {"Cancel notification that is not a click", false,
         [](HWND dialog) {
             SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_SETFOCUS),
                          (LPARAM)GetDlgItem(dialog, IDCANCEL));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MakeInstallation(targetFolder);
        Process unvok;
        ASSERT_TRUE(StartUnvok(unvok, "/" + targetFolder));
        HWND dialog = WaitForDialog(unvok);
        ASSERT_TRUE(dialog);
        c.act(dialog);
        if (c.ends) {
            EXPECT_EQ(unvok.WaitExit(5000), 0u);
        } else {
            EXPECT_EQ(unvok.WaitExit(1000), (DWORD)STILL_ACTIVE);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
            SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
            EXPECT_EQ(unvok.WaitExit(5000), 0u);
        }
        ExpectUntouched(targetFolder);
        char value[MAX_PATH] = "";
        GetPrivateProfileStringA("Rename", "NUL", "", value, sizeof value, WininitPath().c_str());
        EXPECT_STRNE(value, InstalledUnvok().c_str());
    }
}

}  // namespace
