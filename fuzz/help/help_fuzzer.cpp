// libFuzzer target over the help source reader and the writer: a source is either refused
// with a line of its own and a message, or it becomes a file that the tests' reader accepts
// whole, with every jump landing on the topic it names, every keyword leading to the topics
// that name it and the browse sequence running through the topics in order; and into a page
// that the strict page reader accepts, with the same topics in the same order.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "tests/help/help_page_reader.h"
#include "tests/help/help_reader.h"
#include "tools/helpwriter/help_book.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string source(reinterpret_cast<const char *>(data), size);
    help::Book book;
    help::SourceError error;
    if (!help::ReadHelpSource(source, &book, &error)) {
        size_t lines = 1;
        for (char c : source)
            lines += c == '\n';
        if (error.line < 1 || static_cast<size_t>(error.line) > lines || error.message.empty()) {
            fprintf(stderr, "refused at line %d of %zu: %s\n", error.line, lines, error.message.c_str());
            abort();
        }
        return 0;
    }
    std::string bytes = help::WriteHelpFile(book, 0);
    help_reader::File file;
    std::string problem;
    if (!help_reader::Read(bytes, &file, &problem)) {
        fprintf(stderr, "accepted source written as a broken file: %s\n", problem.c_str());
        abort();
    }
    if (file.topics.size() != book.topics.size() || file.title != book.title || file.copyright != book.copyright)
        abort();
    // Every topic in the browse sequence in book order; every keyword leads to its topics.
    for (size_t t = 0; t < book.topics.size(); t++) {
        uint32_t next = t + 1 < book.topics.size() ? file.topics[t + 1].offset : 0xFFFFFFFF;
        if (file.topics[t].browseForward != next)
            abort();
        for (const std::string &keyword : book.topics[t].keywords) {
            bool found = false;
            for (const help_reader::Keyword &k : file.keywords)
                if (help::CompareKeywords(k.text, keyword) == 0)
                    for (uint32_t offset : k.offsets)
                        found = found || offset == file.topics[t].offset;
            if (!found) {
                fprintf(stderr, "keyword %s does not lead to topic %zu\n", keyword.c_str(), t);
                abort();
            }
        }
    }
    for (size_t t = 0; t < book.topics.size(); t++) {
        size_t j = 0;
        for (const help::Paragraph &paragraph : book.topics[t].paragraphs)
            for (const help::Span &span : paragraph.spans) {
                if (span.kind != help::SpanKind::jump)
                    continue;
                if (j >= file.topics[t].jumps.size())
                    abort();
                uint32_t offset = 0;
                const help_reader::Jump &jump = file.topics[t].jumps[j++];
                if (jump.hash != help::ContextHash(span.target) ||
                    !help_reader::LookUpContext(bytes, file, jump.hash, &offset))
                    abort();
                int target = help_reader::TopicAt(file, offset);
                if (target < 0 || help::ContextHash(book.topics[target].name) != jump.hash)
                    abort();
            }
    }
    help_page_reader::Page page;
    if (!help_page_reader::Read(help::WriteHelpPage(book), &page, &problem)) {
        fprintf(stderr, "accepted source written as a broken page: %s\n", problem.c_str());
        abort();
    }
    if (page.topics.size() != book.topics.size() || page.title != book.title || page.notice != book.copyright ||
        page.index.size() != help::KeywordIndexOf(book).size())
        abort();
    for (size_t t = 0; t < book.topics.size(); t++)
        if (page.topics[t].title != book.topics[t].title ||
            page.topics[t].paragraphs.size() != book.topics[t].paragraphs.size())
            abort();
    return 0;
}
