// Image and bitmap emitters: band pieces and their source windows, the
// scaled phase, refused images, 64-bit offsets, and the two extractions.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "page_fixture.h"
#include "render/core/image_emitters.h"
#include "render/core/memory.h"

namespace render {
namespace {

using testing::Page;
using testing::records;
using testing::SentBand;

// Gathers a band's records of one kind in the order they were registered, following the chain of
// blocks. The result points into the blocks themselves, so it must not be used after the page that
// owns them is gone.
template <class Record>
std::vector<const Record*> recordsOf(const CColorBandTbl* table, PcodeKind kind)
{
    std::vector<const Record*> out;
    // A band that nothing was drawn into gives an empty list, and its record storage is not
    // touched.
    if (table->IsExisted() == 0) {
        return out;
    }
    for (const CPcodeBlock* b = table->GetPcode()->GetBlockControl()->GetPcodeBlock(); b != nullptr;
         b = b->GetNextBlock()) {
        for (uint16_t i = 0; i < b->GetRegistNumber(); ++i) {
            const CPcode* p = b->GetPcode(i);
            // The kind is the sole guard for the cast below: the caller has to pair Record with a
            // kind that is stored as that type, since nothing checks the match.
            if (p->kind == kind) {
                out.push_back(static_cast<const Record*>(p));
            }
        }
    }
    return out;
}

const CPcodeImage* onlyImage(const CColorBandTbl* table, PcodeKind kind = PcodeKind::Image)
{
    const auto all = recordsOf<CPcodeImage>(table, kind);
    // EXPECT is used because gtest's ASSERT macros need a function returning void. The test
    // therefore runs on after a wrong count, and callers must check for null before they read the
    // record.
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? nullptr : all.front();
}

// Zero-filled pixel storage, sized in bytes. Records keep pointers into it, and many checks
// compare those addresses, so it has to stay in place and must not be resized once an emitter has
// run.
struct Source {
    std::vector<uint8_t> bytes;
    explicit Source(size_t size) : bytes(size) {}
};

// Puts an image on the device with its top left pixel at page position x, y. The emitters take
// page coordinates and subtract this position to find the source pixel.
void useImage(device* dev, uint8_t* data, int32_t width, int32_t height, int32_t rowBytes, uint8_t depth, int32_t x,
              int32_t y)
{
    dev->image = vora::VORAImage{data, width, height, rowBytes, depth};
    dev->imageX = x;
    dev->imageY = y;
}

TEST(ImageEmitters, BlockIsCutIntoBandPiecesWithTheirSourceRows)
{
    Page p(999, 199, 64);
    Source src(4 * 20 * 30);
    useImage(p.dev(), src.bytes.data(), 20, 30, 80, 24, 10, 50);
    // The ranges include both ends. Rows 60 to 63 fall into band 0, four rows, and rows 64 to 70
    // into band 1, seven rows.
    ASSERT_EQ(SetPCodeImage24Block(12, 21, 60, 70, p.dev()), kOK);
    const CPcodeImage* first = onlyImage(p.table(0));
    const CPcodeImage* second = onlyImage(p.table(1));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(first->bandRow, 60);
    EXPECT_EQ(first->x, 12);
    EXPECT_EQ(first->width, 10);
    EXPECT_EQ(first->height, 4);
    EXPECT_EQ(first->srcWidth, 10);
    EXPECT_EQ(first->srcHeight, 4);
    EXPECT_EQ(first->srcPitch, 20);  // pixels: rows are 4 x width bytes
    EXPECT_EQ(first->dataType, 0x40);
    // Column 12 is 2 pixels into the image and row 60 is 10 rows into it. The second piece starts
    // at page row 64, hence its 14 rows.
    EXPECT_EQ(first->data, src.bytes.data() + 4 * 2 + 4 * 20 * 10);
    EXPECT_EQ(second->bandRow, 0);
    EXPECT_EQ(second->height, 7);
    EXPECT_EQ(second->srcHeight, 7);
    EXPECT_EQ(second->data, src.bytes.data() + 4 * 2 + 4 * 20 * 14);
}

TEST(ImageEmitters, BlockBelowTheImageRecordsFewerSourceRows)
{
    Page p(999, 199, 64);
    Source src(8 * 8);
    useImage(p.dev(), src.bytes.data(), 8, 8, 8, 8, 0, 0);
    // The block asks for 12 rows of an 8-row image. The piece keeps its full height of 12, and the
    // smaller source height marks where the image data ends.
    ASSERT_EQ(SetPCodeImage8Block(0, 7, 0, 11, p.dev()), kOK);
    const CPcodeImage* r = onlyImage(p.table(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->height, 12);
    EXPECT_EQ(r->srcHeight, 8);
    EXPECT_EQ(r->dataType, 0x80);
}

TEST(ImageEmitters, DataTypesFollowTheDepth)
{
    struct Case {
        uint8_t depth;
        Result (*emit)(int32_t, int32_t, int32_t, device*);
        uint8_t type;
    };
    // One emitter serves several depths, so the type has to come from the image's depth and not
    // from the function called: 24 and 124 go through the same entry and give different types.
    const Case cases[] = {{24, SetPCodeImage24Raster, 0x40}, {124, SetPCodeImage24Raster, 0xB0},
                          {8, SetPCodeImage8Raster, 0x80},   {108, SetPCodeImage8Raster, 0x90},
                          {255, SetPCodeImage8Raster, 0x20}, {254, SetPCodeImage2Raster, 0xD0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.depth));
        Page p(999, 199, 64);
        Source src(4 * 16 * 4);
        useImage(p.dev(), src.bytes.data(), 16, 4, 32, c.depth, 0, 0);
        ASSERT_EQ(c.emit(0, 3, 2, p.dev()), kOK);
        const CPcodeImage* r = onlyImage(p.table(0));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->dataType, c.type);
        // A raster call covers one row, so one source row is recorded although the image has four.
        EXPECT_EQ(r->srcHeight, 1);
    }
}

TEST(ImageEmitters, BitmapSpanLeftOfTheImageStartsAtColumnZero)
{
    Page p(999, 199, 64);
    Source src(4 * 10);
    useImage(p.dev(), src.bytes.data(), 30, 10, 4, 1, 40, 20);
    // The span starts 5 pixels left of the image at 40. The source column is held at 0 instead of
    // going to -5, while x stays at 35; row 23 is 3 rows into the image.
    ASSERT_EQ(SetPCodeBitmapRaster(35, 60, 23, p.dev()), kOK);
    const CPcodeImage* r = onlyImage(p.table(0), PcodeKind::Bitmap);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, 35);
    EXPECT_EQ(r->data, src.bytes.data() + 4 * 3);
    EXPECT_EQ(records(p.table(0)).find("bytemask"), std::string::npos);  // offset 0 is the band's default
}

