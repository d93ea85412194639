// The mono p-code records: their stream bytes, sizes, painting and merging.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pcode_fixture.h"
#include "render/mono/spread_rops.h"

namespace render::mono {
namespace {

// A compressed buffer: the host-order length word (payload + 4), then the payload.
Bytes compressedBuffer(const Bytes& payload)
{
    // The length word counts itself, so the six-byte payload used below gives 10. It lies here in
    // host order, while the stream has it high byte first: 0, 0, 0, 10 in the run-length glyph.
    Bytes bytes(4);
    const auto length = static_cast<uint32_t>(payload.size() + 4);
    std::memcpy(bytes.data(), &length, 4);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// The bytes the records write as one block of a band.
Bytes written(PcodeJob& job, std::vector<CPcode*> records)
{
    // PrintInitBand needs the block's size before its first byte, so the sizes are summed up
    // front. The extra 4 is the checksum word at the end of a block, which is not part of the
    // bytes returned.
    uint32_t size = 0;
    for (CPcode* r : records) {
        size += GetSize(r);
    }
    EXPECT_EQ(job.spool.PrintInitBand(static_cast<int32_t>(size + 4), 3), kOK);
    for (CPcode* r : records) {
        EXPECT_EQ(BlockCode(r, &job.global), kOK);
    }
    EXPECT_EQ(job.spool.closeBlock(), kOK);
    const mono_stream::Reading reading = job.read();
    EXPECT_TRUE(reading.ok());
    return mono_stream::bandCode(reading, 3);
}

TEST(MonoPcodeRecords, EdgeCasesWriteTheirBytes)
{
    // Six bytes are no multiple of four, so both compressed cases must show two bytes of padding.
    // The run-length record keeps the unpadded length 10 (6 + 4), while the REP3 record writes the
    // padded one, 12 (8 + 4).
    const Bytes payload = {1, 2, 3, 4, 5, 6};
    const Bytes packed = compressedBuffer(payload);
    // A run goes out as six bytes: start, row, a zero, end. {300, 301, 3, 0} becomes 1, 44, 3, 0,
    // 1, 45. Three runs take 18 bytes, and two more pad the record to a multiple of four.
    const std::vector<_lsetdata> runs = {{10, 20, 1, 0}, {0, 7, 2, 0}, {300, 301, 3, 0}};
    const std::vector<PcodeRectsetData> boxes = {{1, 2, 3, 4}, {0x102, 0x304, 5, 6}};

    auto pattern = makeRecord<CPcodePutPattern>(MonoKind::PutPattern);
    pattern.opcode = kOpPattern;
    pattern.number = 7;
    auto mask = makeRecord<CPcodePatternMask>(MonoKind::PatternMask);
    mask.number = 7;
    auto glyph = makeRecord<CPcodeChar>(MonoKind::Char);
    glyph.y0 = 1;
    glyph.x0 = 0x102;
    glyph.x1 = 0x10A;
    glyph.y1 = 2;
    glyph.compression = kCompressRunLength;
    glyph.rowBytes = 2;
    glyph.data = packed.data();
    auto bitmap = glyph;
    bitmap.monoKind = MonoKind::Bitmap;
    bitmap.compression = kCompressREP3;
    auto lset = makeRecord<CPcodeSet>(MonoKind::Lset);
    lset.opcode = kOpLset;
    lset.count = 3;
    lset.elementBytes = 18;
    auto rectset = makeRecord<CPcodeSet>(MonoKind::Rectset_L);
    rectset.count = 2;
    auto rop = makeRecord<CPcodeLogicalFunc>(MonoKind::LogicalFunc);
    rop.rop = 0x88;

    struct Case {
        const char* name;
        CPcode* record;
        // Cases share records, so a case sets its phase or buffer just before it is written. Set
        // while the table is built, the phase would be 256 in both pattern cases.
        std::function<void()> setUp;
        Bytes bytes;
    };
    // A phase up to 255 fits the second byte of the head. At 256 the opcode is 0x10 higher (0xA4
    // becomes 0xB4), that byte is 0, and the phase follows as a word of its own: 0, 0, 1, 0.
    const std::vector<Case> cases = {
        {"pattern phase 255", &pattern, [&] { pattern.phase = 255; }, {0xA4, 0xFF, 0, 7}},
        {"pattern phase 256", &pattern, [&] { pattern.phase = 256; }, {0xB4, 0, 0, 7, 0, 0, 1, 0}},
        {"mask phase 255", &mask, [&] { mask.phase = 255; }, {0xA2, 0xFF, 0, 7}},
        {"mask phase 256", &mask, [&] { mask.phase = 256; }, {0xB2, 0, 0, 7, 0, 0, 1, 0}},
        {"run-length char", &glyph, [] {}, {0xC0, 1, 1, 2,  3, 2, 1, 0x0A, 0, 2, 0, 0,
                                            0,    0, 0, 10, 1, 2, 3, 4,    5, 6, 0, 0}},
        {"REP3 bitmap", &bitmap, [] {}, {0xC1, 1, 1, 2, 8, 2, 1, 0x0A, 0, 0, 0, 12, 1, 2, 3, 4, 5, 6, 0, 0}},
        {"line set of 3", &lset, [&] { lset.data = setBuffer(runs); }, {0xC5, 0, 0, 3, 0, 10, 1, 0, 0, 20, 0, 0,
                                                                        2,    0, 0, 7, 1, 44, 3, 0, 1, 45, 0, 0}},
        {"rectangle set of 2",
         &rectset,
         [&] { rectset.data = setBuffer(boxes); },
         {0xCC, 0, 0, 2, 0, 1, 0, 2, 3, 4, 1, 2, 3, 4, 5, 6}},
        {"raster operation 0x88", &rop, [] {}, {0xA0, 0xEE, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        PcodeJob job(64, 8);
        EXPECT_EQ(GetSize(c.record), c.bytes.size());
        EXPECT_EQ(written(job, {c.record}), c.bytes);
    }
    // A written set has given its buffer back.
    EXPECT_EQ(lset.data, nullptr);
    EXPECT_EQ(rectset.data, nullptr);
}

TEST(MonoPcodeRecords, SizesAndOpcodesOfTheFixedKinds)
{
    struct Case {
        MonoKind kind;
        uint8_t opcode;
        uint32_t size;
    };
    // Termination takes 5 bytes where the others here take 4, so a record's size cannot be assumed
    // to be a multiple of four.
    for (const Case& c : {Case{MonoKind::ClearPattern, 0xA8, 4}, Case{MonoKind::ClearPGIPattern, 0xA9, 4},
                          Case{MonoKind::BandEnd, 0xD2, 4}, Case{MonoKind::Termination, 0xCE, 5},
                          Case{MonoKind::CodeSeparator, 0xD3, 4}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const auto record = makeRecord<CPcode>(c.kind);
        EXPECT_EQ(GetOPcode(&record), c.opcode);
        EXPECT_EQ(GetSize(&record), c.size);
    }
    auto mask = makeRecord<CPcodeMask>(MonoKind::Mask);
    // The first mask value shares its word with the opcode and loses its top byte: 0x12345678 goes
    // out as 0x34, 0x56, 0x78. The second has a whole word.
    mask.first = 0x12345678;
    mask.second = 9;
    auto cache = makeRecord<CPcodeBitmapCache>(MonoKind::BitmapCache);
    // The first initializer copies the record's base part, which keeps the kind that makeRecord
    // set. The values rise byte by byte, so a misplaced field or a swapped byte shows in the
    // output.
    cache = CPcodeBitmapCache{cache, 1, 0x203, 0x405, 6, 7, 0x809, 0xA0B};
    auto box = makeRecord<CPcodeRectangle1>(MonoKind::Rectangle1);
    box = CPcodeRectangle1{box, 1, 0x203, 0x405, 6};
    auto strip = makeRecord<CPcodeRectangle2>(MonoKind::Rectangle2);
    strip = CPcodeRectangle2{strip, 9, 0x102};
    auto band = makeRecord<CPcode>(MonoKind::BandEnd);
    PcodeJob job(64, 8);
    EXPECT_EQ(written(job, {&mask, &cache, &box, &strip, &band}),
              (Bytes{0xA1, 0x34, 0x56, 0x78, 0, 0, 0, 9, 0xC7, 1, 2,    3, 4, 5, 6,    7, 8, 9,
                     0xA,  0xB,  0xC6, 1,    2, 3, 4, 5, 6,    0, 0xCD, 9, 1, 2, 0xD2, 0, 0, 0}));
}

TEST(MonoPcodeRecords, TheDualMirrorsAndComplementsTheBits)
{
    // Mirroring 0x88 (10001000) gives 00010001, whose complement is 11101110, or 0xEE. 0xCC and
    // 0xF0 are their own duals.
    for (const auto& [rop, dual] : std::vector<std::pair<uint8_t, uint8_t>>{
             {0xCC, 0xCC}, {0xF0, 0xF0}, {0x88, 0xEE}, {0xEE, 0x88}, {0xFF, 0x00}, {0x00, 0xFF}}) {
        EXPECT_EQ(DualRop(rop), dual) << int(rop);
    }
    for (int rop = 0; rop < 256; ++rop) {
        uint8_t expected = 0;
        for (int i = 0; i < 8; ++i) {
            expected = static_cast<uint8_t>(expected | (((rop >> (7 - i)) & 1) ^ 1) << i);
        }
        ASSERT_EQ(DualRop(static_cast<uint8_t>(rop)), expected) << rop;
    }
}

TEST(MonoPcodeRecords, RectanglesMergeAsTheRulesSay)
{
    struct Case {
        const char* name;
        uint16_t x0, x1;
        uint8_t y0, y1;
        Result result;
        CPcodeRectangle1 after;
    };
    const auto box = [](uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1) {
        auto r = makeRecord<CPcodeRectangle1>(MonoKind::Rectangle1);
        r.x0 = x0;
        r.x1 = x1;
        r.y0 = y0;
        r.y1 = y1;
        return r;
    };
    // x1 and y1 are inclusive, so rows 4 to 7 touch rows 0 to 3 and merge, while a start at row 5
    // leaves row 4 uncovered. That is refused with 0xFFFF and the record stays as it was.
    for (const Case& c :
         {Case{"rows below", 10, 20, 4, 7, 0, box(10, 20, 0, 7)},
          Case{"columns right", 21, 30, 0, 3, 0, box(10, 30, 0, 3)},
          Case{"columns left", 0, 9, 0, 3, 0, box(0, 20, 0, 3)},
          Case{"gap of a row", 10, 20, 5, 7, 0xFFFF, box(10, 20, 0, 3)},
          Case{"inside", 12, 14, 1, 2, 0, box(10, 20, 0, 3)}, Case{"around", 5, 25, 0, 9, 0, box(5, 25, 0, 9)}}) {
        SCOPED_TRACE(c.name);
        auto r = box(10, 20, 0, 3);
        EXPECT_EQ(SetRect(&r, c.x0, c.x1, c.y0, c.y1, 8), c.result);
        EXPECT_EQ(std::tuple(r.x0, r.x1, r.y0, r.y1), std::tuple(c.after.x0, c.after.x1, c.after.y0, c.after.y1));
    }
    struct StripCase {
        const char* name;
        uint16_t x0, x1;
        uint8_t y1;
        Result result;
        uint16_t X;
        uint8_t W;
    };
    // The strip starts as columns 100 to 109. Adding 110 to 119 widens it to 20; adding 90 to 105
    // moves its start to 90 and keeps the right edge, 20 again. Reaching column 400 would take 301
    // columns, more than the one-byte width holds.
    for (const StripCase& c :
         {StripCase{"right of it", 110, 119, 7, 0, 100, 20}, StripCase{"over its left", 90, 105, 7, 0, 90, 20},
          StripCase{"inside, right of X", 102, 104, 7, 0xFFFF, 100, 10},
          StripCase{"not full height", 110, 119, 6, 0xFFFF, 100, 10},
          StripCase{"too wide", 110, 400, 7, 0xFFFF, 100, 10}}) {
        SCOPED_TRACE(c.name);
        auto s = makeRecord<CPcodeRectangle2>(MonoKind::Rectangle2);
        s.x0 = 100;
        s.width = 10;
        // A strip stores no rows, so a rectangle must span the full band height to join it: rows 0
        // to 7 for height 8. Columns 102 to 104 are refused even though the strip covers them.
        EXPECT_EQ(SetRect(&s, c.x0, c.x1, 0, c.y1, 8), c.result);
        EXPECT_EQ(s.x0, c.X);
        EXPECT_EQ(s.width, c.W);
    }
}

// A p-code band whose fills and glyphs can be painted: the spread's fills
// read a pattern tile even under codes that ignore it (0xEE, the start
// code), and its glyphs the source colour (black here).
struct Band {
    explicit Band(int32_t rowBytes = 8, int32_t height = 8) : job(rowBytes, height)
    {
        job.addPattern(1, 32, 4, 1);
        EXPECT_EQ(manager.InitPcodeManager(3, &job.global), kOK);
        job.addPattern(2, 32, 1, 0);
        EXPECT_EQ(manager.MakePcodePutPatternColor(1, 0), kOK);
        EXPECT_EQ(manager.MakePcodePutImageColor(2, 0), kOK);
    }
    bool dot(const SpreadMode* mode, int y, int x) const
    {
        // The high bit of a byte is its leftmost dot: x = 20 is bit 3 of byte 2 in its row. The
        // mode must not be null, and y and x must lie inside the plane.
        return ((mode->raster[y * mode->rowBytes + x / 8] >> (7 - x % 8)) & 1) != 0;
    }

    // Member order matters: the manager is given pointers to the target and to the job's writer,
    // so it comes last and is destroyed first.
    PcodeJob job;
    CTargetType target;
    CPcodeManager manager{&target};
};

TEST(MonoPcodeRecords, PaintingStopsAtTheTermination)
{
    Band band;
    ASSERT_EQ(band.manager.MakePcodeRectangle(0, 7, 0, 0), kOK);
    ASSERT_EQ(band.manager.MakePcodeTermination(), kOK);
    band.manager.RectClear();
    ASSERT_EQ(band.manager.MakePcodeRectangle(16, 23, 4, 4), kOK);
    ASSERT_EQ(band.manager.PcodeSpread(), kOK);
    EXPECT_TRUE(band.dot(band.manager.GetSMode(), 0, 3));
    EXPECT_FALSE(band.dot(band.manager.GetSMode(), 4, 20));
    EXPECT_EQ(band.manager.GetInBand(), 1);
}

TEST(MonoPcodeRecords, RasterOperationPaintsAsRecorded)
{
    Band band;
    ASSERT_EQ(band.manager.MakePcodeLogicalFunc(0x88), kOK);
    ASSERT_EQ(band.manager.PcodeSpread(), kOK);
    // Painting uses the recorded code 0x88 itself; its dual 0xEE belongs to the written record.
    EXPECT_EQ(band.manager.GetSMode()->logicalFunc, logicalFuncTable[0x88]);
}

TEST(MonoPcodeRecords, PgiBitmapCopiesTheBandIntoTheNewPlane)
{
    Band band;
    ASSERT_EQ(band.manager.MakePcodeRectangle(0, 7, 0, 0), kOK);
    Bytes one = {0x80};
    Bytes two = {0x01};
    // From column 32 on, 0x80 is dot 32 and 0x01 is dot 39. The planes get different dots, so
    // swapped planes would fail the checks on row 2.
    ASSERT_EQ(band.manager.MakePcodePGIBitmap(32, 39, 2, 2, one.data(), two.data(), 1, 0), kOK);
    ASSERT_EQ(band.manager.PcodeSpread(), kOK);
    // The second plane starts as a copy of the first, which is how the rectangle on row 0 gets
    // there.
    const SpreadMode* second = band.manager.GetSModePGI();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(band.dot(second, 0, 5));  // painted before the PGI record
    EXPECT_TRUE(band.dot(band.manager.GetSMode(), 2, 32));
    EXPECT_FALSE(band.dot(band.manager.GetSMode(), 2, 39));
    EXPECT_FALSE(band.dot(second, 2, 32));
    EXPECT_TRUE(band.dot(second, 2, 39));
}

TEST(MonoPcodeRecords, CacheRecordsOutsideTheirCellPaintNothing)
{
    // Against a 12 x 3 cell: placements made on a written band, a painted
    // band, and a band whose cell shrank after the record was made (or was
    // never registered), which its painting finds.
    struct Case {
        const char* name;
        uint8_t srcRow;
        uint16_t srcColumn;
        uint16_t x1;
        uint16_t number;
        bool shrink;
        Result made;
        Result painted;
    };
    for (const bool painted : {false, true}) {
        // Placements cover rows 0 and 1 from column 10. The first reads cell rows 1 to 2 and
        // columns 2 to 5, which fits. Source row 2 would also need row 3, and six columns from
        // source column 7 would need column 12, both one past the end.
        for (const Case& c : {Case{"inside", 1, 2, 13, 5, false, kOK, kOK},
                              Case{"rows past the cell", 2, 0, 10, 5, false, kBadArg, kOK},
                              Case{"columns past the cell", 0, 7, 15, 5, false, kBadArg, kOK},
                              Case{"cell shrank", 1, 2, 13, 5, true, kOK, kBadArg},
                              Case{"not registered", 0, 0, 10, 6, false, kOK, kBadArg}}) {
            SCOPED_TRACE(testing::Message() << c.name << (painted ? ", painted band" : ""));
            // In these two cases the final PcodeSpread has to find the bad cell, so they suit just
            // a band that is not painted yet.
            if (painted && (c.shrink || c.number == 6)) {
                continue;
            }
            Band band;
            band.job.addCell(5, 12, 3, Bytes(6, 0xFF));
            if (painted) {
                ASSERT_EQ(band.manager.PcodeSpread(), kOK);
            }
            const PcodeSetNro source{c.srcRow, c.srcColumn};
            // Taken before the placement, to show that a refused record adds nothing to the band.
            const uint64_t size = band.manager.GetTotalSize();
            ASSERT_EQ(band.manager.MakePcodePutImage(10, c.x1, 0, 1, c.number, &source), c.made);
            if (c.made != kOK) {
                EXPECT_EQ(band.manager.GetTotalSize(), size);
                EXPECT_FALSE(band.manager.IsLost());
            }
            if (c.shrink) {
                band.job.cells->cells[0].height = 2;
            }
            EXPECT_EQ(band.manager.PcodeSpread(), c.painted);
            if (c.painted == kOK) {
                // Row 1, column 13 is the last dot of the good placement; after a refused one it
                // must be blank.
                EXPECT_EQ(band.dot(band.manager.GetSMode(), 1, 13), c.made == kOK);
                EXPECT_FALSE(band.dot(band.manager.GetSMode(), 2, 13));
            } else {
                // The band is lost: later records are refused and their data freed.
                EXPECT_TRUE(band.manager.IsLost());
                // A failed painting gives up the whole band: its plane is gone, and a second
                // PcodeSpread answers kMemFull where the first gave kBadArg.
                EXPECT_EQ(band.manager.GetSMode(), nullptr);
                EXPECT_EQ(band.manager.MakePcodeRectangle(0, 7, 0, 0), kMemFull);
                EXPECT_EQ(band.manager.MakePcodeLset(1, heapCopy(Bytes(10, 0))), kMemFull);
                EXPECT_EQ(band.manager.PcodeSpread(), kMemFull);
            }
        }
    }
}

}  // namespace
}  // namespace render::mono
