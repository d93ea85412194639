// TessaPC2m's screens: tiles widened to whole words and cut to the page,
// their roll to the page or a tint block's origin, refusals, the gray form,
// and screens that stay valid in pushed states after the cache is dropped.

#include <gtest/gtest.h>

#include "job_fixture.h"
#include "render/tessapc2m/entries.h"
#include "render_standin/render_standin.h"

namespace render::tessapc2m {
namespace {

// A 1-bit screen image of the rows given (row bytes apart).
vora::VORAImage screenOf(Bytes& rows, int32_t width, int32_t height, int32_t rowBytes)
{
    // The image borrows the storage of rows, so the vector must outlive it and must not be resized
    // while the image is in use.
    return vora::VORAImage{rows.data(), width, height, rowBytes, 1};
}

// Bits run from the most significant down, so x = 10 tests mask 0x20 of byte 1. Nothing is range
// checked: x and y must lie inside the tile.
bool tileBit(const vora::VORAImage& tile, int32_t x, int32_t y)
{
    return (tile.baseAddr[size_t(y) * size_t(tile.rowBytes) + size_t(x / 8)] & (0x80 >> (x % 8))) != 0;
}

// Each expected width is the least common multiple of the screen's width and 32, the first at
// which the pattern and a 32-bit word end together: 5 and 20 both give 160, 3 gives 96. A dpi of 0
// leaves the screen unrolled, so tile pixel x compares directly with screen pixel x % width.
TEST(TessaPC2mScreens, TilesRepeatTheScreenToWholeWords)
{
    struct Case {
        int32_t width;
        int32_t tileWidth;
    };
    for (const Case& c : {Case{8, 32}, Case{5, 160}, Case{20, 160}, Case{32, 32}, Case{3, 96}}) {
        SCOPED_TRACE(c.width);
        Job job(JobSetup{.dpi = 0});
        ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
        // Whole bytes plus a spare one: width 5 gives 2 bytes, width 20 gives 4. The source step
        // then differs from the tile's in every case, so a copy that mixed up the two steps would
        // show as wrong pixels.
        const int32_t rowBytes = (c.width + 7) / 8 + 1;  // padded rows
        Bytes rows(size_t(rowBytes) * 3, 0);
        // Row y sets pixels x where (x * 7 + y) % 3 == 0.
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                if ((x * 7 + y) % 3 == 0) {
                    // At width 5, row 0 sets pixels 0 and 3 (0x90), row 1 pixel 2 (0x20) and row 2
                    // pixels 1 and 4 (0x48). No two rows are alike, so a swapped or repeated row
                    // is noticed.
                    rows[size_t(y * rowBytes + x / 8)] |= uint8_t(0x80 >> (x % 8));
                }
            }
        }
        vora::VORAImage image = screenOf(rows, c.width, 3, rowBytes);
        ASSERT_EQ(VORASetScreen(&image, 1, job.handle), vora::kVoraOk);
        const vora::VORAImage& tile = job.state()->paint.patternImage;
        EXPECT_EQ(tile.width, c.tileWidth);
        EXPECT_EQ(tile.height, 3);
        EXPECT_EQ(tile.rowBytes, c.tileWidth / 8);
        EXPECT_EQ(tile.depth, 1);
        int wrong = 0;
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < tile.width; ++x) {
                // The wrap is what proves the repeat: at width 5, tile pixel 5 must be black like
                // pixel 0, while the formula without the wrap gives 35 % 3 = 2, white. Mismatches
                // are counted, so a bad tile reports one number instead of a failure for each
                // pixel.
                wrong += tileBit(tile, x, y) != (((x % c.width) * 7 + y) % 3 == 0) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        // For a 1-bit screen both pattern images point at one tile buffer, not at two copies.
        EXPECT_EQ(job.state()->paint.patternImage2.baseAddr, tile.baseAddr);
        // The caller's image is left as it was.
        EXPECT_EQ(image.baseAddr, rows.data());
    }
}

