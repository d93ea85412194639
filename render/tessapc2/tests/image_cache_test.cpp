// TessaPC2's glyph cache over the stand-in encoders: cell numbers, refused
// stores, blank cells, placements cut at band borders, the download records
// and their run-length trial, the ClearImage band, and the bitmap road for
// clips that are not rectangles, cells past 255 pixels and cells the page's
// download no longer carries.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "pc2_job.h"
#include "render/core/font_cache.h"
#include "render/pcode/image_cache.h"
#include "replay_cells.h"
#include "test_support/pcode_replay.h"

namespace {

using pc2_test::Job;
using pc2_test::occurrences;

constexpr uint16_t kBad = vora::kVoraBadArgument;
constexpr uint16_t kNoMemory = vora::kVoraNoMemory;

// Rows of a w x h glyph, byte i of the rows being seed + 37 i (so rows
// differ and the run-length form is not smaller), or all one byte.
std::vector<uint8_t> glyph(int32_t w, int32_t h, uint8_t seed, bool sameRows = false)
{
    std::vector<uint8_t> rows(static_cast<size_t>((w + 7) / 8) * static_cast<size_t>(h));
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i] = sameRows ? seed : static_cast<uint8_t>(seed + 37 * i);
    }
    return rows;
}

// A job with a slot table of 32 and an open page under the unit matrix.
struct GlyphJob : Job {
    explicit GlyphJob(uint32_t flags = 0, int32_t bandHeight = 20, uint16_t mode = 0) : Job(99, 99, bandHeight, flags)
    {
        EXPECT_EQ(VORASetImageCacheInfo(32, handle), 0);
        open(mode);
    }
    render::CFontCache* cache() const { return job()->fontCache.get(); }
    uint16_t store(uint16_t slot, int32_t w, int32_t h, std::vector<uint8_t> rows)
    {
        return VORASetImageCache(0, static_cast<int16_t>(w), static_cast<int16_t>(h), 0, rows.data(), slot, handle);
    }
    std::string closeAndDump(int mode = 0, bool data = false)
    {
        EXPECT_EQ(VORAClosePage(handle), 0);
        std::vector<std::string> args{"--mode", std::to_string(mode)};
        if (data) {
            args.emplace_back("--data");
        }
        const test_support::CommandResult r = capture.dump(args);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        return r.out;
    }
};

TEST(TessaPC2Cache, ACellTakesItsSlotThenTheSlotCountMoreUntilPast65535)
{
    GlyphJob job;
    for (const uint16_t number : {5, 37, 69}) {
        ASSERT_EQ(job.store(5, 8, 16, glyph(8, 16, 1)), 0);
        EXPECT_EQ(job.cache()->GetImageCache(5)->GetNumber(), number);
    }
    job.cache()->GetImageCache(5)->SetNumber(65530);
    ASSERT_EQ(job.store(5, 8, 16, glyph(8, 16, 1)), 0);
    EXPECT_EQ(job.cache()->GetImageCache(5)->GetNumber(), 5);
    job.closeAndDump();
}

// Every refusal keeps the slot's cell, and the printer is not told to
// release it.
TEST(TessaPC2Cache, ARefusedStoreKeepsTheSlotAndRecordsNoClearImage)
{
    struct Case {
        const char* name;
        vora::VORAMatrix matrix;
        int32_t w, h;
        uint16_t slot;
        uint16_t result;
    };
    const Case cases[] = {
        {"45 degrees", {1, 1, -1, 1, 50, 0}, 8, 8, 5, kNoMemory},
        {"width 249", {1, 0, 0, 1, 0, 0}, 249, 8, 5, kBad},
        {"height 0", {1, 0, 0, 1, 0, 0}, 8, 0, 5, kBad},
        {"slot 32", {1, 0, 0, 1, 0, 0}, 8, 8, 32, kBad},
    };
    for (const uint32_t flags : {0u, 0x2u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", flags " << flags);
            GlyphJob job(flags);
            ASSERT_EQ(job.store(5, 8, 8, glyph(8, 8, 3)), 0);
            ASSERT_EQ(VORAPutImageCache(10, 10, 5, job.handle), 0);
            const render::CImageCell* before = job.cache()->GetImageCache(5);
            vora::VORAMatrix matrix = c.matrix;
            ASSERT_EQ(VORASetMatrix(&matrix, job.handle), 0);
            EXPECT_EQ(job.store(c.slot, c.w, c.h, glyph(std::max(c.w, 1), std::max(c.h, 1), 3)), c.result);
            EXPECT_EQ(job.cache()->GetImageCache(5), before);
            EXPECT_EQ(occurrences(job.closeAndDump(), "ClearImage"), 0u);
        }
    }
}

