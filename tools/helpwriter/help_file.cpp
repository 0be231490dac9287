// Writes a help book as a WinHelp 3.1 file: the outer header, then the internal files
// |SYSTEM, |FONT, |TOPIC, |CONTEXT, |TTLBTREE and, when the book has keywords, the keyword
// index |KWBTREE, |KWDATA and |KWMAP, then the directory that finds them.
// Topic text is one paragraph per text record; no record crosses a topic block, and each
// block is compressed on its own (LZ77). Every topic is in one browse sequence, in book order
// (which follows the contents).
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
const uint16_t SYSTEM_COPYRIGHT = 2;
const uint16_t SYSTEM_CONTENTS = 3;
const uint16_t SYSTEM_CONFIG = 4;
const uint16_t SYSTEM_LZ77 = 4;   // |SYSTEM flags: LZ77 topic blocks of 4096 bytes
const char BROWSE_MACRO[] = "BrowseButtons()";

const size_t BLOCK_BYTES = 4096;
const size_t BLOCK_HEADER_BYTES = 12;
const size_t BLOCK_DATA_BYTES = BLOCK_BYTES - BLOCK_HEADER_BYTES;
const uint32_t TOPICPOS_STRIDE = 0x4000;
const uint32_t TOPICOFFSET_STRIDE = 0x8000;
// Decoded record bytes a block may take. With its zero padding, which decodes to at most one
// byte a byte, a block then never decodes past the 16384 bytes a TOPICPOS can address.
const size_t BLOCK_RECORD_BYTES = 16384 - BLOCK_DATA_BYTES;
// The most decoded bytes that always fit a block's data area, even stored as literals:
// one flag byte before every eight.
const size_t LITERAL_BLOCK_BYTES = BLOCK_DATA_BYTES * 8 / 9;

// The LZ77 of topic blocks: a code is 12 bits of distance - 1 and 4 bits of length - 3.
const size_t LZ_WINDOW = 4096;
const size_t LZ_MIN_MATCH = 3;
const size_t LZ_MAX_MATCH = 18;
const size_t LZ_HASH_SIZE = 4096;
const int LZ_CHAIN_LIMIT = 48;   // candidates looked at for one match: speed against size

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
// the length of the key at the start of an entry, which index pages repeat. The leaves are
// the first pages; firstOfLeaf, when asked for, gets the number of each leaf's first entry.
std::string BTree(const std::vector<std::string> &entries, uint16_t flags, uint16_t pageSize,
                  const char *structure, size_t (*keyBytes)(const std::string &),
                  std::vector<uint32_t> *firstOfLeaf = nullptr)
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
        if (firstOfLeaf != nullptr)
            firstOfLeaf->push_back(static_cast<uint32_t>(i));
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

void PutSystemString(std::string &out, uint16_t type, const std::string &text)
{
    PutU16(out, type);
    PutU16(out, static_cast<unsigned>(text.size() + 1));
    PutStringZ(out, text);
}

std::string SystemFile(const Book &book, uint32_t date, uint32_t contentsOffset)
{
    std::string out;
    PutU16(out, SYSTEM_MAGIC);
    PutU16(out, VERSION_MINOR);
    PutU16(out, VERSION_MAJOR);
    PutU32(out, date);
    PutU16(out, SYSTEM_LZ77);
    PutSystemString(out, SYSTEM_TITLE, book.title);
    if (!book.copyright.empty())
        PutSystemString(out, SYSTEM_COPYRIGHT, book.copyright);
    PutU16(out, SYSTEM_CONTENTS);
    PutU16(out, 4);
    PutU32(out, contentsOffset);
    PutSystemString(out, SYSTEM_CONFIG, BROWSE_MACRO);   // the << and >> buttons
    return out;
}

// The keyword index: |KWBTREE (each keyword with its count of topics and where their
// offsets start in |KWDATA), |KWDATA (those offsets, each keyword's in order) and |KWMAP
// (the first keyword of each leaf page). Keywords the same but for case are one, spelt as
// the first of them is.
struct KeywordIndex {
    std::string tree, data, map;
};

