// TessaHB2's band tables and span encoders: the worked edge cases, and
// fixed-seed random strokes painted through the encoders against the
// per-row union of their spans.

#include "render/tessahb2/band_table.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "render/mono/spread_rops.h"
#include "render_standin/render_standin.h"
#include "writer_fixture.h"

namespace render::tessahb2 {
namespace {

using tessahb2_test::Bytes;
using tessahb2_test::Page;

// A band raster with columns x0..x1 of rows first..last set.
Bytes marked(int32_t R, int32_t H, std::vector<std::array<int32_t, 4>> boxes)
{
    // A raster is H rows of R bytes, top row first. Rows here count from the band's own top, not
    // the page's, and both ends of a box are inclusive.
    Bytes raster(static_cast<size_t>(R * H), 0);
    for (const auto& [x0, x1, first, last] : boxes) {
        for (int32_t y = first; y <= last; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                // The top bit of a byte is its leftmost column: with R 4, column 12 of row 5 sets
                // 0x08 in byte 21. The OR lets boxes overlap, so the result is their union.
                raster[static_cast<size_t>(y * R + x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return raster;
}

TEST(Hb2BandTable, TheFirstPrimitiveWithTheDefaultCodeSendsThePatternTileOnly)
{
    // The arguments are the bytes per row, the rows per band and the band count, so this page has
    // 32 columns and rows 0 to 23.
    Page page(4, 8, 3);
    Bytes tile = {0xAA, 0x55, 0xFF};
    page.dev.logicalFunc = 0xEA;
    page.dev.patternTile = {tile.data(), 8, 3, 1, 1};
    // Row 9 is row 1 of band 1 (9 / 8), so the block and its mode are looked for in tables[1].
    ASSERT_EQ(SetPCodeRectangle(0, 7, 9, 9, &page.dev), 0);
    const DBandTbl& tbl = page.tables[1];
    ASSERT_NE(tbl.block, nullptr);
    EXPECT_EQ(page.dev.painted, 1);
    EXPECT_EQ(tbl.patternTile.baseAddr, tile.data());
    const SpreadMode& mode = tbl.block->mode;
    EXPECT_EQ(mode.pattern.tile, tile.data());
    // Band 1 starts at page row 8, which gives phase 2: the band's top row takes the tile's last
    // row, and the pattern runs on unbroken across the band edge.
    EXPECT_EQ(mode.pattern.phase, 8 % 3);  // tiles anchored to page row 0
    EXPECT_EQ(mode.pattern.height, 3);
    EXPECT_EQ(mode.logicalFunc, mono::logicalFuncTable[0xEA]);
    EXPECT_EQ(mode.patternOpaque, 1);
    EXPECT_EQ(mode.mask.tile, nullptr);
    EXPECT_EQ(mode.srcColor.tile, nullptr);
}

TEST(Hb2BandTable, AnImageAfterATransparentOneBitImagePaintsOpaqueAgain)
{
    Page page(4, 8, 1);
    Bytes tile = {0xFF};
    page.dev.patternTile = page.dev.sourceTile = {tile.data(), 8, 1, 1, 1};
    // The control calls below are made directly, with no span before them, so the block whose mode
    // they change has to be created by hand.
    ASSERT_EQ(newPCodeBlock(&page.tables[0], 0, &page.dev), 0);
    DBandTbl* tbl = &page.tables[0];
    page.dev.opaque = 0;
    page.dev.logicalFunc2 = 0xCC;
    PcodeControlRop4MaskImage(tbl, 0, 3, &page.dev);
    EXPECT_EQ(tbl->block->mode.srcOpaque, 0);
    EXPECT_EQ(tbl->block->mode.srcColor.tile, tile.data());
    EXPECT_EQ(tbl->block->mode.srcColumnOffset, 3);
    EXPECT_EQ(tbl->block->mode.logicalFunc2, mono::logicalFuncTable[0xCC]);
    // Nothing here sets dev.opaque back from 0, so the return to opaque has to come from the image
    // control call itself.
    PcodeControlImage(tbl, 0, 0, &page.dev);
    // The table's own record and the mode in the block must agree; if they drifted apart, a later
    // comparison against the record could skip a change the block still needs.
    EXPECT_EQ(tbl->sourceOpaque, 1);
    EXPECT_EQ(tbl->block->mode.srcOpaque, 1);
    EXPECT_EQ(tbl->block->mode.srcColumnOffset, 0);  // the mask value goes out every time
}

TEST(Hb2BandTable, AOneColumnRectangleIsAVerticalEntryPaintedAtTheEnd)
{
    Page page(4, 32, 1);
    // Equal x ends turn the rectangle into a vertical run of 20 - 10 + 1 = 11 rows, held in the
    // band's buffer.
    ASSERT_EQ(SetPCodeRectangle(5, 5, 10, 20, &page.dev), 0);
    const VORAVsetBlock* buffer = page.tables[0].vsetBuf;
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->count, 1);
    EXPECT_EQ(buffer->data[0].row, 10);
    EXPECT_EQ(buffer->data[0].rows, 11);
    EXPECT_EQ(buffer->data[0].x, 5);
    // The run is still only buffered, so the raster stays blank until dEncodeRemainedVset. A
    // caller that reads the band before that call misses it.
    EXPECT_EQ(page.band(0), Bytes(4 * 32, 0));
    EXPECT_EQ(dEncodeRemainedVset(&page.dev), 0);
    EXPECT_EQ(page.band(0), marked(4, 32, {{5, 5, 10, 20}}));
    EXPECT_EQ(buffer->count, 0);
    // First above last marks an empty band range, so bands noted by this flush do not carry over
    // into the next one.
    EXPECT_EQ(page.dev.vsetFirstBand, INT16_MAX);
    EXPECT_EQ(page.dev.vsetLastBand, -1);
}

TEST(Hb2BandTable, ARectangleOverThreeBandsIsCutAtTheirRows)
{
    Page page(4, 8, 4);
    // Page rows 5 to 20 over 8-row bands become rows 5 to 7, 0 to 7 and 0 to 4 (20 - 16). No flush
    // follows, because a rectangle wider than one column is painted at once.
    ASSERT_EQ(SetPCodeRectangle(3, 12, 5, 20, &page.dev), 0);
    EXPECT_EQ(page.band(0), marked(4, 8, {{3, 12, 5, 7}}));
    EXPECT_EQ(page.band(1), marked(4, 8, {{3, 12, 0, 7}}));
    EXPECT_EQ(page.band(2), marked(4, 8, {{3, 12, 0, 4}}));
    // Blocks are made on demand: a band that no span has reached keeps a null one, and code
    // walking the tables has to allow for that.
    EXPECT_EQ(page.tables[3].block, nullptr);
    // Four bands of 8 rows end at row 31. The rectangle is refused although it starts on the page.
    EXPECT_EQ(SetPCodeRectangle(3, 12, 30, 32, &page.dev), vora::kVoraBadArgument);  // off the page
}

TEST(Hb2BandTable, PgiColumnsAreDoubledButAVerticalRunTakesTheFirstOnly)
{
    Page page(4, 8, 1, 1);
    ASSERT_EQ(SetPCodeLset(3, 4, 1, &page.dev), 0);
    ASSERT_EQ(SetPCodeVset(3, 3, 5, &page.dev), 0);
    ASSERT_EQ(SetPCodeRectangle(10, 11, 6, 6, &page.dev), 0);
    EXPECT_EQ(dEncodeRemainedLset(&page.dev), 0);
    EXPECT_EQ(dEncodeRemainedVset(&page.dev), 0);
    // Columns x0 to x1 cover raster columns 2 * x0 to 2 * x1 + 1, so 3 to 4 becomes 6 to 9 and 10
    // to 11 becomes 20 to 23. The vertical run at 3 marks column 6 and leaves 7 blank.
    EXPECT_EQ(page.band(0), marked(4, 8, {{6, 9, 1, 1}, {6, 6, 3, 5}, {20, 23, 6, 6}}));
}

TEST(Hb2BandTable, The65thSpanOfABandFlushesTheFirst64)
{
    Page page(8, 64, 1);
    std::vector<std::array<int32_t, 4>> boxes;
    for (int32_t i = 0; i < 64; ++i) {
        // Each span has its own row and the columns stay below 53, so a span lost or painted twice
        // at the wrong row shows up in the comparison.
        ASSERT_EQ(SetPCodeLset(i % 50, i % 50 + 3, i, &page.dev), 0);
        boxes.push_back({i % 50, i % 50 + 3, i, i});
    }
    // Filling the buffer to 64 does not flush it. The flush comes when the next span finds no
    // room.
    EXPECT_EQ(page.band(0), Bytes(8 * 64, 0));
    ASSERT_EQ(SetPCodeLset(0, 63, 0, &page.dev), 0);
    // The span that caused the flush is not painted with the others: it becomes the first entry of
    // the emptied buffer and waits for the final flush.
    EXPECT_EQ(page.tables[0].lsetBuf->count, 1);
    EXPECT_EQ(page.band(0), marked(8, 64, boxes));
    EXPECT_EQ(dEncodeRemainedLset(&page.dev), 0);
    boxes.push_back({0, 63, 0, 0});
    EXPECT_EQ(page.band(0), marked(8, 64, boxes));
}

TEST(Hb2BandTable, NeighbouringVerticalRunsMergeIntoRectangles)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> columns;
        std::vector<uint16_t> kept;  // entries left after the merge
    };
    // Runs are compared in buffer order, not sorted by column. In the second case 12 does not
    // touch 10, so 10 stays; 11 then joins 12, and the result is not compared with 10 again. In
    // the last case 20 stands between the two equal columns, so they stay separate.
    const Case cases[] = {
        {"10, 11, 12: one rectangle", {10, 11, 12}, {}},
        {"10, 12, 11: 10 kept, 12 and 11 merged", {10, 12, 11}, {10}},
        {"10, 10, 11: an x inside adds nothing", {10, 10, 11}, {}},
        {"10, 20, 10: no neighbours", {10, 20, 10}, {10, 20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page(4, 8, 1);
        DBandTbl* tbl = &page.tables[0];
        ASSERT_EQ(newPCodeBlock(tbl, 0, &page.dev), 0);
        std::vector<std::array<int32_t, 4>> boxes;
        for (uint16_t x : c.columns) {
            // Vset works on one band's table, below the SetPCode calls, so the rows are the band's
            // own: 4 rows from row 4, the same as the box of rows 4 to 7.
            ASSERT_EQ(Vset(tbl, 0, {4, 4, x}, &page.dev), 0);
            boxes.push_back({x, x, 4, 7});
        }
        PcodeControl(tbl, 0, &page.dev);  // as the flush does first
        dCheckVset(tbl, tbl->vsetBuf, &page.dev);
        std::vector<uint16_t> kept;
        for (uint16_t i = 0; i < tbl->vsetBuf->count; ++i) {
            kept.push_back(tbl->vsetBuf->data[i].x);
        }
        EXPECT_EQ(kept, c.kept);
        // The merged runs are painted; the kept ones wait for their record.
        std::vector<std::array<int32_t, 4>> merged;
        for (const auto& box : boxes) {
            // Matching by column alone is enough here, because no case both keeps and merges the
            // same column.
            if (std::find(c.kept.begin(), c.kept.end(), box[0]) == c.kept.end()) {
                merged.push_back(box);
            }
        }
        EXPECT_EQ(page.band(0), marked(4, 8, merged));
        // The flush paints the entries the merge left behind, so the raster then holds the union
        // of the runs added, whichever way each was sent.
        EXPECT_EQ(dFlushVset(tbl, &page.dev), 0);
        EXPECT_EQ(page.band(0), marked(4, 8, boxes));
    }
}

// Reads a row's linked spans in list order, so comparing the result also checks their sorting. The
// row's stored count must match the number of links, and a mismatch is reported without stopping
// the test.
std::vector<std::pair<uint16_t, uint16_t>> spansOf(const _xorlset* row)
{
    std::vector<std::pair<uint16_t, uint16_t>> spans;
    for (const XorSpan* s = row->spans; s != nullptr; s = s->next) {
        spans.emplace_back(s->x0, s->x1);
    }
    EXPECT_EQ(static_cast<size_t>(row->count), spans.size());
    return spans;
}

TEST(Hb2BandTable, XorSpansOfARowBecomeTheirUnion)
{
    using Spans = std::vector<std::pair<uint16_t, uint16_t>>;
    struct Case {
        const char* name;
        Spans added;
        Spans row;
    };
    // Span ends are inclusive, so 10 to 20 and 21 to 30 leave no gap, while a start at 22 leaves
    // column 21 blank and keeps two spans. The bridge 21 to 29 touches both neighbours and makes
    // 10 to 40.
    const Case cases[] = {
        {"touching spans join", {{10, 20}, {21, 30}}, {{10, 30}}},
        {"a covering span replaces", {{10, 20}, {5, 40}}, {{5, 40}}},
        {"separate spans stay in order", {{40, 50}, {10, 20}}, {{10, 20}, {40, 50}}},
        {"a span over every span and past the last replaces all", {{10, 20}, {30, 40}, {50, 60}, {5, 70}}, {{5, 70}}},
        {"a span bridging two joins them", {{10, 20}, {30, 40}, {21, 29}}, {{10, 40}}},
        {"one column apart stays apart", {{10, 20}, {22, 30}}, {{10, 20}, {22, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page(16, 8, 1);
        for (const auto& [x0, x1] : c.added) {
            ASSERT_EQ(SetPCodeXORLset(x0, x1, 3, &page.dev), 0);
        }
        ASSERT_NE(page.dev.xorRows, nullptr);
        // The spans all go to row 3, so they must share one row node; a second node for the same
        // row would paint it twice.
        EXPECT_EQ(page.dev.xorRows->next, nullptr);
        EXPECT_EQ(spansOf(page.dev.xorRows), c.row);
    }
}

TEST(Hb2BandTable, AnXorStrokeOverTwoBandsPaintsEachBandOnce)
{
    Page page(4, 8, 3);
    page.xorStroke();
    ASSERT_EQ(SetPCodeXORRectangle(2, 9, 6, 9, &page.dev), 0);
    ASSERT_EQ(SetPCodeXORRectangle(5, 20, 7, 8, &page.dev), 0);
    // Row 1 comes after rows 6 to 9 were recorded: rows may arrive in any order and still have to
    // be found or inserted in their place.
    ASSERT_EQ(SetPCodeXORLset(0, 3, 1, &page.dev), 0);  // above the cursor
    // Exclusive-or spans are held for the whole stroke, across bands, and nothing reaches a raster
    // before dFlushXORLset.
    EXPECT_EQ(page.band(0), Bytes(32, 0));
    ASSERT_EQ(dFlushXORLset(&page.dev), 0);
    EXPECT_EQ(page.dev.xorRows, nullptr);
    // On row 7 the spans 2 to 9 and 5 to 20 join into 2 to 20 before painting. Under an
    // exclusive-or, painting both would cancel columns 5 to 9. Page row 8 becomes row 0 of band 1
    // in the same way.
    EXPECT_EQ(page.band(0), marked(4, 8, {{0, 3, 1, 1}, {2, 9, 6, 6}, {2, 20, 7, 7}}));
    EXPECT_EQ(page.band(1), marked(4, 8, {{2, 20, 0, 0}, {2, 9, 1, 1}}));
    EXPECT_EQ(page.tables[2].block, nullptr);
}

TEST(Hb2BandTable, TheCompressedLineSetPaintsARunOfRowsBandByBand)
{
    for (bool xorCodes : {false, true}) {
        SCOPED_TRACE(xorCodes);
        Page page(4, 6, 2);
        if (xorCodes) {
            page.xorStroke();
        }
        ASSERT_EQ(CMPLsetInitArea(16, &page.dev), 0);  // three entries
        EXPECT_EQ(CMPLsetSetData(2, 9, 5, &page.dev), 0);
        // The area keeps one entry per row. For a row already present the larger start wins, so
        // row 6 keeps 4 to 20 and row 7 ends as 6 to 8, and the count stays at 3.
        EXPECT_EQ(CMPLsetSetData(4, 20, 6, &page.dev), 0);
        EXPECT_EQ(CMPLsetSetData(3, 30, 6, &page.dev), 0);  // starts further left: ignored
        EXPECT_EQ(CMPLsetSetData(1, 5, 7, &page.dev), 0);
        EXPECT_EQ(CMPLsetSetData(6, 8, 7, &page.dev), 0);                       // starts further right: replaces
        EXPECT_EQ(CMPLsetSetData(0, 1, 8, &page.dev), vora::kVoraBadArgument);  // the area is full
        EXPECT_EQ(page.dev.cmplset.count, 3);
        EXPECT_EQ(SetPCodeCMPLset(&page.dev.cmplset, &page.dev), 0);
        // Painting also gives up the area, so CMPLsetInitArea has to come before the next set of
        // lines.
        EXPECT_EQ(page.dev.cmplset.data, nullptr);
        // With exclusive-or codes the rows are still waiting here; without them the flush has
        // nothing to do and must still return 0.
        EXPECT_EQ(dFlushXORLset(&page.dev), 0);
        EXPECT_EQ(page.band(0), marked(4, 6, {{2, 9, 5, 5}}));
        EXPECT_EQ(page.band(1), marked(4, 6, {{4, 20, 0, 0}, {6, 8, 1, 1}}));
    }
}

TEST(Hb2BandTable, RandomStrokesPaintThePerRowUnionOfTheirSpans)
{
    std::mt19937 rng(11902);
    // A height of 1 puts each row in a band of its own, 7 cuts most tall strokes, and 255 is the
    // largest height tried.
    for (int32_t H : {1, 7, 64, 255}) {
        for (bool xorCodes : {false, true}) {
            SCOPED_TRACE(testing::Message() << H << " rows, xor " << xorCodes);
            constexpr int32_t R = 10;
            constexpr int32_t kBands = 3;
            Page page(R, H, kBands);
            if (xorCodes) {
                page.xorStroke();
            }
            std::vector<Bytes> expected(kBands, Bytes(static_cast<size_t>(R * H), 0));
            const auto mark = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
                for (int32_t y = y0; y <= y1; ++y) {
                    for (int32_t x = x0; x <= x1; ++x) {
                        // The page row splits into a band and a row within it: with H 7, row 17 is
                        // row 3 of band 2. Marking a dot again changes nothing, so the order in
                        // which buffers are flushed does not affect the expected bands.
                        expected[static_cast<size_t>(y / H)][static_cast<size_t>(y % H * R + x / 8)] |=
                            static_cast<uint8_t>(0x80 >> (x % 8));
                    }
                }
            };
            const int32_t rows = H * kBands;
            for (int step = 0; step < 400; ++step) {
                int32_t x0 = static_cast<int32_t>(rng() % (R * 8));
                int32_t x1 = static_cast<int32_t>(rng() % (R * 8));
                int32_t y0 = static_cast<int32_t>(rng() % rows);
                // The last row is held to the end of the page, since a rectangle running past it
                // is refused and would stop the test.
                int32_t y1 = std::min(rows - 1, y0 + static_cast<int32_t>(rng() % 20));
                std::tie(x0, x1) = std::minmax(x0, x1);
                const int kind = static_cast<int>(rng() % 3);
                if (xorCodes) {
                    ASSERT_EQ(kind == 0 ? SetPCodeXORLset(x0, x1, y0, &page.dev)
                                        : SetPCodeXORRectangle(x0, x1, y0, y1, &page.dev),
                              0);
                    mark(x0, x1, y0, kind == 0 ? y0 : y1);
                } else if (kind == 0) {
                    ASSERT_EQ(SetPCodeLset(x0, x1, y0, &page.dev), 0);
                    mark(x0, x1, y0, y0);
                } else if (kind == 1) {
                    ASSERT_EQ(SetPCodeVset(x0, y0, y1, &page.dev), 0);
                    mark(x0, x0, y0, y1);
                } else {
                    ASSERT_EQ(SetPCodeRectangle(x0, x1, y0, y1, &page.dev), 0);
                    mark(x0, x1, y0, y1);
                }
            }
            // The three flushes run for both kinds of codes. One with nothing buffered must return
            // 0, and the bands can be compared only after them.
            EXPECT_EQ(dFlushXORLset(&page.dev), 0);
            EXPECT_EQ(dEncodeRemainedLset(&page.dev), 0);
            EXPECT_EQ(dEncodeRemainedVset(&page.dev), 0);
            for (int32_t b = 0; b < kBands; ++b) {
                SCOPED_TRACE(b);
                EXPECT_EQ(page.band(b), expected[static_cast<size_t>(b)]);
                if (page.tables[static_cast<size_t>(b)].block != nullptr) {
                    // A refused record could go unseen in the raster if other strokes cover the
                    // same dots, so the count is checked as well.
                    EXPECT_EQ(page.tables[static_cast<size_t>(b)].block->mode.rejectedRecords, 0u);
                }
            }
        }
    }
}

TEST(Hb2BandTable, EveryFailedAllocationIsReportedAndLeavesNothing)
{
    bool finished = false;
    uint64_t n = 1;
    // Round n makes the nth allocation fail, and the rounds end with the first one that runs
    // through without a failure. The limit of 500 stops the loop if that never happens, and the
    // check after it then fails.
    for (; !finished && n < 500; ++n) {
        SCOPED_TRACE(n);
        {
            Page page(4, 8, 3);
            page.xorStroke();
            // Set after the page is built, so its setup is not what fails.
            render_standin::failAllocation(n);
            uint16_t worst = 0;
            const auto note = [&](uint16_t result) {
                EXPECT_TRUE(result == 0 || result == vora::kVoraNoMemory) << result;
                worst = std::max(worst, result);
            };
            for (int32_t y = 0; y < 20; y += 3) {
                note(SetPCodeXORRectangle(y, y + 9, y, y + 4, &page.dev));
            }
            note(dFlushXORLset(&page.dev));
            // The row list must be gone even when the flush itself ran out of memory.
            EXPECT_EQ(page.dev.xorRows, nullptr);
            page.dev.logicalFunc = 0xFF;
            note(SetPCodeLset(1, 5, 17, &page.dev));
            note(SetPCodeVset(3, 2, 20, &page.dev));
            note(SetPCodeRectangle(1, 9, 4, 12, &page.dev));
            note(dEncodeRemainedLset(&page.dev));
            note(dEncodeRemainedVset(&page.dev));
            finished = !render_standin::allocationFailed();
            render_standin::failAllocation(0);
            if (finished) {
                EXPECT_EQ(worst, 0);
            } else {
                // A failure that was hit has to surface in at least one result; a call that
                // swallowed it would leave worst at 0.
                EXPECT_EQ(worst, vora::kVoraNoMemory);
            }
        }
    }
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace render::tessahb2
