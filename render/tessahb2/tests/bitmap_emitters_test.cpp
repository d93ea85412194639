// TessaHB2's upright bitmap and glyph emitters against the bitmap placed dot
// by dot, and the image cache's cell work.

#include "render/tessahb2/bitmap_emitters.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/core/memory.h"
#include "render/mono/bit_doubling.h"
#include "writer_fixture.h"

namespace render::tessahb2 {
namespace {

using tessahb2_test::Bytes;
using tessahb2_test::Page;

// Reads the dot with the top bit as the leftmost column: x 10, y 1 with 2 bytes per row is bit
// 0x20 of byte 3. It checks no bounds, so callers test the position first and rely on && to skip
// the read.
bool bit(const Bytes& bitmap, int32_t rowBytes, int32_t x, int32_t y)
{
    return (bitmap[static_cast<size_t>(y * rowBytes + x / 8)] >> (7 - x % 8) & 1) != 0;
}

TEST(Hb2BitmapEmitters, UprightBitmapsPaintTheirTranslatedDots)
{
    std::mt19937 rng(12001);
    for (int32_t H : {1, 7, 64, 255}) {
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(testing::Message() << H << " rows, round " << round);
            const int32_t width = 1 + static_cast<int32_t>(rng() % 60);
            const int32_t height = 1 + static_cast<int32_t>(rng() % 40);
            // A spare byte at the end of some rows catches an emitter that works out the row
            // length from the width instead of using rowBytes.
            const int32_t rowBytes = (width + 7) / 8 + static_cast<int32_t>(rng() % 2);
            Bytes bitmap(static_cast<size_t>(rowBytes * height));
            for (uint8_t& b : bitmap) {
                b = static_cast<uint8_t>(rng());
            }
            // The page is at least 100 rows of 128 columns. The bitmap ends by row 78 and column
            // 98 at the furthest, so there is blank space around it to check too.
            Page page(16, H, (100 + H - 1) / H + 1);
            page.glyphs();
            // The bitmap's top-left at device (px, py).
            const int32_t px = static_cast<int32_t>(rng() % 40);
            const int32_t py = static_cast<int32_t>(rng() % 40);
            page.dev.image = {bitmap.data(), width, height, rowBytes, 1};
            // The matrix takes device dots to bitmap dots: 65536 is a scale of one and the
            // translation is in sixteenths of a dot. With px 5 it is -80, and device column 5
            // gives 16 * 5 - 80 = 0.
            page.dev.imageMatrix = {65536, 0, 0, 65536, -16 * px, -16 * py};
            // A block over part of the bitmap (clipped on the left at times)
            // and a raster row below it.
            const int32_t cx = px + static_cast<int32_t>(rng() % std::min(width, 12));
            const int32_t x1 = px + width - 1;
            const int32_t y0 = py + static_cast<int32_t>(rng() % height);
            const int32_t y1 = py + height - 1;
            ASSERT_EQ(SetPCodeBitmapBlock(cx, x1, y0, y1, &page.dev), 0);
            // The single row is the one directly above the block, so the two calls together paint
            // an unbroken range. When the block already starts at the bitmap's top row, ry equals
            // y0 and the row is skipped.
            const int32_t ry = std::max(py, y0 - 1);
            if (ry < y0) {
                ASSERT_EQ(SetPCodeBitmapRaster(cx, x1, ry, &page.dev), 0);
            }
            for (int32_t y = 0; y < page.dev.bandHeight * page.dev.bandCount; ++y) {
                for (int32_t x = 0; x < 128; ++x) {
                    const bool inside = x >= cx && x <= x1 && y >= std::min(ry, y0) && y <= y1;
                    const bool expected = inside && bit(bitmap, rowBytes, x - px, y - py);
                    ASSERT_EQ(page.dot(x, y), expected) << x << ", " << y;
                }
            }
        }
    }
}

TEST(Hb2BitmapEmitters, AGlyphStartingPastItsFirstByteIsExtracted)
{
    struct Case {
        int32_t x0;
        int32_t mask;  // the source column offset sent
    };
    // The glyph's left edge is at column 100. Starting at 103 skips 3 bits of its first byte,
    // which the offset expresses. Starting at 110 skips 10, more than a byte, so the bits are
    // copied out to begin at that column and the offset is 0 again.
    for (const Case& c : {Case{100, 0}, Case{103, 3}, Case{110, 0}}) {
        SCOPED_TRACE(c.x0);
        Page page(32, 64, 2);
        page.glyphs();
        // The byte 0xA5 has an uneven bit pattern, so a glyph shifted by a column does not match
        // by chance.
        Bytes glyph(3 * 20, 0xA5);
        page.dev.image = {glyph.data(), 24, 20, 3, 1};
        page.dev.imageMatrix = {65536, 0, 0, 65536, 16 * -100, 16 * -50};
        ASSERT_EQ(SetPCodeBitmapBlock(c.x0, 120, 50, 60, &page.dev), 0);
        EXPECT_EQ(page.tables[0].block->mode.srcColumnOffset, c.mask);
        for (int32_t x = c.x0; x <= 120; ++x) {
            // Device row 55 is glyph row 5, as the glyph's top is at row 50.
            ASSERT_EQ(page.dot(x, 55), bit(glyph, 3, x - 100, 5)) << x;
        }
    }
}

TEST(Hb2BitmapEmitters, ABlockOverABandBoundaryIsCutThere)
{
    Page page(4, 8, 2);
    page.glyphs();
    Bytes glyph(5, 0xFF);
    page.dev.image = {glyph.data(), 8, 5, 1, 1};
    page.dev.imageMatrix = {65536, 0, 0, 65536, 0, 16 * -6};
    // Rows 6 to 10 fall on rows 6 and 7 of the first band and rows 0 to 2 of the second, which
    // must go on with glyph row 2 rather than start over.
    ASSERT_EQ(SetPCodeBitmapBlock(0, 7, 6, 10, &page.dev), 0);
    for (int32_t y = 0; y < 16; ++y) {
        EXPECT_EQ(page.dot(3, y), y >= 6 && y <= 10) << y;
    }
    // A first row past the bitmap is clamped to its last; no row after it is read.
    ASSERT_EQ(SetPCodeBitmapBlock(0, 7, 12, 15, &page.dev), 0);
    // Device row 12 would be bitmap row 6, but the last is 4. That last row is painted once at row
    // 12, and rows 13 to 15 get nothing.
    EXPECT_TRUE(page.dot(3, 12));
    EXPECT_FALSE(page.dot(3, 13));
}

TEST(Hb2BitmapEmitters, APgiImageHasEveryBitDoubled)
{
    Bytes data = {0x81, 0x30, 0x01, 0xF0};
    const vora::VORAImage image{data.data(), 12, 2, 2, 1};
    vora::VORAImage* widened = mono::bitmap2pgi(&image);
    ASSERT_NE(widened, nullptr);
    EXPECT_EQ(widened->width, 12);
    // Width and rowBytes keep their undoubled values although a row now takes 4 bytes, so code
    // reading the widened data has to double them itself.
    EXPECT_EQ(widened->rowBytes, 2);
    // 0x81 becomes 0xC0 0x03 and 0x30 becomes 0x0F 0x00: each source bit turns into two
    // neighbouring ones.
    EXPECT_EQ(Bytes(widened->baseAddr, widened->baseAddr + 8), (Bytes{0xC0, 0x03, 0x0F, 0x00, 0x00, 0x03, 0xFF, 0x00}));
    // The data and the image record are separate allocations. The data goes first, because its
    // address is read from the record.
    VORAMem_Free(widened->baseAddr);
    VORAMem_Free(widened);
}

TEST(Hb2BitmapEmitters, TurnedBitmapsEqualAReferenceTurn)
{
    using Emitter = uint16_t (*)(int32_t, int32_t, int32_t, int32_t, device*);
    using RowEmitter = uint16_t (*)(int32_t, int32_t, int32_t, device*);
    struct Turned {
        const char* name;
        Emitter block;
        RowEmitter row;
        // The source dot of device dot (x, y) for translation (tx, ty).
        std::pair<int32_t, int32_t> (*source)(int32_t x, int32_t y, int32_t tx, int32_t ty);
    };
    const Turned turns[] = {
        {"90", SetPCode90BitmapBlock, SetPCode90BitmapRaster,
         [](int32_t x, int32_t y, int32_t tx, int32_t ty) {
             // At 90 degrees the source column falls as y grows and the source row rises with x:
             // with tx 160, row 3 reads column (160 - 48) >> 4 = 7. The shift rounds down, so a
             // dot just outside stays at -1 instead of landing on 0.
             return std::pair{(tx - 16 * y) >> 4, (16 * x + ty) >> 4};
         }},
        {"180", SetPCode180BitmapBlock, SetPCode180BitmapRaster,
         [](int32_t x, int32_t y, int32_t tx, int32_t ty) {
             return std::pair{(tx - 16 * x) >> 4, (ty - 16 * y) >> 4};
         }},
        {"270", SetPCode270BitmapBlock, SetPCode270BitmapRaster,
         [](int32_t x, int32_t y, int32_t tx, int32_t ty) {
             return std::pair{(16 * y + tx) >> 4, (ty - 16 * x) >> 4};
         }},
    };
    std::mt19937 rng(12002);
    for (const Turned& turn : turns) {
        for (int32_t printType : {0, 1}) {
            for (int32_t H : {1, 7, 64, 255}) {
                SCOPED_TRACE(testing::Message() << turn.name << " degrees, print type " << printType << ", " << H);
                const int32_t width = 1 + static_cast<int32_t>(rng() % 40);
                const int32_t height = 1 + static_cast<int32_t>(rng() % 40);
                const int32_t rowBytes = (width + 7) / 8;
                Bytes bitmap(static_cast<size_t>(rowBytes * height));
                for (uint8_t& b : bitmap) {
                    b = static_cast<uint8_t>(rng());
                }
                vora::VORAImage plain{bitmap.data(), width, height, rowBytes, 1};
                // Print type 1 paints from the widened copy, while the expected dots are still
                // read from the plain bitmap.
                vora::VORAImage* widened = printType == 1 ? mono::bitmap2pgi(&plain) : nullptr;
                Page page(24, H, (90 + H - 1) / H);
                page.glyphs();
                page.dev.printType = printType;
                page.dev.image = widened != nullptr ? *widened : plain;
                // From -200 to 999 sixteenths, so the bitmap may lie partly off the page and its
                // edges need not fall on whole dots.
                const int32_t tx = static_cast<int32_t>(rng() % 1200) - 200;
                const int32_t ty = static_cast<int32_t>(rng() % 1200) - 200;
                // The turn comes from the emitter chosen, so the expected dots depend on the
                // translation alone and the other four terms can stay 0.
                page.dev.imageMatrix = {0, 0, 0, 0, tx, ty};
                // A block over more than the bitmap (cut to it), and one row.
                const int32_t rows = page.dev.bandHeight * page.dev.bandCount;
                const int32_t ry = static_cast<int32_t>(rng() % rows);
                // The block takes the rows above ry and the row emitter takes ry itself. With ry 0
                // there are no rows for a block.
                if (ry > 0) {
                    ASSERT_EQ(turn.block(0, 95, 0, ry - 1, &page.dev), 0);
                }
                ASSERT_EQ(turn.row(0, 95, ry, &page.dev), 0);
                const int32_t scale = printType == 1 ? 2 : 1;
                for (int32_t y = 0; y < rows; ++y) {
                    for (int32_t x = 0; x < 96; ++x) {
                        const auto [c, r] = turn.source(x, y, tx, ty);
                        const bool expected =
                            y <= ry && c >= 0 && c < width && r >= 0 && r < height && bit(bitmap, rowBytes, c, r);
                        // With print type 1 a device dot covers raster columns 2 * x and 2 * x +
                        // 1, and both must match; 96 dots then fill the 192 columns of the page.
                        for (int32_t k = 0; k < scale; ++k) {
                            ASSERT_EQ(page.dot(scale * x + k, y), expected) << x << ", " << y;
                        }
                    }
                }
                // The device's image shares the widened data, so it can be released only once the
                // painting is done.
                if (widened != nullptr) {
                    VORAMem_Free(widened->baseAddr);
                    VORAMem_Free(widened);
                }
            }
        }
    }
}

TEST(Hb2BitmapEmitters, APgiSpanOfOneDotCoversTwoRasterColumns)
{
    Page page(4, 8, 1, 1);
    page.glyphs();
    Bytes widened = {0xC0, 0x00, 0x00, 0x00};  // one dot widened to two bits
    page.dev.image = {widened.data(), 8, 2, 1, 1};
    // The translation counts undoubled dots: device column 5 is the bitmap's column 0, although it
    // lands on raster columns 10 and 11.
    page.dev.imageMatrix = {65536, 0, 0, 65536, -16 * 5, 0};
    ASSERT_EQ(SetPCodeBitmapRaster(5, 5, 0, &page.dev), 0);
    EXPECT_TRUE(page.dot(10, 0));
    EXPECT_TRUE(page.dot(11, 0));
    EXPECT_FALSE(page.dot(12, 0));
    EXPECT_FALSE(page.dot(9, 0));
}

TEST(Hb2BitmapEmitters, ACachedGlyphPaintsItsVisiblePartAndNothingForAnEmptyBox)
{
    Page page(8, 4, 4);
    page.glyphs();
    // A 10 x 6 glyph, all marks, at (20, 3).
    std::vector<uint8_t> storage(sizeof(_IMGCell) + 2 * 6);
    auto* cell = reinterpret_cast<_IMGCell*>(storage.data());
    *cell = _IMGCell{nullptr, 10, 6, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        cellBits(cell)[2 * i] = 0xFF;
        cellBits(cell)[2 * i + 1] = 0xC0;
    }
    page.dev.image = {cellBits(cell), 10, 6, 2, 1};
    // Left and right are equal, so the box holds no column. The call still succeeds, and painted
    // shows that nothing was sent.
    const GDBox empty{16 * 22, 16 * 22, 16 * 3, 16 * 9};
    EXPECT_EQ(SetPCodeImageCache(16 * 20, 16 * 3, &empty, cell, &page.dev), 0);
    EXPECT_EQ(page.dev.painted, 0);
    // The right and bottom edges are exclusive: columns 22 to 26 are painted. The glyph covers
    // rows 3 to 8, so the bottom of 100 is cut to 9, and rows 4 to 8 run over two 4-row bands.
    const GDBox part{16 * 22, 16 * 27, 16 * 4, 16 * 100};  // cut to the glyph's rows
    ASSERT_EQ(SetPCodeImageCache(16 * 20, 16 * 3, &part, cell, &page.dev), 0);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            ASSERT_EQ(page.dot(x, y), x >= 22 && x < 27 && y >= 4 && y < 9) << x << ", " << y;
        }
    }
}

