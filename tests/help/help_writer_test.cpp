// The help writer, judged by reading what it writes back with a reader of its own that
// takes the file apart as the help viewers do.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/help/help_page_reader.h"
#include "tests/help/help_reader.h"
#include "tests/help/page_expectations.h"
#include "tools/helpwriter/help_book.h"

namespace {

const uint32_t DATE = 1766000000;

std::string Repeat(const std::string &piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; i++)
        text += piece;
    return text;
}

std::string Number(size_t n)
{
    char text[24];
    snprintf(text, sizeof text, "%03zu", n);
    return text;
}

// A source of n topics: the contents lists every other topic, one item each, and every
// topic leads on to the next and back to the contents. The names are long enough for their
// hashes to wrap past 0x7FFFFFFF.
std::string Source(size_t n)
{
    std::string s = "@title Sizes\n@topic contents Contents\nThe topics of this file.\n\n";
    for (size_t t = 1; t < n; t++)
        s += "- [Topic " + Number(t) + "](t" + Number(t) + "_topic)\n";
    for (size_t t = 1; t < n; t++) {
        s += "@topic t" + Number(t) + "_topic Topic " + Number(t) + "\n";
        s += "Text of topic " + Number(t) + ", with *bold* words.\n";
        if (t + 1 < n)
            s += "Next: [Topic " + Number(t + 1) + "](t" + Number(t + 1) + "_topic).\n";
        s += "\n[Back to the contents](contents)\n";
    }
    return s;
}

struct Written {
    help::Book book;
    std::string bytes;
    help_reader::File file;
};

// Reads the source, writes the file and reads that back; every step must succeed.
void WriteAndRead(const std::string &source, Written *w)
{
    help::SourceError error;
    ASSERT_TRUE(help::ReadHelpSource(source, &w->book, &error)) << error.line << ": " << error.message;
    w->bytes = help::WriteHelpFile(w->book, DATE);
    std::string problem;
    ASSERT_TRUE(help_reader::Read(w->bytes, &w->file, &problem)) << problem;
}

// Every jump of every topic, looked up as the viewer does, lands on the topic of its name;
// the contents record names the first topic; the title tree lists every topic.
void ExpectJumpsResolve(const Written &w)
{
    const help_reader::File &f = w.file;
    ASSERT_EQ(w.book.topics.size(), f.topics.size());
    ASSERT_TRUE(f.hasContents);
    EXPECT_EQ(f.topics[0].offset, f.contents);
    ASSERT_EQ(f.topics.size(), f.titles.size());
    ASSERT_EQ(f.topics.size(), f.contexts.size());
    for (size_t t = 0; t < f.topics.size(); t++) {
        EXPECT_EQ(w.book.topics[t].title, f.topics[t].title);
        EXPECT_EQ(f.topics[t].offset, f.titles[t].first);
        EXPECT_EQ(f.topics[t].title, f.titles[t].second);
        uint32_t offset = 0;
        ASSERT_TRUE(help_reader::LookUpContext(w.bytes, f, help::ContextHash(w.book.topics[t].name), &offset))
            << w.book.topics[t].name;
        EXPECT_EQ(static_cast<int>(t), help_reader::TopicAt(f, offset)) << w.book.topics[t].name;
        // The heading paragraph shows the title.
        ASSERT_FALSE(f.topics[t].paragraphs.empty());
        EXPECT_EQ(f.topics[t].title, f.topics[t].paragraphs[0]);
    }
    for (size_t t = 0; t < f.topics.size(); t++) {
        std::vector<const help::Span *> sourceJumps;
        for (const help::Paragraph &p : w.book.topics[t].paragraphs)
            for (const help::Span &s : p.spans)
                if (s.kind == help::SpanKind::jump)
                    sourceJumps.push_back(&s);
        ASSERT_EQ(sourceJumps.size(), f.topics[t].jumps.size()) << f.topics[t].title;
        for (size_t j = 0; j < sourceJumps.size(); j++) {
            const help_reader::Jump &jump = f.topics[t].jumps[j];
            EXPECT_EQ(sourceJumps[j]->text, jump.text);
            uint32_t offset = 0;
            ASSERT_TRUE(help_reader::LookUpContext(w.bytes, f, jump.hash, &offset)) << jump.text;
            int target = help_reader::TopicAt(f, offset);
            ASSERT_GE(target, 0);
            EXPECT_EQ(help::ContextHash(sourceJumps[j]->target), help::ContextHash(w.book.topics[target].name));
        }
    }
}

// Every topic is in the browse sequence, in book order: << and >> of each lead to the topics
// before and after it, and the |SYSTEM CONFIG record turns the buttons on.
void ExpectBrowseSequence(const Written &w)
{
    const std::vector<help_reader::Topic> &topics = w.file.topics;
    EXPECT_EQ((std::vector<std::string>{"BrowseButtons()"}), w.file.macros);
    for (size_t t = 0; t < topics.size(); t++) {
        SCOPED_TRACE(topics[t].title);
        EXPECT_EQ(t == 0 ? 0xFFFFFFFF : topics[t - 1].offset, topics[t].browseBack);
        EXPECT_EQ(t + 1 == topics.size() ? 0xFFFFFFFF : topics[t + 1].offset, topics[t].browseForward);
    }
}

// The topics reached from the contents by following jumps through the file.
std::set<int> Reached(const Written &w)
{
    std::set<int> reached = {0};
    std::vector<int> queue = {0};
    for (size_t q = 0; q < queue.size(); q++)
        for (const help_reader::Jump &jump : w.file.topics[queue[q]].jumps) {
            uint32_t offset = 0;
            if (!help_reader::LookUpContext(w.bytes, w.file, jump.hash, &offset))
                continue;
            int target = help_reader::TopicAt(w.file, offset);
            if (reached.insert(target).second)
                queue.push_back(target);
        }
    return reached;
}

