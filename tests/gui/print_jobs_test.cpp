// The five print jobs drawn from snapshot records on the device-context canvas into enhanced
// metafiles, one a page: the records read back give the units, rectangles, fonts and texts
// of every page as GDI drew them, the wrapped texts measured with the real font.
#include "output/dc_canvas.h"
#include "output/page_snapshot.h"

#include <string.h>

#include "kit/drawing.h"
#include "tests/gui/window_driver.h"

#include <string>
#include <vector>

namespace {

// One text-out record as the metafile holds it: clip is the rectangle stored with the text, at its
// reference point, and fontHeight the lfHeight of the font selected when it was drawn. It stays 0
// if no font selection came before the text.
struct TextSeen {
    std::string text;
    RECT clip;
    POINT at;
    int fontHeight;
};
struct FontSeen {
    LOGFONTW font;
};
// The lists keep the order of the records, so texts.back() is the last text drawn. mapMode and
// windowExtent hold the value of the last such record.
struct PageSeen {
    std::vector<TextSeen> texts;
    std::vector<FontSeen> fonts;
    std::vector<RECT> rectangles;
    std::vector<std::vector<POINT>> lines;  // polylines, and MoveTo-LineTo pairs
    int mapMode = 0;
    SIZE windowExtent = {};
};

// What must last from one record to the next: a text record does not carry its font, nor a LineTo
// record its starting point, so both are followed here while the records go by.
struct Reading {
    PageSeen *page;
    // Indexed by the metafile's handle number. 0 marks a handle for which no font was seen, so the
    // array must start zeroed.
    int fontHeights[64];
    int currentHeight;
    POINT position;
};

// Called by EnumEnhMetaFile for each record in drawing order. It plays nothing; it copies what the
// tests compare into the page behind parameter. Record types without a case are passed over.
int CALLBACK ReadRecord(HDC, HANDLETABLE *, const ENHMETARECORD *record, int, LPARAM parameter)
{
    Reading &r = *reinterpret_cast<Reading *>(parameter);
    PageSeen &page = *r.page;
    const BYTE *bytes = reinterpret_cast<const BYTE *>(record);
    switch (record->iType) {
    case EMR_EXTCREATEFONTINDIRECTW: {
        const EMREXTCREATEFONTINDIRECTW *f = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW *>(record);
        page.fonts.push_back({f->elfw.elfLogFont});
        // The bound protects fontHeights. A font with a higher handle is still listed in
        // page.fonts, but selecting it would not change the height noted for later texts.
        if (f->ihFont < 64)
            r.fontHeights[f->ihFont] = f->elfw.elfLogFont.lfHeight;
        break;
    }
    case EMR_SELECTOBJECT: {
        DWORD index = reinterpret_cast<const EMRSELECTOBJECT *>(record)->ihObject;
        // Pens and brushes are selected with the same record type; their height here is 0, so they
        // leave the current font as it is. Stock objects have the top bit set in their index and
        // fail the first test.
        if (index < 64 && r.fontHeights[index] != 0)
            r.currentHeight = r.fontHeights[index];
        break;
    }
    case EMR_EXTTEXTOUTW: {
        const EMREXTTEXTOUTW *t = reinterpret_cast<const EMREXTTEXTOUTW *>(record);
        // offString counts bytes from the start of the whole record, not from emrtext, hence the
        // byte pointer.
        const wchar_t *wide = reinterpret_cast<const wchar_t *>(bytes + t->emrtext.offString);
        std::string text;
        // The count comes from nChars, as the string need not end in a null. The cast keeps the
        // low byte, which is enough for the ASCII texts of these tests.
        for (DWORD i = 0; i < t->emrtext.nChars; i++)
            text += static_cast<char>(wide[i]);
        RECT clip = {t->emrtext.rcl.left, t->emrtext.rcl.top, t->emrtext.rcl.right, t->emrtext.rcl.bottom};
        page.texts.push_back({text, clip, {t->emrtext.ptlReference.x, t->emrtext.ptlReference.y}, r.currentHeight});
        break;
    }
    case EMR_EXTTEXTOUTA: {
        const EMREXTTEXTOUTA *t = reinterpret_cast<const EMREXTTEXTOUTA *>(record);
        std::string text(reinterpret_cast<const char *>(bytes + t->emrtext.offString), t->emrtext.nChars);
        RECT clip = {t->emrtext.rcl.left, t->emrtext.rcl.top, t->emrtext.rcl.right, t->emrtext.rcl.bottom};
        page.texts.push_back({text, clip, {t->emrtext.ptlReference.x, t->emrtext.ptlReference.y}, r.currentHeight});
        break;
    }
    case EMR_RECTANGLE: {
        const RECTL &box = reinterpret_cast<const EMRRECTANGLE *>(record)->rclBox;
        page.rectangles.push_back({box.left, box.top, box.right, box.bottom});
        break;
    }
    case EMR_POLYLINE16: {
        const EMRPOLYLINE16 *p = reinterpret_cast<const EMRPOLYLINE16 *>(record);
        std::vector<POINT> points;
        // The 16-bit points are widened to POINT, so a polyline compares the same whichever of the
        // two record forms GDI chose for it.
        for (DWORD i = 0; i < p->cpts; i++)
            points.push_back({p->apts[i].x, p->apts[i].y});
        page.lines.push_back(points);
        break;
    }
    case EMR_POLYLINE: {
        const EMRPOLYLINE *p = reinterpret_cast<const EMRPOLYLINE *>(record);
        std::vector<POINT> points;
        for (DWORD i = 0; i < p->cptl; i++)
            points.push_back({p->aptl[i].x, p->aptl[i].y});
        page.lines.push_back(points);
        break;
    }
    case EMR_MOVETOEX: {
        const POINTL &to = reinterpret_cast<const EMRMOVETOEX *>(record)->ptl;
        r.position = {to.x, to.y};
        break;
    }
    case EMR_LINETO: {
        const POINTL &to = reinterpret_cast<const EMRLINETO *>(record)->ptl;
        // Each LineTo becomes a line of two points and moves the position on. A MoveTo followed by
        // two LineTos therefore gives two pairs, not one line of three points.
        page.lines.push_back({r.position, {to.x, to.y}});
        r.position = {to.x, to.y};
        break;
    }
    case EMR_SETMAPMODE:
        page.mapMode = reinterpret_cast<const EMRSETMAPMODE *>(record)->iMode;
        break;
    case EMR_SETWINDOWEXTEX:
    {
        const SIZEL &extent = reinterpret_cast<const EMRSETWINDOWEXTEX *>(record)->szlExtent;
        page.windowExtent = {extent.cx, extent.cy};
    }
        break;
    }
    // A return of 0 would end the enumeration and lose the rest of the page.
    return 1;
}

// Each page into a metafile of its own.
class MetafilePages : public DcCanvas {
public:
    // One entry for each closed sheet, in the order the job printed them.
    std::vector<PageSeen> pages;