KeywordIndex KeywordFiles(const Book &book, const std::vector<uint32_t> &topicOffsets)
{
    KeywordIndex index;
    std::vector<std::string> entries;
    for (const IndexEntry &entry : KeywordIndexOf(book)) {
        uint32_t start = static_cast<uint32_t>(index.data.size());
        for (size_t topic : entry.topics)
            PutU32(index.data, topicOffsets[topic]);
        std::string e;
        PutStringZ(e, entry.keyword);
        PutU16(e, static_cast<unsigned>(entry.topics.size()));
        PutU32(e, start);
        entries.push_back(e);
    }
    std::vector<uint32_t> firstOfLeaf;
    index.tree = BTree(entries, 0x0002, 0x0800, "i24", NameKey, &firstOfLeaf);
    PutU16(index.map, static_cast<unsigned>(firstOfLeaf.size()));
    for (size_t page = 0; page < firstOfLeaf.size(); page++) {
        PutU32(index.map, firstOfLeaf[page]);
        PutU16(index.map, static_cast<unsigned>(page));
    }
    return index;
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

// Greedy LZ77 of one block's data: at each byte the longest earlier match in the window,
// found through chains of the positions that start with the same three bytes. Returns the
// stream; *fits is how many bytes of data its first `room` stored bytes decode to.
std::string Compress(const std::string &data, size_t room, size_t *fits)
{
    std::vector<int> head(LZ_HASH_SIZE, -1), previous(data.size(), -1);
    auto hashAt = [&](size_t i) {
        return ((static_cast<unsigned char>(data[i]) << 8) ^ (static_cast<unsigned char>(data[i + 1]) << 4) ^
                static_cast<unsigned char>(data[i + 2])) % LZ_HASH_SIZE;
    };
    auto insert = [&](size_t i) {
        if (i + LZ_MIN_MATCH <= data.size()) {
            size_t h = hashAt(i);
            previous[i] = head[h];
            head[h] = static_cast<int>(i);
        }
    };
    std::string out;
    size_t flagAt = 0;
    unsigned item = 8;
    *fits = 0;
    for (size_t i = 0; i < data.size();) {
        if (item == 8) {
            flagAt = out.size();
            out.push_back('\0');
            item = 0;
        }
        size_t bestLength = 0, bestDistance = 0;
        if (i + LZ_MIN_MATCH <= data.size()) {
            size_t most = std::min(LZ_MAX_MATCH, data.size() - i);
            int tries = LZ_CHAIN_LIMIT;
            for (int j = head[hashAt(i)]; j >= 0 && i - j <= LZ_WINDOW && tries-- > 0; j = previous[j]) {
                size_t length = 0;
                while (length < most && data[j + length] == data[i + length])
                    length++;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = i - j;
                    if (length == most)
                        break;
                }
            }
        }
        if (bestLength >= LZ_MIN_MATCH) {
            out[flagAt] = static_cast<char>(out[flagAt] | (1 << item));
            PutU16(out, static_cast<unsigned>(((bestLength - LZ_MIN_MATCH) << 12) | (bestDistance - 1)));
            for (size_t k = 0; k < bestLength; k++)
                insert(i + k);
            i += bestLength;
        } else {
            out.push_back(data[i]);
            insert(i);
            i++;
        }
        item++;
        if (out.size() <= room)
            *fits = i;
    }
    return out;
}

