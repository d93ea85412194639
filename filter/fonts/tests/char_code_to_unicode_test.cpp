// ToUnicode CMaps, CID-to-Unicode files and the map cache.
#include <gtest/gtest.h>

#include <vector>

#include "filter/fonts/cfont.h"
#include "filter/fonts/char_code_to_unicode.h"
#include "test_files.h"

namespace {

// Checks the maps from character codes to Unicode: ToUnicode CMaps given as text, files with one
// line per CID, eight-bit tables, and the cache that shares maps. Most tests build a map, compare
// lookups as vectors, where an empty one means no mapping, and release the map by hand. The lookup
// helper has room for eight values, so the size passed to it must not exceed 8.
std::vector<unsigned> lookup(CharCodeToUnicode* ctu, unsigned code, int size = 8)
{
    unsigned u[8];
    int n = ctu->mapToUnicode(code, u, size);
    return std::vector<unsigned>(u, u + n);
}

// The caller owns the returned map and releases it with decRefCnt. Codes must have nBits / 4 hex
// digits, so four by default.
CharCodeToUnicode* parse(const std::string& text, int nBits = 16, CFont* cfont = nullptr)
{
    GString buf(text.c_str());
    return CharCodeToUnicode::parseCMap(&buf, nBits, cfont);
}

using V = std::vector<unsigned>;

}  // namespace

