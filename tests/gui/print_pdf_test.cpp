// Printing for real: each of the five jobs printed through File > Print and the print page's
// OK onto the "PDF" printer of the test run's print server. Each job's PDF is kept in the
// results folder beside the texts it must hold; print_pdf_check.sh reads them back with
// pdftotext after this program has run. Without a print server the tests skip.
#include "tests/gui/output_fixture.h"

#include <winspool.h>

#include <map>

namespace {

using namespace output_test;
using driver::Record;

const unsigned FALL_ID = 3000;
const Record fall = {"Free fall", FALL_ID, "V = SQR(2 * G * H)", {"", "9.81", "10"}};
const Record line = {"Line", 1000, "Y = A + 0 * B", {"", "", "3"}};
const Record broken = {"Broken", 5000, "Y = (A + 1", {"", ""}};

// Reference values of Free fall: id, name at 4, value at 48, then the file's tail.
std::string ReferencesOfFall()
{
    std::string bytes;
    const char *pairs[][2] = {{"C", "3e8"}, {"g", "9.81"}};
    for (const auto &pair : pairs) {
        std::string record(64, '\0');
        for (int i = 0; i < 4; i++)
            record[i] = static_cast<char>((FALL_ID >> (8 * i)) & 0xFF);
        record.replace(4, strlen(pair[0]), pair[0]);
        record.replace(48, strlen(pair[1]), pair[1]);
        bytes += record;
    }
    return bytes + std::string(16, 'T');
}

bool WineListsPrinter(const char *name)
{
    DWORD needed = 0, returned = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_NETWORK, nullptr, 5, nullptr, 0, &needed, &returned);
    if (needed == 0)
        return false;
    std::vector<BYTE> records(needed);
    if (!EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_NETWORK, nullptr, 5, records.data(), needed, &needed,
                       &returned))
        return false;
    const PRINTER_INFO_5A *printers = reinterpret_cast<const PRINTER_INFO_5A *>(records.data());
    for (DWORD i = 0; i < returned; i++)
        if (printers[i].pPrinterName != nullptr && strcmp(printers[i].pPrinterName, name) == 0)
            return true;
    return false;
}

std::string Environment(const char *name)
{
    char value[MAX_PATH] = "";
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? value : "";
}