// Places the records into blocks, at most limits[b] decoded bytes in block b (the default
// past the end of limits); a topic header stays in the block of its first text record, so
// that the topic's offset is that of its text. Returns the topics' TOPICOFFSETs.
std::vector<uint32_t> PlaceRecords(std::vector<Record> &records, const std::vector<size_t> &limits,
                                   size_t *blockCount)
{
    std::vector<uint32_t> topicOffsets;
    size_t block = 0, offset = 0;
    uint32_t characters = 0;
    for (size_t i = 0; i < records.size(); i++) {
        size_t need = records[i].Bytes();
        if (records[i].type == RECORD_TOPIC_HEADER && i + 1 < records.size())
            need += records[i + 1].Bytes();
        size_t limit = block < limits.size() ? limits[block] : BLOCK_RECORD_BYTES;
        if (offset > 0 && offset + need > limit) {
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

// Fills in every topic header: its size, its neighbours in the browse sequence (every
// topic, in order), its number and where its text and the next topic are.
void FillTopicHeaders(std::vector<Record> &records, const std::vector<uint32_t> &topicOffsets)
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
        SetU32(d, 4, h > 0 && !trailing ? topicOffsets[h - 1] : NONE);
        SetU32(d, 8, h + 2 < headers.size() ? topicOffsets[h + 1] : NONE);
        SetU32(d, 12, static_cast<uint32_t>(h));
        SetU32(d, 16, NONE);  // no non-scrolling region
        SetU32(d, 20, trailing ? NONE : records[i + 1].pos);
        SetU32(d, 24, trailing ? NONE : records[headers[h + 1]].pos);
    }
}

// The decoded data of each block: its records, linked, one after another.
std::vector<std::string> BlockData(const std::vector<Record> &records, size_t blockCount)
{
    std::vector<std::string> blocks(blockCount);
    for (size_t i = 0; i < records.size(); i++) {
        const Record &r = records[i];
        std::string &link = blocks[r.block];
        PutU32(link, static_cast<uint32_t>(r.Bytes()));
        PutU32(link, static_cast<uint32_t>(r.data2.size()));
        PutU32(link, i == 0 ? NONE : records[i - 1].pos);
        PutU32(link, i + 1 == records.size() ? NONE : records[i + 1].pos);
        PutU32(link, static_cast<uint32_t>(LINK_BYTES + r.data1.size()));
        PutU8(link, r.type);
        link += r.data1;
        link += r.data2;
    }
    return blocks;
}

// A compressed block as the last layout made it, kept while its data stays the same.
struct StoredBlock {
    std::string data;
    std::string stream;
    size_t fits = 0;
};

// Lays the records out in blocks whose compressed form fits 4084 bytes. Links and browse
// fields depend on where records land, and the compressed size on those values, so a block
// that does not fit takes only what did and the layout is made again; the limit of a block
// only ever shrinks, and never below what fits uncompressed, so this ends.
std::vector<std::string> LayOutBlocks(std::vector<Record> &records, std::vector<uint32_t> *topicOffsets)
{
    std::vector<size_t> limits;
    std::vector<StoredBlock> stored;
    while (true) {
        size_t blockCount = 0;
        *topicOffsets = PlaceRecords(records, limits, &blockCount);
        FillTopicHeaders(records, *topicOffsets);
        std::vector<std::string> data = BlockData(records, blockCount);
        stored.resize(blockCount);
        limits.resize(blockCount, BLOCK_RECORD_BYTES);
        bool allFit = true;
        for (size_t b = 0; b < blockCount && allFit; b++) {
            if (stored[b].stream.empty() || stored[b].data != data[b]) {
                stored[b].data = data[b];
                stored[b].stream = Compress(data[b], BLOCK_DATA_BYTES, &stored[b].fits);
            }
            if (stored[b].stream.size() > BLOCK_DATA_BYTES) {
                limits[b] = std::max(LITERAL_BLOCK_BYTES, std::min(stored[b].fits, data[b].size() - 1));
                allFit = false;
            }
        }
        if (allFit) {
            std::vector<std::string> streams;
            for (size_t b = 0; b < blockCount; b++)
                streams.push_back(stored[b].stream);
            return streams;
        }
    }
}

// |TOPIC: each block its header, then its stream, padded with zeros to the full block.
std::string TopicFile(const std::vector<Record> &records, const std::vector<std::string> &streams)
{
    std::string out;
    for (size_t b = 0; b < streams.size(); b++) {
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
        PutU32(out, lastLink);
        PutU32(out, firstLink);
        PutU32(out, lastHeader);
        out += streams[b];
        out.resize((b + 1) * BLOCK_BYTES, '\0');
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

int CompareKeywords(const std::string &a, const std::string &b)
{
    auto rank = [](unsigned char c) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        return static_cast<unsigned>(c) + (alphanumeric ? 256u : 0u);
    };
    for (size_t i = 0; i < a.size() && i < b.size(); i++) {
        unsigned x = rank(static_cast<unsigned char>(a[i])), y = rank(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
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

std::vector<IndexEntry> KeywordIndexOf(const Book &book)
{
    struct Use {
        const std::string *keyword;
        size_t topic;
    };
    std::vector<Use> uses;
    for (size_t t = 0; t < book.topics.size(); t++)
        for (const std::string &keyword : book.topics[t].keywords)
            uses.push_back({&keyword, t});
    // A stable sort leaves each keyword's uses in book order, its first spelling first.
    std::stable_sort(uses.begin(), uses.end(),
                     [](const Use &a, const Use &b) { return CompareKeywords(*a.keyword, *b.keyword) < 0; });
    std::vector<IndexEntry> index;
    for (size_t u = 0; u < uses.size(); u++) {
        if (u == 0 || CompareKeywords(*uses[u].keyword, *uses[u - 1].keyword) != 0)
            index.push_back({*uses[u].keyword, {}});
        std::vector<size_t> &topics = index.back().topics;
        if (topics.empty() || topics.back() != uses[u].topic)   // named twice for one topic
            topics.push_back(uses[u].topic);
    }
    return index;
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
    std::vector<uint32_t> offsets;
    std::vector<std::string> streams = LayOutBlocks(records, &offsets);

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
    std::vector<Part> parts = {
        {"|SYSTEM", SystemFile(book, date, offsets[0]), 0},
        {"|FONT", FontFile(), 0},
        {"|TOPIC", TopicFile(records, streams), 0},
        {"|CONTEXT", BTree(contextEntries, 0x0002, 0x0800, "L4", FourByteKey), 0},
        {"|TTLBTREE", BTree(titleEntries, 0x0002, 0x0800, "Lz", FourByteKey), 0},
    };
    KeywordIndex keywords = KeywordFiles(book, offsets);
    if (!keywords.data.empty()) {
        parts.push_back({"|KWBTREE", keywords.tree, 0});
        parts.push_back({"|KWDATA", keywords.data, 0});
        parts.push_back({"|KWMAP", keywords.map, 0});
    }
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
