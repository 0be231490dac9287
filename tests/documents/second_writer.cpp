// Another program on the same files: makes one change to an equations file (and its
// reference values file) as Zelmo or the tool would, and prints what the change came to.
// The two-writer tests start it while their own change is under way.
//   second_writer add|save|delete|reference-add|import PATH
#include <stdio.h>
#include <string.h>

#include <string>

#include "documents/equation_file.h"
#include "documents/library_text.h"
#include "documents/reference_file.h"
#include "documents/silent_host.h"
#include "engine/engine.h"
#include "shell/shell_state.h"

namespace {

SilentHost host;
unsigned char workBlock[WORK_AREA_BYTES];

// The first equation chosen and compiled, as Select leaves it.
bool SelectFirst()
{
    shellState.currentIndex = 0;
    if (!ReadEquationRecord(0) || !CheckEquationSyntax())
        return false;
    CompileEquation();
    NoteEquationCompiled();
    return true;
}

int Run(const char *change, const char *path)
{
    strcpy(shellState.filePath, path);
    if (strcmp(change, "add") == 0) {
        strcpy(documentState.titleBlock, "Second");
        strcpy(workArea.equationText, "Z = 2 * Y");
        return AddEquationRecord();
    }
    if (strcmp(change, "save") == 0) {
        if (!SelectFirst())
            return FILE_FAILED;
        strcpy(compiledEquation.valueTexts[0], "42");
        return SaveValueTexts();
    }
    if (strcmp(change, "delete") == 0) {
        unsigned id;
        FileOutcome found = FindListedRecord(0, " First", &id);
        return found == FILE_DONE ? DeleteEquationRecord(0, id) : found;
    }
    if (strcmp(change, "reference-add") == 0) {
        if (!SelectFirst())
            return FILE_FAILED;
        int index;
        return AddReferenceValue("second", "2", &index);
    }
    if (strcmp(change, "import") == 0) {
        // One equation with one reference, in place of the whole pair.
        Library library;
        LibraryRecord record = {};
        strcpy(reinterpret_cast<char *>(record.bytes), "Imported");
        WriteLittleEndian(record.bytes + TITLE_BYTES, 99);
        strcpy(reinterpret_cast<char *>(record.bytes) + TITLE_BLOCK_BYTES, "Q = 3 * P");
        library.records.push_back(record);
        LibraryReference reference = {};
        WriteLittleEndian(reference.bytes, 99);
        strcpy(reinterpret_cast<char *>(reference.bytes) + REFERENCE_NAME_OFFSET, "imported");
        library.references.push_back(reference);
        std::string problem;
        return WriteLibraryFiles(path, library, &problem) ? FILE_DONE : FILE_FAILED;
    }
    return FILE_NOT_OPENED;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 1;
    CarveWorkArea(workBlock);
    engineHost = &host;
    documentHost = &host;
    documentState.compiledIndex = -1;
    printf("%d\n", Run(argv[1], argv[2]));
    return 0;
}
