// CMap reading, code lookup, "usecmap" and the four-place cache.
#include <gtest/gtest.h>

#include <filesystem>

#include "filter/fonts/cfont.h"
#include "filter/fonts/cmap.h"
#include "test_files.h"

namespace {

// Checks that CMap files written to a temporary folder load through CFont and turn byte strings
// into the right CIDs. A test puts its files in place, asks for a CMap by name, compares lookups
// through expectLookups and gives back the reference it received. The rows also state how many
// bytes were used, since that count tells where the next code begins. This shared sample counts up
// from 633 over part of a wider two-byte code space.
constexpr const char* kSjisPart = "%!PS-Adobe-3.0 Resource-CMap\n/CMapName /Test-H def\n"
                                  "1 begincodespacerange\n<8140> <9FFC>\nendcodespacerange\n"
                                  "1 begincidrange\n<8140> <817E> 633\nendcidrange\n";

class CMapTest : public testing::Test {
protected:
    // A configuration with one CMap folder for collection "Test".
    void SetUp() override
    {
        dir = root.dir() / "cmaps";
        std::filesystem::create_directories(dir);
        config = fonts_test::writeFile(root, "config", "cMapDir Test " + dir.string() + "\n");
        cfont = std::make_unique<CFont>(config.c_str());
    }
    void put(const std::string& name, const std::string& text) { fonts_test::writeFile(root, "cmaps/" + name, text); }
    // Returns a reference that the caller must drop with decRefCnt, or null when no such CMap can
    // be found.
    CMap* get(const char* name)
    {
        GString coll("Test"), n(name);
        return cfont->getCMap(&coll, &n);
    }

    fonts_test::EmptyRoot root;
    std::filesystem::path dir;
    std::string config;
    std::unique_ptr<CFont> cfont;
};

struct Lookup {
    std::string bytes;
    CID cid;
    int nUsed;
};

void expectLookups(CMap* cmap, std::initializer_list<Lookup> rows)
{
    for (const Lookup& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.bytes));
        // Starts at a value no row expects, so a lookup that leaves the count unset fails.
        int nUsed = -1;
        EXPECT_EQ(cmap->getCID(r.bytes.data(), static_cast<int>(r.bytes.size()), &nUsed), r.cid);
        EXPECT_EQ(nUsed, r.nUsed);
    }
}

}  // namespace

TEST_F(CMapTest, CodeSpaceIsTheProductOfByteSpans)
{
    put("Test-H", kSjisPart);
    CMap* cmap = get("Test-H");
    ASSERT_NE(cmap, nullptr);
    // Each byte is tested against its own span, 81 to 9F and then 40 to FC, so <9001> misses
    // although as a number it lies between <8140> and <9FFC>. <817E> is 0x3E past the start,
    // giving 633 + 62 = 695; <817F> is in the code space but has no CID.
    expectLookups(cmap, {{"\x81\x40", 633, 2},
                         {"\x81\x7E", 633 + 0x3E, 2},
                         {"\x81\x7F", 0, 2},
                         {"A", 0, 1},
                         {"\x90\x01", 0, 2},
                         {"\x81", 0, 1},
                         {"", 0, 0}});
    cmap->decRefCnt();
}

TEST_F(CMapTest, IdentityWithoutAFile)
{
    CMap* v = get("Identity-V");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getWMode(), 1);
    // The code itself is the CID. A lone byte gives CID 0 yet still reports two bytes used, so the
    // count can exceed the length passed in.
    expectLookups(v, {{"\x12\x34", 0x1234, 2}, {"\x12", 0, 2}});
    v->decRefCnt();
    EXPECT_EQ(get("No-Such-CMap"), nullptr);
}

TEST_F(CMapTest, RangesOutsideTheCodeSpaceOrTooLongAreDropped)
{
    put("Drop-H", "1 begincodespacerange <8140> <9FFC> endcodespacerange\n"
                  "2 begincidrange <4141> <4142> 5 <0102030405> <0102030406> 9 endcidrange\n"
                  "1 begincodespacerange <0000000000> <FFFFFFFFFF> endcodespacerange\n"
                  "1 begincidchar <8150> 77 endcidchar\n");
    CMap* cmap = get("Drop-H");
    ASSERT_NE(cmap, nullptr);
    // The <4141> range fails on its first byte, which the code space does not cover, and the
    // five-byte entries are passed over. <8150> comes after them and still maps, so a dropped
    // entry does not end the reading.
    expectLookups(cmap, {{"\x41\x41", 0, 1}, {"\x01\x02", 0, 1}, {"\x81\x50", 77, 2}});
    cmap->decRefCnt();
}

TEST_F(CMapTest, UseCMapTakesInTheOtherAndOwnRangesRefine)
{
    put("Base-H", kSjisPart);
    put("Base-V", "/Base-H usecmap\n/WMode 1 def\n1 begincidrange <8141> <8141> 9000 endcidrange\n");
    CMap* v = get("Base-V");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getWMode(), 1);
    // Only <8141> is overridden; its neighbours keep 633 and 633 + 2 = 635 from Base-H.
    expectLookups(v, {{"\x81\x40", 633, 2}, {"\x81\x41", 9000, 2}, {"\x81\x42", 635, 2}});
    v->decRefCnt();
}

