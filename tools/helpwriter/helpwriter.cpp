// helpwriter: turns a help source into a WinHelp 3.1 help file, and into the same help as a
// page for a web browser.
//
//   helpwriter SOURCE OUTPUT [--page PAGE] [--date SECONDS]
//
// The file's generation time is the source's modification time unless --date gives one.
// A source that cannot become a valid file is refused as "SOURCE:LINE: message" with exit
// status 1, and an earlier help file at OUTPUT (an earlier page at PAGE) is then removed, so
// that no build goes on with a stale one. The writer never removes or overwrites anything but
// an earlier help file or page: not the source (the same path twice, or swapped arguments),
// not a file of other content (such as the viewer's annotation file, which starts as a help
// file does), not a folder, a device or a link. Each new file is written beside its path and
// then renamed over it; nothing is written while either path holds something else.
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
const unsigned HEADER_BYTES = 16;
const unsigned FILE_HEADER_BYTES = 9;
const unsigned TREE_HEADER_BYTES = 38;
const unsigned TREE_MAGIC = 0x293B;

int Usage()
{
    fprintf(stderr, "usage: helpwriter SOURCE OUTPUT [--page PAGE] [--date SECONDS]\n");
    return 2;
}

uint32_t U32At(const std::string &bytes, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

unsigned U16At(const std::string &bytes, size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// A help file, not just a file of the help system's family: the viewer's annotation and
// bookmark files start with the same signature and hold the user's own notes. The header must
// give the real size, and the directory must lie inside the file, be one page of a directory
// tree and name the |SYSTEM and |TOPIC files that a help file has and those others do not.
bool IsHelpFile(const std::string &bytes)
{
    if (bytes.size() < HEADER_BYTES || bytes.compare(0, 4, std::string(HELP_FILE_MAGIC, 4)) != 0)
        return false;
    uint32_t directory = U32At(bytes, 4);
    if (U32At(bytes, 12) != bytes.size() || directory < HEADER_BYTES ||
        directory > bytes.size() - FILE_HEADER_BYTES)
        return false;
    uint32_t used = U32At(bytes, directory + 4);
    size_t tree = directory + FILE_HEADER_BYTES;
    if (used < TREE_HEADER_BYTES + 8 || used > bytes.size() - tree || U16At(bytes, tree) != TREE_MAGIC)
        return false;
    unsigned pageSize = U16At(bytes, tree + 4), levels = U16At(bytes, tree + 32);
    size_t page = tree + TREE_HEADER_BYTES;
    if (levels != 1 || pageSize < 8 || pageSize > used - TREE_HEADER_BYTES)
        return false;
    bool system = false, topic = false;
    size_t at = page + 8, end = page + pageSize;
    for (unsigned entry = 0, entries = U16At(bytes, page + 2); entry < entries; entry++) {
        size_t nul = bytes.find('\0', at);
        if (nul == std::string::npos || nul + 5 > end)
            return false;
        std::string name = bytes.substr(at, nul - at);
        system = system || name == "|SYSTEM";
        topic = topic || name == "|TOPIC";
        at = nul + 5;
    }
    return system && topic;
}

// An earlier page of the writer's: it starts as every page it writes does.
bool IsHelpPage(const std::string &bytes)
{
    return bytes.compare(0, strlen(help::HELP_PAGE_OPENING), help::HELP_PAGE_OPENING) == 0;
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

Output LookAtOutput(const char *path, const std::string &source, bool (*isEarlier)(const std::string &))
{
#ifndef _WIN32
    // A link is no regular file, whatever it leads to: replacing it would drop the link.
    struct stat status;
    if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode))
        return OUTPUT_FOREIGN;
#endif
    PathKind kind = KindOfPath(path);
    if (kind == PATH_MISSING)
        return OUTPUT_MISSING;
    std::string bytes;
    if (kind != PATH_REGULAR || !ReadWhole(path, &bytes))
        return OUTPUT_FOREIGN;
    if (bytes == source)
        return OUTPUT_SOURCE;
    return isEarlier(bytes) ? OUTPUT_EARLIER_HELP : OUTPUT_FOREIGN;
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

// Digits only: strtoull alone would take " 7", "+7" and "-7" (as a huge number).
bool ReadDate(const char *text, uint32_t *date)
{
    if (*text == '\0' || strspn(text, "0123456789") != strlen(text) || strlen(text) > 10)
        return false;
    unsigned long long value = strtoull(text, nullptr, 10);
    if (value > 0xFFFFFFFFull)
        return false;
    *date = static_cast<uint32_t>(value);
    return true;
}

bool Refuses(const char *path, Output output, const char *what)
{
    if (output != OUTPUT_SOURCE && output != OUTPUT_FOREIGN)
        return false;
    fprintf(stderr, "helpwriter: %s is %s, not an earlier %s; it is left as it is\n", path,
            output == OUTPUT_SOURCE ? "the source" : "something else", what);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return Usage();
    const char *sourcePath = argv[1];
    const char *outputPath = argv[2];
    const char *pagePath = nullptr;
    uint32_t date = 0;
    bool dateGiven = false;
    for (int a = 3; a < argc; a += 2) {
        if (a + 1 >= argc)
            return Usage();
        if (strcmp(argv[a], "--date") == 0 && !dateGiven) {
            if (!ReadDate(argv[a + 1], &date))
                return Usage();
            dateGiven = true;
        } else if (strcmp(argv[a], "--page") == 0 && pagePath == nullptr) {
            pagePath = argv[a + 1];
        } else {
            return Usage();
        }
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
    Output output = LookAtOutput(outputPath, source, IsHelpFile);
    Output page = pagePath != nullptr ? LookAtOutput(pagePath, source, IsHelpPage) : OUTPUT_MISSING;

    help::Book book;
    help::SourceError error;
    if (!help::ReadHelpSource(source, &book, &error)) {
        fprintf(stderr, "%s:%d: %s\n", sourcePath, error.line, error.message.c_str());
        if (output == OUTPUT_EARLIER_HELP)
            RemoveDataFile(outputPath);
        if (page == OUTPUT_EARLIER_HELP)
            RemoveDataFile(pagePath);
        return 1;
    }
    bool refused = Refuses(outputPath, output, "help file");
    if (pagePath != nullptr && Refuses(pagePath, page, "help page"))
        refused = true;
    if (refused)
        return 1;
    if (pagePath != nullptr && strcmp(pagePath, outputPath) == 0) {
        fprintf(stderr, "helpwriter: the help file and the page cannot both be %s\n", outputPath);
        return 1;
    }
    if (!WriteBeside(outputPath, help::WriteHelpFile(book, date))) {
        fprintf(stderr, "helpwriter: cannot write %s\n", outputPath);
        return 1;
    }
    if (pagePath != nullptr && !WriteBeside(pagePath, help::WriteHelpPage(book))) {
        fprintf(stderr, "helpwriter: cannot write %s\n", pagePath);
        return 1;
    }
    return 0;
}
