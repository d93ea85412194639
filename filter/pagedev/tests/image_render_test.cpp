// Image samples and masks drawn into box bitmaps: placement, mirroring,
// rotation against a reviewed picture, cuts to the printable area and the
// row stores. VORNA_UPDATE_GOLDEN=1 rewrites the reviewed PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "filter/pagedev/image_geometry.h"
#include "filter/pagedev/image_render.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"

using namespace filter::pagedev;

namespace {

// 2 x 2 RGB: red, green on the top row; blue, white below.
const std::vector<uint8_t> kQuad = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};

// Reads pixels packed at three bytes each with no padding between rows, so width must be the drawn
// width that rotateImageCG handed back. In a 4 wide box, dot (1, 2) starts at byte (2 * 4 + 1) * 3
// = 27.
std::vector<uint8_t> at(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t x, uint32_t y)
{
    const size_t i = (size_t(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// The outcome of one drawRGB call. bw and bh hold what rotateImageCG left in them, which can
// differ from the box size passed in, so index data with these values. A result of 0 means
// success.
struct Drawn {
    std::vector<uint8_t> data;
    uint32_t bw = 0;
    uint32_t bh = 0;
    int32_t result = 0;
    PagePoint corners[4];
};

// Takes the box size from the matrix, allocates a zeroed buffer and draws into it. Callers check
// result before they look at the pixels.
Drawn drawRGB(const double ctm[6], const std::vector<uint8_t>& src, int w, int h, ImageRenderTarget target = {})
{
    _ctmInfo info;
    getCTMInfo(ctm, &info);
    Drawn d;
    d.bw = uint32_t(info.boxWidth);
    d.bh = uint32_t(info.boxHeight);
    // Four bytes are reserved per dot, while the tests read the RGB result back at three bytes per
    // dot, so the picture ends before the buffer does.
    d.data.assign(size_t(d.bw) * d.bh * 4, 0);
    // A zero width stands for "no printable area given" and is replaced by one far larger than the
    // test boxes, so that nothing is cut. A caller that sets the width must set the height too, as
    // neither is then changed.
    if (target.printableWidth == 0) {
        target.printableWidth = 10000;
        target.printableHeight = 10000;
    }
    d.result = rotateImageCG(ctm, src.data(), d.data.data(), w, h, &d.bw, &d.bh, target, d.corners);
    return d;
}

}  // namespace

TEST(ImageRender, UprightImageFillsItsBoxTopRowFirst)
{
    // Two samples spread over 4 dots each way, so every sample covers a 2 x 2 block and the box
    // has exact sample edges to check.
    const double ctm[6] = {4, 0, 0, 4, 10, 20};
    const Drawn d = drawRGB(ctm, kQuad, 2, 2);
    ASSERT_EQ(d.result, 0);
    ASSERT_EQ(d.bw, 4u);
    ASSERT_EQ(d.bh, 4u);
    const std::vector<uint8_t> red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255}, white = {255, 255, 255};
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const auto& want = y < 2 ? (x < 2 ? red : green) : (x < 2 ? blue : white);
            EXPECT_EQ(at(d.data, 4, x, y), want);
        }
}

TEST(ImageRender, MirroredAndQuarterTurnedImages)
{
    const std::vector<uint8_t> red = {255, 0, 0}, green = {0, 255, 0}, blue = {0, 0, 255};
    {
        SCOPED_TRACE("y mirrored: the first row lands at the bottom");
        // The unit square's y runs from 24 down to 20 on the page, so its upper edge, where the
        // first image row lies, comes out lowest.
        const double ctm[6] = {4, 0, 0, -4, 10, 24};
        const Drawn d = drawRGB(ctm, kQuad, 2, 2);
        ASSERT_EQ(d.result, 0);
        EXPECT_EQ(at(d.data, d.bw, 0, d.bh - 1), red);
        EXPECT_EQ(at(d.data, d.bw, 0, 0), blue);
    }
    {
        SCOPED_TRACE("a quarter turn: the image's x axis runs up the page");
        // A point (x, y) of the unit square goes to (14 - 4y, 20 + 4x). The first image row, at y
        // = 1, therefore lands at page x = 10, the left edge, with its first sample at the bottom.
        const double ctm[6] = {0, 4, -4, 0, 14, 20};
        const Drawn d = drawRGB(ctm, kQuad, 2, 2);
        ASSERT_EQ(d.result, 0);
        ASSERT_EQ(d.bw, 4u);
        ASSERT_EQ(d.bh, 4u);
        // The first row runs up the left edge.
        EXPECT_EQ(at(d.data, 4, 0, 3), red);
        EXPECT_EQ(at(d.data, 4, 0, 0), green);
        EXPECT_EQ(at(d.data, 4, 3, 3), blue);
    }
}

