// The equations file's operations.
#include "documents/equation_file.h"

#include <string.h>

#include "documents/document_host.h"
#include "documents/reference_file.h"
#include "engine/engine.h"
#include "engine/messages.h"
#include "shell/shell_state.h"

DocumentState documentState = {0, 0, {}, -1, 0, {}, {}, {}, 0};
DocumentHost *documentHost;

unsigned EquationIdFromTime(const UtcTime &t)
{
    return static_cast<unsigned>(t.second + 60 * t.minute + 3600 * t.hour + 86400 * t.day) +
           2678400u * static_cast<unsigned>(t.month);
}

namespace {

// A text field as written: the text up to its NUL or width - 1 characters, then zeros, so
// that no stale bytes of an earlier text reach the file.
void PackText(char *field, const char *text, int width)
{
    int i = 0;
    for (; i < width - 1 && text[i] != '\0'; i++)
        field[i] = text[i];
    for (; i < width; i++)
        field[i] = '\0';
}

// Opens the file and reads its header; FILE_DONE with both, else what came of it (the file
// is closed again then): FILE_UNAVAILABLE when it could not be opened.
FileOutcome OpenWithHeader(DataFile *file, int mode, EquationHeader *header)
{
    if (!OpenDataFile(file, shellState.filePath, mode))
        return FILE_UNAVAILABLE;
    if (ReadEquationHeader(file, header))
        return FILE_DONE;
    CloseDataFile(file);
    return FILE_FAILED;
}

// Reads record index into titleBlock, the equation text and the value texts, only when the
// whole record came back. Every text is ended inside its field, also when the file's bytes
// hold no NUL.
bool LoadRecord(DataFile *file, const EquationHeader &header, int index)
{
    unsigned char record[RECORD_BYTES];
    if (!ReadRecordBytes(file, header, index, record))
        return false;
    memcpy(documentState.titleBlock, record, TITLE_BLOCK_BYTES);
    memcpy(workArea.equationText, record + TITLE_BLOCK_BYTES, EQUATION_TEXT_BYTES);
    documentState.titleBlock[TITLE_BYTES - 1] = '\0';
    workArea.equationText[EQUATION_TEXT_BYTES - 1] = '\0';
    for (int i = 0; i < MAX_VARIABLES; i++) {
        memcpy(compiledEquation.valueTexts[i], record + VALUE_BLOCK_OFFSET + FIELD_BYTES * i,
               FIELD_BYTES);
        compiledEquation.valueTexts[i][FIELD_CHARS] = '\0';
    }
    documentState.currentId = IdOfTitleBlock(record);
    memcpy(documentState.readRecord, record, sizeof documentState.readRecord);
    return true;
}

// The title and the text of record (its first TITLE_BLOCK_BYTES + EQUATION_TEXT_BYTES
// bytes) are title and text, each as far as its field's NUL.
bool HoldsTitleAndText(const unsigned char *record, const char *title, const char *text)
{
    return strncmp(reinterpret_cast<const char *>(record), title, TITLE_BYTES - 1) == 0 &&
           strncmp(reinterpret_cast<const char *>(record) + TITLE_BLOCK_BYTES, text,
                   EQUATION_TEXT_BYTES - 1) == 0;
}

// Record index is the compiled equation: its ID, its title and its text. IDs are made from
// the clock and may be shared; the title and the text keep one equation's values from
// going to another that has its ID.
bool HoldsCompiled(DataFile *file, const EquationHeader &header, int index, FileOutcome *outcome)
{
    unsigned char record[RECORD_BYTES];
    *outcome = FILE_RECORD_MOVED;
    if (index < 0 || index >= header.count)
        return false;
    if (!ReadRecordBytes(file, header, index, record)) {
        *outcome = FILE_FAILED;
        return false;
    }
    return IdOfTitleBlock(record) == documentState.compiledId &&
           HoldsTitleAndText(record, documentState.compiledTitle, documentState.compiledText);
}

// The title block and equation text as written: titleBlock's title stamped with id.
void PackTitleAndText(unsigned char *block, unsigned id)
{
    PackText(reinterpret_cast<char *>(block), documentState.titleBlock, TITLE_BYTES);
    WriteLittleEndian(block + TITLE_BYTES, id);
    PackText(reinterpret_cast<char *>(block) + TITLE_BLOCK_BYTES, workArea.equationText,
             EQUATION_TEXT_BYTES);
}

void StampTitleBlock(unsigned id)
{
    WriteLittleEndian(reinterpret_cast<unsigned char *>(documentState.titleBlock) + TITLE_BYTES, id);
}

// The record at index is there and carries id (any ID when id is null); else outcome says
// why not.
bool HoldsId(DataFile *file, const EquationHeader &header, int index, const unsigned *id,
             FileOutcome *outcome)
{
    unsigned stored;
    *outcome = FILE_RECORD_MOVED;
    if (index < 0 || index >= header.count)
        return false;
    if (!ReadRecordId(file, header, index, &stored)) {
        *outcome = FILE_FAILED;
        return false;
    }
    return id == nullptr || stored == *id;
}

// The file with count bytes at part of record index, written whole beside the old one:
// a failure or a kill leaves the record as it was or changed whole.
FileOutcome ReplaceRecordPart(DataFile *file, const EquationHeader &header, int index,
                              int part, const void *bytes, int count)
{
    long long at = RecordOffset(index) + part;
    const FilePiece pieces[] = {
        {nullptr, 0, at},
        {bytes, 0, count},
        {nullptr, at + count, header.length - at - count},
    };
    return RewriteWhole(file, header.length, shellState.filePath, pieces, 3);
}

// Stores the value texts into record index; with compiled, only while the record still
// holds the compiled equation.
FileOutcome StoreValuesChecked(int index, bool compiled)
{
    DataFile file;
    EquationHeader header;
    FileOutcome outcome = OpenWithHeader(&file, OPEN_FOR_WRITING, &header);
    if (outcome != FILE_DONE)
        return outcome;
    if (compiled ? !HoldsCompiled(&file, header, index, &outcome)
                 : !HoldsId(&file, header, index, nullptr, &outcome))
        return CloseAndReturn(&file, outcome);
    char block[VALUE_BLOCK_BYTES];
    for (int i = 0; i < MAX_VARIABLES; i++)
        PackText(block + FIELD_BYTES * i, compiledEquation.valueTexts[i], FIELD_BYTES);
    return ReplaceRecordPart(&file, header, index, VALUE_BLOCK_OFFSET, block, VALUE_BLOCK_BYTES);
}

// Lists the file's titles; with reload, also loads the stored current record. True when
// the whole list was read; after a failed read nothing of the file is listed.
bool ListTitles(bool reload, bool *loaded)
{
    DataFile file;
    EquationHeader header;
    *loaded = false;
    if (OpenWithHeader(&file, OPEN_FOR_READING, &header) != FILE_DONE)
        return false;
    // The compiled equation stays with its record: at its index while that still holds it,
    // else at the first record that does (its ID, title and text).
    int compiledAt = -1;
    int i = 0;
    documentHost->BeginEquationEntries(header.count);
    for (; i < header.count; i++) {
        unsigned char block[TITLE_BLOCK_BYTES];
        char entry[ENTRY_TEXT_BYTES];
        if (reload && i == header.storedIndex) {
            if (!LoadRecord(&file, header, i))
                break;
            memcpy(block, documentState.titleBlock, TITLE_BLOCK_BYTES);
            *loaded = true;
        } else if (!ReadTitleBlock(&file, header, i, block)) {
            break;
        }
        if (documentState.compiledIndex >= 0 && IdOfTitleBlock(block) == documentState.compiledId &&
            (compiledAt < 0 || i == documentState.compiledIndex)) {
            FileOutcome outcome;
            if (HoldsCompiled(&file, header, i, &outcome))
                compiledAt = i;
            else if (outcome == FILE_FAILED)
                break;
        }
        entry[0] = ' ';
        PackText(entry + 1, reinterpret_cast<char *>(block), TITLE_BYTES);
        documentHost->AddEquationEntry(entry, i);
    }
    CloseDataFile(&file);
    documentHost->EndEquationEntries();
    if (i < header.count) {
        documentHost->ClearEquationList();
        *loaded = false;
        return false;
    }
    documentState.recordCount = header.count;
    documentState.recordsMissing = header.named - header.count;
    shellState.currentIndex = header.storedIndex;
    documentState.compiledIndex = compiledAt;
    if (header.storedIndex >= 0 && header.storedIndex < header.count)
        documentHost->SelectEquationEntry(header.storedIndex);
    return true;
}

}  // namespace

