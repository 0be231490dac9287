// The help page read in two steps: a strict parse into elements (allowed elements in their
// allowed places, quoted attributes, the four entities, every element closed in order), then
// the page's layout read off the elements, with every link checked against the ids.
#include "tests/help/help_page_reader.h"

#include <string.h>

#include <map>
#include <set>

namespace help_page_reader {

namespace {

// Parse compares this byte for byte, the newline at the end included, so another case or spacing
// in the document type is refused.
const char DOCTYPE[] = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n";

// Elements and text runs share this one type, kept in document order. The unnamed root given to
// Parse is also an element with an empty name, which is how the rules can give <html> the parent
// "".
struct Node {
    std::string name;   // empty: a text node
    // Values are stored decoded. The parser refuses an attribute given twice, so no value
    // overwrites another.
    std::map<std::string, std::string> attributes;
    std::string text;
    std::vector<Node> children;
};

// Where each element may stand ("" is the document itself) and which attributes it takes.
struct Rule {
    const char *name;
    const char *parents;      // ' '-separated
    const char *attributes;   // ' '-separated
    bool empty;               // no content, no end tag
    bool text;                // may hold text
};
// The table says what an element may take, not what it must have: a <p> without a class or a <div>
// without an id parses, and the layout functions check for those. No element can stand inside
// itself, even indirectly, so this table also bounds how deep Element and Content recurse.
const Rule rules[] = {
    {"html", "", "", false, false},
    {"head", "html", "", false, false},
    {"meta", "head", "http-equiv content", true, false},
    {"title", "head", "", false, true},
    {"style", "head", "type", false, true},
    {"body", "html", "", false, false},
    {"div", "body", "id", false, false},
    {"hr", "body", "", true, false},
    {"h1", "div", "", false, true},
    {"p", "div body", "class", false, true},
    {"ul", "div", "", false, false},
    {"li", "ul", "", false, true},
    {"b", "p li", "", false, true},
    {"a", "p li", "href", false, true},
};

const Rule *RuleOf(const std::string &name)
{
    for (const Rule &rule : rules)
        if (name == rule.name)
            return &rule;
    return nullptr;
}

// Padding both sides makes only whole words match: "p" is in "p li" but not in "ul". An empty list
// pads to two blanks, which is just what an empty word looks for, so <html> with parents "" is
// accepted directly in the document and nowhere else.
bool InList(const char *list, const std::string &word)
{
    std::string padded = std::string(" ") + list + " ";
    return padded.find(" " + word + " ") != std::string::npos;
}

// A recursive descent over the bytes: Content walks what stands between tags and calls Element for
// each start tag, and Element calls Content for what is inside. Both advance the shared position
// at_, and the first failure returns false through every level.
class Parser {
public:
    Parser(const std::string &bytes, std::string *problem) : bytes_(bytes), problem_(problem) {}
    bool Parse(Node *document);

private:
    // The line is one more than the newlines before at_, so it is where the current tag or text
    // run begins, not necessarily where the fault is: a bare & on the third line of a paragraph is
    // reported at the line where that text starts.
    bool Fail(const std::string &what)
    {
        size_t line = 1;
        for (size_t i = 0; i < at_ && i < bytes_.size(); i++)
            line += bytes_[i] == '\n';
        *problem_ = "line " + std::to_string(line) + ": " + what;
        return false;
    }
    bool Decode(const std::string &raw, std::string *out);
    bool Element(Node *parent);
    bool Content(Node *element);

    // Held by reference, so the caller's bytes must outlive the parser.
    const std::string &bytes_;
    std::string *problem_;
    size_t at_ = 0;
};

// One pass, whose output is not looked at again: "&amp;lt;" gives "&" and then the plain "lt;", so
// the result is the text "&lt;" and not "<".
bool Parser::Decode(const std::string &raw, std::string *out)
{
    static const char *const entities[][2] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}};
    out->clear();
    for (size_t i = 0; i < raw.size(); i++) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the control
        // character test below; the cast keeps accented Windows-1252 letters acceptable.
        unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c == '>' || c == '"')
            return Fail("an unescaped " + std::string(1, raw[i]));
        // Newline is the one control character let through; tabs and carriage returns are refused.
        if (c < ' ' && c != '\n')
            return Fail("a control character");
        if (c != '&') {
            out->push_back(raw[i]);
            continue;
        }
        bool known = false;
        for (const auto &entity : entities)
            if (raw.compare(i, strlen(entity[0]), entity[0]) == 0) {
                *out += entity[1];
                // The loop's own i++ takes the last step: "&lt;" at 3 sets i to 6, and reading
                // goes on at 7.
                i += strlen(entity[0]) - 1;
                known = true;
                break;
            }
        if (!known)
            return Fail("an unknown entity or a bare &");
    }
    return true;
}

