// libFuzzer target over the documents' readers and writers: any bytes as an equations file
// and a reference values file, listed, read, exported, re-imported and written to; and any
// bytes as a library text. Aborts when an export does not read back as the same text.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "documents/document_host.h"
#include "documents/equation_file.h"
#include "documents/library_text.h"
#include "documents/reference_file.h"
#include "documents/silent_host.h"
#include "engine/engine.h"
#include "shell/shell_state.h"

namespace {

// Entry texts must fit the lists' fields, whatever the file held.
struct QuietHost : SilentHost {
    void AddEquationEntry(const char *text, int) override
    {
        if (strlen(text) >= ENTRY_TEXT_BYTES)
            abort();
    }
    void AddReferenceEntry(const char *text, int) override
    {
        if (strlen(text) >= REFERENCE_ENTRY_BYTES)
            abort();
    }
};

QuietHost host;

// One file call of the writers fails, as a failing disk fails it.
int gateCalls, gateFailAt;
int FailOneCall(int)
{
    return gateCalls++ != gateFailAt;
}

unsigned char workBlock[WORK_AREA_BYTES];
char eqnPath[64], refPath[64];

void Put(const char *path, const uint8_t *data, size_t size)
{
    FILE *f = fopen(path, "wb");
    if (f == nullptr)
        abort();
    if (size > 0)
        fwrite(data, 1, size, f);
    fclose(f);
}

// A library text that parses must format back to the same text.
void CheckRoundTrip(const std::string &text)
{
    Library library, again;
    std::string problem, formatted;
    if (!ParseLibraryText(text.data(), text.size(), &library, &problem))
        return;
    FormatLibraryText(library, &formatted);
    if (!ParseLibraryText(formatted.data(), formatted.size(), &again, &problem))
        abort();
    std::string second;
    FormatLibraryText(again, &second);
    if (second != formatted)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (eqnPath[0] == '\0') {
        snprintf(eqnPath, sizeof eqnPath, "documents_fuzz_%d.eqn", static_cast<int>(getpid()));
        snprintf(refPath, sizeof refPath, "documents_fuzz_%d.ref", static_cast<int>(getpid()));
        CarveWorkArea(workBlock);
        engineHost = &host;
        documentHost = &host;
    }
    if (size < 3)
        return 0;
    int mode = data[0];
    size_t eqnSize = data[1] | data[2] << 8;
    data += 3;
    size -= 3;
    if (eqnSize > size)
        eqnSize = size;

    if (mode & 1) {
        CheckRoundTrip(std::string(reinterpret_cast<const char *>(data), size));
        return 0;
    }
    Put(eqnPath, data, eqnSize);
    if (mode & 2) {
        // Most inputs begin otherwise than an equations file, which no reader goes past:
        // half of them are given the signature, so that the readers meet their fields.
        FILE *f = fopen(eqnPath, "r+b");
        if (f == nullptr)
            abort();
        fwrite(EQUATION_FILE_SIGNATURE, 1, eqnSize < SIGNATURE_BYTES ? eqnSize : SIGNATURE_BYTES, f);
        fclose(f);
    }
    Put(refPath, data + eqnSize, size - eqnSize);
    strcpy(shellState.filePath, eqnPath);
    shellState.reopenLast = 1;
    shellState.equationLoaded = 0;
    LoadEquationFile();
    ReadEquationRecord(mode >> 4);
    LoadReferenceValues();

    Library library;
    std::string problem, text;
    if (ReadLibraryFiles(eqnPath, &library, &problem)) {
        FormatLibraryText(library, &text);
        CheckRoundTrip(text);
    }

    // The writers on the same hostile files, the mode's call among them failing.
    gateCalls = 0;
    gateFailAt = mode % 37;
    dataFileGate = FailOneCall;
    shellState.equationLoaded = 1;
    documentState.compiledIndex = 0;
    int added;
    AddReferenceValue("n", "1", &added);
    ChangeReferenceValue(mode >> 5, "m", "2");
    DeleteReferenceValue(mode >> 6);
    StoreValueTexts(mode >> 3 & 3);
    // The ID that the record has, and one that it may not have.
    DeleteEquationRecord(mode >> 2 & 3, mode & 4 ? documentState.currentId : 0);
    AddEquationRecord();
    StoreCurrentIndex(mode);
    dataFileGate = nullptr;
    FinishFilePair(eqnPath);  // and no file is left beside them
    remove(eqnPath);
    remove(refPath);
    return 0;
}
