// The equations file: a 24-byte header and one 576-byte EquationRecord per equation, in the
// order the equations were added. Integers are 32-bit little-endian.
//
//   header:  0  16  signature "VOK DATA\r\n", 0x1A, five zero bytes
//           16   4  record count (signed)
//           20   4  current index (signed): the record current when the file was closed
//   record:  0  60  title, NUL-ended (the editor stores at most 45 characters)
//           60   4  equation ID (unsigned), stamped once when the record is added
//           64 256  equation text, NUL-ended, at most 253 characters, may hold CR LF
//          320 256  value block: 16 value texts of 16 bytes, NUL-ended
//
// The first 64 bytes of a record are the title block. A record added by the editor is
// written without its value block; readers take bytes past the end of the file as zero.
//
// The operations work on the file named by shellState.filePath, on documentState and on the
// work area's equation text and value texts. None of them holds the file open; when the file
// cannot be opened (missing, or held by another program) the operation changes nothing.
#pragma once

#include "documents/data_file.h"
#include "engine/work_area.h"

enum {
    SIGNATURE_BYTES = 16,
    RECORD_COUNT_OFFSET = 16,
    CURRENT_INDEX_OFFSET = 20,
    HEADER_BYTES = 24,
    RECORD_BYTES = 576,
    TITLE_BYTES = 60,
    TITLE_BLOCK_BYTES = 64,
    VALUE_BLOCK_OFFSET = 320,
    VALUE_BLOCK_BYTES = 256,
    EDITOR_TITLE_CHARS = 45,
    EQUATION_TEXT_CHARS = 253,
    ENTRY_TEXT_BYTES = TITLE_BYTES + 1,     // a blank, the title and its NUL
};

extern const char EQUATION_FILE_SIGNATURE[SIGNATURE_BYTES];

struct DocumentState {
    int recordCount;                        // records of the open file as last read or written
    unsigned currentId;                     // equation ID of the current record
    char titleBlock[TITLE_BLOCK_BYTES];     // title and ID of the current record

    // The record the compiled equation came from (-1: none of this file) and its ID. Save
    // and the reference values act on this record only, so that values and references are
    // never stored under an equation other than the one on the variables page.
    int compiledIndex;
    unsigned compiledId;
    // Its title and text as compiled: reading another record (for Edit, or a Select whose
    // check fails) changes titleBlock and the equation text, not these.
    char compiledTitle[TITLE_BYTES + 1];
    char compiledText[EQUATION_TEXT_BYTES];
};

extern DocumentState documentState;

// Lists the titles on the equations page; when reopenLast is 1 also loads the current
// record, checks and compiles it and loads its reference values.
void LoadEquationFile();
// Reads record index into titleBlock, the equation text and the value texts; 1 when read.
int ReadEquationRecord(int index);
// Appends titleBlock and the equation text with a new ID as the current record; 1 when added.
int AddEquationRecord();
// Writes titleBlock (stamped with currentId) and the equation text over record index.
int RewriteEquationRecord(int index);
// Writes the value texts into the value block of record index.
int StoreValueTexts(int index);
// Removes record index and closes the gap.
int DeleteEquationRecord(int index);
// Writes index into the header's current index.
int StoreCurrentIndex(int index);
// Creates or empties the file at path and makes it the open file; 1 when it succeeded.
int CreateEquationFile(const char *path);

// After CompileEquation has compiled the current record: remembers it as the compiled one.
void NoteEquationCompiled();
// The Save command: stores the value texts into the compiled equation's record, and only
// while that record still holds the compiled equation's ID; 1 when stored.
int SaveValueTexts();

// ID = second + 60 minute + 3600 hour + 86400 day + 2678400 month (months of 31 days).
unsigned EquationIdFromTime(const UtcTime &time);

// Little-endian fields.
unsigned ReadLittleEndian(const unsigned char *bytes);
void WriteLittleEndian(unsigned char *bytes, unsigned value);

// The number of whole records a header's count can name in a file of this length: a record
// is present when its title block is.
int RecordsPresent(long long fileLength);