TEST(TessaPC2Cache, PlacingNeedsACellAndAnOpenPage)
{
    GlyphJob job;
    EXPECT_EQ(VORAPutImageCache(0, 0, 3, job.handle), kBad);
    EXPECT_EQ(VORAPutImageCache(0, 0, 40, job.handle), kBad);
    ASSERT_EQ(job.store(3, 8, 8, glyph(8, 8, 3)), 0);
    ASSERT_EQ(VORAClosePage(job.handle), 0);
    EXPECT_EQ(VORAPutImageCache(0, 0, 3, job.handle), kBad);
    EXPECT_EQ(VORASetImageCache(0, 8, 8, 1, glyph(8, 8, 3).data(), 3, job.handle), kBad);
    EXPECT_EQ(VORAClearImageCache(3, job.handle), kBad);
    // Before the slot table exists no slot does.
    Job bare(99, 99, 20);
    bare.open();
    std::vector<uint8_t> rows = glyph(8, 8, 3);
    EXPECT_EQ(VORASetImageCache(0, 8, 8, 1, rows.data(), 0, bare.handle), kBad);
    EXPECT_EQ(VORAPutImageCache(0, 0, 0, bare.handle), kBad);
    EXPECT_EQ(VORAClearImageCache(0, bare.handle), 0);
    ASSERT_EQ(VORAClosePage(bare.handle), 0);
}

// Positions far past any page saturate in 1/16 pixel and miss the clip.
TEST(TessaPC2Cache, APlacementFarOffThePageRecordsNothing)
{
    GlyphJob job;
    ASSERT_EQ(job.store(1, 8, 8, glyph(8, 8, 1)), 0);
    for (const int32_t far : {INT32_MAX, INT32_MIN, 1 << 28}) {
        EXPECT_EQ(VORAPutImageCache(far, far, 1, job.handle), 0);
        EXPECT_EQ(VORAPutImageCache(far, 10, 1, job.handle), 0);
    }
    vora::VORAMatrix scaled{30000, 0, 0, 30000, 0, 0};
    ASSERT_EQ(VORASetMatrix(&scaled, job.handle), 0);
    EXPECT_EQ(VORAPutImageCache(1 << 20, 1 << 20, 1, job.handle), 0);
    EXPECT_EQ(occurrences(job.closeAndDump(), "PutImage"), 0u);
}

TEST(TessaPC2Cache, ABlankCellIsNeverSentAndItsPlacementRecordsNothing)
{
    GlyphJob job;
    ASSERT_EQ(job.store(2, 1, 1, {0x00}), 0);
    ASSERT_EQ(VORAPutImageCache(30, 30, 2, job.handle), 0);
    EXPECT_EQ(job.cache()->GetImageCache(2)->IsUsed(), 1);
    ASSERT_EQ(VORAClosePage(job.handle), 0);
    EXPECT_TRUE(job.capture.calls.empty());
}

TEST(TessaPC2Cache, APlacementIsCutAtTheBandBorder)
{
    GlyphJob job;
    ASSERT_EQ(job.store(4, 8, 10, glyph(8, 10, 9)), 0);
    ASSERT_EQ(VORAPutImageCache(30, 17, 4, job.handle), 0);
    const std::string out = job.closeAndDump();
    EXPECT_NE(out.find("announce band 0 length"), std::string::npos);
    EXPECT_NE(out.find("C1 PutImage row=17 x=30 width=8 rows=3 offset=0,0 cell=4"), std::string::npos) << out;
    EXPECT_NE(out.find("C1 PutImage row=0 x=30 width=8 rows=7 offset=3,0 cell=4"), std::string::npos) << out;
    EXPECT_EQ(occurrences(out, "PutImage"), 2u);
}

