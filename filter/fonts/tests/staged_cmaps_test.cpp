// The staged CMaps, rc3 and the generated CID-to-Unicode file against CP932 and each other.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "filter/fonts/cfont.h"
#include "filter/fonts/char_code_to_unicode.h"
#include "filter/fonts/cmap.h"
#include "platform/core/encoding.h"
#include "test_support/temp_root.h"

namespace {

constexpr const char* kRc3 = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";

class StagedCMaps : public testing::Test {
protected:
    // The tests only read the staged tree: one copy serves them all.
    static void SetUpTestSuite() { root = new test_support::TempRoot; }
    static void TearDownTestSuite()
    {
        delete root;
        root = nullptr;
    }
    void SetUp() override
    {
        cfont = std::make_unique<CFont>(root->path(kRc3).c_str());
        GString coll("Adobe-Japan1");
        toUnicode = cfont->getCIDToUnicode(&coll);
        ASSERT_NE(toUnicode, nullptr);
    }
    void TearDown() override
    {
        if (toUnicode)
            toUnicode->decRefCnt();
    }
    CMap* cmap(const char* name)
    {
        GString coll("Adobe-Japan1"), n(name);
        return cfont->getCMap(&coll, &n);
    }
    unsigned unicodeOf(CID cid)
    {
        unsigned u = 0;
        return toUnicode->mapToUnicode(cid, &u, 1) == 1 ? u : 0;
    }

    static test_support::TempRoot* root;
    std::unique_ptr<CFont> cfont;
    CharCodeToUnicode* toUnicode = nullptr;
};

test_support::TempRoot* StagedCMaps::root = nullptr;

// CP932's UTF-16 unit for one double-byte code; 0 when it has none or more than one.
unsigned cp932Unit(std::string_view code)
{
    auto utf16 = platform::core::convertText(code, platform::core::kEncodingShiftJIS, platform::core::kEncodingUTF16BE);
    if (!utf16 || utf16->size() != 2)
        return 0;
    return (static_cast<unsigned char>((*utf16)[0]) << 8) | static_cast<unsigned char>((*utf16)[1]);
}

// CP932's reading of every trail byte of one lead byte. The whole row goes
// through one conversion when each code yields one unit; a row with a code
// that fails or yields more is read code by code.
std::map<unsigned, unsigned> cp932Row(unsigned lead)
{
    std::string row;
    std::vector<unsigned> trails;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F)
            continue;
        row += {static_cast<char>(lead), static_cast<char>(trail)};
        trails.push_back(trail);
    }
    std::map<unsigned, unsigned> units;
    auto utf16 = platform::core::convertText(row, platform::core::kEncodingShiftJIS, platform::core::kEncodingUTF16BE);
    if (utf16 && utf16->size() == 2 * trails.size()) {
        for (size_t i = 0; i < trails.size(); ++i)
            units[trails[i]] =
                (static_cast<unsigned char>((*utf16)[2 * i]) << 8) | static_cast<unsigned char>((*utf16)[2 * i + 1]);
        return units;
    }
    for (size_t i = 0; i < trails.size(); ++i)
        units[trails[i]] = cp932Unit(std::string_view(row).substr(2 * i, 2));
    return units;
}

}  // namespace

TEST_F(StagedCMaps, ShiftJisThroughCidsAgreesWithCp932)
{
    CMap* sjis = cmap("90ms-RKSJ-H");
    ASSERT_NE(sjis, nullptr);
    int total = 0;
    std::map<unsigned, std::pair<unsigned, unsigned>> mismatches;  // code -> (cp932, ours)
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0)
            continue;
        for (const auto& [trail, peer] : cp932Row(lead)) {
            if (peer == 0)
                continue;
            char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            if (peer >= 0xE000 && peer <= 0xF8FF)
                continue;  // user-defined area: no glyphs in any collection
            ++total;
            int nUsed;
            unsigned ours = unicodeOf(sjis->getCID(bytes, 2, &nUsed));
            if (ours != peer)
                mismatches[(lead << 8) | trail] = {peer, ours};
        }
    }
    sjis->decRefCnt();
    ASSERT_GT(total, 7000);
    EXPECT_LE(mismatches.size() * 100, static_cast<size_t>(total)) << mismatches.size() << " of " << total;
    for (const auto& [code, pair] : mismatches)
        std::printf("mismatch %04X: cp932 U+%04X, cid map U+%04X\n", code, pair.first, pair.second);
    // Known rows: CP932's reading of a JIS sign, CIDs whose Unicode value is a
    // radical form, and NEC row-13 duplicates of JIS signs without a value.
    const std::map<unsigned, std::pair<unsigned, unsigned>> known = {
        {0x8161, {0x2225, 0x2016}},  // double vertical line
        {0x99B6, {0x5315, 0x2F14}},  // a kanji read back as its radical
        {0x8795, {0x221A, 0x0000}},  // square root, NEC's copy
    };
    for (const auto& [code, pair] : known) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(mismatches.count(code));
        EXPECT_EQ(mismatches[code], pair);
    }
}

