// The colour image encoders: records replayed against the per-pixel rule in
// every form, page space and band height, their codes, compression, bands
// and failures.

#include <gtest/gtest.h>

#include <cstring>

#include "encode_fixture.h"
#include "render/core/memory.h"
#include "render/pcode/encode/image_encoders.h"
#include "render_standin/render_standin.h"
#include "render_standin/tracked_heap.h"

namespace {

using namespace render;
using namespace render::pcode::encode;
using namespace render::pcode::encode::testing;
using test_support::OracleForm;

// Two kinds of check run here on a stream job from the fixture. The replay tests hand scenes to
// replayAndCheck, which sets up the device, calls the encoders, writes the bands and compares the
// painted pixels with an oracle. The others call the encoders directly and look at the Image
// records. Image and matrix have to be on the device before an encoder call, and records are read
// after the last call, because imageRecords ends every band.
constexpr PcodeEmitters kPlainPair{SetPCodeImageBlock, SetPCodeImageRaster};
constexpr PcodeEmitters kWidePair{SetPCodeImageBlock64, SetPCodeImageRaster64};

TEST(ColourEncoders, ReplayToTheRuleInEveryFormSpaceAndBandHeight)
{
    // One generator seeds both images and then the scenes in loop order, so adding or moving a
    // case changes the geometry drawn for all the cases after it.
    std::mt19937 rng(91);
    constexpr int32_t kSlot = 100;
    std::vector<TestImage> images;
    for (const uint8_t depth : {24, 124}) {
        images.emplace_back(37, 23, 37 * 4, depth, rng());
    }
    for (const int32_t bandHeight : {1, 7, 64, 255}) {
        for (const int32_t space : {kPageSpaceColour, kPageSpaceGray}) {
            for (const bool wide : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << "band " << bandHeight << " space " << space << (wide ? " 64" : " plain"));
                // Six matrices times two images give 12 slots of 100 columns, a page 1200 wide. At
                // least two bands keep a border in play: height 1 makes 80 bands, 7 makes 11 (77
                // rows), and 64 and 255 fall back to 2.
                const Page page{.width = kSlot * static_cast<int32_t>(replayMatrices().size() * images.size()),
                                .bandHeight = bandHeight,
                                .bands = std::max(2, 80 / bandHeight),
                                .mode = 9,
                                .space = space};
                const std::vector<Scene> scenes =
                    slotScenes({images[0].image, images[1].image}, kSlot, page.bands * bandHeight, rng);
                replayAndCheck(page, 2, wide ? kWidePair : kPlainPair, OracleForm::kExact, scenes,
                               colourValue(space == kPageSpaceGray));
            }
        }
    }
}

TEST(ColourEncoders, ImagesFrom32768PixelsWalkInTheFX4Form)
{
    // 40000 (and 32768) pixels squeezed onto a 4961-pixel row, and 40000
    // high; the wide ones drift by their truncated step, which the rule holds.
    struct Case {
        int32_t w, h;
        GDMatrix m;
        int32_t space;
    };
    // 40000 * 65536 is 2621440000, past int32_t, so the product is taken in 64 bits; the quotient
    // 528409, about 8.06 source pixels a column, fits again. The first two cases reach the limit
    // by width, the last two by height, with a matrix that walks down the image along a page row.
    const Case cases[] = {
        {40000, 2, {static_cast<int32_t>(int64_t{40000} * 65536 / 4961), 0, 0, 65536, 0, 0}, kPageSpaceColour},
        {32768, 2, {static_cast<int32_t>(int64_t{32768} * 65536 / 4961), 0, 0, 65536, 0, 0}, kPageSpaceColour},
        {2, 40000, {0, static_cast<int32_t>(int64_t{40000} * 65536 / 4961), 65536, 0, 0, 0}, kPageSpaceColour},
        {2, 40000, {0, static_cast<int32_t>(int64_t{40000} * 65536 / 4961), 65536, 0, 0, 0}, kPageSpaceGray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " space " << c.space);
        const TestImage image(c.w, c.h, c.w * 4, 24, 5);
        const Page page{.width = 4961, .bandHeight = 2, .bands = 2, .mode = 9, .space = c.space};
        replayAndCheck(page, 2, kPlainPair, OracleForm::kFX4,
                       {{image.image, c.m, {{0, 4960, 0, 1, true}, {0, 4960, 2, 2, false}}}},
                       colourValue(c.space == kPageSpaceGray));
    }
}

// One pixel short of the 32768 case above, the exact form still has to hold; the two tests
// together pin where the forms change over.
TEST(ColourEncoders, AnImageOf32767PixelsStaysInThePlainForm)
{
    const TestImage image(32767, 1, 32767 * 4, 24, 6);
    const GDMatrix m{static_cast<int32_t>(int64_t{32767} * 65536 / 4000), 0, 0, 65536, 0, 0};
    const Page page{.width = 4000, .bandHeight = 4, .bands = 1, .mode = 9};
    replayAndCheck(page, 2, kPlainPair, OracleForm::kExact, {{image.image, m, {{0, 3999, 0, 0, false}}}},
                   colourValue(false));
}

