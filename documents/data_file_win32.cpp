// The file layer on Windows: CreateFileA sharing nothing but deletion, so that while
// another program holds the file every operation on it is refused, and a holder can still
// move the file it holds aside to put a new one in its place. CreateFileA also opens
// devices by their names (NUL, AUX, COM1, also with an extension such as nul.eqn) and
// pipes: only a handle of the disk file type is kept.
#include <stdio.h>
#include <string.h>

#include <windows.h>

#include "documents/data_file.h"
#include "documents/data_file_platform.h"

static HANDLE HandleOf(DataFile *file)
{
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(file->handle));
}

// Moves the file position to offset, split into two 32-bit halves: 4294967301 becomes high 1 and
// low 5. A negative offset is refused, so a read there gives zeros and a write puts nothing.
static int SeekTo(HANDLE h, long long offset)
{
    if (offset < 0)
        return 0;
    LONG high = static_cast<LONG>(offset >> 32);
    DWORD low = SetFilePointer(h, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN);
    // 0xFFFFFFFF is also a valid low half of a position, so only the last error tells a failure
    // from it.
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

namespace {

// Opens path sharing only deletion; only a disk file is kept.
HANDLE OpenUnshared(const char *path, DWORD access, DWORD disposition)
{
    HANDLE h = CreateFileA(path, access, FILE_SHARE_DELETE, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

HANDLE OpenDiskFile(const char *path, DWORD access, DWORD disposition)
{
    if (!CallAllowed(CALL_OPEN)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return OpenUnshared(path, access, disposition);
}

// The name an old file has while its replacement moves in.
int AsidePath(char *aside, int bytes, const char *target)
{
    return snprintf(aside, bytes, "%s.~was", target) < bytes;
}

}  // namespace

bool OpenDataFile(DataFile *file, const char *path, int mode)
{
    DWORD access = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    if (mode == OPEN_FOR_READING)
        access = GENERIC_READ;
    else if (mode == OPEN_OR_CREATE)
        disposition = OPEN_ALWAYS;
    else if (mode == CREATE_EMPTY)
        disposition = CREATE_ALWAYS;
    HANDLE h = OpenDiskFile(path, access, disposition == OPEN_ALWAYS ? OPEN_EXISTING : disposition);
    if (h == INVALID_HANDLE_VALUE && disposition == OPEN_ALWAYS && GetLastError() == ERROR_FILE_NOT_FOUND) {
        // Missing for the moment another program moves its replacement in (PutInPlace): a
        // file made now would take the place meant for the replacement.
        char aside[MAX_PATH + 16];
        if (AsidePath(aside, sizeof aside, path) && GetFileAttributesA(aside) == INVALID_FILE_ATTRIBUTES)
            h = OpenDiskFile(path, access, OPEN_ALWAYS);
    }
    if (h == INVALID_HANDLE_VALUE)
        return false;
    dataFileCounters.opens++;
    file->handle = static_cast<long long>(reinterpret_cast<INT_PTR>(h));
    return true;
}

PathKind KindOfPath(const char *path)
{
    // Opened only to be looked at: no access asked, all sharing allowed, folders too.
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return PATH_MISSING;
    PathKind kind = PATH_DEVICE;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info))
        kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PATH_FOLDER : PATH_REGULAR;
    CloseHandle(h);
    return kind;
}

bool FinalPathOf(const char *path, char *final, int finalBytes)
{
    // The system's own answer where it has one (not before Vista, where a path is the
    // file's); a path naming nothing yet, or whose file's path is too long for the names
    // beside it, stands for itself.
    typedef DWORD(WINAPI * FinalPathByHandle)(HANDLE, LPSTR, DWORD, DWORD);
    FinalPathByHandle finalPathOf = reinterpret_cast<FinalPathByHandle>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
    char found[MAX_PATH + 16];
    DWORD length = 0;
    HANDLE h = finalPathOf == nullptr ? INVALID_HANDLE_VALUE
                                      : CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        length = finalPathOf(h, found, sizeof found, 0);
        CloseHandle(h);
    }
    const char *chosen = path;
    // A drive path comes as \\?\C:\...: the part after the prefix is the path.
    if (length > 4 && length < MAX_PATH - 8 && strncmp(found, "\\\\?\\", 4) == 0 && found[5] == ':')
        chosen = found + 4;
    return snprintf(final, finalBytes, "%s", chosen) < finalBytes;
}

NewFileResult MakeNewFileBeside(DataFile *file, const char *path, const char *)
{
    HANDLE h = OpenUnshared(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS
                   ? NEW_FILE_NAME_TAKEN
                   : NEW_FILE_FAILED;
    file->handle = static_cast<long long>(reinterpret_cast<INT_PTR>(h));
    return NEW_FILE_MADE;
}

bool AnyNameBeside(const char *target)
{
    char pattern[MAX_PATH + 16];
    if (snprintf(pattern, sizeof pattern, "%s.~*", target) >= static_cast<int>(sizeof pattern))
        return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

void PutBackFileSetAside(const char *target)
{
    // An old file set aside by a run that ended before its replacement moved in goes back;
    // one whose replacement is in place is a leftover. (A writer still at it holds its old
    // file, which then does not open here.)
    char aside[MAX_PATH + 16];
    HANDLE left = INVALID_HANDLE_VALUE;
    if (AsidePath(aside, sizeof aside, target))
        left = CreateFileA(aside, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (left != INVALID_HANDLE_VALUE) {
        CloseHandle(left);
        if (GetFileAttributesA(target) == INVALID_FILE_ATTRIBUTES)
            MoveFileExA(aside, target, MOVEFILE_WRITE_THROUGH);
        else if (CallAllowed(CALL_REMOVE))
            DeleteFileA(aside);
    }
}

void RemoveLeftOver(const char *path)
{
    // Opened without sharing: a writer that holds it makes this fail, a leftover opens.
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    bool disk = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    if (disk && CallAllowed(CALL_REMOVE))
        DeleteFileA(path);
}

bool FlushDataFile(DataFile *file)
{
    return CallAllowed(CALL_FLUSH) && FlushFileBuffers(HandleOf(file)) != 0;
}

bool ReplaceDataFile(const char *from, const char *to)
{
    return CallAllowed(CALL_REPLACE) &&
           MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

namespace {

// Copies the whole of from over to, which then ends where from does, and flushes it.
int CopyInto(DataFile *from, DataFile *to)
{
    long long length = DataFileLength(from);
    unsigned char buffer[16384];
    for (long long at = 0; length >= 0 && at < length;) {
        int piece = length - at < static_cast<long long>(sizeof buffer) ? static_cast<int>(length - at)
                                                                        : static_cast<int>(sizeof buffer);
        if (ReadDataFile(from, at, buffer, piece) != piece || WriteDataFile(to, at, buffer, piece) != piece)
            return 0;
        at += piece;
    }
    return length >= 0 && CutDataFile(to, length) && FlushDataFile(to);
}

}  // namespace

bool PutInPlace(DataFile *file, const char *path, DataFile *held, const char *target)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(HandleOf(held), &info))
        return false;
    if (info.nNumberOfLinks > 1) {
        // A rename would part the names: the contents go into the file they all name.
        if (!CopyInto(file, held))
            return false;
        RemoveDataFile(path);
        return true;
    }
    // A file that is open cannot be renamed over: the held old file moves aside (its
    // handle shares deletion), the new one takes its name, and the old one goes once it is
    // closed. Meanwhile the old file is held and the new one too, so no other program gets
    // at either; a run that ends in between leaves the old one aside, which the next
    // listing puts back (RemoveFilesBeside).
    char aside[MAX_PATH + 16];
    if (!AsidePath(aside, sizeof aside, target) || !CallAllowed(CALL_REPLACE) ||
        !MoveFileExA(target, aside, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return false;
    if (!CallAllowed(CALL_REPLACE) || !MoveFileExA(path, target, MOVEFILE_WRITE_THROUGH)) {
        // Put back, unless the process is gone (as a test's kill has it): then the next
        // listing does it.
        if (GateAnswer(CALL_REPLACE) >= 0)
            MoveFileExA(aside, target, MOVEFILE_WRITE_THROUGH);
        return false;
    }
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    SetFileAttributesA(target, info.dwFileAttributes & kept ? info.dwFileAttributes & kept
                                                            : FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(aside);
    return true;
}

void RemoveFileFromDisk(const char *path)
{
    DeleteFileA(path);
}

void CloseDataFile(DataFile *file)
{
    CloseHandle(HandleOf(file));
    // The same value as INVALID_HANDLE_VALUE, so the struct no longer holds a number the system
    // may give to another file.
    file->handle = -1;
}

long long DataFileLength(DataFile *file)
{
    return CallAllowed(CALL_LENGTH) ? LengthOnDisk(file) : -1;
}

long long LengthOnDisk(DataFile *file)
{
    DWORD high = 0;
    DWORD low = GetFileSize(HandleOf(file), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return -1;
    return (static_cast<long long>(high) << 32) | low;
}

int ReadDataFile(DataFile *file, long long offset, void *bytes, int count)
{
    unsigned char *p = static_cast<unsigned char *>(bytes);
    DWORD got = 0;
    dataFileCounters.reads++;
    if (count > 0 && CallAllowed(CALL_READ) && SeekTo(HandleOf(file), offset) &&
        !ReadFile(HandleOf(file), p, static_cast<DWORD>(count), &got, nullptr))
        got = 0;
    for (int i = static_cast<int>(got); i < count; i++)
        p[i] = 0;
    dataFileCounters.bytesRead += got;
    return static_cast<int>(got);
}

int WriteDataFile(DataFile *file, long long offset, const void *bytes, int count)
{
    DWORD put = 0;
    dataFileCounters.writes++;
    count = BytesLetThrough(file, offset, count);
    if (count > 0 && SeekTo(HandleOf(file), offset) &&
        !WriteFile(HandleOf(file), bytes, static_cast<DWORD>(count), &put, nullptr))
        put = 0;
    dataFileCounters.bytesWritten += put;
    return static_cast<int>(put);
}

bool CutDataFile(DataFile *file, long long length)
{
    return CallAllowed(CALL_CUT) && SeekTo(HandleOf(file), length) && SetEndOfFile(HandleOf(file));
}

void ReadSystemUtcClock(UtcTime *time)
{
    SYSTEMTIME t;
    GetSystemTime(&t);
    // SYSTEMTIME counts months from 1 already, so nothing is added as it is for tm_mon.
    time->month = t.wMonth;
    time->day = t.wDay;
    time->hour = t.wHour;
    time->minute = t.wMinute;
    time->second = t.wSecond;
}
