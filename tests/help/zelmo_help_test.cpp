// Zelmo.hlp as the build writes it beside the program: a valid file whose contents reach a
// topic for each thing a user does, each of which leads back to the contents; and Zelmo.htm,
// the same help as a page for the browser.
#include <gtest/gtest.h>

#include <ctype.h>
#include <stdio.h>

#include <set>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "tests/help/help_reader.h"
#include "tests/help/page_expectations.h"
#include "tests/support/recording_host.h"
#include "tools/helpwriter/help_book.h"

namespace {

class ZelmoHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        bytes = help_reader::ReadFileBytes(ZELMO_HLP);
        ASSERT_FALSE(bytes.empty()) << ZELMO_HLP;
        std::string problem;
        ASSERT_TRUE(help_reader::Read(bytes, &file, &problem)) << problem;
    }
    int Target(const help_reader::Jump &jump) const
    {
        uint32_t offset = 0;
        if (!help_reader::LookUpContext(bytes, file, jump.hash, &offset))
            return -1;
        return help_reader::TopicAt(file, offset);
    }
    // The Index has an entry that leads to the topic: the keyword given, else the longest
    // keyword that the message begins with (its first words, case aside).
    void ExpectIndexed(const std::string &message, const char *keyword, int topic) const
    {
        std::string found = keyword != nullptr ? keyword : "";
        std::string text = Folded(message);
        for (char &c : text)
            if (c == '\n')
                c = ' ';
        for (const help_reader::Keyword &k : file.keywords)
            if (keyword == nullptr && text.compare(0, k.text.size(), Folded(k.text)) == 0 && k.text.size() > found.size())
                found = k.text;
        ASSERT_FALSE(found.empty()) << "no keyword for " << message;
        EXPECT_EQ(topic, KeywordTopic(found)) << found;
    }

    int TopicNamed(const char *name) const
    {
        uint32_t offset = 0;
        if (!help_reader::LookUpContext(bytes, file, help::ContextHash(name), &offset))
            return -1;
        return help_reader::TopicAt(file, offset);
    }

    // The topic that the Index's entry for this keyword leads to; -1 when there is no such
    // entry, -2 when it leads to more than one topic.
    int KeywordTopic(const std::string &keyword) const
    {
        for (const help_reader::Keyword &k : file.keywords)
            if (Folded(k.text) == Folded(keyword))
                return k.offsets.size() == 1 ? help_reader::TopicAt(file, k.offsets[0]) : -2;
        return -1;
    }
    static std::string Folded(std::string text)
    {
        for (char &c : text)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return text;
    }

    std::string bytes;
    help_reader::File file;
};

// The words a user of the help looks up lead to their topics; every keyword leads to one
// topic, so that a help window that offers no choice of topics still jumps from each; the
// browse sequence pages through every topic in file order, and the file names its maker.
TEST_F(ZelmoHelp, IndexBrowseSequenceAndCopyright)
{
    struct Word {
        const char *keyword;
        const char *topic;
    };
    const Word words[] = {
        {"solve", "solving"},        {"reference values", "references"}, {"print", "printing"},
        {"clipboard", "printing"},   {"graph", "graph"},                 {"equations file", "equations"},
        {"Help Topics", "help"},     {"About VOK", "about"},             {"uninstall", "removing"},
        {"Unvok", "removing"},       {"several roots", "roots"},         {"keyboard", "keyboard"},
        {"open", "files"},           {"File not found", "files"},
        {"First you must open an equations file", "equations"},
        {"handbook", "handbook"},    {"statics", "handbook"},            {"finance and statistics", "handbook"},
    };
    for (const Word &word : words) {
        SCOPED_TRACE(word.keyword);
        EXPECT_EQ(TopicNamed(word.topic), KeywordTopic(word.keyword));
    }
    std::set<int> indexed;
    for (const help_reader::Keyword &k : file.keywords) {
        EXPECT_EQ(1u, k.offsets.size()) << k.text;
        indexed.insert(help_reader::TopicAt(file, k.offsets[0]));
    }
    EXPECT_EQ(file.topics.size(), indexed.size()) << "a topic without keywords";

    EXPECT_EQ((std::vector<std::string>{"BrowseButtons()"}), file.macros);
    for (size_t t = 0; t < file.topics.size(); t++) {
        EXPECT_EQ(t == 0 ? 0xFFFFFFFF : file.topics[t - 1].offset, file.topics[t].browseBack);
        EXPECT_EQ(t + 1 == file.topics.size() ? 0xFFFFFFFF : file.topics[t + 1].offset, file.topics[t].browseForward);
    }
    EXPECT_EQ("(C) 2026 Brenhold. All rights reserved.", file.copyright);
    EXPECT_EQ(4, file.flags);
}

