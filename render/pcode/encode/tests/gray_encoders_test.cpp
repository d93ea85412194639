// The gray and gray-plus encoders: records replayed against the per-pixel
// rule with its row repeat, the FX4 form of large images, edge columns,
// codes and coders.

#include <gtest/gtest.h>

#include "encode_fixture.h"
#include "render/pcode/encode/image_encoders.h"

namespace {

using namespace render;
using namespace render::pcode::encode;
using namespace render::pcode::encode::testing;
using test_support::OracleForm;

// Four encoder pairs, gray and gray-plus in plain and 64 forms, are run against one pixel
// function, grayValue, which tells the two layouts apart by the image's depth. The replay tests
// pass a pair with its scenes to replayAndCheck, which also needs to know whether that pair
// repeats rows. The last two tests call the plain gray raster and block directly, to look at
// single edge columns and at the type byte. There the device has to be filled in by hand before
// the call.
constexpr PcodeEmitters kGray{SetPCodeGrayImageBlock, SetPCodeGrayImageRaster};
constexpr PcodeEmitters kGray64{SetPCodeGrayImageBlock64, SetPCodeGrayImageRaster64};
constexpr PcodeEmitters kGrayPlus{SetPCodeGrayImage2Block, SetPCodeGrayImage2Raster};
constexpr PcodeEmitters kGrayPlus64{SetPCodeGrayImage2Block64, SetPCodeGrayImage2Raster64};

// The record pixel: the gray byte, or the two bytes as they lie.
int64_t grayValue(const vora::VORAImage& image, int64_t column, int64_t row)
{
    // Rows are stepped by rowBytes and pixels by one byte, or by two at depth 254, so the function
    // serves both layouts.
    const uint8_t* p = image.baseAddr + row * image.rowBytes + column * (image.depth == 254 ? 2 : 1);
    return image.depth == 254 ? (int64_t{p[0]} << 8 | p[1]) : p[0];
}

TEST(GrayEncoders, ReplayToTheRuleWithItsRowRepeatInEveryFormAndBandHeight)
{
    std::mt19937 rng(105);
    const TestImage gray(37, 23, 37, 255, rng());
    const TestImage plus(37, 23, 74, 254, rng());
    constexpr int32_t kSlot = 100;
    for (const int32_t bandHeight : {1, 7, 64, 255}) {
        for (const bool twoBytes : {false, true}) {
            for (const bool wide : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "band " << bandHeight << (twoBytes ? " gray-plus" : " gray")
                                                  << (wide ? " 64" : " plain"));
                const Page page{.width = kSlot * static_cast<int32_t>(replayMatrices().size()),
                                .bandHeight = bandHeight,
                                .bands = std::max(2, 80 / bandHeight),
                                .mode = 9,
                                // Gray-plus images also go to colour pages.
                                .space = twoBytes && bandHeight == 7 ? kPageSpaceColour : kPageSpaceGray};
                const std::vector<Scene> scenes =
                    slotScenes({(twoBytes ? plus : gray).image}, kSlot, page.bands * bandHeight, rng);
                const PcodeEmitters& pair = twoBytes ? (wide ? kGrayPlus64 : kGrayPlus) : (wide ? kGray64 : kGray);
                // The plain pairs copy the row above when two rows of a record start on the same
                // image pixel; the 64 pairs work out each row afresh, hence !wide. Under the
                // turned matrix the two rules can differ: two rows may start on one pixel and
                // still part further along the span.
                replayAndCheck(page, 2, pair, OracleForm::kExact, scenes, grayValue, !wide);
            }
        }
    }
}

