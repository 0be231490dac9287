// Writes a help book as one HTML page, the form of the help that a system without the help
// viewer opens in the user's web browser. It holds what the help file holds: each topic, in
// browse order, as a section with its heading, paragraphs, bold text and jumps (links to the
// section of the topic named), a << >> line to the topics before and after it, the keyword
// index with a link to each keyword's topics, and the notice of rights.
//
// The page keeps to a few elements of HTML 4.01 that every browser shows alike, one block
// element a line. Texts stay in Windows-1252, which the page declares.
#include "tools/helpwriter/help_book.h"

namespace help {

const char HELP_PAGE_OPENING[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n"
    "<!-- A help page written by helpwriter from a help source. -->\n";

namespace {

const char PAGE_STYLE[] =
    "body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; max-width: 40em; margin: 1em; }\n"
    "h1 { font-size: 14pt; margin: 0.3em 0; }\n"
    "p.browse { margin: 0; font-size: 9pt; }\n"
    "p.notice { font-size: 9pt; }\n"
    "a { color: #008000; }\n"
    "hr { margin: 2em 0 1em 0; }\n";

// Section ids: topic names have no '-', so no topic's id is the index's.
const char TOPIC_ID_PREFIX[] = "topic-";
const char INDEX_ID[] = "keyword-index";

std::string Escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A jump names its topic in any case; the link takes the topic's own spelling.
std::string TopicLink(const Book &book, const std::string &name)
{
    for (const Topic &topic : book.topics)
        if (SameName(topic.name, name))
            return "#" + std::string(TOPIC_ID_PREFIX) + topic.name;
    return "#";   // the reader refuses such a book
}

void PutParagraph(const Book &book, const Paragraph &paragraph, std::string &out)
{
    out += paragraph.item ? "<li>" : "<p>";
    for (const Span &span : paragraph.spans) {
        if (span.kind == SpanKind::bold)
            out += "<b>" + Escaped(span.text) + "</b>";
        else if (span.kind == SpanKind::jump)
            out += "<a href=\"" + TopicLink(book, span.target) + "\">" + Escaped(span.text) + "</a>";
        else
            out += Escaped(span.text);
    }
    out += paragraph.item ? "</li>\n" : "</p>\n";
}

// "<< | >> | Index": the neighbours in the browse sequence, plain text where there is none.
void PutBrowseLine(const Book &book, size_t t, std::string &out)
{
    out += "<p class=\"browse\">";
    if (t > 0)
        out += "<a href=\"#" + std::string(TOPIC_ID_PREFIX) + book.topics[t - 1].name + "\">&lt;&lt;</a>";
    else
        out += "&lt;&lt;";
    out += " | ";
    if (t + 1 < book.topics.size())
        out += "<a href=\"#" + std::string(TOPIC_ID_PREFIX) + book.topics[t + 1].name + "\">&gt;&gt;</a>";
    else
        out += "&gt;&gt;";
    out += " | <a href=\"#" + std::string(INDEX_ID) + "\">Index</a></p>\n";
}

void PutTopic(const Book &book, size_t t, std::string &out)
{
    const Topic &topic = book.topics[t];
    out += "<div id=\"" + std::string(TOPIC_ID_PREFIX) + topic.name + "\">\n";
    PutBrowseLine(book, t, out);
    out += "<h1>" + Escaped(topic.title) + "</h1>\n";
    bool inList = false;
    for (const Paragraph &paragraph : topic.paragraphs) {
        if (paragraph.item != inList) {
            out += paragraph.item ? "<ul>\n" : "</ul>\n";
            inList = paragraph.item;
        }
        PutParagraph(book, paragraph, out);
    }
    if (inList)
        out += "</ul>\n";
    out += "</div>\n<hr>\n";
}

void PutIndex(const Book &book, std::string &out)
{
    out += "<div id=\"" + std::string(INDEX_ID) + "\">\n<h1>Index</h1>\n";
    std::vector<IndexEntry> index = KeywordIndexOf(book);
    if (!index.empty()) {
        out += "<ul>\n";
        for (const IndexEntry &entry : index) {
            out += "<li>" + Escaped(entry.keyword) + ": ";
            for (size_t i = 0; i < entry.topics.size(); i++) {
                const Topic &topic = book.topics[entry.topics[i]];
                if (i > 0)
                    out += ", ";
                out += "<a href=\"#" + std::string(TOPIC_ID_PREFIX) + topic.name + "\">" + Escaped(topic.title) +
                       "</a>";
            }
            out += "</li>\n";
        }
        out += "</ul>\n";
    }
    out += "</div>\n";
}

}  // namespace

std::string WriteHelpPage(const Book &book)
{
    std::string out = HELP_PAGE_OPENING;
    out += "<html>\n<head>\n";
    out += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\n";
    out += "<title>" + Escaped(book.title) + "</title>\n";
    out += "<style type=\"text/css\">\n" + std::string(PAGE_STYLE) + "</style>\n";
    out += "</head>\n<body>\n";
    for (size_t t = 0; t < book.topics.size(); t++)
        PutTopic(book, t, out);
    PutIndex(book, out);
    if (!book.copyright.empty())
        out += "<p class=\"notice\">" + Escaped(book.copyright) + "</p>\n";
    out += "</body>\n</html>\n";
    return out;
}

}  // namespace help
