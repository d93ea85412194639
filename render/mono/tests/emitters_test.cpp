// The mono emitters: band addressing, rectangles cut at bands, the line-set
// buffer and its narrow flag, XOR line sets, the CMPL-set trapezoid fill
// against the reference rasteriser, and bitmaps.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "page_device_fixture.h"
#include "render/geometry/edges.h"
#include "render/mono/emitters.h"
#include "render_standin/reference_raster.h"
#include "render_standin/render_standin.h"
#include "test_support/run_command.h"

namespace render::mono {
namespace {

using mono_stream::Record;

// Drives the mono emitters on a small page and compares the records that come out with hand-worked
// values, a reference rasteriser and an external flip tool. A test builds an Emit, calls emitters
// on its device, flushes whatever sets are still buffered, and then reads a band back decoded or
// the whole page as pixels. Reading a band closes its manager, so a band's records are fetched
// once and kept in a local when several checks need them. Settings such as the job flags, the fill
// rule and the raster emitter live on the shared device and are changed before the first paint.
struct Emit {
    explicit Emit(int32_t bandHeight = 64, int32_t bandCount = 8, int32_t rowBytes = 64)
        : page(bandHeight, bandCount, rowBytes)
    {
        page.job.emitters = &pc2mEmitters();
        dev = page.open();
        // Operation 0xF0 copies the pattern whatever is already on the page, and pattern 1 is all
        // ink. Overlapping paints therefore stay ink, which lets a test compare plain coverage.
        dev->effectiveRop = 0xF0;
        dev->pattern = {1, 8};
        page.records.addPattern(1, 32, 8, 0);  // all ink: the records' coverage shows
        dev->rasterEmitter = &SetPCodeLset;
        dev->blockEmitter = &SetPCodeRectangle;
    }
    // The destructor body runs before the members are destroyed, so the device is disposed of
    // while the page it was opened from still exists.
    ~Emit() { GDDisposeGDevice(dev); }
    Emit(const Emit&) = delete;
    Emit& operator=(const Emit&) = delete;

    CMonoBandTbl& table(int band) { return *page.writer.GetBandTbl(uint16_t(band)); }
    // The band's records as written and decoded; the band's manager goes.
    mono_stream::BandCode written(int band)
    {
        // A band that no paint opened has no manager and reads as an empty record list, so tests
        // can ask for untouched bands without a check of their own.
        CPcodeManager* manager = table(band).GetPcode();
        if (manager == nullptr) {
            return {};
        }
        // The order matters: the band is ended, its code is written out, and only then are its
        // blocks freed and the written code decoded. Line sets and rectangle sets still in their
        // buffers are not flushed here; tests that need them call dEncodeRemainedLset or
        // dEncodeRemainedRectset first.
        EXPECT_EQ(manager->PrepareEndBand(), kOK);
        EXPECT_EQ(manager->PcodeWriteCode(), kOK);
        table(band).VORAPcodeFreeBlock();
        const mono_stream::BandCode code =
            mono_stream::decodeRecords(mono_stream::bandCode(page.records.read(), uint16_t(band)));
        EXPECT_TRUE(code.ok());
        return code;
    }
    std::vector<Record> records(int band) { return written(band).records; }
    // The drawing records only (state records left out).
    std::vector<Record> drawn(int band)
    {
        std::vector<Record> out;
        for (const Record& r : records(band)) {
            // The records these tests look for (0xC5, 0xC6, 0xC9, 0xCC) lie at 0xC0 or above; what
            // lies below is taken as state and dropped, so record counts do not depend on how much
            // state is sent.
            if (r.opcode >= 0xC0) {
                out.push_back(r);
            }
        }
        return out;
    }
    // Every band as the printer paints it: one byte a pixel.
    std::vector<uint8_t> printed()
    {
        const int32_t width = dev->pageWidth;
        std::vector<uint8_t> out(size_t(width) * size_t(dev->bandHeight) * size_t(dev->bandCount), 0);
        for (int band = 0; band < dev->bandCount; ++band) {
            // A band never opened prints nothing; its rows keep the zeros the page was filled
            // with.
            if (table(band).IsExisted() == 0) {
                continue;
            }
            const mono_stream::Painted p = mono_stream::replay(written(band), page.records.printer);
            EXPECT_TRUE(p.errors.empty()) << (p.errors.empty() ? "" : p.errors.front());
            const int32_t rowBytes = page.records.printer.rowBytes;
            for (int32_t r = 0; r < dev->bandHeight; ++r) {
                for (int32_t x = 0; x < width; ++x) {
                    // The leftmost pixel is the top bit of its byte: x = 10 is read from byte 1,
                    // shifted down by 7 - 2 = 5.
                    const bool ink = (p.plane[size_t(r) * size_t(rowBytes) + size_t(x / 8)] >> (7 - x % 8)) & 1;
                    out[size_t(band * dev->bandHeight + r) * size_t(width) + size_t(x)] = ink ? 1 : 0;
                }
            }
        }
        return out;
    }

