// The problem-solving guide: the register, the index file in both forms,
// and every lookup, on guides written into a private root.

#include "monitor/app/stm_quick_guide.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cf/plist.h"
#include "test_support/temp_root.h"

namespace {

namespace cf = platform::cf;
using statora::STM_QuickGuide;

// Writes index files and a register as property lists, loads them through STM_QuickGuide and
// checks what the lookups return. The path through the code is the same in most tests:
// writeGuide() makes the folder, load() reads it, entryOf() turns a status code into a table
// entry, and the HTML or PDF lookup turns this entry and the bit values into a file. html() and
// pdf() join the last two steps. The guide object lasts for a whole test, so a second load also
// shows whether the first one's data is gone.
constexpr const char* kRegister = "/Library/Preferences/TPMANUAL.plist";

// HTML guides give a file a "priority" and PDF guides a "page", so the caller names the key.
cf::Value file(const std::string& name, const char* numberKey, int number)
{
    return cf::Value(cf::Dict{{"filename", cf::Value(name)}, {numberKey, cf::Value(number)}});
}

// The outcome of one lookup. HTML lookups have no title or page and leave them empty and 0.
struct Lookup {
    int32_t result;
    std::string file;
    std::string title;
    int32_t page;
};

class QuickGuideTest : public ::testing::Test {
protected:
    // Writes PSOLVER.XML into the system folder and answers its real path.
    std::string writeGuide(const std::string& folder, const cf::Dict& index)
    {
        root_.writeFile(folder + "/PSOLVER.XML", cf::writeXmlPlist(cf::Value(index)));
        return root_.path(folder).string();
    }

    void registerGuides(cf::Array pairs)
    {
        // The register holds a "Psolver" list of pairs, each a product name and a colon-separated
        // volume path to the index file.
        root_.writeFile(kRegister, cf::writeXmlPlist(cf::Value(cf::Dict{{"Psolver", cf::Value(std::move(pairs))}})));
    }

    // Loads from a folder; answers the path buffer afterwards.
    std::string load(const std::string& folder, char pdf = 0, const std::string& model = "LP 100")
    {
        std::memset(path_, 0, sizeof(path_));
        // Copies at most 255 bytes into the zeroed buffer, so a terminator remains. The load may
        // then overwrite the buffer with the folder it found, or with a single space when it found
        // none.
        std::memcpy(path_, folder.c_str(), std::min(folder.size(), sizeof(path_) - 1));
        guide_.stm_loadQuickGuide(model, path_, pdf, nullptr);
        return path_;
    }

    int16_t entryOf(uint16_t status, bool* found = nullptr)
    {
        // 9 and -7 are marks: a value the call failed to write would stand out and not look like a
        // real answer.
        char isFound = 9;
        int16_t kind = -7;
        int16_t entry = -7;
        guide_.stm_isQuickGuideDisplay(status, &isFound, &kind, &entry);
        if (found != nullptr) {
            *found = isFound == 1;
        }
        // Not found is reported as -2, because -1 already has a meaning for the lookups: the
        // guide's start page.
        return isFound == 1 ? entry : int16_t{-2};
    }

    Lookup html(uint16_t status, int16_t* bits = nullptr)
    {
        bool found = false;
        // Status 0 skips the table and passes entry -1, which asks for the start page. An unknown
        // status passes -2 and has to fail.
        const int16_t entry = status == 0 ? int16_t{-1} : entryOf(status, &found);
        // The text remains if a failing lookup leaves the buffer alone, which the tests check for.
        char name[64] = "untouched";
        // Initialisers in braces are evaluated from left to right, so the lookup fills name before
        // name is copied into the next field. Changing the order of the fields in Lookup would
        // break this.
        Lookup out{guide_.stm_GetHTMFileName(status, name, bits, found || status == 0 ? entry : int16_t{-2}), name, "",
                   0};
        return out;
    }

    Lookup pdf(uint16_t status, int16_t* bits = nullptr)
    {
        bool found = false;
        const int16_t entry = status == 0 ? int16_t{-1} : entryOf(status, &found);
        char name[64] = "untouched";
        char title[256] = "untouched";
        int32_t page = -9;
        // The call stands in a statement of its own, since it fills three outputs that the
        // returned value then copies.
        const int32_t result =
            guide_.stm_GetPDFFileName(status, name, title, &page, bits, found || status == 0 ? entry : int16_t{-2});
        return Lookup{result, name, title, page};
    }

