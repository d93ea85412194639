// The font configuration: its file format, searches and built-in tables.
#include <gtest/gtest.h>

#include <cstdint>

#include "filter/fonts/cfont.h"
#include "filter/fonts/char_code_to_unicode.h"
#include "filter/fonts/cmap.h"
#include "filter/fonts/unicode_map.h"
#include "test_files.h"

namespace {

// Exercises the font configuration through files written below a temporary root. Each test writes
// a configuration and whatever it names, builds a CFont from it, and checks what its lookups
// return. Many tests observe the result through one probe, which looks for a CMap by a fixed
// collection and name and returns its first line, so the file's text tells which directory was
// used.
class CFontTest : public testing::Test {
protected:
    std::string file(const std::string& name, const std::string& text)
    {
        return fonts_test::writeFile(root, name, text);
    }
    std::string path(const std::string& name) { return (root.dir() / name).string(); }
    // The first line of the CMap found for collection "C" and name "N".
    std::string foundCMap(CFont& cfont)
    {
        GString c("C"), n("N");
        // The opened file belongs to the caller, so it is closed here once a line has been read.
        FILE* f = cfont.findCMapFile(&c, &n);
        if (!f)
            return "";
        char buf[64] = {};
        std::fgets(buf, sizeof(buf), f);
        std::fclose(f);
        return buf;
    }
    fonts_test::EmptyRoot root;
};

}  // namespace

TEST_F(CFontTest, MissingFileKeepsTheBuiltInState)
{
    CFont cfont(path("absent").c_str());
    GString c("Adobe-Japan1"), n("90ms-RKSJ-H");
    testing::internal::CaptureStderr();
    // The call is made twice on purpose: the captured output below must hold one warning, not two.
    EXPECT_EQ(cfont.getCMap(&c, &n), nullptr);
    EXPECT_EQ(cfont.getCMap(&c, &n), nullptr);
    // One warning per missing CMap and job.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING: CMap 90ms-RKSJ-H of Adobe-Japan1 is not installed; its text is not printed\n");
    EXPECT_EQ(cfont.getCIDToUnicode(&c), nullptr);
    EXPECT_EQ(cfont.getUnicodeToUnicode(&c), nullptr);
    EXPECT_EQ(cfont.getMapNumericCharNames(), 1);
    GString utf8("UTF-8");
    UnicodeMap* m = cfont.getUnicodeMap(&utf8);
    // Comparing pointers shows that the resident map itself is returned, not another map of the
    // same name. The one release is for the getUnicodeMap call.
    ASSERT_EQ(m, cfont.getResidentUnicodeMap(&utf8));
    m->decRefCnt();
}

TEST_F(CFontTest, GlyphNamesAndMacRomanCodes)
{
    // Without a configuration file the answers come from the built-in tables alone. Unknown names
    // give 0 in both lookups.
    CFont cfont(nullptr);
    EXPECT_EQ(cfont.getMacRomanCharCode("space"), 32u);
    EXPECT_EQ(cfont.getMacRomanCharCode("apple"), 240u);
    EXPECT_EQ(cfont.getMacRomanCharCode("nosuchglyph"), 0u);
    EXPECT_EQ(cfont.mapNameToUnicode("Asmall"), 0x41u);
    EXPECT_EQ(cfont.mapNameToUnicode("Omega"), 0x2126u);
    EXPECT_EQ(cfont.mapNameToUnicode("nosuchglyph"), 0u);
}

