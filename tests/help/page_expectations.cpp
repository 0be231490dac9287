/*
 * Checks a help page, read back into topics, spans and index entries, against two sources: the
 * book it was written from and the help file made from that book. The three name their topics
 * differently, by name, by page id and by hash or offset, so each link is first turned into a
 * topic's position in its own list and the positions are compared. This works because both checks
 * also require the topics to stand in the same order. Sizes are asserted before elements are
 * compared in pairs.
 */
#include "tests/help/page_expectations.h"

#include <gtest/gtest.h>

#include "tests/help/help_page_reader.h"

namespace {

using help_page_reader::SpanKind;

// Names are compared by context hash, so two spellings with the same hash count as one topic and
// the first in book order wins. Gives -1 when none matches.
int BookTopicNamed(const help::Book &book, const std::string &name)
{
    for (size_t t = 0; t < book.topics.size(); t++)
        if (help::ContextHash(book.topics[t].name) == help::ContextHash(name))
            return static_cast<int>(t);
    return -1;
}

// A kind that is neither bold nor jump is expected as plain text.
SpanKind KindOf(help::SpanKind kind)
{
    return kind == help::SpanKind::bold ? SpanKind::bold : kind == help::SpanKind::jump ? SpanKind::link : SpanKind::text;
}

// Goes from hash to offset to topic position; a hash the file doesn't know gives -1.
int FileTopicOfJump(const std::string &bytes, const help_reader::File &file, uint32_t hash)
{
    uint32_t offset = 0;
    return help_reader::LookUpContext(bytes, file, hash, &offset) ? help_reader::TopicAt(file, offset) : -1;
}

}  // namespace

void ExpectPageHoldsTheBook(const help::Book &book, const std::string &bytes)
{
    help_page_reader::Page page;
    std::string problem;
    // A failed ASSERT leaves only this function, so a caller that runs both checks still gets the
    // second.
    ASSERT_TRUE(help_page_reader::Read(bytes, &page, &problem)) << problem;
    EXPECT_EQ(book.title, page.title);
    EXPECT_EQ("windows-1252", page.charset);
    EXPECT_EQ(book.copyright, page.notice);
    ASSERT_EQ(book.topics.size(), page.topics.size());
    for (size_t t = 0; t < book.topics.size(); t++) {
        const help::Topic &want = book.topics[t];
        const help_page_reader::Topic &got = page.topics[t];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(want.title, got.title);
        // Neighbours come from page order: of three topics, the middle one must go back to the id
        // of topic 0 and forward to that of topic 2, while the first has an empty back and the
        // last an empty forward.
        EXPECT_EQ(t > 0 ? page.topics[t - 1].id : "", got.back);
        EXPECT_EQ(t + 1 < page.topics.size() ? page.topics[t + 1].id : "", got.forward);
        ASSERT_EQ(want.paragraphs.size(), got.paragraphs.size());
        for (size_t p = 0; p < want.paragraphs.size(); p++) {
            const help::Paragraph &paragraph = want.paragraphs[p];
            EXPECT_EQ(paragraph.item, got.paragraphs[p].item) << "paragraph " << p;
            ASSERT_EQ(paragraph.spans.size(), got.paragraphs[p].spans.size()) << "paragraph " << p;
            for (size_t s = 0; s < paragraph.spans.size(); s++) {
                const help::Span &span = paragraph.spans[s];
                const help_page_reader::Span &shown = got.paragraphs[p].spans[s];
                EXPECT_EQ(KindOf(span.kind), shown.kind) << span.text;
                EXPECT_EQ(span.text, shown.text);
                if (span.kind == help::SpanKind::jump) {
                    EXPECT_EQ(BookTopicNamed(book, span.target), page.TopicWithId(shown.target)) << span.text;
                }
            }
        }
    }
    // Entries are compared by position, so a keyword out of order fails even if its targets are
    // right.
    std::vector<help::IndexEntry> index = help::KeywordIndexOf(book);
    ASSERT_EQ(index.size(), page.index.size());
    for (size_t k = 0; k < index.size(); k++) {
        SCOPED_TRACE(index[k].keyword);
        EXPECT_EQ(index[k].keyword, page.index[k].keyword);
        ASSERT_EQ(index[k].topics.size(), page.index[k].targets.size());
        for (size_t i = 0; i < index[k].topics.size(); i++) {
            EXPECT_EQ(static_cast<int>(index[k].topics[i]), page.TopicWithId(page.index[k].targets[i]));
            EXPECT_EQ(book.topics[index[k].topics[i]].title, page.index[k].titles[i]);
        }
    }
}

void ExpectPageAgreesWithFile(const std::string &bytes, const std::string &fileBytes, const help_reader::File &file)
{
    help_page_reader::Page page;
    std::string problem;
    ASSERT_TRUE(help_page_reader::Read(bytes, &page, &problem)) << problem;
    EXPECT_EQ(file.title, page.title);
    EXPECT_EQ(file.copyright, page.notice);
    ASSERT_EQ(file.topics.size(), page.topics.size());
    // 0xFFFFFFFF marks the end of the browse sequence; it becomes -1, as an empty id on the page
    // does below.
    auto fileTopic = [&](uint32_t offset) {
        return offset == 0xFFFFFFFF ? -1 : help_reader::TopicAt(file, offset);
    };
    for (size_t t = 0; t < file.topics.size(); t++) {
        const help_reader::Topic &topic = file.topics[t];
        const help_page_reader::Topic &shown = page.topics[t];
        SCOPED_TRACE(topic.title);
        EXPECT_EQ(topic.title, shown.title);
        EXPECT_EQ(fileTopic(topic.browseBack), shown.back.empty() ? -1 : page.TopicWithId(shown.back));
        EXPECT_EQ(fileTopic(topic.browseForward), shown.forward.empty() ? -1 : page.TopicWithId(shown.forward));
        // The file keeps one list of jumps for a whole topic, so the page's links are gathered
        // across paragraphs in reading order to pair with it.
        std::vector<const help_page_reader::Span *> links;
        for (const help_page_reader::Paragraph &paragraph : shown.paragraphs)
            for (const help_page_reader::Span &span : paragraph.spans)
                if (span.kind == SpanKind::link)
                    links.push_back(&span);
        ASSERT_EQ(topic.jumps.size(), links.size());
        for (size_t j = 0; j < links.size(); j++) {
            EXPECT_EQ(topic.jumps[j].text, links[j]->text);
            EXPECT_EQ(FileTopicOfJump(fileBytes, file, topic.jumps[j].hash), page.TopicWithId(links[j]->target))
                << links[j]->text;
        }
    }
    ASSERT_EQ(file.keywords.size(), page.index.size());
    for (size_t k = 0; k < file.keywords.size(); k++) {
        SCOPED_TRACE(file.keywords[k].text);
        EXPECT_EQ(file.keywords[k].text, page.index[k].keyword);
        ASSERT_EQ(file.keywords[k].offsets.size(), page.index[k].targets.size());
        // The order of a keyword's topics must agree too, not just the set.
        for (size_t i = 0; i < page.index[k].targets.size(); i++)
            EXPECT_EQ(help_reader::TopicAt(file, file.keywords[k].offsets[i]), page.TopicWithId(page.index[k].targets[i]));
    }
}
