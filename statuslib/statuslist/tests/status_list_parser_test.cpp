// The status list reader: the row a status and its bits choose, the second
// sheet's row of a bit, cell texts by position, the language folder, and
// lists that cannot be read.

#include <gtest/gtest.h>

#include "status_list_fixture.h"
#include "test_support/preferred_languages.h"

namespace status_list_test {
namespace {

using statlet::ST_cca_openXMLParser;

// Checks which cells a reader returns, using prepared test lists, hand-written XML parts and lists
// installed in a model's bundle. The reader keeps state: the status and bits are set first, the
// parse then chooses the current row of the first sheet, and st_GetCurrentValue reads from that
// row. The second sheet is searched later, by the status and a bit's text. Positions without a
// cell read as empty strings, while lists that cannot be read show up in the parse's return value.
// The language tests cover how a folder is chosen before st_parse loads it.
constexpr int16_t kOutline = statlet::kOutlineValue;

// The choice is not simply the first row listing a set bit. For 4100 the rows list 1 2 3, then 1,
// then 2: bit 1 gives the second row and bit 2 the third, bits 1 and 2 together give the first,
// and bit 3 alone ends at the unknown row although the first row lists it. A change to the
// matching must keep these results together.
TEST(StatusListRows, AStatusAndItsBitsChooseTheRow)
{
    const uint64_t none = 0;
    struct Case {
        const char* list;
        int16_t status;
        uint64_t warning, error;
        const char* outline;
        int16_t referBitID;
    } const cases[] = {
        // Two rows of one status: the shorter bit list wins when one of its
        // bits is set, else the last row stays.
        {"same-status-bits", 4010, bitsOf({3}), none, "One bit", 1},
        {"same-status-bits", 4010, bitsOf({5}), none, "Three bits", 1},
        {"same-status-bits", 4010, bitsOf({3, 5}), none, "One bit", 1},
        {"same-status-bits", 4010, none, bitsOf({3}), "Unknown status %s", 1},
        // A range row, and a range row before an exact one.
        {"range-row", 4012, none, none, "From 4010 to 4019", 1},
        {"range-row", 4019, none, none, "From 4010 to 4019", 1},
        {"range-row", 4020, none, none, "Unknown status %s", 1},
        {"range-and-exact", 4010, none, none, "Exactly 4010", 1},
        {"range-and-exact", 4500, none, none, "From 4000 to 4999", 1},
        // Three rows of 4100 listing 1 2 3, 1 and 2.
        {"three-4100-rows", 4100, bitsOf({1}), none, "Bit 1", 1},
        {"three-4100-rows", 4100, bitsOf({1, 2}), none, "Bits 1 2 3", 1},
        {"three-4100-rows", 4100, bitsOf({2}), none, "Bit 2", 1},
        {"three-4100-rows", 4100, bitsOf({3}), none, "Unknown status %s", 1},
        // "Not Ready" and "Other Errors" test the error bits.
        {"monitoring", 4200, none, bitsOf({5}), "Not ready", 2},
        {"monitoring", 4200, bitsOf({5}), none, "Unknown status %s", 2},
        {"monitoring", 4201, none, bitsOf({5}), "Other errors", 2},
        {"monitoring", 4202, bitsOf({5}), none, "Warning", 1},
        {"monitoring", 4202, none, bitsOf({5}), "Unknown status %s", 1},
        // No bits listed: no bit needs to be set.
        {"monitoring", 4203, none, none, "Empty bits", 1},
        // Bit numbers are taken modulo 64; lines that are no number (or
        // beyond 64 bits) list no bit.
        {"monitoring", 4204, bitsOf({0}), none, "Bit 64 and -1", 1},
        {"monitoring", 4204, bitsOf({63}), none, "Bit 64 and -1", 1},
        {"monitoring", 4204, bitsOf({1}), none, "Unknown status %s", 1},
        {"monitoring", 4205, ~uint64_t{0}, ~uint64_t{0}, "Unknown status %s", 1},
        {"monitoring", -1, none, none, "No answer", 1},
        {"monitoring", 9999, none, none, "Unknown status %s", 1},
        // Without an "Other_Status" row the first row stays current.
        {"no-unknown-row", 9999, none, none, "Outline", 1},
        {"no-unknown-row", 4010, none, none, "Outline", 1},
        {"no-unknown-row", 4010, bitsOf({3}), none, "Only row", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.status));
        const ST_cca_openXMLParser reader = loadedList(c.list, c.status, c.warning, c.error);
        // The reader returns the cell as stored, so the unknown row's %s is still there;
        // st_getOutlineString is what fills it.
        EXPECT_EQ(reader.st_GetCurrentValue(kOutline), c.outline);
        // The ID is 2 where the status's row tests the error bits and 1 otherwise. It does not
        // come from the row that ends up current: 4200 and 4202 can both end at the unknown row,
        // yet expect 2 and 1.
        EXPECT_EQ(reader.st_GetCurrentReferBitID(), c.referBitID);
    }
}

TEST(StatusListRows, ValuesBeyondAShortRowReadEmpty)
{
    const ST_cca_openXMLParser reader = loadedList("sparse", 1000, 0, 0);
    EXPECT_EQ(reader.st_GetCurrentValue(0), "1000");
    EXPECT_EQ(reader.st_GetCurrentValue(kOutline), "Short row");
    for (const int16_t index : {3, 6, 10}) {
        EXPECT_EQ(reader.st_GetCurrentValue(index), "");
    }
    EXPECT_EQ(reader.st_GetValueSheet1(kOutline, reader.currentRowSheet1() + 1), "");
    EXPECT_EQ(reader.st_GetValueSheet1(0, reader.currentRowSheet1() + 1), "1001");
    // The first sheet's columns are 0 to 10. Indexes 11 and 12 belong to the second sheet's string
    // and mark, so they read empty here, as -1 does.
    for (const int16_t index : {-1, 11, 12}) {
        EXPECT_EQ(reader.st_GetCurrentValue(index), "");
    }
    EXPECT_EQ(reader.st_GetValueSheet1(0, -1), "");
    // Valid rows are 0 to rowCountSheet1() - 1; the count itself is already outside.
    EXPECT_EQ(reader.st_GetValueSheet1(0, reader.rowCountSheet1()), "");
}

TEST(StatusListRows, TheSecondSheetRowMatchesStatusAndBitText)
{
    struct Case {
        int16_t status;
        const char* bit;
        const char* text;
        const char* mark;
    } const cases[] = {
        {4007, "3", "list 4001,4007", ""},  // 4001-4005 does not hold it; the list does, before 4007 alone
        {4003, "3", "range 4001-4005", ""},
        {4012, "3", "list 4010,4012", "mark"},
        {4012, "4", "code 4012 bit 4", ""},
        {4012, "5", "", ""},   // no row for the bit
        {4007, "03", "", ""},  // bit texts are compared as they stand
        {4006, "3", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " bit " + c.bit);
        ST_cca_openXMLParser reader = loadedList("sheet2-status-cells", c.status, 0, 0);
        // One set of value indexes serves both sheets: on the second, 0 is the status, 4 the bit,
        // 11 the string and 12 the mark.
        EXPECT_EQ(reader.st_GetBitValue(11, c.bit), c.text);
        EXPECT_EQ(reader.st_GetBitValue(12, c.bit), c.mark);
        // An empty text in the table stands for a search that finds no row, and then the bit's own
        // cell must read empty too.
        EXPECT_EQ(reader.st_GetBitValue(4, c.bit), *c.text ? c.bit : "");
        EXPECT_EQ(reader.st_GetBitValue(1, c.bit), "");
    }
}

TEST(StatusListRows, AFailedSecondSheetSearchKeepsTheCurrentRow)
{
    ST_cca_openXMLParser reader = loadedList("sheet2-status-cells", 4012, 0, 0);
    ASSERT_TRUE(reader.st_GetCurrentRowSheet2("4"));
    // The search reports failure through its result, so a caller has to check it before using the
    // row.
    EXPECT_FALSE(reader.st_GetCurrentRowSheet2("9"));
    // Row 6 is the one for bit 4 of 4012. Index 3, a first-sheet value, reads empty on the second
    // sheet.
    EXPECT_EQ(reader.st_GetValueSheet2(11, 6), "code 4012 bit 4");
    EXPECT_EQ(reader.st_GetValueSheet2(0, 6), "4012");
    EXPECT_EQ(reader.st_GetValueSheet2(3, 6), "");
}

TEST(StatusListStrings, EntitiesAndRunsAreDecoded)
{
    const ST_cca_openXMLParser reader = loadedList("texts", 2590, 0, 0);
    EXPECT_EQ(reader.st_GetCurrentValue(kOutline), "Toner<K>");
    EXPECT_EQ(reader.st_GetCurrentValue(3), "Toner <K> & \"drum\"");
    EXPECT_EQ(reader.st_GetCurrentValue(6), "<img>");
    const ST_cca_openXMLParser crlf = loadedList("texts", 2571, bitsOf({0}), 0);
    EXPECT_EQ(crlf.st_GetCurrentValue(3), "Supplies:\r\n  %s\r\nKeep printing.");
    EXPECT_EQ(crlf.st_GetCurrentValue(4), "0\r\n2\r\n3");
    EXPECT_EQ(*crlf.st_GetStr(0), "Status list");
    // A number outside the table gives an empty string, which is still a value; no value at all is
    // the answer of a reader that has not parsed a list.
    EXPECT_EQ(*crlf.st_GetStr(-1), "");
    EXPECT_EQ(*crlf.st_GetStr(1 << 30), "");
    EXPECT_FALSE(ST_cca_openXMLParser().st_GetStr(0).has_value());
}

// A list from hand-written parts: the sheet root's sixth child holds the
// rows.
std::string sheet(std::string_view rows)
{
    return "<w><a/><b/><c/><d/><e/><rows>" + std::string(rows) + "</rows></w>";
}

TEST(StatusListStrings, CellsReadASharedStringByNumberOrNothing)
{
    ST_cca_openXMLParser reader;
    // With two shared strings, 0 and 1 are the valid numbers. A number past the table (7), a
    // negative or overflowing one, a text that is no number, and a cell without a filled <v> all
    // read empty, and so does an inline string. Blanks around a number are ignored: " 0 " gives
    // "zero".
    ASSERT_EQ(reader.parseParts(sheet("<r><c><v>1</v></c><c><v>7</v></c><c><v>x</v></c><c><v>-1</v></c><c/>"
                                      "<c><v/></c><c><v> 0 </v></c><c><v>99999999999999999999999</v></c>"
                                      "<c>2</c><c><is><t>inline</t></is></c></r>"),
                                sheet(""), "<sst><si><t>zero</t></si><si><t>one</t></si></sst>"),
              0);
    // The row has ten cells; the eleventh entry tests the position just past its end.
    const char* expected[] = {"one", "", "", "", "", "", "zero", "", "", "", ""};
    for (int32_t position = 0; position < static_cast<int32_t>(std::size(expected)); ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(reader.cellTextSheet1(0, position), expected[position]);
    }
}

TEST(StatusListParts, WhatCannotBeReadGivesMinusOne)
{
    const std::string strings = "<sst/>";
    struct Case {
        const char* what;
        std::string sheet1, sheet2, strings;
    } const cases[] = {
        {"sheet1 without a sixth child", "<w><a/><b/><c/><d/><e/></w>", sheet(""), strings},
        {"sheet2 without a sixth child", sheet(""), "<w/>", strings},
        {"sheet1 not well-formed", "<w><a>", sheet(""), strings},
        {"strings not well-formed", sheet(""), sheet(""), "<sst>"},
        {"an empty part", sheet(""), "", strings},
        {"a part over the cap", sheet(""), sheet("") + std::string(statlet::kMaxStatusListPartSize, ' '), strings},
    };
    // A case spoils one part and leaves the other two good, so the refusal can be traced to that
    // part. Blanks after the root keep the oversized sheet well-formed, which leaves its size as
    // the reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ST_cca_openXMLParser reader;
        EXPECT_EQ(reader.parseParts(c.sheet1, c.sheet2, c.strings), statlet::kStatusListUnreadable);
    }
    ST_cca_openXMLParser reader;
    // The same good parts together are accepted, even with no rows and no strings.
    EXPECT_EQ(reader.parseParts(sheet(""), sheet(""), strings), 0);
    EXPECT_EQ(ST_cca_openXMLParser().parseFolder(listFolder("no-such-list")), statlet::kStatusListUnreadable);
}

