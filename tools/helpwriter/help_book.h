// A help book: the topics of a help file as the help source describes them, the reader that
// turns a source text into one, and the two writers that turn one into the bytes of a WinHelp
// 3.1 file and into a help page for a web browser. The source format is described in
// help-source.md beside this file.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace help {

// Limits that keep every record, title and tree page of the written file inside the sizes
// the file format and its viewers allow.
const size_t MAX_SOURCE_BYTES = 4 * 1024 * 1024;
const size_t MAX_TITLE_BYTES = 127;     // file and topic titles, in Windows-1252 bytes
const size_t MAX_TOPICS = 1000;
const size_t MAX_RECORD_BYTES = 3000;   // one paragraph's record; a topic block takes 3630 at least
const size_t MAX_KEYWORD_BYTES = 80;
const size_t MAX_KEYWORDS = 5000;       // keyword lines' entries in the whole source

enum class SpanKind { text, bold, jump };

// A run of a paragraph's text; texts are Windows-1252 bytes.
struct Span {
    SpanKind kind;
    std::string text;
    std::string target;   // jump: the context name of the topic it leads to
    int line;             // source line the span starts on
};

struct Paragraph {
    bool item = false;    // a list item: indented, with a bullet
    int line = 0;
    std::vector<Span> spans;
};

struct Topic {
    std::string name;     // context name, what jumps refer to
    std::string title;
    int line = 0;
    std::vector<Paragraph> paragraphs;
    std::vector<std::string> keywords;   // Index entries that lead here, as written
};

// topics[0] is the contents topic; the topics stand in browse order, which follows the
// contents: the topics its jumps lead to, in the order of their first jumps, then any others
// in the order of the source.
struct Book {
    std::string title;
    std::string copyright;   // empty: none
    std::vector<Topic> topics;
};

struct SourceError {
    int line = 0;
    std::string message;
};

// Reads a help source (UTF-8 text). On success fills book; a source that cannot become a
// valid file is refused with the line that shows why.
bool ReadHelpSource(const std::string &source, Book *book, SourceError *error);

// Letters, digits, '.' and '_' only: the characters the context hash is defined for.
bool IsContextName(const std::string &name);
// Whether two topic names are one: the same but for the case of A-Z, as the help system takes them.
bool SameName(const std::string &a, const std::string &b);
// The help system's hash of a context name (case-blind).
uint32_t ContextHash(const std::string &name);

// The order of the keyword index: A-Z folded to a-z, then byte by byte, a letter or digit
// after any other character. Negative, 0 or positive as for strcmp; 0 means one keyword.
int CompareKeywords(const std::string &a, const std::string &b);

// An entry of the keyword index: one keyword (the same but for case is one, spelt as first
// written) and the topics it leads to, each once, in book order.
struct IndexEntry {
    std::string keyword;
    std::vector<size_t> topics;
};
// The keyword index in its order (CompareKeywords).
std::vector<IndexEntry> KeywordIndexOf(const Book &book);

// The bytes of the text record a paragraph becomes (what MAX_RECORD_BYTES bounds).
size_t ParagraphRecordBytes(const Paragraph &paragraph);

// The whole help file. The book must be one that ReadHelpSource accepted. date is stored as
// the file's generation time (seconds since 1970).
std::string WriteHelpFile(const Book &book, uint32_t date);

// The same help as one HTML page for a web browser (Windows-1252 text): every topic in
// browse order with its heading, paragraphs, jumps and << >> links to its neighbours, then
// the keyword index, then the notice of rights. The first two lines are HELP_PAGE_OPENING.
std::string WriteHelpPage(const Book &book);
extern const char HELP_PAGE_OPENING[];

}  // namespace help
