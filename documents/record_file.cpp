// The record layer: offsets, checked reads and writes, and whole files written beside.
#include "documents/record_file.h"

#include <stdio.h>
#include <string.h>

// Turns record numbers into file offsets and does the reads and writes at them, either in place or
// by building a new file. In-place writes go through WriteInPlace, which saves the old bytes in a
// RecordUndo so that a failure, or the caller later, can restore them. Whole files go through a
// FileBeside: started, filled by PutBytes or CopyBytes, then committed or abandoned.
// ReplaceFilePair exchanges two files by way of pending names, and FinishFilePair uses those names
// to complete or discard an interrupted exchange.
const char EQUATION_FILE_SIGNATURE[SIGNATURE_BYTES] = {'V', 'O', 'K', ' ', 'D', 'A', 'T', 'A', '\r', '\n', 0x1A};

FileOutcome CloseAndReturn(DataFile *file, FileOutcome outcome)
{
    CloseDataFile(file);
    return outcome;
}

unsigned ReadLittleEndian(const unsigned char *bytes)
{
    // Each byte is made unsigned before the shift; as an int, a top byte of 0x80 or more would be
    // shifted into the sign bit. The bytes 01 02 00 00 give 513.
    return static_cast<unsigned>(bytes[0]) | static_cast<unsigned>(bytes[1]) << 8 |
           static_cast<unsigned>(bytes[2]) << 16 | static_cast<unsigned>(bytes[3]) << 24;
}

void WriteLittleEndian(unsigned char *bytes, unsigned value)
{
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
    bytes[2] = static_cast<unsigned char>(value >> 16);
    bytes[3] = static_cast<unsigned char>(value >> 24);
}

int RecordsPresent(long long fileLength)
{
    if (fileLength < HEADER_BYTES + TITLE_BLOCK_BYTES)
        return 0;
    // A record counts as soon as its title block is there, so the last one may be cut short. One
    // title block behind the header gives 1, and the result becomes 2 only when a full record and
    // another title block are held.
    long long n = (fileLength - HEADER_BYTES - TITLE_BLOCK_BYTES) / RECORD_BYTES + 1;
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}

long long RecordOffset(int index)
{
    // Widened before the multiplication, so that large indexes do not overflow an int.
    return HEADER_BYTES + static_cast<long long>(RECORD_BYTES) * index;
}

namespace {

// Reads count bytes at offset of a file of length bytes; true when every byte that the file
// holds there came back (the rest reads as zero).
bool CheckedRead(DataFile *file, long long length, long long offset, void *bytes, int count)
{
    long long held = length - offset;
    if (held > count)
        held = count;
    if (held < 0)
        held = 0;
    return ReadDataFile(file, offset, bytes, count) >= held;
}

// After a failed write of count bytes at offset: the bytes the file held there go back and
// what the write added past the old end is cut away. held bytes of old are the file's.
void PutBack(DataFile *file, long long length, long long offset, const void *old, int count)
{
    // For length 100, offset 96 and count 8, four old bytes are written back and the file is then
    // cut to 100.
    long long held = length - offset;
    if (held > count)
        held = count;
    if (held > 0)
        WriteDataFile(file, offset, old, static_cast<int>(held));
    if (offset + count > length)
        CutDataFile(file, length);
}

}  // namespace

void MakeReferencePath(char *referencePath, const char *equationsPath)
{
    int length = 0, dot = -1;
    // Stops five bytes before the end of the buffer, leaving room for ".ref" and its NUL.
    while (length < REFERENCE_PATH_BYTES - 5 && equationsPath[length] != '\0') {
        char c = equationsPath[length];
        if (c == '.')
            dot = length;
        else if (c == '\\' || c == '/' || c == ':')
            dot = -1;
        length++;
    }
    if (dot < 0)
        dot = length;
    // Replaces the last extension or appends one: "lib/x.dat" gives "lib/x.ref". Separators reset
    // dot, so "a.b/c" gives "a.b/c.ref" and the folder's dot is left alone.
    memcpy(referencePath, equationsPath, dot);
    memcpy(referencePath + dot, ".ref", 5);
}

