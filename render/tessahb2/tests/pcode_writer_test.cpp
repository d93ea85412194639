// TessaHB2's writer context, page and blocks, and the record calls painting
// at once against the dot-by-dot reference painter.

#include "render/tessahb2/pcode_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "mono_ref/mono_ref.h"
#include "render/mono/spread_rops.h"
#include "writer_fixture.h"

namespace render::tessahb2 {
namespace {

using tessahb2_test::Bytes;
using tessahb2_test::Writer;

// One page and block are opened per scale mode, then the block header, its paint state and its
// buffers are read before any record call, so the values seen are the ones VORAPcodeNewBlock sets.
TEST(Hb2PcodeWriter, ANewBlockIsWhiteWithTheDefaultState)
{
    for (uint32_t scale : {kScaleNone, kScaleFilter, kScaleDouble}) {
        SCOPED_TRACE(scale);
        Writer writer(kTonerSave, scale);
        // A row of 100 dots needs 13 bytes but the page gives 16, so a mix-up of the dot width and
        // the padded row length would show in the checks below.
        ASSERT_EQ(VORAPcodeStartPage(100, 16, 9, 3, writer.global), 0);
        // The band number is stored as given: -2 is accepted on a page of three bands and comes
        // back unchanged.
        _IMCode* block = VORAPcodeNewBlock(-2, writer.global);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->width, 100);
        EXPECT_EQ(block->bandHeight, 9);
        EXPECT_EQ(block->rowBytes, 16);
        EXPECT_EQ(block->bandNumber, -2);
        // The length stays one unscaled band, 16 * 9 = 144 bytes, even in scale mode 2, where the
        // raster behind it holds 576.
        EXPECT_EQ(block->length, 16u * 9);
        EXPECT_EQ(block->kind, 0x2000);
        const SpreadMode& mode = block->mode;
        // The raster is the work size: four band sizes in scale mode 2.
        const size_t size = scale == kScaleDouble ? 4 * 16 * 9 : 16 * 9;
        EXPECT_EQ(Bytes(mode.raster, mode.raster + size), Bytes(size, 0));
        EXPECT_EQ(mode.width, 100);
        EXPECT_EQ(mode.height, 9);
        EXPECT_EQ(mode.rowBytes, 16);
        EXPECT_EQ(mode.depth, 1);
        EXPECT_EQ(mode.logicalFunc, mono::logicalFuncTable[0xEA]);
        EXPECT_EQ(mode.logicalFunc2, mono::logicalFuncTable[0xEA]);
        EXPECT_EQ(mode.srcOpaque, 1);
        EXPECT_EQ(mode.patternOpaque, 1);
        for (const mono::IMSrcColor& slot : {mode.srcColor, mode.mask, mode.pattern}) {
            EXPECT_EQ(slot.tile, nullptr);
            // One sum stands for three fields: it is zero when phase, height and row bytes are all
            // zero, as in an empty slot.
            EXPECT_EQ(slot.phase + slot.height + slot.rowBytes, 0);
        }
        EXPECT_EQ(mode.srcColumnOffset, 0);
        EXPECT_EQ(mode.srcRowOffset, 0);
        // The edge row is twice the row bytes in scale mode 2.
        const size_t edge = scale == kScaleDouble ? 32 : 16;
        EXPECT_EQ(Bytes(writer.global->edgeRow, writer.global->edgeRow + edge), Bytes(edge, 0));
        // The block goes back while its page is still open, since VORAPcodeEndPage resets the
        // geometry and buffers in the writer's global.
        EXPECT_EQ(VORAPcodeFreeBlock(block, writer.global), 0);
        VORAPcodeEndPage(writer.global);
    }
}

TEST(Hb2PcodeWriter, StateCallsSetTheBlocksState)
{
    Writer writer;
    ASSERT_EQ(VORAPcodeStartPage(64, 8, 4, 1, writer.global), 0);
    _IMCode* block = VORAPcodeNewBlock(0, writer.global);
    ASSERT_NE(block, nullptr);
    SpreadMode& mode = block->mode;
    // The last number picks the flag and the one before it is the value. A value of 2 is stored as
    // 1, so the flag holds only 0 or 1 here.
    VORAPcodeBackground(block, 2, 0, writer.global);
    EXPECT_EQ(mode.srcOpaque, 1);
    // Selector 1 changes the pattern flag and must leave the source flag as it was.
    VORAPcodeBackground(block, 0, 1, writer.global);
    EXPECT_EQ(mode.patternOpaque, 0);
    EXPECT_EQ(mode.srcOpaque, 1);
    // Selector 3 reaches the source flag just as 0 does; of the selectors tried, only 1 means the
    // pattern.
    VORAPcodeBackground(block, 0, 3, writer.global);
    EXPECT_EQ(mode.srcOpaque, 0);
    // The row offset comes first and the column offset second, the reverse of the order in which
    // the two fields are checked.
    VORAPcodeMask2(block, 5, 7, writer.global);
    EXPECT_EQ(mode.srcColumnOffset, 7);
    EXPECT_EQ(mode.srcRowOffset, 5);
    // VORAPcodeMask1 replaces the column offset alone; the row offset of 5 from the call before
    // must survive.
    VORAPcodeMask1(block, 3, writer.global);
    EXPECT_EQ(mode.srcColumnOffset, 3);
    EXPECT_EQ(mode.srcRowOffset, 5);
    VORAPcodeLogicalFunc(block, 0x5A, writer.global);
    VORAPcodeLogicalFunc2(block, 0xCC, writer.global);
    EXPECT_EQ(mode.logicalFunc, mono::logicalFuncTable[0x5A]);
    EXPECT_EQ(mode.logicalFunc2, mono::logicalFuncTable[0xCC]);
    // The slots are compared by address below: the block keeps the caller's pointer and not a
    // copy, so a tile has to outlive the records that paint with it.
    uint8_t tiles[3][4] = {};
    // The arguments run row bytes, height, tile, phase. The pattern and mask calls use different
    // numbers for height and phase, so a swap of those two would be caught.
    VORAPcodeImageColor(block, 4, 1, tiles[0], 0, writer.global);
    VORAPcodePatternColor(block, 2, 2, tiles[1], 1, writer.global);
    VORAPcodePatternMask(block, 1, 3, tiles[2], 2, writer.global);
    EXPECT_EQ(mode.srcColor.tile, tiles[0]);
    EXPECT_EQ(mode.srcColor.rowBytes, 4);
    EXPECT_EQ(mode.pattern.tile, tiles[1]);
    EXPECT_EQ(mode.pattern.height, 2);
    EXPECT_EQ(mode.pattern.phase, 1);
    EXPECT_EQ(mode.mask.tile, tiles[2]);
    EXPECT_EQ(mode.mask.height, 3);
    EXPECT_EQ(mode.mask.phase, 2);
    VORAPcodeFreeBlock(block, writer.global);
}

TEST(Hb2PcodeWriter, AfterThePageTheGeometryReadsMinusOne)
{
    Writer writer(kTonerSave);
    // The geometry reads -1 before the first page as well, so "no page open" looks the same at
    // both ends of a page.
    EXPECT_EQ(writer.global->width, -1);
    ASSERT_EQ(VORAPcodeStartPage(64, 8, 4, 2, writer.global), 0);
    EXPECT_EQ(writer.global->bandCount, 2);
    VORAPcodeEndPage(writer.global);
    for (int32_t value :
         {writer.global->width, writer.global->rowBytes, writer.global->bandHeight, writer.global->bandCount}) {
        EXPECT_EQ(value, -1);
    }
    EXPECT_EQ(writer.global->bandBuffer, nullptr);
    EXPECT_EQ(writer.global->whiteBand, nullptr);
    EXPECT_EQ(writer.global->edgeRow, nullptr);
    // Outside a page there is no block and no white band.
    EXPECT_EQ(VORAPcodeNewBlock(0, writer.global), nullptr);
    // With no page open the white band call reports the out-of-memory code, while
    // VORAPcodeNewBlock signals the same state with a null block.
    EXPECT_EQ(VORAPcodeWhiteBand(0, writer.global), vora::kVoraNoMemory);
    VORAPcodeEndPage(writer.global);  // twice is harmless
}

// A band's raster is kept for the job: the next block, on this page or
// the next of the same geometry, gets it back white, whatever the records
// drew into it and whether or not the band end exchanged it.
TEST(Hb2PcodeWriter, AFreedRasterServesTheNextBlockWhite)
{
    for (uint32_t scale : {kScaleNone, kScaleFilter, kScaleDouble}) {
        for (const bool sent : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " sent " << sent);
            Writer writer(0, scale);
            ASSERT_EQ(VORAPcodeStartPage(96, 12, 9, 2, writer.global), 0);
            // The work size is 12 * 9 = 108 bytes, or 432 in scale mode 2; the later white check
            // must span all of it.
            const size_t size = (scale == kScaleDouble ? 4 : 1) * 12 * 9;
            _IMCode* block = VORAPcodeNewBlock(0, writer.global);
            ASSERT_NE(block, nullptr);
            // This address is kept only to tell later whether the band end swapped the raster for
            // another.
            const uint8_t* drawn = block->mode.raster;
            // One set byte serves as tile for all three slots. It is declared inside the loop body
            // and so outlives both blocks that are opened there.
            uint8_t black = 0xFF;
            VORAPcodeImageColor(block, 1, 1, &black, 0, writer.global);
            VORAPcodePatternColor(block, 1, 1, &black, 0, writer.global);
            VORAPcodePatternMask(block, 1, 1, &black, 0, writer.global);
            VORAPcodeLogicalFunc(block, 0xFF, writer.global);
            VORAPcodeRectangle(block, 3, 40, 2, 3, writer.global);
            // The third member is the row. The row 8 span comes before the row 0 span, so the
            // drawn range must be widened at both ends and cannot rely on sorted records.
            const _lsetdata spans[2] = {{0, 95, 8, 0}, {10, 20, 0, 0}};
            VORAPcodeLset(block, spans, 2, writer.global);
            // A line is start row, row count and column, so this one covers rows 4 to 6 at column
            // 50.
            const PcodeVsetData lines[1] = {{4, 3, 50}};
            VORAPcodeVset(block, lines, 1, writer.global);
            // These spans carry no row of their own: the call names row 6 for the first and the
            // next falls on row 7.
            const _cmplsetdata rows[2] = {{5, 9}, {60, 70}};
            VORAPcodeCompressLset(block, 6, rows, 2, writer.global);
            const Bytes glyph(9, 0xA5);
            // Columns 30 to 37 are eight dots, hence one byte a row, but they straddle two bytes
            // of the raster. Rows 1 to 8 use eight of the nine glyph bytes.
            VORAPcodeChar(block, 30, 37, 1, 8, glyph.data(), 1, writer.global);
            // Row 0 is touched only by the second Lset span. Row 8 is reached by the first span
            // and by the glyph.
            EXPECT_EQ(block->drawnFirst, 0);
            EXPECT_EQ(block->drawnLast, 8);
            // The raster must really be dirty here, or the white check on the next block would
            // prove nothing.
            EXPECT_NE(Bytes(drawn, drawn + 12 * 9), Bytes(12 * 9, 0));
            if (sent) {
                VORAPcodeEndBand(block, nullptr, writer.global);
            }
            // The pointer is read after the band end, which may have exchanged it, and before the
            // block is freed.
            const uint8_t* kept = block->mode.raster;
            // The band end leaves the raster in place only in the unscaled mode. In the filter and
            // double modes the block holds a different one afterwards, and that is the one to be
            // reused.
            EXPECT_EQ(kept == drawn, !sent || scale == kScaleNone);
            VORAPcodeFreeBlock(block, writer.global);
            // Band 1 receives the raster that band 0 gave back, so rasters are not tied to a band
            // number.
            block = VORAPcodeNewBlock(1, writer.global);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->mode.raster, kept);
            EXPECT_EQ(Bytes(block->mode.raster, block->mode.raster + size), Bytes(size, 0));
            VORAPcodeFreeBlock(block, writer.global);
            // The next page of the same geometry takes it again.
            VORAPcodeEndPage(writer.global);
            ASSERT_EQ(VORAPcodeStartPage(96, 12, 9, 2, writer.global), 0);
            block = VORAPcodeNewBlock(0, writer.global);
            EXPECT_EQ(block->mode.raster, kept);
            VORAPcodeFreeBlock(block, writer.global);
            VORAPcodeEndPage(writer.global);
            // Another geometry drops what was kept.
            ASSERT_EQ(VORAPcodeStartPage(64, 8, 9, 2, writer.global), 0);
            // Row bytes fall from 12 to 8 at the same band height, so a kept raster of the old
            // size no longer fits; the list is already empty once the page has started.
            EXPECT_EQ(writer.global->spareRasters, nullptr);
            VORAPcodeEndPage(writer.global);
        }
    }
}

