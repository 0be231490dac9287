// The file layer: the only place where the documents reach the file system. Every operation
// of the equations file and the reference values file opens its file here and closes it
// again before it returns; nothing is kept open. Where things lie in the files is the record
// layer's (record_file.h), which reads and writes through this one.
//
// A file is opened without sharing: while another program (or another open of this layer)
// holds it, the open fails, and the operation that asked for it is refused. On Windows
// that is CreateFileA sharing only deletion (so that its holder can put a new file in its
// place); on POSIX an exclusive, non-blocking flock taken right after the open (an
// emptying open cuts the file only once the lock is held), and only once the path still
// names the file locked: a file that another program replaced while this open waited is
// left for the one in its place.
//
// Only a regular disk file is a data file: a folder, a device (NUL, COM1, /dev/null), a pipe
// or a FIFO opens as nothing, so that no operation takes it for an empty file, waits on it
// or writes into it.
#pragma once

enum DataFileMode {
    OPEN_FOR_READING,   // an existing file, read only
    OPEN_FOR_WRITING,   // an existing file, read and write
    OPEN_OR_CREATE,     // read and write, created empty when missing
    CREATE_EMPTY,       // read and write, created or emptied
};

struct DataFile {
    long long handle;   // the platform's handle or descriptor; no allocation behind it
};

// True when the file is open; false (and nothing changed on disk) when it could not be
// opened or is not a regular file.
bool OpenDataFile(DataFile *file, const char *path, int mode);
void CloseDataFile(DataFile *file);

// What a path names, for telling the user why it does not open.
enum PathKind {
    PATH_MISSING,       // nothing there, or nothing this process may look at
    PATH_REGULAR,       // a regular disk file
    PATH_FOLDER,
    PATH_DEVICE,        // anything else: a device, a pipe, a FIFO, a socket
};
PathKind KindOfPath(const char *path);

// Writing a file whole, so that a failure leaves the old one as it was: write a new file
// beside it, flush it and rename it over the old one only when every byte was written.
//
// The file a path stands for: a symbolic link followed to its target (on POSIX; on Windows
// the path itself), so that a file is written where the user keeps it and a link stays a
// link. True with it in final (finalBytes long); a path naming nothing yet stands for itself.
enum { FINAL_PATH_BYTES = 1024 };
bool FinalPathOf(const char *path, char *final, int finalBytes);
// Creates a new, empty file in target's folder, named target with ".~N" appended for the
// first N from 0 that names no file yet, and opens it for writing; its name goes into
// path (pathBytes long). It is made no more open than target: target's permissions (on
// POSIX, and its owner where the process may give it). False when no such file could be made.
enum { MAX_FILES_BESIDE = 100 };
bool CreateFileBeside(DataFile *file, const char *target, char *path, int pathBytes);
// Removes the files beside target that a run ended before its rename left behind: every
// target.~N that no one holds open (one being written is held by its writer).
void RemoveFilesBeside(const char *target);
// True when everything written to the file has reached the disk.
bool FlushDataFile(DataFile *file);
// Renames from over to, replacing a file of that name; true when done.
bool ReplaceDataFile(const char *from, const char *to);
// Puts the new file (open as file, at path) in the place of target, whose file the caller
// holds open as held, so that no other program gets at the old file in between: the old
// one stays held until the new one is there, and the new one stays held as file. A target
// with other hard links is written in place from the new file (which then goes), so that
// every name keeps naming it; on Windows the new file takes the old one's attributes.
// True when target holds the new contents; else target is as it was and path is still there.
bool PutInPlace(DataFile *file, const char *path, DataFile *held, const char *target);
void RemoveDataFile(const char *path);
// The file's length, or -1 when it cannot be told.
long long DataFileLength(DataFile *file);
// Reads count bytes at offset; returns how many came back and zero-fills the rest, so that
// bytes past the end of the file read as zero.
int ReadDataFile(DataFile *file, long long offset, void *bytes, int count);
// Returns how many bytes were written.
int WriteDataFile(DataFile *file, long long offset, const void *bytes, int count);
// Makes the file exactly length bytes long; true when done.
bool CutDataFile(DataFile *file, long long length);

// The calls that reach the disk, as a test of failures sees them.
enum DataFileCall {
    CALL_OPEN,          // OpenDataFile and CreateFileBeside
    CALL_LENGTH,
    CALL_READ,
    CALL_WRITE,
    CALL_CUT,
    CALL_FLUSH,
    CALL_REPLACE,
    CALL_REMOVE,
};
// Asked before each of those calls. It answers 1: the call goes ahead; 0: the call fails as
// a failing disk fails it (an open opens nothing, a read gives no bytes, a write that starts
// at or past the end of the file puts only the first half of its bytes there, as a disk
// that fills up does, and any other call does nothing); -1: the process is gone, and the
// call reaches nothing. Null: every call goes ahead.
extern int (*dataFileGate)(int call);
inline int GateAnswer(int call)
{
    return dataFileGate == nullptr ? 1 : dataFileGate(call);
}

// The UTC time of day that an equation ID is made from.
struct UtcTime {
    int month;      // 1 to 12
    int day;        // 1 to 31
    int hour;       // 0 to 23
    int minute;     // 0 to 59
    int second;     // 0 to 59
};

// The system's UTC clock.
void ReadSystemUtcClock(UtcTime *time);
// The clock that AddEquationRecord reads: the system's, or a test's.
extern void (*readUtcClock)(UtcTime *time);

// What the layer has done since the last reset, for the tests and benchmarks that show that
// listing reads only title blocks.
struct DataFileCounters {
    long opens;
    long reads;
    long long bytesRead;
    long writes;
    long long bytesWritten;
};
extern DataFileCounters dataFileCounters;
