// Reads a help source into a help book, refusing, with the line that shows why, any source
// that could not become a valid help file.
#include <stdio.h>
#include <string.h>

#include <utility>

#include "tools/helpwriter/help_book.h"

namespace help {

namespace {

// The characters that Windows-1252 puts at 0x80..0x9F; 0 where it has none.
const uint16_t windows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// What a backslash may stand before, in paragraphs and titles alike.
const char ESCAPABLE[] = "\\*[]@-#";
// Both Unescape and ParseSpans give this message, so its list of characters has to stay in step
// with ESCAPABLE.
const char BAD_ESCAPE[] = "a backslash stands only before \\ * [ ] @ - #";
// Read skips these three bytes only at the very start. Anywhere else they decode to U+FEFF, which
// ToWindows1252 refuses.
const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// Keywords keep to letters, digits and the marks below '0', whose order in the index every
// reading of it agrees on.
bool IsKeywordCharacter(char c)
{
    // The last range runs from the blank, 0x20, to '/', 0x2F. Letters with accents fail here
    // although titles and paragraphs may hold them.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= ' ' && c < '0');
}

// Strips blanks only. Tabs need no care, because ToWindows1252 has refused them before a line gets
// here; a no-break space (0xA0) stays.
std::string Trim(const std::string &text)
{
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return "";
    size_t end = text.find_last_not_of(' ');
    return text.substr(begin, end - begin + 1);
}

// Works in two stages: Line takes the converted lines one by one and fills the book, then the
// checks that need every topic run over the whole. Each step returns false at the first error, and
// the callers pass that up at once. A reader serves one source, since Read resets the book but not
// the flags and counts below.
class SourceReader {
public:
    SourceReader(Book *book, SourceError *error) : book_(book), error_(error) {}
    bool Read(const std::string &source);

private:
    // Returns false so that a caller can record the error and leave in one statement.
    bool Fail(int line, const std::string &message)
    {
        error_->line = line;
        error_->message = message;
        return false;
    }
    bool ToWindows1252(int line, const std::string &utf8, std::string *out);
    bool Unescape(int line, const std::string &text, std::string *out);
    bool Title(int line, const std::string &text, const std::string &missing, const char *what, std::string *out);
    bool Keywords(int line, const std::string &rest);
    bool Line(int line, const std::string &text);
    bool Directive(int line, const std::string &text);
    bool StartTopic(int line, const std::string &rest);
    bool EndParagraph();
    bool ParseSpans(Paragraph *paragraph);
    bool CheckJumps();
    bool CheckReachable();
    void OrderByContents();
    int FindTopic(const std::string &name) const;