    MonoPage page;
    device* dev = nullptr;
};

TEST(MonoEmitters, ARowFindsItsBandAndBandRow)
{
    Emit e;
    // With 64-row bands, page row 130 falls in band 130 / 64 = 2, at band row 130 - 128 = 2. The
    // span waits in that band's buffer, so the test reads the buffer and not a record.
    ASSERT_EQ(SetPCodeLset(10, 20, 130, e.dev), kOK);
    const MonoLsetBuffer* b = e.table(2).GetLsetBuf();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->head.count, 1);
    EXPECT_EQ(b->entries[0].x0, 10);
    EXPECT_EQ(b->entries[0].x1, 20);
    EXPECT_EQ(b->entries[0].row, 2);
    // The device keeps the lowest and highest band that has something pending; after a single span
    // both ends are that band.
    EXPECT_EQ(e.dev->lsetBandMin, 2);
    EXPECT_EQ(e.dev->lsetBandMax, 2);
    EXPECT_EQ(e.dev->pcodeBandMin, 2);
    // Eight bands of 64 rows end at row 511, so row 512 is the first one refused.
    EXPECT_EQ(SetPCodeLset(0, 1, 8 * 64, e.dev), kBadArg);
}

TEST(MonoEmitters, ARectangleIsCutAtEveryBand)
{
    Emit e;
    ASSERT_EQ(SetPCodeRectangle(5, 30, 60, 140, e.dev), kOK);
    // Rows 60 to 140 split into 60..63, 64..127 and 128..140. Less each band's first row, that
    // gives 60..63, 0..63 and 0..12, with both ends included.
    const std::vector<std::array<int, 3>> expected = {{0, 60, 63}, {1, 0, 63}, {2, 0, 12}};
    for (const auto& [band, y0, y1] : expected) {
        SCOPED_TRACE(band);
        const std::vector<Record> r = e.drawn(band);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].opcode, 0xC6);
        EXPECT_EQ(r[0].y0, y0);
        EXPECT_EQ(r[0].y1, y1);
        EXPECT_EQ(r[0].x0, 5);
        EXPECT_EQ(r[0].x1, 30);
    }
    // One pixel wide: vertical sets.
    ASSERT_EQ(SetPCodeRectangle(7, 7, 60, 70, e.dev), kOK);
    ASSERT_NE(e.table(0).GetVsetBuf(), nullptr);
    // Rows 60 to 70 leave 60..63, four rows, in band 0 and 64..70, seven rows, in band 1. The
    // column stays buffered as one vertical entry per band.
    EXPECT_EQ(e.table(0).GetVsetBuf()->entries[0].rows, 4);
    EXPECT_EQ(e.table(1).GetVsetBuf()->entries[0].rows, 7);
    EXPECT_EQ(e.dev->vsetBandMax, 1);
}

TEST(MonoEmitters, TheSixtyFifthSpanFlushesTheFirstSixtyFour)
{
    // All 64 rows used lie in band 0 for either height, so the limit of 64 entries is shown not to
    // depend on the band height.
    for (int32_t height : {64, 100}) {
        SCOPED_TRACE(height);
        Emit e(height, 2);
        for (int32_t i = 0; i < 64; ++i) {
            ASSERT_EQ(SetPCodeLset(i, i + 3, i, e.dev), kOK);
        }
        EXPECT_EQ(e.table(0).GetLsetBuf()->head.count, 64);
        // The full buffer is written out before the new span is stored, so the count drops from 64
        // to 1 and no span is lost.
        ASSERT_EQ(SetPCodeLset(1, 2, 0, e.dev), kOK);
        EXPECT_EQ(e.table(0).GetLsetBuf()->head.count, 1);
        ASSERT_EQ(dEncodeRemainedLset(e.dev), kOK);
        // 0x7FFF marks the pending range as empty: it lies above any band of the page, so the next
        // span's band becomes the new minimum.
        EXPECT_EQ(e.dev->lsetBandMin, 0x7FFF);
        const std::vector<Record> r = e.drawn(0);
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0].opcode, 0xC5);
        EXPECT_EQ(r[0].elements.size(), 64u);
        EXPECT_EQ(r[1].opcode, 0xC6);  // a lone span goes as a one-row rectangle
    }
}

