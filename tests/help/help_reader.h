// A small, strict reader of WinHelp 3.1 files, as the tests see them: it takes a file apart
// the way the help viewers do (directory, internal files, B+ trees, topic blocks, records)
// and refuses anything they would trip over, saying what and where.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace help_reader {

struct InternalFile {
    std::string name;
    uint32_t offset = 0;     // of its 9-byte header
    uint32_t reserved = 0;
    uint32_t used = 0;       // content bytes
};

struct Jump {
    uint32_t hash = 0;
    std::string text;
};

struct Topic {
    std::string title;
    uint32_t pos = 0;        // TOPICPOS of its header record
    uint32_t offset = 0;     // TOPICOFFSET
    uint32_t browseBack = 0xFFFFFFFF, browseForward = 0xFFFFFFFF;   // TOPICOFFSETs, or none
    std::vector<std::string> paragraphs;   // plain text of each text record
    std::vector<std::string> bold;         // texts drawn in the bold body font
    std::vector<Jump> jumps;
};

// An entry of the keyword index: as the Index lists it, and the offsets it leads to.
struct Keyword {
    std::string text;
    std::vector<uint32_t> offsets;
};

struct File {
    uint32_t size = 0;
    std::vector<InternalFile> files;       // in directory order
    uint16_t minor = 0, major = 0, flags = 0;
    uint32_t date = 0;
    std::string title;
    std::string copyright;
    std::vector<std::string> macros;       // |SYSTEM CONFIG records in order
    bool hasContents = false;
    uint32_t contents = 0;
    size_t fonts = 0;
    size_t topicBlocks = 0;
    std::vector<size_t> blockRecordBytes;  // decoded bytes of records in each topic block
    std::vector<Topic> topics;             // without the trailing empty header
    std::vector<std::pair<int32_t, uint32_t>> contexts;   // |CONTEXT leaves in order
    std::vector<std::pair<uint32_t, std::string>> titles; // |TTLBTREE leaves in order
    uint16_t contextLevels = 0, titleLevels = 0;
    std::vector<Keyword> keywords;         // |KWBTREE leaves in order, with |KWDATA
    uint16_t keywordLevels = 0;

    const InternalFile *Find(const std::string &name) const;
};

// False with a description of the first fault found.
bool Read(const std::string &bytes, File *file, std::string *problem);

// What a viewer does with a jump: the hash looked up in |CONTEXT by descending its B+ tree
// from the root, then the topic whose offset is the largest not above the one found.
bool LookUpContext(const std::string &bytes, const File &file, uint32_t hash, uint32_t *offset);
int TopicAt(const File &file, uint32_t offset);

// The bytes of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::string &path);

}  // namespace help_reader