TEST(GrayEncoders, ImagesFrom32768PixelsWalkInTheFX4FormAlsoWithAlpha)
{
    const int32_t squeeze = static_cast<int32_t>(int64_t{40000} * 65536 / 4961);
    struct Case {
        int32_t w, h;
        uint8_t depth;
        GDMatrix m;
    };
    // The width reaches the limit in the first two cases, the height in the last two, where a page
    // row runs down the image. The step is 2621440000 / 4961 = 528409, about 8 source pixels a
    // column, its product taken in 64 bits because it exceeds int32_t.
    const Case cases[] = {
        {40000, 100, 255, {squeeze, 0, 0, 65536, 0, 0}},
        {40000, 100, 254, {squeeze, 0, 0, 65536, 0, 0}},
        {100, 40000, 255, {0, squeeze, 65536, 0, 0, 0}},
        {100, 40000, 254, {0, squeeze, 65536, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " depth " << int{c.depth});
        const int32_t bytes = c.depth == 254 ? 2 : 1;
        const TestImage image(c.w, c.h, c.w * bytes, c.depth, 7);
        const Page page{.width = 4961, .bandHeight = 2, .bands = 2, .mode = 9, .space = kPageSpaceGray};
        replayAndCheck(page, 2, c.depth == 254 ? kGrayPlus : kGray, OracleForm::kFX4,
                       {{image.image, c.m, {{0, 4960, 0, 1, true}, {0, 4960, 2, 2, false}}}}, grayValue, true);
    }
}

TEST(GrayEncoders, SpansPastTheEdgeColumnsRepeatThem)
{
    struct Case {
        int32_t a;
        int32_t start;
        std::vector<int64_t> columns;
    };
    const int32_t w = 10;
    // Stepping right from column 8 gives 8, 9 and then 9 for as long as the span lasts; stepping
    // left from 2 gives 2, 1, 0 and then 0. The span is not shortened at either edge, unlike an
    // exceptive one.
    const Case cases[] = {
        {65536, w - 2, {w - 2, w - 1, w - 1, w - 1, w - 1}},
        {-65536, 2, {2, 1, 0, 0, 0, 0}},
    };
    for (const uint8_t depth : {255, 254}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "depth " << int{depth} << " a " << c.a);
            const int32_t bytes = depth == 254 ? 2 : 1;
            const TestImage image(w, 3, w * bytes, depth, 9);
            StreamJob job(Page{.width = 64, .bandHeight = 8, .bands = 1, .mode = 9, .space = kPageSpaceGray});
            job.dev.image = image.image;
            // Device column 0 lands on the start column, in the middle of row 1.
            job.dev.scaleMatrix = {c.a, 0, 0, 65536, c.start * 16 + 8, 16 + 8};
            // The walk takes its start from scaleOrigin, so this has to be derived again once the
            // matrix is set.
            job.dev.scaleOrigin = GDImageOriginOf(job.dev.scaleMatrix);
            ASSERT_EQ(SetPCodeGrayImageRaster(0, static_cast<int32_t>(c.columns.size()) - 1, 0, &job.dev), kOK);
            const auto painted = test_support::replayImages(writtenRecords(job), 64, 8, 8);
            for (size_t i = 0; i < c.columns.size(); ++i) {
                EXPECT_EQ(painted.at(static_cast<int32_t>(i), 0), grayValue(image.image, c.columns[i], 1)) << i;
            }
        }
    }
}

TEST(GrayEncoders, RecordsTakeTheirFixedCoderWhateverTheDevicesCompressionType)
{
    struct Case {
        uint8_t depth;
        int32_t mode;
        bool block;
        const char* type;
    };
    // The high nibble follows the depth, 2 for gray and D for gray-plus. The low one is the coder,
    // 1 or A in modes 0 and 1, and 0 in modes 2 and 9.
    const Case cases[] = {
        {255, 0, false, "21"}, {255, 1, true, "21"}, {254, 0, true, "DA"},
        {254, 1, false, "DA"}, {255, 2, true, "20"}, {254, 9, true, "D0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << int{c.depth} << " mode " << c.mode);
        StreamJob job(Page{.width = 2000, .bandHeight = 16, .bands = 1, .mode = c.mode, .space = kPageSpaceGray});
        const int32_t bytes = c.depth == 254 ? 2 : 1;
        std::vector<uint8_t> pixels(static_cast<size_t>(512 * bytes * 16), 0x40);
        job.dev.image = vora::VORAImage{pixels.data(), 512, 16, 512 * bytes, c.depth};
        job.dev.scaleMatrix = {65536, 0, 0, 65536, 0, 0};
        // A number that matches neither expected coder: if the encoder took it from the device,
        // the low nibble would not come out as 1 or A.
        job.dev.compressType = 4;
        // Both depths go through the gray pair, so the record type has to come from the image's
        // depth and not from which function was called.
        const Result r =
            c.block ? SetPCodeGrayImageBlock(0, 511, 0, 15, &job.dev) : SetPCodeGrayImageRaster(0, 511, 3, &job.dev);
        ASSERT_EQ(r, kOK);
        const auto records = imageRecords(job);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].fields.at("type"), c.type);
    }
}

}  // namespace
