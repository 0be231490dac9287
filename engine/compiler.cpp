// The equation compiler: checks an equation text and compiles its right side into one
// byte-code program per parenthesised group, over numbered value slots.
//
// Texts outside the language still compile to bounded programs: a ")" without a pending
// "(" is dropped, a "^" with nothing before it in its program is dropped, and letters or
// code bytes left out of place are read by the evaluator as operands of unused slots (or
// as nothing). No table is ever written past its end, whatever the text.
#include <stdio.h>
#include <string.h>

#include "engine/engine.h"
#include "engine/messages.h"

namespace {

enum { CODED_BYTES = EQUATION_TEXT_BYTES + 1 };  // room for the ending NUL of a full text

struct Keyword {
    const char *text;
    unsigned char code;
};

// Replaced in this order, so that "ACOS(" goes before "COS(" can match inside it.
const Keyword keywords[] = {
    {"SQR(", CODE_SQR},   {"LN(", CODE_LN},     {"LOG(", CODE_LOG},   {"EXP(", CODE_EXP},
    {"ABS(", CODE_ABS},   {"ACOS(", CODE_ACOS}, {"COSH(", CODE_COSH}, {"COS(", CODE_COS},
    {"ASIN(", CODE_ASIN}, {"SINH(", CODE_SINH}, {"SIN(", CODE_SIN},   {"ATAN(", CODE_ATAN},
    {"TANH(", CODE_TANH}, {"TAN(", CODE_TAN},   {"DEG(", CODE_DEG},   {"RAD(", CODE_RAD},
};
const int MAX_KEYWORD_USES = 16;

// The as-typed and the coded copy of the compacted text. operand[k] marks the positions
// where tokenizing wrote a marker byte: the markers of slots 13 and 46 are the same bytes
// as "=" and "^", and only this flag tells them apart.
struct CodedText {
    char typed[CODED_BYTES];
    unsigned char coded[CODED_BYTES];
    bool operand[CODED_BYTES];
    int sourcePosition[CODED_BYTES];  // 1-based position in the equation text
    int length;
    // A keyword left as letters because it was used more than MAX_KEYWORD_USES times: its
    // index in the keyword table and its position in the coded copy; -1 when none was.
    int overusedKeyword;
    int overusedAt;
};

enum LimitFault {
    NO_FAULT,
    NAME_TOO_LONG,
    NUMBER_TOO_LONG,
    TOO_MANY_VARIABLES,
    TOO_MANY_NUMBERS,
};

// Where tokenizing puts what it finds: the compiled equation's own tables, or scratch
// tables while the check looks for texts beyond the limits.
struct TokenTables {
    char *names[MAX_VARIABLES];
    int *variableSlots;
    char *constants[MAX_CONSTANTS];
    int *constantSlots;
    int variableCount;
    int constantCount;
    int slotCount;
    LimitFault fault;
    int faultPosition;
};

int TextLength(const char *text)
{
    int n = 0;
    while (n < EQUATION_TEXT_BYTES && text[n] != '\0')
        n++;
    return n;
}

bool IsLetter(unsigned char c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

unsigned char Marker(int slot)
{
    return static_cast<unsigned char>(OPERAND_BASE + slot);
}

// Steps 1 and 2: compaction and keyword replacement.
void PrepareText(CodedText &t)
{
    const char *source = workArea.equationText;
    int sourceLength = TextLength(source);
    int n = 0;

    for (int i = 0; i < sourceLength; i++) {
        unsigned char c = static_cast<unsigned char>(source[i]);
        if (c <= 0x20 || c >= 0x80)
            continue;
        t.typed[n] = static_cast<char>(c);
        t.coded[n] = (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
        t.sourcePosition[n] = i + 1;
        n++;
    }
    t.length = n;
    memset(t.typed + n, 0, CODED_BYTES - n);
    memset(t.coded + n, 0, CODED_BYTES - n);
    memset(t.operand, 0, sizeof t.operand);
    for (int i = n; i < CODED_BYTES; i++)
        t.sourcePosition[i] = sourceLength + 1;

    t.overusedKeyword = -1;
    t.overusedAt = 0;
    for (int w = 0; w < static_cast<int>(sizeof keywords / sizeof keywords[0]); w++) {
        const Keyword &keyword = keywords[w];
        int keyLength = static_cast<int>(strlen(keyword.text));
        int uses = 0;
        int k = 0;
        while (k + keyLength <= n) {
            if (memcmp(t.coded + k, keyword.text, keyLength) != 0) {
                k++;
                continue;
            }
            if (uses == MAX_KEYWORD_USES) {
                if (t.overusedKeyword < 0) {
                    t.overusedKeyword = w;
                    t.overusedAt = k;
                }
                break;
            }
            t.coded[k] = keyword.code;
            memset(t.coded + k + 1, ' ', keyLength - 2);
            k += keyLength;
            uses++;
        }
    }
}

void NoteFault(TokenTables &tables, LimitFault fault, int position)
{
    if (tables.fault == NO_FAULT) {
        tables.fault = fault;
        tables.faultPosition = position;
    }
}

void EndName(CodedText &t, TokenTables &tables, const char *name, int start, bool effects)
{
    for (int j = 0; j < tables.variableCount; j++) {
        if (SameNameIgnoringCase(name, tables.names[j])) {
            t.coded[start] = Marker(tables.variableSlots[j]);
            return;
        }
    }
    if (tables.variableCount == MAX_VARIABLES) {
        // The marker stays that of an unused slot; the check rejects such texts.
        NoteFault(tables, TOO_MANY_VARIABLES, t.sourcePosition[start]);
        return;
    }
    int i = tables.variableCount;
    memset(tables.names[i], 0, FIELD_BYTES);
    CopyField(tables.names[i], name, FIELD_CHARS);
    if (effects) {
        engineHost->ShowVariableRow(i, tables.names[i], compiledEquation.valueTexts[i]);
        if (i >= 1)
            engineHost->AddGraphVariable(tables.names[i]);
    }
    tables.variableSlots[i] = tables.slotCount;
    tables.variableCount++;
    tables.slotCount++;
}

void EndNumber(CodedText &t, TokenTables &tables, int start)
{
    if (tables.constantCount == MAX_CONSTANTS) {
        NoteFault(tables, TOO_MANY_NUMBERS, t.sourcePosition[start]);
        return;
    }
    tables.constantSlots[tables.constantCount] = tables.slotCount;
    tables.constantCount++;
    tables.slotCount++;
}

// Step 4: every name and number becomes one marker byte followed by blanks.
void Tokenize(CodedText &t, TokenTables &tables, bool effects)
{
    char name[FIELD_BYTES];
    int nameLength = 0, nameStart = 0, numberLength = 0, numberStart = 0;
    bool inName = false, inNumber = false, afterExponentE = false;

    for (int k = 0; k < CODED_BYTES; k++) {
        unsigned char c = t.coded[k];

        if (!inNumber) {
            if (IsLetter(c) || (inName && (IsDigit(c) || c == '_'))) {
                if (!inName) {
                    inName = true;
                    nameLength = 0;
                    nameStart = k;
                    t.coded[k] = Marker(tables.slotCount);
                    t.operand[k] = true;
                } else {
                    t.coded[k] = ' ';
                }
                if (nameLength < FIELD_CHARS)
                    name[nameLength++] = t.typed[k];
                else
                    NoteFault(tables, NAME_TOO_LONG, t.sourcePosition[nameStart]);
                name[nameLength] = '\0';
                continue;
            }
            if (inName) {
                inName = false;
                EndName(t, tables, name, nameStart, effects);
            }
        }

        bool belongs = IsDigit(c) || c == '.' || ((c == '+' || c == '-') && afterExponentE) ||
                       (c == 'E' && inNumber);
        if (belongs) {
            if (!inNumber) {
                inNumber = true;
                numberLength = 0;
                numberStart = k;
                t.coded[k] = Marker(tables.slotCount);
                t.operand[k] = true;
            } else {
                t.coded[k] = ' ';
            }
            if (numberLength < FIELD_CHARS) {
                if (tables.constantCount < MAX_CONSTANTS) {
                    tables.constants[tables.constantCount][numberLength] = static_cast<char>(c);
                    tables.constants[tables.constantCount][numberLength + 1] = '\0';
                }
                numberLength++;
            } else {
                NoteFault(tables, NUMBER_TOO_LONG, t.sourcePosition[numberStart]);
            }
            afterExponentE = (c == 'E');
            continue;
        }
        if (inNumber) {
            // The character that ends a number is not looked at as the start of a name.
            inNumber = false;
            afterExponentE = false;
            EndNumber(t, tables, numberStart);
        }
        if (c == '\0')
            break;
    }
}

int FindEqualSign(const CodedText &t)
{
    for (int k = 0; k < t.length; k++)
        if (t.coded[k] == '=' && !t.operand[k])
            return k;
    return -1;
}

int CountGroups(const CodedText &t)
{
    int equal = FindEqualSign(t), groups = 0;
    if (equal < 0)
        return 0;
    for (int k = equal + 1; k < t.length; k++)
        if (t.coded[k] == '(')
            groups++;
    return groups;
}

// Step 5, with operand flags carried into the programs for the power step.
void SplitPrograms(const CodedText &t, bool operand[MAX_PROGRAMS][PROGRAM_BYTES])
{
    CompiledEquation &e = compiledEquation;
    int writePosition[MAX_PROGRAMS] = {0};
    // A group that does not fit the tables stays in its parent program (-1 on the stack);
    // the check rejects such texts, this only keeps the compiler inside its tables.
    int stack[CODED_BYTES];
    int depth = 0, current = 0;

    for (int m = 0; m < MAX_PROGRAMS; m++)
        memset(e.programs[m], 0, PROGRAM_BYTES);
    e.programCount = 1;

    int equal = FindEqualSign(t);
    if (equal < 0)
        return;
    for (int k = equal + 1; k < t.length; k++) {
        unsigned char c = t.coded[k];
        if (c == '(') {
            int child = e.programCount;
            if (child < MAX_PROGRAMS && e.slotCount + child < MAX_SLOTS &&
                writePosition[current] < PROGRAM_BYTES - 1) {
                operand[current][writePosition[current]] = true;
                e.programs[current][writePosition[current]++] = Marker(e.slotCount + child);
                stack[depth++] = current;
                current = child;
                e.programCount++;
            } else {
                stack[depth++] = -1;
            }
        } else if (c == ')') {
            if (depth > 0) {
                int parent = stack[--depth];
                if (parent >= 0)
                    current = parent;
            }
        } else if (c <= 0x20) {
            // blanks left by tokenizing and keyword replacement
        } else if (writePosition[current] < PROGRAM_BYTES - 1) {
            operand[current][writePosition[current]] = t.operand[k];
            e.programs[current][writePosition[current]++] = c;
        }
    }
}

// Step 7: a, "^", b becomes the prefix form 0x91, a, b.
void RewritePowers(bool operand[MAX_PROGRAMS][PROGRAM_BYTES])
{
    for (int m = 0; m < MAX_PROGRAMS; m++) {
        unsigned char *program = compiledEquation.programs[m];
        bool *isOperand = operand[m];
        if (program[0] == '^' && !isOperand[0]) {
            memmove(program, program + 1, PROGRAM_BYTES - 1);
            memmove(isOperand, isOperand + 1, PROGRAM_BYTES - 1);
            program[PROGRAM_BYTES - 1] = '\0';
        }
        for (int i = 1; i < PROGRAM_BYTES && program[i] != '\0'; i++) {
            if (program[i] == '^' && !isOperand[i]) {
                program[i] = program[i - 1];
                isOperand[i] = isOperand[i - 1];
                program[i - 1] = CODE_POWER;
                isOperand[i - 1] = false;
            }
        }
    }
}

void ShowCheckMessage(const char *text)
{
    engineHost->ShowMessage(text);
}

// The grammar of the right side, read over the coded copy before tokenizing (blanks gone,
// keywords replaced by their code bytes), so that it sees the text exactly as the compiler
// does. The first fault found, left to right, is kept with its position.
enum GrammarFault {
    GRAMMAR_OK,
    MISSING_OPERATOR,
    SIGN_AFTER_OPERATOR,
    BAD_EXPONENT,
    BAD_BASE,
    VALUE_MISSING,
    VALUE_MISSING_AT_END,
    UNOPENED_GROUP,
    UNCLOSED_GROUP,
    NAME_WITHOUT_LETTER,
};

// The message of each fault; %d in it is the position of the offending character.
const MessageId grammarMessages[] = {
    MESSAGE_COUNT,  // none
    MSG_MISSING_OPERATOR,
    MSG_SIGN_AFTER_OPERATOR,
    MSG_BAD_EXPONENT,
    MSG_BAD_BASE,
    MSG_VALUE_MISSING,
    MSG_VALUE_MISSING_AT_END,
    MSG_UNOPENED_GROUP,
    MSG_UNCLOSED_GROUP,
    MSG_NAME_WITHOUT_LETTER,
};
static_assert(sizeof grammarMessages / sizeof grammarMessages[0] == NAME_WITHOUT_LETTER + 1,
              "one message per fault");

enum TokenKind {
    END_OF_TEXT,
    NAME_TOKEN,
    NUMBER_TOKEN,
    FUNCTION_TOKEN,  // a code byte, its blanks and the keyword's "("
    OPEN_TOKEN,
    CLOSE_TOKEN,
    PLUS_TOKEN,
    MINUS_TOKEN,
    TIMES_TOKEN,
    DIVIDE_TOKEN,
    POWER_TOKEN,
    OTHER_TOKEN,     // "_" where no name continues
};

struct GrammarReader {
    const CodedText &t;
    int k;          // start of the current token in the coded copy
    int next;       // the position after it
    TokenKind kind;
    GrammarFault fault;
    int faultAt;    // coded position of the offending token

    GrammarReader(const CodedText &text, int start) : t(text), k(start), next(start),
        kind(END_OF_TEXT), fault(GRAMMAR_OK), faultAt(0)
    {
        Advance();
    }

    unsigned char At(int i) const { return i < t.length ? t.coded[i] : 0; }

    // Reads the token that starts at next.
    void Advance()
    {
        k = next;
        while (k < t.length && t.coded[k] <= 0x20)
            k++;
        next = k + 1;
        unsigned char c = At(k);
        if (k >= t.length) {
            kind = END_OF_TEXT;
            next = k;
        } else if (IsLetter(c)) {
            while (IsLetter(At(next)) || IsDigit(At(next)) || At(next) == '_')
                next++;
            kind = NAME_TOKEN;
        } else if (IsDigit(c) || c == '.') {
            bool digits = IsDigit(c);
            while (IsDigit(At(next)) || At(next) == '.')
                digits = IsDigit(At(next++)) || digits;
            // An exponent: E directly after the digits, an optional sign, then digits.
            int e = next + 1;
            if (At(e) == '+' || At(e) == '-')
                e++;
            if (digits && At(next) == 'E' && IsDigit(At(e))) {
                next = e;
                while (IsDigit(At(next)))
                    next++;
            }
            kind = NUMBER_TOKEN;
        } else if (c >= CODE_SQR && c <= CODE_RAD) {
            while (next < t.length && At(next) != '(')
                next++;
            next++;
            kind = FUNCTION_TOKEN;
        } else {
            switch (c) {
            case '(': kind = OPEN_TOKEN; break;
            case ')': kind = CLOSE_TOKEN; break;
            case '+': kind = PLUS_TOKEN; break;
            case '-': kind = MINUS_TOKEN; break;
            case '*': kind = TIMES_TOKEN; break;
            case '/': kind = DIVIDE_TOKEN; break;
            case '^': kind = POWER_TOKEN; break;
            default: kind = OTHER_TOKEN; break;
            }
        }
    }

    bool Fail(GrammarFault f, int at)
    {
        if (fault == GRAMMAR_OK) {
            fault = f;
            faultAt = at;
        }
        return false;
    }

    // What stands where an expression has ended but its group or the text has not.
    bool FailAfterExpression()
    {
        if (kind == OTHER_TOKEN)
            return Fail(NAME_WITHOUT_LETTER, k);
        return Fail(MISSING_OPERATOR, k);
    }

    // A name, a number or a group: a factor's operand, or a power's exponent.
    bool Operand(bool exponent)
    {
        if (kind == NAME_TOKEN || kind == NUMBER_TOKEN) {
            Advance();
            return true;
        }
        if (kind == OPEN_TOKEN)
            return Group(k);
        if (kind == END_OF_TEXT)
            return Fail(VALUE_MISSING_AT_END, k);
        if (kind == OTHER_TOKEN)
            return Fail(NAME_WITHOUT_LETTER, k);
        if (exponent)
            return Fail(BAD_EXPONENT, k);
        if (kind == PLUS_TOKEN || kind == MINUS_TOKEN)
            return Fail(SIGN_AFTER_OPERATOR, k);
        return Fail(VALUE_MISSING, k);
    }

    // The current token opened a group (or a function) at opening: an expression and ")".
    bool Group(int opening)
    {
        Advance();
        if (!Expression())
            return false;
        if (kind == CLOSE_TOKEN) {
            Advance();
            return true;
        }
        if (kind == END_OF_TEXT)
            return Fail(UNCLOSED_GROUP, opening);
        return FailAfterExpression();
    }

    bool Factor()
    {
        if (kind == FUNCTION_TOKEN) {
            if (!Group(k))
                return false;
            if (kind == POWER_TOKEN)
                return Fail(BAD_BASE, k);
            return true;
        }
        if (!Operand(false))
            return false;
        if (kind != POWER_TOKEN)
            return true;
        Advance();
        if (!Operand(true))
            return false;
        if (kind == POWER_TOKEN)
            return Fail(BAD_BASE, k);
        return true;
    }

    bool Term()
    {
        if (!Factor())
            return false;
        while (kind == TIMES_TOKEN || kind == DIVIDE_TOKEN) {
            Advance();
            if (!Factor())
                return false;
        }
        return true;
    }

    bool Expression()
    {
        if (kind == PLUS_TOKEN || kind == MINUS_TOKEN)
            Advance();
        if (!Term())
            return false;
        while (kind == PLUS_TOKEN || kind == MINUS_TOKEN) {
            Advance();
            if (!Term())
                return false;
        }
        return true;
    }

    // The whole right side.
    bool RightSide()
    {
        if (!Expression())
            return false;
        if (kind == END_OF_TEXT)
            return true;
        if (kind == CLOSE_TOKEN)
            return Fail(UNOPENED_GROUP, k);
        return FailAfterExpression();
    }
};

// The first character of the left side (before the equal sign at equal) that is not part
// of one name, or the equal sign itself for an empty left side; -1 for one name.
int LeftSideFault(const CodedText &t, int equal)
{
    if (equal == 0 || !IsLetter(t.coded[0]))
        return 0;
    for (int k = 1; k < equal; k++)
        if (!IsLetter(t.coded[k]) && !IsDigit(t.coded[k]) && t.coded[k] != '_')
            return k;
    return -1;
}

}  // namespace

bool SameNameIgnoringCase(const char *a, const char *b)
{
    for (;; a++, b++) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
        if (x == '\0')
            return true;
    }
}

int CheckEquationSyntax()
{
    const char *text = workArea.equationText;
    int length = TextLength(text);
    int opening = 0, closing = 0, equals = 0;
    char message[160];

    for (int i = 0; i < length; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '(')
            opening++;
        else if (c == ')')
            closing++;
        else if (c == '=')
            equals++;
        bool invalid = (c < 0x20 && c != '\r' && c != '\n') || c >= 0x7B ||
                       strchr("!\"#$%&',:;<>?@[\\]`", c) != nullptr;
        if (invalid) {
            char shown[2] = {static_cast<char>(c), '\0'};
            snprintf(message, sizeof message, programMessages[MSG_INVALID_CHARACTER],
                     shown, static_cast<int>(static_cast<signed char>(c)), i + 1);
            ShowCheckMessage(message);
            return 0;
        }
    }
    if (opening != closing) {
        snprintf(message, sizeof message, programMessages[MSG_UNBALANCED_PARENTHESES], opening, closing);
        ShowCheckMessage(message);
        return 0;
    }
    if (length > 0 && equals != 1) {
        ShowCheckMessage(programMessages[MSG_ONE_EQUAL_SIGN]);
        return 0;
    }

