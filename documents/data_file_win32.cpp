// The file layer on Windows: CreateFileA with no sharing, so that while another program
// holds the file every operation on it does nothing. CreateFileA also opens devices by
// their names (NUL, AUX, COM1, also with an extension such as nul.eqn) and pipes: only a
// handle of the disk file type is kept.
#include <stdio.h>

#include <windows.h>

#include "documents/data_file.h"

// Carries out the data file operations with Win32 calls on a handle kept as a number in DataFile.
// An open passes the gate and the disk type check before its handle is stored; reads, writes and
// cuts then set the file position themselves, so none depends on where the last one stopped. The
// gate can refuse a call or shorten a write, and the counters record what was tried and how many
// bytes moved. Looking at a path's kind and probing for leftovers open their handles outside the
// gate and the counters.
DataFileCounters dataFileCounters;
void (*readUtcClock)(UtcTime *time) = ReadSystemUtcClock;
int (*dataFileGate)(int call);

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

int Allowed(int call)
{
    return GateAnswer(call) > 0;
}

// How many of count bytes at offset a write puts on the disk.
int BytesLetThrough(HANDLE h, long long offset, int count)
{
    int answer = GateAnswer(CALL_WRITE);
    if (answer > 0)
        return count;
    LARGE_INTEGER size;
    // With answer 0, 101 bytes at offset 600 of a 600-byte file become 50, while at offset 599
    // none pass. Answer -1 lets none through anywhere.
    return answer == 0 && GetFileSizeEx(h, &size) && offset >= size.QuadPart ? count / 2 : 0;
}

HANDLE OpenDiskFile(const char *path, DWORD access, DWORD disposition)
{
    if (!Allowed(CALL_OPEN)) {
        // CreateFileBeside decides by the last error whether to try another name; this one makes
        // it stop.
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = CreateFileA(path, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        // Set after CloseHandle, so that the close cannot replace the error the caller reads.
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

}  // namespace

int OpenDataFile(DataFile *file, const char *path, int mode)
{
    // OPEN_FOR_WRITING has no branch below: these defaults are its values.
    DWORD access = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    if (mode == OPEN_FOR_READING)
        access = GENERIC_READ;
    else if (mode == OPEN_OR_CREATE)
        disposition = OPEN_ALWAYS;
    else if (mode == CREATE_EMPTY)
        disposition = CREATE_ALWAYS;
    HANDLE h = OpenDiskFile(path, access, disposition);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    dataFileCounters.opens++;
    file->handle = static_cast<long long>(reinterpret_cast<INT_PTR>(h));
    return 1;
}

int KindOfPath(const char *path)
{
    // Opened only to be looked at: no access asked, all sharing allowed, folders too.
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return PATH_MISSING;
    // Stays the answer for a handle that is not a disk file, and for a disk file whose attributes
    // cannot be read.
    int kind = PATH_DEVICE;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info))
        kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PATH_FOLDER : PATH_REGULAR;
    CloseHandle(h);
    return kind;
}

int CreateFileBeside(DataFile *file, const char *target, char *path, int pathBytes)
{
    for (int n = 0; n < MAX_FILES_BESIDE; n++) {
        if (snprintf(path, pathBytes, "%s.~%d", target, n) >= pathBytes)
            return 0;
        // CREATE_NEW fails on an existing name, so testing the name and taking it are one step.
        HANDLE h = OpenDiskFile(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
        if (h != INVALID_HANDLE_VALUE) {
            dataFileCounters.opens++;
            file->handle = static_cast<long long>(reinterpret_cast<INT_PTR>(h));
            return 1;
        }
        // Only a taken name leads on to the next number; another error, such as a missing folder,
        // would meet the other names too.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            return 0;
    }
    return 0;
}

void RemoveFilesBeside(const char *target)
{
    // One look for any of them first: the names are tried one by one only when there is one.
    char pattern[MAX_PATH + 16];
    // The pattern may also match names without a number; those only let the loop start, which
    // touches just .~0 to .~99.
    if (snprintf(pattern, sizeof pattern, "%s.~*", target) >= static_cast<int>(sizeof pattern))
        return;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FindClose(search);
    for (int n = 0; n < MAX_FILES_BESIDE; n++) {
        char path[MAX_PATH + 16];
        if (snprintf(path, sizeof path, "%s.~%d", target, n) >= static_cast<int>(sizeof path))
            return;
        // Opened without sharing: a writer that holds it makes this fail, a leftover opens.
        HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        bool disk = GetFileType(h) == FILE_TYPE_DISK;
        // Closed before the delete, which our own unshared handle would otherwise block.
        CloseHandle(h);
        if (disk && Allowed(CALL_REMOVE))
            DeleteFileA(path);
    }
}

int FlushDataFile(DataFile *file)
{
    return Allowed(CALL_FLUSH) && FlushFileBuffers(HandleOf(file)) != 0;
}

int ReplaceDataFile(const char *from, const char *to)
{
    // Neither file may still be open through this layer, whose handles share nothing and so block
    // the rename. Write-through makes the call wait until the move is on the disk.
    return Allowed(CALL_REPLACE) &&
           MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveDataFile(const char *path)
{
    if (Allowed(CALL_REMOVE))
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
    DWORD high = 0;
    if (!Allowed(CALL_LENGTH))
        return -1;
    DWORD low = GetFileSize(HandleOf(file), &high);
    // As in SeekTo, a low half of 0xFFFFFFFF can be a real length, and the last error decides.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return -1;
    return (static_cast<long long>(high) << 32) | low;
}

int ReadDataFile(DataFile *file, long long offset, void *bytes, int count)
{
    unsigned char *p = static_cast<unsigned char *>(bytes);
    DWORD got = 0;
    dataFileCounters.reads++;
    // A refused call, a failed seek or a failed read all end with got at 0, and the loop below
    // then clears the whole buffer. Asking 100 bytes at offset 580 of a 600-byte file returns 20
    // and zeroes the other 80.
    if (count > 0 && Allowed(CALL_READ) && SeekTo(HandleOf(file), offset) &&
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
    // The count is cut down before the real write, so a caller sees a refused or halved write only
    // by comparing the result with the count it passed.
    count = BytesLetThrough(HandleOf(file), offset, count);
    if (count > 0 && SeekTo(HandleOf(file), offset) &&
        !WriteFile(HandleOf(file), bytes, static_cast<DWORD>(count), &put, nullptr))
        put = 0;
    dataFileCounters.bytesWritten += put;
    return static_cast<int>(put);
}

int CutDataFile(DataFile *file, long long length)
{
    // SetEndOfFile cuts at the current position, hence the seek first; a length past the end makes
    // the file longer.
    return Allowed(CALL_CUT) && SeekTo(HandleOf(file), length) && SetEndOfFile(HandleOf(file));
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
