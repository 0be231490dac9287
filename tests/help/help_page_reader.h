// A small, strict reader of the help page, the browser's form of the help, as the tests see
// it: well-formed HTML of a few elements only, each element where the page's layout puts it,
// nothing unclosed, misnested or unescaped, every id once and every link leading to one. It
// takes the page apart into topics, their browse links and the keyword index.
#pragma once

#include <string>
#include <vector>

namespace help_page_reader {

enum class SpanKind { text, bold, link };

struct Span {
    SpanKind kind;
    std::string text;     // entities decoded, Windows-1252
    std::string target;   // link: the id it leads to
};

struct Paragraph {
    bool item = false;    // a list item
    std::vector<Span> spans;
};

struct Topic {
    std::string id;
    std::string title;
    std::string back, forward;   // ids of the << and >> links; empty where plain text
    std::vector<Paragraph> paragraphs;
};

struct IndexEntry {
    std::string keyword;
    std::vector<std::string> targets;   // ids of the topics it leads to
    std::vector<std::string> titles;    // the links' texts
};

struct Page {
    std::string title;
    std::string charset;
    std::vector<Topic> topics;
    std::string indexId;
    std::vector<IndexEntry> index;
    std::string notice;   // empty: none
    int TopicWithId(const std::string &id) const;
};

// False with a description of the first fault found.
bool Read(const std::string &bytes, Page *page, std::string *problem);

}  // namespace help_page_reader