// A placement partly off the page keeps the part inside it: the row and
// column offsets say where that part starts in the cell.
TEST(TessaPC2Cache, APlacementCutByTheClipStartsInsideTheCell)
{
    GlyphJob job;
    ASSERT_EQ(job.store(4, 16, 10, glyph(16, 10, 9)), 0);
    ASSERT_EQ(VORAPutImageCache(-5, -2, 4, job.handle), 0);
    ASSERT_EQ(VORAPutImageCache(90, 95, 4, job.handle), 0);
    const std::string out = job.closeAndDump();
    EXPECT_NE(out.find("PutImage row=0 x=0 width=11 rows=8 offset=2,5 cell=4"), std::string::npos) << out;
    EXPECT_NE(out.find("PutImage row=15 x=90 width=10 rows=5 offset=0,0 cell=4"), std::string::npos) << out;
}

TEST(TessaPC2Cache, ACellWhoseRunLengthFormIsNotSmallerGoesAsItsRows)
{
    GlyphJob job;
    const std::vector<uint8_t> rows = glyph(8, 16, 1);
    ASSERT_EQ(job.store(5, 8, 16, rows), 0);
    ASSERT_EQ(VORAPutImageCache(0, 0, 5, job.handle), 0);
    ASSERT_EQ(VORAClosePage(job.handle), 0);
    const render::CImageCell* cell = job.cache()->GetImageCache(5);
    EXPECT_EQ(cell->GetType(), 0);
    EXPECT_EQ(cell->GetSize(), 16u);
    std::vector<uint8_t> record = {0xC0, 0x08, 0x10, 0x00, 0x00, 0x05, 0x00, 0x00};
    record.insert(record.end(), rows.begin(), rows.end());
    const std::vector<uint8_t> received = job.capture.received();
    EXPECT_NE(std::search(received.begin(), received.end(), record.begin(), record.end()), received.end());
    const std::string out = job.capture.dump().out;
    // The cache's total (24) and the block's checksum.
    EXPECT_NE(out.find("announce band 0 length 28\n  C0 ImageDownload cell=5 width=8 height=16 type=0 bytes=16\n"),
              std::string::npos)
        << out;
}

TEST(TessaPC2Cache, ACellOfRepeatedRowsGoesRunLengthAndKeepsOnlyItsRowsCopy)
{
    GlyphJob job;
    ASSERT_EQ(job.store(6, 40, 30, glyph(40, 30, 0x3C, true)), 0);
    ASSERT_EQ(VORAPutImageCache(10, 10, 6, job.handle), 0);
    ASSERT_EQ(VORAClosePage(job.handle), 0);
    const render::CImageCell* cell = job.cache()->GetImageCache(6);
    EXPECT_EQ(cell->GetType(), 3);
    EXPECT_EQ(cell->GetImage(), nullptr) << "the run-length form lives until it is sent";
    ASSERT_NE(cell->GetImageNoCmp(), nullptr);
    const auto records = test_support::replayRecords(job.capture, 0);
    const std::string out = job.capture.dump().out;
    EXPECT_NE(out.find("ImageDownload cell=6 width=40 height=30 type=3 compressed="), std::string::npos) << out;
    const test_support::ReplayedImage page =
        test_support::replayImages(records, 100, 100, 20, pc2_test::decodeCellRows);
    for (int32_t y = 10; y < 40; ++y) {
        for (int32_t x = 10; x < 50; ++x) {
            const bool set = ((0x3C >> (7 - (x - 10) % 8)) & 1) != 0;
            ASSERT_EQ(page.at(x, y), set ? 1 : test_support::ReplayedImage::kUnpainted) << x << "," << y;
        }
    }
}