TEST(ImageEmitters, MaskImagePassesTheBitOffset)
{
    Page p(999, 199, 64);
    Source src(4 * 10);
    useImage(p.dev(), src.bytes.data(), 30, 10, 4, 1, 0, 0);
    // Column 11 of a 1-bit row is bit 3 of byte 1. The data pointer can express just the whole
    // byte, so the remaining 3 bits travel in a separate record.
    ASSERT_EQ(SetPCodeImage1Block(11, 20, 0, 1, p.dev()), kOK);
    const CPcodeImage* r = onlyImage(p.table(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->data, src.bytes.data() + 1);
    EXPECT_EQ(r->srcWidth, 10);
    EXPECT_NE(records(p.table(0)).find("bytemask 3"), std::string::npos);
}

TEST(ImageEmitters, ScaledPieceFindsItsSourceColumnAndPhase)
{
    Page p(999, 199, 64);
    Source src(4 * 20 * 20);
    useImage(p.dev(), src.bytes.data(), 20, 20, 80, 24, 100, 10);
    // 0x20000 is 2.0 in 16.16 fixed point, so one source pixel covers two page pixels in each
    // direction.
    p.dev()->scaleMatrix = GDMatrix{0x20000, 0, 0, 0x20000, 0, 0};
    ASSERT_EQ(SetPCodeScaledImage24Block(105, 120, 10, 70, p.dev()), kOK);
    const auto first = recordsOf<CPcodeScaledImage>(p.table(0), PcodeKind::ScaledImage);
    const auto second = recordsOf<CPcodeScaledImage>(p.table(1), PcodeKind::ScaledImage);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Column 105 is 5 page pixels into the image: 5 / 2 gives source column 2 with 1 left over,
    // the 1 in the offset mask. Row 10 is the image's top, so its row and remainder are both 0.
    EXPECT_EQ(first[0]->srcX, 2);
    EXPECT_EQ(first[0]->srcY, 0);
    EXPECT_EQ(first[0]->width, 16);
    EXPECT_EQ(first[0]->height, 54);
    // Unlike an unscaled record, a scaled one points to the image's first pixel, and srcX and srcY
    // carry the start within it.
    EXPECT_EQ(first[0]->data, src.bytes.data());
    // The carried values are page positions: 100 is the image's left edge and 105 the piece's. In
    // the second band, slot 3 holds that piece's first row, 64.
    EXPECT_EQ(first[0]->carried[0], 100u);
    EXPECT_EQ(first[0]->carried[2], 105u);
    EXPECT_NE(records(p.table(0)).find("offsetmask 0,1"), std::string::npos);
    // The next band starts at page row 64: 54 rows in, source row 27, phase 0.
    EXPECT_EQ(second[0]->srcY, 27);
    EXPECT_EQ(second[0]->carried[3], 64u);
    EXPECT_EQ(second[0]->height, 7);
}

TEST(ImageEmitters, RefusedImagesAndMagnifications)
{
    Page p(999, 199, 64);
    Source src(64);
    device* dev = p.dev();
    // The image itself is acceptable here, so the next two refusals come from the magnification:
    // zero across in the first, negative down in the second.
    useImage(dev, src.bytes.data(), 4, 4, 16, 24, 0, 0);
    dev->scaleMatrix = GDMatrix{0, 0, 0, 0x10000, 0, 0};
    EXPECT_EQ(SetPCodeScaledImage24Block(0, 3, 0, 3, dev), kBadArg);
    dev->scaleMatrix = GDMatrix{0x10000, 0, 0, -5, 0, 0};
    EXPECT_EQ(SetPCodeScaledImage8Raster(0, 3, 0, dev), kBadArg);
    // 70000 does not fit into 16 bits. It is tried first as the width and then as the row bytes,
    // with the other values small.
    useImage(dev, src.bytes.data(), 70000, 1, 16, 8, 0, 0);
    EXPECT_EQ(SetPCodeImage8Block(0, 3, 0, 0, dev), kBadArg);
    useImage(dev, src.bytes.data(), 4, 1, 70000, 8, 0, 0);
    EXPECT_EQ(SetPCodeImage8Raster(0, 3, 0, dev), kBadArg);
    useImage(dev, src.bytes.data(), 4, 4, 16, 24, 0, 0);
    // 200 rows make four bands of 64, which end at row 255. The block starts inside the last band
    // but runs on to row 260.
    EXPECT_EQ(SetPCodeImage24Block(0, 3, 250, 260, dev), kBadArg);  // below the page's bands
    // A refused call must leave no partial work behind, so band 0 is still empty after all of
    // them.
    EXPECT_EQ(records(p.table(0)), "-");
}

TEST(ImageEmitters, LargeOffsetsAreComputedIn64Bits)
{
    Page p(999, 20100, 255);
    Source src(16);
    device* dev = p.dev();
    // The row byte count is cut down to 28928 to stay within 16 bits. The expected offset still
    // uses 4 x 40000 bytes a row, so the row distance comes from the width at this depth.
    useImage(dev, src.bytes.data(), 40000, 30000, 160000 % 65536, 24, 0, 0);
    ASSERT_EQ(SetPCodeImage24Raster(0, 9, 20000, dev), kOK);
    const CPcodeImage* r = onlyImage(p.table(20000 / 255));
    ASSERT_NE(r, nullptr);
    // The offset is 3,200,000,000, more than a signed 32-bit value holds. It lies far outside the
    // 16-byte buffer, so the addresses are compared as integers and nothing is read through them.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r->data) - reinterpret_cast<uintptr_t>(src.bytes.data()),
              uint64_t{4} * 40000 * 20000);

    // Placing the image at -40000 makes page column 0 lie 40000 pixels into it, and 40000 x 65536
    // already exceeds a signed 32-bit value.
    useImage(dev, src.bytes.data(), 60000, 4, 16, 24, -40000, 0);
    dev->scaleMatrix = GDMatrix{0x10001, 0, 0, 0x10000, 0, 0};
    ASSERT_EQ(SetPCodeScaledImage24Raster(0, 9, 1, dev), kOK);
    const auto scaled = recordsOf<CPcodeScaledImage>(p.table(0), PcodeKind::ScaledImage);
    ASSERT_EQ(scaled.size(), 1u);
    // At a magnification of 65537 / 65536, 40000 page pixels reach back to 39999.39 source pixels,
    // which is floored. A factor of exactly 1.0 would take the unscaled path and leave no scaled
    // record to check.
    EXPECT_EQ(scaled[0]->srcX, 39999);
}