// Limits are probed in pairs, the last value accepted and the first refused. The row byte limit
// applies after scaling: 16383 doubled is 32766 and fits 16 signed bits, while 16384 doubled is
// 32768 and does not.
TEST(Hb2PcodeWriter, AGeometryTheSpreadCannotHoldIsRefused)
{
    struct Case {
        const char* name;
        uint32_t scale;
        int32_t width, rowBytes, bandHeight, bandCount;
        uint16_t expected;
    };
    const Case cases[] = {
        {"a band of 255 rows", kScaleNone, 8, 1, 255, 1, 0},
        {"a band of 256 rows: a run's row count is 8-bit", kScaleNone, 8, 1, 256, 1, vora::kVoraBadArgument},
        {"row bytes of 32767", kScaleNone, 8, 32767, 1, 1, 0},
        {"row bytes of 32768: the spread's are 16-bit", kScaleNone, 8, 32768, 1, 1, vora::kVoraBadArgument},
        {"row bytes of 16383 doubled", kScaleDouble, 8, 16383, 1, 1, 0},
        {"row bytes of 16384 doubled", kScaleDouble, 8, 16384, 1, 1, vora::kVoraBadArgument},
        {"a width past the row", kScaleNone, 65, 8, 1, 1, vora::kVoraBadArgument},
        {"no rows", kScaleNone, 8, 1, 0, 1, vora::kVoraBadArgument},
        {"no bands", kScaleNone, 8, 1, 1, 0, vora::kVoraBadArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own writer, so a page that was accepted and left open cannot affect
        // the next result.
        Writer writer(0, c.scale);
        EXPECT_EQ(VORAPcodeStartPage(c.width, c.rowBytes, c.bandHeight, c.bandCount, writer.global), c.expected);
    }
}

// Random tiles of one to three rows.
Bytes randomTile(std::mt19937& rng, int rowBytes, int height)
{
    // The rng is drawn once per byte and the low eight bits are kept. The bitmap step below also
    // uses this for its source and mask, which can be far taller than three rows.
    Bytes tile(static_cast<size_t>(rowBytes * height));
    for (uint8_t& b : tile) {
        b = static_cast<uint8_t>(rng());
    }
    return tile;
}

// Each step draws random records, paints them with the writer into the block's raster and with the
// reference into a separate buffer, then compares the two. State persists from step to step on
// both sides, so every change of state has to be made twice.
TEST(Hb2PcodeWriter, RecordCallsPaintAtOnceAsTheReferencePainter)
{
    // A fixed seed lets a failing step be reached again by rerunning the test.
    std::mt19937 rng(9602);
    // 255 is the tallest band a page accepts. A height of 1 forces every row to 0 and each count
    // that depends on the rows left to 1.
    for (int height : {1, 7, 64, 255}) {
        SCOPED_TRACE(height);
        constexpr int kRowBytes = 12;
        Writer writer;
        ASSERT_EQ(VORAPcodeStartPage(kRowBytes * 8, kRowBytes, height, 1, writer.global), 0);
        _IMCode* block = VORAPcodeNewBlock(0, writer.global);
        ASSERT_NE(block, nullptr);
        Bytes expected(static_cast<size_t>(kRowBytes * height), 0);
        // The reference paints straight into expected, so that buffer must not be resized or
        // replaced while the loop runs.
        mono_ref::Raster reference{expected.data(), height, kRowBytes, 0};
        std::vector<Bytes> tiles;  // kept for the block's slots
        // These values mirror the state of a new block: both function codes 0xEA, both flags
        // opaque and zero source offsets.
        mono_ref::Paint paint{0xEA, 0xEA, true, true, {}, {}, {}, 0, 0};
        // The returned tile only points at bytes owned by the tiles list, the same bytes the
        // block's slot will point at.
        const auto slot = [&](int rowBytes, int rows) {
            tiles.push_back(randomTile(rng, rowBytes, rows));
            return mono_ref::Tile{tiles.back().data(), rows, rowBytes};
        };
        // At most 300 steps add three tiles each, 900 in all, so the list does not reallocate.
        tiles.reserve(4000);
        const auto col = [&] { return static_cast<uint16_t>(rng() % (kRowBytes * 8)); };
        const auto row = [&] { return static_cast<uint8_t>(rng() % height); };
        // Of the ten values drawn, 0 to 5 have a case each and 6 to 9 fall to the bitmap default,
        // which therefore gets about four steps in ten.
        for (int step = 0; step < 300; ++step) {
            // The first step fills the slots the workers read.
            switch (step == 0 ? 0 : rng() % 10) {
            case 0: {
                paint.code = static_cast<uint8_t>(rng());
                paint.code2 = static_cast<uint8_t>(rng());
                VORAPcodeLogicalFunc(block, paint.code, writer.global);
                VORAPcodeLogicalFunc2(block, paint.code2, writer.global);
                paint.pattern = slot(1 + static_cast<int>(rng() % 3), 1 + static_cast<int>(rng() % 3));
                paint.mask = slot(1 + static_cast<int>(rng() % 3), 1 + static_cast<int>(rng() % 3));
                paint.srcColor = slot(1 + static_cast<int>(rng() % 3), 1 + static_cast<int>(rng() % 3));
                // The calls take row bytes before height, while the tile is built as bytes, rows,
                // row bytes. The phase passed is 0 because the reference tile is built without
                // one.
                const auto set = [&](auto call, const mono_ref::Tile& tile) {
                    call(block, static_cast<uint16_t>(tile.rowBytes), static_cast<uint16_t>(tile.height),
                         const_cast<uint8_t*>(tile.bytes), 0, writer.global);
                };
                set(VORAPcodePatternColor, paint.pattern);
                set(VORAPcodePatternMask, paint.mask);
                set(VORAPcodeImageColor, paint.srcColor);
                break;
            }
            case 1:
                paint.patternOpaque = rng() % 2 == 0;
                paint.srcOpaque = rng() % 2 == 0;
                // Selector 1 sets the pattern flag and 0 the source flag, matching the two paint
                // fields.
                VORAPcodeBackground(block, paint.patternOpaque ? 1 : 0, 1, writer.global);
                VORAPcodeBackground(block, paint.srcOpaque ? 1 : 0, 0, writer.global);
                break;
            case 2: {
                uint16_t x0 = col(), x1 = col();
                uint8_t r0 = row(), r1 = row();
                std::tie(x0, x1) = std::minmax(x0, x1);
                std::tie(r0, r1) = std::minmax(r0, r1);
                VORAPcodeRectangle(block, x0, x1, r0, r1, writer.global);
                // Rows and columns are both inclusive, so a rectangle with r0 equal to r1 still
                // paints one row.
                for (int y = r0; y <= r1; ++y) {
                    mono_ref::span(reference, paint, y, x0, x1);
                }
                break;
            }
            case 3: {
                std::vector<PcodeVsetData> lines(1 + rng() % 20);
                for (PcodeVsetData& line : lines) {
                    const uint8_t r0 = row();
                    // The row count is limited to what is left of the band: at height 7 and start
                    // row 5 it is 1 or 2, ending on row 6 at the latest.
                    line = {r0, static_cast<uint8_t>(1 + rng() % (height - r0)), col()};
                    // The reference paints in record order. Lines may cross, and a raster
                    // operation can depend on the dot already there, so the batch call has to give
                    // the result of that same order.
                    mono_ref::verticalLine(reference, paint, line.x, line.row, line.rows);
                }
                VORAPcodeVset(block, lines.data(), static_cast<uint16_t>(lines.size()), writer.global);
                break;
            }
            case 4: {
                // Up to 70 spans fall on random rows, so one call can hold unsorted rows and
                // several spans on the same row.
                std::vector<_lsetdata> spans(1 + rng() % 70);
                for (_lsetdata& s : spans) {
                    uint16_t x0 = col(), x1 = col();
                    std::tie(x0, x1) = std::minmax(x0, x1);
                    s = {x0, x1, row(), 0};
                    mono_ref::span(reference, paint, s.row, x0, x1);
                }
                VORAPcodeLset(block, spans.data(), static_cast<uint16_t>(spans.size()), writer.global);
                break;
            }
            case 5: {
                const uint8_t first = row();
                // Span i lands on row first + i, so the count must not exceed the rows left: with
                // height 64 and first row 60 there are one to four spans, the last on row 63 at
                // most.
                std::vector<_cmplsetdata> spans(1 + rng() % (height - first));
                for (size_t i = 0; i < spans.size(); ++i) {
                    uint16_t x0 = col(), x1 = col();
                    std::tie(x0, x1) = std::minmax(x0, x1);
                    spans[i] = {x0, x1};
                    mono_ref::span(reference, paint, first + static_cast<int>(i), x0, x1);
                }
                VORAPcodeCompressLset(block, first, spans.data(), static_cast<uint16_t>(spans.size()), writer.global);
                break;
            }
            default: {
                uint16_t x0 = col(), x1 = col();
                uint8_t r0 = row(), r1 = row();
                std::tie(x0, x1) = std::minmax(x0, x1);
                std::tie(r0, r1) = std::minmax(r0, r1);
                const int rowOffset = static_cast<int>(rng() % 3);
                // An offset of 8 skips a whole source byte, so the case beyond a shift within one
                // byte is covered too.
                const int columnOffset = static_cast<int>(rng() % 9);
                // The row must hold the skipped dots as well as the painted ones. With offset 5
                // and columns 10 to 20, source dots 5 to 15 are read, and (5 + 10) / 8 + 1 gives 2
                // bytes.
                const int sourceBytes = (columnOffset + x1 - x0) / 8 + 1;
                // The extra rowOffset rows keep the last row read inside the buffer, since reading
                // starts that many rows down.
                const Bytes source = randomTile(rng, sourceBytes, r1 - r0 + 1 + rowOffset);
                const Bytes mask = randomTile(rng, sourceBytes, r1 - r0 + 1 + rowOffset);
                // The offsets stay in the block until set again, so the paint copy is updated with
                // them before either side draws.
                VORAPcodeMask2(block, rowOffset, columnOffset, writer.global);
                paint.srcRowOffset = rowOffset;
                paint.srcColumnOffset = columnOffset;
                const auto rb = static_cast<uint16_t>(sourceBytes);
                const int kind = static_cast<int>(rng() % 3);
                if (kind == 0) {
                    VORAPcodeBitmap(block, x0, x1, r0, r1, source.data(), rb, writer.global);
                } else if (kind == 1) {
                    VORAPcodeChar(block, x0, x1, r0, r1, source.data(), rb, writer.global);
                } else {
                    VORAPcodeBitmapWithMask(block, x0, x1, r0, r1, source.data(), mask.data(), rb, writer.global);
                }
                // Plain bitmaps and characters share one reference routine, told apart by its last
                // argument; only the masked kind needs the second bitmap and the four-operand
                // routine.
                if (kind == 2) {
                    mono_ref::rop4Bitmap(reference, paint, source.data(), mask.data(), sourceBytes, r0, r1, x0, x1);
                } else {
                    mono_ref::bitmap(reference, paint, source.data(), sourceBytes, r0, r1, x0, x1, kind == 1);
                }
                break;
            }
            }
            // Comparing after each step names the first call that differs. The assert ends the
            // test there, as later steps would only carry the difference on. No band end is called
            // first, which is what shows that records paint at once.
            ASSERT_EQ(Bytes(block->mode.raster, block->mode.raster + expected.size()), expected) << "step " << step;
        }
        // The records were built to lie inside the band, so none may have been counted as
        // rejected.
        EXPECT_EQ(block->mode.rejectedRecords, 0u);
        VORAPcodeFreeBlock(block, writer.global);
    }
}

}  // namespace
}  // namespace render::tessahb2