// The topic on several roots is reached from the topic on solving, and says where the solver
// starts, what a user can rely on when typing a start (an exact root stays, a near one usually
// leads to it) and what it does when its first search finds nothing.
TEST_F(ZelmoHelp, RootsTopicIsReachedFromSolving)
{
    int solving = TopicNamed("solving"), roots = TopicNamed("roots");
    ASSERT_GT(solving, 0);
    ASSERT_GT(roots, 0);
    bool linked = false;
    for (const help_reader::Jump &jump : file.topics[solving].jumps)
        linked = linked || Target(jump) == roots;
    EXPECT_TRUE(linked);
    std::string topic;
    for (const std::string &paragraph : file.topics[roots].paragraphs)
        topic += paragraph + "\n";
    for (const char *words : {"starts from the value in the unknown's field", "another start can give another root",
                              "holds exactly at the value in the unknown's field, other than 0",
                              "a root you know, typed in, stays", "can carry it on to another one",
                              "over every magnitude on both sides",
                              "sign change nearest to the start"})
        EXPECT_NE(std::string::npos, topic.find(words)) << words;
    // The solving topic says the same of an exact root: 0 is no start (Y = SIN(X) = 0 typed
    // with X = 0 is solved from 1).
    std::string solvingText;
    for (const std::string &paragraph : file.topics[solving].paragraphs)
        solvingText += paragraph + "\n";
    EXPECT_NE(std::string::npos, solvingText.find("a value other than 0 at which the equation holds exactly"));
}

// The handbook's topic names the file of every subject the build makes, and how to open one.
TEST_F(ZelmoHelp, HandbookTopicListsEverySubject)
{
    int handbook = TopicNamed("handbook");
    ASSERT_GT(handbook, 0);
    std::string topic;
    for (const std::string &paragraph : file.topics[handbook].paragraphs)
        topic += paragraph + "\n";
    std::string subjects = ZELMO_HANDBOOK_SUBJECTS;
    int named = 0;
    for (size_t at = 0; at < subjects.size();) {
        size_t comma = subjects.find(',', at);
        if (comma == std::string::npos)
            comma = subjects.size();
        std::string name = subjects.substr(at, comma - at);
        for (char &c : name)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        EXPECT_NE(std::string::npos, topic.find(name + ".eqn")) << name;
        named++;
        at = comma + 1;
    }
    EXPECT_EQ(15, named);
    EXPECT_NE(std::string::npos, topic.find("File > Open"));
}

TEST_F(ZelmoHelp, ContentsLeadsToEveryTaskAndEachTopicBack)
{
    EXPECT_EQ("Zelmo Help", file.title);
    ASSERT_TRUE(file.hasContents);
    ASSERT_EQ(0, help_reader::TopicAt(file, file.contents));
    EXPECT_EQ("Zelmo Help", file.topics[0].title);

    // One topic for each thing a user does, each listed in the contents.
    const char *const tasks[] = {"solving", "equations", "references", "graph", "printing", "files", "handbook",
                                 "writing", "roots",     "keyboard",   "help",  "about",    "removing"};
    std::set<int> listed;
    for (const help_reader::Jump &jump : file.topics[0].jumps)
        listed.insert(Target(jump));
    for (const char *task : tasks) {
        int topic = TopicNamed(task);
        ASSERT_GT(topic, 0) << task;
        EXPECT_EQ(1u, listed.count(topic)) << task << " is not in the contents";
    }
    EXPECT_EQ(file.topics.size(), listed.size() + 1) << "a topic the contents does not list";

    for (size_t t = 1; t < file.topics.size(); t++) {
        SCOPED_TRACE(file.topics[t].title);
        bool back = false;
        for (const help_reader::Jump &jump : file.topics[t].jumps) {
            EXPECT_GE(Target(jump), 0) << jump.text;
            back = back || (Target(jump) == 0 && jump.text == "Back to the contents");
        }
        EXPECT_TRUE(back);
    }
}

