// The mono glyph cells and cache, the put-image records of a placement and
// the PGI forms of cells and bitmaps.

#include <gtest/gtest.h>

#include <vector>

#include "page_device_fixture.h"
#include "render/core/memory.h"
#include "render/geometry/matrix.h"
#include "render/mono/bit_doubling.h"
#include "render/mono/font_cache.h"
#include "render_standin/render_standin.h"

namespace render::mono {
namespace {

using mono_stream::Record;

// Checks how glyph cells are placed on the page, stored in the cache and doubled into their PGI
// form, including what is left behind when memory runs out. Placement opens a four-band page, and
// its tests read back the put-image records band by band. The cache and conversion tests need no
// page and work on the objects directly. Bits attached to a cell are not freed with it, so these
// tests release them by hand, while the uncompressed copy belongs to the cell.
struct Placement {
    explicit Placement(int32_t bandHeight) : page(bandHeight, 4, 16) { dev = page.open(); }
    ~Placement() { GDDisposeGDevice(dev); }
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;

    std::vector<Record> placed(int band) { return page.drawn(band); }

    MonoPage page;
    device* dev = nullptr;
};

TEST(MonoImageCache, ACellCrossingABandSplitsWithTheRowOffsetAdvanced)
{
    Placement p(16);
    // The cell has a size and a number but no bits: a placement record can be written without
    // them.
    CImageCell cell(24, 20, nullptr, DRPoint{0, 0}, 0);
    cell.SetNumber(7);
    // Origin (5, 10); the clip cuts 3 columns on the left.
    const GDBox box{8 * 16, 29 * 16, 10 * 16, 30 * 16};
    // The box is in 1/16 dot and its right and bottom ends are not painted, so it covers columns 8
    // to 28 and rows 10 to 29. Band 0 takes rows 10..15, the cell's first six, so band 1 continues
    // at cell row 6. Clipping from column 5 to 8 gives source column 3 in both parts.
    ASSERT_EQ(SetPCodeImageCache(5 * 16, 10 * 16, &box, &cell, p.dev), kOK);
    const std::vector<Record> first = p.placed(0);
    const std::vector<Record> second = p.placed(1);
    ASSERT_EQ(first.size(), 1U);
    ASSERT_EQ(second.size(), 1U);
    EXPECT_EQ(first[0].y0, 10);
    EXPECT_EQ(first[0].y1, 15);
    EXPECT_EQ(first[0].srcRow, 0);
    EXPECT_EQ(second[0].y0, 0);
    EXPECT_EQ(second[0].y1, 13);
    EXPECT_EQ(second[0].srcRow, 6);
    for (const Record& r : {first[0], second[0]}) {
        EXPECT_EQ(r.srcColumn, 3);
        EXPECT_EQ(r.x0, 8);
        EXPECT_EQ(r.x1, 28);
    }
    EXPECT_EQ(p.page.writer.GetBandTbl(2)->IsExisted(), 0);
}

TEST(MonoImageCache, EmptyBoxesAndCellsLeftOfThePageWriteNothing)
{
    Placement p(16);
    CImageCell cell(8, 8, nullptr, DRPoint{0, 0}, 0);
    // The first box has equal left and right ends, the second equal top and bottom. Either is a
    // success that opens no band.
    const GDBox empties[] = {{16, 16, 0, 128}, {0, 128, 32, 32}};
    for (const GDBox& box : empties) {
        EXPECT_EQ(SetPCodeImageCache(0, 0, &box, &cell, p.dev), kOK);
    }
    // Left of the page the caller draws the cell as data.
    const GDBox box{0, 64, 0, 64};
    EXPECT_EQ(SetPCodeImageCache(-16, 0, &box, &cell, p.dev), kBadArg);
    for (int band = 0; band < 4; ++band) {
        EXPECT_EQ(p.page.writer.GetBandTbl(uint16_t(band))->IsExisted(), 0);
    }
}

TEST(MonoFontCache, SlotsExistOnlyOnceSizedAndKeepTheirCellObject)
{
    const GMatrix identity = defaultGMatrix();
    const std::vector<uint8_t> glyph(2 * 10, 0xA5);
    const std::vector<uint8_t> wide(3 * 4, 0x3C);
    CFontCache cache;
    // The cache reports 32 before it has any slots, so GetMaxnum does not tell whether a cell can
    // be stored. Until SetMaxnum succeeds, lookups give null and stores give kBadArg.
    EXPECT_EQ(cache.GetMaxnum(), 32);
    EXPECT_EQ(cache.GetImageCache(0), nullptr);
    EXPECT_EQ(cache.SetImageCache(10, 10, glyph.data(), 0, &identity, 0), kBadArg);

    ASSERT_EQ(cache.SetMaxnum(4), kOK);
    // Only the first sizing counts: a second one returns kOK but leaves the four slots, so slot 4
    // is still out of range.
    EXPECT_EQ(cache.SetMaxnum(9), kOK);
    EXPECT_EQ(cache.GetMaxnum(), 4);
    EXPECT_EQ(cache.SetImageCache(10, 10, glyph.data(), 4, &identity, 0), kBadArg);

    ASSERT_EQ(cache.SetImageCache(10, 10, glyph.data(), 2, &identity, 0), kOK);
    CImageCell* cell = cache.GetImageCache(2);
    ASSERT_NE(cell, nullptr);
    cell->SetNumber(11);
    // Kept because the next store into this slot gives the cell new bits without freeing these;
    // without this pointer they could not be released at the end.
    uint8_t* oldBits = cell->GetImage();
    EXPECT_EQ(cell->GetWidth(), 10);
    EXPECT_EQ(oldBits[0], 0xA5);

    ASSERT_EQ(cache.SetImageCache(20, 4, wide.data(), 2, &identity, 0), kOK);
    EXPECT_EQ(cache.GetImageCache(2), cell);
    EXPECT_EQ(cell->GetWidth(), 20);
    EXPECT_EQ(cell->GetHeight(), 4);
    EXPECT_EQ(cell->GetNumber(), 0);  // the registrar numbers it again
    EXPECT_NE(cell->GetImage(), oldBits);
    EXPECT_EQ(cell->GetImage()[0], 0x3C);
    // The bits are the download writer's: here the test's.
    VORAMem_Free(oldBits);
    VORAMem_Free(cell->GetImage());
}

TEST(MonoImageCell, TheUncompressedCopyIsTheCellsOwn)
{
    std::vector<uint8_t> bits = {0x81, 0x42, 0x24};
    // Nine dots take two bytes a row, so only the first two of the three bytes belong to the
    // image.
    CImageCell cell(9, 1, bits.data(), DRPoint{1, 2}, 0);
    ASSERT_EQ(cell.SetImageNoCmp(9, 1, bits.data()), kOK);
    ASSERT_NE(cell.GetImageNoCmp(), nullptr);
    EXPECT_EQ(cell.GetImageNoCmp()[0], 0x81);
    EXPECT_EQ(cell.GetImageNoCmp()[1], 0x42);
    ASSERT_EQ(cell.SetImageNoCmp(9, 1, nullptr), kOK);
    EXPECT_EQ(cell.GetImageNoCmp(), nullptr);
    // A copy left at destruction is freed (the leak checker would tell).
    ASSERT_EQ(cell.SetImageNoCmp(9, 1, bits.data()), kOK);
}

TEST(MonoPGI, BitsAreDoubledHighNibbleFirst)
{
    const struct {
        uint8_t b, first, second;
    } cases[] = {{0x01, 0x00, 0x03}, {0x80, 0xC0, 0x00}, {0xA5, 0xCC, 0x33}, {0xFF, 0xFF, 0xFF}, {0x00, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.b));
        // Each bit becomes two: 0xA5 is 1010 0101, so its high nibble gives 1100 1100 = 0xCC and
        // its low nibble 0011 0011 = 0x33.
        EXPECT_EQ(Byte2Short[c.b][0], c.first);
        EXPECT_EQ(Byte2Short[c.b][1], c.second);
    }

