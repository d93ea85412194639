// Pattern caches and the palette registry: kind-tagged numbers, blocks,
// the compare rules, gray conversion, sizes, emptying, and palettes.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "page_fixture.h"
#include "render/core/caches.h"
#include "render/core/memory.h"

namespace render {
namespace {

// An image whose data comes from VORAMem_Alloc, as the caches expect.
vora::VORAImage screen(int32_t width, int32_t height, int32_t rowBytes, uint8_t depth,
                       const std::vector<uint8_t>& bytes)
{
    // The data is on the VORAMem heap because SearchPattern takes it over, freeing it for a
    // duplicate or a refused depth. A test that does not hand the image to a cache frees it
    // itself. rowBytes is passed on as given and not checked against the number of bytes.
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(bytes.size()), 1));
    std::memcpy(data, bytes.data(), bytes.size());
    return vora::VORAImage{data, width, height, rowBytes, depth};
}

// A depth of 24 still takes four bytes a pixel; x is the fourth.
vora::VORAImage rgb(uint8_t r, uint8_t g = 0, uint8_t b = 0, uint8_t x = 0)
{
    return screen(1, 1, 4, 24, {r, g, b, x});
}

TEST(PatternCache, FirstNumbersCarryTheKind)
{
    struct Case {
        bool gray;
        uint8_t depth;
        int32_t rowBytes;
        uint16_t number;
    };
    // The top two bits of a number tell the kind and the low 14 the entry, so 0xC001 is entry 1 of
    // kind 0xC000. The gray cache gives depth 24 the same 0x4001 as depth 8, because it converts
    // such screens first.
    const Case cases[] = {{false, 1, 4, 1},       {false, 24, 8, 0xC001}, {false, 124, 8, 0x8001}, {true, 8, 2, 0x4001},
                          {true, 254, 4, 0x8001}, {true, 1, 4, 1},        {true, 24, 8, 0x4001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.depth) + (c.gray ? 1000 : 0));
        CColorPatternControl colour;
        CGrayPatternControl gray;
        // The cast gives both arms a common base type, so the reference binds to the cache itself
        // and not to a copy.
        CPatternControl& cache = c.gray ? static_cast<CPatternControl&>(gray) : colour;
        vora::VORAImage image = screen(2, 2, c.rowBytes, c.depth, std::vector<uint8_t>(16, 7));
        EXPECT_EQ(cache.SearchPattern(&image), c.number);
        // The first registration also makes entry 0, which holds no data. That is why real numbers
        // start at 1 and 0 is free to mean a refusal.
        EXPECT_EQ(cache.count, 2);
        ASSERT_NE(cache.GetPattern(0), nullptr);
        EXPECT_EQ(cache.GetPattern(0)->GetImageSrc(), nullptr);
        EXPECT_EQ(cache.GetPattern(c.number)->GetImageSrc(), image.baseAddr);
        EXPECT_EQ(cache.GetPattern(2), nullptr);
    }
}

TEST(PatternCache, DepthsACacheDoesNotKeepAreRefused)
{
    CColorPatternControl colour;
    vora::VORAImage alpha = screen(1, 1, 2, 254, {1, 2});
    EXPECT_EQ(colour.SearchPattern(&alpha), 0);
    EXPECT_EQ(alpha.baseAddr, nullptr);  // freed
    CGrayPatternControl gray;
    vora::VORAImage rgba = screen(1, 1, 4, 124, {1, 2, 3, 4});
    EXPECT_EQ(gray.SearchPattern(&rgba), 0);
}

