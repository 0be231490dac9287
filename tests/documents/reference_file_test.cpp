// The reference values file on real files: the path rule, the file lengths and tail, the
// moves of Delete, the name rule and the full file.
#include "document_fixture.h"

namespace {

// The tests put bytes in the references file, call Add, Change, Delete or Load, and compare the
// whole file or the list in host with what they built themselves. Add, Change and Delete act for
// the compiled equation, so the set-up selects one before each test. Load lists only that
// equation's records, and each entry carries the record's index in the file, which is the number
// that Change and Delete take. A list loaded before a deletion therefore has to be loaded again.
class ReferenceFileTest : public DocumentTest {
protected:
    // An equations file of two equations, IDs A and B, with A compiled.
    static constexpr unsigned A = 1000, B = 2000;
    // The base class makes the paths used here. Selecting record 0 compiles Alpha, so the records
    // that the tests add carry the ID A.
    void SetUp() override
    {
        DocumentTest::SetUp();
        WriteFile(eqnPath, EquationFileBytes({{"Alpha", A, "Y = X", {}}, {"Beta", B, "Z = W", {}}}));
        ASSERT_TRUE(SelectRecord(0));
    }
    // Joins the records and adds the tail, the first 16 bytes of the last one. With no records
    // there is nothing to copy and the result is empty.
    Bytes File(const std::vector<Bytes> &records, bool tail = true)
    {
        Bytes b;
        for (const Bytes &r : records)
            b.insert(b.end(), r.begin(), r.end());
        if (tail && !records.empty())
            b.insert(b.end(), records.back().begin(), records.back().begin() + 16);
        return b;
    }
    // Where the last Add put its record.
    int addedAt = -1;
};

// The extension starts at the last dot only if that dot comes after the last folder separator, of
// either kind. In C:\old.dir\VOK the dot belongs to the folder, so .ref is added and nothing is
// cut.
TEST(ReferencePath, ReplacesTheExtensionOfTheFileNameOnly)
{
    struct Case {
        const char *eqn, *ref;
    } cases[] = {
        {"C:\\Lib\\VOK.eqn", "C:\\Lib\\VOK.ref"},
        {"C:\\Lib\\my.lib.eqn", "C:\\Lib\\my.lib.ref"},
        {"C:\\Lib\\VOK", "C:\\Lib\\VOK.ref"},
        {"C:\\old.dir\\VOK", "C:\\old.dir\\VOK.ref"},
        {"/home/u/x.y/lib", "/home/u/x.y/lib.ref"},
        {"lib.", "lib.ref"},
        {"", ".ref"},
    };
    for (const Case &c : cases) {
        char path[REFERENCE_PATH_BYTES];
        MakeReferencePath(path, c.eqn);
        EXPECT_STREQ(path, c.ref) << c.eqn;
    }
    // The longest path without an extension still fits, with its NUL.
    std::string longest(PATH_BYTES - 1, 'p');
    // Eight bytes more than the function may use, filled with a known value, so that a write past
    // the end shows and harms nothing.
    char path[REFERENCE_PATH_BYTES + 8];
    memset(path, 0x7E, sizeof path);
    MakeReferencePath(path, longest.c_str());
    // 255 characters of path and the 4 of ".ref".
    EXPECT_EQ(strlen(path), 259u);
    EXPECT_EQ(path[REFERENCE_PATH_BYTES], 0x7E);
}

TEST_F(ReferenceFileTest, AddGrowsTheFileBySixtyFourAndKeepsATail)
{
    EXPECT_EQ(AddReferenceValue("g", "9.81", &addedAt), FILE_DONE);
    EXPECT_EQ(addedAt, 0);
    Bytes first = ReferenceBytes(A, "g", "9.81");
    EXPECT_EQ(ReadFile(refPath), File({first}));
    EXPECT_EQ(ReadFile(refPath).size(), 80u);

    EXPECT_EQ(AddReferenceValue("rho water", "998.2", &addedAt), FILE_DONE);
    EXPECT_EQ(addedAt, 1);
    Bytes second = ReferenceBytes(A, "rho water", "998.2");
    EXPECT_EQ(ReadFile(refPath), File({first, second}));
    EXPECT_EQ(ReadFile(refPath).size(), 144u);

    ASSERT_EQ(DeleteReferenceValue(0), FILE_DONE);
    ASSERT_EQ(DeleteReferenceValue(0), FILE_DONE);
    // Deleting the last record leaves the tail alone. 16 bytes hold no whole record, so the next
    // Add starts at index 0 and writes over them.
    EXPECT_EQ(ReadFile(refPath).size(), 16u);
    EXPECT_EQ(AddReferenceValue("R", "8.314", &addedAt), FILE_DONE);
    EXPECT_EQ(addedAt, 0);
    EXPECT_EQ(ReadFile(refPath), File({ReferenceBytes(A, "R", "8.314")}));
}

TEST_F(ReferenceFileTest, DeleteMovesLaterRecordsDownAndKeepsTheTail)
{
    Bytes a1 = ReferenceBytes(A, "a1", "1"), b = ReferenceBytes(B, "b", "2"),
          a2 = ReferenceBytes(A, "a2", "3");
    Bytes file = File({a1, b, a2});
    // The tail starts at 3 * 64 = 192. Bytes that copy no record let the test tell a tail that was
    // moved along from one built anew.
    memcpy(&file[192], "TAIL-BYTES-KEPT!", 16);
    WriteFile(refPath, file);
    LoadReferenceValues();
    ASSERT_EQ(host.referenceEntries.size(), 2u);
    EXPECT_EQ(host.referenceEntries[0].data, 0);
    // The second entry in the list is record 2 in the file, because record 1 belongs to the other
    // equation and is passed over.
    EXPECT_EQ(host.referenceEntries[1].data, 2);

    ASSERT_EQ(DeleteReferenceValue(0), FILE_DONE);
    // Both later records move down by 64 bytes and the tail with them, from 192 to 128.
    Bytes expected = File({b, a2});
    memcpy(&expected[128], "TAIL-BYTES-KEPT!", 16);
    EXPECT_EQ(ReadFile(refPath), expected);
    LoadReferenceValues();
    ASSERT_EQ(host.referenceEntries.size(), 1u);
    EXPECT_EQ(host.referenceEntries[0].text, "a2 = 3");
    // The entry had index 2 before the deletion, and a caller that kept that number would now
    // point past the last record.
    EXPECT_EQ(host.referenceEntries[0].data, 1);

    // Another equation's record is not the compiled equation's to delete or change.
    EXPECT_EQ(DeleteReferenceValue(0), FILE_RECORD_MOVED);
    // Record 0 is now b, which has the ID B while A is compiled.
    EXPECT_EQ(ChangeReferenceValue(0, "x", "1"), FILE_RECORD_MOVED);
    // Nor is a record of the same equation other than the entry picked.
    EXPECT_EQ(DeleteReferenceValue(1, "a = 1"), FILE_RECORD_MOVED);
    // The optional last argument is the entry as the list showed it. Record 1 reads "a2 = 3", so
    // "a2 = 4" means that the record is no longer the one picked.
    EXPECT_EQ(ChangeReferenceValue(1, "x", "1", "a2 = 4"), FILE_RECORD_MOVED);
    EXPECT_EQ(ReadFile(refPath), expected);
    // With the right text the change goes through, and as it writes the same name and value, the
    // bytes stay as they were.
    EXPECT_EQ(ChangeReferenceValue(1, "a2", "3", "a2 = 3"), FILE_DONE);
    EXPECT_EQ(ReadFile(refPath), expected);
}

TEST_F(ReferenceFileTest, ChangeRewritesInPlace)
{
    WriteFile(refPath, File({ReferenceBytes(A, "a", "1"), ReferenceBytes(A, "b", "2")}));
    EXPECT_EQ(ChangeReferenceValue(0, "alpha", "1.5"), FILE_DONE);
    EXPECT_EQ(ReadFile(refPath), File({ReferenceBytes(A, "alpha", "1.5"), ReferenceBytes(A, "b", "2")}));
    Bytes b = ReadFile(refPath);
    EXPECT_EQ(TextAt(b, 4, 44), "alpha");
    EXPECT_EQ(TextAt(b, 64 + 4, 44), "b");
    // The tail at 128 still equals the start of the last record at 64, which this change did not
    // touch.
    EXPECT_EQ(Bytes(b.begin() + 128, b.end()), Bytes(b.begin() + 64, b.begin() + 80));
}

TEST_F(ReferenceFileTest, NamesFollowTheRuleAndTextsAreCutToTheirFields)
{
    // The first character decides, and the cases stand at the edges: a space and 0x80 are refused,
    // while '!' (0x21) and 0x7F are taken. The literal "\x1f" is kept apart from "ctl" because the
    // c would be read as one more hex digit.
    struct Case {
        std::string name;
        bool written;
    } cases[] = {
        {"", false},   {" lead", false}, {"\x1f" "ctl", false}, {"\x80" "hi", false},
        {"!", true},   {"\x7f", true},   {"=x", true},
    };
    for (const Case &c : cases) {
        // Each case starts from an empty file, so 80 bytes mean one record with its tail, and 0
        // means that a refused name wrote nothing.
        WriteFile(refPath, {});
        EXPECT_EQ(AddReferenceValue(c.name.c_str(), "1", &addedAt) == FILE_DONE, c.written) << c.name;
        EXPECT_EQ(ReadFile(refPath).size(), c.written ? 80u : 0u) << c.name;
    }
    WriteFile(refPath, {});
    // Longer than the fields on purpose: 50 characters are cut to 41 and 20 to 13. The library
    // text refuses such lengths, but Add shortens them.
    std::string name(50, 'n'), value(20, '7');
    ASSERT_EQ(AddReferenceValue(name.c_str(), value.c_str(), &addedAt), FILE_DONE);
    ASSERT_EQ(addedAt, 0);
    Bytes b = ReadFile(refPath);
    EXPECT_EQ(TextAt(b, 4, 44), name.substr(0, 41));
    EXPECT_EQ(TextAt(b, 48, 16), value.substr(0, 13));

    // An empty value shows as the name and " = ".
    ASSERT_EQ(AddReferenceValue("empty", "", &addedAt), FILE_DONE);
    ASSERT_EQ(addedAt, 1);
    LoadReferenceValues();
    ASSERT_EQ(host.referenceEntries.size(), 2u);
    EXPECT_EQ(host.referenceEntries[1].text, "empty = ");
}

TEST_F(ReferenceFileTest, AFullFileRefusesAnotherRecord)
{
    // Even indexes belong to A and odd ones to B, so the records of another equation count towards
    // the limit too.
    std::vector<Bytes> records;
    for (int i = 0; i < MAX_REFERENCES; i++)
        records.push_back(ReferenceBytes(i % 2 ? B : A, "r" + std::to_string(i), "1"));
    Bytes file = File(records);
    WriteFile(refPath, file);
    EXPECT_EQ(AddReferenceValue("one more", "2", &addedAt), REFERENCE_FILE_FULL);
    EXPECT_EQ(ReadFile(refPath), file);
    // The index has to be even, since only A's records can be deleted here. The 255 records left
    // make 255 the index of the one added next.
    ASSERT_EQ(DeleteReferenceValue(254), FILE_DONE);
    EXPECT_EQ(AddReferenceValue("one more", "2", &addedAt), FILE_DONE);
    EXPECT_EQ(addedAt, 255);
    LoadReferenceValues();
    EXPECT_EQ(host.referenceEntries.back().text, "one more = 2");
}

TEST_F(ReferenceFileTest, LengthsOfOtherWritersLoseNoRecord)
{
    // Files of 64 × N + k bytes: readers see N records; Add writes after them.
    for (int k : {0, 1, 15, 16, 17, 63}) {
        Bytes file = File({ReferenceBytes(A, "a", "1"), ReferenceBytes(A, "b", "2")}, false);
        // The extra bytes are neither zeros nor a copy of a record, so a reader that took them for
        // a record would list a wrong entry or count.
        file.resize(file.size() + k, 0xEE);
        WriteFile(refPath, file);
        LoadReferenceValues();
        EXPECT_EQ(host.referenceEntries.size(), 2u) << k;
        ASSERT_EQ(AddReferenceValue("c", "3", &addedAt), FILE_DONE) << k;
        ASSERT_EQ(addedAt, 2) << k;
        // The length comes out the same for each k: the new record is written at 128, over the k
        // bytes, and 208 is more than even 128 + 63.
        EXPECT_EQ(ReadFile(refPath).size(), 3u * 64 + 16) << k;
        LoadReferenceValues();
        EXPECT_EQ(host.referenceEntries.size(), 3u) << k;
    }
    // More than 256 records: only the first 256 are listed.
    std::vector<Bytes> many(300, ReferenceBytes(A, "same", "1"));
    WriteFile(refPath, File(many));
    LoadReferenceValues();
    EXPECT_EQ(host.referenceEntries.size(), 256u);
    EXPECT_EQ(referenceCount, 256);
    // A file with more records than the limit counts as full, just like one that has exactly 256.
    EXPECT_EQ(AddReferenceValue("lost", "1", &addedAt), REFERENCE_FILE_FULL);
}

TEST_F(ReferenceFileTest, FieldsWithoutANulEndInsideTheirFields)
{
    // No NUL anywhere in the name or the value. The name field of 44 bytes then shows 43
    // characters and the value field of 16 shows 15, so neither runs on into what follows it.
    Bytes r(64, 'Z');
    PutLittleEndian(r, 0, A);
    WriteFile(refPath, File({r}));
    LoadReferenceValues();
    ASSERT_EQ(host.referenceEntries.size(), 1u);
    EXPECT_EQ(host.referenceEntries[0].text, std::string(43, 'Z') + " = " + std::string(15, 'Z'));
}

TEST_F(ReferenceFileTest, AMissingFileHidesTheListAndNothingIsStoredWithoutAnEquation)
{
    LoadReferenceValues();
    EXPECT_TRUE(host.referenceEntries.empty());
    EXPECT_EQ(host.referenceListShown, 0);
    // Loading only looks for the file and does not create it, and the failed Delete below must not
    // create it either.
    EXPECT_FALSE(Exists(refPath));
    EXPECT_EQ(DeleteReferenceValue(0), FILE_UNAVAILABLE);
    EXPECT_FALSE(Exists(refPath));

    // After the equation's deletion nothing is loaded: references would belong to no
    // equation the user sees.
    ASSERT_EQ(DeleteEquationRecord(1, B), FILE_DONE);
    // The record deleted was B's, not that of the compiled A, and Add is refused all the same.
    EXPECT_EQ(AddReferenceValue("g", "9.81", &addedAt), REFERENCE_NOT_WRITTEN);
    EXPECT_FALSE(Exists(refPath));
}

TEST_F(ReferenceFileTest, ReferencesGoUnderTheCompiledEquationAfterAFailedSelect)
{
    // The second equation has an open bracket and does not compile, so selecting it fails after
    // its record has been read.
    WriteFile(eqnPath, EquationFileBytes({{"Alpha", A, "Y = X", {}}, {"Broken", B, "Y = (", {}}}));
    ASSERT_TRUE(SelectRecord(0));
    EXPECT_FALSE(SelectRecord(1));
    // The current record and the compiled equation now differ: the ID shown is B, while A is still
    // the one compiled.
    EXPECT_EQ(documentState.currentId, B);
    ASSERT_EQ(AddReferenceValue("k", "1", &addedAt), FILE_DONE);
    ASSERT_EQ(addedAt, 0);
    // The ID is the first field of the record, so offset 0 tells which equation the reference went
    // to.
    EXPECT_EQ(GetLittleEndian(ReadFile(refPath), 0), A);
}

}  // namespace