TEST_F(CFontTest, TokensQuotesAndKeywords)
{
    file("a dir/N", "from a\n");
    file("b/N", "from b\n");
    // Covers a 0x prefix, extra text after the name, a value that is not hex, and a line with no
    // name. The first line also redefines Asmall, which is otherwise 0x41.
    file("names", "0x3042 Asmall\nE000 private extra\nnothex bad\nlonely\n");
    // Each line tests one rule. The '#' line is a comment although a keyword follows, the quotes
    // keep the space in "a dir", the include has one token too many, and the CMapDir line differs
    // from the keyword only in case.
    std::string config = file("config",
                              "# comment\n"
                              "#include " +
                                  path("nothing") +
                                  "\n"
                                  "cMapDir C \"" +
                                  path("a dir") +
                                  "\"\n"
                                  "cMapDir C '" +
                                  path("b") +
                                  "'x\n"  // two tokens after the quote: four in all, ignored
                                  "cMapDir C " +
                                  path("b") +
                                  "\n"
                                  "include " +
                                  path("x") +
                                  " extra\n"
                                  "nameToUnicode " +
                                  path("names") +
                                  "\n"
                                  "cidToUnicode Coll " +
                                  path("first") +
                                  "\n"
                                  "cidToUnicode Coll " +
                                  path("second") +
                                  "\n"
                                  "CMapDir C /ignored\n");
    CFont cfont(config.c_str());
    EXPECT_EQ(foundCMap(cfont), "from a\n");
    // Both directories serve collection C and are tried in the order listed. With the file gone
    // from the first, the search has to go on to the second.
    std::filesystem::remove(root.dir() / "a dir/N");
    EXPECT_EQ(foundCMap(cfont), "from b\n");
    EXPECT_EQ(cfont.mapNameToUnicode("Asmall"), 0x3042u);
    EXPECT_EQ(cfont.mapNameToUnicode("private"), 0xE000u);
    EXPECT_EQ(cfont.mapNameToUnicode("bad"), 0u);
    // Written only after the CFont was built, which shows that the file is opened on request.
    // "first" is never created, so success also shows that the later cidToUnicode line wins.
    file("second", "0041\n");
    GString coll("Coll");
    CharCodeToUnicode* ctu = cfont.getCIDToUnicode(&coll);
    ASSERT_NE(ctu, nullptr);
    unsigned u;
    EXPECT_EQ(ctu->mapToUnicode(0, &u, 1), 1);
    EXPECT_EQ(u, 0x41u);
    EXPECT_EQ(cfont.getCIDToUnicode(&coll), ctu);  // cached
    // Two releases, one for each getCIDToUnicode call above.
    ctu->decRefCnt();
    ctu->decRefCnt();
}

TEST_F(CFontTest, LongLinesAreSplitAt510Bytes)
{
    file("d/N", "found\n");
    // The tail of a 600-byte line is read as a line of its own.
    std::string pad(510 - 1, ' ');
    // The '#' and 509 spaces fill the first 510 bytes exactly, so the second piece starts at
    // cMapDir and is no longer part of the comment.
    std::string config = file("config", "#" + pad + "cMapDir C " + path("d") + "\n");
    CFont cfont(config.c_str());
    EXPECT_EQ(foundCMap(cfont), "found\n");
}

TEST_F(CFontTest, SelfIncludingConfigurationStopsAndKeepsItsEntries)
{
    file("d/N", "found\n");
    std::string config = path("config");
    // The directory comes before the include, so it must survive when the repeated inclusion is
    // cut off. The constructor returning at all is part of the test.
    file("config", "cMapDir C " + path("d") + "\ninclude " + config + "\n");
    CFont cfont(config.c_str());
    EXPECT_EQ(foundCMap(cfont), "found\n");
}

TEST_F(CFontTest, SystemNamesLieBelowTheRoot)
{
    file("Library/CM/N", "under root\n");
    // The configuration gives an absolute path, but the file exists only below the test root, so
    // finding it proves that the root was put in front.
    std::string config = file("config", "cMapDir C /Library/CM\n");
    CFont cfont(config.c_str());
    EXPECT_EQ(foundCMap(cfont), "under root\n");
}

TEST_F(CFontTest, TheJobMemoryBudgetIsAWholeNumberOfMegabytesOrNone)
{
    struct Case {
        const char* line;
        uint64_t mb;
    };
    // Anything but one plain number gives 0: a sign, trailing letters, a second value or a number
    // too big for 64 bits. The largest 64-bit value parses but is capped at UINT64_MAX >> 20,
    // which is 2^44 - 1, so that converting megabytes to bytes cannot overflow.
    const Case cases[] = {
        {"jobMemoryBudget 512\n", 512},
        {"jobMemoryBudget 0\n", 0},
        {"jobMemoryBudget -5\n", 0},
        {"jobMemoryBudget 12x\n", 0},
        {"jobMemoryBudget 1 2\n", 0},
        {"jobMemoryBudget 99999999999999999999\n", 0},
        {"jobMemoryBudget 18446744073709551615\n", UINT64_MAX >> 20},
        {"# jobMemoryBudget 512\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The same file is rewritten for each case, so each needs a new CFont to read it.
        CFont cfont(file("rc", c.line).c_str());
        EXPECT_EQ(cfont.getJobMemoryBudgetMB(), c.mb);
    }
}