TEST(TessaPC2mScreens, ScreensRollToThePageOrToATintBlock)
{
    Job job;  // 600 dots per inch: a 100-pixel offset
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    Bytes rows(8 * 64, 0);
    rows[0] = 0x80;  // pixel (0, 0)
    vora::VORAImage image = screenOf(rows, 64, 64, 8);
    ASSERT_EQ(VORASetScreen(&image, 1, job.handle), vora::kVoraOk);
    const vora::VORAImage& tile = job.state()->paint.patternImage;
    ASSERT_EQ(tile.width, 64);
    // 100 % 64 = 36, so tile pixel x shows screen pixel (x + 36) % 64 and the single black pixel
    // lands at 64 - 36 = 28, across and down alike.
    EXPECT_TRUE(tileBit(tile, 28, 28));
    EXPECT_FALSE(tileBit(tile, 0, 0));

    // The block's origin replaces the page offset. A negative x is held at 0 rather than wrapped:
    // wrapping -5 in a 64-pixel tile would put the black pixel at 59, not at 0.
    ASSERT_EQ(VORASetTintBlock(&image, -5, 10, 1, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->screenOrigin.x, 0.0f);
    EXPECT_EQ(job.state()->screenOrigin.y, 10.0f);
    EXPECT_TRUE(tileBit(job.state()->paint.patternImage, 0, 10));
    // A tint block without an image clears the screen.
    EXPECT_EQ(VORASetTintBlock(nullptr, 3, 4, 1, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->paint.screenMode, 2);
}

TEST(TessaPC2mScreens, RefusedScreensAndClearing)
{
    // The page is 65536 pixels wide, so cutting a tile to the page cannot bring the oversized case
    // below under the pattern's width limit.
    Job job(JobSetup{.lastX = 65535});
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    // 16400 bytes hold even the tallest case, 16385 rows of one byte, so reading the rows an image
    // describes stays inside the buffer.
    Bytes rows(8200 * 2, 0x55);
    struct Case {
        const char* name;
        vora::VORAImage image;
    };
    // Each case breaks one rule and keeps the others. In "short rows" 64 pixels need 8 bytes but a
    // row has 4, while the 1021 bytes of "too wide" do hold 8161 pixels, so only the widened tile
    // can be at fault: 8161 is odd and first meets a word boundary at 8161 * 32 pixels.
    for (const Case& c :
         {Case{"24-bit", {rows.data(), 4, 4, 12, 24}}, Case{"width 0", {rows.data(), 0, 4, 4, 1}},
          Case{"width -3", {rows.data(), -3, 4, 4, 1}}, Case{"height 0", {rows.data(), 8, 0, 1, 1}},
          Case{"height 16385", {rows.data(), 8, 16385, 1, 1}}, Case{"short rows", {rows.data(), 64, 2, 4, 1}},
          // 8161 pixels widen to a tile wider than the pattern record carries.
          Case{"too wide", {rows.data(), 8161, 1, 1021, 1}}}) {
        SCOPED_TRACE(c.name);
        vora::VORAImage image = c.image;
        EXPECT_EQ(VORASetScreen(&image, 1, job.handle), vora::kVoraBadArgument);
    }
    // 8160 is 255 * 32, already whole words, so the tile keeps the screen's width and just fits.
    vora::VORAImage fits{rows.data(), 8160, 2, 1020, 1};
    EXPECT_EQ(VORASetScreen(&fits, 0, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->paint.patternImage.width, 8160);
    // Clearing must also drop the tile installed just before: width and address go back to zero,
    // so no later paint can reach the old buffer.
    EXPECT_EQ(VORASetScreen(nullptr, 1, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->paint.screenMode, 2);
    EXPECT_EQ(job.state()->paint.patternImage.width, 0);
    EXPECT_EQ(job.state()->paint.patternImage.baseAddr, nullptr);
}

// The state's screen as the paints read it.
struct InstalledScreen {
    // The image records are copied by value but their pixels are not, so a snapshot holds the
    // addresses that were installed and owns nothing.
    vora::VORAImage plane;
    vora::VORAImage plane2;
    int32_t number;
    int32_t mode;
    uint8_t flag;
    uint8_t opaque;

    explicit InstalledScreen(const gstate& gs)
        : plane(gs.paint.patternImage), plane2(gs.paint.patternImage2), number(gs.paint.patternNumber),
          mode(gs.paint.screenMode), flag(gs.screenFlag), opaque(gs.paint.patternOpaque)
    {}
    // Addresses are compared, not pixels: a new tile with identical contents counts as a change.
    // That is what shows that the old buffer itself stayed installed.
    bool operator==(const InstalledScreen& o) const
    {
        const auto same = [](const vora::VORAImage& a, const vora::VORAImage& b) {
            return a.baseAddr == b.baseAddr && a.width == b.width && a.height == b.height && a.rowBytes == b.rowBytes &&
                   a.depth == b.depth;
        };
        return same(plane, o.plane) && same(plane2, o.plane2) && number == o.number && mode == o.mode &&
               flag == o.flag && opaque == o.opaque;
    }
};

TEST(TessaPC2mScreens, ARefusedScreenKeepsTheOldOneAndRegistersNothing)
{
    // Each allocation of a new screen fails in turn: the state keeps the
    // old screen and the cache gains no pattern; the same screen set again
    // is downloaded and prints.
    Bytes oneBit(4 * 4, 0x99);
    Bytes gray(16, 100);
    struct Case {
        const char* name;
        vora::VORAImage screen;
        uint16_t pgi;
    };
    for (const Case& c :
         {Case{"1-bit", {oneBit.data(), 32, 4, 4, 1}, 0}, Case{"1-bit PGI", {oneBit.data(), 32, 4, 4, 1}, 1},
          Case{"gray", {gray.data(), 4, 4, 4, 8}, 0}, Case{"gray PGI", {gray.data(), 4, 4, 4, 8}, 1}}) {
        SCOPED_TRACE(c.name);
        // A fresh job for each n makes every attempt start from the same state, so n picks the
        // next allocation of the same call. The loop ends at the first n that no allocation
        // reaches.
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE(n);
            Job job(JobSetup{.lastX = 127, .lastY = 127, .bandHeight = 64, .pgi = c.pgi});
            ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
            vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
            ASSERT_EQ(VORASetMatrix(&unit, job.handle), vora::kVoraOk);
            Bytes old(4 * 2, 0xF0);
            vora::VORAImage first{old.data(), 32, 2, 4, 1};
            ASSERT_EQ(VORASetScreen(&first, 1, job.handle), vora::kVoraOk);
            const InstalledScreen kept(*job.state());
            const uint16_t held = job.job()->patternControl->count;
            vora::VORAImage screen = c.screen;
            // The failure is armed around this one call only, so n counts the allocations of
            // VORASetScreen and not those of the setup above.
            render_standin::failAllocation(n);
            const uint16_t r = VORASetScreen(&screen, 0, job.handle);
            const bool failed = render_standin::allocationFailed();
            render_standin::failAllocation(0);
            // The call may succeed although an allocation failed, so the state is checked on r
            // while the loop goes by failed. On a refusal the retry runs with the failure switched
            // off and must succeed.
            if (r != vora::kVoraOk) {
                EXPECT_EQ(r, vora::kVoraNoMemory);
                EXPECT_TRUE(InstalledScreen(*job.state()) == kept);
                EXPECT_EQ(job.job()->patternControl->count, held);
                ASSERT_EQ(VORASetScreen(&screen, 0, job.handle), vora::kVoraOk);
            }
            ASSERT_EQ(VORASetLogicalFunc(0xF0, job.handle), vora::kVoraOk);
            // The rectangle covers the whole page, so both 64-row bands are painted with the new
            // screen.
            ASSERT_EQ(VORARectPath(0, 0, 128, 128, job.handle), vora::kVoraOk);
            ASSERT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
            ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
            EXPECT_TRUE(job.read().ok());
            // Tested only after the page has closed, so the attempt without a failure is painted
            // and read back too.
            if (!failed) {
                break;
            }
        }
    }
}

TEST(TessaPC2mScreens, AGrayScreenTooWideForThePatternRecordKeepsTheOldOne)
{
    for (const uint16_t pgi : {0, 1}) {
        SCOPED_TRACE(pgi);
        // The page is 8192 pixels wide, 32 more than the widest pattern, so a tile cut to the page
        // could still be too wide.
        Job job(JobSetup{.lastX = 8191, .lastY = 63, .pgi = pgi});
        ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
        Bytes old(4 * 2, 0xF0);
        vora::VORAImage first{old.data(), 32, 2, 4, 1};
        ASSERT_EQ(VORASetScreen(&first, 1, job.handle), vora::kVoraOk);
        const InstalledScreen kept(*job.state());
        const uint16_t held = job.job()->patternControl->count;
        // 2040 pixels repeat with the dither (96 or 4 pixels) in 8160, the
        // widest pattern; 2041 would need 32 times as many.
        Bytes gray(2041 * 2, 128);
        vora::VORAImage wide{gray.data(), 2041, 2, 2041, 8};
        EXPECT_EQ(VORASetScreen(&wide, 1, job.handle), vora::kVoraBadArgument);
        EXPECT_TRUE(InstalledScreen(*job.state()) == kept);
        EXPECT_EQ(job.job()->patternControl->count, held);
        // One byte of each row is left over, since the rows keep the step of 2041 used for the
        // refused screen.
        vora::VORAImage widest{gray.data(), 2040, 2, 2041, 8};
        EXPECT_EQ(VORASetScreen(&widest, 1, job.handle), vora::kVoraOk);
        EXPECT_EQ(job.state()->paint.patternImage.width, 8160);
        EXPECT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    }
}

TEST(TessaPC2mScreens, GrayScreensAreHalftonedAndTyped)
{
    for (const uint16_t pgi : {0, 1}) {
        SCOPED_TRACE(pgi);
        Job job(JobSetup{.pgi = pgi, .dpi = 0});
        ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
        struct Case {
            uint8_t level;
            int32_t type;
        };
        // Gray 0 halftones to all black (type 0), 255 to all white (type 1).
        for (const Case& c : {Case{0, 0}, Case{255, 1}, Case{128, 2}}) {
            Bytes gray(16, c.level);
            vora::VORAImage image{gray.data(), 4, 4, 4, 8};
            ASSERT_EQ(VORASetScreen(&image, 0, job.handle), vora::kVoraOk);
            // The state's image keeps depth 8, so a gray screen is told from a 1-bit one even
            // after halftoning.
            EXPECT_EQ(job.state()->paint.patternImage.depth, 8);
            // The job's thresholds run from 8 to 8 + 47 * 5 = 243. Levels 0 and 255 lie outside
            // that range and give one solid colour, while 128 lies among them and gives a mixture.
            EXPECT_EQ(job.state()->paint.screenMode, c.type) << int(c.level);
            EXPECT_EQ(job.state()->screenFlag, 1);
        }
        EXPECT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    }
}

TEST(TessaPC2mScreens, AScreenDroppedWhilePushedStaysPaintable)
{
    // No printer memory: every band is painted on the host, so each new
    // screen drops the pattern cache.
    Job job(JobSetup{.lastX = 255, .lastY = 127, .bandHeight = 64, .memory = 0});
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&unit, job.handle), vora::kVoraOk);
    Bytes first(4 * 4, 0xAA);
    vora::VORAImage a = screenOf(first, 32, 4, 4);
    ASSERT_EQ(VORASetScreen(&a, 1, job.handle), vora::kVoraOk);
    // The pushed state keeps the first screen while the second one drops the cache. After the pop
    // the state refers to the first tile again, so that tile must have outlived the cache entry.
    ASSERT_EQ(VORAPushGState(job.handle), vora::kVoraOk);
    Bytes second(4 * 4, 0x0F);
    vora::VORAImage b = screenOf(second, 32, 4, 4);
    ASSERT_EQ(VORASetScreen(&b, 1, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAPopGState(job.handle), vora::kVoraOk);
    // A paint under the popped state's screen reads its tile.
    vora::VORAColor colours[2] = {{0xFF, 0, 0, 0}, {0x80, 0, 0, 0}};
    ASSERT_EQ(VORASetImageTable(2, colours, nullptr, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetLogicalFunc(0xF0, job.handle), vora::kVoraOk);
    // The pixels come from heapBytes because the library takes them over; a vector's storage could
    // not be handed to it.
    vora::VORAImage image{heapBytes(Bytes(8, 0xFF)), 8, 8, 1, 1};
    EXPECT_EQ(VORAPutImage(&image, 4, 4, 8, 8, job.handle), vora::kVoraOk);
    EXPECT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    EXPECT_TRUE(job.read().ok());
}

// A job of every kind of call: pages with images, cached glyphs and
// screens, in p-code and on the host. The first page's close result.
uint16_t scriptedJob(const JobSetup& setup)
{
    uint16_t closed = vora::kVoraOk;
    Job job(setup);
    if (job.handle == 0) {
        // A failed VORAInit leaves no page whose result could be reported, so the result stays
        // kVoraOk, and the destructor skips VORAEnd for a zero handle.
        return closed;
    }
    // Results are ignored from here on: any call may be the one that fails, and the script must
    // carry on through the rest regardless.
    VORASetImageCacheInfo(8, job.handle);
    for (int pageNumber = 0; pageNumber < 2; ++pageNumber) {
        if (VORANewPage(0, job.handle) != vora::kVoraOk) {
            continue;
        }
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        VORASetMatrix(&unit, job.handle);
        Bytes glyph(8, 0x3C);
        VORASetImageCache(0, 8, 8, 1, glyph.data(), 1, job.handle);
        VORAPutImageCache(10, 10, 1, job.handle);
        // Partly off the left edge and in another band: with 32-row bands, y = 70 falls in band 2,
        // while y = 10 falls in band 0.
        VORAPutImageCache(-3, 70, 1, job.handle);
        Bytes tile(4 * 4, 0x99);
        vora::VORAImage screen{tile.data(), 5, 4, 4, 1};
        VORASetScreen(&screen, 0, job.handle);
        VORAPushGState(job.handle);
        Bytes gray(16, 100);
        vora::VORAImage grayScreen{gray.data(), 4, 4, 4, 8};
        VORASetScreen(&grayScreen, 1, job.handle);
        vora::VORAImage image{heapBytes(Bytes(64, 0x80)), 8, 8, 8, 255};
        // A refusal with kVoraBadArgument leaves the pixels with the caller, who must free them.
        // After any other result, out of memory included, they belong to the library and freeing
        // them here would be a double free.
        if (image.baseAddr != nullptr && VORAPutImage(&image, 20, 60, 16, 16, job.handle) == vora::kVoraBadArgument) {
            VORAMem_Free(image.baseAddr);
        }
        VORAPopGState(job.handle);
        VORAClearImageCache(1, job.handle);
        // The second page is left open on purpose, so VORAEnd in the destructor has to release a
        // page in progress with its screens and caches.
        if (pageNumber == 0) {
            VORAClearImageCacheAll(job.handle);
            closed = VORAClosePage(job.handle);
        }
    }
    return closed;
}

TEST(TessaPC2mJob, EveryAllocationFailureOfAScriptedJobLeavesNothingBehind)
{
    for (const uint16_t memory : {4, 0}) {
        for (const uint16_t pgi : {0, 1}) {
            SCOPED_TRACE(memory * 10 + pgi);
            uint64_t n = 1;
            bool lostBand = false;
            for (;; ++n) {
                SCOPED_TRACE(n);
                // Armed before the job is constructed and switched off after it is destroyed, so
                // start, pages and teardown all run with the failure pending.
                render_standin::failAllocation(n);
                const uint16_t closed =
                    scriptedJob(JobSetup{.lastX = 127, .lastY = 127, .bandHeight = 32, .memory = memory, .pgi = pgi});
                EXPECT_TRUE(closed == vora::kVoraOk || closed == vora::kVoraNoMemory) << closed;
                lostBand = lostBand || closed == vora::kVoraNoMemory;
                const bool failed = render_standin::allocationFailed();
                render_standin::failAllocation(0);
                if (!failed) {
                    break;
                }
            }
            // A script that gave up early would make few allocations and pass without testing
            // much; this bound catches that.
            EXPECT_GT(n, 50u);
            // A band painted on the host that ran out of memory is reported.
            EXPECT_EQ(lostBand, memory == 0);
        }
    }
}

}  // namespace
}  // namespace render::tessapc2m
