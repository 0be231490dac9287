// The reference values file's reader and writers.
#include "documents/reference_file.h"

#include <string.h>

#include "documents/data_file.h"
#include "documents/document_host.h"
#include "documents/equation_file.h"
#include "engine/engine.h"
#include "shell/shell_state.h"

int referenceCount;
bool referencesUnread;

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

// A reference of this name may be written: an equation is loaded, compiled from a record
// of this file, and the name keeps the name rule.
bool CanWriteReferenceNamed(const char *name)
{
    return shellState.equationLoaded && documentState.compiledIndex >= 0 && IsReferenceName(name);
}

// Opens the reference values file and tells its length; FILE_DONE with both,
// FILE_UNAVAILABLE when it could not be opened.
FileOutcome OpenReferences(DataFile *file, int mode, long long *length)
{
    char path[REFERENCE_PATH_BYTES];
    MakeReferencePath(path, shellState.filePath);
    if (!OpenDataFile(file, path, mode))
        return FILE_UNAVAILABLE;
    *length = DataFileLength(file);
    if (*length >= 0)
        return FILE_DONE;
    CloseDataFile(file);
    return FILE_FAILED;
}

// Record index belongs to the compiled equation, and is the one the entry shown stands for:
// the page's entry data still names it.
FileOutcome CheckListedRecord(DataFile *file, long long length, int index, const char *shown)
{
    unsigned char record[REFERENCE_RECORD_BYTES];
    if (index < 0 || index >= MAX_REFERENCES || index >= ReferenceRecordsIn(length))
        return FILE_RECORD_MOVED;
    if (!ReadReferenceRecord(file, length, index, record))
        return FILE_FAILED;
    char entry[REFERENCE_ENTRY_BYTES];
    MakeReferenceEntry(entry, record);
    if (ReadLittleEndian(record) != documentState.compiledId ||
        (shown != nullptr && strcmp(entry, shown) != 0))
        return FILE_RECORD_MOVED;
    return FILE_DONE;
}

}  // namespace

bool IsReferenceName(const char *name)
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
    ListReferencesOf(documentState.currentId);
}

void ListReferencesOf(unsigned id)
{
    DataFile file;
    long long length;

    referenceCount = 0;
    referencesUnread = false;
    documentHost->ClearReferenceLists();
    FileOutcome opened = OpenReferences(&file, OPEN_FOR_READING, &length);
    if (opened != FILE_DONE) {
        char path[REFERENCE_PATH_BYTES];
        MakeReferencePath(path, shellState.filePath);
        referencesUnread = KindOfPath(path) == PATH_REGULAR;
    } else {
        long long records = ReferenceRecordsIn(length);
        for (int i = 0; i < MAX_REFERENCES && i < records; i++) {
            unsigned char record[REFERENCE_RECORD_BYTES];
            if (!ReadReferenceRecord(&file, length, i, record))
                break;
            if (ReadLittleEndian(record) != id)
                continue;
            char entry[REFERENCE_ENTRY_BYTES];
            MakeReferenceEntry(entry, record);
            documentHost->AddReferenceEntry(entry, i);
            referenceCount++;
        }
        CloseDataFile(&file);
    }
    PlaceReferenceListFor(referenceCount);
}

void PlaceReferenceListFor(int count)
{
    // The variables page in pixels: a row per variable, the heading and the list below the
    // last, an entry's height and the list's frame.
    enum {
        ROW_PITCH = 20,
        HEADING_BELOW_ROWS = 6,
        LIST_BELOW_ROWS = 22,
        ENTRY_HEIGHT = 14,
        LIST_FRAME = 2,
    };
    referenceCount = count;
    int rows = ROW_PITCH * compiledEquation.variableCount;
    documentHost->PlaceReferenceList(rows + HEADING_BELOW_ROWS, rows + LIST_BELOW_ROWS,
                                     ENTRY_HEIGHT * count + LIST_FRAME, count > 0);
}

