// OutputDev's base: the inverse of the default matrix, rounding of
// cvtUserToDev, updateAll's order and the skipping of inline image data.

#include "filter/interp/output_dev.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "filter/interp/gfx_image_color_map.h"
#include "filter/job/two_pass.h"
#include "filter/pdf/pdf_stream.h"
#include "platform/pdf/value.h"

namespace {

// A comps of 1 gives gray and 3 gives RGB; anything else falls to CMYK, so callers pass 4 for it.
// Each call makes a new object, which the test hands to a GfxImageColorMap and does not delete
// itself.
GfxColorSpace* spaceOf(int comps)
{
    if (comps == 1) {
        return new GfxDeviceGrayColorSpace();
    }
    // The cast gives both arms of the conditional one type; pointers to two sibling classes have
    // no common type without it.
    return comps == 3 ? static_cast<GfxColorSpace*>(new GfxDeviceRGBColorSpace()) : new GfxDeviceCMYKColorSpace();
}

// Answers three queries with fixed values and leaves the rest to OutputDev, so the tests below see
// the base class's own behaviour.
class PlainDev : public OutputDev {
public:
    explicit PlainDev(filter::job::TwoPass* twoPass) : OutputDev(twoPass) {}
    int upsideDown() override { return 0; }
    int useDrawChar() override { return 0; }
    int interpretType3Chars() override { return 1; }
};

// Records the update calls that updateAll makes.
class UpdateDev : public PlainDev {
public:
    using PlainDev::PlainDev;
    // One entry for each call in order of arrival, so a missing, repeated or misplaced update
    // shows up when the list is compared.
    std::vector<std::string> calls;
    // Recorded like updateTextMat although the list expected of updateAll holds neither, so a call
    // to one of them would add an entry and fail the comparison.
    void updateCTM(GfxState*, double, double, double, double, double, double) override { calls.push_back("ctm"); }
    void updateLineDash(GfxState*) override { calls.push_back("dash"); }
    void updateFlatness(GfxState*) override { calls.push_back("flat"); }
    void updateLineJoin(GfxState*) override { calls.push_back("join"); }
    void updateLineCap(GfxState*) override { calls.push_back("cap"); }
    void updateMiterLimit(GfxState*) override { calls.push_back("miter"); }
    void updateLineWidth(GfxState*) override { calls.push_back("width"); }
    void updateFillColor(GfxState*) override { calls.push_back("fill"); }
    void updateStrokeColor(GfxState*) override { calls.push_back("stroke"); }
    void updateFont(GfxState*) override { calls.push_back("font"); }
    void updateFillOpacity(GfxState*) override { calls.push_back("fillop"); }
    void updateStrokeOpacity(GfxState*) override { calls.push_back("strokeop"); }
    void updateBlendMode(GfxState*) override { calls.push_back("blend"); }
    void updateTextMat(GfxState*) override { calls.push_back("textmat"); }
};

// A stream over fixed bytes that counts resets and closes.
class BytesStream : public PDFStream {
public:
    // The base gets an empty Value because the bytes are served from data alone.
    explicit BytesStream(std::string bytes) : PDFStream(platform::pdf::Value{}), data(std::move(bytes)) {}
    void reset() override
    {
        ++resets;
        pos = 0;
    }
    void close() override { ++closes; }
    // The cast keeps bytes from 0x80 up positive: with a signed char, 0xFF would come back as -1
    // and look like the end of the data. Since pos stops at data.size(), it equals the number of
    // bytes read since the last reset.
    int getChar() override { return pos < data.size() ? static_cast<unsigned char>(data[pos++]) : -1; }
    std::string data;
    size_t pos = 0;
    int resets = 0;
    int closes = 0;
};

TEST(OutputDev, StartsWithThePreScanObjectAndNoPageController)
{
    // Declared before the device, which is given its address, so it is destroyed after the device.
    filter::job::TwoPass twoPass(1, 1);
    PlainDev dev(&twoPass);
    EXPECT_EQ(dev.getTwoPass(), &twoPass);
    EXPECT_EQ(dev.getPageController(), nullptr);
    EXPECT_EQ(dev.useTilingPatternFill(), 0);
    EXPECT_EQ(dev.useShadedFills(), 0);
    EXPECT_EQ(dev.needNonText(), 1);
    EXPECT_EQ(dev.beginType3Char(nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(dev.writePreCommands(), 0);
    EXPECT_EQ(dev.writeDummyPageCommand(), 0);
    EXPECT_EQ(dev.writeMDuplexPassCommand(), 0);
    EXPECT_EQ(dev.isSupportAlphaBlend(), 0);
}

TEST(OutputDev, DefaultMatrixAndItsInverseRoundTrip)
{
    filter::job::TwoPass twoPass(1, 1);
    PlainDev dev(&twoPass);
    // The six values map x to 2x - y + 10 and y to x + 3y + 20. The determinant is 2 * 3 - 1 *
    // (-1) = 7, so an inverse exists.
    double ctm[6] = {2, 1, -1, 3, 10, 20};
    dev.setDefaultCTM(ctm);
    const double* inv = dev.getDefICTM();
    // det = 1 / 7
    const double expected[6] = {3.0 / 7, -1.0 / 7, 1.0 / 7, 2.0 / 7, (-20.0 - 30.0) / 7, (10.0 - 40.0) / 7};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(inv[i], expected[i], 1e-12) << i;
    }
    int dx = 0;
    int dy = 0;
    dev.cvtUserToDev(3, 4, &dx, &dy);
    EXPECT_EQ(dx, 12);  // 6 - 4 + 10
    EXPECT_EQ(dy, 35);  // 3 + 12 + 20
    double ux = 0;
    double uy = 0;
    // The round trip is exact only because (3, 4) lands on whole device units. A fractional
    // position would be rounded by cvtUserToDev and miss the 1e-12 tolerance on the way back.
    dev.cvtDevToUser(dx, dy, &ux, &uy);
    EXPECT_NEAR(ux, 3, 1e-12);
    EXPECT_NEAR(uy, 4, 1e-12);
}

TEST(OutputDev, UserToDeviceAddsAHalfThenTruncatesTowardZero)
{
    struct Case {
        double x;
        int expected;
    };
    // The negative cases tell truncation from floor: -1.6 + 0.5 = -1.1 truncates to -1 where floor
    // gives -2, and -0.6 + 0.5 = -0.1 truncates to 0 where floor gives -1. On the positive side
    // 2.49 + 0.5 = 2.99 stays at 2, while 2.5 reaches 3.
    const Case cases[] = {{-2.7, -2}, {2.5, 3}, {2.49, 2}, {-0.4, 0}, {-0.6, 0}, {-1.6, -1}, {0, 0}};
    filter::job::TwoPass twoPass(1, 1);
    PlainDev dev(&twoPass);
    double identity[6] = {1, 0, 0, 1, 0, 0};
    dev.setDefaultCTM(identity);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // No case expects 99, so a conversion that leaves its outputs unwritten fails.
        int dx = 99;
        int dy = 99;
        dev.cvtUserToDev(c.x, c.x, &dx, &dy);
        EXPECT_EQ(dx, c.expected);
        EXPECT_EQ(dy, c.expected);
    }
}

TEST(OutputDev, ASingularOrNonFiniteMatrixLeavesEveryConversionFinite)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    // The second matrix has the determinant 1 * 4 - 2 * 2 = 0. The third is not singular on paper,
    // but 1e-300 * 1e-300 underflows to 0 in a double. The last two have a usable shape except for
    // one NaN or infinite entry.
    const double matrices[][6] = {
        {0, 0, 0, 0, 0, 0},   {1, 2, 2, 4, 5, 6},   {1e-300, 0, 0, 1e-300, 0, 0},
        {nan, 0, 0, 1, 0, 0}, {1, 0, 0, 1, inf, 0},
    };
    filter::job::TwoPass twoPass(1, 1);
    PlainDev dev(&twoPass);
    for (const auto& m : matrices) {
        double ctm[6];
        std::copy(std::begin(m), std::end(m), ctm);
        dev.setDefaultCTM(ctm);
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(std::isfinite(dev.getDefICTM()[i])) << i;
        }
        double ux = 1;
        double uy = 1;
        dev.cvtDevToUser(1000, -1000, &ux, &uy);
        EXPECT_TRUE(std::isfinite(ux) && std::isfinite(uy));
        int dx = 1;
        int dy = 1;
        dev.cvtUserToDev(1e308, -1e308, &dx, &dy);  // saturates, never undefined
    }
    // 1e200 * 1e10 = 1e210 is still a finite double but far outside int, so the result has to be
    // clamped at both ends; a plain cast of such a value is undefined.
    double big[6] = {1e200, 0, 0, 1e200, 0, 0};
    dev.setDefaultCTM(big);
    int dx = 0;
    int dy = 0;
    dev.cvtUserToDev(1e10, -1e10, &dx, &dy);
    EXPECT_EQ(dx, INT_MAX);
    EXPECT_EQ(dy, INT_MIN);
    double withNan[6] = {nan, 0, 0, 1, 0, 0};
    dev.setDefaultCTM(withNan);
    // The x result is NaN here and must come out as 0. As dx still holds INT_MAX from the call
    // before, the check also proves that it was written.
    dev.cvtUserToDev(1, 1, &dx, &dy);
    EXPECT_EQ(dx, 0);
}