    std::vector<uint8_t> bits = {0xA5, 0x01, 0x80, 0xFF};
    const CImageCell cell(12, 2, bits.data(), DRPoint{3, 4}, 0);
    CImageCell* pgi = charactor2pgi(&cell);
    ASSERT_NE(pgi, nullptr);
    // Width and height keep their undoubled values although the data is twice as long: 2 rows of 2
    // bytes become 8 bytes. The size of the buffer cannot be taken from the width alone.
    EXPECT_EQ(pgi->GetWidth(), 12);
    EXPECT_EQ(pgi->GetHeight(), 2);
    EXPECT_EQ(pgi->GetOffsets().y, 4);
    const std::vector<uint8_t> doubled(pgi->GetImage(), pgi->GetImage() + 8);
    EXPECT_EQ(doubled, (std::vector<uint8_t>{0xCC, 0x33, 0x00, 0x03, 0xC0, 0x00, 0xFF, 0xFF}));
    // The bits are a separate allocation that deleting the cell does not release, so they are
    // freed first, while the cell can still name them.
    VORAMem_Free(pgi->GetImage());
    deleteObject(pgi);

    std::vector<uint8_t> rows = {0x80, 0x01, 0xFF, 0x00, 0xA5, 0x5A};
    const vora::VORAImage image{rows.data(), 16, 3, 2, 1};
    vora::VORAImage* out = bitmap2pgi(&image);
    ASSERT_NE(out, nullptr);
    // The row bytes also keep the source value of 2, while 3 rows now hold 12 bytes.
    EXPECT_EQ(out->rowBytes, 2);
    EXPECT_EQ(out->height, 3);
    const std::vector<uint8_t> data(out->baseAddr, out->baseAddr + 12);
    EXPECT_EQ(data, (std::vector<uint8_t>{0xC0, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0x00, 0x00, 0xCC, 0x33, 0x33, 0xCC}));
    VORAMem_Free(out->baseAddr);
    VORAMem_Free(out);
}

TEST(MonoFontCache, MemoryFailuresLeaveTheCacheAsItWas)
{
    const GMatrix identity = defaultGMatrix();
    const std::vector<uint8_t> glyph(2 * 10, 0xA5);
    CFontCache cache;
    render_standin::failAllocation(1);
    EXPECT_EQ(cache.SetMaxnum(8), kMemFull);
    render_standin::failAllocation(0);
    // The failed sizing leaves the cache unsized, with its initial count and no slots, so the same
    // call can be made again and succeeds.
    EXPECT_EQ(cache.GetMaxnum(), 32);
    EXPECT_EQ(cache.GetImageCache(0), nullptr);
    ASSERT_EQ(cache.SetMaxnum(8), kOK);
    // Every allocation of a store failing in turn: 0xFF01 and the slot empty,
    // or stored; nothing leaks (the leak checker would tell).
    for (uint64_t n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        render_standin::failAllocation(n);
        const Result r = cache.SetImageCache(10, 10, glyph.data(), 1, &identity, 0);
        // A store may need fewer than n allocations, in which case the armed failure is never
        // reached and the store must succeed. Whether it struck is asked before the failure is
        // disarmed.
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        EXPECT_EQ(r, failed ? kMemFull : kOK);
        CImageCell* cell = cache.GetImageCache(1);
        EXPECT_EQ(cell == nullptr, failed);
        if (cell != nullptr) {
            VORAMem_Free(cell->GetImage());
            // The cell stays in its slot for the next round, so its pointer to the bits just freed
            // is cleared.
            cell->SetImage(nullptr);
        }
    }
    std::vector<uint8_t> bits(4, 0xFF);
    const CImageCell small(16, 2, bits.data(), DRPoint{0, 0}, 0);
    // The conversion allocates twice, and a failure of either returns null. The test has nothing
    // to free then, so whatever was already allocated must be released by the conversion itself.
    for (uint64_t n = 1; n <= 2; ++n) {
        render_standin::failAllocation(n);
        EXPECT_EQ(charactor2pgi(&small), nullptr);
        render_standin::failAllocation(0);
    }
}

}  // namespace
}  // namespace render::mono
