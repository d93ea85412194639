// Screens: widening to 32-bit periods, the page-anchored rolls, the pattern
// type, registration, the checks, and the refused giant screen.

#include <gtest/gtest.h>

#include <vector>

#include "render/core/band.h"
#include "render/core/gstate_stack.h"
#include "render/core/memory.h"
#include "render/core/screens.h"
#include "render/geometry/matrix_state.h"
#include "render_standin/render_standin.h"
#include "state_page.h"

namespace render {
namespace {

using Page = testing::StatePage;

// Job flag set by the roll tests. Without it the widening test finds pixel x of the source at
// column x, so a test that wants a plain copy must leave it clear.
constexpr uint32_t kFlagScreenOrigin = 0x4000;

// Reads one pixel of a one-bit image, leftmost pixel in the highest bit. Column 28 is byte 3 of
// its row, shifted down by 7 - 4 = 3. The row product is taken in 64 bits so that y times rowBytes
// cannot overflow.
bool bitAt(const vora::VORAImage& image, int32_t x, int32_t y)
{
    return ((image.baseAddr[static_cast<int64_t>(y) * image.rowBytes + x / 8] >> (7 - x % 8)) & 1) != 0;
}

void setMatrix(Page& p, int32_t a, int32_t b, int32_t c, int32_t d)
{
    const vora::VORAMatrix m{a, b, c, d, 0, 0};
    ASSERT_EQ(VORASetMatrix(&m, p.job->page), kOK);
}

TEST(Screens, OneBitScreensWidenToWhole32BitPeriods)
{
    struct Case {
        int32_t width;
        int32_t widened;
    };
    // The widened width is the least common multiple of the width and 32: 12 gives 96 and 9 gives
    // 288, while 64 is already a multiple and stays.
    for (const Case c : {Case{8, 32}, Case{12, 96}, Case{9, 288}, Case{64, 64}}) {
        SCOPED_TRACE(c.width);
        Page p(999, 999, 64);
        const int32_t rowBytes = (c.width + 7) / 8;
        std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * 2);
        // The bytes differ from each other, so a swapped row or a wrong period shows. For width 9
        // the row has 7 padding bits, which must not turn up in the widened row.
        for (size_t i = 0; i < bits.size(); ++i) {
            bits[i] = static_cast<uint8_t>(0xA5 + 37 * i);
        }
        vora::VORAImage image{bits.data(), c.width, 2, rowBytes, 1};
        ASSERT_EQ(VORASetScreenPage(&image, 0, p.job->page), kOK);
        const vora::VORAImage& screen = p.state()->screen;
        EXPECT_EQ(screen.width, c.widened);
        EXPECT_EQ(screen.rowBytes, c.widened / 8);
        EXPECT_EQ(screen.height, 2);
        for (int32_t y = 0; y < 2; ++y) {
            for (int32_t x = 0; x < c.widened; ++x) {
                ASSERT_EQ(bitAt(screen, x, y), bitAt(image, x % c.width, y)) << x << "," << y;
            }
        }
        EXPECT_EQ(p.dev()->patternNo, 1);
    }
}

TEST(Screens, TheRollAnchorsTheTilingToThePage)
{
    struct Case {
        const char* name;
        int32_t a, b, c, d;
        int32_t lastX, lastY;
        uint8_t depth;
        int32_t size;  // square screen
        int32_t dx, dy;
    };
    // The expected rolls agree with (-100) mod the period: 4 for 8 pixels, but 28 across for the
    // bitmap, whose 8 columns are widened to 32. In the half turn they agree with the page size
    // plus 100: (4960 + 100) mod 32 = 4 and (7016 + 100) mod 32 = 12.
    const Case cases[] = {
        {"identity rgb", 1, 0, 0, 1, 999, 999, 24, 8, 4, 4},
        {"identity bitmap", 1, 0, 0, 1, 999, 999, 1, 8, 28, 4},
        {"half turn", -1, 0, 0, -1, 4959, 7015, 24, 32, 4, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p(c.lastX, c.lastY, 64, kFlagScreenOrigin);
        setMatrix(p, c.a, c.b, c.c, c.d);
        const int32_t rowBytes = c.depth == 1 ? (c.size + 7) / 8 : 4 * c.size;
        std::vector<uint8_t> data(static_cast<size_t>(rowBytes) * c.size, 0);
        // One marked pixel at the top-left, after rotation too.
        if (c.depth == 1) {
            data[c.a < 0 ? data.size() - 1 : 0] = c.a < 0 ? 0x01 : 0x80;
        } else {
            data[c.a < 0 ? data.size() - 4 : 0] = 200;
        }
        vora::VORAImage image{data.data(), c.size, c.size, rowBytes, c.depth};
        ASSERT_EQ(VORASetScreenPage(&image, 0, p.job->page), kOK);
        const vora::VORAImage& screen = p.state()->screen;
        if (c.depth == 1) {
            // The 8-pixel pattern repeats within the widened row, so the mark also stands at
            // columns 4, 12 and 20; the clear corner shows that it has moved.
            EXPECT_TRUE(bitAt(screen, c.dx, c.dy));
            EXPECT_FALSE(bitAt(screen, 0, 0));
        } else {
            EXPECT_EQ(screen.baseAddr[4 * (c.dy * screen.width + c.dx)], 200);
        }
    }
}

TEST(Screens, GrayScreensRollByTheirOwnPixelSize)
{
    for (const uint8_t depth : {uint8_t{8}, uint8_t{254}}) {
        SCOPED_TRACE(static_cast<int>(depth));
        Page p(999, 999, 64, kFlagScreenOrigin | kFlagSpaceAndVset | kFlagAlphaAllowed);
        // A gray screen is refused on a colour page, so the space is chosen before the screen is
        // set.
        ASSERT_EQ(VORASelectSpaceJob(p.job, kPageSpaceGray), kOK);
        p.dev()->alphaBlend = depth == 254 ? 1 : 0;
        const int bytes = depth == 8 ? 1 : 2;
        std::vector<uint8_t> data(static_cast<size_t>(8 * 8 * bytes), 0);
        data[0] = 77;
        vora::VORAImage image{data.data(), 8, 8, 8 * bytes, depth};
        ASSERT_EQ(VORASetScreenPage(&image, 0, p.job->page), kOK);
        const vora::VORAImage& screen = p.state()->screen;
        EXPECT_EQ(screen.depth, depth);
        // Row 4, column 4 is pixel 36, so the byte is at 36 for depth 8 and at 72 for depth 254; a
        // roll counted in bytes would miss the second.
        EXPECT_EQ(screen.baseAddr[(4 * 8 + 4) * bytes], 77);  // (-100) mod 8 = 4 both ways
        EXPECT_EQ(screen.baseAddr[0], 0);
    }
}

TEST(Screens, PatternTypeOfImageScreens)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> pixel;  // repeated, with the odd pixel last
        std::vector<uint8_t> odd;
        uint8_t alpha;
        int32_t type;
        uint8_t bgMode;
    };
    // The fourth byte has no say in the type: white stays 1 and black 0 although it differs in the
    // last pixel. One step in another byte of that last pixel is enough for type 2, so the whole
    // image has to be looked at. With blending on, even plain white is type 2.
    const Case cases[] = {
        {"white", {255, 255, 255, 7}, {255, 255, 255, 9}, 0, 1, 1},
        {"black", {0, 0, 0, 7}, {0, 0, 0, 1}, 0, 0, 1},
        {"one pixel off black", {0, 0, 0, 0}, {0, 0, 1, 0}, 0, 2, 1},
        {"grey", {128, 128, 128, 0}, {128, 128, 128, 0}, 0, 2, 1},
        {"white with alpha on", {255, 255, 255, 0}, {255, 255, 255, 0}, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p(999, 999, 64, kFlagAlphaAllowed);
        p.dev()->alphaBlend = c.alpha;
        std::vector<uint8_t> data;
        for (int i = 0; i < 15; ++i) {
            data.insert(data.end(), c.pixel.begin(), c.pixel.end());
        }
        data.insert(data.end(), c.odd.begin(), c.odd.end());
        vora::VORAImage image{data.data(), 4, 4, 16, 24};
        ASSERT_EQ(VORASetScreenPage(&image, 0, p.job->page), kOK);
        EXPECT_EQ(p.state()->patternType, c.type);
        // The call passes 0, yet an image screen reads back 1.
        EXPECT_EQ(p.state()->patBgMode, c.bgMode);
        EXPECT_EQ(p.dev()->patternNo, 0xC001);
    }
}

TEST(Screens, TheSameScreenTwiceAndTheNullScreen)
{
    Page p(999, 999, 64);
    uint8_t bits[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    vora::VORAImage image{bits, 8, 8, 1, 1};
    ASSERT_EQ(VORASetScreenPage(&image, 0, p.job->page), kOK);
    const int32_t first = p.dev()->patternNo;
    const uint8_t* data = p.state()->screen.baseAddr;
    // Setting equal content again must find the stored screen: number and data pointer stay, while
    // the new background flag still takes effect.
    ASSERT_EQ(VORASetScreenPage(&image, 1, p.job->page), kOK);
    EXPECT_EQ(p.dev()->patternNo, first);
    EXPECT_EQ(p.state()->screen.baseAddr, data);
    EXPECT_EQ(p.state()->patBgMode, 1);
    // A null image is a valid request that removes the screen, unlike an image with null data,
    // which is refused.
    ASSERT_EQ(VORASetScreenPage(nullptr, 0, p.job->page), kOK);
    EXPECT_EQ(p.dev()->patternNo, 0);
    EXPECT_EQ(p.state()->patBgMode, 0);
    EXPECT_EQ(p.state()->patternType, 2);
    EXPECT_EQ(p.state()->screen.baseAddr, nullptr);
    EXPECT_EQ(bits[0], 1);  // the caller keeps its image
}

TEST(Screens, BadScreensAreRefused)
{
    Page p(999, 999, 64);
    uint8_t data[64] = {};
    struct Case {
        const char* name;
        vora::VORAImage image;
    };
    // The other values are kept good so that one rule is tested at a time: the too wide screen has
    // 0x4001 row bytes, more than enough. Sixteen one-bit pixels need 2 bytes where 1 is given.
    // The too high screen reaches far beyond the 64 bytes of data, so the checks must come before
    // any pixel is read.
    const Case cases[] = {
        {"no rows", {data, 8, 0, 1, 1}},
        {"too high", {data, 8, 0x4001, 1, 1}},
        {"too wide", {data, 0x4001, 8, 0x4001, 1}},
        {"no row bytes", {data, 8, 8, 0, 1}},
        {"gray on a colour page", {data, 2, 2, 2, 8}},
        {"alpha while blending is off", {data, 2, 2, 8, 124}},
        {"gray alpha while blending is off", {data, 2, 2, 4, 254}},
        {"unknown depth", {data, 2, 2, 8, 16}},
        {"short bitmap rows", {data, 16, 2, 1, 1}},
        {"short rgb rows", {data, 4, 2, 15, 24}},
        {"no data", {nullptr, 8, 8, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vora::VORAImage image = c.image;
        EXPECT_EQ(VORASetScreenPage(&image, 0, p.job->page), kBadArg);
        EXPECT_EQ(p.dev()->patternNo, 0);
    }
}

TEST(Screens, AGiantWidenedScreenIsRefusedBeforeAnyAllocation)
{
    Page p(999, 999, 64);
    uint8_t byte = 0;
    // 16383 pixels widen to 32 x 16383 bits a row: 65532 bytes x 16384 rows.
    vora::VORAImage image{&byte, 16383, 16384, 2048, 1};
    // No failure is armed, so the refusal has to come from the size check. The product is
    // 1,073,676,288 bytes, just below 2^30, which a 32-bit size would still hold. Only one byte
    // backs the image, so its rows must not be read either.
    render_standin::failAllocation(0);
    EXPECT_EQ(VORASetScreenPage(&image, 0, p.job->page), kBadArg);
    EXPECT_EQ(render_standin::allocationCount(), 0u);
}

TEST(Screens, OutOfMemoryLeavesTheStateAlone)
{
    Page p(999, 999, 64);
    uint8_t bits[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    vora::VORAImage image{bits, 8, 8, 1, 1};
    // Round n lets the n-th allocation fail, and the loop ends with the first round in which none
    // did. The rounds share one page, so a failed one has to leave it fit for the next.
    for (uint64_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        render_standin::failAllocation(n);
        const Result result = VORASetScreenPage(&image, 0, p.job->page);
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        if (!failed) {
            EXPECT_EQ(result, kOK);
            break;
        }
        EXPECT_EQ(result, kMemFull);
        EXPECT_EQ(p.dev()->patternNo, 0);
        EXPECT_EQ(p.state()->screen.baseAddr, nullptr);
    }
}

TEST(Screens, ADroppedPageEmptiesThePatternCacheAClosedOneDoesNot)
{
    Page p(999, 999, 64);
    uint8_t bits[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    vora::VORAImage image{bits, 8, 8, 1, 1};
    ASSERT_EQ(VORASetScreenPage(&image, 0, p.job->page), kOK);
    gClosePageGeometry(p.job->page);
    ASSERT_EQ(jobClosePage(p.job), kOK);
    EXPECT_EQ(p.job->patternCache->count, 2);
    ASSERT_EQ(jobNewPage(p.job, 2), kOK);
    ASSERT_EQ(gOpenPageGeometry(p.job), kOK);
    gClosePageGeometry(p.job->page);
    ASSERT_EQ(jobDisposePage(p.job), kOK);
    EXPECT_EQ(p.job->patternCache->count, 0);
    ASSERT_EQ(jobNewPage(p.job, 2), kOK);
    ASSERT_EQ(gOpenPageGeometry(p.job), kOK);
    ASSERT_EQ(VORASetScreenPage(&image, 0, p.job->page), kOK);
    // The emptied cache starts its numbers again, so the same screen is number 1.
    EXPECT_EQ(p.dev()->patternNo, 1);
}

// The answer is the width divided by its greatest common divisor with 32 or 8, which is the length
// of the common period in words or bytes: for 12 and 32 it is 12 / 4 = 3, and 3 words are the 96
// bits of the widened row.
TEST(Screens, LcmHelpers)
{
    EXPECT_EQ(LCM32(8), 1);
    EXPECT_EQ(LCM32(12), 3);
    EXPECT_EQ(LCM32(9), 9);
    EXPECT_EQ(LCM32(128), 4);
    EXPECT_EQ(LCM8(12), 3);
    EXPECT_EQ(LCM8(64), 8);
}

TEST(Screens, RollsWrapAround)
{
    uint8_t rgb[4 * 3 * 2];
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 4; ++k) {
            rgb[4 * i + k] = static_cast<uint8_t>(i);
        }
    }
    vora::VORAImage screen{rgb, 3, 2, 12, 24};
    // Rolls in place, one right and one down: rows 0 1 2 and 3 4 5 become 5 3 4 and 2 0 1.
    MakeRGBScreenOrigin(&screen, 1, 1);
    const uint8_t expected[] = {5, 3, 4, 2, 0, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rgb[4 * i], expected[i]) << i;
    }
    uint8_t bits[2] = {0x80, 0x01};
    vora::VORAImage mask{bits, 8, 2, 1, 1};
    MakeScreenOrigin(&mask, 1, 1);
    EXPECT_EQ(bits[0], 0x80);  // row 1's last bit wraps to the front of row 0
    EXPECT_EQ(bits[1], 0x40);
}

}  // namespace
}  // namespace render
