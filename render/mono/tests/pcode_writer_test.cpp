// The job's p-code writer: limits and coefficients, band raster records
// (decoded back to the band), registrations and their budgets, and the
// order of what a band end and a page end send.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mono_stream/mono_stream.h"
#include "render/core/memory.h"
#include "render/mono/band_table.h"
#include "render/mono/font_cache.h"
#include "render/mono/pcode_global.h"
#include "render/mono/pcode_manager.h"
#include "render/mono/spread_mode.h"
#include "render_standin/render_standin.h"
#include "test_support/pcode_capture.h"

namespace render::mono {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t be32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// A linear congruential generator, so a seed gives the same bytes on every run. The byte is taken
// from bits 16 to 23, because the lowest bits of such a generator repeat quickly. The results
// serve as planes that do not compress.
Bytes randomBytes(size_t n, uint32_t seed)
{
    Bytes out(n);
    for (auto& b : out) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return out;
}

// A writer made as a job makes it, on a capture, with a page started.
struct Writer {
    explicit Writer(uint16_t memory = 4, uint32_t flags = 0, int32_t rowBytes = 8, int32_t bandHeight = 4,
                    int32_t bands = 2)
    {
        EXPECT_EQ(global.InitPcodeGlobal(test_support::PcodeCapture::callback, memory, 1 << 30, capture.user(), flags),
                  kOK);
        // The page width is passed as its last column: 8 row bytes give 64 dots and so 63.
        EXPECT_EQ(global.VORAPcodeStartPage(rowBytes * 8 - 1, rowBytes, bandHeight, bands), kOK);
    }
    mono_stream::Reading read() const { return mono_stream::readStream(capture.calls); }