TEST(ColourEncoders, ABlockAcrossABandBorderMakesOneRecordEachSide)
{
    struct Case {
        int32_t y0, y1;
        std::vector<std::pair<int64_t, int64_t>> rowsAndHeights;  // each record's row in its band and height
        std::vector<int32_t> bands;
    };
    // With bands of 8 rows, rows 5..12 split into 5..7 (row 5, height 3) in band 0 and 8..12 (row
    // 0, height 5) in band 1. Rows 8..15 and 2..7 end on a band's last row and must not open the
    // next band. Row 70 is row 6 of band 8.
    const Case cases[] = {
        {5, 12, {{5, 3}, {0, 5}}, {0, 1}},
        {8, 15, {{0, 8}}, {1}},
        {2, 7, {{2, 6}}, {0}},
        {70, 70, {{6, 1}}, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.y0 << ".." << c.y1);
        StreamJob job(Page{.width = 64, .bandHeight = 8, .bands = 10, .mode = 9});
        const TestImage image(4, 4, 16, 24, 1);
        job.dev.image = image.image;
        job.dev.scaleMatrix = {65536, 0, 0, 65536, 0, 0};
        const Result r =
            c.y0 == c.y1 ? SetPCodeImageRaster(2, 9, c.y0, &job.dev) : SetPCodeImageBlock(2, 9, c.y0, c.y1, &job.dev);
        ASSERT_EQ(r, kOK);
        const auto records = imageRecords(job);
        ASSERT_EQ(records.size(), c.bands.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].band, c.bands[i]);
            EXPECT_EQ(records[i].number("row"), c.rowsAndHeights[i].first);
            EXPECT_EQ(records[i].number("height"), c.rowsAndHeights[i].second);
            EXPECT_EQ(records[i].number("x"), 2);
            // The image is 4 pixels wide, yet the record keeps all 8 columns of the span 2..9:
            // these encoders do not cut a span at the image's edge.
            EXPECT_EQ(records[i].number("width"), 8);
        }
    }
}

TEST(ColourEncoders, RecordsTakeTheirTypeAndCoderByPageSpaceDepthAndMode)
{
    // A smooth image, so every coder has something to gain.
    struct Case {
        int32_t space;
        uint8_t depth;
        int32_t mode;
        bool block;
        const char* type;
        bool compressed;
    };
    // The type byte carries the coder in its low nibble.
    const Case cases[] = {
        {kPageSpaceColour, 24, 0, false, "42", true},  {kPageSpaceColour, 24, 1, true, "42", true},
        {kPageSpaceColour, 124, 0, false, "B9", true}, {kPageSpaceGray, 24, 0, false, "21", true},
        {kPageSpaceGray, 124, 1, true, "DA", true},    {kPageSpaceColour, 24, 2, true, "40", false},
        {kPageSpaceGray, 124, 9, false, "D0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "space " << c.space << " depth " << int{c.depth} << " mode " << c.mode
                                          << (c.block ? " block" : " raster"));
        StreamJob job(Page{.width = 2000, .bandHeight = 16, .bands = 1, .mode = c.mode, .space = c.space});
        std::vector<uint32_t> pixels(512 * 16, 0x80402010u);
        const vora::VORAImage image{reinterpret_cast<uint8_t*>(pixels.data()), 512, 16, 2048, c.depth};
        job.dev.image = image;
        job.dev.scaleMatrix = {65536, 0, 0, 65536, 0, 0};
        // The device's coder number comes back as the low nibble of the expected type: 2 gives 42,
        // 9 gives B9, 1 gives 21 and 10 gives DA. In modes 2 and 9 the number is still set, but
        // the nibble has to be 0, as in 40 and D0.
        job.dev.compressType = c.space == kPageSpaceGray ? (c.depth == 124 ? 10 : 1) : (c.depth == 124 ? 9 : 2);
        const Result r =
            c.block ? SetPCodeImageBlock(0, 511, 0, 15, &job.dev) : SetPCodeImageRaster(0, 511, 3, &job.dev);
        ASSERT_EQ(r, kOK);
        const auto records = imageRecords(job);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].fields.at("type"), c.type);
        EXPECT_EQ(records[0].fields.count("compressed") == 1, c.compressed);
    }
}

TEST(ColourEncoders, OutOfMemoryMidBlockKeepsTheEarlierBandsAndLeaksNothing)
{
    const TestImage image(24, 24, 96, 24, 3);
    // Each round fails a later allocation, from the first onward, until the encoder finishes
    // without reaching the one chosen; a failed expectation also ends the loop.
    for (uint64_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        render_standin::TrackedHeap heap;
        bool failed = false;
        int64_t recordsMade = 0;
        {
            StreamJob job(Page{.width = 64, .bandHeight = 8, .bands = 4, .mode = 0});
            job.dev.image = image.image;
            job.dev.scaleMatrix = {65536, 0, 0, 65536, 0, 0};
            // Armed after the job is built and disarmed before its records are read, so the
            // failure can strike the encoder call alone and not the setup or the writing of bands.
            render_standin::failAllocation(n);
            const Result r = SetPCodeImageBlock(0, 23, 0, 23, &job.dev);
            failed = render_standin::allocationFailed();
            render_standin::failAllocation(0);
            // A coder short of memory leaves its record plain.
            EXPECT_TRUE(r == kOK || (failed && r == kMemFull)) << r;
            recordsMade = static_cast<int64_t>(imageRecords(job).size());
            // Rows 0..23 cover three bands of 8, one record each. Success must mean all three are
            // there, and kMemFull must mean at least one is missing.
            EXPECT_EQ(recordsMade == 3, r == kOK);
        }
        // The job lives in the inner block so that its own memory is released before this count;
        // what remains would be a leak.
        EXPECT_EQ(heap.liveCount(), 0u);
        if (!failed || ::testing::Test::HasFailure()) {
            break;
        }
    }
}

}  // namespace