// One element, its start tag at at_.
bool Parser::Element(Node *parent)
{
    // The first > ends the tag, even inside a quoted value, so a value has to write it as &gt;.
    size_t close = bytes_.find('>', at_);
    if (close == std::string::npos)
        return Fail("a tag not closed with >");
    std::string tag = bytes_.substr(at_ + 1, close - at_ - 1);
    Node element;
    size_t i = 0;
    // Lower case letters, then digits 1 to 6 after at least one letter, as in h1. A tag such as
    // <!-- gives an empty name, which no rule has, so a comment within the page is refused.
    while (i < tag.size() && ((tag[i] >= 'a' && tag[i] <= 'z') || (i > 0 && tag[i] >= '1' && tag[i] <= '6')))
        i++;
    element.name = tag.substr(0, i);
    const Rule *rule = RuleOf(element.name);
    if (rule == nullptr)
        return Fail("an element <" + element.name + "> the page does not use");
    if (!InList(rule->parents, parent->name))
        return Fail("<" + element.name + "> inside <" + parent->name + ">");
    // Each round takes one blank, a name, =" and a value up to the next quote. For p
    // class="browse", i is 1, eq 7 and end 15: the name is the 5 bytes from 2, the value the 6
    // from 9, and i becomes 16, the end of the tag. A blank or slash left before the > fails.
    while (i < tag.size()) {
        if (tag[i] != ' ')
            return Fail("a malformed tag <" + tag + ">");
        size_t eq = tag.find("=\"", i);
        size_t end = eq == std::string::npos ? eq : tag.find('"', eq + 2);
        if (end == std::string::npos)
            return Fail("an attribute without a quoted value in <" + tag + ">");
        std::string name = tag.substr(i + 1, eq - i - 1), value;
        if (!InList(rule->attributes, name) || element.attributes.count(name) != 0)
            return Fail("an attribute " + name + " that <" + element.name + "> does not take, or takes once");
        if (!Decode(tag.substr(eq + 2, end - eq - 2), &value))
            return false;
        element.attributes[name] = value;
        i = end + 1;
    }
    // Moved only once the tag is accepted, so that the failures above report the tag's own line.
    // Content expects at_ just past the >.
    at_ = close + 1;
    if (!rule->empty && !Content(&element))
        return false;
    // Added only when complete, so a parent's children stand in page order with their own content
    // already filled in.
    parent->children.push_back(element);
    return true;
}

// The content of an element up to its end tag (the document's up to the end).
bool Parser::Content(Node *element)
{
    const Rule *rule = RuleOf(element->name);
    // The document has no rule and so takes no text.
    bool takesText = rule != nullptr && rule->text;
    while (at_ < bytes_.size()) {
        size_t tag = bytes_.find('<', at_);
        // No tag is left, so the rest of the bytes is one last text run.
        if (tag == std::string::npos)
            tag = bytes_.size();
        if (tag > at_) {
            std::string raw = bytes_.substr(at_, tag - at_);
            // Newlines alone may separate elements where text is not allowed, and they leave no
            // node, so the layout functions can count and index children directly. A blank or any
            // other character there is an error.
            bool blank = raw.find_first_not_of("\n") == std::string::npos;
            if (!takesText && !blank)
                return Fail("text inside <" + element->name + ">");
            if (takesText) {
                Node text;
                if (element->name == "style")
                    text.text = raw;   // the style sheet is not read
                else if (!Decode(raw, &text.text))
                    return false;
                element->children.push_back(text);
            }
            at_ = tag;
            continue;
        }
        if (at_ >= bytes_.size())
            break;
        // Tested before Element, which would take the slash for an element without a name. The end
        // tag must match exactly, so </p > does not close <p>.
        if (bytes_.compare(at_, 2, "</") == 0) {
            std::string end = "</" + element->name + ">";
            if (element->name.empty() || bytes_.compare(at_, end.size(), end) != 0)
                return Fail("an end tag that closes no open <" + element->name + ">");
            at_ += end.size();
            return true;
        }
        if (!Element(element))
            return false;
    }
    // The bytes ran out: right for the document, which has no end tag, but an error for any
    // element still open.
    if (!element->name.empty())
        return Fail("<" + element->name + "> is never closed");
    return true;
}