    test_support::TempRoot root_;
    STM_QuickGuide guide_;
    char path_[256] = {};
};

TEST(QuickGuideSplitTest, VolumePathsBecomeFolders)
{
    // The first non-empty part is the volume and is dropped, empty parts are skipped, and
    // PSOLVER.XML ends the folder. So "::Volume:::A:B:" becomes "/A/B", and the B after the index
    // name in "Volume:A:PSOLVER.XML:B" is ignored.
    const struct {
        const char* volumePath;
        const char* folder;
    } cases[] = {
        {"Volume:Library:Manuals:X:PSOLVER.XML", "/Library/Manuals/X"},
        {"Disk:Library:Guides:Model:PSOLVER.XML", "/Library/Guides/Model"},
        {"Volume", ""},
        {"Volume::Library", "/Library"},
        {"::Volume:::A:B:", "/A/B"},
        {"Volume:A:PSOLVER.XML:B", "/A"},
        {"", ""},
    };
    STM_QuickGuide guide;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volumePath);
        EXPECT_EQ(guide.stm_adjustInstallPath(c.volumePath), c.folder);
    }
    EXPECT_EQ(statora::_isDelimiter(':', ":"), 1);
    // The terminator must not count as a delimiter, although std::strchr would find it in any
    // string.
    EXPECT_EQ(statora::_isDelimiter('\0', ":"), 0);
    EXPECT_EQ(statora::_isDelimiter('a', ":;"), 0);
}

TEST_F(QuickGuideTest, TheRegisterIsSearchedForTheFormsOwnSpelling)
{
    // "PSolver" marks an HTML guide and "Psolver" a PDF guide, so each product is found in one
    // form alone. The one-element pair in the middle must be passed over without ending the
    // search: LP 200 stands after it.
    registerGuides({cf::Value(cf::Array{cf::Value("VORNA LP 100 PSolver"), cf::Value("HD:Library:Html:PSOLVER.XML")}),
                    cf::Value(cf::Array{cf::Value("broken")}),
                    cf::Value(cf::Array{cf::Value("VORNA LP 200 Psolver"), cf::Value("HD:Library:Pdf:PSOLVER.XML")}),
                    cf::Value(cf::Array{cf::Value("VORNA LP 300 PSolver"), cf::Value("HD:Library:..:..:etc")}),
                    cf::Value(cf::Array{cf::Value("VORNA LP 400 PSolver"), cf::Value("HD:Library:a/../../x")})});
    EXPECT_EQ(guide_.stm_loadQGuidePath("LP 100", 0), root_.path("/Library/Html").string());
    EXPECT_EQ(guide_.stm_loadQGuidePath("LP 100", 1), std::nullopt);
    EXPECT_EQ(guide_.stm_loadQGuidePath("LP 200", 1), root_.path("/Library/Pdf").string());
    EXPECT_EQ(guide_.stm_loadQGuidePath("LP 200", 0), std::nullopt);
    // Paths that climb out of the root are refused.
    EXPECT_EQ(guide_.stm_loadQGuidePath("LP 300", 0), std::nullopt);
    EXPECT_EQ(guide_.stm_loadQGuidePath("LP 400", 0), std::nullopt);
}

TEST_F(QuickGuideTest, AGuideFoundThroughTheRegisterReplacesTheMissingFolder)
{
    // An index with nothing but a version is enough for the guide to count as loaded.
    const std::string folder = writeGuide("/Library/Html", {{"version", cf::Value("3")}});
    registerGuides({cf::Value(cf::Array{cf::Value("VORNA LP 100 PSolver"), cf::Value("HD:Library:Html:PSOLVER.XML")})});
    // The given folder doesn't exist, so the register is asked and the path buffer then holds the
    // registered folder.
    EXPECT_EQ(load("/nowhere"), folder);
    EXPECT_EQ(guide_.stm_QuickGuideisOK(), 1);
    EXPECT_STREQ(guide_.stm_QuickGuidePath(), folder.c_str());

    // Unregistered, or registered at a folder that does not exist.
    EXPECT_EQ(load("/nowhere", 1), " ");
    EXPECT_EQ(guide_.stm_QuickGuideisOK(), 0);
    // The product is now registered, but its folder is missing. The result is the same as for an
    // unregistered one: a blank path and a guide that is not OK.
    registerGuides({cf::Value(cf::Array{cf::Value("VORNA LP 100 PSolver"), cf::Value("HD:Library:Gone:PSOLVER.XML")})});
    EXPECT_EQ(load("/nowhere"), " ");
    EXPECT_EQ(guide_.stm_QuickGuideisOK(), 0);
}

