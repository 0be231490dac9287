#include "kit/list_typing.h"

#include <string.h>

namespace {

const DWORD TYPING_PAUSE = 1000;  // milliseconds: a longer pause starts a new search

bool SameLetter(char a, char b)
{
    char first[2] = {a, '\0'}, second[2] = {b, '\0'};
    return lstrcmpiA(first, second) == 0;
}

// Whether a character typed now goes on the letters typed before it (no pause between).
bool GoesOnTyping(const TypedSearch &search)
{
    return search.length > search.leadLength &&
           static_cast<DWORD>(GetMessageTime()) - search.lastTime <= TYPING_PAUSE;
}

// Selects the first entry that begins with the lead and the letters typed so far, as a
// selection by the keyboard does, telling the parent. Typing one letter over and over steps
// through the entries that begin with it.
void OnTypedCharacter(HWND list, TypedSearch *search, char c)
{
    if (!GoesOnTyping(*search) || search->length >= static_cast<int>(sizeof search->typed) - 1)
        search->length = search->leadLength;
    search->lastTime = static_cast<DWORD>(GetMessageTime());
    search->typed[search->length++] = c;
    search->typed[search->length] = '\0';

    bool oneLetterAgain = search->length > search->leadLength + 1;
    for (int i = search->leadLength; i < search->length; i++)
        oneLetterAgain = oneLetterAgain && SameLetter(search->typed[i], c);
    LRESULT current = SendMessageA(list, LB_GETCURSEL, 0, 0);
    LRESULT found;
    if (oneLetterAgain) {
        char letter[TYPED_SEARCH_BYTES];
        memcpy(letter, search->typed, search->leadLength);
        letter[search->leadLength] = c;
        letter[search->leadLength + 1] = '\0';
        found = SendMessageA(list, LB_FINDSTRING, current, reinterpret_cast<LPARAM>(letter));
    } else {
        found = SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(search->typed));
    }
    if (found == LB_ERR || found == current)
        return;
    SendMessageA(list, LB_SETCURSEL, found, 0);
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// A blank goes on a search being typed; alone it keeps the list's own meaning.
LRESULT CALLBACK TypedSearchProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    TypedSearch *search = reinterpret_cast<TypedSearch *>(GetWindowLongPtrA(list, GWLP_USERDATA));
    if (message == WM_CHAR && wParam <= 0xFF && (wParam > ' ' || (wParam == ' ' && GoesOnTyping(*search)))) {
        OnTypedCharacter(list, search, static_cast<char>(wParam));
        return 0;
    }
    return CallWindowProcA(search->listProcedure, list, message, wParam, lParam);
}

}  // namespace

void SearchTypedLetters(HWND list, TypedSearch *search, const char *lead)
{
    if (list == nullptr)
        return;
    size_t leadLength = strlen(lead);
    if (leadLength > 4)
        leadLength = 4;
    memcpy(search->typed, lead, leadLength);
    search->leadLength = static_cast<int>(leadLength);
    search->length = search->leadLength;
    search->typed[search->length] = '\0';
    search->lastTime = 0;
    SetWindowLongPtrA(list, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(search));
    search->listProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TypedSearchProc)));
}