// ClearImageBand's band: the highest pending one (within the window in the
// window modes), or band 0 with none pending.
TEST(TessaPC2Cache, AClearImageGoesIntoTheHighestPendingBandOrBandZero)
{
    struct Case {
        const char* name;
        uint16_t mode;
        int16_t window;  // bands of the window opened, 0 for none
        int16_t pendingMin, pendingMax;
        int32_t band;
    };
    const Case cases[] = {
        {"whole page, nothing pending", 0, 0, render::kNoBandMin, render::kNoBandMax, 0},
        {"whole page, bands 2 to 4 pending", 0, 0, 2, 4, 4},
        {"page mode 9, band 3 pending", 9, 0, 3, 3, 3},
        {"window, nothing pending", 8, 3, render::kNoBandMin, render::kNoBandMax, 0},
        {"window, band 1 pending", 8, 3, 1, 1, 1},
        {"window of 2, bands 0 to 4 pending", 8, 2, 0, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlyphJob job(0, 20, c.mode);
        if (c.window != 0) {
            ASSERT_EQ(VORANextBand(c.window, job.handle), 0);
        }
        render::device* dev = job.dev();
        dev->pcodeBandMin = c.pendingMin;
        dev->pcodeBandMax = c.pendingMax;
        ASSERT_EQ(render::pcode::ClearImageBand(77, dev), 0);
        render::CColorBandTbl* table = dev->pcodeGlobal->GetBandTbl(static_cast<uint16_t>(c.band));
        ASSERT_NE(table->GetPcode(), nullptr);
        EXPECT_LE(dev->pcodeBandMin, c.band);
        EXPECT_GE(dev->pcodeBandMax, c.band);
        for (int32_t band = 0; band < dev->bandCount; ++band) {
            if (band != c.band) {
                EXPECT_EQ(dev->pcodeGlobal->GetBandTbl(static_cast<uint16_t>(band))->GetPcode(), nullptr) << band;
            }
        }
        job.closeAndDump(c.mode);
    }
}

TEST(TessaPC2Cache, ClearingOrReplacingACellTellsThePrinterOnlyUnderFlagTwo)
{
    for (const uint32_t flags : {0u, 0x2u}) {
        SCOPED_TRACE(flags);
        GlyphJob job(flags);
        ASSERT_EQ(job.store(5, 8, 8, glyph(8, 8, 1)), 0);
        ASSERT_EQ(VORAPutImageCache(10, 50, 5, job.handle), 0);
        const render::CImageCell* cell = job.cache()->GetImageCache(5);
        EXPECT_EQ(VORAClearImageCache(5, job.handle), 0);
        EXPECT_EQ(job.cache()->GetImageCache(5), cell) << "the cell stays in its slot";
        EXPECT_EQ(VORAClearImageCache(9, job.handle), 0);
        ASSERT_EQ(job.store(5, 8, 8, glyph(8, 8, 2)), 0);
        EXPECT_EQ(job.cache()->GetImageCache(5)->GetNumber(), 37);
        ASSERT_EQ(VORAPutImageCache(10, 70, 5, job.handle), 0);
        const std::string out = job.closeAndDump();
        EXPECT_EQ(occurrences(out, "ClearImage cell=5"), flags != 0 ? 2u : 0u) << out;
        // Both cells went with the page's download: the replaced one from the depot.
        EXPECT_EQ(occurrences(out, "ImageDownload cell=5 "), 1u);
        EXPECT_EQ(occurrences(out, "ImageDownload cell=37 "), 1u);
    }
}

// The pixels of a glyph page replayed; clip 0 a rectangle, 1 a triangle
// around the glyphs.
test_support::ReplayedImage glyphPage(int clip, int32_t scale, std::string* out = nullptr)
{
    GlyphJob job;
    if (clip == 1) {
        EXPECT_EQ(VORAMoveTo(0, 0, job.handle), 0);
        vora::VORAPoint rest[2] = {{99, 0}, {0, 99}};
        EXPECT_EQ(VORALinesTo(rest, 2, job.handle), 0);
        EXPECT_EQ(VORAClosePath(job.handle), 0);
        EXPECT_EQ(VORAClip(0, 1, job.handle), 0);
    }
    if (scale != 1) {
        EXPECT_EQ(VORASetScale(static_cast<float>(scale), job.handle), 0);
    }
    EXPECT_EQ(job.store(1, 13, 9, glyph(13, 9, 0x5B)), 0);
    EXPECT_EQ(job.store(2, 150, 3, glyph(150, 3, 0x17)), 0);
    EXPECT_EQ(VORAPutImageCache(3, 4, 1, job.handle), 0);
    EXPECT_EQ(VORAPutImageCache(20 / scale, 21 / scale, 1, job.handle), 0);
    EXPECT_EQ(VORAPutImageCache(0, 35 / scale, 2, job.handle), 0);
    const std::string text = job.closeAndDump();
    if (out != nullptr) {
        *out = text;
    }
    return test_support::replayImages(test_support::replayRecords(job.capture, 0), 100, 100, 20,
                                      pc2_test::decodeCellRows);
}

TEST(TessaPC2Cache, UnderAClipThatIsNoRectangleCellsGoAsBitmapsOnTheSamePixels)
{
    std::string rect;
    std::string triangle;
    const test_support::ReplayedImage byNumber = glyphPage(0, 1, &rect);
    const test_support::ReplayedImage asBitmaps = glyphPage(1, 1, &triangle);
    EXPECT_EQ(occurrences(rect, "PutImage"), 3u) << rect;
    EXPECT_EQ(occurrences(triangle, "PutImage"), 0u) << triangle;
    EXPECT_GT(occurrences(triangle, "Bitmap row="), 0u) << triangle;
    // The triangle covers the glyphs at (3, 4) and (20, 21) whole.
    for (int32_t y = 0; y < 35; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            ASSERT_EQ(asBitmaps.at(x, y), byNumber.at(x, y)) << x << "," << y;
        }
    }
}