TEST_F(CMapTest, SelfIncludingCMapStops)
{
    put("Loop-H", "/Loop-H usecmap\n" + std::string(kSjisPart));
    put("PingA", "/PingB usecmap\n1 begincodespacerange <00> <FF> endcodespacerange\n");
    put("PingB", "/PingA usecmap\n");
    CMap* loop = get("Loop-H");
    ASSERT_NE(loop, nullptr);
    // The file's own ranges must still be read after the reference to itself.
    expectLookups(loop, {{"\x81\x40", 633, 2}});
    loop->decRefCnt();
    CMap* a = get("PingA");
    ASSERT_NE(a, nullptr);
    a->decRefCnt();
}

TEST_F(CMapTest, CacheKeepsFourMostRecentlyUsed)
{
    for (const char* n : {"A", "B", "C", "D", "E"})
        put(n, kSjisPart);
    // The cache holds its own reference, so dropping the caller's leaves the CMap loaded.
    for (const char* n : {"A", "B", "C", "D"})
        get(n)->decRefCnt();
    // A is asked again: it moves first and is not read again.
    std::filesystem::remove(dir / "A");
    CMap* a = get("A");
    ASSERT_NE(a, nullptr);
    a->decRefCnt();
    // E pushes out B, the least recently used.
    get("E")->decRefCnt();
    // With both files gone, only the cache can answer. From most to least recent it now holds E,
    // A, D, C, so C must be found and B must not.
    std::filesystem::remove(dir / "B");
    std::filesystem::remove(dir / "C");
    testing::internal::CaptureStderr();
    EXPECT_EQ(get("B"), nullptr);
    CMap* c = get("C");
    EXPECT_NE(c, nullptr);
    if (c)
        c->decRefCnt();
    testing::internal::GetCapturedStderr();
}

TEST_F(CMapTest, RangesFillTablesTheUsedCMapLeftEmpty)
{
    put("Test-H", kSjisPart);
    put("Wide-H", "/Test-H usecmap\n"
                  "1 begincodespacerange\n<A00000> <A0FFFF>\nendcodespacerange\n"
                  "1 begincidrange\n<9040> <9041> 7000\nendcidrange\n"
                  "1 begincidchar\n<A01020> 5\nendcidchar\n");
    CMap* wide = get("Wide-H");
    ASSERT_NE(wide, nullptr);
    expectLookups(wide, {{"\x81\x40", 633, 2},
                         {"\x90\x40", 7000, 2},
                         {"\x90\x41", 7001, 2},
                         {"\x90\x42", 0, 2},
                         {"\xA0\x10\x20", 5, 3},
                         {"\xA0\x11\x20", 0, 3},
                         {"\xA0\x10", 0, 2}});
    CMap* base = get("Test-H");
    ASSERT_NE(base, nullptr);
    // What Wide-H adds must not reach the CMap it took in: Test-H still has no CID at <9040> and
    // stops after one byte at A0.
    expectLookups(base, {{"\x90\x40", 0, 2}, {"\xA0\x10\x20", 0, 1}});
    base->decRefCnt();
    wide->decRefCnt();
}

TEST_F(CMapTest, ShortAndLongCodesShareATableAndSurviveUseCMap)
{
    // Under A0, byte F0 leads on to a third byte while the other bytes end a code.
    put("Mixed-H", "2 begincodespacerange\n<A000> <A0FF>\n<A0F000> <A0F0FF>\nendcodespacerange\n"
                   "1 begincidrange\n<A010> <A011> 100\nendcidrange\n"
                   "1 begincidchar\n<A0F005> 200\nendcidchar\n");
    put("Mixed-V", "/Mixed-H usecmap\n1 begincidchar\n<A012> 300\n<A0F006> 400\nendcidchar\n");
    CMap* h = get("Mixed-H");
    ASSERT_NE(h, nullptr);
    // F0 fits both code spaces and the longer one wins, so <A0F0> alone is an unfinished code with
    // CID 0 and two bytes used.
    expectLookups(h, {{"\xA0\x10", 100, 2},
                      {"\xA0\x11", 101, 2},
                      {"\xA0\x12", 0, 2},
                      {"\xA0\xF0\x05", 200, 3},
                      {"\xA0\xF0\x06", 0, 3},
                      {"\xA0\xF0", 0, 2}});
    h->decRefCnt();
    CMap* v = get("Mixed-V");
    ASSERT_NE(v, nullptr);
    expectLookups(v, {{"\xA0\x10", 100, 2},
                      {"\xA0\x11", 101, 2},
                      {"\xA0\x12", 300, 2},
                      {"\xA0\xF0\x05", 200, 3},
                      {"\xA0\xF0\x06", 400, 3},
                      {"\xA0\xF1", 0, 2}});
    v->decRefCnt();
}
