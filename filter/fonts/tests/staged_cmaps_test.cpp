// The staged CMaps, rc3 and the generated CID-to-Unicode file against CP932 and each other.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "filter/fonts/cfont.h"
#include "filter/fonts/char_code_to_unicode.h"
#include "filter/fonts/cmap.h"
#include "platform/core/encoding.h"
#include "test_support/temp_root.h"

namespace {

constexpr const char* kRc3 = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";

class StagedCMaps : public testing::Test {
protected:
    void SetUp() override
    {
        cfont = std::make_unique<CFont>(root.path(kRc3).c_str());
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

    test_support::TempRoot root;
    std::unique_ptr<CFont> cfont;
    CharCodeToUnicode* toUnicode = nullptr;
};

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
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            auto utf16 = platform::core::convertText(std::string_view(bytes, 2), platform::core::kEncodingShiftJIS,
                                                     platform::core::kEncodingUTF16BE);
            if (!utf16 || utf16->size() != 2)
                continue;
            unsigned peer = (static_cast<unsigned char>((*utf16)[0]) << 8) | static_cast<unsigned char>((*utf16)[1]);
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
    // proportional or radical form, and NEC-selected duplicates without a value.
    const std::map<unsigned, std::pair<unsigned, unsigned>> known = {
        {0x8161, {0x2225, 0x2016}},  // double vertical line
        {0x8165, {0x2018, 0x0000}},  // left single quotation mark
        {0x99B6, {0x5315, 0x2F14}},  // a kanji read back as its radical
        {0xED80, {0xFA10, 0x0000}},  // NEC-selected IBM extension
    };
    for (const auto& [code, pair] : known) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(mismatches.count(code));
        EXPECT_EQ(mismatches[code], pair);
    }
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
