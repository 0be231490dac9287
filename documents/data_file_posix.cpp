// The file layer on POSIX, for the native build and its tests.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "documents/data_file.h"

DataFileCounters dataFileCounters;
void (*readUtcClock)(UtcTime *time) = ReadSystemUtcClock;
int (*dataFileGate)(int call);

namespace {

int Allowed(int call)
{
    return GateAnswer(call) > 0;
}

// How many of count bytes at offset a write puts on the disk.
int BytesLetThrough(int fd, long long offset, int count)
{
    int answer = GateAnswer(CALL_WRITE);
    if (answer > 0)
        return count;
    struct stat st;
    return answer == 0 && fstat(fd, &st) == 0 && offset >= st.st_size ? count / 2 : 0;
}

// Opens path with flags; on a FIFO or a device the open itself must not wait, so it is made
// non-blocking and the file type is looked at before anything else.
int OpenRegular(const char *path, int flags)
{
    int fd = open(path, flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    // No sharing: another holder of the file makes this open fail.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int OpenDataFile(DataFile *file, const char *path, int mode)
{
    int flags = O_RDWR;
    if (!Allowed(CALL_OPEN))
        return 0;
    if (mode == OPEN_FOR_READING)
        flags = O_RDONLY;
    else if (mode == OPEN_OR_CREATE || mode == CREATE_EMPTY)
        flags = O_RDWR | O_CREAT;
    int fd = OpenRegular(path, flags);
    if (fd < 0)
        return 0;
    if (mode == CREATE_EMPTY && ftruncate(fd, 0) != 0) {
        close(fd);
        return 0;
    }
    dataFileCounters.opens++;
    file->handle = fd;
    return 1;
}

int KindOfPath(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return PATH_MISSING;
    if (S_ISREG(st.st_mode))
        return PATH_REGULAR;
    return S_ISDIR(st.st_mode) ? PATH_FOLDER : PATH_DEVICE;
}

int CreateFileBeside(DataFile *file, const char *target, char *path, int pathBytes)
{
    for (int n = 0; n < MAX_FILES_BESIDE; n++) {
        if (snprintf(path, pathBytes, "%s.~%d", target, n) >= pathBytes)
            return 0;
        if (!Allowed(CALL_OPEN))
            return 0;
        int fd = OpenRegular(path, O_RDWR | O_CREAT | O_EXCL);
        if (fd >= 0) {
            dataFileCounters.opens++;
            file->handle = fd;
            return 1;
        }
        if (errno != EEXIST)
            return 0;
    }
    return 0;
}

namespace {

// Whether the folder holds any name TARGET.~...: one read of the folder, so that a listing
// with nothing left beside its file does not try every name. When the folder cannot be read
// the names are tried.
bool AnyFileBeside(const char *target)
{
    char folder[4096];
    const char *slash = strrchr(target, '/');
    const char *base = target;
    if (slash == nullptr) {
        strcpy(folder, ".");
    } else {
        size_t length = slash == target ? 1 : static_cast<size_t>(slash - target);
        if (length >= sizeof folder)
            return true;
        memcpy(folder, target, length);
        folder[length] = '\0';
        base = slash + 1;
    }
    DIR *dir = opendir(folder);
    if (dir == nullptr)
        return true;
    size_t baseLength = strlen(base);
    bool any = false;
    for (dirent *entry; !any && (entry = readdir(dir)) != nullptr;)
        any = strncmp(entry->d_name, base, baseLength) == 0 &&
              strncmp(entry->d_name + baseLength, ".~", 2) == 0;
    closedir(dir);
    return any;
}

}  // namespace

void RemoveFilesBeside(const char *target)
{
    if (!AnyFileBeside(target))
        return;
    for (int n = 0; n < MAX_FILES_BESIDE; n++) {
        char path[4096];
        if (snprintf(path, sizeof path, "%s.~%d", target, n) >= static_cast<int>(sizeof path))
            return;
        int fd = OpenRegular(path, O_RDWR);
        if (fd < 0)
            continue;
        // Held by us now, so no writer holds it: a leftover.
        if (Allowed(CALL_REMOVE))
            unlink(path);
        close(fd);
    }
}

int FlushDataFile(DataFile *file)
{
    if (!Allowed(CALL_FLUSH))
        return 0;
    return fsync(static_cast<int>(file->handle)) == 0;
}

int ReplaceDataFile(const char *from, const char *to)
{
    if (!Allowed(CALL_REPLACE))
        return 0;
    // The new name is on the disk once the folder is.
    if (rename(from, to) != 0)
        return 0;
    char folder[4096];
    const char *slash = strrchr(to, '/');
    int n = slash == nullptr ? 1 : static_cast<int>(slash - to);
    if (slash == nullptr)
        strcpy(folder, ".");
    else if (n < static_cast<int>(sizeof folder)) {
        memcpy(folder, to, n);
        folder[n] = '\0';
        if (n == 0)
            strcpy(folder, "/");
    } else
        return 1;
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return 1;
}

void RemoveDataFile(const char *path)
{
    if (Allowed(CALL_REMOVE))
        unlink(path);
}

void CloseDataFile(DataFile *file)
{
    close(static_cast<int>(file->handle));
    file->handle = -1;
}

long long DataFileLength(DataFile *file)
{
    struct stat st;
    if (!Allowed(CALL_LENGTH) || fstat(static_cast<int>(file->handle), &st) != 0)
        return -1;
    return st.st_size;
}

int ReadDataFile(DataFile *file, long long offset, void *bytes, int count)
{
    unsigned char *p = static_cast<unsigned char *>(bytes);
    int done = 0;
    dataFileCounters.reads++;
    if (!Allowed(CALL_READ))
        offset = -1;
    while (offset >= 0 && done < count) {
        ssize_t n = pread(static_cast<int>(file->handle), p + done, count - done, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<int>(n);
    }
    for (int i = done; i < count; i++)
        p[i] = 0;
    dataFileCounters.bytesRead += done;
    return done;
}

int WriteDataFile(DataFile *file, long long offset, const void *bytes, int count)
{
    const unsigned char *p = static_cast<const unsigned char *>(bytes);
    int done = 0;
    dataFileCounters.writes++;
    count = BytesLetThrough(static_cast<int>(file->handle), offset, count);
    while (offset >= 0 && done < count) {
        ssize_t n = pwrite(static_cast<int>(file->handle), p + done, count - done, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<int>(n);
    }
    dataFileCounters.bytesWritten += done;
    return done;
}

int CutDataFile(DataFile *file, long long length)
{
    return Allowed(CALL_CUT) && length >= 0 && ftruncate(static_cast<int>(file->handle), length) == 0;
}

void ReadSystemUtcClock(UtcTime *time)
{
    time_t now = ::time(nullptr);
    struct tm t;
    gmtime_r(&now, &t);
    time->month = t.tm_mon + 1;
    time->day = t.tm_mday;
    time->hour = t.tm_hour;
    time->minute = t.tm_min;
    // A leap second counts as the last second of its minute.
    time->second = t.tm_sec > 59 ? 59 : t.tm_sec;
}
