// The reference values file, beside the equations file: the equations file's path with its
// extension replaced by ".ref". No header; 64-byte ReferenceRecords in the order they were
// added, then a tail of 16 bytes without meaning (a copy of the last added record's first 16
// bytes), so a file that has received a record is 64 × N + 16 bytes long.
//
//   record:  0   4  equation ID (unsigned, little-endian) of the equation it belongs to
//            4  44  name, NUL-ended, at most 41 characters, first byte 0x21 to 0x7F
//           48  16  value, NUL-ended, at most 13 characters, possibly empty
//
// Readers use the first 256 records only.
#pragma once

enum {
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
    // name, " = ", value and a NUL, also for a file whose fields hold no NUL
    REFERENCE_ENTRY_BYTES = REFERENCE_NAME_BYTES + 3 + REFERENCE_VALUE_BYTES,
};

// What Add and Change give back besides a record index.
enum {
    REFERENCE_NOT_WRITTEN = -1,     // no open file, a bad name, no compiled equation, ...
    REFERENCE_FILE_FULL = -2,       // the file already holds 256 records: nothing written
};

// The reference values path of an equations file's path. Only a "." after the last path
// separator starts an extension.
void MakeReferencePath(char *referencePath, const char *equationsPath);

// The name rule: not empty, first byte 0x21 to 0x7F.
int IsReferenceName(const char *name);

// The entry text of one record: name, " = ", value.
void MakeReferenceEntry(char *entry, const unsigned char *record);

// Fills both reference lists with the references of currentId and places list 241 under the
// compiled equation's rows.
void LoadReferenceValues();

// The references page's actions on the file. They act on the compiled equation (its ID) and
// do nothing while no equation is loaded. Add appends a record and gives its index; Change
// rewrites record index in place and gives index; Delete removes record index and moves the
// later ones down by one (1 when done). The name takes at most 41 characters and the value
// at most 13.
int AddReferenceValue(const char *name, const char *value);
int ChangeReferenceValue(int index, const char *name, const char *value);
int DeleteReferenceValue(int index);

// The number of entries LoadReferenceValues listed.
extern int referenceCount;