    // The tables are fixed: find the texts that would not fit them, on scratch copies.
    static CodedText coded;
    char names[MAX_VARIABLES][FIELD_BYTES] = {};
    char constants[MAX_CONSTANTS][FIELD_BYTES] = {};
    int variableSlots[MAX_VARIABLES], constantSlots[MAX_CONSTANTS];
    TokenTables tables = {};
    for (int i = 0; i < MAX_VARIABLES; i++)
        tables.names[i] = names[i];
    for (int i = 0; i < MAX_CONSTANTS; i++)
        tables.constants[i] = constants[i];
    tables.variableSlots = variableSlots;
    tables.constantSlots = constantSlots;

    PrepareText(coded);
    Tokenize(coded, tables, false);
    switch (tables.fault) {
    case NAME_TOO_LONG:
        snprintf(message, sizeof message, programMessages[MSG_NAME_TOO_LONG], tables.faultPosition);
        ShowCheckMessage(message);
        return 0;
    case NUMBER_TOO_LONG:
        snprintf(message, sizeof message, programMessages[MSG_NUMBER_TOO_LONG], tables.faultPosition);
        ShowCheckMessage(message);
        return 0;
    case TOO_MANY_VARIABLES:
        ShowCheckMessage(programMessages[MSG_TOO_MANY_VARIABLES]);
        return 0;
    case TOO_MANY_NUMBERS:
        ShowCheckMessage(programMessages[MSG_TOO_MANY_NUMBERS]);
        return 0;
    case NO_FAULT:
        break;
    }
    if (coded.overusedKeyword >= 0) {
        char name[8] = {};
        const char *keyword = keywords[coded.overusedKeyword].text;
        memcpy(name, keyword, strlen(keyword) - 1);
        snprintf(message, sizeof message, programMessages[MSG_TOO_MANY_USES], name, MAX_KEYWORD_USES);
        ShowCheckMessage(message);
        return 0;
    }
    int groups = CountGroups(coded);
    if (groups > MAX_PROGRAMS - 1) {
        ShowCheckMessage(programMessages[MSG_TOO_MANY_GROUPS]);
        return 0;
    }
    if (tables.slotCount + groups + 1 > MAX_SLOTS) {
        snprintf(message, sizeof message, programMessages[MSG_EQUATION_TOO_LONG], tables.slotCount + groups);
        ShowCheckMessage(message);
        return 0;
    }

