// helpwriter: turns a help source into a WinHelp 3.1 help file.
//
//   helpwriter SOURCE OUTPUT [--date SECONDS]
//
// The file's generation time is the source's modification time unless --date gives one.
// A source that cannot become a valid file is refused as "SOURCE:LINE: message" with exit
// status 1, and an earlier help file at OUTPUT is then removed, so that no build goes on with
// a stale file. The writer never removes or overwrites anything but an earlier help file: not
// the source (the same path twice, or swapped arguments), not a file of other content, not a
// folder, a device or a link. The new file is written beside OUTPUT and then renamed over it.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "documents/data_file.h"
#include "tools/helpwriter/help_book.h"

namespace {

const char HELP_FILE_MAGIC[] = "\x3F\x5F\x03\x00";

int Usage()
{
    fprintf(stderr, "usage: helpwriter SOURCE OUTPUT [--date SECONDS]\n");
    return 2;
}

bool ReadWhole(const char *path, std::string *bytes)
{
    FILE *file = fopen(path, "rb");
    if (file == nullptr)
        return false;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes->append(buffer, n);
        if (bytes->size() > help::MAX_SOURCE_BYTES)
            break;   // the reader refuses it
    }
    bool ok = ferror(file) == 0;
    fclose(file);
    return ok;
}

// What stands at OUTPUT, which decides whether it may be replaced or removed.
enum Output {
    OUTPUT_MISSING,
    OUTPUT_EARLIER_HELP,   // a regular file that starts as a help file does
    OUTPUT_SOURCE,         // holds the very bytes read as the source: the source itself
    OUTPUT_FOREIGN,        // anything else: another file, a folder, a device
};

Output LookAtOutput(const char *path, const std::string &source)
{
#ifndef _WIN32
    // A link is no regular file, whatever it leads to: replacing it would drop the link.
    struct stat status;
    if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode))
        return OUTPUT_FOREIGN;
#endif
    int kind = KindOfPath(path);
    if (kind == PATH_MISSING)
        return OUTPUT_MISSING;
    std::string bytes;
    if (kind != PATH_REGULAR || !ReadWhole(path, &bytes))
        return OUTPUT_FOREIGN;
    if (bytes == source)
        return OUTPUT_SOURCE;
    return bytes.compare(0, 4, std::string(HELP_FILE_MAGIC, 4)) == 0 ? OUTPUT_EARLIER_HELP : OUTPUT_FOREIGN;
}

// Written whole into a new file beside the output, then renamed over it: a reader never
// sees half a file, and a failure leaves the earlier one as it was.
bool WriteBeside(const char *path, const std::string &bytes)
{
    DataFile file;
    char temporary[4096];
    if (!CreateFileBeside(&file, path, temporary, sizeof temporary))
        return false;
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size();) {
        int part = static_cast<int>(std::min<size_t>(bytes.size() - at, 1 << 20));
        ok = WriteDataFile(&file, static_cast<long long>(at), bytes.data() + at, part) == part;
        at += static_cast<size_t>(part);
    }
    ok = ok && FlushDataFile(&file);
    CloseDataFile(&file);
    ok = ok && ReplaceDataFile(temporary, path);
    if (!ok)
        RemoveDataFile(temporary);
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 5)
        return Usage();
    const char *sourcePath = argv[1];
    const char *outputPath = argv[2];
    uint32_t date = 0;
    bool dateGiven = false;
    if (argc == 5) {
        if (strcmp(argv[3], "--date") != 0)
            return Usage();
        char *end = nullptr;
        unsigned long long value = strtoull(argv[4], &end, 10);
        if (end == argv[4] || *end != '\0' || value > 0xFFFFFFFFull)
            return Usage();
        date = static_cast<uint32_t>(value);
        dateGiven = true;
    }

    std::string source;
    if (!ReadWhole(sourcePath, &source)) {
        fprintf(stderr, "helpwriter: cannot read %s\n", sourcePath);
        return 1;
    }
    if (!dateGiven) {
        struct stat status;
        if (stat(sourcePath, &status) == 0 && status.st_mtime > 0)
            date = static_cast<uint32_t>(status.st_mtime);
    }
    Output output = LookAtOutput(outputPath, source);

    help::Book book;
    help::SourceError error;
    if (!help::ReadHelpSource(source, &book, &error)) {
        fprintf(stderr, "%s:%d: %s\n", sourcePath, error.line, error.message.c_str());
        if (output == OUTPUT_EARLIER_HELP)
            RemoveDataFile(outputPath);
        return 1;
    }
    if (output == OUTPUT_SOURCE || output == OUTPUT_FOREIGN) {
        fprintf(stderr, "helpwriter: %s is %s, not an earlier help file; it is left as it is\n", outputPath,
                output == OUTPUT_SOURCE ? "the source" : "something else");
        return 1;
    }
    if (!WriteBeside(outputPath, help::WriteHelpFile(book, date))) {
        fprintf(stderr, "helpwriter: cannot write %s\n", outputPath);
        return 1;
    }
    return 0;
}