void LoadEquationFile()
{
    bool loaded = false;

    documentState.recordCount = 0;
    documentState.recordsMissing = 0;
    referencesUnread = false;
    shellState.currentIndex = 0;
    shellState.fileOpen = 0;
    // The equation compiled from an earlier file belongs to no record of this one.
    shellState.equationLoaded = 0;
    documentState.compiledIndex = -1;
    documentHost->ShowFilePath(shellState.filePath);
    documentHost->ClearEquationList();

    FinishFilePair(shellState.filePath);
    if (ListTitles(shellState.reopenLast == 1, &loaded))
        shellState.fileOpen = 1;

    if (loaded && CheckEquationSyntax()) {
        CompileEquation();
        NoteEquationCompiled();
        LoadReferenceValues();
    }
}

void RelistEquationFile()
{
    bool loaded;
    int currentIndex = shellState.currentIndex;
    documentHost->ClearEquationList();
    if (!ListTitles(false, &loaded)) {
        documentState.compiledIndex = -1;
        documentState.recordCount = 0;
    }
    // The record current for the next start stays the one the user had.
    shellState.currentIndex = currentIndex;
    if (documentState.compiledIndex < 0)
        shellState.equationLoaded = 0;
}

bool ReadEquationRecord(int index)
{
    DataFile file;
    EquationHeader header;
    if (OpenWithHeader(&file, OPEN_FOR_READING, &header) != FILE_DONE)
        return false;
    bool read = LoadRecord(&file, header, index);
    CloseDataFile(&file);
    return read;
}