    // The right side in the grammar: tokenizing wrote markers into the copy, so read it
    // afresh.
    PrepareText(coded);
    int equal = FindEqualSign(coded);
    if (equal < 0)
        return 1;  // the empty text
    GrammarReader reader(coded, equal + 1);
    if (!reader.RightSide()) {
        snprintf(message, sizeof message, programMessages[grammarMessages[reader.fault]],
                 coded.sourcePosition[reader.faultAt]);
        ShowCheckMessage(message);
        return 0;
    }
    // The equation means: the first variable equals the right side. A left side that is
    // not that one name ('1/F = ...', '0 = X^2 - 4') would be ignored without a word.
    int offending = LeftSideFault(coded, equal);
    if (offending >= 0) {
        snprintf(message, sizeof message, programMessages[MSG_LEFT_SIDE_NOT_A_NAME],
                 coded.sourcePosition[offending]);
        ShowCheckMessage(message);
        return 0;
    }
    return 1;
}

void CompileEquation()
{
    CompiledEquation &e = compiledEquation;
    static CodedText coded;
    static bool operand[MAX_PROGRAMS][PROGRAM_BYTES];

    PrepareText(coded);

    // Reset.
    for (int i = 0; i < MAX_CONSTANTS; i++)
        memset(e.constantTexts[i], 0, FIELD_BYTES);
    e.variableCount = 0;
    e.constantCount = 0;
    e.slotCount = 0;
    engineHost->ClearGraphVariables();

    TokenTables tables = {};
    for (int i = 0; i < MAX_VARIABLES; i++)
        tables.names[i] = e.variableNames[i];
    for (int i = 0; i < MAX_CONSTANTS; i++)
        tables.constants[i] = e.constantTexts[i];
    tables.variableSlots = e.variableSlots;
    tables.constantSlots = e.constantSlots;
    Tokenize(coded, tables, true);
    e.variableCount = tables.variableCount;
    e.constantCount = tables.constantCount;
    e.slotCount = tables.slotCount;

    memset(operand, 0, sizeof operand);
    SplitPrograms(coded, operand);
    for (int m = 0; m < e.programCount; m++)
        e.programTargets[m] = e.slotCount + m;
    RewritePowers(operand);

    for (int i = e.variableCount; i < MAX_VARIABLES; i++)
        engineHost->HideVariableRow(i);
    engineHost->FocusFirstValueField();

    for (int i = 0; i < e.constantCount; i++)
        e.slotValues[e.constantSlots[i]] = ReadLeadingNumber(e.constantTexts[i]);
    // The plan reads the constants' values: after they are set.
    PrepareEvaluation();

    e.selectedVariable = 0;
    engineHost->ResetGraph();
    engineHost->MarkEquationLoaded();
    engineHost->SendReturnCommand();
}