bool IsOwnReferencePath(const char *equationsPath)
{
    char referencePath[REFERENCE_PATH_BYTES];
    MakeReferencePath(referencePath, equationsPath);
    size_t length = strlen(referencePath);
    if (length != strlen(equationsPath))
        return false;
    for (size_t i = 0; i < length; i++) {
        char a = referencePath[i], b = equationsPath[i];
        if ((a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) != (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b))
            return false;
    }
    return true;
}

bool ReadEquationHeader(DataFile *file, EquationHeader *header)
{
    unsigned char bytes[HEADER_BYTES];
    header->length = DataFileLength(file);
    header->count = 0;
    header->named = 0;
    header->storedIndex = 0;
    header->foreign = false;
    if (header->length < 0)
        return false;
    int held = header->length < HEADER_BYTES ? static_cast<int>(header->length) : HEADER_BYTES;
    if (ReadDataFile(file, 0, bytes, held) != held)
        return false;
    int compared = held < SIGNATURE_BYTES ? held : SIGNATURE_BYTES;
    // A file cut short inside its header by a crash as it was made may hold zeros only.
    bool zeros = held < HEADER_BYTES;
    for (int i = 0; zeros && i < held; i++)
        zeros = bytes[i] == 0;
    if (memcmp(bytes, EQUATION_FILE_SIGNATURE, compared) != 0 && !zeros) {
        header->foreign = true;
        return false;
    }
    if (header->length < HEADER_BYTES)
        return true;
    int count = static_cast<int>(ReadLittleEndian(bytes + RECORD_COUNT_OFFSET));
    int present = RecordsPresent(header->length);
    header->named = count < 0 ? 0 : count;
    header->count = count < 0 ? 0 : count < present ? count : present;
    header->storedIndex = static_cast<int>(ReadLittleEndian(bytes + CURRENT_INDEX_OFFSET));
    return true;
}

void MakeEquationHeader(unsigned char *bytes, int count, int storedIndex)
{
    // Header bytes that no line below sets are written as zero.
    memset(bytes, 0, HEADER_BYTES);
    memcpy(bytes, EQUATION_FILE_SIGNATURE, SIGNATURE_BYTES);
    WriteLittleEndian(bytes + RECORD_COUNT_OFFSET, static_cast<unsigned>(count));
    WriteLittleEndian(bytes + CURRENT_INDEX_OFFSET, static_cast<unsigned>(storedIndex));
}

bool WriteEquationHeader(DataFile *file, int count, int storedIndex)
{
    unsigned char bytes[HEADER_BYTES];
    MakeEquationHeader(bytes, count, storedIndex);
    return WriteDataFile(file, 0, bytes, HEADER_BYTES) == HEADER_BYTES;
}

bool ReadTitleBlock(DataFile *file, const EquationHeader &header, int index, void *block)
{
    return index >= 0 && index < header.count &&
           CheckedRead(file, header.length, RecordOffset(index), block, TITLE_BLOCK_BYTES);
}

bool ReadRecordBytes(DataFile *file, const EquationHeader &header, int index, void *record)
{
    return index >= 0 && index < header.count &&
           CheckedRead(file, header.length, RecordOffset(index), record, RECORD_BYTES);
}

unsigned IdOfTitleBlock(const void *block)
{
    return ReadLittleEndian(static_cast<const unsigned char *>(block) + TITLE_BYTES);
}

bool ReadRecordId(DataFile *file, const EquationHeader &header, int index, unsigned *id)
{
    unsigned char block[TITLE_BLOCK_BYTES];
    if (!ReadTitleBlock(file, header, index, block))
        return false;
    *id = IdOfTitleBlock(block);
    return true;
}

namespace {

// Writes count bytes at offset of a file of length bytes, keeping what they replace in undo;
// a write that fails is undone at once.
bool WriteInPlace(DataFile *file, long long length, long long offset, const void *bytes,
                  int count, RecordUndo *undo)
{
    undo->length = length;
    undo->offset = offset;
    undo->count = 0;
    if (count < 0 || count > RECORD_BYTES || !CheckedRead(file, length, offset, undo->old, count))
        return false;
    undo->count = count;
    if (WriteDataFile(file, offset, bytes, count) == count)
        return true;
    UndoRecordPart(file, *undo);
    return false;
}

}  // namespace

