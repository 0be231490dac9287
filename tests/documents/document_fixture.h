// A fixture for the documents' tests: a fresh work area, a host that records what the
// documents and the engine do to the pages, fresh program-wide state, and files of the
// test's own in the working folder.
#pragma once

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "documents/document_host.h"
#include "documents/equation_file.h"
#include "documents/reference_file.h"
#include "documents/silent_host.h"
#include "engine/engine.h"
#include "shell/shell_state.h"

// Replaces the window with a host that keeps the calls made to it as plain data, and builds and
// reads files as raw bytes. A test writes a file at eqnPath, runs the document functions and then
// compares host members, program-wide state or the bytes read back. The byte helpers state the
// expected layout apart from the code under test, so a misplaced field shows as a difference. The
// host and the work area are reached through program-wide variables, so SetUp must set them before
// a test calls the code.
typedef std::vector<unsigned char> Bytes;

struct TestHost : SilentHost {
    struct Entry {
        std::string text;
        int data;
    };
    std::string shownPath;
    std::vector<Entry> equationEntries;
    int selectedEntry = -1;
    std::string listCalls;  // the equations list's calls since it was last cleared
    std::vector<Entry> referenceEntries;
    int referenceListTop = -1, referenceListHeight = -1, referenceListShown = -1;
    std::vector<std::string> messages;
    std::string fields[MAX_VARIABLES];

    // EngineHost
    void ShowVariableRow(int row, const char *, const char *valueText) override
    {
        fields[row] = valueText;
    }
    void GetValueField(int row, char *text, int maxChars) override
    {
        CopyField(text, fields[row].c_str(), maxChars);
    }
    void SetValueField(int row, const char *text) override { fields[row] = text; }
    void ShowMessage(const char *text) override { messages.push_back(text); }

    // DocumentHost
    void ShowFilePath(const char *path) override { shownPath = path; }
    void ClearEquationList() override
    {
        equationEntries.clear();
        selectedEntry = -1;
        // The log restarts with each clearing, so listCalls describes the latest listing alone.
        listCalls.clear();
    }
    void BeginEquationEntries(int count) override { listCalls += "begin " + std::to_string(count) + ";"; }
    void AddEquationEntry(const char *text, int recordIndex) override
    {
        equationEntries.push_back({text, recordIndex});
        listCalls += "add;";
    }
    void EndEquationEntries() override { listCalls += "end;"; }
    void SelectEquationEntry(int recordIndex) override
    {
        selectedEntry = recordIndex;
        listCalls += "select;";
    }
    void ClearReferenceLists() override { referenceEntries.clear(); }
    void AddReferenceEntry(const char *text, int recordIndex) override
    {
        referenceEntries.push_back({text, recordIndex});
    }
    void PlaceReferenceList(int, int listTop, int listHeight, int shown) override
    {
        referenceListTop = listTop;
        referenceListHeight = listHeight;
        referenceListShown = shown;
    }
};

// One record of an equations file as the tests write it.
struct TestRecord {
    // RecordBytes does not check lengths: a title over 60 bytes runs into the ID, a text over 256
    // into the values, and a value over 16 into the next one.
    std::string title;
    unsigned id;
    std::string text;
    std::vector<std::string> values;
};