TEST(PatternCache, TheSameScreenTwiceSharesOneEntry)
{
    CColorPatternControl cache;
    vora::VORAImage first = screen(8, 2, 1, 1, {0xAA, 0x55});
    vora::VORAImage second = screen(8, 2, 1, 1, {0xAA, 0x55});
    const uint16_t number = cache.SearchPattern(&first);
    // On a match the request's own data is freed and its record is pointed at the registered data,
    // so a caller must not keep the old address.
    EXPECT_EQ(cache.SearchPattern(&second), number);  // ASan sees the second data freed once
    EXPECT_EQ(second.baseAddr, first.baseAddr);
    vora::VORAImage other = screen(8, 2, 1, 1, {0xAA, 0x54});
    EXPECT_NE(cache.SearchPattern(&other), number);
    // RGB screens ignore the fourth byte; alpha screens do not.
    vora::VORAImage a = rgb(1, 2, 3, 4);
    vora::VORAImage b = rgb(1, 2, 3, 9);
    EXPECT_EQ(cache.SearchPattern(&a), cache.SearchPattern(&b));
    vora::VORAImage c = screen(1, 1, 4, 124, {1, 2, 3, 4});
    vora::VORAImage d = screen(1, 1, 4, 124, {1, 2, 3, 9});
    EXPECT_NE(cache.SearchPattern(&c), cache.SearchPattern(&d));
}

TEST(PatternCache, TheFiftyFirstEntryLivesInTheSecondBlock)
{
    CColorPatternControl cache;
    std::vector<const void*> data;
    // Entry 0 takes a slot as well, so images 1 to 49 fill the first block of 50 and image 50 is
    // the fifty-first entry.
    for (int i = 1; i <= 50; ++i) {
        vora::VORAImage image = rgb(static_cast<uint8_t>(i));
        ASSERT_EQ(cache.SearchPattern(&image), 0xC000 | i);
        data.push_back(image.baseAddr);
    }
    ASSERT_NE(cache.firstBlock, cache.lastBlock);
    EXPECT_EQ(cache.firstBlock->GetRegistNum(), 50);
    EXPECT_EQ(cache.lastBlock->GetRegistNum(), 1);
    EXPECT_EQ(cache.GetPattern(50)->GetImageSrc(), data.back());
    // The lookup uses the entry bits, so the bare 50 and the tagged 0xC032 reach the same entry.
    EXPECT_EQ(cache.GetPattern(50 | 0xC000)->GetImageSrc(), data.back());
    vora::VORAImage found{const_cast<uint8_t*>(static_cast<const uint8_t*>(data.back())), 1, 1, 4, 24};
    // This search goes by the buffer's address, not its contents, which is why the stranger below
    // can be left uninitialised.
    EXPECT_EQ(cache.SearchCacheNumber(&found), 0xC000 | 50);
    vora::VORAImage none{nullptr, 0, 0, 0, 0};
    EXPECT_EQ(cache.SearchCacheNumber(&none), 0);  // entry 0 holds no data
    uint8_t elsewhere[4];
    vora::VORAImage stranger{elsewhere, 1, 1, 4, 24};
    EXPECT_EQ(cache.SearchCacheNumber(&stranger), kPatternNotFound);
}

TEST(PatternCache, AnEmptyCacheFindsNoBuffer)
{
    CGrayPatternControl cache;
    vora::VORAImage none{nullptr, 0, 0, 0, 0};
    // Entry 0 does not exist before the first registration, so a null buffer is not found here,
    // while in a filled cache it matches entry 0.
    EXPECT_EQ(cache.SearchCacheNumber(&none), kPatternNotFound);
    EXPECT_EQ(cache.GetPattern(0), nullptr);
}

TEST(PatternCache, GrayCacheStoresRGBScreensByTheirRedBytes)
{
    CGrayPatternControl cache;
    vora::VORAImage first = screen(2, 1, 8, 24, {10, 1, 2, 3, 20, 4, 5, 6});
    const uint16_t number = cache.SearchPattern(&first);
    ASSERT_EQ(number, 0x4001);
    // The request's record is rewritten in place by the conversion: two four-byte pixels become
    // two gray bytes, taken from the reds 10 and 20.
    EXPECT_EQ(first.depth, 8);
    EXPECT_EQ(first.rowBytes, 2);
    EXPECT_EQ(first.baseAddr[0], 10);
    EXPECT_EQ(first.baseAddr[1], 20);
    vora::VORAImage second = screen(2, 1, 8, 24, {10, 9, 9, 9, 20, 9, 9, 9});
    EXPECT_EQ(cache.SearchPattern(&second), number);
    EXPECT_EQ(second.depth, 8);  // the registered record is copied back
    EXPECT_EQ(second.baseAddr, first.baseAddr);
    vora::VORAImage gray = screen(2, 1, 2, 8, {10, 20});
    // An 8-bit screen with the same gray bytes matches too, since the comparison is made after
    // conversion.
    EXPECT_EQ(cache.SearchPattern(&gray), number);
}

