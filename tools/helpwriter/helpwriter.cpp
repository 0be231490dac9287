// helpwriter: turns a help source into a WinHelp 3.1 help file.
//
//   helpwriter SOURCE OUTPUT [--date SECONDS]
//
// The file's generation time is the source's modification time unless --date gives one.
// A source that cannot become a valid file is refused as "SOURCE:LINE: message" with exit
// status 1, and OUTPUT is then removed, so that no build goes on with a stale or broken file.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "tools/helpwriter/help_book.h"

namespace {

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

// Written beside the output first, then put in its place: a reader never sees half a file.
bool WriteWhole(const std::string &path, const std::string &bytes)
{
    std::string temporary = path + ".part";
    FILE *file = fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = fclose(file) == 0 && ok;
    if (ok) {
        remove(path.c_str());
        ok = rename(temporary.c_str(), path.c_str()) == 0;
    }
    if (!ok)
        remove(temporary.c_str());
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

    help::Book book;
    help::SourceError error;
    if (!help::ReadHelpSource(source, &book, &error)) {
        fprintf(stderr, "%s:%d: %s\n", sourcePath, error.line, error.message.c_str());
        remove(outputPath);
        return 1;
    }
    if (!WriteWhole(outputPath, help::WriteHelpFile(book, date))) {
        fprintf(stderr, "helpwriter: cannot write %s\n", outputPath);
        return 1;
    }
    return 0;
}