std::string Repeat(const std::string &piece, int times)
{
    std::string text;
    for (int i = 0; i < times; i++)
        text += piece;
    return text;
}

// The message, its line breaks read as blanks, begins with the quoted words (the quote
// without its quotation marks), and the topic holds the quote.
void ExpectQuoted(std::string message, const char *quoted, const std::string &topic)
{
    for (char &c : message)
        if (c == '\n')
            c = ' ';
    std::string words = std::string(quoted).substr(1);
    if (words.back() == '"')
        words.pop_back();
    EXPECT_EQ(0u, message.find(words)) << message;
    EXPECT_NE(std::string::npos, topic.find(quoted)) << quoted;
}

// Every message the equation check can give is explained in the topic on writing equations:
// each slip below makes the check give its message, which must begin with the words the help
// quotes. A message changed in the engine without the help shows here.
TEST_F(ZelmoHelp, WritingTopicQuotesEveryMessageOfTheCheck)
{
    int writing = TopicNamed("writing");
    ASSERT_GT(writing, 0);
    std::string topic;
    for (const std::string &paragraph : file.topics[writing].paragraphs)
        topic += paragraph + "\n";

    struct Slip {
        std::string equation;
        const char *quoted;
        const char *keyword = nullptr;   // when not the message's first words
    };
    const Slip slips[] = {
        {"Y = X!", "\"Invalid character\""},
        {"Y = (X", "\"Unbalanced parenthesis.\""},
        {"Y = X = 2", "\"Only one equal sign can appear in an equation.\""},
        {"Y = ABCDEFGHIJKLMNOP", "\"Name too long\""},
        {"Y = 1234567890123456", "\"Number too long\""},
        {"Y = A+B+C+D+F+G+H+I+J+K+L+M+N+O+P+Q", "\"Too many variables.\""},
        {"Y = 1" + Repeat("+1", 32), "\"Too many numbers.\""},
        {"Y = " + Repeat("(", 32) + "X" + Repeat(")", 32), "\"Too many parentheses.\""},
        {"Y = " + Repeat("SIN(X)+", 16) + "SIN(X)", "\"Too many uses of\""},
        {"Y = (A+1+2)+(B+1+2)+(C+1+2)+(D+1+2)+(F+1+2)+(G+1+2)+(H+1+2)+(I+1+2)+(J+1+2)+(K+1+2)+"
         "(L+1+2)+(M+1+2)+(N+1+2)+(O+1+2)+(P+1+2)+(1+2)",
         "\"Equation too long.\""},
        {"Y = 2X", "\"Missing operator at position"},
        {"Y = M*-G", "\"Sign at position"},
        {"Y = X^-2", "\"Exponent at position"},
        {"Y = SQR(X)^2", "\"Power at position"},
        {"Y = 2*()", "\"Value missing at position"},
        {"Y = X +", "\"Value missing at the end.\""},
        {"(Y = X)", "\"')' at position"},
        {")Y = (X", "\"'(' at position"},
        {"Y = _X", "\"'_' at position", "underscore"},
        {"1/F = 1/A + 1/B", "\"Left side at position"},
    };
    for (const Slip &slip : slips) {
        SCOPED_TRACE(slip.equation);
        EngineFixtureState engine;
        engine.SetText(slip.equation);
        EXPECT_EQ(0, CheckEquationSyntax());
        ASSERT_EQ(1u, engine.host.messages.size());
        ExpectQuoted(engine.host.messages[0], slip.quoted, topic);
        ExpectIndexed(engine.host.messages[0], slip.keyword, writing);
    }
}