TEST(ContextHash, KnownNamesAndCaseBlindness)
{
    EXPECT_EQ(0x0023ADC1u, help::ContextHash("main"));
    EXPECT_EQ(0x002503C3u, help::ContextHash("next"));
    EXPECT_EQ(help::ContextHash("Keyboard"), help::ContextHash("kEYBOARD"));
    // Digits, '.', '_': each a value of its own, '0' above '9'.
    EXPECT_EQ(10u, help::ContextHash("0"));
    EXPECT_EQ(9u, help::ContextHash("9"));
    EXPECT_EQ(12u * 43 + 13, help::ContextHash("._"));
}

// The figures of three sizes of source: each internal file's size, the number of topic
// blocks and of tree levels, and the whole file.
TEST(HelpWriter, SizesForOneEightAndTwoHundredTopics)
{
    struct Case {
        size_t topics;
        uint32_t topicBytes;       // |TOPIC content: whole 4096-byte blocks
        uint32_t contextBytes;     // 38-byte header + 2048-byte pages
        uint32_t titleBytes;
        uint16_t titleLevels;
        uint32_t fileBytes;
    };
    // |SYSTEM: 12 + title record 4 + "Sizes\0" + contents record 8 + config record 4 +
    // "BrowseButtons()\0" = 50; |FONT: 8 + 20 + 3 * 11 = 61; directory: 38 + 1024. With 9 bytes
    // of header each and 16 of the file's: 16 + 59 + 70 + 1071 = 1216, plus |TOPIC, |CONTEXT
    // and |TTLBTREE with their headers.
    const Case cases[] = {
        {1, 4096, 2086, 2086, 1, 1216 + 4105 + 2095 + 2095},
        {8, 4096, 2086, 2086, 1, 1216 + 4105 + 2095 + 2095},
        // 200 topics: the contents of 167 bytes and 199 items of 60, 198 topics of 281 bytes
        // (header 59, heading 48, paragraph 107, the way back 67), the last of 256 and the
        // trailing header of 50 make 68051 bytes of records. They repeat themselves so much
        // that each block is full at 12300 decoded bytes (beyond which its padding could
        // decode past 16384): six blocks. 200 title entries of 14 bytes (145 to a page) need
        // two leaves under one index page.
        {200, 6 * 4096, 2086, 38 + 3 * 2048, 2, 1216 + 6 * 4096 + 9 + 2095 + 38 + 3 * 2048 + 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.topics);
        Written w;
        ASSERT_NO_FATAL_FAILURE(WriteAndRead(Source(c.topics), &w));
        const help_reader::File &f = w.file;
        std::vector<std::string> names;
        for (const help_reader::InternalFile &i : f.files)
            names.push_back(i.name);
        EXPECT_EQ((std::vector<std::string>{"|CONTEXT", "|FONT", "|SYSTEM", "|TOPIC", "|TTLBTREE"}), names);
        EXPECT_EQ(50u, f.Find("|SYSTEM")->used);
        EXPECT_EQ(61u, f.Find("|FONT")->used);
        EXPECT_EQ(c.topicBytes, f.Find("|TOPIC")->used);
        EXPECT_EQ(c.topicBytes / 4096, f.topicBlocks);
        EXPECT_EQ(c.contextBytes, f.Find("|CONTEXT")->used);
        EXPECT_EQ(c.titleBytes, f.Find("|TTLBTREE")->used);
        EXPECT_EQ(c.titleLevels, f.titleLevels);
        EXPECT_EQ(c.fileBytes, f.size);
        EXPECT_EQ("Sizes", f.title);
        EXPECT_EQ(21, f.minor);
        EXPECT_EQ(DATE, f.date);
        EXPECT_EQ(3u, f.fonts);
        ExpectJumpsResolve(w);
        ExpectBrowseSequence(w);
        EXPECT_EQ(c.topics, Reached(w).size());
    }
}

// Past 255 topics the context tree needs an index page; hashes of long names wrap past
// 0x7FFFFFFF, and the tree must be sorted as the viewers compare, signed.
TEST(HelpWriter, ContextTreeOverSeveralPagesFindsEveryTopic)
{
    for (size_t n : {256u, 600u, 1000u}) {
        SCOPED_TRACE(n);
        Written w;
        ASSERT_NO_FATAL_FAILURE(WriteAndRead(Source(n), &w));
        EXPECT_EQ(2, w.file.contextLevels);
        bool negative = false, positive = false;
        for (const auto &c : w.file.contexts)
            (c.first < 0 ? negative : positive) = true;
        EXPECT_TRUE(negative && positive);
        ExpectJumpsResolve(w);
        EXPECT_EQ(n, Reached(w).size());
    }
}

// Paragraphs of every length up to the largest record, so that records meet the end of a
// block at every alignment: none crosses a block, and a topic's header stays with its text.
TEST(HelpWriter, RecordsNeverCrossBlocks)
{
    std::string s = "@title Blocks\n@topic contents Contents\n";
    size_t topics = 40;
    for (size_t t = 1; t < topics; t++)
        s += "- [Part " + Number(t) + "](p" + Number(t) + ")\n";
    for (size_t t = 1; t < topics; t++) {
        s += "@topic p" + Number(t) + " Part " + Number(t) + "\n";
        for (size_t k = 0; k < 3; k++)
            s += std::string(37 * t + 301 * k + 1, 'x') + " [back](contents)\n\n";
    }
    Written w;
    ASSERT_NO_FATAL_FAILURE(WriteAndRead(s, &w));
    EXPECT_GT(w.file.topicBlocks, 10u);
    ExpectJumpsResolve(w);
}

