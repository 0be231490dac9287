/*
 * Reads a Windows Help file held in memory and checks its structure strictly, stopping at the
 * first mismatch with a message. Read is the way in: it checks the file header, walks the
 * directory tree to find the internal files, then parses those it needs into a File. The order
 * matters, because text records are checked against the font count and keywords against the topics
 * already read. The B+ tree code is shared by the directory, the context, title and keyword trees.
 * LookUpContext descends the context tree again from the raw bytes, as a search for one hash.
 */
#include "tests/help/help_reader.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

namespace help_reader {

namespace {

// Stands for "no position" or "no offset" in 32-bit links, such as the previous record of the
// first record or the browse fields of a topic outside a sequence.
const uint32_t NONE = 0xFFFFFFFF;
// Size of a topic block as stored: a 12-byte header and 4084 bytes of compressed stream. Record
// positions use a different unit, 0x4000 per block, because they address decoded bytes.
const size_t BLOCK_BYTES = 4096;

// Bounds-checked little-endian reads over one byte string.
class Bytes {
public:
    // Keeps a reference to the string, not a copy, so the string must outlive this view and each
    // view made from it by Sub.
    Bytes(const std::string &data, size_t begin, size_t end) : data_(data), begin_(begin), end_(end) {}
    // Written with subtraction so that a huge at or n cannot wrap round in a sum. With a size of
    // 10, at 8 and n 3, the first test passes and the second compares 3 with the 2 bytes left,
    // giving false.
    bool Has(size_t at, size_t n) const { return at <= end_ - begin_ && n <= end_ - begin_ - at; }
    size_t Size() const { return end_ - begin_; }
    // The numeric reads do not test the range; the caller has to establish it first, by Has or by
    // a size checked earlier. The cast keeps bytes from 0x80 up from turning negative.
    unsigned U8(size_t at) const { return static_cast<unsigned char>(data_[begin_ + at]); }
    unsigned U16(size_t at) const { return U8(at) | (U8(at + 1) << 8); }
    uint32_t U32(size_t at) const { return U16(at) | (static_cast<uint32_t>(U16(at + 2)) << 16); }
    // A NUL-ended string starting at at and ending before limit; false when it does not end.
    bool StringZ(size_t at, size_t limit, std::string *out) const
    {
        // When no NUL turns up before limit, out still holds the characters read so far.
        out->clear();
        for (size_t i = at; i < limit; i++) {
            if (data_[begin_ + i] == '\0')
                return true;
            out->push_back(data_[begin_ + i]);
        }
        return false;
    }
    Bytes Sub(size_t at, size_t n) const { return Bytes(data_, begin_ + at, begin_ + at + n); }

private:
    const std::string &data_;
    size_t begin_, end_;
};

// Stores the message and returns false, so that "return fail(...)" both reports and ends a check.
// The text pointer must be valid whenever a check can fail.
struct Problem {
    std::string *text;
    bool operator()(const std::string &message) const
    {
        *text = message;
        return false;
    }
};

// A B+ tree internal file: its header, and its pages walked from the root, leaves in order.
struct Tree {
    // The level count includes the leaf level, so with levels equal to 1 the root is itself a
    // leaf.
    uint16_t flags = 0, pageSize = 0, root = 0, pages = 0, levels = 0;
    uint32_t entries = 0;
    std::string structure;
};

bool ReadTreeHeader(const Bytes &content, Tree *tree, const Problem &fail)
{
    if (!content.Has(0, 38))
        return fail("tree shorter than its header");
    if (content.U16(0) != 0x293B)
        return fail("tree magic wrong");
    tree->flags = static_cast<uint16_t>(content.U16(2));
    tree->pageSize = static_cast<uint16_t>(content.U16(4));
    std::string structure;
    // The structure string has the 16 bytes from 6 to 21. If it does not end there, the 16
    // characters kept match none of the structures the callers accept.
    content.StringZ(6, 22, &structure);
    tree->structure = structure;
    tree->root = static_cast<uint16_t>(content.U16(26));
    if (content.U16(28) != 0xFFFF)
        return fail("tree must-be-minus-one field wrong");
    tree->pages = static_cast<uint16_t>(content.U16(30));
    tree->levels = static_cast<uint16_t>(content.U16(32));
    tree->entries = content.U32(34);
    // The exact size is what lets Page cut out a page below the page count without a check of its
    // own. Three pages of 0x0800 bytes, for example, need 38 + 6144 = 6182 bytes.
    if (tree->pageSize < 16 || content.Size() != 38 + static_cast<size_t>(tree->pages) * tree->pageSize)
        return fail("tree size is not header + pages");
    // A tree with no pages fails here too, since no root is below zero.
    if (tree->root >= tree->pages || tree->levels == 0 || tree->levels > 8)
        return fail("tree root or levels wrong");
    return true;
}

// The page number must be below tree.pages; callers test each link before following it.
Bytes Page(const Bytes &content, const Tree &tree, unsigned page)
{
    return content.Sub(38 + static_cast<size_t>(page) * tree.pageSize, tree.pageSize);
}

// The length of a leaf entry and of an index key for each kind of tree.
size_t EntryBytes(const Tree &tree, const Bytes &page, size_t at, size_t limit)
{
    std::string text;
    if (tree.structure == "z4")
        return page.StringZ(at, limit, &text) ? text.size() + 1 + 4 : 0;
    if (tree.structure == "i24")
        return page.StringZ(at, limit, &text) ? text.size() + 1 + 2 + 4 : 0;
    if (tree.structure == "Lz")
        return at + 4 <= limit && page.StringZ(at + 4, limit, &text) ? 4 + text.size() + 1 : 0;
    return 8;   // L4
}
// Gives the key alone, without the child page number that follows it on an index page. Zero again
// means a string that does not end; trees keyed by a number have 4-byte keys.
size_t KeyBytes(const Tree &tree, const Bytes &page, size_t at, size_t limit)
{
    std::string text;
    if (tree.structure == "z4" || tree.structure == "i24")
        return page.StringZ(at, limit, &text) ? text.size() + 1 : 0;
    return 4;
}

// Leaf entries of the whole tree, by descending to the leftmost leaf and following the
// leaves' links; every index page on the way is checked too. leaves, when asked for, gets
// each leaf's page and the number of its first entry.
struct Leaf {
    unsigned page;
    uint32_t firstEntry;
};
// The entries are views into the string behind content. The vector must be empty on entry, because
// its size is used both to number the leaves' first entries and to check the header's total.
bool TreeEntries(const Bytes &content, const Tree &tree, std::vector<Bytes> *entries, const Problem &fail,
                 std::vector<Leaf> *leaves = nullptr)
{
    unsigned page = tree.root;
    // Runs levels - 1 times, so a tree of one level goes straight to the leaf loop with the root
    // as its page.
    for (unsigned level = 1; level < tree.levels; level++) {
        Bytes p = Page(content, tree, page);
        unsigned count = p.U16(2);
        // An index page starts with 6 bytes: free-byte count, key count and leftmost child. After
        // them each key is followed by a 2-byte child page.
        size_t at = 6;
        for (unsigned i = 0; i < count; i++) {
            size_t key = KeyBytes(tree, p, at, tree.pageSize);
            if (key == 0 || at + key + 2 > tree.pageSize)
                return fail("index page entry runs past its page");
            at += key + 2;
        }
        // The count must equal what is left after the last key: a 0x0800-byte page whose entries
        // end at 100 has 1948 free bytes.
        if (p.U16(0) != tree.pageSize - at)
            return fail("index page free-byte count wrong");
        page = p.U16(4);
        if (page >= tree.pages)
            return fail("index page names a page that is not there");
    }
    // Links come from the data, so a leaf could point back to an earlier one; marking each visited
    // page makes the loop end.
    std::vector<bool> seen(tree.pages, false);
    // The first leaf must have 0xFFFF as its previous link, which reads as -1 in 16 signed bits.
    int previous = -1;
    while (true) {
        if (seen[page])
            return fail("leaf pages link in a loop");
        seen[page] = true;
        // Recorded before this page's entries are added, so the current size is the number of its
        // first entry.
        if (leaves != nullptr)
            leaves->push_back({page, static_cast<uint32_t>(entries->size())});
        Bytes p = Page(content, tree, page);
        unsigned count = p.U16(2);
        if (static_cast<int16_t>(p.U16(4)) != previous)
            return fail("leaf's previous-page link wrong");
        // Leaf pages have an 8-byte header, two more than index pages, since they carry both a
        // previous and a next link.
        size_t at = 8;
        for (unsigned i = 0; i < count; i++) {
            size_t n = EntryBytes(tree, p, at, tree.pageSize);
            if (n == 0 || at + n > tree.pageSize)
                return fail("leaf entry runs past its page");
            entries->push_back(p.Sub(at, n));
            at += n;
        }
        if (p.U16(0) != tree.pageSize - at)
            return fail("leaf free-byte count wrong");
        for (size_t i = at; i < tree.pageSize; i++)
            if (p.U8(i) != 0)
                return fail("leaf page not zero after its entries");
        int next = static_cast<int16_t>(p.U16(6));
        if (next == -1)
            break;
        // The link was read as signed, so page numbers from 0x8000 up come out negative and are
        // refused, apart from 0xFFFF, which ended the loop above.
        if (next < 0 || next >= tree.pages)
            return fail("leaf's next-page link wrong");
        previous = static_cast<int>(page);
        page = static_cast<unsigned>(next);
    }
    if (entries->size() != tree.entries)
        return fail("tree entry count wrong");
    return true;
}

// The compressed integers of text records.
bool CompressedUShort(const Bytes &b, size_t *at, size_t end, unsigned *v)
{
    if (*at >= end)
        return false;
    if ((b.U8(*at) & 1) == 0) {
        *v = b.U8(*at) / 2;
        *at += 1;
        return true;
    }
    if (*at + 2 > end)
        return false;
    *v = b.U16(*at) / 2;
    *at += 2;
    return true;
}
// As for the unsigned form, but with a bias to allow negatives: one byte covers -64 to 63, two
// bytes -16384 to 16383. The byte 0x80 is 128, halved to 64, and so gives 0.
bool CompressedShort(const Bytes &b, size_t *at, size_t end, int *v)
{
    if (*at >= end)
        return false;
    if ((b.U8(*at) & 1) == 0) {
        *v = static_cast<int>(b.U8(*at) / 2) - 64;
        *at += 1;
        return true;
    }
    if (*at + 2 > end)
        return false;
    *v = static_cast<int>(b.U16(*at) / 2) - 16384;
    *at += 2;
    return true;
}
// The same scheme one size up, with two or four bytes. The bytes 0x14 0x80 make 32788, halved to
// 16394, less 16384 gives 10.
bool CompressedLong(const Bytes &b, size_t *at, size_t end, long *v)
{
    if (*at + 2 > end)
        return false;
    if ((b.U8(*at) & 1) == 0) {
        *v = static_cast<long>(b.U16(*at) / 2) - 16384;
        *at += 2;
        return true;
    }
    if (*at + 4 > end)
        return false;
    *v = static_cast<long>(b.U32(*at) / 2) - 0x40000000L;
    *at += 4;
    return true;
}

// A text record's commands and strings, alternating, into the topic being read.
bool ReadText(const Bytes &b, size_t d1, size_t d1End, size_t d2, size_t d2End, size_t fonts, Topic *topic,
              const Problem &fail)
{
    size_t at = d1;
    long topicSize;
    unsigned topicLength;
    if (!CompressedLong(b, &at, d1End, &topicSize))
        return fail("text record: sizes cut short");
    // TopicSize counts the bytes that come after itself, so the place where it ends has to be
    // kept.
    size_t afterSize = at;
    if (!CompressedUShort(b, &at, d1End, &topicLength))
        return fail("text record: sizes cut short");
    if (topicLength != d2End - d2)
        return fail("text record: TopicLength is not the length of its strings");
    if (topicSize != static_cast<long>((d1End - afterSize) + (d2End - d2)))
        return fail("text record: TopicSize wrong");
    if (at + 6 > d1End || b.U8(at) != 0x00 || b.U8(at + 1) != 0x80 || b.U16(at + 2) != 0)
        return fail("text record: paragraph info wrong");
    unsigned bits = b.U16(at + 4);
    at += 6;
    if (bits & ~0x0052u)
        return fail("text record: paragraph fields the writer never sets");
    // Each bit that is set brings one compressed value, in this order. The values are read only to
    // move past them to the first command.
    for (unsigned bit : {0x0002u, 0x0010u, 0x0040u}) {
        int value;
        if ((bits & bit) && !CompressedShort(b, &at, d1End, &value))
            return fail("text record: paragraph field cut short");
    }
    std::string paragraph, s;
    size_t strings = d2;
    unsigned font = 0;
    bool inJump = false;
    bool first = true;
    while (true) {
        if (!b.StringZ(strings, d2End, &s))
            return fail("text record: fewer strings than commands");
        strings += s.size() + 1;
        // Only the string ahead of the first command is held to this; it has to be present but
        // empty.
        if (!s.empty() && first)
            return fail("text record: text before the first font command");
        paragraph += s;
        // Strings shown in font 1 are collected as bold, one item per string, so a command in the
        // middle of a bold run splits it in two.
        if (font == 1 && !s.empty())
            topic->bold.push_back(s);
        // Appending to the last jump keeps its text whole when a font command falls inside the
        // hotspot.
        if (inJump)
            topic->jumps.back().text += s;
        first = false;
        if (at >= d1End)
            return fail("text record: commands end without 0xFF");
        unsigned command = b.U8(at++);
        if (command == 0xFF)
            break;
        switch (command) {
        case 0x80:
            if (at + 2 > d1End)
                return fail("text record: font command cut short");
            font = b.U16(at);
            at += 2;
            // The count comes from |FONT, which therefore has to be read before any topic text.
            if (font >= fonts)
                return fail("text record: font that |FONT does not have");
            break;
        // These two carry no operand. They separate strings, but nothing is added to the paragraph
        // in their place.
        case 0x82:
        case 0x81:
            break;
        // The 4-byte operand is kept with the jump as its target. Jumps cannot nest, so a single
        // flag is enough to track them.
        case 0xE3:
            if (at + 4 > d1End || inJump)
                return fail("text record: jump cut short or inside a jump");
            topic->jumps.push_back({b.U32(at), ""});
            inJump = true;
            at += 4;
            break;
        case 0x89:
            if (!inJump)
                return fail("text record: end of hotspot without one");
            inJump = false;
            break;
        default:
            return fail("text record: unknown command " + std::to_string(command));
        }
    }
    // Both lists must be used up exactly: no command bytes after 0xFF and no string without a
    // command.
    if (at != d1End)
        return fail("text record: bytes after 0xFF");
    if (strings != d2End)
        return fail("text record: more strings than commands");
    if (inJump)
        return fail("text record: hotspot not ended");
    topic->paragraphs.push_back(paragraph);
    return true;
}

// The browse fields of every topic name a topic's own offset or none, and the sequence they
// make runs both ways alike: a topic's next names it as its previous.
bool CheckBrowseSequence(File *file, const Problem &fail)
{
    // Gives the index of the first topic with exactly this offset, or -1.
    auto topicWithOffset = [&](uint32_t offset) {
        for (size_t t = 0; t < file->topics.size(); t++)
            if (file->topics[t].offset == offset)
                return static_cast<int>(t);
        return -1;
    };
    for (size_t t = 0; t < file->topics.size(); t++) {
        const Topic &topic = file->topics[t];
        for (uint32_t field : {topic.browseBack, topic.browseForward})
            if (field != NONE && topicWithOffset(field) < 0)
                return fail("|TOPIC: browse field of " + topic.title + " names no topic's offset");
        // The loop above has already returned for an offset without a topic, so the lookup cannot
        // give -1 here. If a topic at offset 0 names 0x50 as next, the topic at 0x50 must name 0
        // as previous.
        if (topic.browseForward != NONE && file->topics[topicWithOffset(topic.browseForward)].browseBack != topic.offset)
            return fail("|TOPIC: the topic after " + topic.title + " in the browse sequence does not lead back");
        if (topic.browseBack != NONE && file->topics[topicWithOffset(topic.browseBack)].browseForward != topic.offset)
            return fail("|TOPIC: the topic before " + topic.title + " in the browse sequence does not lead on");
    }
    return true;
}

// One block's LZ77 stream, the 4084 bytes after its header with the zero padding, decoded
// as the viewers do: a flag byte, then eight items, literal bytes (bit 0) or two-byte codes
// (bit 1) of 12 bits distance - 1 and 4 bits length - 3. A code may reach back only into
// what this block has decoded, and no block decodes past what a TOPICPOS can address.
bool DecodeBlock(const Bytes &stream, std::string *out, const Problem &fail)
{
    out->clear();
    size_t at = 0;
    while (at < stream.Size()) {
        unsigned flags = stream.U8(at++);
        // The stream may end partway through a group of eight; the flag bits left over are then
        // ignored.
        for (unsigned item = 0; item < 8 && at < stream.Size(); item++) {
            if ((flags & (1u << item)) == 0) {
                out->push_back(static_cast<char>(stream.U8(at++)));
                continue;
            }
            if (at + 2 > stream.Size())
                return fail("|TOPIC: LZ77 code cut short by the block's end");
            unsigned code = stream.U16(at);
            at += 2;
            // The code 0x2003, for example, means distance 3 + 1 = 4 and length 2 + 3 = 5.
            size_t distance = (code & 0x0FFF) + 1, length = (code >> 12) + 3;
            if (distance > out->size())
                return fail("|TOPIC: LZ77 code reaches back before its block");
            // Copied one byte at a time because length may exceed distance, so that the copy reads
            // bytes it has just written. After "ab", distance 2 and length 5 add "ababa".
            for (size_t k = 0; k < length; k++)
                out->push_back((*out)[out->size() - distance]);
        }
    }
    // Zero padding decodes as well, nine zero bytes giving eight, so the output can be longer than
    // the block's records. ReadTopics checks that this tail is zero.
    if (out->size() > 0x4000)
        return fail("|TOPIC: a block decodes to more than 16384 bytes");
    return true;
}

// Decodes all blocks, then follows the record chain from the first record, building topics and
// noting what each block header ought to say; the headers are compared at the end. A record
// position is block * 0x4000 + 12 + the offset in the decoded bytes, so 0x400C is the first record
// of the second block.
bool ReadTopics(const Bytes &content, File *file, const Problem &fail)
{
    if (content.Size() == 0 || content.Size() % BLOCK_BYTES != 0)
        return fail("|TOPIC is not whole 4096-byte blocks");
    file->topicBlocks = content.Size() / BLOCK_BYTES;
    std::vector<std::string> decoded(file->topicBlocks);
    for (size_t k = 0; k < file->topicBlocks; k++)
        if (!DecodeBlock(content.Sub(k * BLOCK_BYTES + 12, BLOCK_BYTES - 12), &decoded[k], fail))
            return false;
    std::vector<size_t> used(file->topicBlocks, 0);   // decoded bytes that records take
    // What the three header fields of each block should hold, filled in during the walk: its first
    // record, and the last record and last topic header before the block.
    std::vector<uint32_t> firstInBlock(file->topicBlocks, NONE), lastBefore(file->topicBlocks, NONE),
        lastHeaderBefore(file->topicBlocks, NONE);
    uint32_t pos = 12, previous = NONE, lastHeader = NONE;
    size_t block = 0;
    uint32_t characters = 0;
    bool trailing = false;
    std::vector<uint32_t> headerPositions;
    uint32_t expectedNextTopic = NONE;
    for (size_t count = 0;; count++) {
        // A record takes at least 21 bytes, so one block of 0x4000 decoded bytes has room for no
        // more than 780 of them.
        if (count > file->topicBlocks * 0x4000 / 21)
            return fail("|TOPIC: record chain does not end");
        // An offset below 12 would fall in the block header, which is not part of the decoded
        // bytes. The whole 21-byte record header must be there before its fields are read.
        size_t b = pos / 0x4000, inBlock = pos % 0x4000;
        if (b >= file->topicBlocks || inBlock < 12 || inBlock - 12 + 21 > decoded[b].size())
            return fail("|TOPIC: record position outside the blocks");
        if (b < block)
            return fail("|TOPIC: records go backwards");
        // Runs on entering a later block, before previous and lastHeader move on, so they still
        // describe the records before that block.
        for (size_t k = block + 1; k <= b; k++) {
            lastBefore[k] = previous;
            lastHeaderBefore[k] = lastHeader;
        }
        // Topic offsets count characters from the start of their block, so the count restarts with
        // each one.
        if (b != block)
            characters = 0;
        block = b;
        if (firstInBlock[b] == NONE)
            firstInBlock[b] = pos;
        Bytes data(decoded[b], 0, decoded[b].size());
        size_t at = inBlock - 12;
        // Records sit end to end: each starts where the last one in its block stopped, and the
        // first one in a block at decoded byte 0.
        if (at != used[b])
            return fail("|TOPIC: a record does not follow the one before it at " + std::to_string(pos));
        uint32_t size = data.U32(at), data2 = data.U32(at + 4), prev = data.U32(at + 8), next = data.U32(at + 12),
                 data1 = data.U32(at + 16);
        unsigned type = data.U8(at + 20);
        if (prev != previous)
            return fail("|TOPIC: PrevBlock wrong at " + std::to_string(pos));
        // data1 includes the 21 bytes of the record header, so a smaller value would put the end
        // of the first part before its start.
        if (data1 < 21 || size != data1 + data2 || !data.Has(at, size))
            return fail("|TOPIC: record sizes wrong or record crosses its block at " + std::to_string(pos));
        used[b] = at + size;
        size_t d1 = at + 21, d1End = at + data1, d2End = at + size;
        if (type == 2) {
            if (data1 != 21 + 28)
                return fail("|TOPIC: topic header of the wrong size");
            // The first header has no topic before it and so nothing to compare with.
            if (expectedNextTopic != NONE && expectedNextTopic != pos)
                return fail("|TOPIC: NextTopic of the topic before does not lead here");
            Topic topic;
            if (!data.StringZ(d1End, d2End, &topic.title))
                return fail("|TOPIC: topic title not ended");
            topic.pos = pos;
            // A topic offset is not a position: it is block * 0x8000 plus the string bytes of the
            // text records before it in the block. With 130 such bytes in the second block it is
            // 0x8000 + 130 = 0x8082.
            topic.offset = static_cast<uint32_t>(b * 0x8000 + characters);
            topic.browseBack = data.U32(d1 + 4);
            topic.browseForward = data.U32(d1 + 8);
            // Numbers start at 0 and equal the count of headers already passed; the trailing empty
            // header takes a number as well.
            if (data.U32(d1 + 12) != headerPositions.size())
                return fail("|TOPIC: topic numbers not in sequence");
            uint32_t scroll = data.U32(d1 + 20);
            expectedNextTopic = data.U32(d1 + 24);
            if (trailing)
                return fail("|TOPIC: a topic after the trailing empty header");
            // Only the last record has no next one, and it must be a header with an empty title
            // and no links. It closes the chain and is not added to the topics.
            if (next == NONE) {
                if (!topic.title.empty() || expectedNextTopic != NONE || scroll != NONE ||
                    topic.browseBack != NONE || topic.browseForward != NONE)
                    return fail("|TOPIC: the chain does not end with an empty topic header");
                trailing = true;
            } else {
                if (scroll != next)
                    return fail("|TOPIC: Scroll is not the next record");
                file->topics.push_back(topic);
            }
            headerPositions.push_back(pos);
            lastHeader = pos;
        } else if (type == 0x20) {
            // previous equals lastHeader only for the first text after a header, so later text of
            // the same topic may go on in another block.
            if (previous == lastHeader && lastHeader / 0x4000 != b)
                return fail("|TOPIC: a topic header and its first text in different blocks");
            if (file->topics.empty() || trailing)
                return fail("|TOPIC: text outside a topic");
            // The strings begin where the commands end, so d1End is passed for both. The paragraph
            // goes to the latest topic.
            if (!ReadText(data, d1, d1End, d1End, d2End, file->fonts, &file->topics.back(), fail))
                return false;
            // The whole string part counts, including the NUL after each string.
            characters += data2;
        } else {
            return fail("|TOPIC: record type " + std::to_string(type));
        }
        previous = pos;
        if (next == NONE)
            break;
        // Strictly forward, so the chain cannot loop.
        if (next <= pos)
            return fail("|TOPIC: NextBlock does not go forward");
        pos = next;
    }
    if (!trailing)
        return fail("|TOPIC: no trailing empty topic header");
    if (block + 1 != file->topicBlocks)
        return fail("|TOPIC: blocks after the last record");
    for (size_t k = 0; k < file->topicBlocks; k++) {
        size_t at = k * BLOCK_BYTES;
        // The first block has nothing before it, so two of its fields must be NONE.
        if (content.U32(at) != (k == 0 ? NONE : lastBefore[k]) || content.U32(at + 4) != firstInBlock[k] ||
            content.U32(at + 8) != (k == 0 ? NONE : lastHeaderBefore[k]))
            return fail("|TOPIC: header of block " + std::to_string(k) + " wrong");
        for (size_t i = used[k]; i < decoded[k].size(); i++)
            if (decoded[k][i] != '\0')
                return fail("|TOPIC: block " + std::to_string(k) + " not zero after its records");
        file->blockRecordBytes.push_back(used[k]);
    }
    // Left until the end because a topic may name one that comes later in the chain.
    return CheckBrowseSequence(file, fail);
}

bool ReadSystem(const Bytes &content, File *file, const Problem &fail)
{
    if (!content.Has(0, 12) || content.U16(0) != 0x036C)
        return fail("|SYSTEM magic wrong");
    file->minor = static_cast<uint16_t>(content.U16(2));
    file->major = static_cast<uint16_t>(content.U16(4));
    file->date = content.U32(6);
    file->flags = static_cast<uint16_t>(content.U16(10));
    if (file->minor != 21 || file->major != 1 || file->flags != 4)
        return fail("|SYSTEM version or flags not those of a 3.1 file with LZ77 topic blocks");
    size_t at = 12;
    bool titled = false, copyright = false;
    // A record of one ended string, DataSize its length with the NUL.
    auto stringRecord = [&](size_t at, unsigned size, std::string *out) {
        // Comparing the length also refuses a NUL inside the record: "ab", NUL, "c", NUL has size
        // 5 but reads as a string of 2. An empty string of size 1 passes; callers that need text
        // test for it.
        return size > 0 && content.StringZ(at, at + size, out) && out->size() + 1 == size;
    };
    while (at < content.Size()) {
        if (!content.Has(at, 4))
            return fail("|SYSTEM record header cut short");
        unsigned type = content.U16(at), size = content.U16(at + 2);
        at += 4;
        // Tested once here, so the branches below can read anywhere within size.
        if (!content.Has(at, size))
            return fail("|SYSTEM record runs past the file");
        std::string text;
        if (type == 1) {
            if (titled || !stringRecord(at, size, &file->title))
                return fail("|SYSTEM title is not one ended string, once");
            titled = true;
        } else if (type == 2) {
            if (copyright || !stringRecord(at, size, &file->copyright) || file->copyright.empty())
                return fail("|SYSTEM copyright is not one ended string, once");
            copyright = true;
        } else if (type == 3) {
            // hasContents also serves as the mark that the record has been seen.
            if (size != 4 || file->hasContents)
                return fail("|SYSTEM contents record not 4 bytes, once");
            file->hasContents = true;
            file->contents = content.U32(at);
        } else if (type == 4) {
            if (!stringRecord(at, size, &text) || text.empty())
                return fail("|SYSTEM config record is not one ended macro");
            // Macros are the one kind of record that may repeat, and they keep the file's order.
            file->macros.push_back(text);
        } else {
            return fail("|SYSTEM record of a type the writer never writes");
        }
        at += size;
    }
    if (!titled)
        return fail("|SYSTEM has no title");
    return true;
}

bool ReadFonts(const Bytes &content, File *file, const Problem &fail)
{
    if (!content.Has(0, 8))
        return fail("|FONT header cut short");
    unsigned faces = content.U16(0), descriptors = content.U16(2), facesAt = content.U16(4),
             descriptorsAt = content.U16(6);
    // The face names share the space before the descriptors in slots of equal width, so it must
    // divide evenly: two faces from 8 to 72 have 32 bytes each.
    if (faces == 0 || facesAt >= 12 || descriptorsAt < facesAt || (descriptorsAt - facesAt) % faces != 0)
        return fail("|FONT offsets wrong");
    // Descriptors are 11 bytes each and end the file, so this also keeps the reads in the loop
    // below inside the content.
    if (content.Size() != descriptorsAt + 11u * descriptors)
        return fail("|FONT size is not that of its descriptors");
    for (unsigned d = 0; d < descriptors; d++)
        if (content.U16(descriptorsAt + 11 * d + 3) >= faces)
            return fail("|FONT descriptor names a face that is not there");
    // Kept as the limit for the font numbers in topic text.
    file->fonts = descriptors;
    return true;
}

// The Index's order, as the help compilers sort it: case folded, and a letter or digit after
// any other character.
std::vector<unsigned> KeywordKey(const std::string &keyword)
{
    std::vector<unsigned> key;
    for (unsigned char c : keyword) {
        unsigned folded = tolower(c);
        // Adding 0x100 lifts letters and digits above all other byte values, so "a-b" sorts before
        // "ab". Keywords that differ only in case get equal keys.
        key.push_back(isalnum(folded) ? folded + 0x100 : folded);
    }
    return key;
}

// The keyword index: |KWBTREE of (keyword, count, offset into |KWDATA), |KWDATA the topic
// offsets, each keyword's own in order, |KWMAP the first keyword of every leaf page.
bool ReadKeywords(const Bytes &tree, const Bytes &data, const Bytes &map, File *file, const Problem &fail)
{
    Tree header;
    std::vector<Bytes> entries;
    std::vector<Leaf> leaves;
    if (!ReadTreeHeader(tree, &header, fail))
        return false;
    if (header.structure != "i24" || header.flags != 0x0002 || header.pageSize != 0x0800)
        return fail("|KWBTREE tree header wrong");
    if (!TreeEntries(tree, header, &entries, fail, &leaves))
        return false;
    file->keywordLevels = header.levels;
    // Where the next keyword's offsets must start. After a first keyword with 3 topics it is 12.
    uint32_t expected = 0;
    for (const Bytes &e : entries) {
        Keyword keyword;
        e.StringZ(0, e.Size(), &keyword.text);
        unsigned count = e.U16(keyword.text.size() + 1);
        uint32_t at = e.U32(keyword.text.size() + 3);
        if (keyword.text.empty() || count == 0)
            return fail("|KWBTREE: an empty keyword or one with no topic");
        // The order is strict, so a keyword that repeats the one before it, even in another case,
        // is refused.
        if (!file->keywords.empty() && !(KeywordKey(file->keywords.back().text) < KeywordKey(keyword.text)))
            return fail("|KWBTREE: keywords not sorted, or one twice: " + keyword.text);
        if (at != expected || !data.Has(at, 4 * count))
            return fail("|KWBTREE: the |KWDATA offset of " + keyword.text + " is not where the one before ends");
        expected += 4 * count;
        for (unsigned i = 0; i < count; i++) {
            uint32_t offset = data.U32(at + 4 * i);
            bool topic = false;
            for (const Topic &t : file->topics)
                topic = topic || t.offset == offset;
            if (!topic)
                return fail("|KWDATA: " + keyword.text + " leads to no topic's offset");
            // Strictly rising, so a topic is listed at most once under a keyword.
            if (!keyword.offsets.empty() && keyword.offsets.back() >= offset)
                return fail("|KWDATA: the topics of " + keyword.text + " are not in order");
            keyword.offsets.push_back(offset);
        }
        file->keywords.push_back(keyword);
    }
    if (expected != data.Size())
        return fail("|KWDATA is not the size of its keywords' topics");
    // The map is a 2-byte count and then 6 bytes per leaf, a 32-bit entry number and a 16-bit
    // page; three leaves make 20 bytes.
    if (!map.Has(0, 2) || map.U16(0) != leaves.size() || map.Size() != 2 + 6 * leaves.size())
        return fail("|KWMAP does not list the leaf pages of |KWBTREE");
    for (size_t i = 0; i < leaves.size(); i++)
        if (map.U32(2 + 6 * i) != leaves[i].firstEntry || map.U16(6 + 6 * i) != leaves[i].page)
            return fail("|KWMAP entry " + std::to_string(i) + " wrong");
    return true;
}

}  // namespace

// The pointer leads into the files vector and holds only while that vector is unchanged. Names
// must match exactly, case included.
const InternalFile *File::Find(const std::string &name) const
{
    for (const InternalFile &f : files)
        if (f.name == name)
            return &f;
    return nullptr;
}

// The result is reset first and then filled step by step, so after a failure it holds whatever was
// read before the mismatch. problem is written only on failure.
bool Read(const std::string &data, File *file, std::string *problem)
{
    Problem fail = {problem};
    *file = File();
    Bytes all(data, 0, data.size());
    if (!all.Has(0, 16) || all.U32(0) != 0x00035F3F)
        return fail("file magic wrong");
    if (all.U32(8) != NONE)
        return fail("a free list");
    file->size = all.U32(12);
    if (file->size != data.size())
        return fail("EntireFileSize is not the file's size");

    // Reads and checks the 9-byte header in front of an internal file; the content starts 9 bytes
    // after offset. The name is left alone, since it comes from the directory.
    auto internal = [&](uint32_t at, InternalFile *f) {
        if (!all.Has(at, 9))
            return fail("internal file header outside the file");
        f->offset = at;
        f->reserved = all.U32(at);
        f->used = all.U32(at + 4);
        if (f->reserved != f->used + 9)
            return fail("ReservedSpace is not UsedSpace + 9");
        if (!all.Has(at + 9, f->used))
            return fail("internal file runs past the end of the file");
        return true;
    };
    InternalFile directory;
    if (!internal(all.U32(4), &directory))
        return false;
    Bytes dirContent = all.Sub(directory.offset + 9, directory.used);
    Tree dirTree;
    std::vector<Bytes> entries;
    if (!ReadTreeHeader(dirContent, &dirTree, fail))
        return false;
    if (dirTree.structure != "z4" || dirTree.flags != 0x0402 || dirTree.pageSize != 0x0400)
        return fail("directory tree header wrong");
    if (!TreeEntries(dirContent, dirTree, &entries, fail))
        return false;
    for (const Bytes &e : entries) {
        InternalFile f;
        e.StringZ(0, e.Size(), &f.name);
        // Plain byte order, and strict, so two files of one name are refused.
        if (!file->files.empty() && strcmp(file->files.back().name.c_str(), f.name.c_str()) >= 0)
            return fail("directory not sorted");
        // The 32-bit file offset follows the name's NUL.
        if (!internal(e.U32(f.name.size() + 1), &f))
            return false;
        file->files.push_back(f);
    }
    // Internal files may not overlap one another or the directory.
    std::vector<InternalFile> all_files = file->files;
    all_files.push_back(directory);
    for (size_t i = 0; i < all_files.size(); i++) {
        if (all_files[i].offset < 16)
            return fail("internal file over the file header");
        for (size_t k = i + 1; k < all_files.size(); k++) {
            uint32_t a = all_files[i].offset, b = all_files[k].offset;
            // The ranges are half open, so files may touch. One at 16 with 100 bytes reserved ends
            // at 116, and another starting at 116 does not overlap it.
            if (a < b + all_files[k].reserved && b < a + all_files[i].reserved)
                return fail("internal files " + all_files[i].name + " and " + all_files[k].name + " overlap");
        }
    }
    // Uses the result of Find directly, so it may be called only for names known to be present.
    // The loop below settles that for the five needed files, and the count further down for the
    // keyword files.
    auto content = [&](const char *name) { const InternalFile *f = file->Find(name);
        return all.Sub(f->offset + 9, f->used); };
    for (const char *needed : {"|SYSTEM", "|FONT", "|TOPIC", "|CONTEXT", "|TTLBTREE"})
        if (file->Find(needed) == nullptr)
            return fail(std::string("no ") + needed);
    // The order of the calls is needed: ReadTopics checks font numbers against the count that
    // ReadFonts stores.
    if (!ReadSystem(content("|SYSTEM"), file, fail) || !ReadFonts(content("|FONT"), file, fail) ||
        !ReadTopics(content("|TOPIC"), file, fail))
        return false;

    Tree tree;
    std::vector<Bytes> leaves;
    Bytes contexts = content("|CONTEXT");
    if (!ReadTreeHeader(contexts, &tree, fail))
        return false;
    if (tree.structure != "L4" || tree.flags != 0x0002)
        return fail("|CONTEXT tree header wrong");
    if (!TreeEntries(contexts, tree, &leaves, fail))
        return false;
    file->contextLevels = tree.levels;
    for (const Bytes &e : leaves) {
        int32_t hash = static_cast<int32_t>(e.U32(0));
        // Hashes are compared as signed numbers, so 0xFFFFFFFF counts as -1 and comes before 0.
        if (!file->contexts.empty() && file->contexts.back().first >= hash)
            return fail("|CONTEXT not sorted by signed hash");
        file->contexts.push_back({hash, e.U32(4)});
    }
    // TreeEntries appends and then checks the total, so entries left from |CONTEXT would make the
    // title tree fail.
    leaves.clear();
    Bytes titles = content("|TTLBTREE");
    if (!ReadTreeHeader(titles, &tree, fail))
        return false;
    if (tree.structure != "Lz" || tree.flags != 0x0002)
        return fail("|TTLBTREE tree header wrong");
    if (!TreeEntries(titles, tree, &leaves, fail))
        return false;
    file->titleLevels = tree.levels;
    for (const Bytes &e : leaves) {
        std::string title;
        e.StringZ(4, e.Size(), &title);
        // Unlike the context hashes, these offsets are compared as unsigned.
        if (!file->titles.empty() && file->titles.back().first >= e.U32(0))
            return fail("|TTLBTREE not sorted by offset");
        file->titles.push_back({e.U32(0), title});
    }

    int keywordFiles = 0;
    for (const char *name : {"|KWBTREE", "|KWDATA", "|KWMAP"})
        keywordFiles += file->Find(name) != nullptr;
    // The keyword index is optional, but its three files come together or not at all.
    if (keywordFiles == 0)
        return true;
    if (keywordFiles != 3)
        return fail("a keyword index without all of |KWBTREE, |KWDATA and |KWMAP");
    return ReadKeywords(content("|KWBTREE"), content("|KWDATA"), content("|KWMAP"), file, fail);
}

// Finds one hash by descending through the index keys instead of walking the leaves. file must
// come from a successful Read of the same data, since offsets and links are used as they stand.
// offset is set only when the result is true.
bool LookUpContext(const std::string &data, const File &file, uint32_t hash, uint32_t *offset)
{
    const InternalFile *f = file.Find("|CONTEXT");
    if (f == nullptr)
        return false;
    Bytes content(data, f->offset + 9, f->offset + 9 + f->used);
    Tree tree;
    std::string ignored;
    if (!ReadTreeHeader(content, &tree, Problem{&ignored}))
        return false;
    int32_t sought = static_cast<int32_t>(hash);
    unsigned page = tree.root;
    for (unsigned level = 1; level < tree.levels; level++) {
        Bytes p = Page(content, tree, page);
        // Starts with the leftmost child and moves right past each key not above the sought hash.
        // With keys 10 and 20, a search for 15 takes the child after 10 and stops at 20.
        page = p.U16(4);
        for (unsigned i = 0; i < p.U16(2); i++) {
            if (static_cast<int32_t>(p.U32(6 + 6 * i)) > sought)
                break;
            page = p.U16(6 + 6 * i + 4);
        }
    }
    Bytes leaf = Page(content, tree, page);
    // Entries are 8 bytes, hash then topic offset, after the 8-byte leaf header.
    for (unsigned i = 0; i < leaf.U16(2); i++) {
        if (static_cast<int32_t>(leaf.U32(8 + 8 * i)) == sought) {
            *offset = leaf.U32(8 + 8 * i + 4);
            return true;
        }
    }
    return false;
}

// Gives the last topic in the list that starts at or before offset, or -1 when there is none. With
// topics at 0, 0x50 and 0x8000, the offset 0x60 gives index 1.
int TopicAt(const File &file, uint32_t offset)
{
    int found = -1;
    for (size_t t = 0; t < file.topics.size(); t++)
        if (file.topics[t].offset <= offset)
            found = static_cast<int>(t);
    return found;
}

// A file that cannot be opened and an empty one both give an empty string, which Read refuses as
// too short for a file header.
std::string ReadFileBytes(const std::string &path)
{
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
}

}  // namespace help_reader