// The PDF files of a folder with their sizes and write times, to tell a new job's file.
std::map<std::string, std::pair<DWORD, FILETIME>> PdfFiles(const std::string &folder)
{
    std::map<std::string, std::pair<DWORD, FILETIME>> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*.pdf").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do
        files[found.cFileName] = {found.nFileSizeLow, found.ftLastWriteTime};
    while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

bool Complete(const std::string &pdf)
{
    size_t end = pdf.rfind("%%EOF");
    return pdf.compare(0, 5, "%PDF-") == 0 && end != std::string::npos && end + 8 >= pdf.size();
}

class PrintToPdf : public OutputTest {
protected:
    std::string pdfFolder, results;

    void SetUp() override
    {
        results = driver::FromUnixPath(PDF_RESULTS);
        CreateDirectoryA(results.c_str(), nullptr);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A result of an earlier run must not pass for this one's.
        DeleteFileA((results + "\\" + name + ".pdf").c_str());
        DeleteFileA((results + "\\" + name + ".expect").c_str());
        pdfFolder = Environment("ZELMO_PDF_DIR");
        if (pdfFolder.empty())
            GTEST_SKIP() << "no print server in this run (ZELMO_PDF_DIR is not set)";
        if (!WineListsPrinter("PDF"))
            GTEST_SKIP() << "Wine lists no printer named PDF (is CUPS_SERVER set?)";
        OutputTest::SetUp();
    }

    void StartWithReferences(const std::vector<Record> &records)
    {
        driver::WriteFileBytes(program.folder + "\\VOK.ref", ReferencesOfFall());
        Start(records);
    }

    // File > Print on the page on show, OK with the preselected default printer, and the
    // job's PDF kept with the texts it must hold, in the order of the pages.
    void PrintAndKeep(const std::vector<std::string> &texts)
    {
        auto before = PdfFiles(pdfFolder);
        ASSERT_TRUE(program.ChooseFromMenu(FILE_MENU, PRINT));
        ASSERT_TRUE(ShowsPage("PrnDlg"));
        HWND list = program.Control("PrnDlg", PRN_LIST);
        std::vector<std::string> entries = driver::ListEntries(list);
        LRESULT chosen = SendMessageA(list, LB_GETCURSEL, 0, 0);
        ASSERT_TRUE(chosen >= 0 && chosen < static_cast<LRESULT>(entries.size()));
        EXPECT_EQ("  PDF", entries[chosen]);
        program.Send(OK);

        // The job runs half a second after OK; the server then turns it into a PDF.
        std::string path, bytes;
        bool printed = driver::WaitFor(
            [&] {
                for (const auto &file : PdfFiles(pdfFolder)) {
                    auto old = before.find(file.first);
                    if (old != before.end() && old->second.first == file.second.first &&
                        CompareFileTime(&old->second.second, &file.second.second) == 0)
                        continue;
                    path = pdfFolder + "\\" + file.first;
                    bytes = driver::ReadFileBytes(path);
                    if (Complete(bytes))
                        return true;
                }
                return false;
            },
            60000);
        ASSERT_TRUE(printed) << "no new PDF in " << pdfFolder;
        EXPECT_EQ(0u, driver::WaitForMessageBox(program.processId, 200).text.size()) << "the job reported a failure";

        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        driver::WriteFileBytes(results + "\\" + name + ".pdf", bytes);
        std::string expect;
        for (const std::string &text : texts)
            expect += text + "\n";
        driver::WriteFileBytes(results + "\\" + name + ".expect", expect);
    }

    HWND Variables(int id) const { return program.Control("VrsDlg", id); }

    // Solves Free fall for V, and gives V's value as the page shows it.
    std::string SolveForV()
    {
        SetWindowTextA(Variables(VAR_FIELD), "");
        program.Post(OK);
        std::string value;
        EXPECT_TRUE(driver::WaitFor([&] { return !(value = driver::WindowText(Variables(VAR_FIELD))).empty(); }));
        return value;
    }
};

TEST_F(PrintToPdf, Variables)
{
    StartWithReferences({fall, line});
    std::string v = SolveForV();
    PrintAndKeep({"Free fall", fall.text, "V " + v, "G 9.81", "H 10", "Reference Values:", "C = 3e8", "g = 9.81"});
}

TEST_F(PrintToPdf, EquationsList)
{
    // Each entry of one line takes 120 + 60 + 48 units from y = 400: the ninth ends below
    // y = 2400, so the tenth starts the second page under the heading again.
    std::vector<Record> records = {fall, line};
    for (int i = 3; i <= 14; i++)
        records.push_back({"Entry " + std::to_string(i), 4000u + i, "Y = A + " + std::to_string(i), {"", ""}});
    Start(records);
    program.Send(SELECT);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    const std::string heading = "VOK File: " + EquationsPath();
    std::vector<std::string> texts = {heading, "1. Free fall", fall.text, "2. Line", line.text};
    for (int i = 3; i <= 14; i++) {
        if (i == 10)
            texts.insert(texts.end(), {"<new page>", heading});
        texts.push_back(std::to_string(i) + ". Entry " + std::to_string(i));
        texts.push_back("Y = A + " + std::to_string(i));
    }
    PrintAndKeep(texts);
}

TEST_F(PrintToPdf, Equation)
{
    Start({fall});
    TypeNewEquation("Falling body", "S = G * T * T / 2");
    PrintAndKeep({"Falling body", "S = G * T * T / 2"});
}

TEST_F(PrintToPdf, Graph)
{
    Start({fall, line});
    program.Send(GRAPH);
    ASSERT_TRUE(ShowsPage("GphDlg"));
    std::vector<std::string> choices = driver::ListEntries(Graph(GPH_VARIABLE));
    int h = -1;
    for (size_t i = 0; i < choices.size(); i++)
        if (choices[i] == "H")
            h = static_cast<int>(i);
    ASSERT_NE(-1, h) << "no H among the graph's choices";
    PlotGraph(h, "0", "100");
    // The graph page as the README shows it, when the run keeps pictures.
    std::string shots = Environment("ZELMO_SCREENSHOTS");
    if (!shots.empty()) {
        CreateDirectoryA(shots.c_str(), nullptr);
        // Once the axis is on the screen, the rest of the plot drawn with it is too.
        EXPECT_TRUE(driver::ShowsColour(GraphPage(), 24, 100, RGB(0, 0, 0)));
        EXPECT_TRUE(driver::SaveWindowPicture(program.main, shots + "\\graph-page.bmp"));
    }
    // Min, X name and Max share the line below the axis.
    PrintAndKeep({"Free fall", "0 H 100"});
}

TEST_F(PrintToPdf, References)
{
    StartWithReferences({fall});
    program.Send(REFERENCES);
    ASSERT_TRUE(ShowsPage("RefDlg"));
    PrintAndKeep({"Free fall", "Reference Values:", "C = 3e8", "g = 9.81"});
}

// After Edit has read another record into the editor, and Close has left it unsaved, the
// variables page shows the compiled equation again: its title and text are what print.
TEST_F(PrintToPdf, VariablesAfterAnotherEquationWasOpenedForEdit)
{
    StartWithReferences({fall, line});
    PickEntry(EDIT, " Line");
    program.Send(OK);
    ASSERT_TRUE(ShowsPage("NewDlg"));
    ASSERT_EQ("Line", driver::WindowText(program.Control("NewDlg", EDITOR_TITLE)));
    program.Send(CLOSE);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    PrintAndKeep({"Free fall", fall.text, "G 9.81", "H 10", "Reference Values:", "C = 3e8"});
}

// A Select whose check fails reads the record it tried: the graph still prints under the
// title of the equation it was plotted for.
TEST_F(PrintToPdf, GraphAfterASelectThatFailed)
{
    Start({fall, broken});
    PickEntry(SELECT, " Broken");
    program.Post(OK);
    driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, seen.box) << "the check of Broken reports nothing";
    driver::PressButton(seen.box, IDOK);
    ASSERT_TRUE(ShowsPage("EqnDlg"));
    program.Send(CLOSE);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    PlotGraph(0, "0", "100");
    PrintAndKeep({"Free fall", "0 G 100"});
}