// The same for the solver's messages and the topic on solving.
TEST_F(ZelmoHelp, SolvingTopicQuotesEveryMessageOfTheSolver)
{
    int solving = TopicNamed("solving");
    ASSERT_GT(solving, 0);
    std::string topic;
    for (const std::string &paragraph : file.topics[solving].paragraphs)
        topic += paragraph + "\n";

    struct Solve {
        const char *equation;
        std::vector<const char *> fields;
        int solveFor;
        const char *quoted;
    };
    const Solve solves[] = {
        {"Y = X * X", {"-4", ""}, 1, "\"No solution found in the range\""},
        {"Y = LN(A)", {"5", "-3"}, 0, "\"Error - log of a negative number.\""},
        {"Y = 1 / X", {"5", "0"}, 0, "\"The value cannot be computed as written\""},
        {"Y = EXP(X)", {"5", "1000"}, 0, "\"The value lies beyond the largest numbers: it is not shown.\""},
        {"Y = 1 / X", {"0", "5"}, 1, "\"The equation may jump at this value\""},
        {"Y = X * 0 + 1E308 * 1E308 - 1E308 * 1E308", {"1", ""}, 1,
         "\"The equation could not be computed in the range\""},
        {"Y = X * X", {"-4", "1E999"}, 1, "\"No solution found: the search went beyond the largest numbers.\""},
    };
    for (const Solve &solve : solves) {
        SCOPED_TRACE(solve.equation);
        EngineFixtureState engine;
        ASSERT_EQ(1, engine.Load(solve.equation));
        for (size_t i = 0; i < solve.fields.size(); i++)
            engine.host.rows[i].field = solve.fields[i];
        compiledEquation.selectedVariable = solve.solveFor;
        SolveEquation();
        ASSERT_EQ(1u, engine.host.messages.size());
        ExpectQuoted(engine.host.messages[0], solve.quoted, topic);
        ExpectIndexed(engine.host.messages[0], nullptr, solving);
    }
}

// << and >> page through the topics in the order the contents lists them: from the contents,
// >> after >> meets each topic of the contents' list in turn, and the last has no >>.
TEST_F(ZelmoHelp, BrowseSequenceFollowsTheContents)
{
    std::vector<int> listed = {0};
    for (const help_reader::Jump &jump : file.topics[0].jumps) {
        int target = Target(jump);
        bool seen = false;
        for (int t : listed)
            seen = seen || t == target;
        if (!seen)
            listed.push_back(target);
    }
    std::vector<int> browsed = {0};
    for (uint32_t next = file.topics[0].browseForward; next != 0xFFFFFFFF && browsed.size() <= file.topics.size();) {
        int topic = help_reader::TopicAt(file, next);
        ASSERT_GE(topic, 0);
        browsed.push_back(topic);
        next = file.topics[topic].browseForward;
    }
    EXPECT_EQ(listed, browsed);
}