// At exactly 1.0 both ways the scaled emitters record what the unscaled ones
// record for the same piece: a scaled record would reach the plain painters
// with the whole image's first pixel.
TEST(ImageEmitters, UnitScaleIsRecordedUnscaled)
{
    struct Case {
        uint8_t depth;
        Result (*scaled)(int32_t, int32_t, int32_t, int32_t, device*);
        Result (*plain)(int32_t, int32_t, int32_t, int32_t, device*);
        PcodeKind kind;
    };
    const Case cases[] = {{24, SetPCodeScaledImage24Block, SetPCodeImage24Block, PcodeKind::Image},
                          {8, SetPCodeScaledImage8Block, SetPCodeImage8Block, PcodeKind::Image},
                          {254, SetPCodeScaledImage2Block, SetPCodeImage2Block, PcodeKind::Image},
                          {1, SetPCodeScaledImage1Block, SetPCodeImage1Block, PcodeKind::Image}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.depth));
        Source src(4 * 40 * 90);
        Page scaledPage(999, 199, 64);
        Page plainPage(999, 199, 64);
        for (Page* p : {&scaledPage, &plainPage}) {
            // The image covers columns 30 to 69 and rows 20 to 109. 160 bytes a row is what 40
            // pixels of four bytes need, and it is ample for the smaller depths.
            useImage(p->dev(), src.bytes.data(), 40, 90, 160, c.depth, 30, 20);
            p->dev()->scaleMatrix = GDMatrix{0x10000, 0, 0, 0x10000, 0, 0};
        }
        // Across a band boundary, starting left of and above the image.
        ASSERT_EQ(c.scaled(10, 60, 5, 100, scaledPage.dev()), kOK);
        // The plain call asks just for the part that lies on the image, so equal records mean that
        // the scaled call trimmed its start from 10, 5 to 30, 20.
        ASSERT_EQ(c.plain(30, 60, 20, 100, plainPage.dev()), kOK);
        for (int band = 0; band < 2; ++band) {
            EXPECT_TRUE(recordsOf<CPcodeScaledImage>(scaledPage.table(band), PcodeKind::ScaledImage).empty());
            EXPECT_EQ(records(scaledPage.table(band)), records(plainPage.table(band)));
            const auto got = recordsOf<CPcodeImage>(scaledPage.table(band), c.kind);
            const auto want = recordsOf<CPcodeImage>(plainPage.table(band), c.kind);
            ASSERT_EQ(got.size(), 1u);
            ASSERT_EQ(want.size(), 1u);
            // The pointer has to match too: it must address the piece's own first pixel, not the
            // image's as in a scaled record.
            EXPECT_EQ(got[0]->data, want[0]->data);
            EXPECT_EQ(got[0]->x, 30);
            EXPECT_EQ(got[0]->srcWidth, want[0]->srcWidth);
            EXPECT_EQ(got[0]->srcHeight, want[0]->srcHeight);
        }
    }
}