TEST_F(QuickGuideTest, AFolderWithoutAnIndexFailsAndKeepsThePath)
{
    root_.writeFile("/Library/Empty/readme", "x");
    const std::string folder = root_.path("/Library/Empty").string();
    // The folder exists, so the caller's path stays as it is although loading fails.
    EXPECT_EQ(load(folder), folder);
    EXPECT_EQ(guide_.stm_QuickGuideisOK(), 0);
    // A well-formed property list is not enough; with an array at the top level and no dictionary,
    // loading fails too.
    root_.writeFile("/Library/Empty/PSOLVER.XML", cf::writeXmlPlist(cf::Value(cf::Array{})));
    load(folder);
    EXPECT_EQ(guide_.stm_QuickGuideisOK(), 0);
}

TEST_F(QuickGuideTest, HtmlGuideLookups)
{
    // The number after the third character is the bit. Keys "B0199" to "B1699" all mean bit 99,
    // and the seventeenth, "B175", means bit 5 and sorts last, behind the sixteen that are
    // searched.
    cf::Dict manyFiles{{"kind", cf::Value(1)}};
    for (int i = 1; i <= 17; ++i) {
        char key[8];
        std::snprintf(key, sizeof(key), "B%02d%d", i, i == 17 ? 5 : 99);
        manyFiles.emplace(key, file("f" + std::to_string(i) + ".htm", "priority", i));
    }
    load(writeGuide("/Library/Html",
                    {{"version", cf::Value("3")},
                     {"40001", cf::Value("Paper")},
                     {"Paper", cf::Value(cf::Dict{{"BitNone", file("paper.htm", "priority", 2)}})},
                     {"41000", cf::Value("Bits")},
                     {"Bits", cf::Value(cf::Dict{{"kind", cf::Value(1)},
                                                 {"Bit3", file("three.htm", "priority", 1)},
                                                 {"Bit", file("plain.htm", "priority", 1)},
                                                 {"Xy", file("short.htm", "priority", 1)}})},
                     {"42000", cf::Value("Many")},
                     {"Many", cf::Value(manyFiles)},
                     {"42001", cf::Value("ByCode")},
                     {"ByCode", cf::Value(cf::Dict{{"kind", cf::Value(2)}, {"Bit1", file("odd.htm", "priority", 1)}})},
                     {"42002", cf::Value("Odd")},
                     {"Odd", cf::Value(cf::Dict{{"kind", cf::Value(5)}, {"Bit0", file("x.htm", "priority", 1)}})},
                     {"42003", cf::Value("NoFile")},
                     {"NoFile", cf::Value(cf::Dict{})}}));
    ASSERT_EQ(guide_.stm_QuickGuideisOK(), 1);

    // 20001 leads to the entry stored as 40001. 20002 finds nothing, as the index has no 40002.
    EXPECT_EQ(entryOf(40001), entryOf(20001));
    EXPECT_NE(entryOf(40001), -2);
    EXPECT_EQ(entryOf(20002), -2);
    EXPECT_EQ(entryOf(12345), -2);

    int16_t bits[64] = {};
    const struct {
        uint16_t status;
        int16_t bit0;
        int32_t result;
        const char* file;
    } cases[] = {
        {0, 0, 0, "INDEX.HTM"},                                    // no entry: the guide's index page
        {20001, 0, 0, "paper.htm"},                                // kind 0, "BitNone"
        {41000, 3, 0, "three.htm"},                                // "Bit3"
        {41000, 0, 0, "plain.htm"},                                // "Bit" reads as bit 0
        {41000, 4, -1, "untouched"},                               // no file for the bit; a two-letter key was skipped
        {42000, 99, 0, "f1.htm"},    {42000, 5, -1, "untouched"},  // only the first 16 files are searched
        {42001, 0, 0, "odd.htm"},                                  // kind 2: bit 0 of 42001 is 1
        {42002, 0, -1, "untouched"},                               // unknown kind
        {42003, 0, -1, "untouched"},                               // kind 0 without a file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " bit " << c.bit0);
        // Just the first position changes and the others stay 0. Status 41000 with 4 therefore
        // shows that the HTML lookup doesn't go on to later positions, where bit 0 would have
        // found plain.htm.
        bits[0] = c.bit0;
        const Lookup got = html(c.status, bits);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.file, c.file);
    }
}