// The number tells the test which cell survived. The cell comes from VORAMem_Alloc because it is
// released with VORAMem_Free.
_IMGCell* newCell(uint16_t number)
{
    auto* cell = static_cast<_IMGCell*>(VORAMem_Alloc(sizeof(_IMGCell) + 2, 1));
    cell->number = number;
    return cell;
}

TEST(Hb2BitmapEmitters, ClearingTheCacheKeepsTheNewestCellOfSlotsInUse)
{
    IMGSlot slots[3] = {};
    // Slot 0 in use with two replaced cells; slot 1 cleared with two; slot 2 empty.
    slots[0] = {newCell(1), 1};
    // The newest cell heads the list and the ones it replaced hang behind it, so clearing a slot
    // in use must cut the list after its head.
    slots[0].cell->next = newCell(2);
    slots[0].cell->next->next = newCell(3);
    slots[1] = {newCell(4), 0};
    slots[1].cell->next = newCell(5);
    IMGhead head{3, slots, 0};
    EXPECT_EQ(dClearImageCache(&head), 0);
    ASSERT_NE(slots[0].cell, nullptr);
    EXPECT_EQ(slots[0].cell->number, 1);
    EXPECT_EQ(slots[0].cell->next, nullptr);
    EXPECT_EQ(slots[1].cell, nullptr);
    EXPECT_EQ(slots[1].inUse, 0);
    EXPECT_EQ(slots[2].cell, nullptr);
    // Clearing also turns the cache on: enable was 0 when the call was made.
    EXPECT_EQ(head.enable, 1);
    // The clear leaves the surviving cell allocated, so the test has to release it.
    VORAMem_Free(slots[0].cell);
}

