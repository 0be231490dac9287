// Stands in for the web browser in the help page test: the test makes it the program that
// opens .htm files, and it writes the command line it was started with into a file beside
// itself (its own path with ".txt"), whole or not at all, then ends.
#include <string.h>

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char path[MAX_PATH + 8], partial[MAX_PATH + 16];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 1;
    strcat(path, ".txt");
    strcpy(partial, path);
    strcat(partial, ".part");
    HANDLE file = CreateFileA(partial, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    const char *line = GetCommandLineA();
    DWORD written = 0;
    BOOL ok = WriteFile(file, line, static_cast<DWORD>(strlen(line)), &written, nullptr);
    CloseHandle(file);
    if (!ok || !MoveFileExA(partial, path, MOVEFILE_REPLACE_EXISTING))
        return 1;
    return 0;
}