// The print server has two printers, Archive and PDF, and PDF is the system's default though
// it is not the first in the list: the print page preselects it, and prints on it (the PDF
// jobs above print on the preselected printer).
TEST_F(PrintToPdf, TheDefaultPrinterIsPreselectedWhereverItStands)
{
    if (!WineListsPrinter("Archive"))
        GTEST_SKIP() << "Wine lists no printer named Archive (is CUPS_SERVER set?)";
    char defaultPrinter[256] = "";
    DWORD size = sizeof defaultPrinter;
    ASSERT_TRUE(GetDefaultPrinterA(defaultPrinter, &size));
    ASSERT_STREQ("PDF", defaultPrinter);
    Start({fall});
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    ASSERT_TRUE(program.ChooseFromMenu(FILE_MENU, PRINT));
    ASSERT_TRUE(ShowsPage("PrnDlg"));
    HWND list = program.Control("PrnDlg", PRN_LIST);
    std::vector<std::string> entries = driver::ListEntries(list);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ("  Archive", entries[0]);
    LRESULT chosen = SendMessageA(list, LB_GETCURSEL, 0, 0);
    ASSERT_TRUE(chosen >= 0 && chosen < static_cast<LRESULT>(entries.size())) << "nothing preselected";
    EXPECT_EQ("  PDF", entries[chosen]);
    program.Send(CLOSE);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
}

// The printer list finds a printer by its first letters, though every entry starts with two
// blanks; OK prints on the printer the letters chose (here the default again, to read it back).
TEST_F(PrintToPdf, TypedLettersSelectAPrinter)
{
    if (!WineListsPrinter("Archive"))
        GTEST_SKIP() << "Wine lists no printer named Archive (is CUPS_SERVER set?)";
    Start({fall});
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    ASSERT_TRUE(program.ChooseFromMenu(FILE_MENU, PRINT));
    ASSERT_TRUE(ShowsPage("PrnDlg"));
    HWND list = program.Control("PrnDlg", PRN_LIST);
    ASSERT_TRUE(driver::WaitFor([&] { return program.Focus() == list; }));
    auto chosen = [&] {
        LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
        std::vector<std::string> entries = driver::ListEntries(list);
        return index >= 0 && index < static_cast<LRESULT>(entries.size()) ? entries[index] : std::string("<none>");
    };
    ASSERT_EQ("  PDF", chosen());
    HWND field = program.Control("VrsDlg", VAR_FIELD);
    struct Step {
        UINT key;
        const char *chooses;
    } steps[] = {{'A', "  Archive"}, {'P', "  PDF"}, {'Q', "  PDF"}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.chooses);
        // A pause of more than a second first, so that each letter starts a search of its own.
        DWORD from = GetTickCount();
        ASSERT_TRUE(driver::WaitFor([&] { return GetTickCount() - from > 1200; }));
        program.PressKey(step.key);
        driver::WaitUntilMessagesHandled(field);
        EXPECT_EQ(step.chooses, chosen());
    }
    program.Send(CLOSE);
    ASSERT_TRUE(ShowsPage("VrsDlg"));
}

// With no equation on screen, after the loaded one was deleted, Print has nothing to print:
// no print page, no job with the deleted equation's values. So at home and on the about
// page, which print the variables too.
TEST_F(OutputTest, PrintWithNoEquationOnScreenDoesNothing)
{
    Start({fall, line});
    ASSERT_TRUE(ShowsPage("VrsDlg"));
    PickEntry(DELETE_, " Free fall");
    program.Post(OK);
    driver::MessageBoxSeen seen = driver::WaitForMessageBox(program.processId);
    ASSERT_NE(nullptr, seen.box);
    driver::PressButton(seen.box, IDYES);
    ASSERT_EQ(std::vector<std::string>{" Line"}, driver::ListEntries(program.Control("EqnDlg", EQN_LIST)));
    program.Send(CLOSE);
    ASSERT_TRUE(ShowsPage(""));
    HWND field = program.Control("VrsDlg", VAR_FIELD);
    for (int page : {0, static_cast<int>(ABOUT)}) {
        SCOPED_TRACE(page);
        if (page != 0) {
            program.Send(page);
            ASSERT_TRUE(ShowsPage("AbtDlg"));
        }
        ASSERT_TRUE(program.ChooseFromMenu(FILE_MENU, PRINT));
        driver::WaitUntilMessagesHandled(field);
        EXPECT_EQ(nullptr, program.Page("PrnDlg")) << "the print page was made";
        EXPECT_EQ(page != 0 ? "AbtDlg" : "", program.VisiblePageName());
    }
}

}  // namespace