// Replayed, a 1.0 scaled paste from left of and above the image paints
// what the unscaled paste of the image's own rectangle paints.
TEST(ImageEmitters, UnitScalePaintsWhatTheUnscaledPastePaints)
{
    std::vector<uint32_t> pixels(40 * 30);
    // A fixed seed makes the pixels repeatable, and the varied values let a shift by one row or
    // column show up. The multiplication wraps, which is well defined for unsigned values.
    uint32_t seed = 12345;
    for (uint32_t& v : pixels) {
        seed = seed * 1103515245u + 12345u;
        v = seed;
    }
    std::vector<SentBand> sent[2];
    for (int scaled = 0; scaled < 2; ++scaled) {
        Page p(99, 127, 16, 0, 9);
        useImage(p.dev(), reinterpret_cast<uint8_t*>(pixels.data()), 40, 30, 160, 24, 7, 50);
        p.dev()->scaleMatrix = GDMatrix{0x10000, 0, 0, 0x10000, 0, 0};
        // Both calls end at column 46 and row 79, the image's last ones. The scaled one starts 7
        // columns and 10 rows too early, and that margin must stay unpainted.
        ASSERT_EQ(scaled != 0 ? SetPCodeScaledImage24Block(0, 46, 40, 79, p.dev())
                              : SetPCodeImage24Block(7, 46, 50, 79, p.dev()),
                  kOK);
        ASSERT_EQ(jobClosePage(p.job), kOK);
        // The bands are copied out here because the page, and its list with it, ends with this
        // pass of the loop.
        sent[scaled] = p.sent;
    }
    // Two empty lists would compare equal, so this makes sure that something was sent at all.
    ASSERT_FALSE(sent[0].empty());
    ASSERT_EQ(sent[1].size(), sent[0].size());
    for (size_t i = 0; i < sent[0].size(); ++i) {
        EXPECT_EQ(sent[1][i].band, sent[0][i].band);
        EXPECT_EQ(sent[1][i].words, sent[0][i].words);
    }
    // Band 3 starts at page row 48: its row 2 holds source row 0.
    const auto third = std::find_if(sent[1].begin(), sent[1].end(), [](const SentBand& b) { return b.band == 3; });
    ASSERT_NE(third, sent[1].end());
    // Word 7 of that row is the image's first column and word 6 the one just left of it, still
    // white. The mask leaves the top byte out of the comparison.
    EXPECT_EQ(third->words[2 * static_cast<size_t>(third->rowWords) + 7] & 0xFFFFFFu, pixels[0] & 0xFFFFFFu);
    EXPECT_EQ(third->words[2 * static_cast<size_t>(third->rowWords) + 6] & 0xFFFFFFu, 0xFFFFFFu);
}