bool WriteRecordPart(DataFile *file, const EquationHeader &header, int index, int part,
                     const void *bytes, int count, RecordUndo *undo)
{
    undo->count = 0;
    if (index < 0 || part < 0 || part + count > RECORD_BYTES)
        return false;
    return WriteInPlace(file, header.length, RecordOffset(index) + part, bytes, count, undo);
}

long long ReferenceOffset(long long index)
{
    // Reference records start at offset 0, with no header before them.
    return REFERENCE_RECORD_BYTES * index;
}

bool WriteReferenceBytes(DataFile *file, long long fileLength, int index, const void *bytes,
                         int count, RecordUndo *undo)
{
    undo->count = 0;
    if (index < 0)
        return false;
    return WriteInPlace(file, fileLength, ReferenceOffset(index), bytes, count, undo);
}

void UndoRecordPart(DataFile *file, const RecordUndo &undo)
{
    // The undo holds an absolute offset and the old file length, so one function serves both kinds
    // of file.
    PutBack(file, undo.length, undo.offset, undo.old, undo.count);
}

bool WriteHeaderField(DataFile *file, int offset, int value)
{
    unsigned char field[4];
    WriteLittleEndian(field, static_cast<unsigned>(value));
    return WriteDataFile(file, offset, field, 4) == 4;
}

long long ReferenceRecordsIn(long long fileLength)
{
    return fileLength < 0 ? 0 : fileLength / REFERENCE_RECORD_BYTES;
}

bool ReadReferenceRecord(DataFile *file, long long fileLength, int index, void *record)
{
    return index >= 0 && index < ReferenceRecordsIn(fileLength) &&
           ReadDataFile(file, ReferenceOffset(index), record, REFERENCE_RECORD_BYTES) ==
               REFERENCE_RECORD_BYTES;
}

bool StartFileBeside(FileBeside *beside, const char *target)
{
    beside->at = 0;
    beside->ok = FinalPathOf(target, beside->target, sizeof beside->target) &&
                 CreateFileBeside(&beside->file, beside->target, beside->path, sizeof beside->path);
    return beside->ok;
}

void PutBytes(FileBeside *beside, const void *bytes, long long count)
{
    // Once a write has failed, later calls do nothing, so callers can write a whole series and
    // test ok once.
    if (!beside->ok || count <= 0)
        return;
    beside->ok = count <= 0x7FFFFFFF &&
                 WriteDataFile(&beside->file, beside->at, bytes, static_cast<int>(count)) == count;
    beside->at += count;
}

void CopyBytes(FileBeside *beside, DataFile *from, long long fromLength, long long offset,
               long long count)
{
    unsigned char buffer[16 * RECORD_BYTES];
    while (beside->ok && count > 0) {
        // Long ranges go through the buffer in pieces: 40 records are copied as 16, 16 and 8.
        int piece = count < static_cast<long long>(sizeof buffer) ? static_cast<int>(count)
                                                                  : static_cast<int>(sizeof buffer);
        if (!CheckedRead(from, fromLength, offset, buffer, piece)) {
            beside->ok = 0;
            return;
        }
        PutBytes(beside, buffer, piece);
        offset += piece;
        count -= piece;
    }
}

namespace {

// Flushes the file beside, which stays open; true when every byte is on the disk.
// Otherwise it is closed and removed.
bool FlushOrRemove(FileBeside *beside)
{
    if (beside->ok && FlushDataFile(&beside->file))
        return true;
    CloseDataFile(&beside->file);
    RemoveDataFile(beside->path);
    return false;
}

void PendingPath(char *pending, const char *target)
{
    // The name depends on the target alone, so a later run can find the file again.
    snprintf(pending, BESIDE_PATH_BYTES, "%s.~new", target);
}

bool IsFile(const char *path)
{
    return KindOfPath(path) == PATH_REGULAR;
}

// Puts the flushed file beside, now named path, in its target's place; it is closed
// afterwards, and (with removeFailed) removed when it did not take the place.
bool TakePlace(FileBeside *beside, const char *path, DataFile *held, bool removeFailed = true)
{
    bool done = held != nullptr ? PutInPlace(&beside->file, path, held, beside->target)
                               : ReplaceDataFile(path, beside->target);
    CloseDataFile(&beside->file);
    if (!done && removeFailed)
        RemoveDataFile(path);
    return done;
}

}  // namespace

