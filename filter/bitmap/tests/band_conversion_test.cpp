// Band conversion: every form, direction and margin against a reference
// that computes each destination pixel on its own from the page geometry;
// the worked examples; and the luminance rule on all 2^24 colours.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "filter/bitmap/pixel_conversion.h"

namespace filter::bitmap {
namespace {

// The colour forms write four bytes a pixel and differ in where the filler byte goes; the gray
// forms write one. RGBToGray still reads four-byte pixels, so source and destination pixel sizes
// have to be tracked separately.
enum class Form { RGBX, XRGB, RGBToGray, Gray };

// Rows are packed without padding, so the stride is w * pix.
struct Page {
    int w;
    int h;
    std::vector<uint8_t> pixels;  // 4 bytes a pixel for the RGB forms, 1 for gray
    int pix;
};

Page randomPage(int w, int h, int pix, uint32_t seed)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    Page p{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * pix)), pix};
    for (auto& b : p.pixels) {
        b = static_cast<uint8_t>(rng());
    }
    return p;
}

// The bytes of destination pixel px of page line y (y may be outside the page).
std::vector<uint8_t> expected(Form f, const Page& p, int m, bool turn, int H, int y, int px, uint8_t x)
{
    // A quarter turn makes the source's columns into page lines, so width and height change
    // places.
    const int n = turn ? p.w : p.h;
    const int across = turn ? p.h : p.w;
    // Stays null in the margins and off the page, which the forms below turn into white.
    const uint8_t* s = nullptr;
    if (y >= 0 && y < H && y >= m && y < m + n && px >= m && px < m + across) {
        const int i = px - m;
        // Turned, a page line is a source column read from the bottom row up: with h = 3 and no
        // margin, pixels 0, 1, 2 come from rows 2, 1, 0.
        const int line = turn ? p.h - 1 - i : y - m;
        const int col = turn ? y - m : i;
        s = &p.pixels[static_cast<size_t>((line * p.w + col) * p.pix)];
    }
    switch (f) {
    case Form::RGBX:
        // The filler byte is expected in white pixels too.
        return s ? std::vector<uint8_t>{s[0], s[1], s[2], x} : std::vector<uint8_t>{255, 255, 255, x};
    case Form::XRGB:
        return s ? std::vector<uint8_t>{x, s[0], s[1], s[2]} : std::vector<uint8_t>{x, 255, 255, 255};
    case Form::RGBToGray: {
        if (!s) {
            return {255};
        }
        const double l = 0.299 * s[0] + 0.587 * s[1] + 0.114 * s[2];
        // Truncates instead of rounding: colour 10, 20, 30 gives 18.15 and so 18.
        return {static_cast<uint8_t>(l > 255.0 ? 255 : static_cast<int>(l))};
    }
    case Form::Gray:
        return {s ? s[0] : uint8_t{255}};
    }
    return {};
}

void run(Form f, bool turn, const BandSetup& setup, const Page& p, uint8_t* dst, int s, int rowBytes, int H, char x)
{
    const bool color = f == Form::RGBX || f == Form::XRGB;
    convertData(setup, color, f == Form::XRGB, f == Form::RGBToGray, p.pixels.data(), dst, s, p.w * p.pix, p.w, p.h,
                rowBytes, 0, H, x, turn ? 1 : 0);
}