TEST(ImageRender, RotatedImageMatchesReviewedPicture)
{
    // 24 x 16 samples in four coloured quadrants with a dark border, turned
    // by 30 degrees and scaled to 120 x 80 dots.
    const int w = 24, h = 16;
    std::vector<uint8_t> src(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &src[(size_t(y) * w + x) * 3];
            // The black border makes the edges of the turned image stand out from the white
            // ground, and the quadrants differ in red and green, so a wrong turn or mirroring
            // changes the picture.
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            p[0] = border ? 0 : (x < w / 2 ? 230 : 20);
            p[1] = border ? 0 : (y < h / 2 ? 200 : 60);
            p[2] = border ? 0 : 120;
        }
    const double r = 3.141592654 / 6;
    const double ctm[6] = {120 * std::cos(r), 120 * std::sin(r), -80 * std::sin(r), 80 * std::cos(r), 100, 50};
    // The expected value for a 30 degree turn is 1, so the result is not the angle in degrees or
    // radians.
    ASSERT_EQ(getRotateAngle(ctm), 1.0f);
    const Drawn d = drawRGB(ctm, src, w, h);
    ASSERT_EQ(d.result, 0);
    // No antialiasing: every pixel is white or one of the sample colours.
    for (size_t i = 0; i < d.bw * d.bh; ++i) {
        const uint8_t* p = &d.data[i * 3];
        const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
        // Samples inside the border all have blue 120, so blending one with white or with the
        // black border would move blue off 120 and fail here.
        const bool sample = (p[2] == 120 || (p[0] == 0 && p[1] == 0 && p[2] == 0));
        ASSERT_TRUE(white || sample) << "pixel " << i;
    }
    const std::filesystem::path golden = std::filesystem::path(VORNA_PAGEDEV_GOLDEN_DIR) / "image_rotated_30.png";
    // The picture is written before it is loaded below, so an updating run still goes through the
    // whole comparison, against the file it has just written.
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        // Filling with 255 sets the fourth byte of each pixel, since the loop below copies only
        // the three colour bytes.
        std::vector<uint8_t> rgbx(size_t(d.bw) * d.bh * 4, 255);
        for (size_t i = 0; i < size_t(d.bw) * d.bh; ++i)
            for (int c = 0; c < 3; ++c)
                rgbx[i * 4 + c] = d.data[i * 3 + c];
        ASSERT_TRUE(platform::gfx::writePNGFile(golden.string(), rgbx.data(), int(d.bw), int(d.bh), d.bw * 4,
                                                platform::gfx::PixelLayout::RGBX));
    }
    const auto pinned = platform::gfx::Image::fromPNGFile(golden.string());
    ASSERT_TRUE(pinned) << golden << ": write it with VORNA_UPDATE_GOLDEN=1 and review it";
    ASSERT_EQ(uint32_t(pinned->width()), d.bw);
    ASSERT_EQ(uint32_t(pinned->height()), d.bh);
    // Counts differing colour bytes instead of stopping at the first, so a failure shows how far
    // the pictures are apart. One pixel can add up to three, and the fourth byte of the loaded
    // image is not compared.
    size_t differing = 0;
    for (size_t i = 0; i < size_t(d.bw) * d.bh; ++i)
        for (int c = 0; c < 3; ++c)
            differing += pinned->rgba()[i * 4 + c] != d.data[i * 3 + c];
    EXPECT_EQ(differing, 0u);
    // The page corners of the drawn rectangle lie inside the box.
    for (const PagePoint& p : d.corners) {
        // Corners are measured in dots of the box, and a margin of 1.5 dots allows for rounding at
        // its edges.
        EXPECT_GE(p.x, -1.5f);
        EXPECT_LE(p.x, float(d.bw) + 1.5f);
        EXPECT_GE(p.y, -1.5f);
        EXPECT_LE(p.y, float(d.bh) + 1.5f);
    }
}

