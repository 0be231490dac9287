// The reference values file's reader and writers.
#include "documents/reference_file.h"

#include <string.h>

#include "documents/data_file.h"
#include "documents/document_host.h"
#include "documents/equation_file.h"
#include "engine/engine.h"
#include "shell/shell_state.h"

int referenceCount;

namespace {

void CopyText(char *dest, const unsigned char *source, int width)
{
    int i = 0;
    for (; i < width && source[i] != '\0'; i++)
        dest[i] = static_cast<char>(source[i]);
    dest[i] = '\0';
}

// Builds a record for the compiled equation; texts are cut to their limits.
void BuildRecord(unsigned char *record, const char *name, const char *value)
{
    memset(record, 0, REFERENCE_RECORD_BYTES);
    WriteLittleEndian(record, documentState.compiledId);
    for (int i = 0; i < REFERENCE_NAME_CHARS && name[i] != '\0'; i++)
        record[REFERENCE_NAME_OFFSET + i] = static_cast<unsigned char>(name[i]);
    for (int i = 0; i < REFERENCE_VALUE_CHARS && value[i] != '\0'; i++)
        record[REFERENCE_VALUE_OFFSET + i] = static_cast<unsigned char>(value[i]);
}

// Whole records the file holds; a 16-byte tail (or any shorter rest) is no record.
long long RecordsIn(DataFile *file)
{
    return DataFileLength(file) / REFERENCE_RECORD_BYTES;
}

int MayWrite(const char *name)
{
    return shellState.equationLoaded && documentState.compiledIndex >= 0 && IsReferenceName(name);
}

// Record index belongs to the compiled equation: the page's entry data still names it.
int IsCompiledEquationsRecord(DataFile *file, int index)
{
    unsigned char id[4];
    if (index < 0 || index >= MAX_REFERENCES || index >= RecordsIn(file))
        return 0;
    ReadDataFile(file, static_cast<long long>(REFERENCE_RECORD_BYTES) * index, id, 4);
    return ReadLittleEndian(id) == documentState.compiledId;
}

}  // namespace

void MakeReferencePath(char *referencePath, const char *equationsPath)
{
    int length = 0, dot = -1;
    while (length < PATH_BYTES - 1 && equationsPath[length] != '\0') {
        char c = equationsPath[length];
        if (c == '.')
            dot = length;
        else if (c == '\\' || c == '/' || c == ':')
            dot = -1;
        length++;
    }
    if (dot < 0)
        dot = length;
    memcpy(referencePath, equationsPath, dot);
    memcpy(referencePath + dot, ".ref", 5);
}

int IsReferenceName(const char *name)
{
    unsigned char first = static_cast<unsigned char>(name[0]);
    return first >= 0x21 && first <= 0x7F;
}

void MakeReferenceEntry(char *entry, const unsigned char *record)
{
    CopyText(entry, record + REFERENCE_NAME_OFFSET, REFERENCE_NAME_BYTES - 1);
    size_t n = strlen(entry);
    memcpy(entry + n, " = ", 3);
    CopyText(entry + n + 3, record + REFERENCE_VALUE_OFFSET, REFERENCE_VALUE_BYTES - 1);
}

void LoadReferenceValues()
{
    char path[REFERENCE_PATH_BYTES];
    DataFile file;

    referenceCount = 0;
    documentHost->ClearReferenceLists();
    MakeReferencePath(path, shellState.filePath);
    if (OpenDataFile(&file, path, OPEN_FOR_READING)) {
        for (int i = 0; i < MAX_REFERENCES; i++) {
            unsigned char record[REFERENCE_RECORD_BYTES];
            if (ReadDataFile(&file, static_cast<long long>(REFERENCE_RECORD_BYTES) * i, record,
                             REFERENCE_RECORD_BYTES) < REFERENCE_RECORD_BYTES)
                break;
            if (ReadLittleEndian(record) != documentState.currentId)
                continue;
            char entry[REFERENCE_ENTRY_BYTES];
            MakeReferenceEntry(entry, record);
            documentHost->AddReferenceEntry(entry, i);
            referenceCount++;
        }
        CloseDataFile(&file);
    }
    int v = compiledEquation.variableCount;
    documentHost->PlaceReferenceList(20 * v + 6, 20 * v + 22, 14 * referenceCount + 2,
                                     referenceCount > 0);
}