inline void PutLittleEndian(Bytes &b, size_t at, unsigned v)
{
    // The low byte goes first whatever the machine's byte order: 888 is 0x378 and is stored as 78
    // 03 00 00.
    for (int i = 0; i < 4; i++)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

inline unsigned GetLittleEndian(const Bytes &b, size_t at)
{
    unsigned v = 0;
    for (int i = 3; i >= 0; i--)
        v = v << 8 | b[at + i];
    return v;
}

inline Bytes RecordBytes(const TestRecord &r)
{
    // Starting from zeros ends every shorter text with a NUL and leaves the values not given
    // empty.
    Bytes b(RECORD_BYTES, 0);
    memcpy(&b[0], r.title.data(), r.title.size());
    PutLittleEndian(b, TITLE_BYTES, r.id);
    memcpy(&b[64], r.text.data(), r.text.size());
    for (size_t i = 0; i < r.values.size(); i++)
        memcpy(&b[320 + 16 * i], r.values[i].data(), r.values[i].size());
    return b;
}

// An equations file whose header names count records (by default all of them).
inline Bytes EquationFileBytes(const std::vector<TestRecord> &records, int currentIndex = 0,
                               int count = INT_MIN)
{
    Bytes b(HEADER_BYTES, 0);
    memcpy(&b[0], EQUATION_FILE_SIGNATURE, 16);
    // INT_MIN marks a count not given, because tests also pass negative counts such as -5 that
    // must reach the header as they are.
    PutLittleEndian(b, 16, static_cast<unsigned>(count == INT_MIN ? static_cast<int>(records.size()) : count));
    PutLittleEndian(b, 20, static_cast<unsigned>(currentIndex));
    for (const TestRecord &r : records) {
        Bytes rb = RecordBytes(r);
        b.insert(b.end(), rb.begin(), rb.end());
    }
    return b;
}

inline Bytes ReferenceBytes(unsigned id, const std::string &name, const std::string &value)
{
    Bytes b(REFERENCE_RECORD_BYTES, 0);
    PutLittleEndian(b, 0, id);
    memcpy(&b[4], name.data(), name.size());
    memcpy(&b[48], value.data(), value.size());
    return b;
}

// Reads up to the NUL, the field's width or the end of b, whichever comes first. The offset must
// lie inside b, because the address of b[at] is taken even for an empty text.
inline std::string TextAt(const Bytes &b, size_t at, size_t width)
{
    size_t n = 0;
    while (n < width && at + n < b.size() && b[at + n] != 0)
        n++;
    return std::string(reinterpret_cast<const char *>(&b[at]), n);
}

// Whether the compiled relation meets its target, or changes sides, within one unit of the
// last digit shown for v as variable j, the other slots as they are (variable j's is left as
// it was): v is a root to the digits shown.
inline bool IsRootToShownDigits(int j, double v)
{
    CompiledEquation &e = compiledEquation;
    double unit = ShownUnit(v);
    double &x = e.slotValues[e.variableSlots[j]];
    double target = e.slotValues[e.variableSlots[0]];
    double saved = x;
    // Each side of v, and v itself, computed as written: a floor or a replaced logarithm
    // makes the sides meet where the equation has no root.
    bool asWritten = true;
    double differences[3];
    const double at[3] = {v - unit, v, v + unit};
    for (int k = 0; k < 3; k++) {
        x = at[k];
        EvaluateEquation();
        differences[k] = e.result - target;
        asWritten = asWritten && e.flooredArguments == 0 && e.errorCount == 0;
    }
    x = saved;
    double below = differences[0], middle = differences[1], above = differences[2];
    // Across a pole the sides change over too, but the difference at v is no smaller than
    // one shown unit away; at a root it is.
    bool shrinks = fabs(middle) <= fmax(fabs(below), fabs(above));
    return asWritten && shrinks && (below == 0 || above == 0 || (below < 0) != (above < 0));
}

class DocumentTest : public ::testing::Test {
protected:
    void *block = nullptr;
    TestHost host;
    std::string eqnPath, refPath;

    void SetUp() override
    {
        // The zeroed block makes the work area's texts start empty. It has to outlive the test,
        // since the work area is carved out of it.
        block = calloc(1, WORK_AREA_BYTES);
        CarveWorkArea(block);
        compiledEquation.variableCount = 0;
        compiledEquation.selectedVariable = 0;
        engineHost = &host;
        documentHost = &host;
        shellState = ShellState();
        documentState = DocumentState();
        // -1 stands for no compiled record; 0 would name the first one.
        documentState.compiledIndex = -1;
        referenceCount = 0;
        const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterized tests contain slashes, which would be read as folders in the file
        // name.
        for (char &c : name)
            if (c == '/')
                c = '_';
        eqnPath = "doc_" + name + ".eqn";
        refPath = "doc_" + name + ".ref";
        // Files left by a run that was cut short would otherwise be taken for this test's own.
        remove(eqnPath.c_str());
        remove(refPath.c_str());
        strcpy(shellState.filePath, eqnPath.c_str());
    }
    void TearDown() override
    {
        remove(eqnPath.c_str());
        remove(refPath.c_str());
        // The host is a member of the fixture and goes away with it, so the pointers must not keep
        // its address.
        engineHost = nullptr;
        documentHost = nullptr;
        free(block);
    }

    static void WriteFile(const std::string &path, const Bytes &b)
    {
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!b.empty())
            fwrite(b.data(), 1, b.size(), f);
        fclose(f);
    }
    static Bytes ReadFile(const std::string &path)
    {
        Bytes b;
        // A missing file gives the same empty result as an empty one; Exists tells them apart.
        FILE *f = fopen(path.c_str(), "rb");
        if (f == nullptr)
            return b;
        int c;
        while ((c = fgetc(f)) != EOF)
            b.push_back(static_cast<unsigned char>(c));
        fclose(f);
        return b;
    }
    static bool Exists(const std::string &path)
    {
        FILE *f = fopen(path.c_str(), "rb");
        if (f != nullptr)
            fclose(f);
        return f != nullptr;
    }

    // Puts a title and an equation text where the editor puts them.
    static void SetTitleAndText(const std::string &title, const std::string &text)
    {
        memset(documentState.titleBlock, 0, TITLE_BLOCK_BYTES);
        memcpy(documentState.titleBlock, title.data(), title.size());
        memset(workArea.equationText, 0, EQUATION_TEXT_BYTES);
        memcpy(workArea.equationText, text.data(), text.size());
    }
    static void SetValues(const std::vector<std::string> &values)
    {
        for (int i = 0; i < MAX_VARIABLES; i++) {
            memset(compiledEquation.valueTexts[i], 0, FIELD_BYTES);
            if (i < static_cast<int>(values.size()))
                memcpy(compiledEquation.valueTexts[i], values[i].data(), values[i].size());
        }
    }
    // Opens record index as the equations page's Select does, compiling it.
    bool SelectRecord(int index)
    {
        // The index becomes current before the record is read and checked, so a failure leaves
        // currentIndex changed while the equation compiled earlier stays compiled.
        shellState.currentIndex = index;
        if (!ReadEquationRecord(index) || !CheckEquationSyntax())
            return false;
        CompileEquation();
        NoteEquationCompiled();
        LoadReferenceValues();
        return true;
    }
};

// A fixed clock for AddEquationRecord.
struct FixedClock {
    // The members are static so that Read can be assigned to readUtcClock as a plain function; a
    // test changes the time by assigning now.
    static UtcTime now;
    static void Read(UtcTime *t) { *t = now; }
};
