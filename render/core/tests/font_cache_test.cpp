// The glyph cache: slot numbering, the depot, the buffer registry, the
// slot table's limits and when the page frees what waits.

#include <gtest/gtest.h>

#include <vector>

#include "page_fixture.h"
#include "render/core/font_cache.h"
#include "render/core/image_sources.h"
#include "render/geometry/matrix.h"
#include "render_standin/render_standin.h"

namespace render::testing {
namespace {

GMatrix unitMatrix()
{
    GMatrix m{};
    m.a = 1.0f;
    m.d = 1.0f;
    m.type = GMat_Unit;
    return m;
}

// Two bytes a row for three rows: a width of 9 pixels needs a second byte in each row.
const uint8_t kGlyph[2 * 3] = {0xFF, 0x80, 0x00, 0x00, 0x81, 0x00};

// Reads the replaced or cleared glyphs still waiting in the depot, from the head on, which is the
// order in which they were put there.
std::vector<uint16_t> depotNumbers(const CFontCache& cache)
{
    std::vector<uint16_t> numbers;
    for (const CImageCell* c = cache.GetDepotHead(); c != nullptr; c = c->GetNext()) {
        numbers.push_back(c->GetNumber());
    }
    return numbers;
}

TEST(FontCache, EachGlyphOfASlotCarriesTheNextVersionNumber)
{
    CFontCache cache(&render_standin::services());
    ASSERT_EQ(cache.SetMaxnum(100), kOK);
    const GMatrix m = unitMatrix();
    std::vector<uint16_t> numbers;
    for (int i = 0; i < 3; ++i) {
        // The same slot is filled three times. Each new number is the last one plus the slot
        // count, 7, 107, 207, so the number modulo 100 still gives the slot. A replaced glyph
        // moves to the depot and keeps its number.
        ASSERT_EQ(cache.SetImageCache(9, 3, kGlyph, 7, &m, 0), kOK);
        numbers.push_back(cache.GetImageCache(7)->GetNumber());
    }
    EXPECT_EQ(numbers, (std::vector<uint16_t>{7, 107, 207}));
    EXPECT_EQ(depotNumbers(cache), (std::vector<uint16_t>{7, 107}));
}

TEST(FontCache, ANumberPastSixteenBitsStartsAgainAtTheSlot)
{
    CFontCache cache(&render_standin::services());
    ASSERT_EQ(cache.SetMaxnum(100), kOK);
    const GMatrix m = unitMatrix();
    ASSERT_EQ(cache.SetImageCache(9, 3, kGlyph, 0, &m, 0), kOK);
    // The next number would be 65500 + 100 = 65600, which does not fit in 16 bits, so numbering
    // returns to the slot's own number, 0.
    cache.GetImageCache(0)->SetNumber(65500);
    ASSERT_EQ(cache.SetImageCache(9, 3, kGlyph, 0, &m, 0), kOK);
    EXPECT_EQ(cache.GetImageCache(0)->GetNumber(), 0);
}

TEST(FontCache, TheGlyphIsKeptInDeviceOrientationWithItsSizeAndBits)
{
    CFontCache cache(&render_standin::services());
    ASSERT_EQ(cache.SetMaxnum(4), kOK);
    const GMatrix m = unitMatrix();
    ASSERT_EQ(cache.SetImageCache(9, 3, kGlyph, 1, &m, 0), kOK);
    const CImageCell* cell = cache.GetImageCache(1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetWidth(), 9);
    EXPECT_EQ(cell->GetHeight(), 3);
    // With the unit matrix no turn is needed, and the six bytes come back as they were given.
    EXPECT_EQ(std::vector<uint8_t>(cell->GetImage(), cell->GetImage() + 6), std::vector<uint8_t>(kGlyph, kGlyph + 6));
    EXPECT_EQ(cell->GetOffsets()[0], 0.0f);
    EXPECT_EQ(cell->GetOffsets()[1], 0.0f);
}

TEST(FontCache, TheGlyphIsTurnedWithTheMatrixAndKeepsItsOrigin)
{
    struct Case {
        float a, b, c, d;
        int16_t width, height;
        float offsetX, offsetY;
        std::vector<uint8_t> bits;
    };
    // A 2 x 1 glyph "10".
    const uint8_t glyph[1] = {0x80};
    // A point goes to (a*x + c*y, b*x + d*y), and the offset is what moves the turned box back to
    // start at 0. For the half turn x runs from -2 to 0 and y from -1 to 0, so the offset is 2, 1
    // and the pixels are reversed. Quarter turns swap width and height, with one byte for each of
    // the two rows.
    for (const Case& c : {Case{1, 0, 0, 1, 2, 1, 0, 0, {0x80}}, Case{-1, 0, 0, -1, 2, 1, 2, 1, {0x40}},
                          Case{0, 1, -1, 0, 1, 2, 1, 0, {0x80, 0x00}}, Case{0, -1, 1, 0, 1, 2, 0, 2, {0x00, 0x80}}}) {
        SCOPED_TRACE(::testing::Message() << c.a << " " << c.b << " " << c.c << " " << c.d);
        CFontCache cache(&render_standin::services());
        ASSERT_EQ(cache.SetMaxnum(1), kOK);
        GMatrix m{};
        m.a = c.a;
        m.b = c.b;
        m.c = c.c;
        m.d = c.d;
        ASSERT_EQ(cache.SetImageCache(2, 1, glyph, 0, &m, 0), kOK);
        const CImageCell* cell = cache.GetImageCache(0);
        EXPECT_EQ(cell->GetWidth(), c.width);
        EXPECT_EQ(cell->GetHeight(), c.height);
        EXPECT_EQ(cell->GetOffsets()[0], c.offsetX);
        EXPECT_EQ(cell->GetOffsets()[1], c.offsetY);
        EXPECT_EQ(std::vector<uint8_t>(cell->GetImage(), cell->GetImage() + c.bits.size()), c.bits);
    }
}

TEST(FontCache, SizesAndSlotsAreChecked)
{
    CFontCache cache(&render_standin::services());
    const GMatrix m = unitMatrix();
    // The largest glyph accepted is 248 by 248, which takes 248 / 8 = 31 bytes a row; 249 in
    // either direction is refused below.
    std::vector<uint8_t> big(31 * 248, 0x55);
    // Before the slot table exists nothing is stored, drawn from or cleared.
    EXPECT_EQ(cache.SetImageCache(9, 3, kGlyph, 0, &m, 0), kBadArg);
    EXPECT_EQ(cache.ClearImageCache(0), kBadArg);
    EXPECT_EQ(cache.GetImageCache(0), nullptr);
    EXPECT_EQ(cache.SetMaxnum(0), kBadArg);
    EXPECT_FALSE(cache.HasSlotTable());
    ASSERT_EQ(cache.SetMaxnum(10), kOK);
    EXPECT_EQ(cache.SetMaxnum(20), kOK);  // once per job
    // The second call returned kOK but changed nothing: the table keeps its 10 slots.
    EXPECT_EQ(cache.GetSlotCount(), 10);
    // Also sets the allocation count back to 0, so the check below counts only the three refused
    // calls.
    render_standin::failAllocation(0);
    EXPECT_EQ(cache.SetImageCache(249, 3, big.data(), 0, &m, 0), kBadArg);
    EXPECT_EQ(cache.SetImageCache(9, 249, big.data(), 0, &m, 0), kBadArg);
    EXPECT_EQ(cache.SetImageCache(0, 3, big.data(), 0, &m, 0), kBadArg);
    EXPECT_EQ(render_standin::allocationCount(), 0u);  // refused before allocating
    // Ten slots are numbered 0 to 9, so 10 is the first one outside.
    EXPECT_EQ(cache.SetImageCache(9, 3, kGlyph, 10, &m, 0), kBadArg);
    EXPECT_EQ(cache.ClearImageCache(10), kBadArg);
    EXPECT_EQ(cache.SetImageCache(248, 248, big.data(), 9, &m, 0), kOK);
    EXPECT_EQ(cache.ClearImageCache(9), kOK);
    EXPECT_EQ(cache.GetImageCache(9), nullptr);
    EXPECT_EQ(cache.ClearImageCache(9), kOK);  // already empty
    // Clearing moved the glyph to the depot, and clearing the empty slot again added no second
    // entry.
    EXPECT_EQ(depotNumbers(cache), (std::vector<uint16_t>{9}));
}

TEST(FontCache, ARotationOutOfMemoryLeavesTheSlotAsItWas)
{
    CFontCache cache(&render_standin::services());
    ASSERT_EQ(cache.SetMaxnum(4), kOK);
    const GMatrix m = unitMatrix();
    ASSERT_EQ(cache.SetImageCache(9, 3, kGlyph, 2, &m, 0), kOK);
    const CImageCell* before = cache.GetImageCache(2);
    // The new glyph has to be complete before the old one leaves its slot. If the old one moved
    // first, this failure would leave the slot empty and a glyph in the depot.
    render_standin::failAllocation(1);
    EXPECT_EQ(cache.SetImageCache(9, 3, kGlyph, 2, &m, 0), kMemFull);
    render_standin::failAllocation(0);
    EXPECT_EQ(cache.GetImageCache(2), before);
    EXPECT_EQ(cache.GetDepotHead(), nullptr);
}

TEST(FontCache, AnUncompressedCopyIsMadeOrForgotten)
{
    auto* bits = static_cast<uint8_t*>(VORAMem_Alloc(6, 0));
    std::copy(kGlyph, kGlyph + 6, bits);
    const float offsets[2] = {1.5f, 2.0f};
    CImageCell cell(9, 3, bits, offsets, 0);
    ASSERT_EQ(cell.SetImageNoCmp(9, 3, bits), kOK);
    ASSERT_NE(cell.GetImageNoCmp(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(cell.GetImageNoCmp(), cell.GetImageNoCmp() + 6),
              std::vector<uint8_t>(kGlyph, kGlyph + 6));
    // Kept because the next call drops the cell's pointer without freeing the memory; after that
    // this is the only way to release it.
    uint8_t* copy = cell.GetImageNoCmp();
    EXPECT_EQ(cell.SetImageNoCmp(0, 0, nullptr), kOK);
    EXPECT_EQ(cell.GetImageNoCmp(), nullptr);
    VORAMem_Free(copy);  // forgetting does not free
    render_standin::failAllocation(1);
    EXPECT_EQ(cell.SetImageNoCmp(9, 3, bits), kMemFull);
    render_standin::failAllocation(0);
}

TEST(FontCache, TheDepotHandsItsDataToTheBandInDrawingModes)
{
    for (uint32_t mode : {0u, 2u}) {
        SCOPED_TRACE(mode);
        Page p(63, 63, 8, 0, mode);
        CFontCache* cache = p.job->fontCache.get();
        ASSERT_EQ(cache->SetMaxnum(4), kOK);
        const GMatrix m = unitMatrix();
        ASSERT_EQ(cache->SetImageCache(9, 3, kGlyph, 0, &m, 0), kOK);
        // Setting the slot again sends the first glyph to the depot and clearing it sends the
        // second, so two glyphs are handed to the band.
        ASSERT_EQ(cache->SetImageCache(9, 3, kGlyph, 0, &m, 0), kOK);
        ASSERT_EQ(cache->ClearImageCache(0), kOK);
        EXPECT_EQ(cache->dClearImageCache(p.table(0), p.dev()), kOK);
        EXPECT_EQ(cache->GetDepotHead(), nullptr);
        // Handed over, the data goes with the band's buffers: LeakSanitizer
        // and ASan see a leak or a second free.
    }
}

TEST(FontCache, ThePageFreesTheDepotAndTheBuffersAtEveryEnd)
{
    enum End { Close, Dispose, NextBand };
    for (End end : {Close, Dispose, NextBand}) {
        SCOPED_TRACE(end);
        Page p(63, 63, 8, 0, 8);
        CFontCache* cache = p.job->fontCache.get();
        ASSERT_EQ(cache->SetMaxnum(4), kOK);
        const GMatrix m = unitMatrix();
        ASSERT_EQ(cache->SetImageCache(9, 3, kGlyph, 3, &m, 0), kOK);
        ASSERT_EQ(cache->ClearImageCache(3), kOK);
        // The registered buffer is not freed by the test: the cache's registry takes it over, and
        // the end of the page must release it.
        ASSERT_EQ(RegistSrcAddr(VORAMem_Alloc(64, 0), p.dev()), kOK);
        // Both the depot and the registry must hold something before the end, or the checks after
        // it would pass without anything being freed.
        ASSERT_NE(cache->GetDepotHead(), nullptr);
        ASSERT_TRUE(cache->HasSources());
        if (end == Close) {
            ASSERT_EQ(jobClosePage(p.job), kOK);
        } else if (end == Dispose) {
            ASSERT_EQ(jobDisposePage(p.job), kOK);
        } else {
            // Going on to the next band must empty both as well, not just closing or disposing of
            // the page.
            ASSERT_EQ(jobNextBand(p.job, 2), kOK);
        }
        EXPECT_EQ(cache->GetDepotHead(), nullptr);
        EXPECT_FALSE(cache->HasSources());
    }
}

TEST(FontCache, RectClipOutIsTheIntersection)
{
    const GDBox a{0, 100, 10, 50};
    const GDBox b{-5, 60, 20, 80};
    GDBox out{};
    // Takes the larger minimum and the smaller maximum on each axis: x from max(0, -5) = 0 to
    // min(100, 60) = 60, y from 20 to 50.
    RectClipOut(&a, &b, &out);
    EXPECT_EQ(out.xmin, 0);
    EXPECT_EQ(out.xmax, 60);
    EXPECT_EQ(out.ymin, 20);
    EXPECT_EQ(out.ymax, 50);
}

}  // namespace
}  // namespace render::testing