TEST_F(QuickGuideTest, StatusKeyZeroEndsTheTable)
{
    // The dictionary is ordered by key, so "0" is read first and 40001, though complete, lies
    // behind the end of the table.
    load(writeGuide("/Library/Html", {{"0", cf::Value("Zero")},
                                      {"40001", cf::Value("Paper")},
                                      {"Paper", cf::Value(cf::Dict{{"BitNone", file("paper.htm", "priority", 2)}})},
                                      {"Zero", cf::Value(cf::Dict{})}}));
    EXPECT_EQ(guide_.stm_QuickGuideisOK(), 1);
    EXPECT_EQ(entryOf(40001), -2);
}

TEST_F(QuickGuideTest, AnEntryWithoutDetailsEndsLoading)
{
    // "Missing" names details that the index doesn't contain. Loading stops there, so 40002 is not
    // reached, yet the guide still counts as loaded.
    load(writeGuide("/Library/Html", {{"40001", cf::Value("Missing")},
                                      {"40002", cf::Value("Paper")},
                                      {"Paper", cf::Value(cf::Dict{{"BitNone", file("paper.htm", "priority", 2)}})}}));
    EXPECT_EQ(guide_.stm_QuickGuideisOK(), 1);
    EXPECT_EQ(html(40002).result, -1);
}

TEST_F(QuickGuideTest, PdfGuideLookups)
{
    // A file entry names an MNU key and not a file. The lookup returns this key as the title and
    // the PDF stored under it as the file: "MNU002" leads to Setup.pdf.
    load(writeGuide("/Library/Pdf", {{"version", cf::Value("4")},
                                     {"MNU001", cf::Value("UsersGuide.pdf")},
                                     {"MNU002", cf::Value("Setup.pdf")},
                                     {"40001", cf::Value("Paper")},
                                     {"Paper", cf::Value(cf::Dict{{"BitNone", file("MNU002", "page", 12)}})},
                                     {"41000", cf::Value("Bits")},
                                     {"Bits", cf::Value(cf::Dict{{"kind", cf::Value(1)},
                                                                 {"Bit0", file("MNU001", "page", 30)},
                                                                 {"Bit7", file("MNU002", "page", 0)},
                                                                 {"Bit8", file("MNU001", "page", 44)},
                                                                 {"Bit9", file("Other", "page", 9)}})}}),
         1);
    ASSERT_EQ(guide_.stm_QuickGuideisOK(), 1);
    // MNU001 is the guide's main file, which status 0 opens at page 1.
    EXPECT_STREQ(guide_.stm_PDFUGFileName(), "UsersGuide.pdf");

    int16_t bits[16] = {};
    const struct {
        uint16_t status;
        int16_t bit0;
        int32_t result;
        const char* file;
        const char* title;
        int32_t page;
    } cases[] = {
        {0, 0, 0, "UsersGuide.pdf", "MNU001", 1},
        {40001, 0, 0, "Setup.pdf", "MNU002", 12},
        {41000, 7, 0, "UsersGuide.pdf", "MNU001", 30},  // bit 7 has no page: bit 0 (A[1])
        {41000, 8, 0, "UsersGuide.pdf", "MNU001", 44},
        {41000, 9, -1, "untouched", "untouched", -9},  // another file name: an empty file ends the search
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " bit " << c.bit0);
        // The other positions stay 0. Bit 7 has page 0, so this lookup goes on to the next
        // position and finds bit 0 with page 30, unlike the HTML lookup.
        bits[0] = c.bit0;
        const Lookup got = pdf(c.status, bits);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.file, c.file);
        EXPECT_EQ(got.title, c.title);
        EXPECT_EQ(got.page, c.page);
    }
    // Every position skipped: nothing found, the outputs untouched.
    std::fill(std::begin(bits), std::end(bits), int16_t{-1});
    // A position of -1 is skipped, so with all of them at -1 no file is even tried.
    const Lookup none = pdf(41000, bits);
    EXPECT_EQ(none.result, -1);
    EXPECT_EQ(none.file, "untouched");
    EXPECT_EQ(none.page, -9);
}