    MetafilePages()
    {
        headingFont = CreatePrintFont(PRINT_HEADING_HEIGHT);
        bodyFont = CreatePrintFont(PRINT_BODY_HEIGHT);
    }
    ~MetafilePages()
    {
        DeleteObject(headingFont);
        DeleteObject(bodyFont);
    }

protected:
    void OpenSheet() override
    {
        // 215.9 by 279.4 mm is 8.5 by 11 inches. With no file name the metafile stays in memory,
        // and with no reference device it takes the display's resolution.
        RECT letter = {0, 0, 21590, 27940};  // 0.01 mm
        dc = CreateEnhMetaFileA(nullptr, nullptr, &letter, nullptr);
    }
    void CloseSheet() override
    {
        // Closing ends the device context and yields the finished metafile. dc goes back to null
        // because Print takes a non-null dc after the job for a page left open.
        HENHMETAFILE file = CloseEnhMetaFile(dc);
        dc = nullptr;
        PageSeen page;
        Reading reading = {&page, {}, 0, {0, 0}};
        // With no device context the records are only handed to ReadRecord. This must come before
        // the delete, since the records live in the metafile; page keeps copies.
        EnumEnhMetaFile(nullptr, file, ReadRecord, &reading, nullptr);
        DeleteEnhMetaFile(file);
        pages.push_back(page);
    }
};

bool SameRect(const RECT &a, int left, int top, int right, int bottom)
{
    return a.left == left && a.top == top && a.right == right && a.bottom == bottom;
}

// The texts of a page without the form feed that ends it.
std::vector<TextSeen> Texts(const PageSeen &page)
{
    std::vector<TextSeen> texts;
    for (const TextSeen &t : page.texts)
        if (t.text != "\f")
            texts.push_back(t);
    return texts;
}

// The record the jobs print; too large for the stack.
PageSnapshot snapshot;

// The snapshot is one global shared by the tests, so SetUp clears it before each. Within a test it
// accumulates: a second Print shows the earlier rows and entries along with those added since.
class PrintJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        drawing.blackPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
        ClearSnapshot(&snapshot, NO_OUTPUT);
    }
    static void SetTitle(const char *title) { strcpy(snapshot.title, title); }
    static void AddRow(const char *name, const char *value)
    {
        // rowCount is both the number of rows and the index of the next free one. Name and value
        // must fit their arrays, as must the title above.
        SnapshotRow &row = snapshot.rows[snapshot.rowCount++];
        strcpy(row.name, name);
        strcpy(row.value, value);
    }
    static void AddEntry(const char *text) { EXPECT_TRUE(AddSnapshotEntry(&snapshot, text)); }
    std::vector<PageSeen> Print(OutputKind kind)
    {
        snapshot.kind = kind;
        // A new surface for each call, so the pages of an earlier print do not mix with these.
        MetafilePages surface;
        PrintSnapshot(snapshot, surface);
        EXPECT_EQ(nullptr, surface.dc) << "a page was left open";
        return surface.pages;
    }
    // One text on the page: its text, rectangle and font.
    static void ExpectText(const PageSeen &page, const std::string &text, int left, int top, int right,
                           int bottom, int fontHeight)
    {
        // Only the first text that matches is checked. Where a page shows the same text twice, as
        // the graph does with "0" and "206", the test has to look for the second by its rectangle.
        for (const TextSeen &t : page.texts) {
            if (t.text == text) {
                EXPECT_TRUE(SameRect(t.clip, left, top, right, bottom))
                    << text << ": " << t.clip.left << "," << t.clip.top << "," << t.clip.right << ","
                    << t.clip.bottom;
                EXPECT_EQ(fontHeight, t.fontHeight) << text;
                return;
            }
        }
        ADD_FAILURE() << "no text \"" << text << "\"";
    }
};