TEST(PatternCache, CompareReadsNoMoreThanTheRequestHolds)
{
    CColorPatternControl cache;
    vora::VORAImage wide = screen(8, 2, 4, 1, std::vector<uint8_t>(8, 0));
    ASSERT_EQ(cache.SearchPattern(&wide), 1);
    // Same depth and size but only one byte a row: not equal, and not read past.
    vora::VORAImage narrow = screen(8, 2, 1, 1, {0, 0});
    EXPECT_EQ(cache.SearchPattern(&narrow), 2);
}

TEST(PatternCache, TotalSizesFollowTheDepth)
{
    CColorPatternControl colour;
    vora::VORAImage bits = screen(32, 3, 4, 1, std::vector<uint8_t>(12, 1));
    vora::VORAImage image = screen(3, 2, 12, 24, std::vector<uint8_t>(24, 1));
    colour.SearchPattern(&bits);
    colour.SearchPattern(&image);
    // Each entry costs 8 bytes besides its data, and entry 0 costs 8 alone. The 1-bit screen holds
    // 32 / 8 * 3 = 12 bytes and the RGB one 3 * 2 * 4 = 24, so the total is 8 + 20 + 32 = 60.
    EXPECT_EQ(colour.GetTotalSize(), 8 + (12 + 8) + (24 + 8));
    EXPECT_EQ(colour.GetPattern(1)->size, 20);
    CGrayPatternControl gray;
    vora::VORAImage g8 = screen(3, 3, 3, 8, std::vector<uint8_t>(9, 1));
    vora::VORAImage g254 = screen(3, 1, 6, 254, std::vector<uint8_t>(6, 1));
    gray.SearchPattern(&g8);
    gray.SearchPattern(&g254);
    // Data sizes are rounded up to a multiple of 4: 9 bytes count as 12 and 6 count as 8, which
    // gives 8 + 20 + 16 = 44.
    EXPECT_EQ(gray.GetTotalSize(), 8 + (12 + 8) + (8 + 8));
}

TEST(PatternCache, DisposeStartsTheNumbersAgain)
{
    CColorPatternControl cache;
    vora::VORAImage a = rgb(1);
    vora::VORAImage b = rgb(2);
    cache.SearchPattern(&a);
    cache.SearchPattern(&b);
    EXPECT_EQ(cache.DisposePattern(nullptr), kOK);
    EXPECT_EQ(cache.count, 0);
    EXPECT_EQ(cache.firstBlock, nullptr);
    vora::VORAImage c = rgb(2);
    // Numbers given out before the disposal must not be used after it: 0xC001 stood for the screen
    // with red 1 and now stands for the one with red 2.
    EXPECT_EQ(cache.SearchPattern(&c), 0xC001);
}

TEST(PatternCache, DisposeHandsTheDataToABandTable)
{
    testing::Page p(99, 99, 64);
    CColorPatternControl cache;
    vora::VORAImage a = rgb(1);
    cache.SearchPattern(&a);
    CColorBandTbl* table = p.table(0);
    // The band needs a list before the disposal, because the buffer and the ClearPattern record
    // are both added to it.
    ASSERT_EQ(table->NewPcodeManager(0, p.dev()), kOK);
    ASSERT_EQ(cache.DisposePattern(table), kOK);
    EXPECT_EQ(cache.count, 0);
    ASSERT_NE(table->GetBufList(), nullptr);
    // Entry 0 has no data, so just the one registered screen is handed over.
    EXPECT_EQ(table->GetBufList()->count, 1);
    EXPECT_EQ(table->GetBufList()->entries()[0].buffer, a.baseAddr);  // the band frees it (LSan)
    EXPECT_EQ(testing::records(table), "kind " + std::to_string(static_cast<int>(PcodeKind::ClearPattern)));
}

