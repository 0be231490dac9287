// The record layer: where everything lies in the equations file and the reference values
// file, known here once. It works on a file the caller has opened through the file layer,
// checks every read and write, and writes a changed file whole beside the old one before it
// takes the old one's place, so that a failure or a kill leaves a file as it was or with the
// whole change.
//
// Equations file (integers 32-bit little-endian):
//   header:  0  16  signature "VOK DATA\r\n", 0x1A, five zero bytes
//           16   4  record count (signed)
//           20   4  current index (signed): the record current when the file was closed
//   record:  0  60  title, NUL-ended (the editor stores at most 45 characters)
//           60   4  equation ID (unsigned), stamped once when the record is added
//           64 256  equation text, NUL-ended, at most 253 characters, may hold CR LF
//          320 256  value block: 16 value texts of 16 bytes, NUL-ended
// Record i lies at 24 + 576 i. The first 64 bytes of a record are its title block. A record
// added by the editor is written without its value block; bytes past the end read as zero.
// The count a reader uses is the header's, limited to the records whose title block the
// file holds (a negative count is 0).
//
// Reference values file: no header; 64-byte records from offset 0, then a tail of 16 bytes
// without meaning (a copy of the last added record's first 16 bytes):
//   record:  0   4  equation ID (unsigned) of the equation it belongs to
//            4  44  name, NUL-ended, at most 41 characters, first byte 0x21 to 0x7F
//           48  16  value, NUL-ended, at most 13 characters, possibly empty
// Readers use the first 256 records only.
#pragma once

#include "documents/data_file.h"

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

    REFERENCE_RECORD_BYTES = 64,
    REFERENCE_TAIL_BYTES = 16,
    REFERENCE_NAME_OFFSET = 4,
    REFERENCE_NAME_BYTES = 44,
    REFERENCE_NAME_CHARS = 41,
    REFERENCE_VALUE_OFFSET = 48,
    REFERENCE_VALUE_BYTES = 16,
    REFERENCE_VALUE_CHARS = 13,
    MAX_REFERENCES = 256,

    // A path of 255 characters without an extension gains four: MAX_PATH with its NUL.
    REFERENCE_PATH_BYTES = 260,
    // The name of a file beside the file a path stands for (FinalPathOf): ".~N" (N below
    // 100) or ".~new" more.
    BESIDE_PATH_BYTES = FINAL_PATH_BYTES + 8,
};

extern const char EQUATION_FILE_SIGNATURE[SIGNATURE_BYTES];

// What an operation on a file came to.
enum FileOutcome {
    FILE_NOT_OPENED = 0,            // nothing to act on (or, for what the user did not ask
                                    // for, a file that would not open): nothing done or told
    FILE_DONE = 1,
    FILE_FAILED = -1,               // a read or a write failed: the file is as it was
    FILE_RECORD_MOVED = -2,         // the record at the index is no longer the one asked for
    REFERENCE_FILE_FULL = -3,       // the reference values file already holds 256 records:
                                    // nothing written
    FILE_UNAVAILABLE = -4,          // could not be opened (held by another program, or
                                    // gone): nothing done
    FILE_RECORD_CHANGED = -5,       // the record was changed by another program since it
                                    // was read: nothing done
    REFERENCE_NOT_WRITTEN = -10,    // a reference asked for while none may be written (no
                                    // equation loaded, a bad name): nothing done or told
};

// Closes file and returns outcome: the last step of an operation.
FileOutcome CloseAndReturn(DataFile *file, FileOutcome outcome);

// Little-endian fields.
unsigned ReadLittleEndian(const unsigned char *bytes);
void WriteLittleEndian(unsigned char *bytes, unsigned value);

// The number of whole records a header's count can name in a file of this length: a record
// is present when its title block is.
int RecordsPresent(long long fileLength);

// The equations file's header as the readers take it.
struct EquationHeader {
    long long length;   // the file's length when the header was read
    int count;          // the records a reader lists
    int named;          // the records the header names (0 when it names none or fewer)
    int storedIndex;    // the stored current index (0 in a file without a whole header)
    bool foreign;       // the file does not begin as an equations file does
};

// True with the header read; false when the length or the header could not be read, or the
// file is of another kind (foreign set): one that does not begin with the signature, or
// with as much of it as the file holds (an empty file, or one cut short inside its header
// holding that much of the signature or zeros only, is an equations file without records). Another program's file is then never listed as
// equations nor written into.
bool ReadEquationHeader(DataFile *file, EquationHeader *header);
// A header of count records and stored index, with the signature.
void MakeEquationHeader(unsigned char *bytes, int count, int storedIndex);
// Writes such a header at the start of file; true when written whole.
bool WriteEquationHeader(DataFile *file, int count, int storedIndex);