FileOutcome FindListedRecord(int index, const char *entryText, unsigned *id, unsigned char *head)
{
    DataFile file;
    EquationHeader header;
    // A file another program holds is told of here, before Delete asks its question.
    FileOutcome outcome = OpenWithHeader(&file, OPEN_FOR_READING, &header);
    if (outcome != FILE_DONE)
        return outcome;
    unsigned char block[RECORD_BYTES];
    if (index < 0 || index >= header.count)
        return CloseAndReturn(&file, FILE_RECORD_MOVED);
    if (!ReadRecordBytes(&file, header, index, block))
        return CloseAndReturn(&file, FILE_FAILED);
    char entry[ENTRY_TEXT_BYTES];
    entry[0] = ' ';
    PackText(entry + 1, reinterpret_cast<char *>(block), TITLE_BYTES);
    if (strcmp(entry, entryText) != 0)
        return CloseAndReturn(&file, FILE_RECORD_MOVED);
    *id = IdOfTitleBlock(block);
    if (head != nullptr)
        memcpy(head, block, RECORD_HEAD_BYTES);
    return CloseAndReturn(&file, FILE_DONE);
}

FileOutcome AddEquationRecord()
{
    DataFile file;
    EquationHeader header;
    FileOutcome outcome = OpenWithHeader(&file, OPEN_FOR_WRITING, &header);
    if (outcome != FILE_DONE)
        return outcome;
    if (header.length < HEADER_BYTES) {
        // A file too short for a header gets a whole one, so that it stays a valid file.
        if (!WriteEquationHeader(&file, 0, 0)) {
            CutDataFile(&file, header.length);
            return CloseAndReturn(&file, FILE_FAILED);
        }
        header.length = HEADER_BYTES;
    }
    UtcTime now;
    readUtcClock(&now);
    unsigned id = EquationIdFromTime(now);

    // The record first, then the count that takes it in: until the count is written the
    // file lists as before, and a failure puts back what lay there.
    unsigned char record[RECORD_BYTES] = {};
    PackTitleAndText(record, id);
    // The value block is left unwritten, unless bytes of the file already lie there (a
    // header that named fewer records than the file held): a new equation starts empty.
    bool valuesThere = header.length > RecordOffset(header.count) + VALUE_BLOCK_OFFSET;
    int bytes = valuesThere ? RECORD_BYTES : VALUE_BLOCK_OFFSET;
    RecordUndo undo;
    if (!WriteRecordPart(&file, header, header.count, 0, record, bytes, &undo))
        return CloseAndReturn(&file, FILE_FAILED);
    if (!FlushDataFile(&file) || !WriteHeaderField(&file, RECORD_COUNT_OFFSET, header.count + 1)) {
        WriteHeaderField(&file, RECORD_COUNT_OFFSET, header.count);
        UndoRecordPart(&file, undo);
        return CloseAndReturn(&file, FILE_FAILED);
    }
    CloseDataFile(&file);

    documentState.currentId = id;
    StampTitleBlock(id);
    documentState.recordCount = header.count + 1;
    shellState.currentIndex = header.count;
    return FILE_DONE;
}

