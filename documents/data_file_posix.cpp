// The file layer's system calls on POSIX, for the native build and its tests.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "documents/data_file.h"
#include "documents/data_file_platform.h"

namespace {

// Whether path names the file open as fd.
bool PathNames(const char *path, int fd)
{
    struct stat atPath, open;
    return stat(path, &atPath) == 0 && fstat(fd, &open) == 0 && atPath.st_dev == open.st_dev &&
           atPath.st_ino == open.st_ino;
}

// Opens path with flags (a file made is given mode); on a FIFO or a device the open itself
// must not wait, so it is made non-blocking and the file type is looked at before anything
// else.
int OpenRegular(const char *path, int flags, mode_t mode = 0644)
{
    // A writer puts a new file in the old one's place while it holds the old one: an open
    // that got the old one just before finds the path naming another file once it holds
    // the lock, and opens again. Its tries are few: each needs another program's whole
    // replacement in between.
    for (int attempt = 0; attempt < 8; attempt++) {
        int fd = open(path, flags | O_CLOEXEC | O_NONBLOCK, mode);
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
        if (PathNames(path, fd))
            return fd;
        close(fd);
        flags &= ~(O_CREAT | O_EXCL);
    }
    return -1;
}

// The folder of path (what comes before its last '/'), "." without one.
bool FolderOf(const char *path, char *folder, size_t bytes)
{
    const char *slash = strrchr(path, '/');
    if (slash == nullptr) {
        snprintf(folder, bytes, ".");
        return true;
    }
    size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    if (length >= bytes)
        return false;
    memcpy(folder, path, length);
    folder[length] = '\0';
    return true;
}

// The new name is on the disk once the folder is.
void FlushFolderOf(const char *path)
{
    char folder[4096];
    if (!FolderOf(path, folder, sizeof folder))
        return;
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

bool OpenDataFile(DataFile *file, const char *path, int mode)
{
    int flags = O_RDWR;
    if (!CallAllowed(CALL_OPEN))
        return false;
    if (mode == OPEN_FOR_READING)
        flags = O_RDONLY;
    else if (mode == OPEN_OR_CREATE || mode == CREATE_EMPTY)
        flags = O_RDWR | O_CREAT;
    int fd = OpenRegular(path, flags);
    if (fd < 0)
        return false;
    if (mode == CREATE_EMPTY && ftruncate(fd, 0) != 0) {
        close(fd);
        return false;
    }
    dataFileCounters.opens++;
    file->handle = fd;
    return true;
}

PathKind KindOfPath(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return PATH_MISSING;
    if (S_ISREG(st.st_mode))
        return PATH_REGULAR;
    return S_ISDIR(st.st_mode) ? PATH_FOLDER : PATH_DEVICE;
}

bool FinalPathOf(const char *path, char *final, int finalBytes)
{
    struct stat st;
    if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) {
        if (snprintf(final, finalBytes, "%s", path) >= finalBytes)
            return false;
        return true;
    }
    char resolved[PATH_MAX];
    if (realpath(path, resolved) == nullptr)
        return false;  // a link to nothing, or a loop: no file to write
    return snprintf(final, finalBytes, "%s", resolved) < finalBytes;
}

NewFileResult MakeNewFileBeside(DataFile *file, const char *path, const char *target)
{
    // Made private first, then given the target's permissions: never more open than it.
    struct stat old;
    bool keepMode = stat(target, &old) == 0 && S_ISREG(old.st_mode);
    int fd = OpenRegular(path, O_RDWR | O_CREAT | O_EXCL, keepMode ? 0600 : 0644);
    if (fd < 0)
        return errno == EEXIST ? NEW_FILE_NAME_TAKEN : NEW_FILE_FAILED;
    if (keepMode) {
        // The owner only where the process may give it (else it stays the process's own);
        // the mode always.
        int owned = fchown(fd, old.st_uid, old.st_gid);
        (void)owned;
        if (fchmod(fd, old.st_mode & 07777) != 0) {
            close(fd);
            unlink(path);
            return NEW_FILE_FAILED;
        }
    }
    file->handle = fd;
    return NEW_FILE_MADE;
}

// One read of the folder, so that a listing with nothing left beside its file does not try
// every name. When the folder cannot be read the names are tried.
bool AnyNameBeside(const char *target)
{
    char folder[4096];
    const char *slash = strrchr(target, '/');
    const char *base = slash == nullptr ? target : slash + 1;
    if (!FolderOf(target, folder, sizeof folder))
        return true;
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

// A rename moves the new file in over the old one: nothing is ever set aside.
void PutBackFileSetAside(const char *)
{
}

void RemoveLeftOver(const char *path)
{
    int fd = OpenRegular(path, O_RDWR);
    if (fd < 0)
        return;
    // Held by us now, so no writer holds it: a leftover.
    if (CallAllowed(CALL_REMOVE))
        unlink(path);
    close(fd);
}

bool FlushDataFile(DataFile *file)
{
    if (!CallAllowed(CALL_FLUSH))
        return false;
    return fsync(static_cast<int>(file->handle)) == 0;
}

bool ReplaceDataFile(const char *from, const char *to)
{
    if (!CallAllowed(CALL_REPLACE))
        return false;
    if (rename(from, to) != 0)
        return false;
    FlushFolderOf(to);
    return true;
}

namespace {

// Copies the whole of from over to, which then ends where from does, and flushes it.
int CopyInto(int from, int to)
{
    struct stat st;
    if (fstat(from, &st) != 0)
        return 0;
    unsigned char buffer[16384];
    for (off_t at = 0; at < st.st_size;) {
        ssize_t n = pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        DataFile target = {to};
        if (WriteDataFile(&target, at, buffer, static_cast<int>(n)) != n)
            return 0;
        at += n;
    }
    return CallAllowed(CALL_CUT) && ftruncate(to, st.st_size) == 0 && CallAllowed(CALL_FLUSH) &&
           fsync(to) == 0;
}

}  // namespace

bool PutInPlace(DataFile *file, const char *path, DataFile *held, const char *target)
{
    struct stat st;
    int heldFd = static_cast<int>(held->handle);
    if (fstat(heldFd, &st) == 0 && st.st_nlink > 1) {
        // A rename would part the names: the contents go into the file they all name.
        if (!CopyInto(static_cast<int>(file->handle), heldFd))
            return false;
        RemoveDataFile(path);
        return true;
    }
    // The old file stays locked until the new one has its name; the new one is locked too.
    return ReplaceDataFile(path, target);
}

void RemoveFileFromDisk(const char *path)
{
    unlink(path);
}

void CloseDataFile(DataFile *file)
{
    close(static_cast<int>(file->handle));
    file->handle = -1;
}

long long LengthOnDisk(DataFile *file)
{
    struct stat st;
    return fstat(static_cast<int>(file->handle), &st) == 0 ? st.st_size : -1;
}

long long DataFileLength(DataFile *file)
{
    return CallAllowed(CALL_LENGTH) ? LengthOnDisk(file) : -1;
}

int ReadDataFile(DataFile *file, long long offset, void *bytes, int count)
{
    unsigned char *p = static_cast<unsigned char *>(bytes);
    int done = 0;
    dataFileCounters.reads++;
    if (!CallAllowed(CALL_READ))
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
    count = BytesLetThrough(file, offset, count);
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

bool CutDataFile(DataFile *file, long long length)
{
    return CallAllowed(CALL_CUT) && length >= 0 && ftruncate(static_cast<int>(file->handle), length) == 0;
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
