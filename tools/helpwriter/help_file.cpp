// Writes a help book as a WinHelp 3.1 file: the outer header, then the internal files
// |SYSTEM, |FONT, |TOPIC, |CONTEXT and |TTLBTREE, then the directory that finds them.
// Topic text is stored uncompressed, one paragraph per text record; no record crosses a
// topic block.
#include "tools/helpwriter/help_book.h"

#include <string.h>

#include <algorithm>

namespace help {

namespace {

const uint32_t FILE_MAGIC = 0x00035F3F;
const uint32_t NONE = 0xFFFFFFFF;
const uint16_t TREE_MAGIC = 0x293B;
const uint16_t SYSTEM_MAGIC = 0x036C;
const uint16_t VERSION_MINOR = 21;   // the 3.1 layout
const uint16_t VERSION_MAJOR = 1;

const uint16_t SYSTEM_TITLE = 1;
const uint16_t SYSTEM_CONTENTS = 3;

const size_t BLOCK_BYTES = 4096;
const size_t BLOCK_HEADER_BYTES = 12;
const size_t BLOCK_DATA_BYTES = BLOCK_BYTES - BLOCK_HEADER_BYTES;
const uint32_t TOPICPOS_STRIDE = 0x4000;
const uint32_t TOPICOFFSET_STRIDE = 0x8000;

const size_t LINK_BYTES = 21;
const size_t TOPIC_HEADER_BYTES = 28;
const uint8_t RECORD_TOPIC_HEADER = 2;
const uint8_t RECORD_TEXT = 0x20;

// Commands inside a text record.
const uint8_t CMD_FONT = 0x80;
const uint8_t CMD_END_PARAGRAPH = 0x82;
const uint8_t CMD_END_HOTSPOT = 0x89;
const uint8_t CMD_JUMP = 0xE3;
const uint8_t CMD_END = 0xFF;

// Paragraph fields (the Bits word) and their values, in half-points.
const uint16_t PARA_SPACE_ABOVE = 0x0002;
const uint16_t PARA_LEFT_INDENT = 0x0010;
const uint16_t PARA_FIRST_INDENT = 0x0040;
const int SPACE_ABOVE = 6;
const int HEADING_SPACE_ABOVE = 2;
const int ITEM_INDENT = 28;
const int ITEM_FIRST_INDENT = -14;
const char BULLET[] = "\x95 ";   // U+2022 in Windows-1252, then a space

// The fonts of |FONT; text records select them by index.
struct FontDescriptor {
    uint8_t attributes;   // 1 bold
    uint8_t halfPoints;
    uint8_t family;       // 3 swiss
};
enum { FONT_PLAIN, FONT_BOLD, FONT_HEADING };
const FontDescriptor fonts[] = {{0, 20, 3}, {1, 20, 3}, {1, 28, 3}};
const char FACE_NAME[] = "Arial";
const size_t FACE_BYTES = 20;

void PutU8(std::string &out, unsigned v) { out.push_back(static_cast<char>(v & 0xFF)); }
void PutU16(std::string &out, unsigned v)
{
    PutU8(out, v);
    PutU8(out, v >> 8);
}
void PutU32(std::string &out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
void PutStringZ(std::string &out, const std::string &text)
{
    out += text;
    out.push_back('\0');
}
void SetU32(std::string &out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The compressed integers of text records.
void PutCompressedUShort(std::string &out, unsigned v)
{
    if (v < 128)
        PutU8(out, 2 * v);
    else
        PutU16(out, 2 * v + 1);
}
void PutCompressedShort(std::string &out, int v)
{
    if (v >= -64 && v < 64)
        PutU8(out, 2 * (v + 64));
    else
        PutU16(out, 2 * (v + 16384) + 1);
}
void PutCompressedLong(std::string &out, long v)
{
    if (v >= -16384 && v < 16384)
        PutU16(out, static_cast<unsigned>(2 * (v + 16384)));
    else
        PutU32(out, static_cast<uint32_t>(2 * (v + 0x40000000L) + 1));
}

// One text record's two parts: commands (LinkData1 after the paragraph info) and the
// strings drawn between them (LinkData2). Strings and commands strictly alternate.
struct TextRecord {
    uint16_t bits = 0;
    std::string fields;
    std::string commands;
    std::string strings;
    std::string pending;   // the string being gathered

    void Command(const std::string &bytes)
    {
        PutStringZ(strings, pending);
        pending.clear();
        commands += bytes;
    }
    void Font(int font)
    {
        std::string c;
        PutU8(c, CMD_FONT);
        PutU16(c, font);
        Command(c);
    }
    void Jump(uint32_t hash)
    {
        std::string c;
        PutU8(c, CMD_JUMP);
        PutU32(c, hash);
        Command(c);
    }
    void Finish()
    {
        Command(std::string(1, static_cast<char>(CMD_END_PARAGRAPH)));
        Command(std::string(1, static_cast<char>(CMD_END)));
    }
};

TextRecord HeadingRecord(const std::string &title)
{
    TextRecord r;
    r.bits = PARA_SPACE_ABOVE;
    PutCompressedShort(r.fields, HEADING_SPACE_ABOVE);
    r.Font(FONT_HEADING);
    r.pending = title;
    r.Finish();
    return r;
}

TextRecord ParagraphRecord(const Paragraph &paragraph)
{
    TextRecord r;
    r.bits = PARA_SPACE_ABOVE;
    PutCompressedShort(r.fields, SPACE_ABOVE);
    if (paragraph.item) {
        r.bits |= PARA_LEFT_INDENT | PARA_FIRST_INDENT;
        PutCompressedShort(r.fields, ITEM_INDENT);
        PutCompressedShort(r.fields, ITEM_FIRST_INDENT);
    }
    r.Font(FONT_PLAIN);
    if (paragraph.item)
        r.pending = BULLET;
    for (const Span &span : paragraph.spans) {
        switch (span.kind) {
        case SpanKind::text:
            r.pending += span.text;
            break;
        case SpanKind::bold:
            r.Font(FONT_BOLD);
            r.pending = span.text;
            r.Font(FONT_PLAIN);
            break;
        case SpanKind::jump:
            r.Jump(ContextHash(span.target));
            r.pending = span.text;
            r.Command(std::string(1, static_cast<char>(CMD_END_HOTSPOT)));
            break;
        }
    }
    r.Finish();
    return r;
}

// LinkData1 and LinkData2 of a text record.
void EncodeText(const TextRecord &r, std::string *data1, std::string *data2)
{
    std::string rest;
    PutCompressedUShort(rest, static_cast<unsigned>(r.strings.size()));   // TopicLength
    PutU8(rest, 0x00);
    PutU8(rest, 0x80);
    PutU16(rest, 0);   // paragraph id
    PutU16(rest, r.bits);
    rest += r.fields;
    rest += r.commands;
    data1->clear();
    PutCompressedLong(*data1, static_cast<long>(rest.size() + r.strings.size()));   // TopicSize
    *data1 += rest;
    *data2 = r.strings;
}

// One record of |TOPIC while it is being placed.
struct Record {
    uint8_t type;
    std::string data1;   // for a topic header filled in once positions are known
    std::string data2;
    uint32_t characters = 0;   // TopicLength of a text record
    size_t topic = 0;          // index of the topic (the trailing header: topic count)
    size_t block = 0;
    size_t offset = 0;         // in the block's data area
    uint32_t pos = 0;          // TOPICPOS
    size_t Bytes() const { return LINK_BYTES + data1.size() + data2.size(); }
};

// A B+ tree internal file's content: header and pages. Entries come sorted; keyBytes gives
// the length of the key at the start of an entry, which index pages repeat.
std::string BTree(const std::vector<std::string> &entries, uint16_t flags, uint16_t pageSize,
                  const char *structure, size_t (*keyBytes)(const std::string &))
{
    std::vector<std::string> pages;
    struct Node {
        uint16_t page;
        std::string firstKey;
    };
    std::vector<Node> level;

    // Leaves, linked both ways.
    size_t i = 0;
    do {
        std::string used;
        uint16_t count = 0;
        std::string firstKey = i < entries.size() ? entries[i].substr(0, keyBytes(entries[i])) : "";
        while (i < entries.size() && 8 + used.size() + entries[i].size() <= pageSize) {
            used += entries[i++];
            count++;
        }
        std::string page;
        PutU16(page, static_cast<unsigned>(pageSize - 8 - used.size()));
        PutU16(page, count);
        PutU16(page, 0xFFFF);
        PutU16(page, 0xFFFF);
        page += used;
        page.resize(pageSize, '\0');
        level.push_back({static_cast<uint16_t>(pages.size()), firstKey});
        pages.push_back(page);
    } while (i < entries.size());
    for (size_t p = 0; p < pages.size(); p++) {
        if (p > 0) {
            pages[p][4] = static_cast<char>((p - 1) & 0xFF);
            pages[p][5] = static_cast<char>((p - 1) >> 8);
        }
        if (p + 1 < pages.size()) {
            pages[p][6] = static_cast<char>((p + 1) & 0xFF);
            pages[p][7] = static_cast<char>((p + 1) >> 8);
        }
    }

    // Index levels until one page holds the root: each page names its first child in the
    // header, then the first key and page of each further child.
    uint16_t levels = 1;
    while (level.size() > 1) {
        std::vector<Node> upper;
        size_t n = 0;
        while (n < level.size()) {
            Node node = {static_cast<uint16_t>(pages.size()), level[n].firstKey};
            uint16_t first = level[n++].page;
            std::string used;
            uint16_t count = 0;
            while (n < level.size() && 6 + used.size() + level[n].firstKey.size() + 2 <= pageSize) {
                used += level[n].firstKey;
                PutU16(used, level[n].page);
                n++;
                count++;
            }
            std::string page;
            PutU16(page, static_cast<unsigned>(pageSize - 6 - used.size()));
            PutU16(page, count);
            PutU16(page, first);
            page += used;
            page.resize(pageSize, '\0');
            pages.push_back(page);
            upper.push_back(node);
        }
        level = upper;
        levels++;
    }

    std::string out;
    PutU16(out, TREE_MAGIC);
    PutU16(out, flags);
    PutU16(out, pageSize);
    std::string name(structure);
    name.resize(16, '\0');
    out += name;
    PutU16(out, 0);                 // must be zero
    PutU16(out, 0);                 // page splits
    PutU16(out, level[0].page);     // root page
    PutU16(out, 0xFFFF);            // must be -1
    PutU16(out, static_cast<unsigned>(pages.size()));
    PutU16(out, levels);
    PutU32(out, static_cast<uint32_t>(entries.size()));
    for (const std::string &page : pages)
        out += page;
    return out;
}

size_t FourByteKey(const std::string &) { return 4; }
size_t NameKey(const std::string &entry) { return strlen(entry.c_str()) + 1; }

std::string SystemFile(const Book &book, uint32_t date, uint32_t contentsOffset)
{
    std::string out;
    PutU16(out, SYSTEM_MAGIC);
    PutU16(out, VERSION_MINOR);
    PutU16(out, VERSION_MAJOR);
    PutU32(out, date);
    PutU16(out, 0);   // topic blocks of 4096 bytes, uncompressed
    PutU16(out, SYSTEM_TITLE);
    PutU16(out, static_cast<unsigned>(book.title.size() + 1));
    PutStringZ(out, book.title);
    PutU16(out, SYSTEM_CONTENTS);
    PutU16(out, 4);
    PutU32(out, contentsOffset);
    return out;
}

std::string FontFile()
{
    const size_t count = sizeof fonts / sizeof fonts[0];
    std::string out;
    PutU16(out, 1);
    PutU16(out, count);
    PutU16(out, 8);
    PutU16(out, 8 + FACE_BYTES);
    std::string face(FACE_NAME);
    face.resize(FACE_BYTES, '\0');
    out += face;
    for (const FontDescriptor &font : fonts) {
        PutU8(out, font.attributes);
        PutU8(out, font.halfPoints);
        PutU8(out, font.family);
        PutU16(out, 0);
        PutU8(out, 0);   // black on white
        PutU8(out, 0);
        PutU8(out, 0);
        PutU8(out, 0xFF);
        PutU8(out, 0xFF);
        PutU8(out, 0xFF);
    }
    return out;
}

// The records of every topic in order, ending with the empty topic header that readers
// need to see the last real topic.
std::vector<Record> TopicRecords(const Book &book)
{
    std::vector<Record> records;
    for (size_t t = 0; t <= book.topics.size(); t++) {
        Record header;
        header.type = RECORD_TOPIC_HEADER;
        header.topic = t;
        header.data1.assign(TOPIC_HEADER_BYTES, '\0');
        if (t < book.topics.size())
            PutStringZ(header.data2, book.topics[t].title);
        else
            PutStringZ(header.data2, "");
        records.push_back(header);
        if (t == book.topics.size())
            break;
        std::vector<TextRecord> texts = {HeadingRecord(book.topics[t].title)};
        for (const Paragraph &paragraph : book.topics[t].paragraphs)
            texts.push_back(ParagraphRecord(paragraph));
        for (const TextRecord &text : texts) {
            Record r;
            r.type = RECORD_TEXT;
            r.topic = t;
            EncodeText(text, &r.data1, &r.data2);
            r.characters = static_cast<uint32_t>(r.data2.size());
            records.push_back(r);
        }
    }
    return records;
}

// Places the records into blocks; a topic header stays in the block of its first text
// record, so that the topic's offset is that of its text. Returns the topics' TOPICOFFSETs.
std::vector<uint32_t> PlaceRecords(std::vector<Record> &records, size_t *blockCount)
{
    std::vector<uint32_t> topicOffsets;
    size_t block = 0, offset = 0;
    uint32_t characters = 0;
    for (size_t i = 0; i < records.size(); i++) {
        size_t need = records[i].Bytes();
        if (records[i].type == RECORD_TOPIC_HEADER && i + 1 < records.size())
            need += records[i + 1].Bytes();
        if (offset + need > BLOCK_DATA_BYTES) {
            block++;
            offset = 0;
            characters = 0;
        }
        records[i].block = block;
        records[i].offset = offset;
        records[i].pos = static_cast<uint32_t>(BLOCK_HEADER_BYTES + block * TOPICPOS_STRIDE + offset);
        if (records[i].type == RECORD_TOPIC_HEADER)
            topicOffsets.push_back(static_cast<uint32_t>(block * TOPICOFFSET_STRIDE + characters));
        offset += records[i].Bytes();
        characters += records[i].characters;
    }
    *blockCount = block + 1;
    return topicOffsets;
}

void FillTopicHeaders(std::vector<Record> &records)
{
    std::vector<size_t> headers;
    for (size_t i = 0; i < records.size(); i++)
        if (records[i].type == RECORD_TOPIC_HEADER)
            headers.push_back(i);
    for (size_t h = 0; h < headers.size(); h++) {
        size_t i = headers[h];
        bool trailing = h + 1 == headers.size();
        size_t end = trailing ? records.size() : headers[h + 1];
        uint32_t bytes = 0;
        for (size_t k = i; k < end; k++)
            bytes += static_cast<uint32_t>(records[k].Bytes());
        std::string &d = records[i].data1;
        SetU32(d, 0, bytes);
        SetU32(d, 4, NONE);   // no browse sequence
        SetU32(d, 8, NONE);
        SetU32(d, 12, static_cast<uint32_t>(h));
        SetU32(d, 16, NONE);  // no non-scrolling region
        SetU32(d, 20, trailing ? NONE : records[i + 1].pos);
        SetU32(d, 24, trailing ? NONE : records[headers[h + 1]].pos);
    }
}

std::string TopicFile(const std::vector<Record> &records, size_t blockCount)
{
    std::string out(blockCount * BLOCK_BYTES, '\0');
    for (size_t b = 0; b < blockCount; b++) {
        uint32_t lastLink = NONE, firstLink = NONE, lastHeader = NONE;
        for (const Record &r : records) {
            if (r.block < b) {
                lastLink = r.pos;
                if (r.type == RECORD_TOPIC_HEADER)
                    lastHeader = r.pos;
            } else if (r.block == b && firstLink == NONE) {
                firstLink = r.pos;
            }
        }
        SetU32(out, b * BLOCK_BYTES, lastLink);
        SetU32(out, b * BLOCK_BYTES + 4, firstLink);
        SetU32(out, b * BLOCK_BYTES + 8, lastHeader);
    }
    for (size_t i = 0; i < records.size(); i++) {
        const Record &r = records[i];
        std::string link;
        PutU32(link, static_cast<uint32_t>(r.Bytes()));
        PutU32(link, static_cast<uint32_t>(r.data2.size()));
        PutU32(link, i == 0 ? NONE : records[i - 1].pos);
        PutU32(link, i + 1 == records.size() ? NONE : records[i + 1].pos);
        PutU32(link, static_cast<uint32_t>(LINK_BYTES + r.data1.size()));
        PutU8(link, r.type);
        link += r.data1;
        link += r.data2;
        out.replace(r.block * BLOCK_BYTES + BLOCK_HEADER_BYTES + r.offset, link.size(), link);
    }
    return out;
}

void AppendInternalFile(std::string &out, const std::string &content)
{
    PutU32(out, static_cast<uint32_t>(content.size() + 9));
    PutU32(out, static_cast<uint32_t>(content.size()));
    PutU8(out, 4);
    out += content;
}

}  // namespace

uint32_t ContextHash(const std::string &name)
{
    uint32_t h = 0;
    for (char c : name) {
        uint32_t v = 0;
        if (c >= 'A' && c <= 'Z')
            v = 17 + (c - 'A');
        else if (c >= 'a' && c <= 'z')
            v = 17 + (c - 'a');
        else if (c >= '1' && c <= '9')
            v = c - '0';
        else if (c == '0')
            v = 10;
        else if (c == '.')
            v = 12;
        else if (c == '_')
            v = 13;
        h = h * 43 + v;
    }
    return h;
}

bool IsContextName(const std::string &name)
{
    if (name.empty())
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_'))
            return false;
    return true;
}

size_t ParagraphRecordBytes(const Paragraph &paragraph)
{
    std::string data1, data2;
    EncodeText(ParagraphRecord(paragraph), &data1, &data2);
    return LINK_BYTES + data1.size() + data2.size();
}

std::string WriteHelpFile(const Book &book, uint32_t date)
{
    std::vector<Record> records = TopicRecords(book);
    size_t blockCount = 0;
    std::vector<uint32_t> offsets = PlaceRecords(records, &blockCount);
    FillTopicHeaders(records);

    std::vector<std::pair<int32_t, uint32_t>> contexts;
    for (size_t t = 0; t < book.topics.size(); t++)
        contexts.push_back({static_cast<int32_t>(ContextHash(book.topics[t].name)), offsets[t]});
    std::sort(contexts.begin(), contexts.end());   // signed, as the viewers compare
    std::vector<std::string> contextEntries, titleEntries;
    for (const auto &c : contexts) {
        std::string e;
        PutU32(e, static_cast<uint32_t>(c.first));
        PutU32(e, c.second);
        contextEntries.push_back(e);
    }
    for (size_t t = 0; t < book.topics.size(); t++) {
        std::string e;
        PutU32(e, offsets[t]);
        PutStringZ(e, book.topics[t].title);
        titleEntries.push_back(e);
    }

    struct Part {
        const char *name;
        std::string content;
        uint32_t at;
    };
    Part parts[] = {
        {"|SYSTEM", SystemFile(book, date, offsets[0]), 0},
        {"|FONT", FontFile(), 0},
        {"|TOPIC", TopicFile(records, blockCount), 0},
        {"|CONTEXT", BTree(contextEntries, 0x0002, 0x0800, "L4", FourByteKey), 0},
        {"|TTLBTREE", BTree(titleEntries, 0x0002, 0x0800, "Lz", FourByteKey), 0},
    };
    std::string out;
    PutU32(out, FILE_MAGIC);
    PutU32(out, 0);      // directory start, set below
    PutU32(out, NONE);   // no free list
    PutU32(out, 0);      // file size, set below
    for (Part &part : parts) {
        part.at = static_cast<uint32_t>(out.size());
        AppendInternalFile(out, part.content);
    }
    std::vector<std::string> directory;
    for (const Part &part : parts) {
        std::string e;
        PutStringZ(e, part.name);
        PutU32(e, part.at);
        directory.push_back(e);
    }
    std::sort(directory.begin(), directory.end(),
              [](const std::string &a, const std::string &b) { return strcmp(a.c_str(), b.c_str()) < 0; });
    SetU32(out, 4, static_cast<uint32_t>(out.size()));
    AppendInternalFile(out, BTree(directory, 0x0402, 0x0400, "z4", NameKey));
    SetU32(out, 12, static_cast<uint32_t>(out.size()));
    return out;
}

}  // namespace help