TEST(MonoEmitters, TheNarrowFlagFollowsTheFirstSpan)
{
    struct Case {
        uint32_t flags;
        int32_t firstWidth;
        int32_t laterWidth;
        uint8_t flag;
    };
    // The flag needs kJobRectsets and a first span of at most 255 dots: 255 sets it and 256 does
    // not. Later spans leave it alone, so a 300-dot span after a 100-dot one still finds it set.
    for (const Case& c : {Case{kJobRectsets, 300, 10, 0}, Case{kJobRectsets, 100, 300, 1}, Case{0, 100, 10, 0},
                          Case{kJobRectsets, 255, 10, 1}, Case{kJobRectsets, 256, 10, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.flags << " " << c.firstWidth << " " << c.laterWidth);
        Emit e;
        e.dev->jobFlags = c.flags;
        // Both ends of a span are painted, so a width of 300 is passed as columns 0 to 299.
        ASSERT_EQ(SetPCodeLset(0, c.firstWidth - 1, 3, e.dev), kOK);
        ASSERT_EQ(SetPCodeLset(0, c.laterWidth - 1, 4, e.dev), kOK);
        EXPECT_EQ(e.table(0).GetLsetBuf()->head.narrow, c.flag);
    }
}

TEST(MonoEmitters, PaintsThatMayNotOpenBandsSkipBandsWithoutPcode)
{
    Emit e;
    e.dev->newBandsAllowed = 0;
    // Skipping a band is not an error: the call returns kOK and nothing is opened. Code that needs
    // to know whether something was drawn has to look at the band, not at the result.
    EXPECT_EQ(SetPCodeLset(0, 5, 10, e.dev), kOK);
    EXPECT_EQ(SetPCodeRectangle(0, 5, 10, 80, e.dev), kOK);
    EXPECT_EQ(e.table(0).IsExisted(), 0);
    // Opening band 1 by hand lets the same rectangle, rows 10 to 80, reach its part in band 1
    // while its rows in band 0 are still skipped.
    ASSERT_EQ(e.table(1).NewPcodeManager(1, e.dev), kOK);
    EXPECT_EQ(SetPCodeRectangle(0, 5, 10, 80, e.dev), kOK);
    EXPECT_EQ(e.table(0).IsExisted(), 0);
    EXPECT_EQ(e.drawn(1).size(), 1u);
}

TEST(MonoEmitters, XorSpansGoOutOncePerPixelSixtyFourARecordBandByBand)
{
    Emit e;
    // 100 spans in band 0 (two a row, overlapping pieces merged), then
    // rows on both sides of a band boundary.
    for (int32_t y = 0; y < 50; ++y) {
        // Columns 10..20 and 15..25 overlap. Painted separately under XOR, 15..20 would be
        // inverted twice and come out unchanged, so the two must be merged to 10..25 before
        // anything is written. Columns 40..50 stay a span of their own.
        ASSERT_EQ(SetPCodeXORRectangle(10, 20, y, y, e.dev), kOK);
        ASSERT_EQ(SetPCodeXORLset(15, 25, y, e.dev), kOK);
        ASSERT_EQ(SetPCodeXORLset(40, 50, y, e.dev), kOK);
    }
    for (int32_t y = 62; y < 66; ++y) {
        ASSERT_EQ(SetPCodeXORLset(1, 2, y, e.dev), kOK);
    }
    // XOR spans are collected over the whole page and written only by this flush, since a later
    // span may still merge with an earlier one. Afterwards the device holds no collected rows.
    ASSERT_EQ(dFlushXORLset(e.dev), kOK);
    EXPECT_EQ(e.dev->xorRows, nullptr);
    const std::vector<Record> band0 = e.drawn(0);
    // Band 0 has 2 spans in each of 50 rows plus one each in rows 62 and 63, 102 in all, which
    // makes records of 64 and 38.
    ASSERT_EQ(band0.size(), 2u);
    EXPECT_EQ(band0[0].elements.size(), 64u);
    EXPECT_EQ(band0[1].elements.size(), 38u);  // 36 of the first rows, rows 62 and 63
    EXPECT_EQ(band0[0].elements[0], (std::array<uint16_t, 4>{10, 25, 0, 0}));
    EXPECT_EQ(band0[0].elements[1], (std::array<uint16_t, 4>{40, 50, 0, 0}));
    const std::vector<Record> band1 = e.drawn(1);
    ASSERT_EQ(band1.size(), 1u);
    EXPECT_EQ(band1[0].elements.size(), 2u);
    // The third value of an element is the row inside the band, so page row 64 is written as row 0
    // of band 1.
    EXPECT_EQ(band1[0].elements[0][2], 0);
}

TEST(MonoEmitters, XorFlushKeepsTheFirstFailureAndWritesTheOtherBands)
{
    Emit e;
    ASSERT_EQ(SetPCodeXORLset(1, 2, 3, e.dev), kOK);
    ASSERT_EQ(SetPCodeXORLset(1, 2, 70, e.dev), kOK);
    // Both managers are made and set up before the failure is armed; otherwise the next allocation
    // would be a manager's and the test would fail a different step.
    ASSERT_EQ(e.table(0).NewPcodeManager(0, e.dev), kOK);
    ASSERT_EQ(e.table(1).NewPcodeManager(1, e.dev), kOK);
    e.table(0).PcodeControl(e.dev);
    e.table(1).PcodeControl(e.dev);
    render_standin::failAllocation(1);  // band 0's record buffer
    // Band 0 fails and band 1 still gets its record; the later success does not replace the error.
    // The collected rows are released on this path as well.
    EXPECT_EQ(dFlushXORLset(e.dev), kMemFull);
    render_standin::failAllocation(0);
    EXPECT_TRUE(e.drawn(0).empty());
    EXPECT_EQ(e.drawn(1).size(), 1u);
    EXPECT_EQ(e.dev->xorRows, nullptr);
}

// A trapezoid between two sloped edges given in 1/16 dot (top and bottom
// x of each), over rows top..bottom.
struct Trap {
    Trap(int32_t lt, int32_t lb, int32_t rt, int32_t rb, int32_t top, int32_t bottom, int32_t rule)
    {
        for (edge* e : {&left, &right}) {
            *e = edge{};
        }
        left.xTop = lt;
        left.xBottom = lb;
        right.xTop = rt;
        right.xBottom = rb;
        for (edge* e : {&left, &right}) {
            // In 1/16 dot the sides start half a row above the first row and end one and a half
            // rows below the last: rows 0 to 20 give -8 and 344. Every row filled thus lies
            // strictly between the ends of both sides.
            e->yTop = top * 16 - 8;
            e->yBottom = bottom * 16 + 24;
            // The stepping values are derived from the end points and the rule, so all four
            // coordinates have to be set before this call.
            dSetDigitalLineParms(e, rule);
        }
        // The trapezoid points at this object's own edges. A copied Trap would still point at the
        // edges of the one it was copied from, so tests build it in place and pass its address.
        t.left = &left;
        t.right = &right;
        // The reference rasteriser gets the same end points, left side first, so that both fills
        // start from identical geometry.
        ref = {{{lt, left.yTop, lb, left.yBottom}, {rt, right.yTop, rb, right.yBottom}}};
    }
    edge left{};
    edge right{};
    trapezoid t{};
    std::array<render_standin::reference::RasterEdge, 2> ref;
};

int count(const std::vector<Record>& records, uint8_t opcode)
{
    int n = 0;
    for (const Record& r : records) {
        n += r.opcode == opcode ? 1 : 0;
    }
    return n;
}

TEST(MonoEmitters, WholeBandsOfATallTrapezoidBecomeOneSetEach)
{
    struct Case {
        int32_t first;
        uint32_t flags;
        int32_t height;
        int cmplBands;  // bands 0..3 of 64 rows are covered wholly from row 0
    };
    // Starting at row 10 leaves band 0 only partly covered, so three whole bands remain of the
    // four. At 100 rows a band no such set is expected, although rows 0 to 299 cover three bands
    // completely.
    for (const Case& c : {Case{0, 0, 64, 4}, Case{10, 0, 64, 3}, Case{0, kJobRectsets, 64, 4}, Case{0, 0, 100, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.first << " " << c.flags << " " << c.height);
        Emit e(c.height, 6, 64);
        e.dev->jobFlags = c.flags;
        // The raster emitter has to suit the job flags: rows that do not go out as a whole-band
        // set pass through it, and they are collected as rectangle sets or as line sets
        // accordingly.
        e.dev->rasterEmitter = c.flags != 0 ? &SetPCodeRectset : &SetPCodeLset;
        e.dev->gdiRule = 0;
        // Nearly upright sides: spans change only where a side crosses a column.
        Trap trap(16 * 100, 16 * 100 + 20, 16 * 200, 16 * 200 + 300, 0, 299, 0);
        ASSERT_EQ(GDITrapezoidFillforCMPLset(&trap.t, c.first, 299, e.dev), kOK);
        ASSERT_EQ(dEncodeRemainedLset(e.dev), kOK);
        ASSERT_EQ(dEncodeRemainedRectset(e.dev), kOK);
        int cmpl = 0;
        int rectsets = 0;
        for (int band = 0; band < 4; ++band) {
            const std::vector<Record> r = e.drawn(band);
            cmpl += count(r, 0xC9);
            rectsets += count(r, 0xCC);
        }
        if (c.flags == 0) {
            EXPECT_EQ(cmpl, c.cmplBands);
        } else {
            // With rectangle sets allowed, a band may go out in either form. The sum shows that it
            // is exactly one record a band over the four bands.
            EXPECT_EQ(cmpl + rectsets, c.cmplBands);
        }
        // No set area may stay attached to the device after the fill; it is passed on with its
        // record or released.
        EXPECT_EQ(e.dev->cmplArea, nullptr);
    }
}

TEST(MonoEmitters, ARowClippedAwayEndsTheBandsSet)
{
    Emit e(64, 4, 64);
    e.dev->gdiRule = 0;
    // Both sides run off the page's left edge at row 100.
    Trap trap(0, 16 * -256, 16 * 100, 16 * -156, 0, 255, 0);
    ASSERT_EQ(GDITrapezoidFillforCMPLset(&trap.t, 0, 255, e.dev), kOK);
    ASSERT_EQ(dEncodeRemainedLset(e.dev), kOK);
    EXPECT_EQ(count(e.drawn(0), 0xC9), 1);
    const std::vector<Record> band1 = e.drawn(1);
    // The right side starts at column 100 and moves left about one column a row, so it leaves the
    // page near row 100. Band 1 begins at row 64 and gets a set of roughly 36 rows, not 64, and
    // band 2 gets nothing.
    ASSERT_EQ(count(band1, 0xC9), 1);
    for (const Record& r : band1) {
        if (r.opcode == 0xC9) {
            EXPECT_LT(r.elements.size(), 64u);
            EXPECT_GT(r.elements.size(), 0u);
        }
    }
    EXPECT_TRUE(e.drawn(2).empty());
}

TEST(MonoEmitters, ACMPLSetIsTheBandsOnEveryPath)
{
    Emit e;
    // The band's manager cannot be made: the area is freed (the leak
    // checker watches), the failure returned.
    auto* area = static_cast<_cmplsetdata*>(VORAMem_Alloc(64 * sizeof(_cmplsetdata), 1));
    render_standin::failAllocation(1);
    EXPECT_EQ(SetPCodeCMPLset(1, 0, area, 64, e.dev), kMemFull);
    render_standin::failAllocation(0);
    EXPECT_EQ(e.table(1).IsExisted(), 0);
    area = static_cast<_cmplsetdata*>(VORAMem_Alloc(64 * sizeof(_cmplsetdata), 1));
    // Bands run from 0 to 7, so 9 is refused. The area passes to the emitter on failure as on
    // success, which is why this test frees none of the three it allocates; a caller must not
    // touch an area after the call.
    EXPECT_EQ(SetPCodeCMPLset(9, 0, area, 64, e.dev), kBadArg);
    // Made whatever newBandsAllowed says.
    e.dev->newBandsAllowed = 0;
    area = static_cast<_cmplsetdata*>(VORAMem_Alloc(2 * sizeof(_cmplsetdata), 1));
    area[0] = {1, 5};
    area[1] = {2, 6};
    EXPECT_EQ(SetPCodeCMPLset(1, 3, area, 2, e.dev), kOK);
    const std::vector<Record> r = e.drawn(1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].opcode, 0xC9);
}

TEST(MonoEmitters, RectangleSetsGrowDownwardWhileTheColumnsStay)
{
    Emit e;
    e.dev->jobFlags = kJobRectsets;
    for (int32_t y = 3; y < 9; ++y) {
        // Each row directly below the last entry with the same columns moves that entry's bottom
        // down, so rows 3 to 8 end as one entry. A row it already covers changes nothing, and a
        // different right column starts a second entry.
        ASSERT_EQ(SetPCodeRectset(4, 9, y, e.dev), kOK);
    }
    ASSERT_EQ(SetPCodeRectset(4, 9, 8, e.dev), kOK);   // already covered
    ASSERT_EQ(SetPCodeRectset(4, 10, 9, e.dev), kOK);  // other columns
    const MonoRectsetBuffer* b = e.table(0).GetRectsetBuf();
    ASSERT_EQ(b->head.count, 2);
    EXPECT_EQ(b->entries[0].top, 3);
    EXPECT_EQ(b->entries[0].bottom, 8);
    EXPECT_EQ(b->entries[1].right, 10);
}

TEST(MonoEmitters, AnExactCrossingMovesRightOnlyUnderRulesOneAndTwo)
{
    for (int32_t rule : {0, 1, 2, 3}) {
        SCOPED_TRACE(rule);
        Emit e;
        e.dev->gdiRule = rule;
        // Both sides one column a row, on column boundaries at every row's y.
        edge left{};
        edge right{};
        left.xTop = 16 * 10;
        right.xTop = 16 * 40;
        for (edge* side : {&left, &right}) {
            side->yTop = 0;
            // Going 200 columns over 200 rows from y = 0 moves each side exactly one column a row.
            // At row 3 they stand exactly on columns 13 and 43, the tie that the rules settle
            // differently.
            side->xBottom = side->xTop + 16 * 200;
            side->yBottom = 16 * 200;
            dSetDigitalLineParms(side, rule);
        }
        trapezoid t{};
        t.left = &left;
        t.right = &right;
        ASSERT_EQ(GDITrapezoidFillforCMPLset(&t, 3, 3, e.dev), kOK);
        const MonoLsetBuffer* b = e.table(0).GetLsetBuf();
        ASSERT_NE(b, nullptr);
        const int moved = rule == 1 || rule == 2 ? 1 : 0;
        EXPECT_EQ(b->entries[0].x0, 13 + moved);
        // The right side's own column is not painted, so a crossing at 43 ends the span at 42.
        // When the rule moves the crossing, both ends shift and the width stays 30.
        EXPECT_EQ(b->entries[0].x1, 42 + moved);
    }
}

Result failingOnce(int32_t, int32_t, int32_t y, device*)
{
    return y == 3 ? kMemFull : kOK;
}

TEST(MonoEmitters, TheFillKeepsItsFirstFailure)
{
    Emit e;
    e.dev->rasterEmitter = &failingOnce;
    Trap trap(16 * 10, 16 * 20, 16 * 40, 16 * 60, 0, 20, 0);
    // Row 3 is the second row filled and the only one to fail; the rows after it return kOK. The
    // fill has to hold on to the first error and not return the last row's result.
    EXPECT_EQ(GDITrapezoidFillforCMPLset(&trap.t, 2, 20, e.dev), kMemFull);
}

TEST(MonoEmitters, FillsReplayedFromTheirRecordsMatchTheReferenceRasteriser)
{
    namespace ref = render_standin::reference;
    constexpr int32_t kWidth = 256;
    for (int32_t height : {1, 7, 64, 255}) {
        for (int32_t rule : {0, 1, 2, 3}) {
            for (uint32_t flags : {0u, kJobRectsets}) {
                SCOPED_TRACE(::testing::Message() << "height " << height << " rule " << rule << " flags " << flags);
                // Rounded up so that the bands hold at least 300 rows: height 7 gives 43 bands and
                // 301 rows, height 255 gives 2 bands and 510.
                const int32_t bands = (300 + height - 1) / height;
                Emit e(height, bands, kWidth / 8);
                e.dev->gdiRule = rule;
                e.dev->jobFlags = flags;
                e.dev->rasterEmitter = flags != 0 ? &SetPCodeRectset : &SetPCodeLset;
                std::mt19937 rng(uint32_t(height * 31 + rule * 7) + flags);
                // End points reach 40 columns past either side of the page, so spans get clipped
                // left and right or vanish altogether.
                std::uniform_int_distribution<int32_t> x(-40 * 16, (kWidth + 40) * 16);
                std::vector<uint8_t> expected(size_t(kWidth) * size_t(height) * size_t(bands), 0);
                for (int n = 0; n < 6; ++n) {
                    const int32_t top = int32_t(rng() % 120);
                    const int32_t bottom = top + 130 + int32_t(rng() % 150);
                    int32_t lt = x(rng), lb = x(rng), rt = x(rng), rb = x(rng);
                    // Shapes 0 and 3 start their left side on a whole column, 20 to 27, and end it
                    // exactly 150 columns further on, because random end points would seldom meet
                    // a column boundary exactly.
                    if (n % 3 == 0) {
                        lt = 16 * 20 + int32_t(rng() % 8) * 16;  // exact crossings
                        lb = lt + 16 * 150;
                    }
                    Trap trap(lt, lb, rt, rb, top, std::min(bottom, bands * height - 1), rule);
                    const int32_t last = std::min(bottom, bands * height - 1);
                    ASSERT_EQ(GDITrapezoidFillforCMPLset(&trap.t, top, last, e.dev), kOK);
                    for (int32_t y = top; y <= last; ++y) {
                        const int64_t a = std::max<int64_t>(ref::edgeColumn(trap.ref[0], rule, y), 0);
                        // The reference column of the right side is the first one not painted,
                        // hence the minus 1. Where the sides have crossed or the span lies off the
                        // page, a exceeds b and the row adds nothing.
                        const int64_t b = std::min<int64_t>(ref::edgeColumn(trap.ref[1], rule, y) - 1, kWidth - 1);
                        for (int64_t xx = a; xx <= b; ++xx) {
                            expected[size_t(y) * kWidth + size_t(xx)] = 1;
                        }
                    }
                }
                // Spans still in the buffers would be absent from the printed page, so both kinds
                // are flushed before it is read.
                ASSERT_EQ(dEncodeRemainedLset(e.dev), kOK);
                ASSERT_EQ(dEncodeRemainedRectset(e.dev), kOK);
                const std::vector<uint8_t> got = e.printed();
                ASSERT_EQ(got.size(), expected.size());
                for (size_t i = 0; i < got.size(); ++i) {
                    ASSERT_EQ(got[i], expected[i]) << "x " << i % kWidth << " y " << i / kWidth;
                }
            }
        }
    }
}

TEST(MonoEmitters, BitmapsReadFromTheClampedSourcePosition)
{
    Emit e(4, 4, 16);
    std::vector<uint8_t> bits = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04};  // row r: pixel r set
    e.dev->image = vora::VORAImage{bits.data(), 8, 6, 1, 1};
    // Device (10, 2) is image (-2, 0): the start reads column 0.
    e.dev->imageMatrix = GDMatrix{0x10000, 0, 0, 0x10000, -16 * 12, -16 * 2};
    ASSERT_EQ(SetPCodeBitmapBlock(10, 17, 2, 9, e.dev), kOK);
    // Band 0 rows 2..3 from image rows 0..1, band 1 rows 0..3 from 2..5,
    // band 2 rows 0..1 past the image: its last row again.
    const std::vector<std::vector<uint8_t>> rows = {{0x80, 0x40}, {0x20, 0x10, 0x08, 0x04}, {0x04, 0x04}};
    for (int band = 0; band < 3; ++band) {
        SCOPED_TRACE(band);
        const std::vector<Record> r = e.drawn(band);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].x0, 10);
        EXPECT_EQ(r[0].x1, 17);
        EXPECT_EQ(r[0].rows, rows[size_t(band)]);
    }
    // Row 12 is the first row of band 3 and lies past the image's six rows. The one-row form still
    // writes a record for it, like the block form above.
    ASSERT_EQ(SetPCodeBitmapRaster(10, 12, 12, e.dev), kOK);
    EXPECT_EQ(e.drawn(3).size(), 1u);
}

