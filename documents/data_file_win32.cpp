// The file layer on Windows: CreateFileA with no sharing, so that while another program
// holds the file every operation on it does nothing.
#include <windows.h>

#include "documents/data_file.h"

DataFileCounters dataFileCounters;
void (*readUtcClock)(UtcTime *time) = ReadSystemUtcClock;

static HANDLE HandleOf(DataFile *file)
{
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(file->handle));
}

static int SeekTo(HANDLE h, long long offset)
{
    if (offset < 0)
        return 0;
    LONG high = static_cast<LONG>(offset >> 32);
    DWORD low = SetFilePointer(h, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

int OpenDataFile(DataFile *file, const char *path, int mode)
{
    DWORD access = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    if (mode == OPEN_FOR_READING)
        access = GENERIC_READ;
    else if (mode == OPEN_OR_CREATE)
        disposition = OPEN_ALWAYS;
    else if (mode == CREATE_EMPTY)
        disposition = CREATE_ALWAYS;
    HANDLE h = CreateFileA(path, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    dataFileCounters.opens++;
    file->handle = static_cast<long long>(reinterpret_cast<INT_PTR>(h));
    return 1;
}

void CloseDataFile(DataFile *file)
{
    CloseHandle(HandleOf(file));
    file->handle = -1;
}

long long DataFileLength(DataFile *file)
{
    DWORD high = 0;
    DWORD low = GetFileSize(HandleOf(file), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return 0;
    return (static_cast<long long>(high) << 32) | low;
}

int ReadDataFile(DataFile *file, long long offset, void *bytes, int count)
{
    unsigned char *p = static_cast<unsigned char *>(bytes);
    DWORD got = 0;
    dataFileCounters.reads++;
    if (count > 0 && SeekTo(HandleOf(file), offset) &&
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
    if (count > 0 && SeekTo(HandleOf(file), offset) &&
        !WriteFile(HandleOf(file), bytes, static_cast<DWORD>(count), &put, nullptr))
        put = 0;
    dataFileCounters.bytesWritten += put;
    return static_cast<int>(put);
}

void CutDataFile(DataFile *file, long long length)
{
    if (SeekTo(HandleOf(file), length))
        SetEndOfFile(HandleOf(file));
}

void ReadSystemUtcClock(UtcTime *time)
{
    SYSTEMTIME t;
    GetSystemTime(&t);
    time->month = t.wMonth;
    time->day = t.wDay;
    time->hour = t.wHour;
    time->minute = t.wMinute;
    time->second = t.wSecond;
}
