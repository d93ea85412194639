// The exceptive encoders: whole rows recorded in place, partial rows
// copied, the image's right edge and last row, codes and coders, and the
// in-place state surviving a later failure.

#include <gtest/gtest.h>

#include <cstring>

#include "encode_fixture.h"
#include "render/pcode/encode/image_encoders.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;
using namespace render::pcode::encode;
using namespace render::pcode::encode::testing;

// An unscaled image is painted here by encoders that can let a record use the image's own rows or
// can store data of its own; imageDataState is 2 after the first and 0 when just the second took
// place. Exceptive joins a job to a seeded image placed at kLeft, kTop. A test calls an encoder on
// its device and then records(), which writes the bands and so belongs after the last encoder
// call. The image has to outlive that step, since in-place records rest on its bytes.
constexpr int32_t kLeft = 5;  // the image's place on the page
constexpr int32_t kTop = 3;

struct Exceptive {
    StreamJob job;
    TestImage image;

    // The translation counts sixteenths of a pixel, so -80 and -48 bring page pixel (5, 3) onto
    // image pixel (0, 0). The coder number follows the depth: 9 for 124, 2 otherwise.
    Exceptive(const Page& page, int32_t w, int32_t h, uint8_t depth = 24) : job(page), image(w, h, w * 4, depth, 17)
    {
        job.dev.image = image.image;
        job.dev.scaleMatrix = {65536, 0, 0, 65536, -kLeft * 16, -kTop * 16};
        job.dev.compressType = depth == 124 ? 9 : 2;
    }
    std::vector<test_support::PcodeRecord> records() { return imageRecords(job); }
    int64_t word(int64_t column, int64_t row) const
    {
        const uint8_t* p = image.image.baseAddr + (row * image.image.width + column) * 4;
        return int64_t{p[0]} << 24 | int64_t{p[1]} << 16 | int64_t{p[2]} << 8 | p[3];
    }
};