// An upright bitmap's rows are cut from their source column, so its
// character records start at column 0 of their own rows (source offset 0).
TEST(MonoEmitters, UprightBitmapsAreCutFromTheirSourceColumn)
{
    constexpr int32_t kX0 = 10;
    constexpr int32_t kX1 = 21;  // 12 dots: two bytes a row
    const std::vector<uint8_t> bits = {0xA5, 0x3C, 0x96, 0x5A, 0xF0, 0x0F, 0x81, 0x7E, 0x33, 0xC3, 0x18, 0xE7};
    const auto bit = [&](int row, int column) { return (bits[size_t(row * 3 + column / 8)] >> (7 - column % 8)) & 1; };
    // The three columns cover a start on a byte boundary, one inside a byte and one in the second
    // byte. From column 9, the 12 dots end at column 20, within the 24 of a row.
    for (const int32_t sx : {0, 3, 9}) {
        for (const bool block : {false, true}) {
            SCOPED_TRACE(testing::Message() << "source column " << sx << (block ? ", block" : ", raster"));
            Emit e(4, 4, 16);
            std::vector<uint8_t> image = bits;
            e.dev->image = vora::VORAImage{image.data(), 24, 4, 3, 1};
            // Device (10, 1) is image (sx, 0).
            e.dev->imageMatrix = GDMatrix{0x10000, 0, 0, 0x10000, 16 * (sx - kX0), -16};
            const int32_t rows = block ? 3 : 1;
            ASSERT_EQ(block ? SetPCodeBitmapBlock(kX0, kX1, 1, rows, e.dev) : SetPCodeBitmapRaster(kX0, kX1, 1, e.dev),
                      kOK);
            std::vector<uint8_t> expected(size_t(2 * rows), 0);
            for (int row = 0; row < rows; ++row) {
                for (int i = 0; i <= kX1 - kX0; ++i) {
                    // Dot i of the span comes from source column sx + i and is packed from the top
                    // bit of a fresh row. With sx = 3 the first row, A5 3C 96, becomes 29 E0.
                    expected[size_t(row * 2 + i / 8)] |= static_cast<uint8_t>(bit(row, sx + i) << (7 - i % 8));
                }
            }
            std::vector<Record> r = e.drawn(0);
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].rowBytes, 2);
            // Bits past the span are copied with their byte and never painted.
            for (int row = 0; row < rows; ++row) {
                r[0].rows.at(size_t(row * 2 + 1)) &= 0xF0;
            }
            EXPECT_EQ(r[0].rows, expected);
        }
    }
}

