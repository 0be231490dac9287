// The library text: an equations file and its reference values as plain, diff-friendly
// text, for keeping libraries under version control and for building the sample library.
// Its form is described in documents/library-text.md. Import and export round-trip every
// byte that means something: titles, equation IDs, equation texts with their line breaks,
// value texts, the stored current index, and the references with their order.
#pragma once

#include <string>
#include <vector>

#include "documents/equation_file.h"
#include "documents/reference_file.h"

// The most records a library holds: the equations file is written in one piece of fewer
// than 2^31 bytes.
const size_t MAX_LIBRARY_RECORDS = (0x7FFFFFFF - HEADER_BYTES) / RECORD_BYTES;

struct LibraryRecord {
    unsigned char bytes[RECORD_BYTES];      // as in the file; bytes after each NUL are zero
};

struct LibraryReference {
    unsigned char bytes[REFERENCE_RECORD_BYTES];
};

struct Library {
    int currentIndex = 0;
    std::vector<LibraryRecord> records;
    std::vector<LibraryReference> references;   // in file order
};

// Reads an equations file and its reference values file as the readers see them: the
// records the header names and the file holds, the first 256 references. A missing
// reference values file means no references. False with a problem when the equations file
// cannot be opened.
bool ReadLibraryFiles(const char *equationsPath, Library *library, std::string *problem);

// Writes the library over the equations file and its reference values file. Both are
// written whole as new files beside the old ones and take the old ones' places only when
// every byte has reached the disk (ReplaceFilePair); a file held by another program, one
// that is not a regular file, a full disk or a file size limit leaves both old files as
// they were (false with a problem). When the last rename fails, the new reference values are in
// place beside the old equations until the next start or import completes the pair, which
// the problem then says. What an earlier run left half done is completed first.
bool WriteLibraryFiles(const char *equationsPath, const Library &library, std::string *problem);

void FormatLibraryText(const Library &library, std::string *text);

// The longest library text that FormatLibraryText can give, with room for CR LF line ends:
// every byte of a field written as an escape of four characters, the most records and
// references the files hold. Import reads no more than this.
enum : long long {
    LIBRARY_HEAD_TEXT_BYTES = 128,          // the first line, the current line, the end line
    LIBRARY_RECORD_TEXT_BYTES = 2800,       // one equation with its lines
    LIBRARY_REFERENCE_TEXT_BYTES = 260,     // one reference line
    LIBRARY_TEXT_LIMIT = LIBRARY_HEAD_TEXT_BYTES +
                         LIBRARY_RECORD_TEXT_BYTES * static_cast<long long>(MAX_LIBRARY_RECORDS) +
                         LIBRARY_REFERENCE_TEXT_BYTES * MAX_REFERENCES,
};

// Reads a library text. False with a problem ("line N: ...") when the text is not a library
// text or something in it would not fit the files' fields; the library is then unusable.
bool ParseLibraryText(const char *text, size_t length, Library *library, std::string *problem);