// Topic blocks are LZ77-compressed: text that repeats itself fills a block up to the most
// decoded bytes a block may hold, text that does not stops where its stream fills 4084 bytes;
// either way the strict reader decodes every block to the records it expects.
TEST(HelpWriter, TopicBlocksAreCompressed)
{
    std::string noise = "@title Noise\n@topic contents Contents\n";
    uint32_t seed = 12345;
    for (int p = 0; p < 400; p++) {
        for (int c = 0; c < 300; c++) {
            seed = seed * 1103515245 + 12345;
            unsigned letter = (seed >> 16) % 27;
            noise += letter == 26 ? ' ' : static_cast<char>('a' + letter);
        }
        noise += "x\n\n";
    }
    struct Case {
        const char *what;
        std::string source;
        bool repetitive;
    };
    const Case cases[] = {{"repetitive", Source(200), true}, {"noise", noise, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Written w;
        ASSERT_NO_FATAL_FAILURE(WriteAndRead(c.source, &w));
        EXPECT_EQ(4, w.file.flags);
        size_t records = 0;
        for (size_t b = 0; b < w.file.topicBlocks; b++) {
            size_t bytes = w.file.blockRecordBytes[b];
            records += bytes;
            EXPECT_LE(bytes, 16384u - 4084u) << b;
            // Each full block holds more than 3630 bytes, all that literals alone could store.
            if (b + 1 < w.file.topicBlocks) {
                EXPECT_GT(bytes, 3630u) << b;
                if (c.repetitive) {
                    EXPECT_GT(bytes, 12000u) << b;
                }
            }
        }
        EXPECT_LT(w.file.topicBlocks, records / 3630);
        ExpectJumpsResolve(w);
    }
}

TEST(HelpWriter, MarkupBecomesFontsJumpsAndPlainText)
{
    const char source[] =
        "@title Markup\n"
        "@topic contents Contents\n"
        "Plain *bold words* and\n"
        "   a [jump](other) across lines; \\*not bold\\*, \\[not a jump\\], a\\\\b.\n"
        "\n"
        "- An item with *bold*.\n"
        "\n"
        "\\- not an item, and \\@ at the start\n"
        "# a comment is no text\n"
        "@topic other Caf\xC3\xA9 \xE2\x82\xAC\n"
        "\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x94 [back](CONTENTS)\n";
    Written w;
    ASSERT_NO_FATAL_FAILURE(WriteAndRead(source, &w));
    const help_reader::Topic &contents = w.file.topics[0];
    ASSERT_EQ(4u, contents.paragraphs.size());
    EXPECT_EQ("Plain bold words and a jump across lines; *not bold*, [not a jump], a\\b.", contents.paragraphs[1]);
    EXPECT_EQ("\x95 An item with bold.", contents.paragraphs[2]);
    EXPECT_EQ("- not an item, and @ at the start", contents.paragraphs[3]);
    EXPECT_EQ((std::vector<std::string>{"bold words", "bold"}), contents.bold);
    ASSERT_EQ(1u, contents.jumps.size());
    EXPECT_EQ("jump", contents.jumps[0].text);
    EXPECT_EQ(help::ContextHash("other"), contents.jumps[0].hash);
    // Windows-1252 in the file.
    EXPECT_EQ("Caf\xE9 \x80", w.file.topics[1].title);
    EXPECT_EQ("\x93Quoted\x94 \x97 back", w.file.topics[1].paragraphs[1]);
    ExpectJumpsResolve(w);
}

// A byte-order mark before the text is no part of it; a backslash makes '#' plain where it
// would start a comment; titles take the escapes of paragraphs.
TEST(HelpSource, ByteOrderMarkEscapedHashAndTitleEscapes)
{
    const char source[] =
        "\xEF\xBB\xBF@title Zelmo \\* Help\n"
        "@copyright \\[C\\] 2026 \\\\ All rights\n"
        "@topic contents A \\[b\\] \\\\ \\#c\n"
        "\\# not a comment\n"
        "and \\#2 on.\n";
    Written w;
    ASSERT_NO_FATAL_FAILURE(WriteAndRead(source, &w));
    EXPECT_EQ("Zelmo * Help", w.file.title);
    EXPECT_EQ("[C] 2026 \\ All rights", w.file.copyright);
    EXPECT_EQ("A [b] \\ #c", w.file.topics[0].title);
    ASSERT_EQ(2u, w.file.topics[0].paragraphs.size());
    EXPECT_EQ("# not a comment and #2 on.", w.file.topics[0].paragraphs[1]);

    // Lines still count from the first, mark or not.
    help::Book book;
    help::SourceError error;
    EXPECT_FALSE(help::ReadHelpSource("\xEF\xBB\xBF@title T\n@bad\n", &book, &error));
    EXPECT_EQ(2, error.line);
}

// Keywords: the Index lists each once, in its order (case folded), spelt as first written, and
// each leads to every topic that names it, in the order of the topics.
TEST(HelpWriter, KeywordIndexListsEachKeywordWithItsTopics)
{
    const char source[] =
        "@title Index\n"
        "@copyright (C) 2026 Index Writers\n"
        "@topic contents Contents\n"
        "@keywords Overview; contents\n"
        "[Solving](solving) [Printing](printing)\n"
        "@topic solving Solving\n"
        "@keywords solve; Roots; solve; 2D graph\n"
        "[back](contents)\n"
        "@topic printing Printing\n"
        "@keywords print; SOLVE; roots, several; print-out\n"
        "[back](contents)\n"
        "@keywords printer; 'Error - log' (messages)\n";
    Written w;
    ASSERT_NO_FATAL_FAILURE(WriteAndRead(source, &w));
    EXPECT_EQ("(C) 2026 Index Writers", w.file.copyright);
    uint32_t contents = w.file.topics[0].offset, solving = w.file.topics[1].offset,
             printing = w.file.topics[2].offset;
    struct Expected {
        const char *text;
        std::vector<uint32_t> offsets;
    };
    const Expected expected[] = {
        {"'Error - log' (messages)", {printing}}, {"2D graph", {solving}}, {"contents", {contents}},
        {"Overview", {contents}},  {"print", {printing}}, {"print-out", {printing}},
        {"printer", {printing}},   {"Roots", {solving}},  {"roots, several", {printing}},
        {"solve", {solving, printing}},
    };
    ASSERT_EQ(sizeof expected / sizeof expected[0], w.file.keywords.size());
    for (size_t k = 0; k < w.file.keywords.size(); k++) {
        EXPECT_EQ(expected[k].text, w.file.keywords[k].text);
        EXPECT_EQ(expected[k].offsets, w.file.keywords[k].offsets) << expected[k].text;
    }
    EXPECT_EQ(1, w.file.keywordLevels);
    std::vector<std::string> names;
    for (const help_reader::InternalFile &i : w.file.files)
        names.push_back(i.name);
    EXPECT_EQ((std::vector<std::string>{"|CONTEXT", "|FONT", "|KWBTREE", "|KWDATA", "|KWMAP", "|SYSTEM", "|TOPIC",
                                        "|TTLBTREE"}),
              names);
    // |KWDATA: 11 offsets; |KWMAP: one leaf.
    EXPECT_EQ(44u, w.file.Find("|KWDATA")->used);
    EXPECT_EQ(8u, w.file.Find("|KWMAP")->used);
}

// More keywords than a page holds: leaf pages under an index page, each listed in |KWMAP; a
// keyword that every topic names leads to all of them.
TEST(HelpWriter, KeywordIndexOverSeveralPages)
{
    const size_t n = 300;
    std::string s = Source(n);
    std::string withKeywords;
    size_t at = 0, topic = 0;
    while (at < s.size()) {
        size_t end = s.find('\n', at) + 1;
        std::string line = s.substr(at, end - at);
        withKeywords += line;
        if (line.compare(0, 7, "@topic ") == 0)
            withKeywords += "@keywords every topic; the keyword of topic number " + Number(topic++) + "\n";
        at = end;
    }
    Written w;
    ASSERT_NO_FATAL_FAILURE(WriteAndRead(withKeywords, &w));
    const std::vector<help_reader::Keyword> &keywords = w.file.keywords;
    ASSERT_EQ(n + 1, keywords.size());
    EXPECT_EQ(2, w.file.keywordLevels);
    EXPECT_EQ("every topic", keywords[0].text);
    ASSERT_EQ(n, keywords[0].offsets.size());
    for (size_t t = 0; t < n; t++) {
        EXPECT_EQ(w.file.topics[t].offset, keywords[0].offsets[t]);
        EXPECT_EQ("the keyword of topic number " + Number(t), keywords[t + 1].text);
        EXPECT_EQ(std::vector<uint32_t>{w.file.topics[t].offset}, keywords[t + 1].offsets);
    }
    // 37-byte entries, 55 to a page: six leaves.
    EXPECT_EQ(2u + 6 * 6, w.file.Find("|KWMAP")->used);
}

// The browse sequence follows the contents, whatever order the source has the topics in: the
// contents, the topics of its jumps in the order of their first jumps, then the others in the
// order of the source. Jumps still land on their topics.
TEST(HelpWriter, BrowseSequenceFollowsTheContents)
{
    const char source[] =
        "@title Order\n"
        "@topic contents Contents\n"
        "- [Third](c)\n"
        "- [First](a)\n"
        "- [Third again](c)\n"
        "@topic a First\n"
        "[Hidden](hidden) [back](contents)\n"
        "@topic b Second\n"
        "[back](contents)\n"
        "@topic hidden Hidden\n"
        "[Second](b)\n"
        "@topic c Third\n"
        "[back](contents)\n";
    Written w;
    ASSERT_NO_FATAL_FAILURE(WriteAndRead(source, &w));
    std::vector<std::string> titles;
    for (const help_reader::Topic &topic : w.file.topics)
        titles.push_back(topic.title);
    EXPECT_EQ((std::vector<std::string>{"Contents", "Third", "First", "Second", "Hidden"}), titles);
    ExpectJumpsResolve(w);
    ExpectBrowseSequence(w);
}

// The page holds what the file holds, for sources of every kind: many topics, keywords that
// lead to several topics, list items, the characters HTML must escape, no notice of rights.
TEST(HelpPage, HoldsTheBooksTopicsJumpsIndexAndBrowseOrder)
{
    const std::string marks =
        "@title Marks & <signs>\n"
        "@topic contents \"Quoted\" & <b>\n"
        "@keywords a & b; \"quoted\"; contents\n"
        "Text with & and < and > and \" and \\\\ and \\* and \\[ and \u00e9 \u20ac.\n"
        "- an item with *bold & co* and [a <jump>](second)\n"
        "- a second item\n"
        "\n"
        "After the list.\n"
        "@topic Second A & B\n"
        "@keywords contents; a & b\n"
        "[Back](CONTENTS)\n";
    const std::string keywords =
        "@title Index\n@copyright (C) 2026 Index Writers\n@topic contents Contents\n@keywords Overview; solve\n"
        "[Solving](solving)\n@topic solving Solving\n@keywords solve; Roots; SOLVE\n[back](contents)\n";
    for (const std::string &source : {Source(1), Source(8), Source(200), marks, keywords}) {
        SCOPED_TRACE(source.substr(0, 40));
        Written w;
        ASSERT_NO_FATAL_FAILURE(WriteAndRead(source, &w));
        std::string page = help::WriteHelpPage(w.book);
        ExpectPageHoldsTheBook(w.book, page);
        ExpectPageAgreesWithFile(page, w.bytes, w.file);
    }
}

// The strict reader finds the faults a page could have: each change below spoils the page
// Source(3) makes, and the reader refuses it, saying what.
TEST(HelpPage, StrictReaderRefusesFaultyPages)
{
    Written w;
    ASSERT_NO_FATAL_FAILURE(WriteAndRead(Source(3), &w));
    const std::string good = help::WriteHelpPage(w.book);
    help_page_reader::Page page;
    std::string problem;
    ASSERT_TRUE(help_page_reader::Read(good, &page, &problem)) << problem;

    struct Fault {
        const char *what;
        std::string from, to;   // the first occurrence of from becomes to
        const char *problem;
    };
    const Fault faults[] = {
        {"no document type", "<!DOCTYPE", "<!doctype", "document type"},
        {"an unknown element", "<h1>", "<h2>", "does not use"},
        {"an unclosed paragraph", "</p>\n<ul>", "\n<ul>", "inside <p>"},
        {"a misnested close", "<b>bold</b>", "<b>bold</p></b>", "closes no open"},
        {"a bare ampersand", "Text of topic", "Text & topic", "bare &"},
        {"an unknown entity", "Text of topic", "Text &nbsp; topic", "unknown entity"},
        {"a link to no place", "href=\"#topic-t002_topic\"", "href=\"#topic-t009_topic\"", "not on the page"},
        {"an id twice", "id=\"topic-t002_topic\"", "id=\"topic-t001_topic\"", "twice"},
        {"a link off the page", "href=\"#topic-t002_topic\"", "href=\"t002.htm\"", "not to a place"},
        {"text outside a paragraph", "<h1>Topic 001</h1>\n", "<h1>Topic 001</h1>\nloose\n", "text inside <div>"},
        {"a browse line changed", "&gt;&gt;</a> | <a", "&gt;&gt;</a> <a", "browse line"},
        {"an unquoted attribute", "<div id=\"topic-t001_topic\">", "<div id=topic-t001_topic>", "quoted"},
        {"an attribute it does not take", "<h1>Topic 001", "<h1 class=\"x\">Topic 001", "does not take"},
        {"a list item outside a list", "<ul>\n<li>", "<li>", "<li> inside <div>"},
        {"no index", "<div id=\"keyword-index\">\n<h1>Index</h1>\n</div>\n", "", "no index"},
        {"cut short", "</body>\n</html>\n", "</body>\n", "never closed"},
    };
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.what);
        std::string bad = good;
        size_t at = bad.find(fault.from);
        ASSERT_NE(std::string::npos, at) << fault.from;
        bad.replace(at, fault.from.size(), fault.to);
        EXPECT_FALSE(help_page_reader::Read(bad, &page, &problem));
        EXPECT_NE(std::string::npos, problem.find(fault.problem)) << problem;
    }
}

