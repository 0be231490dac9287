// A sorted list box given entries one by one compares each new one with a dozen others
// through the system's collation and updates its scroll bar every time: for a file of
// 20,000 equations that is most of a second of start-up. A fill holds the entries instead,
// orders them once by the sort keys of the same case-blind comparison the list box uses
// (equal keys in the order they came), and inserts each at the end with redraw off, so that
// the list compares nothing, moves nothing and paints once. Without memory for the held
// entries or their keys the entries are added one by one as before.
#include "kit/list_fill.h"

#include <string.h>

#include <algorithm>

namespace {

const DWORD SORT_KEY_FLAGS = LCMAP_SORTKEY | NORM_IGNORECASE;

struct HeldEntry {
    LRESULT data;
    int keyAt;                      // where its sort key starts in the key block
    char *text;                     // textBytes of the text block
};

HWND fillList;
HeldEntry *held;                    // none while no fill runs
char *heldTexts;                    // the entries' texts, textBytes each
int heldCount, heldCapacity, textBytes;

void AddNow(HWND list, const char *text, LRESULT data)
{
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0)
        SendMessageA(list, LB_SETITEMDATA, at, data);
}

void *AllocateFromHeap(size_t bytes)
{
    return HeapAlloc(GetProcessHeap(), 0, bytes);
}

void ReturnToHeap(void *block)
{
    if (block != nullptr)
        HeapFree(GetProcessHeap(), 0, block);
}

// Inserts the held entries in the list's order; false (nothing inserted) when the sort keys
// could not be made.
bool InsertInOrder()
{
    int keyBytes = 0;
    for (int i = 0; i < heldCount; i++) {
        held[i].keyAt = keyBytes;
        int length = LCMapStringA(LOCALE_USER_DEFAULT, SORT_KEY_FLAGS, held[i].text, -1, nullptr, 0);
        if (length <= 0)
            return false;
        keyBytes += length;
    }
    BYTE *keys = static_cast<BYTE *>(AllocateFromHeap(keyBytes));
    int *order = static_cast<int *>(AllocateFromHeap(sizeof(int) * heldCount));
    bool made = keys != nullptr && order != nullptr;
    for (int i = 0; made && i < heldCount; i++) {
        int end = i + 1 < heldCount ? held[i + 1].keyAt : keyBytes;
        made = LCMapStringA(LOCALE_USER_DEFAULT, SORT_KEY_FLAGS, held[i].text, -1,
                            reinterpret_cast<char *>(keys + held[i].keyAt), end - held[i].keyAt) > 0;
        order[i] = i;
    }
    if (made) {
        // A sort key ends with its only zero byte.
        std::stable_sort(order, order + heldCount, [keys](int a, int b) {
            return strcmp(reinterpret_cast<const char *>(keys + held[a].keyAt),
                          reinterpret_cast<const char *>(keys + held[b].keyAt)) < 0;
        });
        SendMessageA(fillList, LB_INITSTORAGE, heldCount, heldCount * textBytes);
        for (int i = 0; i < heldCount; i++) {
            const HeldEntry &entry = held[order[i]];
            LRESULT at = SendMessageA(fillList, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(entry.text));
            if (at >= 0)
                SendMessageA(fillList, LB_SETITEMDATA, at, entry.data);
        }
    }
    ReturnToHeap(keys);
    ReturnToHeap(order);
    return made;
}

}  // namespace

void BeginListFill(HWND list, int count, int entryBytes)
{
    EndListFill();
    fillList = list;
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    if (count > 0 && entryBytes > 0) {
        held = static_cast<HeldEntry *>(AllocateFromHeap(sizeof(HeldEntry) * count));
        heldTexts = static_cast<char *>(AllocateFromHeap(static_cast<size_t>(entryBytes) * count));
    }
    if (held == nullptr || heldTexts == nullptr) {
        ReturnToHeap(held);
        ReturnToHeap(heldTexts);
        held = nullptr;
        heldTexts = nullptr;
    }
    heldCapacity = held != nullptr ? count : 0;
    heldCount = 0;
    textBytes = entryBytes;
}

void AddListEntry(const char *text, LRESULT data)
{
    if (fillList == nullptr)
        return;
    if (heldCount == heldCapacity) {
        AddNow(fillList, text, data);
        return;
    }
    HeldEntry &entry = held[heldCount];
    entry.data = data;
    entry.text = heldTexts + static_cast<size_t>(textBytes) * heldCount;
    heldCount++;
    lstrcpynA(entry.text, text, textBytes);
}

void EndListFill()
{
    if (fillList == nullptr)
        return;
    if (heldCount > 0 && !InsertInOrder())
        for (int i = 0; i < heldCount; i++)
            AddNow(fillList, held[i].text, held[i].data);
    ReturnToHeap(held);
    ReturnToHeap(heldTexts);
    held = nullptr;
    heldTexts = nullptr;
    heldCount = heldCapacity = 0;
    SendMessageA(fillList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(fillList, nullptr, TRUE);
    fillList = nullptr;
}