TEST_F(StagedCMaps, EveryKindOfCidToCodeCellGivesItsUnicode)
{
    struct Row {
        CID cid;
        unsigned unicode;
        const char* cell;
    };
    const Row rows[] = {
        {34, 0x41, "proportional A, one plain value"},
        {264, 0x41, "half-width A, only \"0041,0041v\" in UniJIS-UCS2-HW"},
        {232, 0x21, "half-width !, the same"},
        {231, 0x20, "half-width space: U+2002 in UniJIS-UTF32, \"0020,0020v\" in UniJIS-UCS2-HW"},
        {323, 0x7C, "half-width bar: U+FFE8 in UniJIS-UTF32, \"007c,007cv\" in UniJIS-UCS2-HW"},
        {291, 0xA5, "half-width yen, where single-byte 0x5C lands"},
        {1, 0x20, "space: \"a0,20\", the last plain value"},
        {633, 0x3000, "ideographic space: \"2003,3000\""},
        {736, 0x2192, "arrow: \"2192,2191v\", the plain value"},
        {670, 0x2018, "quotation mark only UniJIS-UCS2 gives"},
        {106, 0xA7, "section sign only the JIS X 0213 columns give"},
        {7634, 0x98F4, "kanji only the JIS2004 columns give"},
        {0, 0, "no value anywhere"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cell);
        EXPECT_EQ(unicodeOf(r.cid), r.unicode);
    }
}

TEST_F(StagedCMaps, SingleBytesOf90msRksjAreAscii)
{
    CMap* sjis = cmap("90ms-RKSJ-H");
    ASSERT_NE(sjis, nullptr);
    for (unsigned byte = 0x20; byte <= 0x7D; ++byte) {
        SCOPED_TRACE(byte);
        char c = static_cast<char>(byte);
        int nUsed = 0;
        // The JIS-Roman glyph at 0x5C is the yen sign.
        EXPECT_EQ(unicodeOf(sjis->getCID(&c, 1, &nUsed)), byte == 0x5C ? 0xA5u : byte);
        EXPECT_EQ(nUsed, 1);
    }
    sjis->decRefCnt();
}

TEST_F(StagedCMaps, UnicodeCMapRoundTrips)
{
    CMap* ucs2 = cmap("UniJIS-UCS2-H");
    ASSERT_NE(ucs2, nullptr);
    int mapped = 0;
    std::map<unsigned, unsigned> shared;  // code point -> the value its CID reads back as
    for (unsigned u = 1; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        char bytes[2] = {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
        int nUsed;
        CID cid = ucs2->getCID(bytes, 2, &nUsed);
        EXPECT_EQ(nUsed, 2);
        if (cid == 0)
            continue;
        ++mapped;
        unsigned back = unicodeOf(cid);
        if (back != u)
            shared[u] = back;
    }
    ucs2->decRefCnt();
    for (const auto& [u, back] : shared)
        std::printf("shared U+%04X reads back as U+%04X\n", u, back);
    EXPECT_EQ(mapped, 9772);  // every code of the CMap's ranges
    EXPECT_LT(shared.size() * 20, static_cast<size_t>(mapped)) << shared.size();
    // Code points that share a CID read back as the CID's own value.
    EXPECT_EQ(shared[0x007C], 0x00A6u);
    EXPECT_EQ(shared[0x00B7], 0x2219u);
}

TEST_F(StagedCMaps, VerticalCMapsResolveThroughUseCMap)
{
    CMap* v = cmap("90ms-RKSJ-V");
    CMap* h = cmap("90ms-RKSJ-H");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(v->getWMode(), 1);
    int nUsed;
    // Kanji come from the horizontal CMap; the long vowel mark has a vertical form.
    EXPECT_EQ(v->getCID("\x88\x9F", 2, &nUsed), h->getCID("\x88\x9F", 2, &nUsed));
    EXPECT_NE(v->getCID("\x81\x5B", 2, &nUsed), h->getCID("\x81\x5B", 2, &nUsed));
    EXPECT_EQ(v->getCID("A", 1, &nUsed), h->getCID("A", 1, &nUsed));
    v->decRefCnt();
    h->decRefCnt();
    CMap* utf16v = cmap("UniJIS-UTF16-V");
    ASSERT_NE(utf16v, nullptr);
    EXPECT_NE(utf16v->getCID("\x30\x42", 2, &nUsed), 0u);  // from begincidchar lists
    utf16v->decRefCnt();
    GString identity("Adobe-Identity"), idh("Identity-H");
    CMap* id = cfont->getCMap(&identity, &idh);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->getCID("\x12\x34", 2, &nUsed), 0x1234u);
    id->decRefCnt();
}