TEST(ImageRender, GrayDrawsInkStraightIntoTheDestination)
{
    const double ctm[6] = {2, 0, 0, 2, 0, 0};
    const std::vector<uint8_t> ink = {0, 255, 128, 7};
    // None of the ink values equals 0xAA, so a destination byte that was left unwritten would show
    // up in the comparison.
    std::vector<uint8_t> dst(4, 0xAA);
    uint32_t bw = 2, bh = 2;
    ImageRenderTarget target;
    target.source = ImageRenderTarget::Source::Gray;
    target.printableWidth = target.printableHeight = 100;
    PagePoint corners[4];
    ASSERT_EQ(rotateImageCG(ctm, ink.data(), dst.data(), 2, 2, &bw, &bh, target, corners), 0);
    EXPECT_EQ(dst, ink);
}

TEST(ImageRender, BoxLargerThanThePrintableAreaIsCutToThePage)
{
    // A 40 x 30 box starting 10 dots left of and 5 dots above the page, on a
    // 20 x 20 printable area.
    const double ctm[6] = {40, 0, 0, 30, 0, 0};
    std::vector<uint8_t> src(40 * 30 * 3);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Each sample stores its own column in red and its row in green, so a drawn dot tells
            // which sample it came from.
            src[(size_t(y) * 40 + x) * 3] = uint8_t(x);
            src[(size_t(y) * 40 + x) * 3 + 1] = uint8_t(y);
        }
    ImageRenderTarget target;
    target.printableWidth = 20;
    target.printableHeight = 20;
    target.imageX = -10;
    target.imageY = -5;
    std::vector<uint8_t> dst(20 * 20 * 4, 0);
    uint32_t bw = 40, bh = 30;
    PagePoint corners[4];
    ASSERT_EQ(rotateImageCG(ctm, src.data(), dst.data(), 40, 30, &bw, &bh, target, corners), 0);
    EXPECT_EQ(bw, 20u);
    EXPECT_EQ(bh, 20u);
    // With the box 10 dots left of and 5 above the page, page dot (x, y) shows sample (x + 10, y +
    // 5). The last dot, (19, 19), must then be (29, 24).
    EXPECT_EQ(at(dst, 20, 0, 0), (std::vector<uint8_t>{10, 5, 0}));
    EXPECT_EQ(at(dst, 20, 19, 19), (std::vector<uint8_t>{29, 24, 0}));

    // A box that starts on the page keeps its first columns, after white
    // up to where it starts: the rows still begin at the page's left edge.
    target.imageX = 5;
    target.imageY = 0;
    // The first call overwrote both sizes with 20, so the full box size has to be set again before
    // the next one.
    bw = 40;
    bh = 30;
    ASSERT_EQ(rotateImageCG(ctm, src.data(), dst.data(), 40, 30, &bw, &bh, target, corners), 0);
    EXPECT_EQ(bw, 20u);
    EXPECT_EQ(bh, 20u);
    // dst still holds the first drawing, where this dot was (14, 5, 0), so white here proves that
    // the columns left of the image are written and not skipped.
    EXPECT_EQ(at(dst, 20, 4, 0), (std::vector<uint8_t>{255, 255, 255}));
    EXPECT_EQ(at(dst, 20, 5, 0), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(at(dst, 20, 19, 19), (std::vector<uint8_t>{14, 19, 0}));
}

TEST(ImageRender, ColourSamplesAreMatchedBeforeDrawing)
{
    // A match that inverts the colour bytes, once per image.
    static int calls = 0;
    ImageRenderTarget target;
    target.match = [](const void*, uint8_t* pixels, size_t count, size_t bytes) {
        ++calls;
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < 3; ++c)
                pixels[i * bytes + c] = uint8_t(255 - pixels[i * bytes + c]);
    };
    const double ctm[6] = {2, 0, 0, 2, 0, 0};
    const Drawn d = drawRGB(ctm, kQuad, 2, 2, target);
    ASSERT_EQ(d.result, 0);
    // One call has to cover the whole image; matching row by row would count 2 here.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(at(d.data, 2, 0, 0), (std::vector<uint8_t>{0, 255, 255}));
    EXPECT_EQ(at(d.data, 2, 1, 1), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(ImageRender, RowStoresGiveInkRGBAndOpaqueRGBA)
{
    // Both stores read four bytes per pixel. The fourth is 0 here to show that it affects neither
    // the ink value nor the opaque output.
    const uint8_t px[8] = {255, 255, 255, 0, 10, 20, 30, 0};
    uint8_t ink[2];
    storeInk(px, ink, 2);
    EXPECT_EQ(ink[0], 0);
    // The weighted sum is 2.99 + 11.74 + 3.42 = 18.15, and 255 - 18.15 = 236.85 loses its
    // fraction. White gives 0 because ink runs opposite to brightness.
    EXPECT_EQ(ink[1], int(255.0f - float(0.299 * 10 + 0.587 * 20 + 0.114 * 30)));  // 236, truncated
    uint8_t rgba[8];
    storeRGBOpaque(px, rgba, 2);
    EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 8), (std::vector<uint8_t>{255, 255, 255, 255, 10, 20, 30, 255}));
}