TEST(TessaPC2Cache, ACellPastTwoHundredFiftyFivePixelsIsNeverDownloaded)
{
    std::string out;
    const test_support::ReplayedImage page = glyphPage(0, 2, &out);
    // Slot 2's cell is 300 x 6: its placement goes as bitmaps; slot 1's is
    // 26 x 18 and goes by number.
    EXPECT_EQ(occurrences(out, "ImageDownload"), 1u) << out;
    EXPECT_EQ(occurrences(out, "ImageDownload cell=1 width=26 height=18"), 1u) << out;
    EXPECT_GT(occurrences(out, "Bitmap row="), 0u) << out;
    // Its first row, each bit doubled both ways, at row 34 (the page cuts it at 100).
    const std::vector<uint8_t> rows = glyph(150, 3, 0x17);
    for (int32_t y = 34; y < 36; ++y) {
        for (int32_t x = 0; x < 100; ++x) {
            const int32_t bit = x / 2;
            const bool set = ((rows[static_cast<size_t>(bit / 8)] >> (7 - bit % 8)) & 1) != 0;
            ASSERT_EQ(page.at(x, y) == 1, set) << x << "," << y;
        }
    }
}

// The page's download went with its first band written: a cell stored
// later cannot be placed by number on this page, so it goes as a bitmap,
// and with the next page's download.
TEST(TessaPC2Cache, ACellStoredAfterThePagesDownloadIsPlacedAsABitmapUntilItIsSent)
{
    GlyphJob job(0, 20, 9);
    ASSERT_EQ(job.store(1, 8, 8, glyph(8, 8, 1)), 0);
    ASSERT_EQ(VORAPutImageCache(5, 5, 1, job.handle), 0);
    ASSERT_EQ(VORANextBand(1, job.handle), 0);  // writes band 0 with the download
    ASSERT_EQ(job.store(2, 8, 8, glyph(8, 8, 2)), 0);
    ASSERT_EQ(VORAPutImageCache(5, 45, 2, job.handle), 0);
    ASSERT_EQ(VORAPutImageCache(25, 45, 1, job.handle), 0);
    std::string out = job.closeAndDump(9);
    EXPECT_EQ(occurrences(out, "ImageDownload"), 1u) << out;
    EXPECT_EQ(occurrences(out, "PutImage"), 2u) << out;
    EXPECT_EQ(occurrences(out, "Bitmap row="), 1u) << out;
    job.open(9);
    ASSERT_EQ(VORAPutImageCache(5, 45, 2, job.handle), 0);
    ASSERT_EQ(VORAClosePage(job.handle), 0);
    out = job.capture.dump({"--mode", "9"}).out;
    EXPECT_EQ(occurrences(out, "ImageDownload cell=2 "), 1u) << out;
    EXPECT_EQ(occurrences(out, "PutImage"), 3u) << out;
}

}  // namespace