TEST_F(PrintJobs, EveryPageHasTheLetterUnitsTheFontsAndTheFormFeed)
{
    SetTitle("Free fall");
    // The equation list is left out because it needs a file with records: with a record count of 0
    // it prints no page.
    for (OutputKind kind : {VARIABLES_OUTPUT, EDITOR_OUTPUT, GRAPH_OUTPUT, REFERENCES_OUTPUT}) {
        SCOPED_TRACE(kind);
        std::vector<PageSeen> pages = Print(kind);
        ASSERT_EQ(1u, pages.size());
        const PageSeen &page = pages[0];
        EXPECT_EQ(MM_ANISOTROPIC, page.mapMode);
        EXPECT_EQ(300, page.windowExtent.cx);
        EXPECT_EQ(300, page.windowExtent.cy);
        ASSERT_FALSE(page.texts.empty());
        EXPECT_EQ("\f", page.texts.back().text);
        EXPECT_EQ(0, page.texts.back().at.x);
        EXPECT_EQ(3600, page.texts.back().at.y);
        ASSERT_FALSE(page.fonts.empty());
        for (const FontSeen &f : page.fonts) {
            // A positive lfHeight asks for the height of the character cell, not of the em. That
            // is why the em of the 48-unit font is less than 48 units in the width sums of the
            // next test.
            EXPECT_TRUE(f.font.lfHeight == 64 || f.font.lfHeight == 48) << f.font.lfHeight;
            EXPECT_EQ(600, f.font.lfWeight);
            EXPECT_EQ(OUT_TT_ONLY_PRECIS, f.font.lfOutPrecision);
            EXPECT_EQ(FIXED_PITCH | FF_MODERN, f.font.lfPitchAndFamily);
            EXPECT_EQ(std::wstring(L"Courier New"), std::wstring(f.font.lfFaceName));
        }
    }
}