TEST(ToUnicode, EntriesOfThePart)
{
    // <41> has two digits where 16 bits need four, so it must not replace the mapping of <0041>.
    // The list for 0x30 to 0x33 has a string in second place and nothing for 0x33, and neither
    // code gets a mapping. The last entry has nine values, of which eight are kept.
    CharCodeToUnicode* ctu = parse("2 beginbfchar <0041> <0061> <41> <0062> endbfchar\n"
                                   "1 beginbfrange <0010> <0012> <0041> endbfrange\n"
                                   "1 beginbfrange <0020> <0022> <00410042> endbfrange\n"
                                   "1 beginbfrange <0030> <0033> [<0058> (x) <0059>] endbfrange\n"
                                   "1 beginbfchar <0050> <0041004200430044004500460047004800490050> endbfchar\n");
    struct Row {
        unsigned code;
        V expect;
    };
    // Code 0x21 is one past the start of its range, and only the last value of the pair moves on:
    // 0x41 0x42 becomes 0x41 0x43.
    const Row rows[] = {
        {0x41, V{0x61}},       {0x10, V{0x41}},
        {0x11, V{0x42}},       {0x12, V{0x43}},
        {0x21, V{0x41, 0x43}}, {0x30, V{0x58}},
        {0x31, V{}},           {0x32, V{0x59}},
        {0x33, V{}},           {0x50, V{0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48}},
        {0x9999, V{}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(lookup(ctu, r.code), r.expect);
    }
    // With room for one value, a two-value mapping is cut to its first.
    EXPECT_EQ(lookup(ctu, 0x21, 1), V{0x41});
    ctu->decRefCnt();
}

TEST(ToUnicode, HugeCodesStayBoundedAndStillMap)
{
    CharCodeToUnicode* ctu = parse("1 beginbfchar <FFFFFFFF> <0041> endbfchar\n"
                                   "1 beginbfrange <FFFFFF00> <FFFFFFFF> <0061> endbfrange\n",
                                   32);
    // A table indexed directly up to 0xFFFFFFFF would be enormous, so its length must stay within
    // kMaxDirectCode. The range must still work: 0xFFFFFF01 is one past its start, so 0x61 becomes
    // 0x62.
    EXPECT_LT(ctu->getMapLen(), CharCodeToUnicode::kMaxDirectCode + 1);
    EXPECT_EQ(lookup(ctu, 0xFFFFFF01), V{0x62});
    ctu->decRefCnt();
}

TEST(ToUnicode, UseCMapIsFoundThroughTheConfigurationAndCyclesStop)
{
    test_support::TempRoot root;
    fonts_test::writeFile(root, "tu/Base", "1 beginbfchar <0001> <3042> endbfchar\n");
    // This CMap uses itself. Parsing must end and still take the entry that follows the reference.
    fonts_test::writeFile(root, "tu/Self", "/Self usecmap\n1 beginbfchar <0002> <3044> endbfchar\n");
    std::string config = fonts_test::writeFile(root, "config", "toUnicodeDir " + (root.dir() / "tu").string() + "\n");
    CFont cfont(config.c_str());
    CharCodeToUnicode* ctu = parse("/Base usecmap /Self usecmap\n", 16, &cfont);
    EXPECT_EQ(lookup(ctu, 1), V{0x3042});
    EXPECT_EQ(lookup(ctu, 2), V{0x3044});
    GString more("1 beginbfchar <0003> <3046> endbfchar");
    // Merging adds to the same map, so there is still one reference to release.
    ctu->mergeCMap(&more, 16, &cfont);
    EXPECT_EQ(lookup(ctu, 3), V{0x3046});
    ctu->decRefCnt();
}

TEST(CIDToUnicode, OneLinePerCID)
{
    test_support::TempRoot root;
    // The blank second line still counts as CID 1, which gets no mapping, so 3042 belongs to CID
    // 2. Text after the number is ignored.
    GString file(fonts_test::writeFile(root, "j1", "0041\n\n3042 trailing\n").c_str());
    GString coll("Adobe-Japan1");
    CharCodeToUnicode* ctu = CharCodeToUnicode::parseCIDToUnicode(&file, &coll);
    ASSERT_NE(ctu, nullptr);
    EXPECT_EQ(lookup(ctu, 0), V{0x41});
    EXPECT_EQ(lookup(ctu, 1), V{});
    EXPECT_EQ(lookup(ctu, 2), V{0x3042});
    EXPECT_EQ(lookup(ctu, 3), V{});
    EXPECT_TRUE(ctu->match(&coll));
    ctu->decRefCnt();
    GString missing("/no/such/file");
    EXPECT_EQ(CharCodeToUnicode::parseCIDToUnicode(&missing, &coll), nullptr);
}

TEST(CharCodeToUnicodeCache, MostRecentFirstAndOneReferencePerPlace)
{
    CharCodeToUnicodeCache cache(2);
    GString a("A"), b("B"), c("C");
    auto* ma = new CharCodeToUnicode(a.copy());
    auto* mb = new CharCodeToUnicode(b.copy());
    auto* mc = new CharCodeToUnicode(c.copy());
    // The cache takes a reference of its own, and the test keeps the one from creation.
    cache.add(ma);
    cache.add(mb);
    // Without this move A would be the oldest of the two and would be dropped in place of B. The
    // lookup also adds a reference, released on the next line.
    EXPECT_EQ(cache.getCharCodeToUnicode(&a), ma);  // moves A first
    ma->decRefCnt();
    cache.add(mc);  // drops B
    EXPECT_EQ(cache.getCharCodeToUnicode(&b), nullptr);
    mb->decRefCnt();  // the last reference: deleted (ASan checks)
    // Gives up the test's own references to A and C. The cache still holds both and releases them
    // when it is destroyed.
    ma->decRefCnt();
    mc->decRefCnt();
}

TEST(CharCodeToUnicode, SetMappingAndEightBitMaps)
{
    unsigned values[256] = {};
    values[65] = 0x41;
    CharCodeToUnicode* ctu = CharCodeToUnicode::make8BitToUnicode(values);
    EXPECT_EQ(lookup(ctu, 65), V{0x41});
    unsigned two[2] = {0x66, 0x69};
    ctu->setMapping(66, two, 2);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(lookup(ctu, 66), (V{0x66, 0x69}));
    // An eight-bit map covers codes 0 to 255, and setMapping does not enlarge it.
    ctu->setMapping(300, two, 1);  // beyond the map: ignored
    EXPECT_EQ(lookup(ctu, 300), V{});
    ctu->decRefCnt();
}