// Sources that could not become a valid file, each refused with the line that shows why.
TEST(HelpSource, HostileSourcesAreRefusedWithTheirLine)
{
    const std::string head = "@title T\n@topic contents Contents\n";   // lines 1 and 2
    const std::string longTitle(help::MAX_TITLE_BYTES + 1, 'a');
    const std::string longParagraph(help::MAX_RECORD_BYTES, 'a');
    std::string manyTopics = "@title T\n@topic contents Contents\n";
    for (size_t t = 1; t <= help::MAX_TOPICS; t++)
        manyTopics += "@topic t" + std::to_string(t) + " T\n";
    struct Case {
        const char *what;
        std::string source;
        int line;
        const char *message;
    };
    const Case cases[] = {
        {"empty", "", 1, "no @title"},
        {"no topic", "@title T\n# nothing\n", 2, "no @topic"},
        {"text first", "@title T\nhello\n", 2, "before the first @topic"},
        {"topic first", "@topic a A\n@title T\n", 1, "before the @title"},
        {"two titles", "@title T\n@title U\n", 2, "second @title"},
        {"title late", head + "@title U\n", 3, "must come before"},
        {"title empty", "@title   \n", 1, "without a title"},
        {"title long", "@title " + longTitle + "\n", 1, "the title is longer than 127 bytes"},
        {"copyright long", "@title T\n@copyright " + longTitle + "\n", 2, "the copyright line is longer than 127 bytes"},
        {"topic title long", "@title T\n@topic a " + longTitle + "\n", 2, "the title is longer than"},
        {"topic no title", "@title T\n@topic a\n", 2, "without a title"},
        {"bad name", "@title T\n@topic a-b Title\n", 2, "not a topic name"},
        {"duplicate name", head + "[x](Contents)\n@topic CONTENTS Again\n", 4, "already there"},
        // Two names the hash cannot tell apart.
        {"hash twins", head + "[x](jftgpll)\n@topic jftgpll B\n[y](wbxtgzo)\n@topic wbxtgzo C\n", 6, "same hash"},
        {"unknown directive", head + "@picture x\n", 3, "unknown line"},
        {"jump nowhere", head + "text\nmore [go](nowhere)\n", 4, "which is no topic"},
        {"unreachable", head + "text\n@topic lost Lost\n[back](contents)\n", 4, "cannot be reached"},
        {"bold open", head + "a *bold\n\nnext\n", 3, "not closed with '*'"},
        {"bold empty", head + "a ** b\n", 3, "empty bold"},
        {"jump open", head + "a\nb [jump\n", 4, "not closed with ']'"},
        {"jump no target", head + "a [jump] b\n", 3, "must be followed by"},
        {"jump target open", head + "a [jump](contents\n", 3, "not closed with ')'"},
        {"jump empty", head + "a [](contents)\n", 3, "without text"},
        {"jump bad target", head + "a [x](a b)\n", 3, "not a topic name"},
        {"bold in jump", head + "a [*x*](contents)\n", 3, "bold text inside a jump"},
        {"jump in bold", head + "*a [x](contents)*\n", 3, "jump inside bold"},
        {"nested jump", head + "[a [b](contents)](contents)\n", 3, "'[' inside a jump"},
        {"stray bracket", head + "a ] b\n", 3, "without '['"},
        {"bad escape", head + "a \\n b\n", 3, "backslash"},
        {"escape at end", head + "a \\\n", 3, "backslash"},
        {"tab", head + "a\tb\n", 3, "tab"},
        {"control", head + "a\x01" "b\n", 3, "control character"},
        {"nul", head + std::string("a\0b\n", 4), 3, "control character"},
        {"lone CR", head + "a\rb\n", 3, "control character"},
        {"not UTF-8", head + "caf\xE9\n", 3, "not valid UTF-8"},
        {"cut UTF-8", head + "a\xE2\x82", 3, "not valid UTF-8"},
        {"overlong", head + "\xC0\xAF\n", 3, "not valid UTF-8"},
        {"surrogate", head + "\xED\xA0\x80\n", 3, "not valid UTF-8"},
        {"no 1252 form", head + "File \xE2\x96\xB8 Open\n", 3, "U+25B8"},
        {"unassigned 0x81", head + "\xC2\x81\n", 3, "control character"},
        {"paragraph long", head + "x\n\n" + longParagraph + "\n", 5, "too long"},
        {"too many topics", manyTopics, 2 + static_cast<int>(help::MAX_TOPICS), "more than"},
        {"too large", std::string(help::MAX_SOURCE_BYTES + 1, '#'), 1, "larger than"},
        // The viewer takes hash 0 for the contents.
        {"hash zero", head + "[x](agtoq8ua)\n@topic agtoq8ua Zero\n", 4, "hash 0"},
        {"title escape", "@title a\\n\n", 1, "backslash"},
        {"topic title escape", "@title T\n@topic a A\\\n", 2, "backslash"},
        {"mark inside", head + "a\xEF\xBB\xBF\n", 3, "U+FEFF"},
        {"copyright twice", "@title T\n@copyright a\n@copyright b\n", 3, "second @copyright"},
        {"copyright late", head + "@copyright c\n", 3, "must come before"},
        {"copyright empty", "@title T\n@copyright  \n", 2, "without its text"},
        {"keywords first", "@title T\n@keywords a\n", 2, "before the first @topic"},
        {"keywords none", head + "@keywords\n", 3, "empty keyword"},
        {"keyword empty", head + "@keywords a;;b\n", 3, "empty keyword"},
        {"keyword trailing", head + "@keywords a; \n", 3, "empty keyword"},
        {"keyword colon", head + "@keywords a:b\n", 3, "has a character"},
        {"keyword underscore", head + "@keywords a_b\n", 3, "has a character"},
        {"keyword accent", head + "@keywords caf\xC3\xA9\n", 3, "has a character"},
        {"keyword long", head + "@keywords " + std::string(help::MAX_KEYWORD_BYTES + 1, 'k') + "\n", 3, "longer than"},
        {"too many keywords", head + "x\n@keywords k" + Repeat(";k", help::MAX_KEYWORDS / 2) + "\n@keywords k" +
                                  Repeat(";k", help::MAX_KEYWORDS / 2) + "\n", 5, "more than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        help::Book book;
        help::SourceError error;
        EXPECT_FALSE(help::ReadHelpSource(c.source, &book, &error));
        EXPECT_EQ(c.line, error.line) << error.message;
        EXPECT_NE(std::string::npos, error.message.find(c.message)) << error.message;
        EXPECT_TRUE(book.topics.empty());
    }
}

// The limits themselves are accepted and make valid files; one step past each is refused.
TEST(HelpSource, LimitsAreInclusive)
{
    std::string title(help::MAX_TITLE_BYTES, 'T');
    Written w;
    ASSERT_NO_FATAL_FAILURE(WriteAndRead("@title " + title + "\n@topic a " + title + "\n", &w));
    EXPECT_EQ(title, w.file.title);

    // The longest paragraph that fits, found by growing it.
    std::string head = "@title T\n@topic contents Contents\n";
    size_t length = 1;
    help::Book book;
    help::SourceError error;
    while (help::ReadHelpSource(head + std::string(length + 1, 'y') + " [z](contents)\n", &book, &error))
        length++;
    EXPECT_EQ(3, error.line);
    std::string longest = head + std::string(length, 'y') + " [z](contents)\n";
    ASSERT_TRUE(help::ReadHelpSource(longest, &book, &error));
    EXPECT_EQ(help::MAX_RECORD_BYTES, help::ParagraphRecordBytes(book.topics[0].paragraphs[0]));
    ASSERT_NO_FATAL_FAILURE(WriteAndRead(longest, &w));
}

#ifndef _WIN32
void WriteFile(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// What a folder holds: each name with its bytes, or what kind of thing it is.
std::map<std::string, std::string> Listing(const std::string &dir)
{
    std::map<std::string, std::string> listing;
    DIR *d = opendir(dir.c_str());
    if (d == nullptr)
        return listing;
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name, path = dir + "/" + name;
        struct stat st;
        if (name == "." || name == ".." || lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode))
            listing[name] = "<link>";
        else if (S_ISDIR(st.st_mode))
            listing[name] = "<folder>";
        else if (S_ISFIFO(st.st_mode))
            listing[name] = "<fifo>";
        else
            listing[name] = help_reader::ReadFileBytes(path);
    }
    closedir(d);
    return listing;
}