// Record index: its title block, its whole 576 bytes (what lies past the end as zero), its
// equation ID. True when every byte the file holds there came back.
bool ReadTitleBlock(DataFile *file, const EquationHeader &header, int index, void *block);
bool ReadRecordBytes(DataFile *file, const EquationHeader &header, int index, void *record);
bool ReadRecordId(DataFile *file, const EquationHeader &header, int index, unsigned *id);
unsigned IdOfTitleBlock(const void *block);

// What a write in place replaced, to put it back when a later step of the operation fails.
struct RecordUndo {
    long long length;   // the file's length before the write
    long long offset;
    int count;
    unsigned char old[RECORD_BYTES];
};
// Writes bytes at part within record index, in place; true when all were written. A write that
// fails puts back what the file held there (and cuts away what it added), so that the record
// stays as it was; undo keeps what is needed to do the same later.
bool WriteRecordPart(DataFile *file, const EquationHeader &header, int index, int part,
                     const void *bytes, int count, RecordUndo *undo);
void UndoRecordPart(DataFile *file, const RecordUndo &undo);
// Writes a header field in place (RECORD_COUNT_OFFSET or CURRENT_INDEX_OFFSET); true when
// done.
bool WriteHeaderField(DataFile *file, int offset, int value);
// Where record index starts: also where a file of index whole records ends.
long long RecordOffset(int index);

// The reference values path of an equations file's path: the part from the last "." on
// replaced by ".ref" (only a "." after the last path separator starts an extension), or
// ".ref" appended.
void MakeReferencePath(char *referencePath, const char *equationsPath);
// An equations path that is its own reference values path (it ends in ".ref", in any case):
// the references would be written into the equations, so no such path is used.
bool IsOwnReferencePath(const char *equationsPath);

// The reference values file: the whole records it holds, and record index.
long long ReferenceRecordsIn(long long fileLength);
bool ReadReferenceRecord(DataFile *file, long long fileLength, int index, void *record);
// Writes count bytes (a record, or a record and the tail after it) at record index in place,
// as WriteRecordPart does.
bool WriteReferenceBytes(DataFile *file, long long fileLength, int index, const void *bytes,
                         int count, RecordUndo *undo);
long long ReferenceOffset(long long index);

// A file written whole beside the file target stands for (a link's target: the file the
// user keeps), that takes that file's place at Commit.
struct FileBeside {
    DataFile file;
    char target[FINAL_PATH_BYTES];  // the file it replaces
    char path[BESIDE_PATH_BYTES];   // target.~N
    long long at;       // bytes written so far
    int ok;             // every write so far went through
};
bool StartFileBeside(FileBeside *beside, const char *target);
void PutBytes(FileBeside *beside, const void *bytes, long long count);
// Copies count bytes of from, starting at offset, through a buffer of the layer's own; the
// bytes past from's end are copied as zero.
void CopyBytes(FileBeside *beside, DataFile *from, long long fromLength, long long offset,
               long long count);
// Flushes it and puts it in its target's place, then closes it; held is the target's file,
// which the caller holds open until then (and closes afterwards), so that no other program
// writes into a file about to be replaced; null when there is none. True when it took the
// target's place. Otherwise it is removed and the target is as it was.
bool CommitFileBeside(FileBeside *beside, DataFile *held);
void AbandonFileBeside(FileBeside *beside);

// One piece of a file written whole: count bytes of bytes, or (bytes null) count bytes of
// the old file from offset.
struct FilePiece {
    const void *bytes;
    long long offset;
    long long count;
};
// Writes the pieces in order as a new file beside path, puts it in the place of path's
// file and then closes old (that file, open, of oldLength bytes): FILE_DONE, or
// FILE_FAILED with path as it was.
FileOutcome RewriteWhole(DataFile *old, long long oldLength, const char *path,
                         const FilePiece *pieces, int count);

// Import's two files. Both new files are whole on the disk beside their targets before
// either target changes; then they are renamed to the pending names target.~new, the
// references first, and the pending equations file is the mark that both are complete:
// from then on FinishFilePair (at the next start or import) completes what a kill left.
// The old files are held open by the caller all the while (null: none there), so that no
// other program changes either of them between the reading and the replacement.
enum PairOutcome { PAIR_DONE = 1, PAIR_NOT_WRITTEN = 0, PAIR_HALF = -1 };
PairOutcome ReplaceFilePair(FileBeside *equations, DataFile *oldEquations,
                            FileBeside *references, DataFile *oldReferences);
// Completes a replacement of the pair that was cut short, and removes the files beside that
// runs left behind. True when nothing is pending any longer.
bool FinishFilePair(const char *equationsPath);