bool Parser::Parse(Node *document)
{
    if (bytes_.compare(0, strlen(DOCTYPE), DOCTYPE) != 0)
        return Fail("the page does not start with the HTML 4.01 document type");
    at_ = strlen(DOCTYPE);
    // One comment line, the writer's, may follow.
    if (bytes_.compare(at_, 4, "<!--") == 0) {
        size_t end = bytes_.find("-->\n", at_);
        // The first newline after the comment's start must be the one right behind its -->, three
        // bytes after end. A newline within the comment comes earlier and is refused.
        if (end == std::string::npos || bytes_.find('\n', at_) != end + 3)
            return Fail("a comment that is not one line");
        at_ = end + 4;
    }
    if (!Content(document))
        return false;
    // Read takes children[0] relying on this check.
    if (document->children.size() != 1 || document->children[0].name != "html")
        return Fail("the page is not one <html> element");
    return true;
}

// What the page shows of an element: the text of its text and inline children.
bool Spans(const Node &node, std::vector<Span> *spans, std::string *problem)
{
    for (const Node &child : node.children) {
        if (child.name.empty()) {
            spans->push_back({SpanKind::text, child.text, ""});
            continue;
        }
        if (child.children.size() != 1 || !child.children[0].name.empty()) {
            *problem = "<" + child.name + "> holds more than one text";
            return false;
        }
        if (child.name == "b") {
            spans->push_back({SpanKind::bold, child.children[0].text, ""});
        } else if (child.name == "a") {
            std::string href = child.attributes.count("href") ? child.attributes.at("href") : "";
            // The length is tested first, so href[0] exists and a lone # is refused. A link's
            // target is therefore never empty, which lets Topic use an empty back or forward for
            // plain text.
            if (href.size() < 2 || href[0] != '#') {
                *problem = "a link that is not to a place on the page: " + href;
                return false;
            }
            spans->push_back({SpanKind::link, child.children[0].text, href.substr(1)});
        } else {
            *problem = "<" + child.name + "> where text stands";
            return false;
        }
    }
    return true;
}

// Takes only the text directly in the node, which is the whole text of <h1> and <title>, since the
// rules allow <b> and <a> in neither.
std::string PlainText(const Node &node)
{
    std::string text;
    for (const Node &child : node.children)
        text += child.text;
    return text;
}

// "<< | >> | Index", each either a link or plain.
bool BrowseLine(const Node &p, Topic *topic, std::string *indexTarget, std::string *problem)
{
    std::vector<Span> spans;
    if (!Spans(p, &spans, problem))
        return false;
    // The line rewritten with each link's text in brackets, so that one string comparison checks
    // wording, separators and links together.
    std::string shape;
    std::vector<std::string> targets;
    for (const Span &span : spans) {
        shape += span.kind == SpanKind::link ? "[" + span.text + "]" : span.text;
        if (span.kind == SpanKind::link)
            targets.push_back(span.target);
    }
    // The order matters: bit 0 of a shape's place says that << is a link, bit 1 that >> is.
    const char *const shapes[] = {"<< | >> | [Index]", "[<<] | >> | [Index]", "<< | [>>] | [Index]",
                                  "[<<] | [>>] | [Index]"};
    int found = -1;
    for (int s = 0; s < 4; s++)
        if (shape == shapes[s])
            found = s;
    if (found < 0) {
        *problem = "a browse line that is not << | >> | Index: " + shape;
        return false;
    }
    // Targets stand in line order, so next steps over only the links present. With >> and Index as
    // links, found is 2: back stays empty, forward takes targets[0] and the index targets[1].
    size_t next = 0;
    if (found & 1)
        topic->back = targets[next++];
    if (found & 2)
        topic->forward = targets[next++];
    *indexTarget = targets[next];
    return true;
}