void PutU16(std::string &out, unsigned v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
}
void PutU32(std::string &out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// A file of the help system's family that is no help file: the viewer's annotation file,
// which holds the user's notes under the same signature, in the same kind of container with a
// directory of its own internal files ("@VERSION", "@LINK" and one note).
std::string AnnotationFile()
{
    struct Part {
        const char *name;
        std::string content;
    };
    const Part parts[] = {{"1!0", "My own note on the contents."}, {"@LINK", std::string("\x01\0\0\0", 4)},
                          {"@VERSION", std::string("\x08\0\x01\0\0\0", 6)}};
    std::string out(16, '\0'), entries;
    for (const Part &part : parts) {
        entries += std::string(part.name) + '\0';
        PutU32(entries, static_cast<uint32_t>(out.size()));
        std::string header;
        PutU32(header, static_cast<uint32_t>(part.content.size() + 9));
        PutU32(header, static_cast<uint32_t>(part.content.size()));
        out += header + '\x04' + part.content;
    }
    uint32_t directory = static_cast<uint32_t>(out.size());
    std::string tree;
    PutU16(tree, 0x293B);
    PutU16(tree, 0x0402);
    PutU16(tree, 0x0400);
    tree += std::string("z4") + std::string(14, '\0');
    PutU16(tree, 0);
    PutU16(tree, 0);
    PutU16(tree, 0);
    PutU16(tree, 0xFFFF);
    PutU16(tree, 1);
    PutU16(tree, 1);
    PutU32(tree, 3);
    std::string page;
    PutU16(page, static_cast<unsigned>(0x400 - 8 - entries.size()));
    PutU16(page, 3);
    PutU16(page, 0xFFFF);
    PutU16(page, 0xFFFF);
    page += entries;
    page.resize(0x400, '\0');
    tree += page;
    PutU32(out, static_cast<uint32_t>(tree.size() + 9));
    PutU32(out, static_cast<uint32_t>(tree.size()));
    out += '\x04' + tree;
    std::string header;
    PutU32(header, 0x00035F3F);
    PutU32(header, directory);
    PutU32(header, 0xFFFFFFFF);
    PutU32(header, static_cast<uint32_t>(out.size()));
    return out.replace(0, 16, header);
}

// The command: it writes a new file in place of an earlier help file, and after a refused
// source removes only an earlier help file; the source, a file of other content, a folder,
// a FIFO and a link, even one to an earlier help file, are never removed or overwritten,
// and nothing is left beside them. Nor is a file that only starts as a help file does: the
// viewer's annotation file, an earlier help file cut short, the signature before other bytes.
TEST(HelpWriterCommand, ReplacesOrRemovesOnlyAnEarlierHelpFile)
{
    std::string dir = testing::TempDir() + "helpwriter-command";
    help::Book book;
    help::SourceError error;
    ASSERT_TRUE(help::ReadHelpSource(Source(3), &book, &error));
    const std::string written = help::WriteHelpFile(book, DATE);
    ASSERT_TRUE(help::ReadHelpSource(Source(2), &book, &error));
    const std::string earlier = help::WriteHelpFile(book, DATE - 1);
    const std::string good = Source(3), bad = "@title T\n@topic a A\n[x](b)\n";

    enum Outcome { WRITTEN, REMOVED, KEPT };
    struct Case {
        const char *what;
        const char *source;   // the arguments: names in the folder
        const char *output;
        const char *prepare;  // shell commands run in the folder first
        int status;
        Outcome outcome;
        const char *message;
    };
    const Case cases[] = {
        {"new", "good.txt", "out.hlp", "", 0, WRITTEN, ""},
        {"over an earlier one", "good.txt", "old.hlp", "", 0, WRITTEN, ""},
        {"past a user's file of the temporary's name", "good.txt", "old.hlp", "echo mine > old.hlp.~0", 0, WRITTEN,
         ""},
        {"refused: earlier one removed", "bad.txt", "old.hlp", "", 1, REMOVED, "bad.txt:3: a jump to b, which is no topic"},
        {"refused: nothing there", "bad.txt", "out.hlp", "", 1, KEPT, "bad.txt:3:"},
        {"swapped arguments", "old.hlp", "good.txt", "", 1, KEPT, "old.hlp:1: a control character"},
        {"the same path twice", "good.txt", "good.txt", "", 1, KEPT, "good.txt is the source"},
        {"a refused source twice", "old.hlp", "old.hlp", "", 1, KEPT, "old.hlp:1:"},
        {"a hard link to the source", "good.txt", "alias.txt", "ln good.txt alias.txt", 1, KEPT, "is the source"},
        {"a link to the source", "good.txt", "link.txt", "ln -s good.txt link.txt", 1, KEPT, "is something else"},
        {"a link to an earlier one", "good.txt", "link.hlp", "ln -s old.hlp link.hlp", 1, KEPT, "is something else"},
        {"a link to an earlier one, refused source", "bad.txt", "link.hlp", "ln -s old.hlp link.hlp", 1, KEPT,
         "bad.txt:3:"},
        {"another file", "good.txt", "notes.txt", "", 1, KEPT, "notes.txt is something else"},
        {"another file, refused source", "bad.txt", "notes.txt", "", 1, KEPT, "bad.txt:3:"},
        {"a folder", "good.txt", "folder", "mkdir folder", 1, KEPT, "folder is something else"},
        {"a FIFO", "good.txt", "fifo", "mkfifo fifo", 1, KEPT, "fifo is something else"},
        {"a FIFO, refused source", "bad.txt", "fifo", "mkfifo fifo", 1, KEPT, "bad.txt:3:"},
        {"an annotation file", "good.txt", "notes.ann", "", 1, KEPT, "notes.ann is something else"},
        {"an annotation file, refused source", "bad.txt", "notes.ann", "", 1, KEPT, "bad.txt:3:"},
        {"an earlier one cut short", "good.txt", "cut.hlp", "", 1, KEPT, "cut.hlp is something else"},
        {"an earlier one cut short, refused source", "bad.txt", "cut.hlp", "", 1, KEPT, "bad.txt:3:"},
        {"the signature before other bytes", "bad.txt", "sign.hlp", "", 1, KEPT, "bad.txt:3:"},
        {"the signature before other bytes", "good.txt", "sign.hlp", "", 1, KEPT, "sign.hlp is something else"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string make = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
        ASSERT_EQ(0, system(make.c_str()));
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir + "/good.txt", good));
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir + "/bad.txt", bad));
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir + "/old.hlp", earlier));
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir + "/notes.txt", "my notes\n"));
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir + "/notes.ann", AnnotationFile()));
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir + "/cut.hlp", earlier.substr(0, earlier.size() - 1)));
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir + "/sign.hlp", std::string("\x3F\x5F\x03\x00", 4) + " and then my own words"));
        make = "cd '" + dir + "' && true " + (*c.prepare ? std::string("&& ") + c.prepare : "");
        ASSERT_EQ(0, system(make.c_str()));
        std::map<std::string, std::string> expected = Listing(dir);
        if (c.outcome == WRITTEN)
            expected[c.output] = written;
        else if (c.outcome == REMOVED)
            expected.erase(c.output);

        std::string run = "cd '" + dir + "' && " + HELPWRITER + " " + c.source + " " + c.output + " --date " +
                          std::to_string(DATE) + " 2>../helpwriter-command.err";
        int status = system(run.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
        std::string message = help_reader::ReadFileBytes(testing::TempDir() + "helpwriter-command.err");
        if (*c.message == '\0')
            EXPECT_EQ("", message);
        else
            EXPECT_NE(std::string::npos, message.find(c.message)) << message;
        EXPECT_EQ(expected, Listing(dir));
    }

    std::string run = std::string(HELPWRITER) + " '" + dir + "/good.txt' 2>/dev/null";
    int status = system(run.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

// --page writes the same help as a page beside the file, under the same rules: it replaces or
// removes only an earlier page, and while either path holds something else nothing is
// written. --date takes only digits.
TEST(HelpWriterCommand, WritesThePageUnderTheSameRules)
{
    std::string dir = testing::TempDir() + "helpwriter-page";
    help::Book book;
    help::SourceError error;
    ASSERT_TRUE(help::ReadHelpSource(Source(3), &book, &error));
    const std::string file = help::WriteHelpFile(book, DATE), page = help::WriteHelpPage(book);
    ASSERT_TRUE(help::ReadHelpSource(Source(2), &book, &error));
    const std::string earlierFile = help::WriteHelpFile(book, DATE), earlierPage = help::WriteHelpPage(book);
    const char *const REMOVED = "<removed>";

    struct Change {
        const char *name;
        const char *becomes;   // "file", "page" or REMOVED
    };
    struct Case {
        const char *what;
        const char *arguments;
        int status;
        std::vector<Change> changes;
        const char *message;
    };
    const Case cases[] = {
        {"both new", "good.txt out.hlp --page out.htm", 0, {{"out.hlp", "file"}, {"out.htm", "page"}}, ""},
        {"date first", "good.txt out.hlp --date 1766000000 --page out.htm", 0,
         {{"out.hlp", "file"}, {"out.htm", "page"}}, ""},
        {"over earlier ones", "good.txt old.hlp --page old.htm", 0, {{"old.hlp", "file"}, {"old.htm", "page"}}, ""},
        {"refused: earlier ones removed", "bad.txt old.hlp --page old.htm", 1,
         {{"old.hlp", REMOVED}, {"old.htm", REMOVED}}, "bad.txt:3:"},
        {"refused: a page of the user's kept", "bad.txt old.hlp --page mine.htm", 1, {{"old.hlp", REMOVED}},
         "bad.txt:3:"},
        {"a page of the user's: nothing written", "good.txt old.hlp --page mine.htm", 1, {},
         "mine.htm is something else"},
        {"an earlier help file as the page", "good.txt out.hlp --page old.hlp", 1, {}, "old.hlp is something else"},
        {"an earlier page as the file", "good.txt old.htm --page out.htm", 1, {}, "old.htm is something else"},
        {"one path for both", "good.txt out.hlp --page out.hlp", 1, {}, "cannot both be"},
        {"a blank before the date", "good.txt out.hlp --date ' 7'", 2, {}, "usage"},
        {"a plus before the date", "good.txt out.hlp --date +7", 2, {}, "usage"},
        {"a minus before the date", "good.txt out.hlp --date -7", 2, {}, "usage"},
        {"an empty date", "good.txt out.hlp --date ''", 2, {}, "usage"},
        {"a date past 32 bits", "good.txt out.hlp --date 4294967296", 2, {}, "usage"},
        {"two pages", "good.txt out.hlp --page a.htm --page b.htm", 2, {}, "usage"},
        {"a page without its path", "good.txt out.hlp --page", 2, {}, "usage"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string make = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
        ASSERT_EQ(0, system(make.c_str()));
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir + "/good.txt", Source(3)));
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir + "/bad.txt", "@title T\n@topic a A\n[x](b)\n"));
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir + "/old.hlp", earlierFile));
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir + "/old.htm", earlierPage));
        ASSERT_NO_FATAL_FAILURE(WriteFile(dir + "/mine.htm", "<html><body>My own page</body></html>\n"));
        std::map<std::string, std::string> expected = Listing(dir);
        for (const Change &change : c.changes) {
            if (change.becomes == REMOVED)
                expected.erase(change.name);
            else
                expected[change.name] = std::string(change.becomes) == "file" ? file : page;
        }
        std::string run = "cd '" + dir + "' && " + HELPWRITER + " " + c.arguments +
                          (strstr(c.arguments, "--date") ? "" : " --date " + std::to_string(DATE)) +
                          " 2>../helpwriter-page.err";
        int status = system(run.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
        std::string message = help_reader::ReadFileBytes(testing::TempDir() + "helpwriter-page.err");
        if (*c.message == '\0')
            EXPECT_EQ("", message);
        else
            EXPECT_NE(std::string::npos, message.find(c.message)) << message;
        EXPECT_EQ(expected, Listing(dir));
    }
}
#endif

}  // namespace