FileOutcome RewriteEquationRecord(int index)
{
    DataFile file;
    EquationHeader header;
    FileOutcome outcome = OpenWithHeader(&file, OPEN_FOR_WRITING, &header);
    if (outcome != FILE_DONE)
        return outcome;
    if (!HoldsId(&file, header, index, &documentState.currentId, &outcome))
        return CloseAndReturn(&file, outcome);
    // Another program's change to the equation since the editor read it is not written
    // over without a word: the record must still hold the title and the text the editor
    // was given. Once told, the user may write over the change they now know of.
    unsigned char stored[RECORD_BYTES];
    if (!ReadRecordBytes(&file, header, index, stored))
        return CloseAndReturn(&file, FILE_FAILED);
    if (memcmp(stored, documentState.readRecord, sizeof documentState.readRecord) != 0) {
        memcpy(documentState.readRecord, stored, sizeof documentState.readRecord);
        return CloseAndReturn(&file, FILE_RECORD_CHANGED);
    }
    unsigned char block[TITLE_BLOCK_BYTES + EQUATION_TEXT_BYTES];
    PackTitleAndText(block, documentState.currentId);
    outcome = ReplaceRecordPart(&file, header, index, 0, block, sizeof block);
    if (outcome == FILE_DONE)
        StampTitleBlock(documentState.currentId);
    return outcome;
}

FileOutcome StoreValueTexts(int index)
{
    return StoreValuesChecked(index, false);
}

FileOutcome DeleteEquationRecord(int index, unsigned id, const unsigned char *head)
{
    DataFile file;
    EquationHeader header;
    FileOutcome outcome = OpenWithHeader(&file, OPEN_FOR_WRITING, &header);
    if (outcome != FILE_DONE)
        return outcome;
    if (!HoldsId(&file, header, index, &id, &outcome))
        return CloseAndReturn(&file, outcome);
    if (head != nullptr) {
        unsigned char stored[RECORD_BYTES];
        if (!ReadRecordBytes(&file, header, index, stored))
            return CloseAndReturn(&file, FILE_FAILED);
        if (memcmp(stored, head, RECORD_HEAD_BYTES) != 0)
            return CloseAndReturn(&file, FILE_RECORD_MOVED);
    }

    // The file without the record, written whole beside it: the records keep their order,
    // the stored current index goes back to the first record.
    int count = header.count - 1;
    unsigned char fields[HEADER_BYTES - SIGNATURE_BYTES];
    WriteLittleEndian(fields, static_cast<unsigned>(count));
    WriteLittleEndian(fields + 4, 0);
    const FilePiece pieces[] = {
        {nullptr, 0, SIGNATURE_BYTES},
        {fields, 0, sizeof fields},
        {nullptr, HEADER_BYTES, RecordOffset(index) - HEADER_BYTES},
        {nullptr, RecordOffset(index + 1), RecordOffset(header.count) - RecordOffset(index + 1)},
    };
    if (RewriteWhole(&file, header.length, shellState.filePath, pieces, 4) != FILE_DONE)
        return FILE_FAILED;

    documentState.recordCount = count;
    shellState.equationLoaded = 0;
    if (documentState.compiledIndex == index)
        documentState.compiledIndex = -1;
    else if (documentState.compiledIndex > index)
        documentState.compiledIndex--;
    return FILE_DONE;
}