class StatusListLanguages : public testing::Test {
protected:
    test_support::TempRoot root;
    // Members are initialised in declaration order, so root has to stay above languages and
    // resources, which are built from it.
    test_support::PreferredLanguages languages{root};
    const std::string resources =
        root.path(std::string(statlet::kPrinterDataFolder)).string() + "Printer9901Data.bundle/Contents/Resources/";
};

TEST_F(StatusListLanguages, TheFirstPreferredLanguageOrElseEnglishIsLoaded)
{
    installList(root, 9901, "range-row", "English.lproj/");
    installList(root, 9901, "texts", "Japanese.lproj/");
    installList(root, 9901, "sparse", "zh_TW.lproj/");
    struct Case {
        std::vector<std::string> languages;
        const char* folder;
    } const cases[] = {
        {{"fr", "de"}, "English.lproj/"}, {{"fr", "ja"}, "English.lproj/"}, {{"ja", "en"}, "Japanese.lproj/"},
        {{"ja_JP"}, "Japanese.lproj/"},   {{"zh_TW"}, "zh_TW.lproj/"},      {{"zh-Hant"}, "zh_TW.lproj/"},
        {{"sv"}, "English.lproj/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages.front());
        languages.set(c.languages);
        // Just the first preferred language counts: "fr" before "ja" gives English although a
        // Japanese list is installed. Names are mapped to folders, so "ja_JP" finds Japanese.lproj
        // and "zh-Hant" finds zh_TW.lproj.
        EXPECT_EQ(ST_cca_openXMLParser::st_GetLocalizationPath(9901), resources + c.folder);
    }
    languages.set({"fr"});
    ST_cca_openXMLParser reader;
    reader.st_SetStatusCode(4012);
    ASSERT_EQ(reader.st_parse(9901), 0);
    // The folders hold different lists, so this outline shows that the English one was loaded.
    EXPECT_EQ(reader.st_GetCurrentValue(kOutline), "From 4010 to 4019");
}

// A session whose locale names no language lists English, as a desktop
// session always lists one, so it finds the English list.
TEST_F(StatusListLanguages, NoLanguageNamedFindsEnglishButNoBundleFindsNoList)
{
    installList(root, 9901, "range-row", "English.lproj/");
    languages.set({});
    EXPECT_EQ(ST_cca_openXMLParser::st_GetLocalizationPath(9901), resources + "English.lproj/");
    EXPECT_EQ(ST_cca_openXMLParser().st_parse(9901), 0);
    languages.set({"en"});
    EXPECT_TRUE(ST_cca_openXMLParser::st_GetDependFileName(9901).has_value());
    EXPECT_FALSE(ST_cca_openXMLParser::st_GetDependFileName(9902).has_value());
    EXPECT_FALSE(ST_cca_openXMLParser::st_GetLocalizationPath(9902).has_value());
    EXPECT_EQ(ST_cca_openXMLParser().st_parse(9902), statlet::kStatusListUnreadable);
}

TEST_F(StatusListLanguages, AMissingEnglishFolderIsTheLastPathTried)
{
    installList(root, 9901, "range-row", "Japanese.lproj/");
    languages.set({"fr", "de"});
    // The English path is returned without a check that the folder exists, so a path is no promise
    // of a list; the failure comes from st_parse.
    EXPECT_EQ(ST_cca_openXMLParser::st_GetLocalizationPath(9901), resources + "English.lproj/");
    EXPECT_EQ(ST_cca_openXMLParser().st_parse(9901), statlet::kStatusListUnreadable);
}

}  // namespace
}  // namespace status_list_test