    // Filled in place while reading, so after a failure it holds a partial book until
    // ReadHelpSource empties it.
    Book *book_;
    SourceError *error_;
    bool titleSeen_ = false;
    bool copyrightSeen_ = false;
    // Counts over the whole book, not per topic; a repeated keyword counts again.
    size_t keywordCount_ = 0;
    // The paragraph being gathered: its joined text and the source line of each byte.
    bool open_ = false;
    // Holds for the whole open paragraph, including the lines that continue an item without a "- "
    // of their own.
    bool item_ = false;
    int paragraphLine_ = 0;
    std::string text_;
    // Must stay exactly as long as text_, because ParseSpans looks up the line of text_[i] as
    // lineOf_[i].
    std::vector<int> lineOf_;
};

// Decodes one UTF-8 character at a time and writes one byte for it. The euro sign, E2 82 AC,
// starts as 0x2, becomes 0x82 and then 0x20AC; that is entry 0 of the table, so the byte written
// is 0x80.
bool SourceReader::ToWindows1252(int line, const std::string &utf8, std::string *out)
{
    out->clear();
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t code;
        size_t extra;
        if (c < 0x80) {
            code = c;
            extra = 0;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // Lead bytes C0 and C1 are left out of this range because they could only begin
            // overlong forms, so two-byte characters need no such check later.
            code = c & 0x1F;
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            code = c & 0x0F;
            extra = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            code = c & 0x07;
            extra = 3;
        } else {
            return Fail(line, "the text is not valid UTF-8");
        }
        for (size_t k = 1; k <= extra; k++) {
            // A character cut off by the end of the line is refused here, before the read past the
            // end.
            if (i + k >= utf8.size())
                return Fail(line, "the text is not valid UTF-8");
            unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                return Fail(line, "the text is not valid UTF-8");
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms and surrogates are not characters.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return Fail(line, "the text is not valid UTF-8");
        i += extra + 1;

        if (code == '\t')
            return Fail(line, "a tab character: use spaces");
        // The codes 0x7F to 0x9F must be stopped here: copied as bytes, most of them would turn
        // into the printable characters of the table. A carriage return in the middle of a line is
        // refused here too.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            return Fail(line, "a control character (code " + std::to_string(code) + ")");
        // In these two ranges Unicode and Windows-1252 have the same codes, so the code is the
        // byte.
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out->push_back(static_cast<char>(code));
            continue;
        }
        // Only codes from 0x100 up get this far, and the place in the table gives the byte,
        // counted from 0x80.
        int found = -1;
        for (int k = 0; k < 32; k++)
            if (windows1252High[k] != 0 && windows1252High[k] == code)
                found = k;
        if (found < 0) {
            char name[16];
            snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
            return Fail(line, std::string("the character ") + name + " has no Windows-1252 form");
        }
        out->push_back(static_cast<char>(0x80 + found));
    }
    return true;
}

bool SourceReader::Read(const std::string &source)
{
    *book_ = Book();
    if (source.size() > MAX_SOURCE_BYTES)
        return Fail(1, "the source is larger than " + std::to_string(MAX_SOURCE_BYTES) + " bytes");
    int line = 0;
    size_t at = 0;
    if (source.compare(0, 3, BYTE_ORDER_MARK) == 0)
        at = 3;   // what some editors put before UTF-8 text
    while (at < source.size()) {
        size_t end = source.find('\n', at);
        // The last line may lack its newline; at then becomes one more than the size, which ends
        // the loop.
        if (end == std::string::npos)
            end = source.size();
        std::string raw = source.substr(at, end - at);
        at = end + 1;
        line++;
        // Lets sources with CR LF line ends through; the carriage return would otherwise be
        // refused as a control character.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::string text;
        // Conversion comes first for every line, so a bad character is refused even in a # line.
        // From here on one character is one byte.
        if (!ToWindows1252(line, raw, &text) || !Line(line, Trim(text)))
            return false;
    }
    // A source need not end in a blank line, so the last paragraph may still be open.
    if (!EndParagraph())
        return false;
    if (!titleSeen_)
        return Fail(1, "the source has no @title line");
    if (book_->topics.empty())
        return Fail(line > 0 ? line : 1, "the source has no @topic");
    // The order matters: CheckReachable and OrderByContents use what FindTopic returns as an index
    // without testing for -1, which holds only once CheckJumps has passed.
    if (!CheckJumps() || !CheckReachable())
        return false;
    OrderByContents();
    return true;
}

// Sorts a trimmed line by its first character. A paragraph goes on over several lines until a
// blank line, an @ line, a new item or the end of the source.
bool SourceReader::Line(int line, const std::string &text)
{
    // Such a line is dropped without closing the open paragraph, so it may stand in the middle of
    // one. Text that begins with # has to be written with a backslash.
    if (!text.empty() && text[0] == '#')
        return true;
    if (text.empty())
        return EndParagraph();
    // The paragraph is closed first, while its own topic is still the last one; after @topic it
    // would land in the new topic.
    if (text[0] == '@')
        return EndParagraph() && Directive(line, text);
    // This also ensures that EndParagraph has a topic to add to.
    if (book_->topics.empty())
        return Fail(line, "text before the first @topic");
    std::string content = text;
    if (text.size() > 2 && text[0] == '-' && text[1] == ' ') {
        if (!EndParagraph())
            return false;
        // Set only after EndParagraph, which resets it.
        item_ = true;
        content = Trim(text.substr(2));
    }
    if (!open_) {
        open_ = true;
        paragraphLine_ = line;
    } else {
        text_ += ' ';
        lineOf_.push_back(line);
    }
    text_ += content;
    lineOf_.insert(lineOf_.end(), content.size(), line);
    return true;
}

// A backslash makes the next character plain, as in paragraphs.
bool SourceReader::Unescape(int line, const std::string &text, std::string *out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\') {
            // strchr would also match the zero byte that ends ESCAPABLE, but none can occur in
            // text, since ToWindows1252 refuses control characters.
            if (i + 1 >= text.size() || strchr(ESCAPABLE, text[i + 1]) == nullptr)
                return Fail(line, BAD_ESCAPE);
            i++;
        }
        out->push_back(text[i]);
    }
    return true;
}

