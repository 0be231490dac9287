// The shipped sample library, as the build made it: every equation compiles, and solving it
// for each variable from the stored values of the others gives back that variable's stored
// value to its displayed precision.
#include <math.h>

#include "document_fixture.h"
#include "documents/library_text.h"

namespace {

// Half a unit in the last digit the value text shows, and never less than the solver's
// own closeness.
double DisplayedPrecision(const char *text)
{
    const char *dot = strchr(text, '.');
    const char *e = strpbrk(text, "eE");
    int decimals = 0;
    if (dot != nullptr)
        decimals = static_cast<int>((e != nullptr ? e : text + strlen(text)) - dot - 1);
    int exponent = e != nullptr ? atoi(e + 1) : 0;
    double half = 0.5 * pow(10.0, exponent - decimals);
    double closeness = 1e-6 * fabs(ReadLeadingNumber(text));
    return half > closeness ? half : closeness;
}

class SampleLibraryTest : public DocumentTest {
protected:
    // The files hold exactly what the source says: exported again, they give back the
    // source without its comments. Part of the one test below: the files open without
    // sharing, so two test processes reading them at once would shut each other out.
    void ExpectExportGivesBackTheSource();
};

void SampleLibraryTest::ExpectExportGivesBackTheSource()
{
    Bytes source = ReadFile(ZELMO_SAMPLE_TEXT);
    ASSERT_FALSE(source.empty());
    std::string expected, line;
    for (unsigned char c : source) {
        line += static_cast<char>(c);
        if (c == '\n') {
            if (line[0] != '#')
                expected += line;
            line.clear();
        }
    }
    Library library;
    std::string problem, text;
    ASSERT_TRUE(ReadLibraryFiles(ZELMO_SAMPLE_EQN, &library, &problem)) << problem;
    FormatLibraryText(library, &text);
    EXPECT_EQ(text, expected);
}


TEST_F(SampleLibraryTest, EveryEquationSolvesBackToItsStoredValuesAndExportsAsItsSource)
{
    strcpy(shellState.filePath, ZELMO_SAMPLE_EQN);
    shellState.reopenLast = 1;
    LoadEquationFile();
    ASSERT_EQ(shellState.fileOpen, 1);
    ASSERT_GE(host.equationEntries.size(), 20u);
    ASSERT_LE(host.equationEntries.size(), 40u);
    EXPECT_EQ(shellState.equationLoaded, 1);
    EXPECT_TRUE(host.messages.empty());

    int withReferences = 0;
    for (const TestHost::Entry &entry : host.equationEntries) {
        int index = entry.data;
        SCOPED_TRACE(entry.text);
        EXPECT_LE(entry.text.size(), 1u + EDITOR_TITLE_CHARS);
        ASSERT_TRUE(SelectRecord(index));
        ASSERT_TRUE(host.messages.empty());
        int count = compiledEquation.variableCount;
        ASSERT_GE(count, 2);
        if (!host.referenceEntries.empty())
            withReferences++;
        std::string stored[MAX_VARIABLES];
        for (int i = 0; i < count; i++) {
            stored[i] = compiledEquation.valueTexts[i];
            ASSERT_NE(stored[i], "") << compiledEquation.variableNames[i];
        }
        for (int j = 0; j < count; j++) {
            for (int i = 0; i < count; i++)
                host.fields[i] = i == j ? "" : stored[i];
            compiledEquation.selectedVariable = j;
            SolveEquation();
            const char *name = compiledEquation.variableNames[j];
            EXPECT_TRUE(host.messages.empty()) << name << ": " << host.messages[0];
            host.messages.clear();
            double got = ReadLeadingNumber(host.fields[j].c_str());
            double want = ReadLeadingNumber(stored[j].c_str());
            EXPECT_NEAR(got, want, DisplayedPrecision(stored[j].c_str()))
                << name << " gave " << host.fields[j] << ", stored " << stored[j];
            if (j == 0)
                continue;
            // From the starts a field holds in use: the last answer or a value remembered
            // from another equation, of other magnitudes or the other sign. The answer is
            // a root to its shown digits: the stored value, or another root nearer the start
            // (the negative speed of a square, the other angle of a sine).
            char starts[6][FIELD_BYTES];
            FormatNumber(starts[0], want * 3);
            strcpy(starts[1], "0.3");
            strcpy(starts[2], "100");
            strcpy(starts[3], "0.01");
            FormatNumber(starts[4], -want);
            strcpy(starts[5], stored[j].c_str());
            for (const char *start : starts) {
                for (int i = 0; i < count; i++)
                    host.fields[i] = i == j ? start : stored[i];
                SolveEquation();
                EXPECT_TRUE(host.messages.empty()) << name << " from " << start << ": " << host.messages[0];
                host.messages.clear();
                EXPECT_TRUE(IsRootToShownDigits(j, ReadLeadingNumber(host.fields[j].c_str())))
                    << name << " from " << start << " gave " << host.fields[j] << ", stored " << stored[j];
            }
        }
    }
    EXPECT_GE(withReferences, 10);
    ExpectExportGivesBackTheSource();
}

}  // namespace