TEST(OutputDev, UpdateAllCallsTheTwelveUpdatesInOrder)
{
    filter::job::TwoPass twoPass(1, 1);
    UpdateDev dev(&twoPass);
    // A null state is enough because the recording overrides ignore their arguments.
    dev.updateAll(nullptr);
    const std::vector<std::string> expected = {"dash", "flat",   "join", "cap",    "miter",    "width",
                                               "fill", "stroke", "font", "fillop", "strokeop", "blend"};
    EXPECT_EQ(dev.calls, expected);
}

TEST(OutputDev, InlineImageDataIsConsumedExactly)
{
    struct Case {
        const char* name;
        int width;
        int height;
        int comps;  // 0: an image mask
        int bits;
        // Rows are padded to whole bytes: the width times the components times the bits, rounded
        // up to a byte, times the height.
        size_t consumed;
    };
    // The 9x3 mask needs 9 bits a row, so 2 bytes, and 6 in all; without row padding its 27 bits
    // would fit in 4. The RGB case needs 3 * 3 * 4 = 36 bits a row, so 5 bytes, and 10 for two
    // rows.
    const Case cases[] = {
        {"mask 9x3", 9, 3, 0, 1, 6},       {"gray 8-bit 5x2", 5, 2, 1, 8, 10}, {"rgb 4-bit 3x2", 3, 2, 3, 4, 10},
        {"cmyk 1-bit 3x1", 3, 1, 4, 1, 2}, {"zero width", 0, 4, 1, 8, 0},      {"negative height", 4, -1, 1, 8, 0},
    };
    filter::job::TwoPass twoPass(1, 1);
    PlainDev dev(&twoPass);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 64 bytes is more than any case consumes, so reading too far shows in pos instead of
        // being cut off by the end of the data.
        BytesStream str(std::string(64, 'x'));
        if (c.comps == 0) {
            // The last argument marks the data as inline. In the drawImage call below that flag is
            // the 1 before the final 0.
            dev.drawImageMask(nullptr, nullptr, &str, c.width, c.height, 0, 1);
        } else {
            GfxImageColorMap map(c.bits, nullptr, spaceOf(c.comps));
            dev.drawImage(nullptr, nullptr, &str, c.width, c.height, &map, nullptr, 1, 0);
        }
        EXPECT_EQ(str.pos, c.consumed);
        // This holds for the zero and negative sizes too: the stream is opened and closed once
        // even when no byte is read.
        EXPECT_EQ(str.resets, 1);
        EXPECT_EQ(str.closes, 1);
    }
}

TEST(OutputDev, NonInlineImagesAndHugeInlineImagesStayBounded)
{
    filter::job::TwoPass twoPass(1, 1);
    PlainDev dev(&twoPass);
    BytesStream str("abc");
    dev.drawImageMask(nullptr, nullptr, &str, 10, 10, 0, 0);
    GfxImageColorMap map(8, nullptr, new GfxDeviceRGBColorSpace());
    dev.drawImage(nullptr, nullptr, &str, 10, 10, &map, nullptr, 0, 0);
    // Without the inline flag neither call touches the stream, so the next call starts with all
    // three bytes unread.
    EXPECT_EQ(str.resets, 0);
    // A size whose byte count overflows reads to the end of the data only.
    GfxImageColorMap wide(16, nullptr, new GfxDeviceCMYKColorSpace());
    // At 4 components of 16 bits a pixel takes 8 bytes, so the full size is about 3.7e19 bytes,
    // more than 64 bits can hold. Reading has to stop at the end of the data, after 3 bytes.
    dev.drawImage(nullptr, nullptr, &str, INT_MAX, INT_MAX, &wide, nullptr, 1, 0);
    EXPECT_EQ(str.pos, 3u);
    EXPECT_EQ(str.closes, 1);
}

}  // namespace