// The caller sets topic->id beforehand, as the messages name it. The Index link's target is handed
// back rather than checked, because the index comes after the topics.
bool ReadTopic(const Node &div, Topic *topic, std::string *indexTarget, std::string *problem)
{
    const std::vector<Node> &children = div.children;
    if (children.size() < 2 || children[0].name != "p" || children[1].name != "h1" ||
        children[0].attributes.count("class") == 0 || children[0].attributes.at("class") != "browse") {
        *problem = "topic " + topic->id + " does not begin with its browse line and heading";
        return false;
    }
    if (!BrowseLine(children[0], topic, indexTarget, problem))
        return false;
    topic->title = PlainText(children[1]);
    for (size_t c = 2; c < children.size(); c++) {
        const Node &child = children[c];
        std::vector<const Node *> paragraphs;
        // A <p> with a class is refused here, so a second browse line or a notice cannot pass as a
        // paragraph.
        if (child.name == "p" && child.attributes.empty()) {
            paragraphs.push_back(&child);
        } else if (child.name == "ul" && !child.children.empty()) {
            // A list leaves no trace of its own: its items join the topic's paragraphs in order,
            // told apart by the item flag.
            for (const Node &li : child.children)
                paragraphs.push_back(&li);
        } else {
            *problem = "topic " + topic->id + " has a <" + child.name + "> among its paragraphs";
            return false;
        }
        for (const Node *node : paragraphs) {
            Paragraph paragraph;
            paragraph.item = node->name == "li";
            if (!Spans(*node, &paragraph.spans, problem))
                return false;
            topic->paragraphs.push_back(paragraph);
        }
    }
    return true;
}

// "keyword: <a>Title</a>, <a>Title</a>"
bool ReadIndex(const Node &div, Page *page, std::string *problem)
{
    const std::vector<Node> &children = div.children;
    if (children.empty() || children[0].name != "h1" || PlainText(children[0]) != "Index" || children.size() > 2 ||
        (children.size() == 2 && (children[1].name != "ul" || children[1].children.empty()))) {
        *problem = "the index is not a heading and one list";
        return false;
    }
    // A heading alone is an index without keywords, which is valid.
    if (children.size() == 1)
        return true;
    for (const Node &li : children[1].children) {
        std::vector<Span> spans;
        if (!Spans(li, &spans, problem))
            return false;
        IndexEntry entry;
        // More than two bytes means at least one byte of keyword before the ": ", and keeps the
        // size - 2 from wrapping.
        bool ok = spans.size() >= 2 && spans[0].kind == SpanKind::text && spans[0].text.size() > 2 &&
                  spans[0].text.compare(spans[0].text.size() - 2, 2, ": ") == 0;
        // After the keyword, links stand at odd places and ", " at even ones.
        for (size_t s = 1; ok && s < spans.size(); s++) {
            if (s % 2 == 1) {
                ok = spans[s].kind == SpanKind::link;
                entry.targets.push_back(spans[s].target);
                entry.titles.push_back(spans[s].text);
            } else {
                ok = spans[s].kind == SpanKind::text && spans[s].text == ", ";
            }
        }
        // A whole entry has an even number of spans: "solve: ", link, ", ", link makes four. An
        // odd number means that it ends in a comma with no link after it.
        if (!ok || spans.size() % 2 != 0) {
            *problem = "an index entry that is not 'keyword: ' and links";
            return false;
        }
        entry.keyword = spans[0].text.substr(0, spans[0].text.size() - 2);
        page->index.push_back(entry);
    }
    return true;
}