// The file's title, a topic's title, the copyright line: one line, escapes as in paragraphs.
// what names the line in a refusal ("the title", "the copyright line").
bool SourceReader::Title(int line, const std::string &text, const std::string &missing, const char *what,
                         std::string *out)
{
    if (text.empty())
        return Fail(line, missing);
    if (!Unescape(line, text, out))
        return false;
    // Measured after unescaping, so the backslashes do not count towards the limit.
    if (out->size() > MAX_TITLE_BYTES)
        return Fail(line, std::string(what) + " is longer than " + std::to_string(MAX_TITLE_BYTES) + " bytes");
    return true;
}

bool SourceReader::Directive(int line, const std::string &text)
{
    size_t space = text.find(' ');
    std::string word = text.substr(0, space);
    std::string rest = space == std::string::npos ? "" : Trim(text.substr(space + 1));
    if (word == "@title" || word == "@copyright") {
        bool title = word == "@title";
        // A reference, so that setting it below marks the right one of the two flags.
        bool &seen = title ? titleSeen_ : copyrightSeen_;
        if (!book_->topics.empty())
            return Fail(line, word + " must come before the first @topic");
        if (seen)
            return Fail(line, "a second " + word);
        if (!Title(line, rest, word + (title ? " without a title" : " without its text"),
                   title ? "the title" : "the copyright line", title ? &book_->title : &book_->copyright))
            return false;
        seen = true;
        return true;
    }
    if (word == "@topic")
        return StartTopic(line, rest);
    if (word == "@keywords")
        return Keywords(line, rest);
    return Fail(line, "unknown line " + word + " (only @title, @copyright, @topic and @keywords; write \\@ for an @)");
}

// "@keywords solve; reference values": entries of the Index that lead to the current topic.
bool SourceReader::Keywords(int line, const std::string &rest)
{
    if (book_->topics.empty())
        return Fail(line, "@keywords before the first @topic");
    size_t at = 0;
    // The body runs at least once, so a bare @keywords is refused as an empty keyword. The test
    // with <= does the same for a ';' at the end: "solve;" has 6 bytes, at becomes 6 after the
    // first keyword, and the next round finds nothing. For "solve", at becomes 6 against a size of
    // 5 and the loop ends.
    do {
        size_t end = rest.find(';', at);
        if (end == std::string::npos)
            end = rest.size();
        std::string keyword = Trim(rest.substr(at, end - at));
        at = end + 1;
        if (keyword.empty())
            return Fail(line, "an empty keyword (keywords are separated by ';')");
        if (keyword.size() > MAX_KEYWORD_BYTES)
            return Fail(line, "a keyword longer than " + std::to_string(MAX_KEYWORD_BYTES) + " bytes");
        for (char c : keyword)
            if (!IsKeywordCharacter(c))
                return Fail(line, std::string("the keyword '") + keyword + "' has a character other than " +
                                      "letters, digits, blanks and ! \" # $ % & ' ( ) * + , - . /");
        if (++keywordCount_ > MAX_KEYWORDS)
            return Fail(line, "more than " + std::to_string(MAX_KEYWORDS) + " keywords");
        book_->topics.back().keywords.push_back(keyword);
    } while (at <= rest.size());
    return true;
}