int AddReferenceValue(const char *name, const char *value)
{
    char path[REFERENCE_PATH_BYTES];
    DataFile file;
    if (!MayWrite(name))
        return REFERENCE_NOT_WRITTEN;
    MakeReferencePath(path, shellState.filePath);
    if (!OpenDataFile(&file, path, OPEN_OR_CREATE))
        return REFERENCE_NOT_WRITTEN;
    // The new record replaces the tail. Counting whole records (rather than taking the
    // length less the tail) keeps a file without its tail from losing its last record.
    long long index = RecordsIn(&file);
    if (index >= MAX_REFERENCES) {
        // Readers never see a 257th record; writing one would lose it silently.
        CloseDataFile(&file);
        return REFERENCE_FILE_FULL;
    }
    unsigned char record[REFERENCE_RECORD_BYTES];
    BuildRecord(record, name, value);
    long long offset = REFERENCE_RECORD_BYTES * index;
    WriteDataFile(&file, offset, record, REFERENCE_RECORD_BYTES);
    WriteDataFile(&file, offset + REFERENCE_RECORD_BYTES, record, REFERENCE_TAIL_BYTES);
    CutDataFile(&file, offset + REFERENCE_RECORD_BYTES + REFERENCE_TAIL_BYTES);
    CloseDataFile(&file);
    return static_cast<int>(index);
}

int ChangeReferenceValue(int index, const char *name, const char *value)
{
    char path[REFERENCE_PATH_BYTES];
    DataFile file;
    if (!MayWrite(name))
        return REFERENCE_NOT_WRITTEN;
    MakeReferencePath(path, shellState.filePath);
    if (!OpenDataFile(&file, path, OPEN_FOR_WRITING))
        return REFERENCE_NOT_WRITTEN;
    int result = REFERENCE_NOT_WRITTEN;
    if (IsCompiledEquationsRecord(&file, index)) {
        unsigned char record[REFERENCE_RECORD_BYTES];
        BuildRecord(record, name, value);
        WriteDataFile(&file, static_cast<long long>(REFERENCE_RECORD_BYTES) * index, record,
                      REFERENCE_RECORD_BYTES);
        result = index;
    }
    CloseDataFile(&file);
    return result;
}

int DeleteReferenceValue(int index)
{
    char path[REFERENCE_PATH_BYTES];
    DataFile file;
    if (!shellState.equationLoaded || documentState.compiledIndex < 0)
        return 0;
    MakeReferencePath(path, shellState.filePath);
    if (!OpenDataFile(&file, path, OPEN_FOR_WRITING))
        return 0;
    if (!IsCompiledEquationsRecord(&file, index)) {
        CloseDataFile(&file);
        return 0;
    }
    unsigned char bytes[REFERENCE_RECORD_BYTES];
    long long i = index;
    for (;;) {
        int got = ReadDataFile(&file, REFERENCE_RECORD_BYTES * (i + 1), bytes,
                               REFERENCE_RECORD_BYTES);
        if (got < REFERENCE_RECORD_BYTES)
            break;      // the tail (or the end): the bytes read stay in the buffer
        WriteDataFile(&file, REFERENCE_RECORD_BYTES * i, bytes, REFERENCE_RECORD_BYTES);
        i++;
    }
    WriteDataFile(&file, REFERENCE_RECORD_BYTES * i, bytes, REFERENCE_TAIL_BYTES);
    CutDataFile(&file, REFERENCE_RECORD_BYTES * i + REFERENCE_TAIL_BYTES);
    CloseDataFile(&file);
    return 1;
}