TEST(ImageRender, SoftMaskedSamplesPassThroughInPlace)
{
    const double ctm[6] = {2, 0, 0, 1, 0, 0};
    // The first pixel has a fourth byte of 40, so multiplying the colours by it would turn 10 into
    // about 2. The bytes must come out unchanged.
    const std::vector<uint8_t> src = {10, 20, 30, 40, 200, 100, 50, 255};
    std::vector<uint8_t> dst(2 * 8 * 4, 0);
    uint32_t bw = 2, bh = 1;
    ImageRenderTarget target;
    target.source = ImageRenderTarget::Source::RGBAInPlace;
    target.printableWidth = target.printableHeight = 100;
    PagePoint corners[4];
    ASSERT_EQ(rotateImageCG(ctm, src.data(), dst.data(), 2, 1, &bw, &bh, target, corners), 0);
    EXPECT_EQ(std::vector<uint8_t>(dst.begin(), dst.begin() + 8), src);
}

TEST(ImageRender, TwelvePixelMaskCellGivesTwoBytesARowAndFollowsPolarity)
{
    // A 12 x 2 mask, upright at scale 1: bw rounds up to 16.
    const double ctm[6] = {12, 0, 0, 2, 0, 0};
    // Rows are two bytes each with the leftmost dot in the highest bit. Only the top four bits of
    // the second byte belong to the 12 dots.
    const uint8_t mask[4] = {0xF0, 0x30, 0x0F, 0xC0};
    uint8_t out[4] = {};
    uint32_t bw = 12, bh = 2;
    ASSERT_EQ(rotateImageMaskCG(ctm, mask, out, 12, 2, &bw, &bh, 1), 0);
    EXPECT_EQ(bw, 16u);
    EXPECT_EQ(bh, 2u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0xF0, 0x30, 0x0F, 0xC0}));
    // The previous call raised bw to 16, so it is set back to the mask's own width.
    bw = 12;
    ASSERT_EQ(rotateImageMaskCG(ctm, mask, out, 12, 2, &bw, &bh, 0), 0);
    // Inverting 0xF0 0x30 gives 0x0F 0xCF, and clearing the four bits past dot 12 leaves 0x0F
    // 0xC0. As out still held the first result, this also shows that old dots are removed.
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x0F, 0xC0, 0xF0, 0x30}));
}

