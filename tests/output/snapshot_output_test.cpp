// The five clipboard texts and the five printed documents, made from snapshot records of the
// test's own: the texts byte for byte, the documents element by element.
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/page_snapshot.h"
#include "tests/output/recording_canvas.h"

namespace {

// Joins the bytes of successive Append calls in the order they come. The length is taken from
// count, not from a NUL, so a stray NUL in the output would show up in the comparison.
struct StringSink : TextSink {
    std::string text;
    void Append(const char *bytes, size_t count) override { text.append(bytes, count); }
};

// Holds only pointers, so the strings must live until Snapshot has put them into the record; the
// tests pass literals.
struct Row {
    const char *name, *value;
};

// The one record the tests fill; it is too large for the stack.
PageSnapshot snapshot;

// Fills the shared record and returns a reference to it, so the result of one call is overwritten
// by the next: use a snapshot up before making another. What has no parameter here, such as
// filePath, recordCount or the graph, is set by the caller afterwards. The number of rows is not
// checked, so callers must keep it within snapshot.rows.
PageSnapshot &Snapshot(OutputKind kind, const char *title = "", const char *equation = "",
                       std::vector<Row> rows = {}, std::vector<std::string> entries = {})
{
    // The record still holds the previous case; without this step rowCount would go on from the
    // old rows.
    ClearSnapshot(&snapshot, kind);
    SetSnapshotText(snapshot.title, sizeof snapshot.title, title, 255);
    SetSnapshotText(snapshot.equation, sizeof snapshot.equation, equation, 255);
    for (const Row &row : rows) {
        SnapshotRow &r = snapshot.rows[snapshot.rowCount++];
        SetSnapshotText(r.name, sizeof r.name, row.name, 31);
        SetSnapshotText(r.value, sizeof r.value, row.value, 31);
    }
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and does not
    // compile in a function that returns one.
    for (const std::string &entry : entries)
        EXPECT_TRUE(AddSnapshotEntry(&snapshot, entry.c_str()));
    return snapshot;
}

// A plot of Min 0 and Max 206 over Y 0 to 148: X is the pixel column less 24 and Y the
// pixel rows above the frame's bottom, so the copied rows are whole numbers.
void Plot(PageSnapshot &s)
{
    GraphState g = {};
    GraphPoint points[GRAPH_POINT_COUNT];
    g.graphDrawn = 1;
    g.xMin = 0, g.xRange = 206, g.yMin = 0, g.yMax = 148, g.yRange = 148;
    for (int p = 0; p < GRAPH_POINT_COUNT; p++) {
        // Each point is 4 columns right of and 2 rows above the one before, so point 50 lies 200
        // columns and 100 rows into the frame and is copied as 200 and 100.
        points[p] = {FRAME_LEFT + 4 * p, FRAME_BOTTOM - 2 * p};
        // Hiding point 1 leaves point 0 as a run of its own and points 2 to 50 as a second run,
        // which the printed graph test relies on.
        g.pointShown[p] = p != 1;  // one sample was no number
    }
    g.points = points;
    strcpy(g.minText, "0");
    strcpy(g.maxText, "206");
    strcpy(g.yMinText, "0");
    strcpy(g.yMaxText, "148");
    strcpy(g.xName, "Axxx");
    g.xNameLength = 1;  // only as long as the name it was plotted for
    strcpy(g.yLabel, "V\nE");
    g.yLabelLength = 3;
    // The Y name is handed over apart from yLabel: the copied heading shows "VE", while the
    // printed page shows the stacked label "V\nE".
    TakeGraph(&s, g, "VE");
}

// Gives the clipboard text as one string; a snapshot with nothing to copy gives the empty string.
std::string Copied(const PageSnapshot &s)
{
    StringSink sink;
    WriteClipboardText(s, sink);
    return sink.text;
}

// Builds the rows expected for the points of Plot, from and to both included, without the point
// whose index is left. Point 2, for example, gives "8.000000\t4.000000\r\n".
std::string GraphRows(int from, int to, int left)
{
    std::string rows;
    for (int p = from; p <= to; p++) {
        if (p == left)
            continue;
        char row[64];
        snprintf(row, sizeof row, "%f\t%f\r\n", 4.0 * p, 2.0 * p);
        rows += row;
    }
    return rows;
}

// Each case holds a function that makes its snapshot, not the snapshot itself: all cases share one
// record, so it has to be filled just before it is compared. The lambdas capture nothing, which is
// what lets them convert to plain function pointers.
TEST(ClipboardText, EachKindByteForByte)
{
    struct Case {
        const char *what;
        PageSnapshot &(*make)();
        std::string expected;
    } cases[] = {
        {"variables: title, a blank line, a name and value row each, an empty value column",
         [] () -> PageSnapshot & {
             // The equation and the reference entry are given but do not appear in the expected
             // text: the copied variables leave both out, whereas the printed page shows them.
             return Snapshot(VARIABLES_OUTPUT, "Alpha", "V = SQR(2 * G * H)",
                             {{"V", ""}, {"G", "9.81"}, {"H", "10"}}, {"g = 9.81"});
         },
         "Alpha\r\n\r\nV\t\r\nG\t9.81\r\nH\t10\r\n"},
        {"variables of an equation without variables",
         [] () -> PageSnapshot & { return Snapshot(VARIABLES_OUTPUT, "Constant", "X = 5"); }, "Constant\r\n\r\n"},
        {"equations list: the file, a blank line, every entry as listed",
         [] () -> PageSnapshot & {
             PageSnapshot &s = Snapshot(EQUATION_LIST_OUTPUT, "", "", {}, {" Alpha", " Line"});
             strcpy(s.filePath, "C:\\My Files\\VOK.eqn");
             return s;
         },
         "File: C:\\My Files\\VOK.eqn\r\n\r\n Alpha\r\n Line\r\n"},
        {"equations list of an empty file",
         [] () -> PageSnapshot & {
             PageSnapshot &s = Snapshot(EQUATION_LIST_OUTPUT);
             strcpy(s.filePath, "C:\\new.eqn");
             return s;
         },
         "File: C:\\new.eqn\r\n\r\n"},
        {"editor: no line end after the equation",
         [] () -> PageSnapshot & { return Snapshot(EDITOR_OUTPUT, "Free fall", "V = G * T\r\n+ 0"); },
         "Title: Free fall\r\n\r\nV = G * T\r\n+ 0"},
        {"references: the heading, then every entry",
         [] () -> PageSnapshot & {
             // Entries are copied as they stand: one that ends after "= " keeps its trailing
             // space, and two entries for the same name both stay.
             return Snapshot(REFERENCES_OUTPUT, "Alpha", "", {}, {"C = 3e8", "g = ", "g = 9.81"});
         },
         "Alpha\r\n\r\nReference Values:\r\nC = 3e8\r\ng = \r\ng = 9.81\r\n"},
        {"references without entries end after the heading",
         [] () -> PageSnapshot & { return Snapshot(REFERENCES_OUTPUT, "Alpha"); },
         "Alpha\r\n\r\nReference Values:\r\n"},
        {"graph before a plot: the empty text",
         [] () -> PageSnapshot & { return Snapshot(GRAPH_OUTPUT, "Alpha"); }, ""},
        {"graph: title, the X name as plotted and the Y name, then the shown points from their pixels",
         [] () -> PageSnapshot & {
             // The heading shows "A" and not "Axxx" because xNameLength is 1, and GraphRows leaves
             // out point 1, the one Plot hides.
             PageSnapshot &s = Snapshot(GRAPH_OUTPUT, "Line");
             Plot(s);
             return s;
         },
         "Line\r\n\r\nA\tVE\r\n" + GraphRows(0, 50, 1)},
        {"a page without a text", [] () -> PageSnapshot & { return Snapshot(NO_OUTPUT, "Alpha"); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, Copied(c.make()));
    }
}

TEST(ClipboardText, TheListKeepsWhatFitsAndRefusesTheRest)
{
    PageSnapshot &s = Snapshot(REFERENCES_OUTPUT, "T");
    std::string entry(62, 'r');  // 63 bytes with its NUL
    int added = 0;
    // Ends at the first refusal, so the test relies on AddSnapshotEntry returning false once the
    // list is full.
    while (AddSnapshotEntry(&s, entry.c_str()))
        added++;
    EXPECT_EQ(SNAPSHOT_LIST_BYTES / 63, added);
    EXPECT_EQ(added, s.entryCount);
    // The entry is one shorter than the bytes left, so with its NUL it fills the list exactly.
    // This needs at least one byte left over, so SNAPSHOT_LIST_BYTES must not be a multiple of 63.
    EXPECT_TRUE(AddSnapshotEntry(&s, std::string(SNAPSHOT_LIST_BYTES - s.listBytes - 1, 'x').c_str()))
        << "the last bytes still take an entry that fits them";
    // Even an empty entry needs a byte for its NUL, and none is left.
    EXPECT_FALSE(AddSnapshotEntry(&s, ""));
    std::string text = Copied(s);
    // Every entry is copied with "\r\n" in place of its NUL, one byte more than it takes in the
    // list, hence listBytes + entryCount. The 24 are "T\r\n\r\n" with 5 bytes and "Reference
    // Values:\r\n" with 19.
    EXPECT_EQ(static_cast<size_t>(s.listBytes + s.entryCount + 24), text.size());

    // Texts are cut at their limits, whatever their source holds.
    char field[8];
    // The smaller limit wins: here the field's 8 bytes leave 7 characters and the NUL, in the next
    // call the limit of 3 characters cuts first.
    SetSnapshotText(field, sizeof field, "0123456789", 31);
    EXPECT_STREQ("0123456", field);
    SetSnapshotText(field, sizeof field, "0123456789", 3);
    EXPECT_STREQ("012", field);
}

// Prints to a fresh canvas each time, so neither elements nor the selected font carry over from
// one document to the next.
std::vector<std::string> Printed(const PageSnapshot &s)
{
    RecordingCanvas canvas;
    PrintSnapshot(s, canvas);
    return canvas.elements;
}

// Builds the line RecordingCanvas::Text writes for the same element. The format is given without
// its leading space, and a text drawn with no format flags is "lines".
std::string At(const char *font, int left, int top, int right, int bottom, const char *format, const std::string &text)
{
    char place[96];
    snprintf(place, sizeof place, "text %s %d,%d,%d,%d %s: ", font, left, top, right, bottom, format);
    return place + text;
}

// A plot whose label lengths lie beyond their texts copies and prints no label rather than
// whatever follows the texts in memory.
// "%f" has six decimals: a column whose pixels stand for values closer than 1e-5 apart is
// copied in exponent notation, so that a tiny range is not copied as 0.000000 throughout;
// every other column keeps "%f".
TEST(ClipboardText, ATinyRangeIsCopiedInExponents)
{
    // With a range of 206e-9 over 206 pixels a column is worth 1e-9, so X goes to exponents while
    // Y keeps "%f": each column is judged by itself. With a range of 0 every pixel stands for the
    // minimum, and the expected notation follows its size: -1e-9 in exponents, 5 and 0 with "%f".
    const struct {
        double xMin, xRange, yMin, yRange;
        const char *first, *last;
    } cases[] = {
        {0, 206, 0, 148, "0.000000\t0.000000\r\n", "200.000000\t100.000000\r\n"},
        {0, 206e-9, 0, 148, "0.000000e+00\t0.000000\r\n", "2.000000e-07\t100.000000\r\n"},
        {1, 206, 2e-9, 148e-9, "1.000000\t2.000000e-09\r\n", "201.000000\t1.020000e-07\r\n"},
        {-1e-9, 0, 3e-12, 0, "-1.000000e-09\t3.000000e-12\r\n", "-1.000000e-09\t3.000000e-12\r\n"},
        {5, 0, 0, 0, "5.000000\t0.000000\r\n", "5.000000\t0.000000\r\n"},
        {0, 2.06, 0, 1.48, "0.000000\t0.000000\r\n", "2.000000\t1.000000\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.xRange) + " " + std::to_string(c.yRange));
        PageSnapshot &s = Snapshot(GRAPH_OUTPUT, "Line");
        Plot(s);
        // Only the scale changes, the points keep their pixels. Point 50 is therefore copied as
        // xMin + xRange * 200 / 206 and yMin + yRange * 100 / 148; for yMin 2e-9 and yRange 148e-9
        // that is 1.02e-7.
        s.graph.xMin = c.xMin, s.graph.xRange = c.xRange;
        s.graph.yMin = c.yMin, s.graph.yRange = c.yRange, s.graph.yMax = c.yMin + c.yRange;
        std::string text = Copied(s);
        std::string heading = "Line\r\n\r\nA\tVE\r\n";
        // ASSERT, since the first row is looked up at the heading's length and means nothing if
        // the heading differs.
        ASSERT_EQ(0u, text.find(heading));
        EXPECT_EQ(c.first, text.substr(heading.size(), strlen(c.first)));
        EXPECT_EQ(c.last, text.substr(text.size() - strlen(c.last)));
    }
}

TEST(ClipboardText, LabelLengthsNeverReachPastTheirTexts)
{
    PageSnapshot &s = Snapshot(GRAPH_OUTPUT, "Line");
    Plot(s);
    // A copy, so that TakeGraph does not read from the same record it is filling.
    GraphState g = s.graph;
    g.xNameLength = 1000;
    g.yLabelLength = -3;
    TakeGraph(&s, g, "VE");
    // A length outside its text becomes 0 instead of being cut to the text's end, so the label
    // vanishes altogether.
    EXPECT_EQ(0, s.graph.xNameLength);
    EXPECT_EQ(0, s.graph.yLabelLength);
    // Position 0 means the text begins this way. The X name is empty and the tab follows at once,
    // while "VE" stays because it does not depend on yLabelLength.
    EXPECT_EQ(0u, Copied(s).find("Line\r\n\r\n\tVE\r\n0.000000\t0.000000\r\n"));
    RecordingCanvas canvas;
    PrintSnapshot(s, canvas);
    // Element 5 is the Y label, after the page, the heading font, the title, the frame and the
    // body font. It is still drawn, with an empty text.
    EXPECT_EQ(At("body", 340, 1080, 410, 1500, "lines", ""), canvas.elements[5]);
}

TEST(PrintedPages, VariablesEditorAndReferencesElementByElement)
{
    // 50 characters: two measured lines, so the rows start at 400 + 100 + 20.
    std::string equation = "V = SQR(2 * G * H) + 0 * G + 0 * G + 0 * G + 0 * H";
    ASSERT_EQ(50u, equation.size());
    struct Case {
        const char *what;
        PageSnapshot &(*make)(const std::string &);
        std::vector<std::string> expected;
    } cases[] = {
        {"variables: title, the whole equation, a row each, then the references 120 below",
         [](const std::string &e) -> PageSnapshot & {
             // From 520 the first row lies 70 further down, at 590, and the second at 660; the
             // references heading comes 120 below that, at 780. The one-line equation of the next
             // case gives 400 + 50 + 20 + 70 = 540 for its first row.
             return Snapshot(VARIABLES_OUTPUT, "Free fall", e.c_str(), {{"V", "14.0071"}, {"G", "9.81"}},
                             {"C = 3e8", "g = 9.81"});
         },
         {"page", "font heading", At("heading", 300, 300, 2250, 400, "wrapped", "Free fall"), "font body",
          At("body", 300, 400, 2250, 500, "wrapped", equation), At("body", 300, 590, 800, 660, "line", "V"),
          At("body", 700, 590, 1100, 660, "line right", "14.0071"), At("body", 300, 660, 800, 730, "line", "G"),
          At("body", 700, 660, 1100, 730, "line right", "9.81"),
          At("body", 300, 780, 2250, 850, "line", "Reference Values:"),
          At("body", 300, 850, 2250, 920, "line", "C = 3e8"), At("body", 300, 920, 2250, 990, "line", "g = 9.81"),
          "end"}},
        {"variables without references have no references heading",
         [](const std::string &) -> PageSnapshot & { return Snapshot(VARIABLES_OUTPUT, "T", "X = 5", {{"X", "5"}}); },
         {"page", "font heading", At("heading", 300, 300, 2250, 400, "wrapped", "T"), "font body",
          At("body", 300, 400, 2250, 500, "wrapped", "X = 5"), At("body", 300, 540, 800, 610, "line", "X"),
          At("body", 700, 540, 1100, 610, "line right", "5"), "end"}},
        {"editor: its title and equation fields",
         [](const std::string &) -> PageSnapshot & { return Snapshot(EDITOR_OUTPUT, "Falling body", "S = G * T * T / 2"); },
         {"page", "font heading", At("heading", 300, 300, 2250, 400, "wrapped", "Falling body"), "font body",
          At("body", 300, 400, 2250, 800, "wrapped", "S = G * T * T / 2"), "end"}},
        {"references: everything in the heading font, 70 units a line",
         [](const std::string &) -> PageSnapshot & {
             return Snapshot(REFERENCES_OUTPUT, "Free fall", "", {}, {"C = 3e8", "g = 9.81"});
         },
         {"page", "font heading", At("heading", 300, 300, 2250, 400, "wrapped", "Free fall"),
          At("heading", 300, 420, 2250, 490, "line", "Reference Values:"),
          At("heading", 300, 490, 2250, 560, "line", "C = 3e8"), At("heading", 300, 560, 2250, 630, "line", "g = 9.81"),
          "end"}},
        {"graph before a plot: the title and the empty frame",
         [](const std::string &) -> PageSnapshot & { return Snapshot(GRAPH_OUTPUT, "Free fall"); },
         {"page", "font heading", At("heading", 300, 300, 2250, 400, "wrapped", "Free fall"),
          "frame 300,400,1490,1590", "end"}},
        {"a page without a job prints nothing",
         [](const std::string &) -> PageSnapshot & { return Snapshot(NO_OUTPUT, "T"); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, Printed(c.make(equation)));
    }
}

TEST(PrintedPages, LongListsGoOnToANewPage)
{
    std::vector<std::string> entries;
    for (int i = 0; i < 40; i++)
        entries.push_back("r" + std::to_string(i) + " = " + std::to_string(i));
    std::vector<std::string> printed = Printed(Snapshot(REFERENCES_OUTPUT, "Free fall", "", {}, entries));
    // 35 rows end by 3000; the rest continue at the top of a second page, in the same font.
    std::vector<std::string> expected = {"page", "font heading", At("heading", 300, 300, 2250, 400, "wrapped", "Free fall"),
                                         At("heading", 300, 420, 2250, 490, "line", "Reference Values:")};
    for (int i = 0; i < 40; i++) {
        // Row 34 ends at 2940, so row 35 would end at 3010, past 3000. The break comes before it,
        // and the new page selects its font again.
        if (i == 35)
            expected.insert(expected.end(), {"end", "page", "font heading"});
        // The second page repeats neither title nor heading, so its rows start right at 300.
        int y = i < 35 ? 490 + 70 * i : 300 + 70 * (i - 35);
        expected.push_back(At("heading", 300, y, 2250, y + 70, "line", entries[i]));
    }
    expected.push_back("end");
    EXPECT_EQ(expected, printed);

    // The variables' rows break the same way, in the body font.
    std::vector<Row> rows(16, Row{"N", "1"});
    printed = Printed(Snapshot(VARIABLES_OUTPUT, "T", "X", rows, entries));
    int pages = 0, texts = 0;
    for (const std::string &e : printed) {
        pages += e == "page";
        texts += e.compare(0, 5, "text ") == 0;
        if (e.compare(0, 12, "text heading") == 0) {
            EXPECT_EQ(At("heading", 300, 300, 2250, 400, "wrapped", "T"), e) << "only the title is a heading";
        }
    }
    // The 16 rows start at 540 and the last lies at 1590, which puts the references heading at
    // 1710 and the entries from 1780 on. 17 of them end by 3000, and the other 23 fit on one more
    // page.
    EXPECT_EQ(2, pages);
    // Title and equation, a name and a value for each of 16 rows, the references heading, and 40
    // entries.
    EXPECT_EQ(2 + 2 * 16 + 1 + 40, texts);
    EXPECT_EQ("end", printed.back());
}

TEST(PrintedPages, TheGraphIsThePlotFiveTimesLarger)
{
    PageSnapshot &s = Snapshot(GRAPH_OUTPUT, "Free fall");
    Plot(s);
    std::vector<std::string> printed = Printed(s);
    // A plot pixel (x, y) is printed at (5 * (x + 60), 5 * (y + 80)): the frame's left column 24
    // becomes 420, its bottom row 208 becomes 1440 and its top row 60 becomes 700, where the guide
    // lines run. The Y label's box starts 40 higher for each of its two letters.
    std::vector<std::string> expected = {
        "page", "font heading", At("heading", 300, 300, 2250, 400, "wrapped", "Free fall"),
        "frame 300,400,1490,1590", "font body",
        At("body", 340, 1080 - 40 * 2, 410, 1500, "lines", "V\nE"),
        At("body", 440, 630, 920, 710, "line", "148"), At("body", 440, 1440, 920, 1520, "line", "0"),
        At("body", 420, 1520, 920, 1600, "line", "0"), At("body", 690, 1520, 1170, 1600, "line centred", "A"),
        At("body", 970, 1520, 1450, 1600, "line right", "206"), "lines guide 420,700 1450,700",
        "lines guide 420,1440 1450,1440", "lines ink 420,640 420,1510 1450,1510",
        // The curve in two runs around the point that is left out; each run's last point
        // drawn one step on, as a line leaves out its end.
        "lines ink 420,1440 425,1440",
    };
    std::string run = "lines ink";
    // Starts at 2, because point 1 is hidden and point 0 has already been drawn as a run of its
    // own.
    for (int p = 2; p < GRAPH_POINT_COUNT; p++)
        run += " " + std::to_string(5 * (FRAME_LEFT + 4 * p + 60)) + "," + std::to_string(5 * (FRAME_BOTTOM - 2 * p + 80));
    expected.push_back(run);
    // Point 50 comes to 1420,940, so the closing step runs from there to 1425,940.
    int lastX = 5 * (FRAME_LEFT + 4 * 50 + 60), lastY = 5 * (FRAME_BOTTOM - 100 + 80);
    expected.push_back("lines ink " + std::to_string(lastX) + "," + std::to_string(lastY) + " " +
                       std::to_string(lastX + 5) + "," + std::to_string(lastY));
    expected.push_back("end");
    EXPECT_EQ(expected, printed);
}

// An equations file of the test's own: header, then each record's title and text.
void WriteEquationsFile(const char *path, int records, int wrappedEvery)
{
    // A header of 24 bytes, then 576 for each record, with the title at its start and the text 64
    // bytes in. As everything begins as NUL, titles and texts end by themselves without a
    // terminator being written.
    std::string bytes(24 + 576 * records, '\0');
    memcpy(&bytes[0], "VOK DATA\r\n\x1A", 11);
    // Only one byte of the count is written, so records must stay below 256.
    bytes[16] = static_cast<char>(records);
    for (int i = 0; i < records; i++) {
        std::string title = "Title " + std::to_string(i + 1);
        std::string text = "Y = A * " + std::to_string(i);
        // With 5 this picks records 2, 7, 12 and so on, counted from 0; the test for 0 comes first
        // and keeps the remainder from dividing by zero. The text grows in steps of 4 to 201 or
        // 202 characters, six measured lines, and stays well inside its 512 bytes.
        if (wrappedEvery > 0 && i % wrappedEvery == 2)
            while (text.size() < 200)
                text += " + B";
        memcpy(&bytes[24 + 576 * i], title.data(), title.size());
        memcpy(&bytes[24 + 576 * i + 64], text.data(), text.size());
    }
    // Binary mode, as a text mode that turns "\n" into "\r\n" would shift every offset after the
    // header.
    FILE *file = fopen(path, "wb");
    ASSERT_NE(nullptr, file);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

TEST(PrintedPages, TheEquationListIsReadFromTheFileAndBreaksBelow2400)
{
    const char *path = "snapshot-print-list.eqn";
    WriteEquationsFile(path, 24, 5);
    PageSnapshot &s = Snapshot(EQUATION_LIST_OUTPUT);
    strcpy(s.filePath, path);
    s.recordCount = 24;
    std::vector<std::string> printed = Printed(s);

    // The same rule, followed here with the canvas's measure.
    std::vector<std::string> expected = {"font body"};
    // Starting beyond 2400 makes the first entry open the first page through the same branch as
    // later breaks; pages keeps an "end" from coming before it.
    int y = 3200, pages = 0;
    for (int i = 0; i < 24; i++) {
        // Checked only before an entry, so one that starts above the limit is printed whole: entry
        // 7 starts at 2380, its text ends at 2740, and entry 8 opens the next page.
        if (y > 2400) {
            if (pages > 0)
                expected.push_back("end");
            expected.insert(expected.end(), {"page", "font heading",
                                             At("heading", 300, 300, 2250, 400, "line", std::string("VOK File: ") + path),
                                             "font body"});
            y = 400;
            pages++;
        }
        y += 120;
        std::string text = "Y = A * " + std::to_string(i);
        if (i % 5 == 2)
            while (text.size() < 200)
                text += " + B";
        expected.push_back(At("body", 300, y, 2250, y + 100, "line", std::to_string(i + 1) + "."));
        expected.push_back(At("body", 400, y, 2250, y + 100, "line", "Title " + std::to_string(i + 1)));
        expected.push_back(At("body", 400, y + 60, 2250, y + 380, "wrapped", text));
        // Goes on from the bottom of the wrapped text, rounded up to whole lines as
        // RecordingCanvas::WrappedBottom does; the 40 and 50 must follow its constants. A short
        // entry moves y by 120 + 60 + 50 = 230, a long one by 480.
        y = y + 60 + 50 * static_cast<int>((text.size() + 39) / 40);
    }
    expected.push_back("end");
    // Makes sure the list is long enough to test a break at all; 24 records with these texts come
    // to 4 pages.
    EXPECT_GE(pages, 2);
    EXPECT_EQ(expected, printed);

    // An empty file gives no page, and a missing file no page either.
    s.recordCount = 0;
    // The file on disk still has its 24 records; recordCount alone decides that no page is
    // started. The body font is selected even so, whereas the missing file below leaves no element
    // at all.
    EXPECT_EQ(std::vector<std::string>{"font body"}, Printed(s));
    strcpy(s.filePath, "no-such-file.eqn");
    s.recordCount = 3;
    EXPECT_TRUE(Printed(s).empty());
    remove(path);
}

}  // namespace
