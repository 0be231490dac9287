// libFuzzer target over the import road with failing writes: any bytes as a library text,
// written over an equations file and its reference values file under a file size limit
// taken from the input, so that writes fail at any byte. Aborts when a failed import
// changed the old files or left a file behind, or when a successful one does not read back
// as the library it wrote.
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "documents/data_file.h"
#include "documents/library_text.h"

namespace {

char eqnPath[64], refPath[64];

// What the import must leave as it was when it fails: a small library of two equations and
// two references.
const char OLD_LIBRARY[] =
    "zelmo library 1\ncurrent 1\n\nequation\ntitle Old\nid 1\ntext Y = X\nvalue 2\n\n"
    "equation\ntitle Older\nid 2\ntext Z = 3 * W\n\nreference 1 a = 1\nreference 2 b = 2\n\n"
    "end 2 equations 2 references\n";

std::string ReadWhole(const char *path)
{
    DataFile file;
    if (!OpenDataFile(&file, path, OPEN_FOR_READING))
        return "(missing)";
    std::string bytes(static_cast<size_t>(DataFileLength(&file)), '\0');
    if (!bytes.empty())
        ReadDataFile(&file, 0, &bytes[0], static_cast<int>(bytes.size()));
    CloseDataFile(&file);
    return bytes;
}

void Expect(bool condition, const char *what)
{
    if (!condition) {
        fprintf(stderr, "import_fuzzer: %s\n", what);
        abort();
    }
}

// No new file beside either target: the names the writer tries first.
bool NothingLeftBeside()
{
    char name[80];
    for (const char *target : {eqnPath, refPath}) {
        for (int n = 0; n < 3; n++) {
            snprintf(name, sizeof name, "%s.~%d", target, n);
            if (access(name, F_OK) == 0)
                return false;
        }
    }
    return true;
}

void WriteOldLibrary()
{
    Library old;
    std::string problem;
    Expect(ParseLibraryText(OLD_LIBRARY, strlen(OLD_LIBRARY), &old, &problem) &&
               WriteLibraryFiles(eqnPath, old, &problem),
           "the old library could not be written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (eqnPath[0] == '\0') {
        snprintf(eqnPath, sizeof eqnPath, "import_fuzz_%d.eqn", static_cast<int>(getpid()));
        snprintf(refPath, sizeof refPath, "import_fuzz_%d.ref", static_cast<int>(getpid()));
        // Past the limit a write fails with EFBIG instead of ending the process.
        signal(SIGXFSZ, SIG_IGN);
    }
    if (size < 2)
        return 0;
    // The limit: 0 to 65534 bytes, or none at all.
    unsigned limit = data[0] | data[1] << 8;
    data += 2;
    size -= 2;

    Library library;
    std::string problem;
    if (!ParseLibraryText(reinterpret_cast<const char *>(data), size, &library, &problem))
        return 0;
    WriteOldLibrary();
    std::string oldEquations = ReadWhole(eqnPath), oldReferences = ReadWhole(refPath);

    struct rlimit unlimited, limited;
    getrlimit(RLIMIT_FSIZE, &unlimited);
    limited = unlimited;
    if (limit != 0xFFFF)
        limited.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &limited);
    int written = WriteLibraryFiles(eqnPath, library, &problem);
    setrlimit(RLIMIT_FSIZE, &unlimited);

    Expect(NothingLeftBeside(), "a new file was left beside the old one");
    if (!written) {
        Expect(!problem.empty(), "a failed import gave no problem");
        // Only the last rename can fail after the reference values were replaced; a file
        // size limit never makes a rename fail.
        Expect(ReadWhole(eqnPath) == oldEquations, "a failed import changed the equations file");
        Expect(ReadWhole(refPath) == oldReferences, "a failed import changed the reference values");
    } else {
        Library again;
        std::string expected, actual;
        Expect(ReadLibraryFiles(eqnPath, &again, &problem), "an imported file does not open");
        FormatLibraryText(library, &expected);
        FormatLibraryText(again, &actual);
        Expect(expected == actual, "an imported library reads back as another");
    }
    remove(eqnPath);
    remove(refPath);
    return 0;
}