// A window of a mask's box, drawn a band at a time, holds the same dots as
// that part of the box drawn whole: turned, skewed and mirrored masks on
// random boxes from a fixed seed, taller than a band.
TEST(ImageRender, AWindowOfAMaskBoxHoldsTheDotsOfTheWholeBox)
{
    uint32_t seed = 6911;
    // A linear congruential generator that relies on unsigned wraparound. The low 8 bits are
    // dropped because they repeat with a short period. The result lies in 0 to n - 1, so n must
    // not be 0.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        const int w = 3 + int(next(30));
        const int h = 3 + int(next(30));
        // Mask rows are rounded up to whole bytes, and the random fill also reaches the unused
        // bits at the end of each row.
        std::vector<uint8_t> mask(size_t((w + 7) / 8) * size_t(h));
        for (uint8_t& b : mask)
            b = uint8_t(next(256));
        const double angle = double(next(360)) * 3.14159265358979 / 180;
        const double sx = 20 + double(next(300));
        const double sy = (next(2) == 0 ? 1 : -1) * (20 + double(next(300)));
        const double skew = double(next(40)) - 20;
        const double ctm[6] = {
            sx * std::cos(angle), sx * std::sin(angle), -sy * std::sin(angle) + skew, sy * std::cos(angle), 500, 500};
        _ctmInfo info;
        getCTMInfo(ctm, &info);
        ASSERT_GT(info.boxWidth, 0);
        ASSERT_GT(info.boxHeight, 0);
        // Repeats the rounding that rotateImageMaskCG applies to bw, because the buffer has to be
        // sized before the call; a width of 301 becomes 304. The check on bw after the call keeps
        // the two in step.
        const uint32_t boxW = (uint32_t(info.boxWidth) + 7) / 8 * 8;
        std::vector<uint8_t> whole(size_t(boxW / 8) * size_t(info.boxHeight), 0);
        uint32_t bw = uint32_t(info.boxWidth);
        uint32_t bh = uint32_t(info.boxHeight);
        ASSERT_EQ(rotateImageMaskCG(ctm, mask.data(), whole.data(), w, h, &bw, &bh, 1), 0);
        ASSERT_EQ(bw, boxW);
        // Guards against an empty pass: if the whole box were blank, a window renderer that drew
        // nothing would match it.
        size_t ink = 0;
        for (uint8_t b : whole)
            ink += size_t(__builtin_popcount(b));
        EXPECT_GT(ink, 0u);

        MaskWindow window;
        // The start is drawn first and the size from what remains, so the window is never empty
        // and stays inside the box. With a box 300 wide and x0 = 290, the width is 1 to 10.
        window.x0 = next(uint32_t(info.boxWidth));
        window.y0 = next(uint32_t(info.boxHeight));
        window.width = 1 + next(uint32_t(info.boxWidth - window.x0));
        window.height = 1 + next(uint32_t(info.boxHeight - window.y0));
        const size_t rowBytes = (window.width + 7) / 8;
        // The lowest bit of 0xA5 is set, so a last byte whose unused bits were left unwritten
        // fails the padding check below.
        std::vector<uint8_t> part(rowBytes * window.height, 0xA5);
        // The full box height is passed along with the window, whose x0 and y0 count from the top
        // left of the whole box.
        ASSERT_TRUE(
            renderMaskWindow(ctm, mask.data(), w, h, 1, uint32_t(info.boxHeight), window, part.data(), rowBytes));
        for (uint32_t y = 0; y < window.height; ++y)
            for (uint32_t x = 0; x < window.width; ++x) {
                const size_t wx = size_t(window.x0) + x;
                const size_t wy = size_t(window.y0) + y;
                // x0 need not be a multiple of 8, so the same dot can sit at different bit
                // positions in the two buffers and dots are compared one by one. Dot 13 is in byte
                // 1, shifted down by 7 - 5 = 2.
                const bool expected = (whole[wy * (boxW / 8) + wx / 8] >> (7 - wx % 8)) & 1;
                const bool got = (part[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
                ASSERT_EQ(got, expected) << "dot " << x << "," << y;
            }
        // Past the window's width, a row's last byte is clear.
        for (uint32_t y = 0; y < window.height; ++y)
            for (uint32_t x = window.width; x < rowBytes * 8; ++x)
                EXPECT_EQ((part[y * rowBytes + x / 8] >> (7 - x % 8)) & 1, 0);
    }
}

TEST(ImageRender, UnusableSizesFailWithoutTouchingTheDestination)
{
    const double ctm[6] = {4, 0, 0, 4, 0, 0};
    // The pattern makes any write visible, and the buffer is far smaller than the requested box,
    // so both calls have to fail before they store a dot.
    std::vector<uint8_t> dst(16, 0x5A);
    uint32_t bw = 70000, bh = 70000;
    PagePoint corners[4];
    EXPECT_EQ(rotateImageCG(ctm, kQuad.data(), dst.data(), 2, 2, &bw, &bh, {}, corners), kImageRenderFailed);
    uint32_t zero = 0;
    EXPECT_EQ(rotateImageCG(ctm, kQuad.data(), dst.data(), 2, 2, &zero, &bh, {}, corners), kImageRenderFailed);
    EXPECT_EQ(dst, std::vector<uint8_t>(16, 0x5A));
    // The product is 2^42 bytes, and the function reports such a size as a failure instead of
    // returning a number.
    EXPECT_FALSE(imageBufferBytes(1 << 20, 1 << 20, 4));
    // The result is 32 where 12 * 2 * 1 would be 24, so the size includes padding; rows of 16
    // bytes would give it.
    EXPECT_EQ(imageBufferBytes(12, 2, 1), 32u);
}

TEST(ImageRender, BitmapContextsStartWhite)
{
    std::vector<uint8_t> buffer;
    // The fractional width is cut to 3, not rounded to 4, which gives 3 * 2 * 4 = 24 bytes.
    auto context = makeBitmapContext(buffer, 3.7, 2);
    ASSERT_TRUE(context);
    EXPECT_EQ(buffer, std::vector<uint8_t>(3 * 2 * 4, 0xFF));
    // The buffer still holds those 24 bytes when this call receives it, so finding it empty
    // afterwards shows that a failed call clears the buffer.
    EXPECT_FALSE(makeBitmapContext(buffer, -5, 10));
    EXPECT_TRUE(buffer.empty());
}