TEST(PatternCache, AFullCacheStillFindsItsScreens)
{
    CColorPatternControl cache;
    vora::VORAImage a = rgb(1);
    const uint16_t number = cache.SearchPattern(&a);
    // The real count is kept and put back at the end, so the cache is destroyed with a count that
    // matches its blocks.
    const uint16_t count = cache.count;
    cache.count = kPatternCapacity;  // as if 0x3FFF entries were registered
    vora::VORAImage fresh = rgb(9);
    EXPECT_EQ(cache.SetPattern(&fresh), 0);
    // A refused SetPattern leaves the data with the caller, unlike SearchPattern, which frees what
    // it refuses.
    VORAMem_Free(fresh.baseAddr);
    vora::VORAImage again = rgb(1);
    // Existing entries are compared before room is looked for, so a full cache still answers for a
    // screen it holds.
    EXPECT_EQ(cache.SearchPattern(&again), number);
    cache.count = count;
}

TEST(PatternCache, ConvertKeepsTheRedBytes)
{
    // The row length of 99 is wrong on purpose: the pixels are read as packed groups of four
    // bytes, and the result gets the width, 2, as its row length.
    vora::VORAImage image = screen(2, 2, 99, 24, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0});
    ASSERT_EQ(ConvertRGBtoGRAY(&image), 1);
    EXPECT_EQ(image.depth, 8);
    EXPECT_EQ(image.rowBytes, 2);
    EXPECT_EQ(std::vector<uint8_t>(image.baseAddr, image.baseAddr + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    VORAMem_Free(image.baseAddr);
}

TEST(PaletteRegistry, SameColoursTwiceRegisterTwoPalettes)
{
    CIndexTableControl registry;
    vora::VORAColor colours[16];
    for (int i = 0; i < 16; ++i) {
        colours[i] = vora::VORAColor{static_cast<uint8_t>(i), 1, 2, 3};
    }
    EXPECT_EQ(registry.CheckIndexTable(16, colours), kPaletteNotFound);
    EXPECT_EQ(registry.SetIndexTable(16, colours), 0);
    // SetIndexTable does not look for duplicates; a caller that wants to share a palette asks
    // CheckIndexTable first, which returns the earliest match. Numbers start at 0, so 0 is a real
    // palette and not a failure.
    EXPECT_EQ(registry.SetIndexTable(16, colours), 1);
    EXPECT_EQ(registry.CheckIndexTable(16, colours), 0);
    EXPECT_EQ(registry.CheckIndexTable(15, colours), kPaletteNotFound);  // other counts never match
    colours[3].pad = 4;                                                  // the attribute byte counts
    EXPECT_EQ(registry.CheckIndexTable(16, colours), kPaletteNotFound);
    const CIndexTable* table = registry.GetIndexTable(1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetIndexNumber(), 16);
    EXPECT_EQ(table->GetIndexTable()[255].red, 0);  // padded: any index reads inside
    EXPECT_EQ(registry.GetIndexTable(2), nullptr);
    // Counts the 32 colours given at 4 bytes each plus 4 for each palette, 136 in all; the padding
    // up to index 255 is left out.
    EXPECT_EQ(registry.GetTotalSize(), 4 * 32 + 4 * 2);
}

TEST(PaletteRegistry, BlocksOfTwentyFiveAndAFullRegistry)
{
    CIndexTableControl registry;
    vora::VORAColor colour{0, 0, 0, 0};
    // No entry is set aside here, so palettes 0 to 24 fill the first block and number 25 opens the
    // second. The red value repeats the number to show which palette comes back.
    for (uint16_t i = 0; i < 26; ++i) {
        colour.red = static_cast<uint8_t>(i);
        ASSERT_EQ(registry.SetIndexTable(1, &colour), i);
    }
    EXPECT_EQ(registry.firstBlock->registNum, 25);
    EXPECT_EQ(registry.lastBlock->registNum, 1);
    EXPECT_EQ(registry.GetIndexTable(25)->GetIndexTable()[0].red, 25);
    registry.count = kPaletteCapacity;  // as if 0x7FFF palettes were registered
    EXPECT_EQ(registry.SetIndexTable(1, &colour), kBadArg);
    // Put back so that the registry is destroyed with the count it really holds.
    registry.count = 26;
}

}  // namespace
}  // namespace render