FileOutcome AddReferenceValue(const char *name, const char *value, int *index)
{
    DataFile file;
    long long length;
    if (!CanWriteReferenceNamed(name))
        return REFERENCE_NOT_WRITTEN;
    FileOutcome outcome = OpenReferences(&file, OPEN_OR_CREATE, &length);
    if (outcome != FILE_DONE)
        return outcome;
    // The new record replaces the tail. Counting whole records (rather than taking the
    // length less the tail) keeps a file without its tail from losing its last record.
    long long records = ReferenceRecordsIn(length);
    if (records >= MAX_REFERENCES)
        // Readers never see a 257th record; writing one would lose it silently.
        return CloseAndReturn(&file, REFERENCE_FILE_FULL);
    // The record and the tail after it (a copy of its first 16 bytes) in one write: a file
    // cut short after it still holds the whole record.
    unsigned char bytes[REFERENCE_RECORD_BYTES + REFERENCE_TAIL_BYTES];
    BuildRecord(bytes, name, value);
    memcpy(bytes + REFERENCE_RECORD_BYTES, bytes, REFERENCE_TAIL_BYTES);
    RecordUndo undo;
    if (!WriteReferenceBytes(&file, length, static_cast<int>(records), bytes, sizeof bytes, &undo))
        return CloseAndReturn(&file, FILE_FAILED);
    long long end = ReferenceOffset(records) + sizeof bytes;
    if (length > end && !CutDataFile(&file, end)) {
        UndoRecordPart(&file, undo);
        return CloseAndReturn(&file, FILE_FAILED);
    }
    *index = static_cast<int>(records);
    return CloseAndReturn(&file, FILE_DONE);
}

FileOutcome ChangeReferenceValue(int index, const char *name, const char *value, const char *shown)
{
    DataFile file;
    long long length;
    if (!CanWriteReferenceNamed(name))
        return REFERENCE_NOT_WRITTEN;
    FileOutcome outcome = OpenReferences(&file, OPEN_FOR_WRITING, &length);
    if (outcome != FILE_DONE)
        return outcome;
    outcome = CheckListedRecord(&file, length, index, shown);
    if (outcome != FILE_DONE)
        return CloseAndReturn(&file, outcome);
    // The file with the changed record, written whole beside it as the equations' changes
    // are: a write torn by a failure or a kill would leave the record half old, half new.
    unsigned char record[REFERENCE_RECORD_BYTES];
    BuildRecord(record, name, value);
    char path[REFERENCE_PATH_BYTES];
    MakeReferencePath(path, shellState.filePath);
    long long at = ReferenceOffset(index);
    const FilePiece pieces[] = {
        {nullptr, 0, at},
        {record, 0, REFERENCE_RECORD_BYTES},
        {nullptr, at + REFERENCE_RECORD_BYTES, length - at - REFERENCE_RECORD_BYTES},
    };
    return RewriteWhole(&file, length, path, pieces, 3);
}

FileOutcome DeleteReferenceValue(int index, const char *shown)
{
    DataFile file;
    long long length;
    if (!shellState.equationLoaded || documentState.compiledIndex < 0)
        return FILE_NOT_OPENED;
    FileOutcome outcome = OpenReferences(&file, OPEN_FOR_WRITING, &length);
    if (outcome != FILE_DONE)
        return outcome;
    outcome = CheckListedRecord(&file, length, index, shown);
    if (outcome != FILE_DONE)
        return CloseAndReturn(&file, outcome);
    // The file without the record, written whole beside it: the later records move down by
    // one, and the tail is the first 16 bytes of what followed the last whole record.
    char path[REFERENCE_PATH_BYTES];
    MakeReferencePath(path, shellState.filePath);
    long long records = ReferenceRecordsIn(length);
    const FilePiece pieces[] = {
        {nullptr, 0, ReferenceOffset(index)},
        {nullptr, ReferenceOffset(index + 1), ReferenceOffset(records) - ReferenceOffset(index + 1)},
        {nullptr, ReferenceOffset(records), REFERENCE_TAIL_BYTES},
    };
    return RewriteWhole(&file, length, path, pieces, 3);
}

bool ReadReferenceAt(int index, unsigned char *record)
{
    DataFile file;
    long long length;
    if (OpenReferences(&file, OPEN_FOR_READING, &length) != FILE_DONE)
        return false;
    bool read = ReadReferenceRecord(&file, length, index, record);
    CloseDataFile(&file);
    return read;
}
