#include "kit/text_field.h"

#include <string.h>

#include "engine/messages.h"
#include "kit/page_kit.h"

namespace {

// The edit control's own procedure, the same for every edit field of the pages.
WNDPROC editProc;
// The characters a value is written with.
bool (*valueCharacter)(char);

enum {
    // Room for the longest limit a checked field has (the equation's 253 characters).
    HELD_TEXT_BYTES = 256,
};

enum PasteVerdict { PASTE_TAKEN, PASTE_NOT_A_TEXT, PASTE_DOES_NOT_FIT, PASTE_REFUSED_CHARACTER };

FieldKind KindOf(HWND field)
{
    return static_cast<FieldKind>(GetWindowLongPtrA(field, GWLP_USERDATA) - 1);
}

bool IsValueCharacter(char c)
{
    return valueCharacter != nullptr && valueCharacter(c);
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The part of a clipboard text (ending within size bytes) that a field of that kind would
// take, and its length; PASTE_TAKEN when there is one. A one-line field drops one line end
// at the text's end (a line copied from an editor brings one), and refuses any other
// character below a blank; the equation field takes line ends and tabs; a number field takes
// only the characters of a value (refused: the comma when there is one, else the first).
PasteVerdict PastedPart(FieldKind kind, const char *text, SIZE_T size, size_t *length, char *refused)
{
    size_t n = 0;
    while (n < size && text[n] != '\0')
        n++;
    if (n == size)
        return PASTE_NOT_A_TEXT;
    *refused = 0;
    if (kind == ONE_LINE_FIELD) {
        if (n > 0 && text[n - 1] == '\n')
            n--;
        if (n > 0 && text[n - 1] == '\r')
            n--;
    }
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (kind == NUMBER_FIELD) {
            if (!IsValueCharacter(static_cast<char>(c)) && (*refused == 0 || c == ','))
                *refused = static_cast<char>(c);
        } else if (c < ' ' && !(kind == LINES_FIELD && (IsLineEnd(c) || c == '\t'))) {
            return PASTE_DOES_NOT_FIT;
        }
    }
    *length = n;
    return *refused != 0 ? PASTE_REFUSED_CHARACTER : PASTE_TAKEN;
}

// The pasted part in place of the selection, when it goes in whole: within the field's limit,
// and not cut by the field at its width or height (which it does without a word); else the
// field is put back as it was.
PasteVerdict PutIn(HWND field, const char *text, size_t length)
{
    DWORD from = 0, to = 0;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    size_t before = static_cast<size_t>(GetWindowTextLengthA(field));
    size_t limit = static_cast<size_t>(SendMessageA(field, EM_GETLIMITTEXT, 0, 0));
    size_t selected = to > from && to <= before ? to - from : 0;
    size_t expected = before - selected + length;
    char held[HELD_TEXT_BYTES];
    char pasted[HELD_TEXT_BYTES];
    if (expected > limit || before >= sizeof held || length >= sizeof pasted)
        return PASTE_DOES_NOT_FIT;
    GetWindowTextA(field, held, sizeof held);
    memcpy(pasted, text, length);
    pasted[length] = '\0';
    SendMessageA(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted));
    if (static_cast<size_t>(GetWindowTextLengthA(field)) >= expected)
        return PASTE_TAKEN;
    SetWindowTextA(field, held);
    SendMessageA(field, EM_SETSEL, from, to);
    return PASTE_DOES_NOT_FIT;
}

// The clipboard's text is checked and put in while the clipboard is held, so that it cannot
// change in between; what was refused is told once it is let go.
void OnPaste(HWND field)
{
    if (!OpenClipboard(field))
        return;
    HANDLE data = GetClipboardData(CF_TEXT);
    const char *text = data != nullptr ? static_cast<const char *>(GlobalLock(data)) : nullptr;
    if (text == nullptr) {
        CloseClipboard();
        return;
    }
    size_t length = 0;
    char refused = 0;
    PasteVerdict verdict = PastedPart(KindOf(field), text, GlobalSize(data), &length, &refused);
    if (verdict == PASTE_TAKEN)
        verdict = PutIn(field, text, length);
    GlobalUnlock(data);
    CloseClipboard();
    if (verdict == PASTE_DOES_NOT_FIT)
        ShowProgramMessage(programMessages[MSG_PASTE_NOT_TAKEN], MB_ICONINFORMATION | MB_OK);
    else if (verdict == PASTE_REFUSED_CHARACTER)
        TellRefusedCharacter(refused);
    else if (verdict == PASTE_NOT_A_TEXT)
        MessageBeep(MB_OK);
}

LRESULT CALLBACK CheckedFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PASTE:
        OnPaste(field);
        return 0;
    case WM_KEYDOWN:
        // The edit control pastes on Shift+Insert by itself, without a paste message.
        if (wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0) {
            OnPaste(field);
            return 0;
        }
        break;
    case WM_CHAR:
        // A number field takes the characters of a value as typed; keys below a blank
        // (Backspace, Enter, the editing keys) go on as before.
        if (KindOf(field) == NUMBER_FIELD && wParam >= ' ' &&
            (wParam > 0xFF || !IsValueCharacter(static_cast<char>(wParam)))) {
            TellRefusedCharacter(static_cast<char>(wParam));
            return 0;
        }
        break;
    }
    return CallWindowProcA(editProc, field, message, wParam, lParam);
}

}  // namespace

void MakeCheckedField(HWND field, FieldKind kind, int maxChars, bool (*isValueCharacter)(char))
{
    if (field == nullptr)
        return;
    if (isValueCharacter != nullptr)
        valueCharacter = isValueCharacter;
    SendMessageA(field, EM_SETLIMITTEXT, maxChars, 0);
    SetWindowLongPtrA(field, GWLP_USERDATA, kind + 1);
    WNDPROC previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CheckedFieldProc)));
    if (editProc == nullptr)
        editProc = previous;
}

void TellRefusedCharacter(char c)
{
    if (c == ',')
        ShowProgramMessage(programMessages[MSG_DECIMAL_COMMA], MB_ICONINFORMATION | MB_OK);
    else
        MessageBeep(MB_OK);
}