// Each combination converts a whole page band by band and compares each byte of each band, padding
// included, with expected().
TEST(BandConversion, EveryFormMatchesThePerPixelReference)
{
    struct Size {
        int w, h;
    };
    for (Form f : {Form::RGBX, Form::XRGB, Form::RGBToGray, Form::Gray}) {
        const int pix = f == Form::Gray ? 1 : 4;
        const int dpix = f == Form::RGBX || f == Form::XRGB ? 4 : 1;
        for (bool turn : {false, true}) {
            for (bool reverse : {false, true}) {
                for (int m : {0, 40}) {
                    // With these sizes, page heights fall short of a 64-line band (33), fill one
                    // exactly (64) or end partway through one (100), depending on turn and margin.
                    for (Size sz : {Size{70, 100}, Size{33, 64}}) {
                        SCOPED_TRACE(testing::Message()
                                     << "form " << static_cast<int>(f) << " turn " << turn << " reverse " << reverse
                                     << " m " << m << " " << sz.w << "x" << sz.h);
                        const Page p = randomPage(sz.w, sz.h, pix, 7);
                        const int width = (turn ? sz.h : sz.w) + 2 * m;
                        const int H = (turn ? sz.w : sz.h) + 2 * m;
                        // Rounds the row up to a multiple of 8 bytes: 33 gray pixels take 40, and
                        // the 7 spare ones must come out white.
                        const int rowBytes = (width * dpix + 7) / 8 * 8;
                        const BandSetup setup{m, reverse};
                        // The 16 extra bytes are a guard that must keep 0xA5. The buffer isn't
                        // reset between bands, so lines a call failed to write would show old
                        // data.
                        std::vector<uint8_t> band(static_cast<size_t>(64 * rowBytes) + 16, 0xA5);
                        for (int s = 0; s < H; s += 64) {
                            run(f, turn, setup, p, band.data(), s, rowBytes, H, 0x3C);
                            const int first = reverse ? H - s - 64 : s;
                            for (int k = 0; k < 64; ++k) {
                                for (int px = 0; px < rowBytes / dpix; ++px) {
                                    const auto want = expected(f, p, m, turn, H, first + k, px, 0x3C);
                                    const uint8_t* got = &band[static_cast<size_t>(k * rowBytes + px * dpix)];
                                    ASSERT_EQ(std::vector<uint8_t>(got, got + dpix), want)
                                        << "band " << s << " line " << k << " pixel " << px;
                                }
                            }
                            for (size_t g = static_cast<size_t>(64 * rowBytes); g < band.size(); ++g) {
                                ASSERT_EQ(band[g], 0xA5) << "written past the band";
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(BandConversion, QuarterTurnReadsEachColumnFromTheBottomUp)
{
    // a b / c d / e f as gray bytes.
    const std::vector<uint8_t> src{'a', 'b', 'c', 'd', 'e', 'f'};
    // Rows are 8 bytes for 3 pixels, leaving padding to check, and the band's 64 lines reach far
    // past the turned page's two.
    std::vector<uint8_t> band(64 * 8);
    convertDataMonochrome90({0, false}, src.data(), band.data(), 0, 2, 2, 3, 8, 3, 2, 1);
    // The first page line is the left column, a, c, e, read upwards.
    EXPECT_EQ(std::string(band.begin(), band.begin() + 3), "eca");
    EXPECT_EQ(std::string(band.begin() + 8, band.begin() + 11), "fdb");
    EXPECT_EQ(band[3], 255);
    EXPECT_EQ(band[2 * 8], 255) << "below the page";
}

TEST(BandConversion, ForwardAndReverseBandsPlaceTheMargins)
{
    const int m = 10, w = 8, h = 100, H = h + 2 * m, rowBytes = 32;
    std::vector<uint8_t> src(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        std::fill_n(src.begin() + y * w, w, static_cast<uint8_t>(y));  // line number as gray
    }
    std::vector<uint8_t> band(64 * rowBytes);
    // Reads the first pixel after the left margin. The source holds its line number there, at most
    // 99, so it can't be mistaken for white.
    auto line = [&](int k) { return band[static_cast<size_t>(k * rowBytes + m)]; };

    convertDataMonochrome0({m, false}, src.data(), band.data(), 0, w, w, h, rowBytes, 0, H, 0);
    EXPECT_EQ(line(m - 1), 255);
    EXPECT_EQ(line(m), 0);
    EXPECT_EQ(line(63), 63 - m);

    // Reverse: the band with s = 0 ends with the last line, then m white lines.
    convertDataMonochrome0({m, true}, src.data(), band.data(), 0, w, w, h, rowBytes, 0, H, 0);
    EXPECT_EQ(line(63 - m), h - 1);
    EXPECT_EQ(line(64 - m), 255);
    // The topmost band reaches above line 0: white down to line m - 1.
    convertDataMonochrome0({m, true}, src.data(), band.data(), 64, w, w, h, rowBytes, 0, H, 0);
    const int first = H - 64 - 64;  // page line of band line 0, negative
    EXPECT_EQ(line(-first + m - 1), 255);
    EXPECT_EQ(line(-first + m), 0);
}

TEST(BandConversion, GrayFormsFollowTheLuminanceRuleOnEveryColour)
{
    // Every colour once: for each red, a 256 x 256 sheet of green rows and blue columns.
    std::vector<uint8_t> src(256 * 256 * 4);
    std::vector<uint8_t> band(64 * 256);
    std::vector<uint8_t> ink(256 * 256);
    for (int r = 0; r < 256; ++r) {
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                uint8_t* p = &src[static_cast<size_t>((g * 256 + b) * 4)];
                p[0] = static_cast<uint8_t>(r);
                p[1] = static_cast<uint8_t>(g);
                p[2] = static_cast<uint8_t>(b);
            }
        }
        // Converts the whole sheet in one call, while the band form below needs four calls of 64
        // lines.
        convertRGBtoGray(src.data(), ink.data(), 256 * 4, 256, 256);
        for (int s = 0; s < 256; s += 64) {
            convertDataMono0GCRGBtoGray({0, false}, src.data(), band.data(), s, 256 * 4, 256, 256, 256, 256, 256, 0);
            for (int k = 0; k < 64; ++k) {
                const int g = s + k;
                for (int b = 0; b < 256; ++b) {
                    // The order of the additions is part of the rule: a different rounding of a
                    // sum close to a whole number could change the truncated result.
                    const double l = (0.299 * r + 0.587 * g) + 0.114 * b;
                    const auto gray = static_cast<uint8_t>(l > 255.0 ? 255 : static_cast<int>(l));
                    // Ink is truncated after the subtraction, so it isn't simply 255 - gray: for
                    // 10, 20, 30 the luminance 18.15 gives gray 18 but ink 236, not 237.
                    const auto inkGray = static_cast<uint8_t>(l > 255.0 ? 0 : static_cast<int>(255.0 - l));
                    ASSERT_EQ(band[static_cast<size_t>(k * 256 + b)], gray) << r << "," << g << "," << b;
                    ASSERT_EQ(ink[static_cast<size_t>(g * 256 + b)], inkGray) << r << "," << g << "," << b;
                }
            }
        }
    }
}

}  // namespace
}  // namespace filter::bitmap
