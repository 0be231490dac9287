// The equations file's operations. Its layout is the record layer's (record_file.h).
//
// The operations work on the file named by shellState.filePath, on documentState and on the
// work area's equation text and value texts. None of them holds the file open; when the file
// cannot be opened (missing, or held by another program) the operation changes nothing.
// Those that change the file give a FileOutcome: a file that cannot be opened
// (FILE_UNAVAILABLE), a failed read or write, or a record that is no longer the one asked
// for leaves the file and the state as they were, and has a message for the user.
#pragma once

#include "documents/data_file.h"
#include "documents/record_file.h"
#include "engine/work_area.h"

// The head of a record: its title block and its equation text, which tell one equation from
// another that shares its ID.
const int RECORD_HEAD_BYTES = TITLE_BLOCK_BYTES + EQUATION_TEXT_BYTES;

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
    // The title block and the text of the record as last read: Edit writes over the record
    // only while it still holds them.
    unsigned char readRecord[RECORD_HEAD_BYTES];
    // When the file was last listed: the records its header named beyond those it holds (a
    // file cut short, say by a copy that did not finish), 0 when it holds them all.
    int recordsMissing;
};

extern DocumentState documentState;

// Lists the titles on the equations page; when reopenLast is 1 also loads the current
// record, checks and compiles it and loads its reference values. An import that a kill cut
// short is completed first.
void LoadEquationFile();
// Lists the titles again after the file was found changed, keeping the compiled equation
// with its record when its ID is still in the file.
void RelistEquationFile();
// Reads record index into titleBlock, the equation text and the value texts; true when read.
bool ReadEquationRecord(int index);
// The record that the entry of list 203 with this text and data index stands for: FILE_DONE
// with its ID (and, given head, its RECORD_HEAD_BYTES) when the record there still has the
// entry's title.
FileOutcome FindListedRecord(int index, const char *entryText, unsigned *id, unsigned char *head = nullptr);
// Appends titleBlock and the equation text with a new ID as the current record.
FileOutcome AddEquationRecord();
// Writes titleBlock (stamped with currentId) and the equation text over record index, which
// must still carry currentId (else FILE_RECORD_MOVED) and the title and the text it had
// when it was read: else another program changed it meanwhile, and FILE_RECORD_CHANGED
// leaves its change and takes it as read, so that the next rewrite writes over it.
FileOutcome RewriteEquationRecord(int index);
// Writes the value texts into the value block of record index.
FileOutcome StoreValueTexts(int index);
// Removes record index, which must carry id and, given head, still begin with it (IDs may
// be shared: the record now at index may be another equation with the same ID), and closes
// the gap.
FileOutcome DeleteEquationRecord(int index, unsigned id, const unsigned char *head = nullptr);
// Writes index into the header's current index.
FileOutcome StoreCurrentIndex(int index);
// Creates or empties the file at path and makes it the open file; true when it succeeded.
bool CreateEquationFile(const char *path);

// What a path holds for listing now: an equations file that opens, a file of another kind
// (which is never listed nor written), or nothing that opens (missing, held by another
// program, a folder, a device).
enum EquationsFileKind {
    EQUATIONS_FILE,
    FOREIGN_FILE,
    NO_EQUATIONS_FILE,
};
EquationsFileKind KindOfEquationsFile(const char *path);

// After CompileEquation has compiled the current record: remembers it as the compiled one.
void NoteEquationCompiled();
// The compiled equation is on the variables page: the shell's record takes equationLoaded
// and currentTitle from titleBlock. Every engine host's MarkEquationLoaded calls it; the
// window host adds only what the windows show.
void NoteEquationLoaded();
// The Save command: stores the value texts into the compiled equation's record, and only
// while that record still holds the compiled equation: its ID, title and text.
FileOutcome SaveValueTexts();

// ID = second + 60 minute + 3600 hour + 86400 day + 2678400 month (months of 31 days).
unsigned EquationIdFromTime(const UtcTime &time);

// What the user is told when a change of the equations file or of the reference values
// file came to outcome; null when there is nothing to tell.
const char *EquationsFileMessage(FileOutcome outcome);
const char *ReferencesFileMessage(FileOutcome outcome);