// A value of 15 characters, as the handbook's electron mass, is printed whole: it starts
// inside its box, to the right of the longest name's end, and ends at the box's right edge.
TEST_F(PrintJobs, TheLongestValuesArePrintedWhole)
{
    SetTitle("Electron");
    AddRow("ABCDEFGHIJKLMNO", "9.109383702E-31");
    AddRow("M", "-1.0000e+100");
    std::vector<PageSeen> pages = Print(VARIABLES_OUTPUT);
    ASSERT_EQ(1u, pages.size());
    int nameLeft = -1;
    for (const TextSeen &t : pages[0].texts)
        if (t.text == "ABCDEFGHIJKLMNO")
            nameLeft = t.at.x;
    ASSERT_EQ(300, nameLeft);
    for (const char *value : {"9.109383702E-31", "-1.0000e+100"}) {
        SCOPED_TRACE(value);
        bool seen = false;
        for (const TextSeen &t : pages[0].texts) {
            if (t.text != value)
                continue;
            seen = true;
            // The value's box runs from 700 to 1100. Fifteen characters take about 381 units, so a
            // right-aligned value starts near 719: inside the box, and beyond the name's end at
            // 681.
            EXPECT_GE(t.at.x, t.clip.left);
            // Courier New's characters are 0.6 of its em, 48 / 1.1328 units: 15 of them are
            // 381 units, so a name of 15 ends at 681.
            EXPECT_GT(t.at.x, nameLeft + 381);
            EXPECT_EQ(1100, t.clip.right);
        }
        EXPECT_TRUE(seen);
    }
}

TEST_F(PrintJobs, VariablesAreRowsBelowTheWholeEquationThenTheReferences)
{
    SetTitle("Free fall");
    // Long enough to wrap to three lines of the 1950-unit box, which shows only two.
    std::string equation = "V = SQR(2 * G * H)";
    // Each turn adds 8 characters to the first 18, ending at 226. At about 25.4 units a character,
    // 1950 units hold some 76 of them, so the text needs three lines.
    while (equation.size() < 220)
        equation += " + 0 * G";
    strcpy(snapshot.equation, equation.c_str());
    const char *names[] = {"V", "G", "H"}, *values[] = {"14.0071", "9.81", "10"};
    for (int i = 0; i < 3; i++)
        AddRow(names[i], values[i]);
    std::vector<PageSeen> pages = Print(VARIABLES_OUTPUT);
    ASSERT_EQ(1u, pages.size());
    const PageSeen &page = pages[0];
    ExpectText(page, "Free fall", 300, 300, 2250, 400, 64);
    std::vector<TextSeen> lines;
    // Where the wrapping cuts the equation is not known here, so its lines are found by the
    // rectangle they share. The lines below 500 are still recorded with it, though they do not
    // show.
    for (const TextSeen &t : page.texts)
        if (SameRect(t.clip, 300, 400, 2250, 500))
            lines.push_back(t);
    ASSERT_GE(lines.size(), 3u) << "the equation should wrap to three lines or more";
    // The line height is measured from the distance between two lines, so the test does not depend
    // on the exact metrics of the installed font.
    int lineHeight = lines[1].at.y - lines[0].at.y;
    int bottom = lines.back().at.y + lineHeight;
    // The rows start from the bottom of the whole text, not from the box's edge at 500, so this
    // makes sure the two differ.
    EXPECT_GT(bottom, 500);
    int y = bottom + 20;
    for (int i = 0; i < 3; i++) {
        // The step comes before the row, so the first row is at bottom + 90. After the loop y is
        // the top of the last row, which the reference heading below is measured from.
        y += 70;
        ExpectText(page, names[i], 300, y, 800, y + 70, 48);
        ExpectText(page, values[i], 700, y, 1100, y + 70, 48);
    }
    for (const TextSeen &t : page.texts)
        EXPECT_NE("Reference Values:", t.text);

    // With reference values, their heading is 120 below the last row, entries 70 apart.
    AddEntry("g = 9.81");
    AddEntry("h = 10");
    pages = Print(VARIABLES_OUTPUT);
    ASSERT_EQ(1u, pages.size());
    ExpectText(pages[0], "Reference Values:", 300, y + 120, 2250, y + 190, 48);
    ExpectText(pages[0], "g = 9.81", 300, y + 190, 2250, y + 260, 48);
    ExpectText(pages[0], "h = 10", 300, y + 260, 2250, y + 330, 48);
}

