// The equations file's operations.
#include "documents/equation_file.h"

#include <string.h>

#include "documents/document_host.h"
#include "documents/reference_file.h"
#include "engine/engine.h"
#include "shell/shell_state.h"

const char EQUATION_FILE_SIGNATURE[SIGNATURE_BYTES] = {'V', 'O', 'K', ' ', 'D', 'A', 'T', 'A', '\r', '\n', 0x1A};

// The shell's record is defined here, beside the documents' own, because these operations
// read and write it: every program that links the core (the window program, the tool, the
// tests) shares this one record.
ShellState shellState;
DocumentState documentState = {0, 0, {}, -1, 0, {}, {}};
DocumentHost *documentHost;

unsigned ReadLittleEndian(const unsigned char *bytes)
{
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

unsigned EquationIdFromTime(const UtcTime &t)
{
    return static_cast<unsigned>(t.second + 60 * t.minute + 3600 * t.hour + 86400 * t.day) +
           2678400u * static_cast<unsigned>(t.month);
}

int RecordsPresent(long long fileLength)
{
    if (fileLength < HEADER_BYTES + TITLE_BLOCK_BYTES)
        return 0;
    long long n = (fileLength - HEADER_BYTES - TITLE_BLOCK_BYTES) / RECORD_BYTES + 1;
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}

namespace {

long long RecordOffset(int index)
{
    return HEADER_BYTES + static_cast<long long>(RECORD_BYTES) * index;
}

// Reads the header: the stored current index, and the record count limited to the records
// the file holds, so that an overstated or negative count never names missing records.
int ReadRecordCount(DataFile *file, int *storedIndex)
{
    unsigned char header[HEADER_BYTES];
    long long length = DataFileLength(file);
    *storedIndex = 0;
    if (length < HEADER_BYTES)
        return 0;
    ReadDataFile(file, 0, header, HEADER_BYTES);
    int count = static_cast<int>(ReadLittleEndian(header + RECORD_COUNT_OFFSET));
    *storedIndex = static_cast<int>(ReadLittleEndian(header + CURRENT_INDEX_OFFSET));
    int present = RecordsPresent(length);
    if (count < 0)
        count = 0;
    return count < present ? count : present;
}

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

// Reads record index into titleBlock, the equation text and the value texts. Every text is
// ended inside its field, also when the file's bytes hold no NUL.
void LoadRecord(DataFile *file, int index)
{
    unsigned char values[VALUE_BLOCK_BYTES];
    long long offset = RecordOffset(index);
    ReadDataFile(file, offset, documentState.titleBlock, TITLE_BLOCK_BYTES);
    ReadDataFile(file, offset + TITLE_BLOCK_BYTES, workArea.equationText, EQUATION_TEXT_BYTES);
    ReadDataFile(file, offset + VALUE_BLOCK_OFFSET, values, VALUE_BLOCK_BYTES);
    documentState.titleBlock[TITLE_BYTES - 1] = '\0';
    workArea.equationText[EQUATION_TEXT_BYTES - 1] = '\0';
    for (int i = 0; i < MAX_VARIABLES; i++) {
        memcpy(compiledEquation.valueTexts[i], values + FIELD_BYTES * i, FIELD_BYTES);
        compiledEquation.valueTexts[i][FIELD_CHARS] = '\0';
    }
    documentState.currentId =
        ReadLittleEndian(reinterpret_cast<unsigned char *>(documentState.titleBlock) + TITLE_BYTES);
}

// Writes titleBlock, stamped with currentId, and the equation text at record index.
void WriteTitleAndText(DataFile *file, int index)
{
    unsigned char block[TITLE_BLOCK_BYTES + EQUATION_TEXT_BYTES];
    WriteLittleEndian(reinterpret_cast<unsigned char *>(documentState.titleBlock) + TITLE_BYTES,
                      documentState.currentId);
    PackText(reinterpret_cast<char *>(block), documentState.titleBlock, TITLE_BYTES);
    memcpy(block + TITLE_BYTES, documentState.titleBlock + TITLE_BYTES, 4);
    PackText(reinterpret_cast<char *>(block) + TITLE_BLOCK_BYTES, workArea.equationText,
             EQUATION_TEXT_BYTES);
    WriteDataFile(file, RecordOffset(index), block, sizeof block);
}

void WriteValueBlock(DataFile *file, int index)
{
    char block[VALUE_BLOCK_BYTES];
    for (int i = 0; i < MAX_VARIABLES; i++)
        PackText(block + FIELD_BYTES * i, compiledEquation.valueTexts[i], FIELD_BYTES);
    WriteDataFile(file, RecordOffset(index) + VALUE_BLOCK_OFFSET, block, VALUE_BLOCK_BYTES);
}

// Stores the value texts into record index; when expectedId is given, only while the record
// still carries that ID.
int StoreValuesChecked(int index, const unsigned *expectedId)
{
    DataFile file;
    int storedIndex;
    if (!OpenDataFile(&file, shellState.filePath, OPEN_FOR_WRITING))
        return 0;
    int count = ReadRecordCount(&file, &storedIndex);
    int stored = 0;
    if (index >= 0 && index < count) {
        unsigned char id[4];
        ReadDataFile(&file, RecordOffset(index) + TITLE_BYTES, id, 4);
        if (expectedId == nullptr || ReadLittleEndian(id) == *expectedId) {
            WriteValueBlock(&file, index);
            stored = 1;
        }
    }
    CloseDataFile(&file);
    return stored;
}

}  // namespace

void LoadEquationFile()
{
    DataFile file;
    int loaded = 0;

    documentState.recordCount = 0;
    shellState.currentIndex = 0;
    shellState.fileOpen = 0;
    // The equation compiled from an earlier file belongs to no record of this one.
    shellState.equationLoaded = 0;
    documentState.compiledIndex = -1;
    documentHost->ShowFilePath(shellState.filePath);
    documentHost->ClearEquationList();

    if (OpenDataFile(&file, shellState.filePath, OPEN_FOR_READING)) {
        int storedIndex;
        int count = ReadRecordCount(&file, &storedIndex);
        documentState.recordCount = count;
        shellState.currentIndex = storedIndex;
        documentHost->BeginEquationEntries(count);
        for (int i = 0; i < count; i++) {
            char block[TITLE_BLOCK_BYTES];
            char entry[ENTRY_TEXT_BYTES];
            if (shellState.reopenLast == 1 && i == storedIndex) {
                LoadRecord(&file, i);
                memcpy(block, documentState.titleBlock, TITLE_BLOCK_BYTES);
                loaded = 1;
            } else {
                ReadDataFile(&file, RecordOffset(i), block, TITLE_BLOCK_BYTES);
            }
            entry[0] = ' ';
            PackText(entry + 1, block, TITLE_BYTES);
            documentHost->AddEquationEntry(entry, i);
        }
        CloseDataFile(&file);
        documentHost->EndEquationEntries();
        if (storedIndex >= 0 && storedIndex < count)
            documentHost->SelectEquationEntry(storedIndex);
        shellState.fileOpen = 1;
    }

    if (loaded && CheckEquationSyntax()) {
        CompileEquation();
        NoteEquationCompiled();
        LoadReferenceValues();
    }
}

int ReadEquationRecord(int index)
{
    DataFile file;
    int storedIndex;
    if (!OpenDataFile(&file, shellState.filePath, OPEN_FOR_READING))
        return 0;
    int count = ReadRecordCount(&file, &storedIndex);
    int read = 0;
    if (index >= 0 && index < count) {
        LoadRecord(&file, index);
        read = 1;
    }
    CloseDataFile(&file);
    return read;
}

int AddEquationRecord()
{
    DataFile file;
    int storedIndex;
    if (!OpenDataFile(&file, shellState.filePath, OPEN_FOR_WRITING))
        return 0;
    long long length = DataFileLength(&file);
    int count = ReadRecordCount(&file, &storedIndex);
    if (length < HEADER_BYTES) {
        // A file too short for a header gets a whole one, so that it stays a valid file.
        unsigned char header[HEADER_BYTES] = {};
        memcpy(header, EQUATION_FILE_SIGNATURE, sizeof EQUATION_FILE_SIGNATURE);
        WriteDataFile(&file, 0, header, HEADER_BYTES);
    }
    UtcTime now;
    readUtcClock(&now);
    documentState.currentId = EquationIdFromTime(now);

    unsigned char field[4];
    documentState.recordCount = count + 1;
    WriteLittleEndian(field, static_cast<unsigned>(documentState.recordCount));
    WriteDataFile(&file, RECORD_COUNT_OFFSET, field, 4);
    shellState.currentIndex = count;
    WriteTitleAndText(&file, count);
    // The value block is left unwritten, unless bytes of the file already lie there (a
    // header that named fewer records than the file held): a new equation starts empty.
    if (length > RecordOffset(count) + VALUE_BLOCK_OFFSET) {
        unsigned char empty[VALUE_BLOCK_BYTES] = {};
        WriteDataFile(&file, RecordOffset(count) + VALUE_BLOCK_OFFSET, empty, VALUE_BLOCK_BYTES);
    }
    CloseDataFile(&file);
    return 1;
}

int RewriteEquationRecord(int index)
{
    DataFile file;
    int storedIndex;
    if (!OpenDataFile(&file, shellState.filePath, OPEN_FOR_WRITING))
        return 0;
    int count = ReadRecordCount(&file, &storedIndex);
    int written = 0;
    if (index >= 0 && index < count) {
        WriteTitleAndText(&file, index);
        written = 1;
    }
    CloseDataFile(&file);
    return written;
}

int StoreValueTexts(int index)
{
    return StoreValuesChecked(index, nullptr);
}

int DeleteEquationRecord(int index)
{
    DataFile file;
    int storedIndex;
    if (!OpenDataFile(&file, shellState.filePath, OPEN_FOR_WRITING))
        return 0;
    int count = ReadRecordCount(&file, &storedIndex);
    if (index < 0 || index >= count) {
        // Not a record of this file: removing anything would lose another equation.
        CloseDataFile(&file);
        return 0;
    }
    count--;
    for (int c = index; c < count; c++) {
        unsigned char record[RECORD_BYTES];
        ReadDataFile(&file, RecordOffset(c + 1), record, RECORD_BYTES);
        WriteDataFile(&file, RecordOffset(c), record, RECORD_BYTES);
    }
    unsigned char fields[8];
    WriteLittleEndian(fields, static_cast<unsigned>(count));
    WriteLittleEndian(fields + 4, 0);
    WriteDataFile(&file, RECORD_COUNT_OFFSET, fields, 8);
    CutDataFile(&file, RecordOffset(count));
    CloseDataFile(&file);

    documentState.recordCount = count;
    shellState.equationLoaded = 0;
    if (documentState.compiledIndex == index)
        documentState.compiledIndex = -1;
    else if (documentState.compiledIndex > index)
        documentState.compiledIndex--;
    return 1;
}

int StoreCurrentIndex(int index)
{
    DataFile file;
    if (!OpenDataFile(&file, shellState.filePath, OPEN_FOR_WRITING))
        return 0;
    int written = 0;
    if (DataFileLength(&file) >= HEADER_BYTES) {
        unsigned char field[4];
        WriteLittleEndian(field, static_cast<unsigned>(index));
        WriteDataFile(&file, CURRENT_INDEX_OFFSET, field, 4);
        written = 1;
    }
    CloseDataFile(&file);
    return written;
}

int CreateEquationFile(const char *path)
{
    DataFile file;
    // A path that filePath cannot hold whole would name another file afterwards.
    if (strlen(path) >= PATH_BYTES)
        return 0;
    if (!OpenDataFile(&file, path, CREATE_EMPTY))
        return 0;
    unsigned char header[HEADER_BYTES] = {};
    memcpy(header, EQUATION_FILE_SIGNATURE, sizeof EQUATION_FILE_SIGNATURE);
    WriteDataFile(&file, 0, header, HEADER_BYTES);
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
    return 1;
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

int SaveValueTexts()
{
    if (!shellState.equationLoaded || documentState.compiledIndex < 0)
        return 0;
    return StoreValuesChecked(documentState.compiledIndex, &documentState.compiledId);
}