TEST(ExceptiveEncoders, WholeRowsAreRecordedInPlaceAndPartRowsCopied)
{
    struct Case {
        const char* name;
        int32_t x0, x1, y0, y1;
        bool inPlace;
        int32_t recordWidth;
    };
    const int32_t w = 12;
    const int32_t h = 20;
    // The image covers page columns 5..16 and rows 3..22. The span past the right edge starts at
    // image column 4 and is cut to 12 - 4 = 8 columns. The block over page rows 20..29 asks for
    // image rows 17..26, of which 20..26 must show row 19 again, still in place because its rows
    // are whole.
    const Case cases[] = {
        {"whole rows across two bands", kLeft, kLeft + w - 1, kTop + 2, kTop + 12, true, w},
        {"a mid-row copy", kLeft + 3, kLeft + 7, kTop + 1, kTop + 9, false, 5},
        {"a span past the right edge", kLeft + 4, kLeft + 40, kTop + 5, kTop + 5, false, w - 4},
        {"rows below the last repeat it", kLeft, kLeft + w - 1, kTop + h - 3, kTop + h + 6, true, w},
        {"a raster below the last row", kLeft + 1, kLeft + 5, kTop + h + 2, kTop + h + 2, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exceptive e(Page{.width = 64, .bandHeight = 8, .bands = 6, .mode = 9}, w, h);
        const Result r = c.y0 == c.y1 ? SetPCodeExceptiveImageRaster(c.x0, c.x1, c.y0, &e.job.dev)
                                      : SetPCodeExceptiveImageBlock(c.x0, c.x1, c.y0, c.y1, &e.job.dev);
        ASSERT_EQ(r, kOK);
        EXPECT_EQ(e.job.dev.imageDataState, c.inPlace ? 2 : 0);
        const auto records = e.records();
        for (const test_support::PcodeRecord& rec : records) {
            EXPECT_EQ(rec.number("width"), c.recordWidth);
        }
        const auto painted = test_support::replayImages(records, 64, 48, 8);
        for (int32_t y = c.y0; y <= c.y1; ++y) {
            for (int32_t x = c.x0; x <= c.x1; ++x) {
                const int64_t column = x - kLeft;
                // Right of the image nothing may be painted, which the replay reports as -1; below
                // it the last row is expected again.
                const int64_t want = column < w ? e.word(column, std::min(y - kTop, h - 1)) : -1;
                ASSERT_EQ(painted.at(x, y), want) << x << "," << y;
            }
        }
    }
}

TEST(ExceptiveEncoders, ASpanRightOfTheImageRecordsNothing)
{
    // The 4-pixel image ends at page column 8, so column 9 is the first one outside. Such a span
    // is no error: the call returns kOK.
    Exceptive e(Page{.width = 64, .bandHeight = 8, .bands = 2, .mode = 9}, 4, 4);
    ASSERT_EQ(SetPCodeExceptiveImageRaster(kLeft + 4, kLeft + 9, kTop, &e.job.dev), kOK);
    ASSERT_EQ(SetPCodeExceptiveImageBlock(kLeft + 6, kLeft + 9, kTop, kTop + 3, &e.job.dev), kOK);
    EXPECT_TRUE(e.records().empty());
}

TEST(ExceptiveEncoders, CompressedWholeRowsGoToTheBandAndAlphaRastersStayPlain)
{
    struct Case {
        uint8_t depth;
        int32_t mode;
        bool block;
        const char* type;
        int32_t state;
    };
    // The state goes with the low nibble of the type: a coder (42, B9) produces new data and
    // leaves 0, while plain whole rows (B0, 40) stay in place and set 2. At depth 124 the raster
    // stays plain even in mode 0.
    const Case cases[] = {
        {24, 0, false, "42", 0}, {24, 1, true, "42", 0}, {124, 0, false, "B0", 2},
        {124, 1, true, "B9", 0}, {24, 2, true, "40", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << int{c.depth} << " mode " << c.mode);
        Exceptive e(Page{.width = 2000, .bandHeight = 16, .bands = 1, .mode = c.mode}, 512, 16, c.depth);
        // A smooth image, so the coders have something to gain.
        std::memset(e.image.bytes.data(), 0x40, e.image.bytes.size());
        const Result r = c.block ? SetPCodeExceptiveImageBlock(kLeft, kLeft + 511, kTop, kTop + 9, &e.job.dev)
                                 : SetPCodeExceptiveImageRaster(kLeft, kLeft + 511, kTop, &e.job.dev);
        ASSERT_EQ(r, kOK);
        EXPECT_EQ(e.job.dev.imageDataState, c.state);
        const auto records = e.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].fields.at("type"), c.type);
    }
}

TEST(ExceptiveEncoders, TheInPlaceStateSurvivesALaterFailure)
{
    bool sawLateFailure = false;
    for (uint64_t n = 1; n < 200; ++n) {
        SCOPED_TRACE(n);
        Exceptive e(Page{.width = 64, .bandHeight = 8, .bands = 4, .mode = 9}, 10, 30);
        render_standin::failAllocation(n);
        // Page rows 3..28 touch bands 0 to 3, so an allocation can fail with some bands already
        // recorded.
        const Result r = SetPCodeExceptiveImageBlock(kLeft, kLeft + 9, kTop, kTop + 25, &e.job.dev);
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        EXPECT_TRUE(r == kOK || (failed && r == kMemFull)) << r;
        // Three bands gain in-place records before the fourth can fail.
        const bool firstBandDone = e.job.table(0)->IsExisted() != 0 && !e.records().empty();
        // The state has to agree with what the bands hold: 2 as soon as a record was made, even if
        // the call then returned kMemFull, and not 2 when the failure came before the first
        // record.
        EXPECT_EQ(e.job.dev.imageDataState == 2, firstBandDone);
        sawLateFailure = sawLateFailure || (r != kOK && firstBandDone);
        if (!failed) {
            break;
        }
    }
    // Without this the loop could pass while no round had failed after a first record, the case
    // the test is for.
    EXPECT_TRUE(sawLateFailure);
}

}  // namespace