TEST_F(PrintJobs, TheEquationListBreaksItsPagesBelow2400)
{
    std::string path = "C:\\zelmo-print-list.eqn";
    strcpy(snapshot.filePath, path.c_str());
    std::vector<driver::Record> records;
    for (int i = 0; i < 24; i++) {
        std::string text = "Y = A * " + std::to_string(i);
        // Entries 3, 8, 13, 18 and 23 get long texts. The first two must stay on one line, as the
        // line height is worked out from them.
        if (i % 5 == 2)  // some texts wrap to more lines
            while (text.size() < 200)
                text += " + B * " + std::to_string(i);
        records.push_back({"Title " + std::to_string(i + 1), 100u + i, text, {}});
    }
    driver::WriteFileBytes(path, driver::EquationsFile(records, 0));
    snapshot.recordCount = static_cast<int>(records.size());
    std::vector<PageSeen> pages = Print(EQUATION_LIST_OUTPUT);
    ASSERT_GE(pages.size(), 2u);
    // The body font's line height, from the first two entries, whose texts are one line.
    int lineHeight = 0;
    // Entry 1 starts at 520, its text 60 lower, and entry 2 follows 120 below that text. With a
    // line height of 48, entry 2 is at 520 + 60 + 48 + 120 = 748, and the subtraction gives 48
    // back.
    for (const TextSeen &t : pages[0].texts)
        if (t.text == "2.")
            lineHeight = t.clip.top - (400 + 120) - 60 - 120;
    ASSERT_GT(lineHeight, 30);

    // entry and lastBottom run on across the pages: the numbering does not restart, and the first
    // entry of a page is judged by where the page before it ended.
    int entry = 0;
    bool newPage = true;
    int lastBottom = 0;
    for (size_t p = 0; p < pages.size(); p++) {
        SCOPED_TRACE(p);
        ExpectText(pages[p], "VOK File: " + path, 300, 300, 2250, 400, 64);
        int y = 400;
        // The page before this one ended with an entry below 2400.
        if (p > 0) {
            // This and the check before each later entry fix the rule from both sides: a page ends
            // only after an entry has passed 2400, and no entry follows one that has.
            EXPECT_GT(lastBottom, 2400);
        }
        newPage = true;
        for (const TextSeen &t : Texts(pages[p])) {
            // Only the next expected number is accepted, so a missing or misplaced entry stops the
            // count and shows in the total of 24 at the end.
            if (t.text != std::to_string(entry + 1) + ".")
                continue;
            if (!newPage) {
                EXPECT_LE(lastBottom, 2400) << "entry " << entry + 1;
            }
            y = newPage ? 400 + 120 : lastBottom + 120;
            EXPECT_TRUE(SameRect(t.clip, 300, y, 2250, y + 100)) << "entry " << entry + 1 << " at " << t.clip.top;
            ExpectText(pages[p], "Title " + std::to_string(entry + 1), 400, y, 2250, y + 100, 48);
            // The bottom of the whole wrapped text: its last line and one line height.
            int lastLine = 0, lines = 0;
            // The lines of an entry's equation share a box that starts 60 below its title, 580 to
            // 900 for an entry at 520. The last match is the lowest line.
            for (const TextSeen &line : pages[p].texts)
                if (SameRect(line.clip, 400, y + 60, 2250, y + 380))
                    lastLine = line.at.y, lines++;
            EXPECT_GE(lines, 1);
            lastBottom = lastLine + lineHeight;
            newPage = false;
            entry++;
        }
    }
    EXPECT_EQ(24, entry);

    // An empty file gives no page, and a missing file no page either.
    snapshot.recordCount = 0;
    // The list file written above is still there, so it is the count of 0 alone that keeps the job
    // from printing.
    EXPECT_EQ(0u, Print(EQUATION_LIST_OUTPUT).size());
    strcpy(snapshot.filePath, "C:\\no-such-file.eqn");
    snapshot.recordCount = 3;
    EXPECT_EQ(0u, Print(EQUATION_LIST_OUTPUT).size());
}