bool CommitFileBeside(FileBeside *beside, DataFile *held)
{
    return FlushOrRemove(beside) && TakePlace(beside, beside->path, held);
}

void AbandonFileBeside(FileBeside *beside)
{
    beside->ok = 0;
    FlushOrRemove(beside);
}

FileOutcome RewriteWhole(DataFile *old, long long oldLength, const char *path,
                         const FilePiece *pieces, int count)
{
    FileBeside beside;
    if (!StartFileBeside(&beside, path))
        return CloseAndReturn(old, FILE_FAILED);
    for (int i = 0; i < count; i++) {
        if (pieces[i].bytes != nullptr)
            PutBytes(&beside, pieces[i].bytes, pieces[i].count);
        else
            CopyBytes(&beside, old, oldLength, pieces[i].offset, pieces[i].count);
    }
    // The old file is held until the new one is in its place: what another program would
    // write into it in between would be thrown away with it.
    return CloseAndReturn(old, CommitFileBeside(&beside, old) ? FILE_DONE : FILE_FAILED);
}

PairOutcome ReplaceFilePair(FileBeside *equations, DataFile *oldEquations,
                            FileBeside *references, DataFile *oldReferences)
{
    char pendingEquations[BESIDE_PATH_BYTES], pendingReferences[BESIDE_PATH_BYTES];
    PendingPath(pendingEquations, equations->target);
    PendingPath(pendingReferences, references->target);
    bool equationsWhole = FlushOrRemove(equations);
    bool referencesWhole = FlushOrRemove(references);
    if (!equationsWhole || !referencesWhole) {
        if (equationsWhole)
            AbandonFileBeside(equations);
        if (referencesWhole)
            AbandonFileBeside(references);
        return PAIR_NOT_WRITTEN;
    }
    // The references wait under their pending name; the equations under theirs mark both
    // as complete. Without that mark, a pending references file is a leftover.
    if (!ReplaceDataFile(references->path, pendingReferences)) {
        AbandonFileBeside(references);
        AbandonFileBeside(equations);
        return PAIR_NOT_WRITTEN;
    }
    if (!ReplaceDataFile(equations->path, pendingEquations)) {
        AbandonFileBeside(equations);
        CloseDataFile(&references->file);
        RemoveDataFile(pendingReferences);
        return PAIR_NOT_WRITTEN;
    }
    if (!TakePlace(references, pendingReferences, oldReferences)) {
        // Undone mark first: a kill in between leaves only a leftover.
        CloseDataFile(&equations->file);
        RemoveDataFile(pendingEquations);
        return IsFile(pendingEquations) ? PAIR_HALF : PAIR_NOT_WRITTEN;
    }
    // The pending equations stay for FinishFilePair to complete.
    if (!TakePlace(equations, pendingEquations, oldEquations, false))
        return PAIR_HALF;
    return PAIR_DONE;
}

bool FinishFilePair(const char *path)
{
    // The pending files lie beside the files the paths stand for.
    char referencePath[REFERENCE_PATH_BYTES], equationsPath[FINAL_PATH_BYTES];
    char finalReferences[FINAL_PATH_BYTES];
    char pendingEquations[BESIDE_PATH_BYTES], pendingReferences[BESIDE_PATH_BYTES];
    MakeReferencePath(referencePath, path);
    if (!FinalPathOf(path, equationsPath, sizeof equationsPath) ||
        !FinalPathOf(referencePath, finalReferences, sizeof finalReferences))
        return true;
    PendingPath(pendingEquations, equationsPath);
    PendingPath(pendingReferences, finalReferences);

    bool finished = true;
    if (IsFile(pendingEquations)) {
        if (IsFile(pendingReferences) && !ReplaceDataFile(pendingReferences, finalReferences))
            finished = false;
        else if (!ReplaceDataFile(pendingEquations, equationsPath))
            finished = false;
    } else if (IsFile(pendingReferences)) {
        RemoveDataFile(pendingReferences);
    }
    RemoveFilesBeside(equationsPath);
    RemoveFilesBeside(finalReferences);
    return finished;
}