TEST(ImageEmitters, PiecesAreKeptInsideTheRaster)
{
    Page p(99, 63, 64);
    Source src(4 * 50 * 4);
    // The image starts 10 pixels left of the page, and the block runs past the right edge as well,
    // so both ends have to be trimmed.
    useImage(p.dev(), src.bytes.data(), 50, 4, 200, 24, -10, 0);
    ASSERT_EQ(SetPCodeImage24Block(-10, 200, 0, 1, p.dev()), kOK);
    const CPcodeImage* r = onlyImage(p.table(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, 0);
    EXPECT_EQ(r->width, dRasterWidth(p.dev()));
    // Moving the start from -10 to 0 must also skip 10 source pixels of four bytes. That leaves 40
    // of the 50 columns, fewer than the piece's width.
    EXPECT_EQ(r->data, src.bytes.data() + 4 * 10);
    EXPECT_EQ(r->srcWidth, 40);
}

TEST(ImageExtraction, BlockShiftsToTheBitColumn)
{
    uint8_t bits[] = {0xFF, 0x00, 0x81, 0x0F};
    vora::VORAImage src{bits, 16, 2, 2, 1};
    // The buffer is filled with 0xAA so that a byte the extraction fails to write cannot pass for
    // a zero.
    uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    vora::VORAImage dst{out, 16, 2, 2, 1};
    // The fourth argument is 99 here and 0 in the second call, yet the whole destination row is
    // filled both times.
    extractBlock(&src, &dst, 3, 99, 0, 1);
    EXPECT_EQ(out[0], 0xF8);
    EXPECT_EQ(out[1], 0x00);  // the row's last byte is only shifted
    EXPECT_EQ(out[2], 0x08);  // 0x81 << 3 | 0x0F >> 5
    EXPECT_EQ(out[3], 0x78);
    // A start at column 8 is a whole byte with no shift, so row 1 begins with its second byte,
    // 0x0F.
    extractBlock(&src, &dst, 8, 0, 1, 2);
    EXPECT_EQ(out[0], 0x0F);
    EXPECT_EQ(out[1], 0x00);  // past the source row
    EXPECT_EQ(out[2], 0x00);  // row 2 is off the image
}

TEST(ImageExtraction, RGBBlockLeavesRowsAndColumnsOffTheImageZero)
{
    std::vector<uint32_t> pixels(3 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint32_t>(i + 1);
    }
    // rowBytes says 100: rows are still 4 x width bytes apart.
    vora::VORAImage src{reinterpret_cast<uint8_t*>(pixels.data()), 3, 4, 100, 24};
    // The extraction hands back a block that the caller must free, and the wrapper does so even
    // when a check ends the test early.
    OwnedBlock<uint32_t> out(reinterpret_cast<uint32_t*>(extractRGBBlock(&src, 1, 4, 2, 3)));
    ASSERT_NE(out, nullptr);
    // Columns 1 to 4 of rows 2 and 3 are asked for. Row 2 holds 7, 8, 9 and gives 8, 9 and two
    // zeros; row 3 gives 11, 12 and two zeros. The last four words are a third row beyond the two
    // requested, so the block must have room for it and be cleared.
    const uint32_t expected[] = {8, 9, 0, 0, 11, 12, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(out.get()[i], expected[i]) << i;
    }
    // With the same first and last column the result is null and not a block one pixel wide, so
    // callers have to check for it.
    EXPECT_EQ(extractRGBBlock(&src, 0, 0, 0, 1), nullptr);
}

}  // namespace
}  // namespace render