TEST_F(PrintJobs, TheEquationIsTheEditorsTitleAndText)
{
    SetTitle("Free fall");
    strcpy(snapshot.equation, "V = SQR(2 * G * H)");
    std::vector<PageSeen> pages = Print(EDITOR_OUTPUT);
    ASSERT_EQ(1u, pages.size());
    ExpectText(pages[0], "Free fall", 300, 300, 2250, 400, 64);
    ExpectText(pages[0], "V = SQR(2 * G * H)", 300, 400, 2250, 800, 48);
}

TEST_F(PrintJobs, TheGraphIsTheScreenGraphFiveTimesLarger)
{
    SetTitle("Free fall");
    std::vector<PageSeen> pages = Print(GRAPH_OUTPUT);
    ASSERT_EQ(1u, pages.size());
    // Without a plot: the title and the empty frame.
    EXPECT_EQ(1u, Texts(pages[0]).size());
    ASSERT_EQ(1u, pages[0].rectangles.size());
    // The record keeps the box with its right and bottom edges inside it.
    EXPECT_TRUE(SameRect(pages[0].rectangles[0], 300, 400, 1489, 1589));
    EXPECT_TRUE(pages[0].lines.empty());

    GraphState g = {};
    GraphPoint points[GRAPH_POINT_COUNT];
    // g only points to the array, which must therefore stay alive until TakeGraph has run.
    g.points = points;
    g.graphDrawn = 1;
    strcpy(g.yMaxText, "206");
    strcpy(g.yMinText, "0");
    strcpy(g.minText, "0");
    strcpy(g.maxText, "206");
    strcpy(g.xName, "H");
    g.xNameLength = 1;
    strcpy(g.yLabel, "V\nE\nL");
    // The length counts the line breaks too: three letters and two breaks. On the page each letter
    // is a text of its own.
    g.yLabelLength = 5;
    for (int s = 0; s < 51; s++) {
        // A straight line from 24, 208 to 224, 108 on the screen, which the page shows from 420,
        // 1440 to 1420, 940.
        g.points[s] = {24 + 4 * s, 208 - 2 * s};
        g.pointShown[s] = 1;
    }
    TakeGraph(&snapshot, g, "VEL");
    pages = Print(GRAPH_OUTPUT);
    ASSERT_EQ(1u, pages.size());
    const PageSeen &page = pages[0];
    ExpectText(page, "Free fall", 300, 300, 2250, 400, 64);
    ExpectText(page, "206", 440, 630, 920, 710, 48);
    ExpectText(page, "H", 690, 1520, 1170, 1600, 48);
    for (const char *letter : {"V", "E", "L"})
        ExpectText(page, letter, 340, 1080 - 40 * 3, 410, 1500, 48);
    int zeros = 0;
    for (const TextSeen &t : page.texts) {
        if (t.text == "0") {
            zeros++;
            // Both lower limits are "0", so either place is accepted here and the count of two is
            // checked after the loop.
            EXPECT_TRUE(SameRect(t.clip, 440, 1440, 920, 1520) || SameRect(t.clip, 420, 1520, 920, 1600));
        }
    }
    EXPECT_EQ(2, zeros);
    int maxTexts = 0;
    for (const TextSeen &t : page.texts)
        maxTexts += t.text == "206" && SameRect(t.clip, 970, 1520, 1450, 1600);
    EXPECT_EQ(1, maxTexts) << "maxText, right-aligned";

    // A line matches only with the same number of points in the same order; one drawn from its
    // other end would not be found.
    auto hasLine = [&](std::vector<POINT> points) {
        for (const std::vector<POINT> &line : page.lines) {
            if (line.size() != points.size())
                continue;
            bool same = true;
            for (size_t i = 0; i < line.size(); i++)
                same = same && line[i].x == points[i].x && line[i].y == points[i].y;
            if (same)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(hasLine({{420, 700}, {1450, 700}}));
    EXPECT_TRUE(hasLine({{420, 1440}, {1450, 1440}}));
    // The axes are one polyline of three points, down the left side and then along the bottom. Two
    // separate lines would not match.
    EXPECT_TRUE(hasLine({{420, 640}, {420, 1510}, {1450, 1510}}));
    std::vector<POINT> curve;
    for (int s = 0; s < 51; s++)
        curve.push_back({5 * (24 + 4 * s + 60), 5 * (208 - 2 * s + 80)});
    EXPECT_TRUE(hasLine(curve));
}

TEST_F(PrintJobs, ReferencesAreInTheHeadingFontAndGoOnToANewPage)
{
    SetTitle("Free fall");
    std::vector<PageSeen> pages = Print(REFERENCES_OUTPUT);
    ASSERT_EQ(1u, pages.size());
    ExpectText(pages[0], "Reference Values:", 300, 420, 2250, 490, 64);
    // The title and the heading: with no entries the page is still printed.
    EXPECT_EQ(2u, Texts(pages[0]).size());

    for (int i = 0; i < 40; i++) {
        char entry[32];
        snprintf(entry, sizeof entry, "r%02d = %d", i, i);
        AddEntry(entry);
    }
    pages = Print(REFERENCES_OUTPUT);
    // 35 rows end by 3000; the rest continue at the top of a second page.
    ASSERT_EQ(2u, pages.size());
    ExpectText(pages[0], "r00 = 0", 300, 490, 2250, 560, 64);
    // Row r34 runs from 2870 to 2940. The next would end at 3010, past 3000, so r35 opens the
    // second page at 300, where the title stood on the first.
    ExpectText(pages[0], "r34 = 34", 300, 420 + 35 * 70, 2250, 420 + 36 * 70, 64);
    ExpectText(pages[1], "r35 = 35", 300, 300, 2250, 370, 64);
    ExpectText(pages[1], "r39 = 39", 300, 580, 2250, 650, 64);
}

}  // namespace

namespace {

// Whatever the driver's defaults flag, the page set-up asks for exactly its six fields: a
// form name, paper length or width left flagged would win over the letter size.
TEST(LetterPage, ExactlyItsSixFieldsAreFlagged)
{
    // Compared for equality below, so a flag left over from the driver fails the test just as a
    // missing one does.
    const DWORD six = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR;
    struct Case {
        const char *what;
        DWORD driverFields;
    } cases[] = {
        {"a driver that flags its A4 form", DM_FORMNAME | DM_PAPERSIZE | DM_ORIENTATION},
        {"a driver that flags a paper length and width", DM_PAPERLENGTH | DM_PAPERWIDTH | DM_DEFAULTSOURCE},
        {"a driver that flags nothing", 0},
        {"a driver that flags everything", 0xFFFFFFFFu},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DEVMODEA mode = {};
        mode.dmSize = sizeof mode;
        mode.dmFields = c.driverFields;
        strcpy(reinterpret_cast<char *>(mode.dmFormName), "A4");
        // The values start out different from the wanted ones, so a field that SetLetterPage left
        // alone would show. The colour is the exception: it has to come through unchanged.
        mode.dmOrientation = DMORIENT_LANDSCAPE;
        mode.dmPaperSize = DMPAPER_A4;
        mode.dmPaperLength = 2970;
        mode.dmPaperWidth = 2100;
        mode.dmScale = 50;
        mode.dmCopies = 3;
        mode.dmPrintQuality = DMRES_DRAFT;
        mode.dmColor = DMCOLOR_COLOR;
        SetLetterPage(mode);
        EXPECT_EQ(six, mode.dmFields);
        EXPECT_EQ(DMORIENT_PORTRAIT, mode.dmOrientation);
        EXPECT_EQ(DMPAPER_LETTER, mode.dmPaperSize);
        EXPECT_EQ(100, mode.dmScale);
        EXPECT_EQ(1, mode.dmCopies);
        EXPECT_EQ(DMRES_HIGH, mode.dmPrintQuality);
        EXPECT_EQ(DMCOLOR_COLOR, mode.dmColor) << "the colour stays the printer's";
    }
}

}  // namespace
