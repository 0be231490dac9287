// Copy: the text of the page on show, made from its snapshot, handed to the clipboard as
// CF_TEXT.
#include <string.h>

#include "kit/page_kit.h"
#include "output/output.h"

namespace {

// The text is built in a movable block of the kind's size. When a text needs more, the
// block is made larger, so that nothing is cut; only when that fails is the text cut at
// the block's end. The two zero bytes that end the text always fit.
struct TextBlock : TextSink {
    HGLOBAL handle;
    char *bytes;
    SIZE_T size;
    SIZE_T length;

    void Append(const char *text, size_t count) override;
};

bool OpenBlock(TextBlock &block, SIZE_T size)
{
    block.handle = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block.handle == nullptr)
        return false;
    block.bytes = static_cast<char *>(GlobalLock(block.handle));
    if (block.bytes == nullptr) {
        GlobalFree(block.handle);
        return false;
    }
    block.size = size;
    block.length = 0;
    return true;
}

bool GrowBlock(TextBlock &block, SIZE_T needed)
{
    SIZE_T size = block.size;
    while (size < needed)
        size *= 2;
    GlobalUnlock(block.handle);
    HGLOBAL larger = GlobalReAlloc(block.handle, size, GMEM_MOVEABLE);
    if (larger != nullptr) {
        block.handle = larger;
        block.size = size;
    }
    block.bytes = static_cast<char *>(GlobalLock(block.handle));
    return larger != nullptr && block.bytes != nullptr;
}

void TextBlock::Append(const char *text, size_t count)
{
    if (bytes == nullptr)
        return;
    SIZE_T needed = length + count + 2;
    if (needed > size && !GrowBlock(*this, needed)) {
        if (bytes == nullptr)
            return;
        count = size - 2 - length;
    }
    memcpy(bytes + length, text, count);
    length += count;
}

}  // namespace

void CopyPageToClipboard(OutputKind kind, int blockBytes)
{
    if (kind == NO_OUTPUT)
        return;
    ReadPage(kind, &pageSnapshot);
    TextBlock block;
    if (!OpenBlock(block, blockBytes))
        return;
    WriteClipboardText(pageSnapshot, block);
    if (block.bytes == nullptr) {  // lost while growing
        GlobalFree(block.handle);
        return;
    }
    block.bytes[block.length] = '\0';
    block.bytes[block.length + 1] = '\0';
    GlobalUnlock(block.handle);
    HGLOBAL fitted = GlobalReAlloc(block.handle, block.length + 8, GMEM_MOVEABLE);
    if (fitted != nullptr)
        block.handle = fitted;

    // The clipboard owns the block only once it has taken it.
    if (!OpenClipboard(mainWindow)) {
        GlobalFree(block.handle);
        return;
    }
    EmptyClipboard();
    if (SetClipboardData(CF_TEXT, block.handle) == nullptr)
        GlobalFree(block.handle);
    CloseClipboard();
}