bool SourceReader::StartTopic(int line, const std::string &rest)
{
    if (!titleSeen_)
        return Fail(line, "@topic before the @title line");
    if (book_->topics.size() >= MAX_TOPICS)
        return Fail(line, "more than " + std::to_string(MAX_TOPICS) + " topics");
    size_t space = rest.find(' ');
    std::string name = rest.substr(0, space);
    std::string title;
    if (!IsContextName(name))
        return Fail(line, "'" + name + "' is not a topic name (letters, digits, '.' and '_')");
    // The viewer takes a jump to hash 0 for one to the contents.
    if (ContextHash(name) == 0)
        return Fail(line, "the topic name " + name + " has the hash 0, which the help viewer takes for the contents");
    if (!Title(line, space == std::string::npos ? "" : Trim(rest.substr(space + 1)), "@topic " + name + " without a title",
               "the title", &title))
        return false;
    // Names are compared without regard to case, so List and LIST count as one topic.
    for (const Topic &other : book_->topics) {
        if (SameName(other.name, name))
            return Fail(line, "topic " + name + " is already there (line " + std::to_string(other.line) + ")");
        // Jumps carry only the hash: two names with one hash could not be told apart.
        if (ContextHash(other.name) == ContextHash(name))
            return Fail(line, "topic names " + name + " and " + other.name + " (line " +
                                  std::to_string(other.line) + ") have the same hash");
    }
    Topic topic;
    topic.name = name;
    topic.title = title;
    // Kept for the messages about a repeated name, an equal hash or a topic that cannot be
    // reached.
    topic.line = line;
    book_->topics.push_back(topic);
    return true;
}

// Turns the gathered text into spans and adds the paragraph to the current topic. With nothing
// open it does nothing and succeeds, so callers need not ask first.
bool SourceReader::EndParagraph()
{
    if (!open_)
        return true;
    Paragraph paragraph;
    paragraph.item = item_;
    paragraph.line = paragraphLine_;
    // The result is held back so that the gathered state is cleared whether or not parsing
    // succeeded.
    bool parsed = ParseSpans(&paragraph);
    open_ = false;
    item_ = false;
    text_.clear();
    lineOf_.clear();
    if (!parsed)
        return false;
    size_t bytes = ParagraphRecordBytes(paragraph);
    if (bytes > MAX_RECORD_BYTES)
        return Fail(paragraph.line, "the paragraph is too long (" + std::to_string(bytes) +
                                        " bytes in the file, at most " + std::to_string(MAX_RECORD_BYTES) + ")");
    book_->topics.back().paragraphs.push_back(paragraph);
    return true;
}

// Splits the joined text into plain, bold and jump spans, which cannot nest. "See [the list](List)
// now" gives the text "See ", a jump "the list" with the target List, and the text " now".
bool SourceReader::ParseSpans(Paragraph *paragraph)
{
    enum { plain, bold, jump } state = plain;
    Span span = {SpanKind::text, "", "", paragraphLine_};
    // Stores the span so far, unless it is empty, and starts the next. Dropping empty ones means
    // that "*a*" gives a single bold span with no blank text around it.
    auto flush = [&](SpanKind next, int line) {
        if (!span.text.empty())
            paragraph->spans.push_back(span);
        span = {next, "", "", line};
    };
    for (size_t i = 0; i < text_.size(); i++) {
        char c = text_[i];
        int line = lineOf_[i];
        if (c == '\\') {
            if (i + 1 >= text_.size() || strchr(ESCAPABLE, text_[i + 1]) == nullptr)
                return Fail(line, BAD_ESCAPE);
            // Takes the character after the backslash and steps over it, so it is never read as a
            // mark.
            span.text += text_[++i];
        } else if (c == '*') {
            if (state == jump)
                return Fail(line, "bold text inside a jump");
            if (state == bold) {
                if (span.text.empty())
                    return Fail(line, "empty bold text");
                flush(SpanKind::text, line);
                state = plain;
            } else {
                flush(SpanKind::bold, line);
                state = bold;
            }
        } else if (c == '[') {
            if (state == bold)
                return Fail(line, "a jump inside bold text");
            if (state == jump)
                return Fail(line, "'[' inside a jump");
            flush(SpanKind::jump, line);
            state = jump;
        } else if (c == ']') {
            if (state != jump)
                return Fail(line, "']' without '['");
            if (span.text.empty())
                return Fail(line, "a jump without text");
            if (i + 1 >= text_.size() || text_[i + 1] != '(')
                return Fail(line, "']' must be followed by (topic name)");
            size_t close = text_.find(')', i + 2);
            if (close == std::string::npos)
                return Fail(line, "the topic name after ']' is not closed with ')'");
            // Skips "](" and stops before ')'. For "](List)" close is i + 6, which leaves 4 bytes.
            span.target = text_.substr(i + 2, close - i - 2);
            if (!IsContextName(span.target))
                return Fail(line, "'" + span.target + "' is not a topic name (letters, digits, '.' and '_')");
            // The loop's own step then moves past the ')'.
            i = close;
            flush(SpanKind::text, line);
            state = plain;
        } else {
            span.text += c;
        }
    }
    // span.line is where the opening mark stood, which helps more than the end of the paragraph.
    if (state == bold)
        return Fail(span.line, "bold text not closed with '*'");
    if (state == jump)
        return Fail(span.line, "a jump not closed with ']'");
    flush(SpanKind::text, paragraphLine_);
    return true;
}