// A bitmap as the peer's one-byte gray: 0 for a set bit (ink), 255 for none.
std::string toPGM(const std::vector<uint8_t>& bits, int32_t width, int32_t height, int32_t rowBytes)
{
    std::string out = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const bool ink = (bits[size_t(y * rowBytes + x / 8)] >> (7 - x % 8)) & 1;
            out.push_back(static_cast<char>(ink ? 0 : 255));
        }
    }
    return out;
}

struct Gray {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

Gray fromPGM(const std::string& pgm)
{
    std::istringstream in(pgm);
    std::string magic;
    int maxval = 0;
    Gray g;
    in >> magic >> g.width >> g.height >> maxval;
    // Exactly one whitespace byte separates the header from the pixels. It has to be consumed
    // here, or the raw read would start one byte early and shift the whole picture.
    in.get();
    g.pixels.resize(size_t(g.width) * size_t(g.height));
    in.read(reinterpret_cast<char*>(g.pixels.data()), std::streamsize(g.pixels.size()));
    return g;
}

// The character records of every band laid on the page, one byte a pixel;
// every row's bits past its span must be clear.
std::vector<uint8_t> charactersOf(Emit& e)
{
    const int32_t width = e.dev->pageWidth;
    std::vector<uint8_t> page(size_t(width) * size_t(e.dev->bandHeight * e.dev->bandCount), 0);
    for (int band = 0; band < e.dev->bandCount; ++band) {
        for (const Record& r : e.drawn(band)) {
            const int32_t n = r.x1 - r.x0 + 1;
            EXPECT_EQ(r.rowBytes, (n + 7) / 8);
            for (int32_t row = 0; row <= r.y1 - r.y0; ++row) {
                const uint8_t* line = r.rows.data() + size_t(row) * r.rowBytes;
                // The mask covers the unused low bits of the last byte: 37 dots use 5 of its bits
                // and leave 0x07 to check. A span that fills its last byte gives a mask of 0, so
                // nothing is checked.
                EXPECT_EQ(line[r.rowBytes - 1] & (0xFF >> ((n - 1) % 8 + 1)), 0);
                for (int32_t i = 0; i < n; ++i) {
                    page[size_t((band * e.dev->bandHeight + r.y0 + row) * width + r.x0 + i)] =
                        (line[i / 8] >> (7 - i % 8)) & 1;
                }
            }
        }
    }
    return page;
}

TEST(MonoEmitters, TurnedBitmapsEqualThePeersTurnAtEveryBandHeight)
{
    constexpr int32_t kW = 37;
    constexpr int32_t kH = 29;
    constexpr int32_t kRowBytes = (kW + 7) / 8;
    std::mt19937 rng(107);
    std::vector<uint8_t> bits(size_t(kRowBytes) * kH);
    for (uint8_t& b : bits) {
        b = static_cast<uint8_t>(rng());
    }
    const std::string source = toPGM(bits, kW, kH, kRowBytes);
    constexpr int32_t kX = 11;
    constexpr int32_t kY = 5;
    struct Pair {
        const char* flip;
        BlockEmitter block;
        RasterEmitter raster;
        int32_t tx, ty;  // places the turned bitmap at (kX, kY), a fraction over
    };
    const Pair pairs[] = {
        {"-r90", &SetPCode90BitmapBlock, &SetPCode90BitmapRaster, 16 * (kW - 1 + kY) + 5, -16 * kX + 5},
        {"-r180", &SetPCode180BitmapBlock, &SetPCode180BitmapRaster, 16 * (kW - 1 + kX) + 5, 16 * (kH - 1 + kY) + 5},
        {"-r270", &SetPCode270BitmapBlock, &SetPCode270BitmapRaster, -16 * kY + 5, 16 * (kH - 1 + kX) + 5},
    };
    for (const Pair& pair : pairs) {
        // The expected picture comes from the external pamflip program, fed through its standard
        // input, so the test needs that program to be installed and fails on a non-zero exit code.
        const test_support::CommandResult peer = test_support::runCommand({"pamflip", pair.flip}, source);
        ASSERT_EQ(peer.exitCode, 0) << peer.err;
        const Gray want = fromPGM(peer.out);
        for (const int32_t bandHeight : {7, 64}) {
            for (const bool byRows : {false, true}) {
                SCOPED_TRACE(::testing::Message() << pair.flip << " band height " << bandHeight << " rows " << byRows);
                // One band more than 160 / height gives 161 rows at height 7 and 192 at 64. The
                // tallest turned bitmap, 37 rows from row 5, fits either way and crosses several
                // bands at height 7.
                Emit e(bandHeight, 160 / bandHeight + 1, 8);
                e.dev->image = vora::VORAImage{bits.data(), kW, kH, kRowBytes, 1};
                // Only the two offsets are filled in; the turn itself comes from the emitter
                // chosen. The extra 5/16 dot in each offset must not change which pixel is read.
                e.dev->imageMatrix = GDMatrix{0, 0, 0, 0, pair.tx, pair.ty};
                // The size is taken from the turned picture, where quarter turns have already
                // swapped 37 by 29 into 29 by 37.
                const int32_t x1 = kX + want.width - 1;
                const int32_t y1 = kY + want.height - 1;
                if (byRows) {
                    for (int32_t y = kY; y <= y1; ++y) {
                        ASSERT_EQ(pair.raster(kX, x1, y, e.dev), kOK);
                    }
                } else {
                    ASSERT_EQ(pair.block(kX, x1, kY, y1, e.dev), kOK);
                }
                const std::vector<uint8_t> got = charactersOf(e);
                for (int32_t y = 0; y < want.height; ++y) {
                    for (int32_t x = 0; x < want.width; ++x) {
                        const uint8_t ink = got[size_t((kY + y) * e.dev->pageWidth + kX + x)];
                        ASSERT_EQ(ink, want.pixels[size_t(y * want.width + x)] == 0 ? 1 : 0) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(MonoEmitters, TurnedBitmapsHoldReadsOffTheBitmapToItsEdge)
{
    Emit e(4, 4, 16);
    std::vector<uint8_t> bits = {0x80, 0x40, 0x20};  // 3 x 3, row r: pixel r set
    e.dev->image = vora::VORAImage{bits.data(), 3, 3, 1, 1};
    // 90 degrees, device (x, y) is bitmap column 2 - y, row x: device rows
    // 0..5 and columns 0..11 pass the bitmap both ways.
    e.dev->imageMatrix = GDMatrix{0, 0, 0, 0, 16 * 2, 0};
    ASSERT_EQ(SetPCode90BitmapBlock(0, 11, 0, 5, e.dev), kOK);
    // Device (x, y) reads row min(x, 2) of column max(2 - y, 0): ink where they meet.
    const std::vector<Record> first = e.drawn(0);
    const std::vector<Record> second = e.drawn(1);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Device row 0 reads bitmap column 2, which is set only in bitmap row 2. Device columns 2 to
    // 11 all hold to that row, so the row is 3F F0. From device row 2 down the column holds at 0,
    // and the same 80 00 repeats into the next band.
    EXPECT_EQ(first[0].rows, (std::vector<uint8_t>{0x3F, 0xF0, 0x40, 0x00, 0x80, 0x00, 0x80, 0x00}));
    EXPECT_EQ(second[0].rows, (std::vector<uint8_t>{0x80, 0x00, 0x80, 0x00}));
}

}  // namespace
}  // namespace render::mono