TEST_F(QuickGuideTest, StatusCodeBitsBelowTheModelsCount)
{
    int16_t bits[64];
    // The 7 can't result from a conversion, so it shows which positions were left unwritten.
    std::fill(std::begin(bits), std::end(bits), int16_t{7});
    // 0x8005 has bits 0, 2 and 15 set, and position 0 takes the lowest bit.
    guide_.stm_convertStatusCodeToBit(0x8005, bits);
    EXPECT_EQ(bits[0], 1);
    EXPECT_EQ(bits[1], 0);
    EXPECT_EQ(bits[2], 1);
    EXPECT_EQ(bits[15], 1);
    EXPECT_EQ(bits[16], 7);  // no model: 16 bits
}

TEST_F(QuickGuideTest, AReloadStartsFromAnEmptyTable)
{
    // Both guides have 40001 but with different files, so a leftover from the first load can't
    // pass for the second one's entry. 40002 and MNU001 exist in the big guide alone.
    const std::string big =
        writeGuide("/Library/Big", {{"40001", cf::Value("A")},
                                    {"40002", cf::Value("A")},
                                    {"A", cf::Value(cf::Dict{{"BitNone", file("a.htm", "priority", 1)}})},
                                    {"MNU001", cf::Value("old.pdf")}});
    const std::string small =
        writeGuide("/Library/Small",
                   {{"40001", cf::Value("A")}, {"A", cf::Value(cf::Dict{{"BitNone", file("b.htm", "priority", 1)}})}});
    load(big);
    EXPECT_EQ(html(40002).file, "a.htm");
    load(small);
    EXPECT_EQ(html(40001).file, "b.htm");
    EXPECT_EQ(html(40002).result, -1);
    // The main PDF name is cleared as well, since the small guide has no MNU001 to overwrite it.
    EXPECT_STREQ(guide_.stm_PDFUGFileName(), "");

    // Fills the table again, so the failed load that follows has something to clear.
    load(big);
    load(root_.path("/Library").string());  // no index file there
    EXPECT_EQ(guide_.stm_QuickGuideisOK(), 0);
    // A load that fails must not leave the earlier guide's entries reachable.
    EXPECT_EQ(html(40001).result, -1);
}

