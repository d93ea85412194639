// The mono band table entries: state records on change, pattern phases and
// the pending set buffers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pcode_fixture.h"
#include "render/mono/band_table.h"

namespace render::mono {
namespace {

struct Table {
    explicit Table(int32_t height = 32, int32_t top = 0) : job(16, height)
    {
        dev.pcodeGlobal = &job.global;
        dev.bandHeight = height;
        dev.targetType = &target;
        dev.pattern = {1, 8};
        dev.srcColor = {2, 8};
        // The band top is set before the manager is made, and the manager's number is the top
        // divided by the height: a top of 64 with height 32 is band 2.
        table.InitBandTbl(top);
        EXPECT_EQ(table.NewPcodeManager(static_cast<uint16_t>(top / height), &dev), kOK);
    }
    // The opcodes of the band's records as written.
    std::vector<mono_stream::Record> records()
    {
        // The band has to be ended and then written before the job can be read back, so tests call
        // this at most once per table, after their last drawing operation.
        EXPECT_EQ(table.GetPcode()->PrepareEndBand(), kOK);
        EXPECT_EQ(table.GetPcode()->PcodeWriteCode(), kOK);
        const mono_stream::Reading reading = job.read();
        EXPECT_TRUE(reading.ok());
        const mono_stream::BandCode code =
            mono_stream::decodeRecords(mono_stream::bandCode(reading, table.GetPcode()->GetBandNumber()));
        EXPECT_TRUE(code.ok());
        return code.records;
    }
    std::string opcodes()
    {
        std::string out;
        for (const auto& r : records()) {
            out += std::to_string(r.opcode) + " ";
        }
        return out;
    }
    void addSpan(uint16_t x0, uint16_t x1, uint8_t row)
    {
        // Room is secured before the buffer is fetched, because a full buffer is flushed by this
        // call; the entry is then stored at the current count.
        ASSERT_EQ(table.SecureRaster(&dev), kOK);
        MonoLsetBuffer* b = table.GetLsetBuf();
        b->entries[b->head.count++] = _lsetdata{x0, x1, row, 0};
    }
    void addLine(uint8_t row, uint8_t rows, uint16_t x)
    {
        ASSERT_EQ(table.SecureVRaster(&dev), kOK);
        MonoVsetBuffer* b = table.GetVsetBuf();
        b->entries[b->head.count++] = PcodeVsetData{row, rows, x};
    }

