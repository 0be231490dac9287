// Program entry: the shared drawing objects, the four window classes, the main window and
// the message loop.
#include "kit/drawing.h"
#include "shell/shell.h"
#include "worksheet/variables_page.h"

HINSTANCE programInstance;

namespace {

bool RegisterClasses()
{
    WNDCLASSEXA main = {};
    main.cbSize = sizeof main;
    main.lpfnWndProc = MainWindowProc;
    main.hInstance = programInstance;
    main.hIcon = static_cast<HICON>(LoadImageA(programInstance, "AVOK", IMAGE_ICON, 32, 32, 0));
    main.hIconSm = static_cast<HICON>(LoadImageA(programInstance, "AVOS", IMAGE_ICON, 16, 16, 0));
    main.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    main.hbrBackground = drawing.faceBrush;
    main.lpszClassName = "vok";
    if (!RegisterClassExA(&main))
        return false;

    WNDCLASSEXA menu = {};
    menu.cbSize = sizeof menu;
    menu.lpfnWndProc = MenuWindowProc;
    menu.hInstance = programInstance;
    menu.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    menu.hbrBackground = drawing.whiteBrush;
    menu.lpszClassName = "menu";
    if (!RegisterClassExA(&menu))
        return false;

    WNDCLASSEXA label = {};
    label.cbSize = sizeof label;
    label.style = CS_DBLCLKS;
    label.lpfnWndProc = LabelWindowProc;
    label.hInstance = programInstance;
    label.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    label.hbrBackground = drawing.faceBrush;
    label.lpszClassName = "text";
    if (!RegisterClassExA(&label))
        return false;

    // "data" is the system's "edit" class under a new name, with the value field's
    // procedure in front of the edit control's own.
    WNDCLASSEXA field = {};
    field.cbSize = sizeof field;
    if (!GetClassInfoExA(nullptr, "edit", &field))
        return false;
    editWindowProc = field.lpfnWndProc;
    field.lpfnWndProc = ValueFieldProc;
    field.hInstance = programInstance;
    field.lpszClassName = "data";
    return RegisterClassExA(&field) != 0;
}

// A key message that an open drop-down menu keeps from the program: every key, with or
// without Alt (Alt alone and F10 would start the system's keyboard menu mode, Alt+letter look
// for a menu, Shift+F10 open a context menu), except Alt+Space, which opens the window menu.
bool IsKeptFromMenu(const MSG &message)
{
    switch (message.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
        return true;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return message.wParam != VK_SPACE;
    case WM_SYSCHAR:
        return message.wParam != ' ';
    }
    return false;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    programInstance = instance;
    CreateDrawingObjects();
    if (!RegisterClasses())
        return 1;
    CreateWindowExA(0, "vok", "Zelmo", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                    200, 80, 243, 320, nullptr, nullptr, instance, nullptr);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // While a drop-down menu is open the keyboard does nothing: a key would reach the
        // focused control or start a menu of the system's. The guard asks the menu itself,
        // so that it ends with the menu however that closes.
        if (DropDownMenuOpen() && IsKeptFromMenu(message))
            continue;
        HWND page = AsWindow(shellState.currentPage);
        if (page != nullptr && IsDialogMessageA(page, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