TEST_F(QuickGuideTest, WhatHasNoRoomIsLeftOut)
{
    // A name of 64 characters needs 65 bytes with its terminator, one more than the field has, and
    // is left out whole and not cut.
    cf::Dict index{{"version", cf::Value("3")}, {"MNU001", cf::Value(std::string(64, 'm'))}};
    cf::Dict files{{"kind", cf::Value(1)}};
    // Seventy files are far more than the sixteen kept for an entry. The second has a name that is
    // too long, with usable ones on either side of it.
    for (int i = 0; i < 70; ++i) {
        char key[16];
        std::snprintf(key, sizeof(key), "Bit%03d", i);
        files.emplace(key, file(i == 1 ? std::string(64, 'n') : "f" + std::to_string(i) + ".htm", "priority", 1));
    }
    index.emplace("Files", cf::Value(files));
    // All 300 codes share one set of details, so it is the number of codes that fills the table.
    for (int status = 1; status <= 300; ++status) {
        index.emplace(std::to_string(status), cf::Value("Files"));
    }
    load(writeGuide("/Library/Big", index));
    ASSERT_EQ(guide_.stm_QuickGuideisOK(), 1);
    EXPECT_STREQ(guide_.stm_PDFUGFileName(), "");

    // Keys in the dictionary's order: "1", "10", "100", "101", ...; the
    // 256 first are kept.
    EXPECT_NE(entryOf(1), -2);
    EXPECT_NE(entryOf(59), -2);
    // Sorted as text, the keys that start with 1 or 2 make 111 each, those with 3 make 12, and
    // those with 4 or 5 make 11 each. That is 256 in all, so "59" takes the last place and "6" is
    // the first left out.
    EXPECT_EQ(entryOf(6), -2);
    EXPECT_EQ(entryOf(99), -2);
    int kept = 0;
    for (uint16_t status = 1; status <= 300; ++status) {
        // Counting all codes shows that the table is full, not merely that the sampled ones are
        // right.
        kept += entryOf(status) != -2 ? 1 : 0;
    }
    EXPECT_EQ(kept, 256);

    int16_t bits[64] = {};
    bits[0] = 0;
    EXPECT_EQ(html(1, bits).file, "f0.htm");
    bits[0] = 1;
    EXPECT_EQ(html(1, bits).result, -1);  // a name too long for its field
    bits[0] = 2;
    // The file after the overlong name is still there, so one name without room doesn't end the
    // reading of the list.
    EXPECT_EQ(html(1, bits).file, "f2.htm");
}

TEST_F(QuickGuideTest, TheSampleGuidesAreFoundThroughTheStagedRegister)
{
    // This test writes no register and no guide of its own; both are already in the private root.
    const std::string guides = "/Library/Printers/VORNA/ZavadEduzero/Guides/";
    const auto exists = [&](const std::string& folder, const std::string& file) {
        return std::filesystem::is_regular_file(root_.path(guides + folder) / file);
    };

    // A blank path names no folder, so the guide has to come from the register under the model's
    // name.
    EXPECT_EQ(load(" ", 1, "ZE C6100"), root_.path(guides + "C6100").string());
    ASSERT_EQ(guide_.stm_QuickGuideisOK(), 1);
    const struct {
        uint16_t status;
        int16_t bit;
        const char* file;
        const char* title;
        int32_t page;
    } manuals[] = {{0, 0, "UsersGuide.pdf", "MNU001", 1},
                   {4030, 0, "Troubleshooting.pdf", "MNU002", 5},
                   {4010, 13, "Troubleshooting.pdf", "MNU002", 7},
                   {2571, 4, "Maintenance.pdf", "MNU003", 7},
                   {2010, 0, "Maintenance.pdf", "MNU003", 2}};
    for (const auto& c : manuals) {
        SCOPED_TRACE(c.status);
        // Sets the first position to the bit and all others to 0.
        int16_t bits[64] = {c.bit};
        const Lookup found = pdf(c.status, bits);
        EXPECT_EQ(found.result, 0);
        EXPECT_EQ(found.file, c.file);
        EXPECT_EQ(found.title, c.title);
        EXPECT_EQ(found.page, c.page);
        // The name must also belong to a file that is really in the guide's folder, which ties the
        // index to the files beside it.
        EXPECT_TRUE(exists("C6100", found.file));
    }
    // A status without an entry gives no page and doesn't fall back to the start page.
    EXPECT_EQ(pdf(1000).result, -1);

    // The same guide object now loads the HTML form of another model, replacing the PDF guide.
    EXPECT_EQ(load(" ", 0, "ZE M4800"), root_.path(guides + "M4800").string());
    ASSERT_EQ(guide_.stm_QuickGuideisOK(), 1);
    const struct {
        uint16_t status;
        int16_t bit;
        const char* file;
    } pages[] = {{0, 0, "INDEX.HTM"}, {4030, 0, "S4030.HTM"}, {4010, 6, "S4010_6.HTM"}, {2017, 5, "S2017_5.HTM"}};
    for (const auto& c : pages) {
        SCOPED_TRACE(c.status);
        int16_t bits[64] = {c.bit};
        const Lookup found = html(c.status, bits);
        EXPECT_EQ(found.result, 0);
        EXPECT_EQ(found.file, c.file);
        EXPECT_TRUE(exists("M4800", found.file));
    }
}

}  // namespace