    // The capture is declared before the writer that calls back into it, so it is destroyed later.
    test_support::PcodeCapture capture;
    CMonoPcodeGlobal global;
};

// The mode borrows the vector's storage, so the vector must outlive it and must not be resized
// meanwhile. Fields not set here stay zero.
SpreadMode planeOf(Bytes& raster, int32_t rowBytes, int32_t bandHeight)
{
    SpreadMode mode{};
    mode.raster = raster.data();
    mode.rowBytes = rowBytes;
    mode.height = bandHeight;
    mode.depth = 1;
    return mode;
}

TEST(MonoPcodeWriter, CoefficientsFollowTheTypeFlags)
{
    struct Case {
        uint32_t flags;
        uint8_t expected[kCoefCount];
    };
    // Bit 0x800 selects the other coefficient table. Adding 0x10 shows in the capabilities but
    // leaves the table the same.
    for (const Case& c : {Case{0x800, {21, 120, 85, 8, 8, 36, 10}}, Case{0, {21, 30, 20, 9, 9, 36, 10}},
                          Case{0x810, {21, 120, 85, 8, 8, 36, 10}}}) {
        SCOPED_TRACE(c.flags);
        Writer w(4, c.flags);
        EXPECT_EQ(Bytes(w.global.GetExpandCoeff(), w.global.GetExpandCoeff() + kCoefCount),
                  Bytes(c.expected, c.expected + kCoefCount));
        EXPECT_EQ(w.global.GetCapabilities(), c.flags);
    }
}

TEST(MonoPcodeWriter, LimitSizeIsTheMemoryShareButAtMostHalfABand)
{
    struct Case {
        uint16_t memory;
        int32_t rowBytes, bandHeight, bands, expected;
    };
    // The limit is the smaller of memory / bands and half a band. 4 MB over 100 bands is 41943, so
    // half of 600 x 64, 19200, wins. 1 MB over 110 bands is 9532, below the half band of 19840.
    // 4096 MB is 2^32 bytes, which 32 bits would hold as 0.
    for (const Case& c : {Case{4, 600, 64, 100, 19200}, Case{1, 620, 64, 110, 9532},
                          // Memory past 2047 MB would wrap a 32-bit shift.
                          Case{4096, 620, 64, 110, 19840}, Case{65535, 8, 4, 1, 16}}) {
        SCOPED_TRACE(c.memory);
        Writer w(c.memory, 0, c.rowBytes, c.bandHeight, c.bands);
        EXPECT_EQ(w.global.GetLimitSize(), c.expected);
    }
}

TEST(MonoPcodeWriter, BandRasterRecordsDecodeToTheBand)
{
    constexpr int32_t kRowBytes = 8;
    constexpr int32_t kHeight = 4;
    constexpr size_t S = kRowBytes * kHeight;
    struct Case {
        const char* name;
        Bytes plane;
        Bytes plane2;  // empty: mono
        uint8_t kind;
        size_t length;  // 0: as compressed
    };
    // Constant planes compress, the random ones do not. An uncompressed mono band takes its 32
    // plane bytes and 8 more, 40; two planes take 64 and 16, 80. Mono has one kind for plain and
    // one for compressed data, while the PGI cases share 0xE0 whichever planes shrink.
    const Case cases[] = {
        {"mono refused", randomBytes(S, 1), {}, 0xD0, S + 8},
        {"mono compressed", Bytes(S, 0), {}, 0xD1, 0},
        {"PGI both refused", randomBytes(S, 2), randomBytes(S, 3), 0xE0, 2 * S + 16},
        {"PGI compressed", Bytes(S, 0), Bytes(S, 0xFF), 0xE0, 0},
        {"PGI mixed", Bytes(S, 0), randomBytes(S, 4), 0xE0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer w(4, 0, kRowBytes, kHeight, 2);
        Bytes a = c.plane;
        Bytes b = c.plane2;
        SpreadMode first = planeOf(a, kRowBytes, kHeight);
        SpreadMode second = planeOf(b, kRowBytes, kHeight);
        EXPECT_EQ(w.global.PcodeWriteBand(&first, b.empty() ? nullptr : &second, 1), kOK);
        const mono_stream::Reading reading = w.read();
        // gtest evaluates the streamed message just when the check fails, so front() is not called
        // on an empty error list.
        ASSERT_TRUE(reading.ok()) << reading.errors.front();
        ASSERT_EQ(reading.blocks.size(), 1u);
        const mono_stream::Block& block = reading.blocks[0];
        EXPECT_EQ(block.band, 1);
        EXPECT_EQ(block.calls, 1u);
        EXPECT_TRUE(block.checksumOk);
        if (c.length != 0) {
            EXPECT_EQ(block.length, c.length);
        } else if (c.kind == 0xD1) {
            EXPECT_EQ(block.length, be32(&block.bytes[4]) + 28);
        }
        const mono_stream::BandRaster r = mono_stream::decodeBandRaster(block.bytes, kRowBytes, kHeight);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_TRUE(r.ok()) << r.errors.front();
        EXPECT_EQ(r.plane, c.plane);
        EXPECT_EQ(r.plane2, c.plane2);
        EXPECT_FALSE(w.global.PageLostBand());
    }
}

TEST(MonoPcodeWriter, APGIBandWithoutItsWorkAreaIsLostNotSent)
{
    Writer w(4, 0, 8, 4, 2);
    Bytes a(32, 0);
    Bytes b(32, 0);
    SpreadMode first = planeOf(a, 8, 4);
    SpreadMode second = planeOf(b, 8, 4);
    // The next allocation fails. PcodeWriteBand still answers kOK, so the loss shows in
    // PageLostBand and in the absence of calls, not in the result.
    render_standin::failAllocation(1);
    EXPECT_EQ(w.global.PcodeWriteBand(&first, &second, 0), kOK);
    render_standin::failAllocation(0);
    EXPECT_TRUE(w.capture.calls.empty());
    EXPECT_TRUE(w.global.PageLostBand());
    // The next page starts with no lost band.
    w.global.VORAPcodeEndPage();
    EXPECT_EQ(w.global.VORAPcodeStartPage(63, 8, 4, 2), kOK);
    EXPECT_FALSE(w.global.PageLostBand());
}

// A glyph cell as the cache makes it: rows it owns (VORAMem_Alloc).
struct Glyph {
    Glyph(int16_t width, int16_t height, const Bytes& rows, uint16_t number)
    {
        auto* bits = static_cast<uint8_t*>(VORAMem_Alloc(uint32_t(rows.size()), 0));
        if (bits != nullptr) {
            std::memcpy(bits, rows.data(), rows.size());
        }
        cell = makeOwned<CImageCell>(width, height, bits, DRPoint{0, 0}, 0);
        // The allocation-failure test builds glyphs too, so either allocation may fail. Without a
        // cell the rows have no holder and are freed at once; otherwise the destructor frees them
        // through the cell.
        if (cell == nullptr) {
            VORAMem_Free(bits);
        } else {
            cell->SetNumber(number);
        }
    }
    ~Glyph()
    {
        if (cell != nullptr) {
            VORAMem_Free(cell->GetImage());
        }
    }
    Owned<CImageCell> cell;
};

TEST(MonoPcodeWriter, RegistrationsCountTheirRecordsAndSendThem)
{
    Writer w;
    Glyph oneRow(20, 1, {0xAA, 0x55, 0xF0}, 7);
    EXPECT_EQ(w.global.VORAPcodeImageCache(oneRow.cell.get()), kOK);
    // 20 dots need 3 bytes, so the record is 8 bytes of head, 3 of rows and 1 of padding. The
    // checksum word is not counted and is cut off in the comparison below.
    EXPECT_EQ(w.global.GetPendingImageBytes(), 12u);
    // The raw registration has its own copy: the cell keeps its rows.
    ASSERT_NE(oneRow.cell->GetImage(), nullptr);
    uint8_t* rows = nullptr;
    EXPECT_EQ(w.global.VORAPcodeGetImage(7, &rows), kOK);
    EXPECT_NE(rows, oneRow.cell->GetImage());
    EXPECT_EQ(Bytes(rows, rows + 3), (Bytes{0xAA, 0x55, 0xF0}));

    Bytes tile(32 * 32 / 8, 0x3C);
    EXPECT_EQ(w.global.VORAPcodePatternCache(32, 32, tile.data(), 9), kOK);
    EXPECT_EQ(w.global.GetPendingPatternBytes(), 136u);
    EXPECT_EQ(w.global.RegisterCache(), kOK);
    const mono_stream::Reading reading = w.read();
    ASSERT_TRUE(reading.ok());
    ASSERT_EQ(reading.blocks.size(), 2u);
    EXPECT_EQ(Bytes(reading.blocks[0].bytes.begin(), reading.blocks[0].bytes.end() - 4),
              (Bytes{0xAB, 20, 1, 0x00, 0, 7, 0, 0, 0xAA, 0x55, 0xF0, 0}));
    const Bytes& pattern = reading.blocks[1].bytes;
    ASSERT_EQ(pattern.size(), 140u);
    // The second byte is the width in units of 32 dots, so 32 goes out as 1.
    EXPECT_EQ(Bytes(pattern.begin(), pattern.begin() + 8), (Bytes{0xAC, 0x01, 0x00, 0x20, 0, 9, 0, 0}));
    EXPECT_EQ(w.global.GetPendingImageBytes(), 0u);
    EXPECT_EQ(w.global.GetPendingPatternBytes(), 0u);
}

TEST(MonoPcodeWriter, RunLengthRegistrationsExpandIntoTheCallersBlock)
{
    Writer w;
    Bytes rows(16 * 2, 0);
    // One 0xFF and 31 zeros shrink when run-length coded, so this cell is sent compressed: byte 3
    // of its record is 0x0F, where a raw one has 0.
    rows[0] = 0xFF;
    Glyph glyph(16, 16, rows, 3);
    EXPECT_EQ(w.global.VORAPcodeImageCache(glyph.cell.get()), kOK);
    // The cell keeps its rows beside the compressed copy.
    EXPECT_NE(glyph.cell->GetImage(), nullptr);
    uint8_t* out = nullptr;
    // A compressed cell is expanded into a new block that the caller has to free. For a raw cell
    // the pointer leads to the writer's own copy, which the caller leaves alone.
    ASSERT_EQ(w.global.VORAPcodeGetImage(3, &out), kOK);
    EXPECT_EQ(Bytes(out, out + rows.size()), rows);
    VORAMem_Free(out);
    EXPECT_EQ(w.global.VORAPcodeGetImage(4, &out), kBadArg);
    EXPECT_EQ(w.global.RegisterCache(), kOK);
    const mono_stream::Reading reading = w.read();
    ASSERT_TRUE(reading.ok());
    ASSERT_EQ(reading.blocks.size(), 1u);
    EXPECT_EQ(reading.blocks[0].bytes[3], 0x0F);
}

TEST(MonoPcodeWriter, BudgetsSetTheLimitToZero)
{
    struct Case {
        const char* name;
        int32_t rowBytes, bandHeight;
        // The memory case needs 3856 patterns, since 3855 x 136 is 524280, 8 bytes short of the
        // half. The other case stops at the 512 bytes of its 8 x 64 band: three patterns are 408
        // bytes, four are 544.
        uint64_t patternsToLimit;
    };
    // 1 MB: half is 524288 bytes; 136 bytes a 32 x 32 pattern.
    for (const Case& c : {Case{"memory", 4096, 255, (524288 + 135) / 136}, Case{"band raster", 8, 64, 4}}) {
        SCOPED_TRACE(c.name);
        Writer w(1, 0, c.rowBytes, c.bandHeight, 1);
        Bytes tile(128, 0x11);
        uint64_t n = 0;
        // The bound ends the loop if the limit does not reach 0. The registration that uses up the
        // budget is still accepted, so a caller learns of it from the limit and not from a failed
        // call.
        while (w.global.GetLimitSize() != 0 && n < 10000) {
            ASSERT_EQ(w.global.VORAPcodePatternCache(32, 32, tile.data(), static_cast<uint16_t>(n)), kOK);
            ++n;
        }
        EXPECT_EQ(n, c.patternsToLimit);
        EXPECT_TRUE(w.global.VORAPcodeCheckCacheSize());
        EXPECT_EQ(w.global.VORAPcodeCheckLimitSize(), 1);
    }
}

TEST(MonoPcodeWriter, PatternWidthsTheRecordCannotCarryAreRefused)
{
    Writer w;
    Bytes tile(8192, 0);
    // A width must be a nonzero multiple of 32 and, counted in units of 32, fit one byte. 8192 /
    // 32 is 256 and is refused; 8160 / 32 is 255, the widest that fits.
    for (const uint16_t width : {0, 8, 33, 8192}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(w.global.VORAPcodePatternCache(width, 1, tile.data(), 1), kBadArg);
    }
    EXPECT_EQ(w.global.VORAPcodePatternCache(8160, 1, tile.data(), 1), kOK);
    EXPECT_EQ(w.global.VORAPcodePGIPatternCache(32, 1, tile.data(), nullptr, 1), kBadArg);
}

TEST(MonoPcodeWriter, DeletingANumberMarksOnlyTheFirstRegisteredCell)
{
    Writer w;
    Glyph a(8, 1, {0x80}, 5);
    Glyph b(8, 1, {0x40}, 5);
    ASSERT_EQ(w.global.VORAPcodeImageCache(a.cell.get()), kOK);
    ASSERT_EQ(w.global.VORAPcodeImageCache(b.cell.get()), kOK);
    w.global.PcodeDeleteImageCache(5, 0);
    EXPECT_EQ(w.global.PcodeCountImageCache(), 1u);
    uint8_t* rows = nullptr;
    ASSERT_EQ(w.global.VORAPcodeGetImage(5, &rows), kOK);
    // A deleted cell leaves the count but can still be looked up: 0x80 comes from a, not b. The
    // second delete meets a again, already marked, so the count stays 1.
    EXPECT_EQ(rows[0], 0x80);
    w.global.PcodeDeleteImageCache(5, 1);
    EXPECT_EQ(w.global.PcodeCountImageCache(), 1u);
}

// A band manager on the writer with one rectangle of pattern 2.
struct Band {
    Band(CMonoPcodeGlobal& writer, uint16_t band)
    {
        made = manager.InitPcodeManager(band, &writer);
        // made keeps the first failure and the later calls are skipped, so the test that builds
        // the band decides whether a failure matters.
        made = made != kOK ? made : manager.MakePcodePutPatternColor(2, 0);
        made = made != kOK ? made : manager.MakePcodeRectangle(0, 15, 0, 1);
    }
    Result made;
    render::CTargetType target;
    CPcodeManager manager{&target};
};

TEST(MonoPcodeWriter, ABandEndSendsImagesThenPatternsThenItsCode)
{
    Writer w;
    Glyph glyph(8, 1, {0x80}, 1);
    ASSERT_EQ(w.global.VORAPcodeImageCache(glyph.cell.get()), kOK);
    Bytes tile(4, 0xFF);
    ASSERT_EQ(w.global.VORAPcodePatternCache(32, 1, tile.data(), 2), kOK);
    Band band(w.global, 0);
    ASSERT_EQ(band.made, kOK);
    // The band's code names images and patterns by number, so they have to reach the printer
    // before it.
    EXPECT_EQ(w.global.VORAPcodeEndBand(&band.manager), kOK);
    const mono_stream::Reading reading = w.read();
    ASSERT_TRUE(reading.ok());
    ASSERT_GE(reading.blocks.size(), 3u);
    EXPECT_EQ(reading.blocks[0].bytes[0], 0xAB);
    EXPECT_EQ(reading.blocks[1].bytes[0], 0xAC);
    const mono_stream::BandCode code = mono_stream::decodeRecords(
        mono_stream::bandCode(mono_stream::Reading{{reading.blocks.begin() + 2, reading.blocks.end()}, {}}, 0));
    EXPECT_TRUE(code.ok());
    EXPECT_FALSE(code.records.empty());
}

TEST(MonoPcodeWriter, ARasterPageSendsNoPatternsAndForgetsTheirCount)
{
    Writer w(4, 0, 8, 4, 2);
    Bytes tile(4, 0xFF);
    ASSERT_EQ(w.global.VORAPcodePatternCache(32, 1, tile.data(), 2), kOK);
    Band band(w.global, 0);
    ASSERT_EQ(band.made, kOK);
    // Once painted, the band goes out as a raster that already contains the pattern's dots. The
    // tile is then not needed in the stream, and its pending bytes are dropped.
    ASSERT_EQ(band.manager.PcodeSpread(), kOK);
    EXPECT_EQ(w.global.VORAPcodeEndBand(&band.manager), kOK);
    EXPECT_EQ(w.global.GetPendingPatternBytes(), 0u);
    const mono_stream::Reading reading = w.read();
    ASSERT_TRUE(reading.ok());
    ASSERT_EQ(reading.blocks.size(), 1u);
    const mono_stream::BandRaster r = mono_stream::decodeBandRaster(reading.blocks[0].bytes, 8, 4);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.plane[0], 0xFF);
    EXPECT_EQ(r.plane[1], 0xFF);
    EXPECT_EQ(r.plane[2], 0x00);
}

TEST(MonoPcodeWriter, AClearRequestedWhileTheLastBandIsPaintedGoesOutAfterIt)
{
    Writer w(4, 0, 8, 4, 1);
    Glyph glyph(8, 1, {0x80}, 6);
    ASSERT_EQ(w.global.VORAPcodeImageCache(glyph.cell.get()), kOK);
    ASSERT_EQ(w.global.RegisterCache(), kOK);
    w.global.VORAPcodeEndPage();
    ASSERT_EQ(w.global.VORAPcodeStartPage(63, 8, 4, 1), kOK);
    // Dropping the calls so far leaves the second page alone in the reading: the band's raster,
    // the pattern clears, then the clear of image 6.
    w.capture.calls.clear();
    Bytes tile(4, 0xFF);
    ASSERT_EQ(w.global.VORAPcodePatternCache(32, 1, tile.data(), 2), kOK);
    Band band(w.global, 0);
    ASSERT_EQ(band.made, kOK);
    ASSERT_EQ(band.manager.PcodeSpread(), kOK);
    // A clear for a painted band is not told in the band's code.
    EXPECT_EQ(band.manager.MakePcodeClearImage(6), kOK);
    EXPECT_EQ(w.global.VORAPcodeEndBand(&band.manager), kOK);
    EXPECT_EQ(w.global.VORAPcodeClearCache(&band.manager), kOK);
    const mono_stream::Reading reading = w.read();
    ASSERT_TRUE(reading.ok());
    ASSERT_EQ(reading.blocks.size(), 3u);
    // The last four bytes are the sum of those before them: 0xA8 + 0xA9 is 0x151.
    EXPECT_EQ(reading.blocks[1].bytes, (Bytes{0xA8, 0, 0, 0, 0xA9, 0, 0, 0, 0, 0, 0x01, 0x51}));
    EXPECT_EQ(reading.blocks[2].bytes, (Bytes{0xAA, 0, 0, 6, 0, 0, 0, 0xB0}));
    w.global.VORAPcodeEndPage();
    uint8_t* rows = nullptr;
    EXPECT_EQ(w.global.VORAPcodeGetImage(6, &rows), kBadArg);
}

TEST(MonoPcodeWriter, EndPageBetweenPagesChangesNothing)
{
    Writer w;
    // The second call finds no page open and must change nothing. Without a page the sizes read -1
    // and there is no work buffer.
    w.global.VORAPcodeEndPage();
    w.global.VORAPcodeEndPage();
    EXPECT_EQ(w.global.GetWidth(), -1);
    EXPECT_EQ(w.global.GetWidthRow(), -1);
    EXPECT_EQ(w.global.GetBandHeight(), -1);
    EXPECT_EQ(w.global.GetWorkBuf(), nullptr);
}

TEST(MonoPcodeWriter, PageWidthAndClearAllBlocks)
{
    Writer w(4, 0, 8, 4, 2);
    Band band(w.global, 1);
    // Without a manager the block goes to band 0, while the page width below goes to its manager's
    // band, 1, and carries the last column, 63.
    EXPECT_EQ(w.global.VORAPcodeClearAllImage(nullptr), kOK);
    EXPECT_EQ(w.global.VORAPcodePageWidth(&band.manager), kOK);
    const mono_stream::Reading reading = w.read();
    ASSERT_TRUE(reading.ok());
    ASSERT_EQ(reading.blocks.size(), 2u);
    EXPECT_EQ(reading.blocks[0].band, 0);
    EXPECT_EQ(reading.blocks[0].bytes, (Bytes{0xAE, 0, 0, 0, 0, 0, 0, 0xAE}));
    EXPECT_EQ(reading.blocks[1].band, 1);
    EXPECT_EQ(reading.blocks[1].bytes, (Bytes{0xF0, 0, 0, 63, 0, 0, 0x01, 0x2F}));
}

TEST(MonoPcodeWriter, EveryAllocationFailureLeavesNothingBehind)
{
    uint64_t n = 1;
    // Round n makes the n-th allocation fail, so the failure moves through the script one request
    // at a time until a round ends without reaching it.
    for (;; ++n) {
        SCOPED_TRACE(n);
        {
            // The inner block destroys the writer and what was built on it before the failure is
            // switched off, so cleanup after a failed step is part of the round.
            render_standin::failAllocation(n);
            test_support::PcodeCapture capture;
            CMonoPcodeGlobal global;
            if (global.InitPcodeGlobal(test_support::PcodeCapture::callback, 4, 1 << 30, capture.user(), 0) == kOK &&
                global.VORAPcodeStartPage(63, 8, 4, 2) == kOK && global.InitBandTbl(2) == kOK) {
                Glyph glyph(16, 4, Bytes(8, 0xF0), 1);
                if (glyph.cell != nullptr) {
                    // Results are ignored from here on: a step may fail, and the ones after it
                    // must cope with that.
                    global.VORAPcodeImageCache(glyph.cell.get());
                }
                Bytes tile(4, 0xFF);
                global.VORAPcodePatternCache(32, 1, tile.data(), 2);
                global.VORAPcodePGIPatternCache(32, 1, tile.data(), tile.data(), 3);
                Band band(global, 0);
                Bytes a(32, 0x0F);
                Bytes b(32, 0xF0);
                SpreadMode first = planeOf(a, 8, 4);
                SpreadMode second = planeOf(b, 8, 4);
                global.PcodeWriteBand(&first, &second, 1);
                if (band.made == kOK) {
                    global.VORAPcodeEndBand(&band.manager);
                }
                global.RegisterCache();
                global.VORAPcodeEndPage();
            }
        }
        // Read after the cleanup and before the failure is reset. False means the script needed
        // fewer than n allocations, so there is none left to fail.
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        if (!failed) {
            break;
        }
    }
    // The script reached its page end: the writer, its work areas, the registrations and the band's records.
    EXPECT_GT(n, 15u);
}

}  // namespace
}  // namespace render::mono