bool ReadLayout(const Node &html, Page *page, std::string *problem)
{
    if (html.children.size() != 2 || html.children[0].name != "head" || html.children[1].name != "body") {
        *problem = "<html> does not hold <head> and <body>";
        return false;
    }
    const Node &head = html.children[0];
    // The parser lets <meta> take only two attributes, each once, so a size of 2 means both are
    // there and the at() calls cannot throw.
    if (head.children.size() != 3 || head.children[0].name != "meta" || head.children[1].name != "title" ||
        head.children[2].name != "style" || head.children[0].attributes.size() != 2 ||
        head.children[0].attributes.at("http-equiv") != "Content-Type") {
        *problem = "<head> is not the character set, the title and the style";
        return false;
    }
    std::string content = head.children[0].attributes.at("content"), prefix = "text/html; charset=";
    if (content.compare(0, prefix.size(), prefix) != 0) {
        *problem = "the page declares no character set";
        return false;
    }
    page->charset = content.substr(prefix.size());
    page->title = PlainText(head.children[1]);

    // Topics, each followed by a rule, then the index, then perhaps the notice.
    const std::vector<Node> &body = html.children[1].children;
    std::vector<std::string> indexTargets;
    size_t b = 0;
    // The <hr> behind a <div> is what makes it a topic. With two topics, an index and a notice,
    // body has 6 children: b takes 0 and 2, then stops at 4, because a <p> follows there. Writing
    // b + 1 < size rather than b < size - 1 also holds for an empty body, where the subtraction
    // would wrap.
    for (; b + 1 < body.size() && body[b + 1].name == "hr"; b += 2) {
        const Node &div = body[b];
        if (div.name != "div" || div.attributes.count("id") == 0) {
            *problem = "a topic that is not a <div> with an id";
            return false;
        }
        Topic topic;
        topic.id = div.attributes.at("id");
        std::string indexTarget;
        if (!ReadTopic(div, &topic, &indexTarget, problem))
            return false;
        indexTargets.push_back(indexTarget);
        page->topics.push_back(topic);
    }
    if (b >= body.size() || body[b].name != "div" || body[b].attributes.count("id") == 0) {
        *problem = "no index after the topics";
        return false;
    }
    page->indexId = body[b].attributes.at("id");
    if (!ReadIndex(body[b], page, problem))
        return false;
    b++;
    if (b < body.size() && body[b].name == "p" && body[b].attributes.count("class") &&
        body[b].attributes.at("class") == "notice") {
        page->notice = PlainText(body[b]);
        b++;
    }
    // b never passes the size, so being unequal means that body[b] exists and can be named.
    if (b != body.size()) {
        *problem = "a <" + body[b].name + "> after the index and the notice";
        return false;
    }

    // Every id once, every link to one of them; every browse line's Index to the index.
    std::set<std::string> ids = {page->indexId};
    // The set starts with the index's id, so a topic that uses that id counts as a repeat too.
    for (const Topic &topic : page->topics)
        if (!ids.insert(topic.id).second) {
            *problem = "the id " + topic.id + " twice";
            return false;
        }
    for (const std::string &target : indexTargets)
        if (target != page->indexId) {
            *problem = "a browse line's Index leads to " + target;
            return false;
        }
    // Links are checked only now, with every id known, because a topic may link to one further
    // down the page.
    std::vector<std::string> targets;
    for (const Topic &topic : page->topics) {
        if (!topic.back.empty())
            targets.push_back(topic.back);
        if (!topic.forward.empty())
            targets.push_back(topic.forward);
        for (const Paragraph &paragraph : topic.paragraphs)
            for (const Span &span : paragraph.spans)
                if (span.kind == SpanKind::link)
                    targets.push_back(span.target);
    }
    for (const IndexEntry &entry : page->index)
        targets.insert(targets.end(), entry.targets.begin(), entry.targets.end());
    for (const std::string &target : targets)
        if (ids.count(target) == 0) {
            *problem = "a link to " + target + ", which is not on the page";
            return false;
        }
    return true;
}

}  // namespace

// The index is not a topic, so its id gives -1 as well.
int Page::TopicWithId(const std::string &id) const
{
    for (size_t t = 0; t < topics.size(); t++)
        if (topics[t].id == id)
            return static_cast<int>(t);
    return -1;
}

// The parse must succeed before the layout is read, and the || keeps that order. The page is
// emptied at the start and again on failure, so a caller never sees an earlier page or a
// half-filled one; problem is written only on failure.
bool Read(const std::string &bytes, Page *page, std::string *problem)
{
    *page = Page();
    Node document;
    Parser parser(bytes, problem);
    if (!parser.Parse(&document) || !ReadLayout(document.children[0], page, problem)) {
        *page = Page();
        return false;
    }
    return true;
}

}  // namespace help_page_reader