// Gives the index of the topic or -1. There is at most one match, as StartTopic refuses a name
// that differs only in case.
int SourceReader::FindTopic(const std::string &name) const
{
    for (size_t t = 0; t < book_->topics.size(); t++)
        if (SameName(book_->topics[t].name, name))
            return static_cast<int>(t);
    return -1;
}

// Runs after the last line is read, because a jump may name a topic that comes later in the
// source.
bool SourceReader::CheckJumps()
{
    for (const Topic &topic : book_->topics)
        for (const Paragraph &paragraph : topic.paragraphs)
            for (const Span &span : paragraph.spans)
                if (span.kind == SpanKind::jump && FindTopic(span.target) < 0)
                    return Fail(span.line, "a jump to " + span.target + ", which is no topic");
    return true;
}

// A topic no jump leads to from the contents could never be shown.
bool SourceReader::CheckReachable()
{
    // A breadth-first walk from topic 0, the contents. The queue grows while the loop runs over
    // it, and marking a topic as it is queued lets it in only once, so jumps in a circle still
    // come to an end.
    std::vector<bool> reached(book_->topics.size(), false);
    std::vector<size_t> queue = {0};
    reached[0] = true;
    for (size_t q = 0; q < queue.size(); q++)
        for (const Paragraph &paragraph : book_->topics[queue[q]].paragraphs)
            for (const Span &span : paragraph.spans) {
                if (span.kind != SpanKind::jump)
                    continue;
                size_t target = static_cast<size_t>(FindTopic(span.target));
                if (!reached[target]) {
                    reached[target] = true;
                    queue.push_back(target);
                }
            }
    for (size_t t = 0; t < reached.size(); t++)
        if (!reached[t])
            return Fail(book_->topics[t].line,
                        "topic " + book_->topics[t].name + " cannot be reached from the contents");
    return true;
}

// The browse sequence follows the contents, so that << and >> page through the topics in the
// order the contents lists them: the contents, the topics in the order of its first jumps to
// them, then the rest as the source has them.
void SourceReader::OrderByContents()
{
    // With the topics contents, A, B, C and a contents that jumps to C and then A, order becomes
    // 0, 3, 1, 2, which gives contents, C, A, B.
    std::vector<Topic> &topics = book_->topics;
    std::vector<bool> placed(topics.size(), false);
    std::vector<size_t> order = {0};
    placed[0] = true;
    for (const Paragraph &paragraph : topics[0].paragraphs)
        for (const Span &span : paragraph.spans) {
            if (span.kind != SpanKind::jump)
                continue;
            size_t target = static_cast<size_t>(FindTopic(span.target));
            if (!placed[target]) {
                placed[target] = true;
                order.push_back(target);
            }
        }
    for (size_t t = 0; t < topics.size(); t++)
        if (!placed[t])
            order.push_back(t);
    // Topics are moved only after all lookups are done, since FindTopic needs their names in
    // place. Each index is in order exactly once, so none is moved twice.
    std::vector<Topic> ordered;
    for (size_t t : order)
        ordered.push_back(std::move(topics[t]));
    topics = std::move(ordered);
}

}  // namespace

// Folds only the letters A to Z, whatever the locale; other bytes must match exactly.
bool SameName(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// On success the error is left as it was. On failure it holds the line and message, and the book
// is emptied so that no half-read one gets out.
bool ReadHelpSource(const std::string &source, Book *book, SourceError *error)
{
    SourceReader reader(book, error);
    if (reader.Read(source))
        return true;
    *book = Book();
    return false;
}

}  // namespace help