// Every message the program can show has an entry in the Index under its first words, which
// leads to the topic that explains it.
TEST_F(ZelmoHelp, EveryMessageIsInTheIndex)
{
    struct Explained {
        MessageId message;
        const char *topic;
        const char *keyword = nullptr;   // when not the message's first words
    };
    const Explained messages[] = {
        {MSG_INVALID_CHARACTER, "writing"},   {MSG_UNBALANCED_PARENTHESES, "writing"},
        {MSG_ONE_EQUAL_SIGN, "writing"},      {MSG_NAME_TOO_LONG, "writing"},
        {MSG_NUMBER_TOO_LONG, "writing"},     {MSG_TOO_MANY_VARIABLES, "writing"},
        {MSG_TOO_MANY_NUMBERS, "writing"},    {MSG_TOO_MANY_USES, "writing"},
        {MSG_TOO_MANY_GROUPS, "writing"},     {MSG_EQUATION_TOO_LONG, "writing"},
        {MSG_MISSING_OPERATOR, "writing"},    {MSG_SIGN_AFTER_OPERATOR, "writing"},
        {MSG_BAD_EXPONENT, "writing"},        {MSG_BAD_BASE, "writing"},
        {MSG_VALUE_MISSING, "writing"},       {MSG_VALUE_MISSING_AT_END, "writing"},
        {MSG_UNOPENED_GROUP, "writing"},      {MSG_UNCLOSED_GROUP, "writing"},
        {MSG_NAME_WITHOUT_LETTER, "writing", "underscore"},   // '_' is no keyword character
        {MSG_LEFT_SIDE_NOT_A_NAME, "writing"},
        {MSG_BEYOND_THE_NUMBERS, "solving"},  {MSG_NOT_COMPUTED_IN_RANGE, "solving"},
        {MSG_NO_SOLUTION_IN_RANGE, "solving"}, {MSG_JUMP_NOT_COMPUTED, "solving"},
        {MSG_JUMP_SIDES_DIFFER, "solving"},   {MSG_LOG_OF_NEGATIVE, "solving"},
        {MSG_NOT_TAKEN_AS_WRITTEN, "solving"}, {MSG_VALUE_BEYOND_NUMBERS, "solving"},
        {MSG_EQUATIONS_NOT_WRITTEN, "equations"}, {MSG_EQUATION_MOVED, "equations"},
        {MSG_REFERENCES_NOT_WRITTEN, "references"}, {MSG_REFERENCE_MOVED, "references"},
        {MSG_REFERENCES_FULL, "references"},  {MSG_CREATE_FILE, "files"},
        {MSG_NOT_EQUATIONS_FILE, "files"}, {MSG_LAST_FILE_HELD, "files"},
        {MSG_FILE_CUT_SHORT, "files"},
        {MSG_EQUATIONS_NOT_OPENED, "equations"}, {MSG_REFERENCES_NOT_OPENED, "references"},
        {MSG_EQUATION_CHANGED, "equations"},  {MSG_DECIMAL_COMMA, "keyboard"},
        {MSG_PASTE_NOT_TAKEN, "keyboard"},
        {MSG_POINTS_LEFT_OUT, "graph"},
        {MSG_CONFIRM_DELETE, "equations"},    {MSG_SELECT_EQUATION, "equations"},
        {MSG_OPEN_FILE_FIRST, "equations"},   {MSG_NO_MEMORY, "contents"},
        {MSG_HELP_PAGE_NOT_OPENED, "help"},
        {MSG_NO_PRINTER_CONTEXT, "printing"}, {MSG_NO_PRINT_JOB, "printing"},
    };
    for (int id = 0; id < MESSAGE_COUNT; id++) {
        const Explained *entry = nullptr;
        for (const Explained &explained : messages)
            if (explained.message == id)
                entry = &explained;
        ASSERT_NE(nullptr, entry) << "message " << id << " has no topic here: " << programMessages[id];
        SCOPED_TRACE(programMessages[id]);
        int topic = TopicNamed(entry->topic);
        ASSERT_GE(topic, 0) << entry->topic;
        ExpectIndexed(programMessages[id], entry->keyword, topic);
    }
}

// Printing without a printer: the topic says what Zelmo does then, in its own words.
TEST_F(ZelmoHelp, PrintingTopicSaysWhatHappensWithoutAPrinter)
{
    int printing = TopicNamed("printing");
    ASSERT_GT(printing, 0);
    std::string topic;
    for (const std::string &paragraph : file.topics[printing].paragraphs)
        topic += paragraph + "\n";
    for (int id : {MSG_NO_PRINTER_CONTEXT, MSG_NO_PRINT_JOB}) {
        std::string message = programMessages[id];
        for (char &c : message)
            if (c == '\n')
                c = ' ';
        EXPECT_NE(std::string::npos, topic.find("\"" + message + "\"")) << message;
    }
    EXPECT_NE(std::string::npos, topic.find("Without a printer installed the list is empty"));
}

// Zelmo.htm is the same help, written by the same writer from the same source: read with the
// strict page reader, it holds every topic, paragraph, jump and keyword of the book, and shows
// them as Zelmo.hlp does, in the same browse order.
TEST_F(ZelmoHelp, PageIsTheSameHelpAsTheFile)
{
    std::string page = help_reader::ReadFileBytes(ZELMO_HTM);
    ASSERT_FALSE(page.empty()) << ZELMO_HTM;
    help::Book book;
    help::SourceError error;
    ASSERT_TRUE(help::ReadHelpSource(help_reader::ReadFileBytes(ZELMO_HELP_SOURCE), &book, &error))
        << error.line << ": " << error.message;
    EXPECT_EQ(help::WriteHelpPage(book), page);
    ExpectPageHoldsTheBook(book, page);
    ExpectPageAgreesWithFile(page, bytes, file);
}

// The file made by the build is the one its source makes: a build that went on with an
// old or foreign Zelmo.hlp would show here.
TEST_F(ZelmoHelp, IsWrittenFromItsSource)
{
    help::Book book;
    help::SourceError error;
    ASSERT_TRUE(help::ReadHelpSource(help_reader::ReadFileBytes(ZELMO_HELP_SOURCE), &book, &error))
        << error.line << ": " << error.message;
    EXPECT_EQ(help::WriteHelpFile(book, file.date), bytes);
}

}  // namespace