FileOutcome StoreCurrentIndex(int index)
{
    DataFile file;
    EquationHeader header;
    // Remembering the current record is no change the user asked for: a held file leaves
    // it as it was, silently.
    FileOutcome outcome = OpenWithHeader(&file, OPEN_FOR_WRITING, &header);
    if (outcome == FILE_UNAVAILABLE)
        return FILE_NOT_OPENED;
    if (outcome != FILE_DONE)
        return outcome;
    if (header.length < HEADER_BYTES)
        return CloseAndReturn(&file, FILE_NOT_OPENED);
    bool written = WriteHeaderField(&file, CURRENT_INDEX_OFFSET, index);
    return CloseAndReturn(&file, written ? FILE_DONE : FILE_FAILED);
}

bool CreateEquationFile(const char *path)
{
    DataFile file;
    // A path that filePath cannot hold whole would name another file afterwards.
    if (strlen(path) >= PATH_BYTES)
        return false;
    if (!OpenDataFile(&file, path, CREATE_EMPTY))
        return false;
    if (!WriteEquationHeader(&file, 0, 0)) {
        CutDataFile(&file, 0);
        CloseDataFile(&file);
        return false;
    }
    CloseDataFile(&file);

    if (path != shellState.filePath)
        strcpy(shellState.filePath, path);
    documentState.recordCount = 0;
    documentState.compiledIndex = -1;
    shellState.currentIndex = 0;
    shellState.equationLoaded = 0;
    shellState.fileOpen = 1;
    documentHost->ShowFilePath(shellState.filePath);
    documentHost->ClearEquationList();
    return true;
}

void NoteEquationCompiled()
{
    documentState.compiledIndex = shellState.currentIndex;
    documentState.compiledId = documentState.currentId;
    memcpy(documentState.compiledTitle, documentState.titleBlock, TITLE_BYTES);
    documentState.compiledTitle[TITLE_BYTES] = '\0';
    memcpy(documentState.compiledText, workArea.equationText, EQUATION_TEXT_BYTES);
    documentState.compiledText[EQUATION_TEXT_BYTES - 1] = '\0';
}

void NoteEquationLoaded()
{
    shellState.equationLoaded = 1;
    memcpy(shellState.currentTitle, documentState.titleBlock, TITLE_COPY_BYTES);
    shellState.currentTitle[TITLE_COPY_BYTES - 1] = '\0';
}

FileOutcome SaveValueTexts()
{
    if (!shellState.equationLoaded || documentState.compiledIndex < 0)
        return FILE_NOT_OPENED;
    return StoreValuesChecked(documentState.compiledIndex, true);
}

EquationsFileKind KindOfEquationsFile(const char *path)
{
    DataFile file;
    if (!OpenDataFile(&file, path, OPEN_FOR_READING))
        return NO_EQUATIONS_FILE;
    EquationHeader header;
    bool read = ReadEquationHeader(&file, &header);
    CloseDataFile(&file);
    if (header.foreign)
        return FOREIGN_FILE;
    return read ? EQUATIONS_FILE : NO_EQUATIONS_FILE;
}

const char *EquationsFileMessage(FileOutcome outcome)
{
    if (outcome == FILE_FAILED)
        return programMessages[MSG_EQUATIONS_NOT_WRITTEN];
    if (outcome == FILE_RECORD_MOVED)
        return programMessages[MSG_EQUATION_MOVED];
    if (outcome == FILE_UNAVAILABLE)
        return programMessages[MSG_EQUATIONS_NOT_OPENED];
    if (outcome == FILE_RECORD_CHANGED)
        return programMessages[MSG_EQUATION_CHANGED];
    return nullptr;
}

const char *ReferencesFileMessage(FileOutcome outcome)
{
    if (outcome == FILE_FAILED)
        return programMessages[MSG_REFERENCES_NOT_WRITTEN];
    if (outcome == FILE_RECORD_MOVED)
        return programMessages[MSG_REFERENCE_MOVED];
    if (outcome == REFERENCE_FILE_FULL)
        return programMessages[MSG_REFERENCES_FULL];
    if (outcome == FILE_UNAVAILABLE)
        return programMessages[MSG_REFERENCES_NOT_OPENED];
    return nullptr;
}