TEST(Hb2BitmapEmitters, APgiCellHasEveryBitDoubled)
{
    std::vector<uint8_t> storage(sizeof(_IMGCell) + 4);
    auto* cell = reinterpret_cast<_IMGCell*>(storage.data());
    *cell = _IMGCell{nullptr, 12, 2, 7, 3, 1.5f, -2.0f, 0, 0, 2, 1};
    const uint8_t bits[] = {0x81, 0x30, 0x01, 0xF0};
    std::memcpy(cellBits(cell), bits, 4);
    // The source cell lies in the test's own storage and is not taken over; the widened one is a
    // new allocation for the caller to release.
    _IMGCell* widened = charactor2pgi(cell);
    ASSERT_NE(widened, nullptr);
    EXPECT_EQ(widened->width, 12);
    EXPECT_EQ(widened->height, 2);
    EXPECT_EQ(widened->originX, 1.5f);
    EXPECT_EQ(widened->originY, -2.0f);
    EXPECT_EQ(widened->blankRight, 2);
    EXPECT_EQ(widened->blankBottom, 1);
    EXPECT_EQ(Bytes(cellBits(widened), cellBits(widened) + 8), (Bytes{0xC0, 0x03, 0x0F, 0x00, 0x00, 0x03, 0xFF, 0x00}));
    // One call is enough here, since header and bits are a single block, unlike the two parts
    // bitmap2pgi returns.
    VORAMem_Free(widened);
}

}  // namespace
}  // namespace render::tessahb2
