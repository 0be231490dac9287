// The help writer, judged by reading what it writes back with a reader of its own that
// takes the file apart as the help viewers do.
#include <stdio.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/help/help_reader.h"
#include "tools/helpwriter/help_book.h"

namespace {

const uint32_t DATE = 1766000000;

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
    // |SYSTEM: 12 + title record 4 + "Sizes\0" + contents record 8 = 30; |FONT: 8 + 20 + 3 * 11
    // = 61; directory: 38 + 1024. With 9 bytes of header each and 16 of the file's:
    // 16 + 39 + 70 + 1071 = 1196, plus |TOPIC, |CONTEXT and |TTLBTREE with their headers.
    const Case cases[] = {
        {1, 4096, 2086, 2086, 1, 1196 + 4105 + 2095 + 2095},
        {8, 4096, 2086, 2086, 1, 1196 + 4105 + 2095 + 2095},
        // 200 topics: the contents of 167 bytes and 199 items of 60, 198 topics of 281 bytes
        // (header 59, heading 48, paragraph 107, the way back 67), the last of 256 and the
        // trailing header of 50 make 68051 bytes of records, which fill 17 blocks of 4084
        // with what is left at the blocks' ends. 200 title entries of 14 bytes (145 to a
        // page) need two leaves under one index page.
        {200, 17 * 4096, 2086, 38 + 3 * 2048, 2, 1196 + 17 * 4096 + 9 + 2095 + 38 + 3 * 2048 + 9},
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
        EXPECT_EQ(30u, f.Find("|SYSTEM")->used);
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
        {"title long", "@title " + longTitle + "\n", 1, "longer than"},
        {"topic title long", "@title T\n@topic a " + longTitle + "\n", 2, "longer than"},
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
// The command: a refused source leaves no output file behind, not even an older one.
TEST(HelpWriterCommand, WritesOrRefusesAndRemovesTheOutput)
{
    std::string dir = testing::TempDir() + "helpwriter-command";
    std::string make = "rm -rf '" + dir + "' && mkdir -p '" + dir + "'";
    ASSERT_EQ(0, system(make.c_str()));
    auto write = [](const std::string &path, const std::string &text) {
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    };
    auto read = [](const std::string &path) {
        std::string bytes;
        FILE *f = fopen(path.c_str(), "rb");
        if (f == nullptr)
            return bytes;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        fclose(f);
        return bytes;
    };
    std::string good = dir + "/good.txt", bad = dir + "/bad.txt", out = dir + "/out.hlp", err = dir + "/err.txt";
    ASSERT_NO_FATAL_FAILURE(write(good, Source(3)));
    ASSERT_NO_FATAL_FAILURE(write(bad, "@title T\n@topic a A\n[x](b)\n"));
    std::string run = std::string(HELPWRITER) + " '" + good + "' '" + out + "' --date " + std::to_string(DATE);
    ASSERT_EQ(0, system(run.c_str()));
    help::Book book;
    help::SourceError error;
    ASSERT_TRUE(help::ReadHelpSource(Source(3), &book, &error));
    EXPECT_EQ(help::WriteHelpFile(book, DATE), read(out));

    run = std::string(HELPWRITER) + " '" + bad + "' '" + out + "' 2>'" + err + "'";
    int status = system(run.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(bad + ":3: a jump to b, which is no topic\n", read(err));
    FILE *left = fopen(out.c_str(), "rb");
    EXPECT_EQ(nullptr, left);
    if (left != nullptr)
        fclose(left);

    run = std::string(HELPWRITER) + " '" + good + "' 2>/dev/null";
    status = system(run.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}
#endif

}  // namespace
