// The file layer's platform-neutral half: the fault gate, the counters, the test clock and
// the names of the files beside a target. The system calls are the platform's
// (data_file_platform.h).
#include <stdio.h>

#include "documents/data_file.h"
#include "documents/data_file_platform.h"

DataFileCounters dataFileCounters;
void (*readUtcClock)(UtcTime *time) = ReadSystemUtcClock;
int (*dataFileGate)(int call);

bool CallAllowed(int call)
{
    return GateAnswer(call) > 0;
}

int BytesLetThrough(DataFile *file, long long offset, int count)
{
    int answer = GateAnswer(CALL_WRITE);
    if (answer > 0)
        return count;
    // A failing disk takes the first half of what goes past the end, as one that fills up.
    if (answer < 0)
        return 0;
    long long length = LengthOnDisk(file);
    return length >= 0 && offset >= length ? count / 2 : 0;
}

namespace {

// target.~n into path; false when it does not fit.
bool NameBeside(char *path, int pathBytes, const char *target, int n)
{
    return snprintf(path, pathBytes, "%s.~%d", target, n) < pathBytes;
}

}  // namespace

bool CreateFileBeside(DataFile *file, const char *target, char *path, int pathBytes)
{
    for (int n = 0; n < MAX_FILES_BESIDE; n++) {
        if (!NameBeside(path, pathBytes, target, n) || !CallAllowed(CALL_OPEN))
            return false;
        NewFileResult made = MakeNewFileBeside(file, path, target);
        if (made == NEW_FILE_MADE) {
            dataFileCounters.opens++;
            return true;
        }
        if (made != NEW_FILE_NAME_TAKEN)
            return false;
    }
    return false;
}

void RemoveFilesBeside(const char *target)
{
    // One look for any of them first: the names are tried one by one only when there is one.
    if (!AnyNameBeside(target))
        return;
    PutBackFileSetAside(target);
    for (int n = 0; n < MAX_FILES_BESIDE; n++) {
        char path[FINAL_PATH_BYTES + 16];
        if (!NameBeside(path, sizeof path, target, n))
            return;
        RemoveLeftOver(path);
    }
}

void RemoveDataFile(const char *path)
{
    if (CallAllowed(CALL_REMOVE))
        RemoveFileFromDisk(path);
}