    // The device holds pointers to the job's global state and to the target, so both are declared
    // before it and outlive it; the table goes first on destruction.
    PcodeJob job;
    CTargetType target;
    device dev;
    CMonoBandTbl table;
};

TEST(MonoBandTable, TheStartOperationNeedsNoRecord)
{
    Table t;
    t.addSpan(0, 10, 0);
    t.addSpan(20, 30, 1);
    ASSERT_EQ(t.table.FlushLset(&t.dev), kOK);
    // Pattern colour and line set; no raster operation for 0xEE.
    EXPECT_EQ(t.opcodes(), std::to_string(0xA4) + " " + std::to_string(0xC5) + " ");
}

TEST(MonoBandTable, StateRecordsGoOutOnlyOnAChange)
{
    Table t;
    // This differs from the starting operation, so the first flush has to send a raster operation
    // record as well.
    t.dev.effectiveRop = 0xCC;
    for (int i = 0; i < 3; ++i) {
        t.addSpan(0, 10, 0);
        t.addSpan(20, 30, 1);
        ASSERT_EQ(t.table.FlushLset(&t.dev), kOK);
    }
    t.dev.effectiveRop = 0x66;
    t.addSpan(0, 10, 0);
    t.addSpan(20, 30, 1);
    ASSERT_EQ(t.table.FlushLset(&t.dev), kOK);
    const auto c = [](int op) { return std::to_string(op) + " "; };
    // The first flush writes three records and the next two write only their line sets. The
    // changed operation adds one record before the last set, while the unchanged pattern is not
    // repeated: seven in all.
    EXPECT_EQ(t.opcodes(), c(0xA0) + c(0xA4) + c(0xC5) + c(0xC5) + c(0xC5) + c(0xA0) + c(0xC5));
    EXPECT_EQ(t.table.GetCurRop(), 0x66u);
}

TEST(MonoBandTable, StateOperationsSendWhatChanged)
{
    // Where a case repeats an operation with nothing changed in between, its lists hold each
    // record once, so the second call must write nothing.
    struct Case {
        const char* name;
        std::function<void(Table&)> run;
        std::vector<uint8_t> opcodes;
        std::vector<uint8_t> b1;  // byte 1 of each record
    };
    const std::vector<Case> cases = {
        {"transparent pattern brings its mask",
         [](Table& t) {
             t.dev.patternOpaque = 0;
             t.dev.maskPattern = {3, 8};
             ASSERT_EQ(t.table.SetPcodePattern(&t.dev), kOK);
             ASSERT_EQ(t.table.SetPcodePattern(&t.dev), kOK);
         },
         {0xA4, 0xA3, 0xA2},
         {0, 1, 0}},
        {"mask image: background, then the source colour",
         [](Table& t) {
             t.dev.maskOpaque = 0;
             ASSERT_EQ(t.table.PcodeControlMaskImage(&t.dev), kOK);
             ASSERT_EQ(t.table.PcodeControlMaskImage(&t.dev), kOK);
         },
         {0xA4, 0xA3, 0xA5},
         {0, 0, 0}},
        {"opaque mask image: no source colour",
         [](Table& t) { ASSERT_EQ(t.table.PcodeControlMaskImage(&t.dev), kOK); },
         {0xA4},
         {0}},
        {"PGI patterns and source colours",
         [](Table& t) {
             t.dev.pgiMode = 1;
             t.dev.pgiPattern = {4, 8};
             t.dev.pgiSrcColor = {5, 8};
             ASSERT_EQ(t.table.PcodeControlBitmap(&t.dev), kOK);
             ASSERT_EQ(t.table.PcodeControlBitmap(&t.dev), kOK);
         },
         {0xA6, 0xA7, 0xA3},
         {0, 0, 0}},
        {"forgotten pattern numbers are sent again",
         [](Table& t) {
             ASSERT_EQ(t.table.SetPcodePattern(&t.dev), kOK);
             // Without this call the second request would be dropped as unchanged, as in the first
             // case.
             t.table.InitPatternNo();
             ASSERT_EQ(t.table.SetPcodePattern(&t.dev), kOK);
         },
         {0xA4, 0xA4},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case keeps the state sent by one from hiding records expected in
        // the next.
        Table t;
        c.run(t);
        std::vector<uint8_t> ops;
        std::vector<uint8_t> b1;
        for (const auto& r : t.records()) {
            ops.push_back(r.opcode);
            b1.push_back(r.b1);
        }
        EXPECT_EQ(ops, c.opcodes);
        EXPECT_EQ(b1, c.b1);
    }
}

TEST(MonoBandTable, PatternsArePhasedByTheBandTop)
{
    struct Case {
        int32_t top;
        uint32_t height;
        uint8_t phase;
    };
    // The phase is the band top modulo the pattern height: 192 mod 32 is 0, and 200 mod 48 is 200
    // - 192 = 8.
    for (const Case& c : {Case{192, 32, 0}, Case{200, 48, 8}}) {
        SCOPED_TRACE(c.top);
        Table t(8, c.top);
        t.dev.pattern = {1, c.height};
        ASSERT_EQ(t.table.SetPcodePattern(&t.dev), kOK);
        const auto records = t.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].opcode, 0xA4);
        EXPECT_EQ(records[0].b1, c.phase);
    }
}

TEST(MonoBandTable, VerticalLinesMergeIntoRectangles)
{
    struct Case {
        const char* name;
        std::vector<PcodeVsetData> lines;
        std::vector<uint8_t> opcodes;  // after the pattern colour
    };
    // Two neighbours on their own stay a set, 0xC8, and a single line goes out as 0xC6. In the
    // last case the run takes the 0xC6 record and the two singles share the 0xC8 set.
    for (const Case& c :
         {Case{"three neighbours", {{2, 5, 10}, {2, 5, 11}, {2, 5, 12}}, {0xC6}},
          Case{"two neighbours", {{2, 5, 10}, {2, 5, 11}}, {0xC8}}, Case{"one line", {{2, 5, 10}}, {0xC6}},
          Case{"a run and two singles", {{2, 5, 10}, {2, 5, 11}, {3, 5, 40}, {2, 5, 60}}, {0xC6, 0xC8}}}) {
        SCOPED_TRACE(c.name);
        Table t;
        for (const auto& l : c.lines) {
            t.addLine(l.row, l.rows, l.x);
        }
        ASSERT_EQ(t.table.FlushVset(&t.dev), kOK);
        const auto records = t.records();
        // The extra record is the pattern colour, which precedes the lines because each case
        // starts with a new table.
        ASSERT_EQ(records.size(), c.opcodes.size() + 1);
        for (size_t i = 0; i < c.opcodes.size(); ++i) {
            EXPECT_EQ(records[i + 1].opcode, c.opcodes[i]);
        }
        if (std::string(c.name) == "three neighbours") {
            // Both ends are inclusive: 5 rows from row 2 end at 2 + 5 - 1 = 6, and columns 10 to
            // 12 cover the three lines.
            EXPECT_EQ(std::tuple(records[1].x0, records[1].x1, records[1].y0, records[1].y1),
                      std::tuple(uint16_t{10}, uint16_t{12}, uint8_t{2}, uint8_t{6}));
        }
        if (std::string(c.name) == "a run and two singles") {
            EXPECT_EQ(records[2].count, 2);
            EXPECT_EQ(records[2].elements[1][2], 60);
        }
    }
}

TEST(MonoBandTable, TheSixtyFifthSpanFlushesTheFirstSixtyFour)
{
    // The limit counts spans and does not depend on the band height, so the same 64 must fit at
    // every height tried.
    for (const int32_t height : {1, 8, 255}) {
        SCOPED_TRACE(height);
        Table t(height);
        for (int i = 0; i < 64; ++i) {
            t.addSpan(static_cast<uint16_t>(i), static_cast<uint16_t>(i + 3), 0);
        }
        // Measured while the 64 spans are still pending, so the difference below is exactly what
        // the next span forces out, 392 bytes.
        const uint64_t before = t.table.GetPcode()->GetTotalSize();
        t.addSpan(100, 101, 0);
        // Pattern colour (4) and the set of 64 (4 + 384).
        EXPECT_EQ(t.table.GetPcode()->GetTotalSize() - before, 4u + 4u + 64u * 6u);
        // The 65th span is not part of the flushed set; it waits alone in the emptied buffer.
        EXPECT_EQ(t.table.GetLsetBuf()->head.count, 1);
    }
}

TEST(MonoBandTable, AnImageMakesTheSourceColourGoOutAgain)
{
    // Both colours are sent for the first bitmap. They part only after the image, where colour 2
    // goes out again and the kept one does not, giving six records against five.
    for (const uint32_t colour : {2u, kKeptSrcColor}) {
        SCOPED_TRACE(colour);
        Table t;
        t.dev.srcColor = {colour, 8};
        ASSERT_EQ(t.table.PcodeControlBitmap(&t.dev), kOK);
        ASSERT_EQ(t.table.PcodeControlImage(&t.dev), kOK);
        ASSERT_EQ(t.table.PcodeControlBitmap(&t.dev), kOK);
        std::vector<uint8_t> ops;
        for (const auto& r : t.records()) {
            ops.push_back(r.opcode);
        }
        // Pattern, source colour, transparent source; opaque source for the
        // image; then the colour again (unless it is kept) and transparent.
        std::vector<uint8_t> expected = {0xA4, 0xA5, 0xA3, 0xA3};
        if (colour != kKeptSrcColor) {
            expected.push_back(0xA5);
        }
        expected.push_back(0xA3);
        EXPECT_EQ(ops, expected);
    }
}

TEST(MonoBandTable, ManagersWidenTheBandsWithContent)
{
    Table t(32, 64);
    EXPECT_EQ(t.dev.pcodeBandMin, 2);
    EXPECT_EQ(t.dev.pcodeBandMax, 2);
    CMonoBandTbl other;
    other.InitBandTbl(160);
    // Both tables share one device: band 160 / 32 = 5 raises the maximum, and the minimum stays at
    // the 2 set by the first manager.
    ASSERT_EQ(other.NewPcodeManager(5, &t.dev), kOK);
    EXPECT_EQ(t.dev.pcodeBandMin, 2);
    EXPECT_EQ(t.dev.pcodeBandMax, 5);
    EXPECT_EQ(other.PreSpread(), kOK);
    EXPECT_TRUE(other.GetPcode()->IsSpread());
}

TEST(MonoBandTable, RectangleSetsBecomeSpanSets)
{
    Table t;
    const PcodeRectsetData boxes[3] = {{1, 5, 4, 4}, {10, 20, 4, 4}, {30, 31, 4, 4}};
    ASSERT_EQ(t.table.ChangeRectsetToComplset(boxes, 0, 3), kOK);
    const auto records = t.records();
    // Three boxes become one record with three elements, in the order given: the second element
    // starts with 10, the second box's first value.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].opcode, 0xC9);
    EXPECT_EQ(records[0].b1, 4);
    EXPECT_EQ(records[0].elements[1][0], 10);
    EXPECT_EQ(records[0].elements[2][2], 6);
}

}  // namespace
}  // namespace render::mono
