// A scripted page of fills, strokes, clips, glyphs, an image and a screen
// through TessaHB4's entry points on its own painters, in the page modes
// that send bands: the bands laid into one picture equal a reviewed PNG, and
// each band goes out in the form of its mode. VORNA_UPDATE_GOLDEN=1 writes
// the PNGs anew for review.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/image.h"
#include "render/vora_entries.h"

namespace {

constexpr int32_t kWidth = 160;
constexpr int32_t kHeight = 120;
constexpr int32_t kBandHeight = 24;
constexpr int32_t kBands = kHeight / kBandHeight;

struct SentBand {
    uint16_t kind;
    uint16_t band;
    vora::Rect rect;
    std::vector<uint8_t> data;
};

uint32_t keep(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t user, vora::Rect* rect,
              vora::Rect*)
{
    reinterpret_cast<std::vector<SentBand>*>(user)->push_back(
        SentBand{kind, band, *rect, std::vector<uint8_t>(data, data + length)});
    return 0;
}

void setColour(uint8_t r, uint8_t g, uint8_t b, uint64_t h)
{
    vora::VORAColor c{r, g, b, 0};
    ASSERT_EQ(VORASetColor(&c, 0, h), 0);
}

// A letter-like 12 x 16 glyph: a ring with a bar through it.
std::vector<uint8_t> glyphBits()
{
    std::vector<uint8_t> bits(2 * 16, 0);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            const int32_t dx = 2 * x - 11;
            const int32_t dy = 2 * y - 15;
            const int32_t d = dx * dx + dy * dy;
            if ((d >= 64 && d <= 144) || (y == 8 && x > 2)) {
                bits[static_cast<size_t>(y) * 2 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return bits;
}

// The drawing of the page, sent again for every band window.
void script(uint64_t h)
{
    const vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(const_cast<vora::VORAMatrix*>(&unit), h), 0);
    ASSERT_EQ(VORASetLogicalFunc(0xF0, h), 0);
    // Fills: a pale block over the upper half and a red disc across bands.
    setColour(200, 220, 255, h);
    ASSERT_EQ(VORARectPath(6, 6, 148, 50, h), 0);
    ASSERT_EQ(VORAFill(0, h), 0);
    setColour(220, 30, 40, h);
    vora::VORAPoint disc[2] = {{14, 30}, {84, 100}};
    ASSERT_EQ(VORAEllipsePath(disc, h), 0);
    ASSERT_EQ(VORAFill(1, h), 0);
    // A thick zigzag stroke with round joins.
    setColour(20, 140, 60, h);
    ASSERT_EQ(VORASetLineWidth(5, h), 0);
    ASSERT_EQ(VORASetLineJoin(1, h), 0);
    ASSERT_EQ(VORAMoveTo(10, 112, h), 0);
    vora::VORAPoint zig[4] = {{40, 70}, {70, 112}, {100, 70}, {150, 108}};
    ASSERT_EQ(VORALinesTo(zig, 4, h), 0);
    ASSERT_EQ(VORAStroke(h), 0);
    // Glyphs through a round clip: the row is cut at the clip's edge.
    ASSERT_EQ(VORAPushClip(h), 0);
    vora::VORAPoint round[2] = {{92, 10}, {152, 62}};
    ASSERT_EQ(VORAEllipsePath(round, h), 0);
    ASSERT_EQ(VORAClip(0, 1, h), 0);
    setColour(0, 0, 0, h);
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_EQ(VORAPutImageCache(86 + 14 * i, 28, 3, h), 0);
    }
    ASSERT_EQ(VORAPopClip(h), 0);
    // The same glyph unclipped.
    ASSERT_EQ(VORAPutImageCache(60, 8, 3, h), 0);
    // A depth-24 gradient image, handed over to the library.
    constexpr int32_t kImageWidth = 40;
    constexpr int32_t kImageHeight = 30;
    auto* pixels = static_cast<uint8_t*>(std::malloc(4 * kImageWidth * kImageHeight));
    ASSERT_NE(pixels, nullptr);
    for (int32_t y = 0; y < kImageHeight; ++y) {
        for (int32_t x = 0; x < kImageWidth; ++x) {
            uint8_t* p = pixels + 4 * (y * kImageWidth + x);
            p[0] = static_cast<uint8_t>(6 * x);
            p[1] = static_cast<uint8_t>(8 * y);
            p[2] = static_cast<uint8_t>(255 - 3 * (x + y));
            p[3] = 0;
        }
    }
    vora::VORAImage image{pixels, kImageWidth, kImageHeight, 4 * kImageWidth, 24};
    ASSERT_EQ(VORASetLogicalFunc(0xCC, h), 0);
    ASSERT_EQ(VORAPutImage(&image, 112, 66, kImageWidth, kImageHeight, h), 0);
    // A blue 8 x 8 checker screen over a band boundary, then no screen.
    uint8_t checker[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
    vora::VORAImage screen{checker, 8, 8, 1, 1};
    ASSERT_EQ(VORASetLogicalFunc(0xF0, h), 0);
    ASSERT_EQ(VORASetScreen(&screen, 0, h), 0);
    setColour(30, 60, 200, h);
    ASSERT_EQ(VORARectPath(92, 40, 16, 40, h), 0);
    ASSERT_EQ(VORAFill(0, h), 0);
    ASSERT_EQ(VORASetScreen(nullptr, 0, h), 0);
}

struct Result {
    std::vector<SentBand> sent;
    int32_t rasterWidth = 0;
};

Result runPage(uint32_t mode)
{
    Result out;
    vora::JobInfo info{};
    info.ImgDataOut = keep;
    info.lParam = reinterpret_cast<uint64_t>(&out.sent);
    info.dpi = 600;
    vora::PageInfo page{kWidth - 1, kHeight - 1, kBandHeight};
    const uint64_t h = VORAInit(&info, &page);
    EXPECT_NE(h, 0u);
    if (h == 0) {
        return out;
    }
    EXPECT_EQ(VORASetImageCacheInfo(8, h), 0);
    std::vector<uint8_t> glyph = glyphBits();
    EXPECT_EQ(VORANewPage(static_cast<vora::VORAPageMode>(mode), h), 0);
    EXPECT_EQ(VORASetImageCache(0, 12, 16, 2, glyph.data(), 3, h), 0);
    const bool windows = mode == 2 || mode == 8;
    if (windows) {
        // Two bands a window; the last one is sent by the close.
        for (int32_t first = 0; first < kBands; first += 2) {
            EXPECT_EQ(VORANextBand(2, h), 0);
            script(h);
        }
    } else {
        script(h);
    }
    EXPECT_EQ(VORAClosePage(h), 0);
    EXPECT_EQ(VORAEnd(h), 0);
    out.rasterWidth = mode == 0 || mode == 8 || mode == 9 ? kWidth : kWidth - 1;
    return out;
}

// The page as R,G,B,X words; unsent bands stay white.
std::vector<uint8_t> assemble(const Result& r)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(r.rasterWidth) * kHeight * 4, 255);
    for (const SentBand& s : r.sent) {
        const size_t rowBytes = s.data.size() / kBandHeight;
        const bool gray = s.kind == 0x900;
        for (int32_t row = 0; row < kBandHeight; ++row) {
            const int32_t y = s.band * kBandHeight + row;
            for (int32_t x = 0; x < r.rasterWidth && y < kHeight; ++x) {
                uint8_t* to = &rgb[(static_cast<size_t>(y) * r.rasterWidth + x) * 4];
                const uint8_t* from = &s.data[row * rowBytes + (gray ? x : 4 * x)];
                to[0] = from[0];
                to[1] = gray ? from[0] : from[1];
                to[2] = gray ? from[0] : from[2];
            }
        }
    }
    return rgb;
}

TEST(ScriptedPage, BandsOfEveryOutputModeEqualTheReviewedPictures)
{
    for (const uint32_t mode : {2u, 3u, 8u, 9u}) {
        SCOPED_TRACE(testing::Message() << "page mode " << mode);
        const Result r = runPage(mode);
        ASSERT_FALSE(r.sent.empty());
        for (const SentBand& s : r.sent) {
            EXPECT_LT(s.band, kBands);
            if (s.kind != 0x900) {
                EXPECT_EQ(s.kind, mode <= 7 ? 0x1000 : 0x500);
            }
            if (mode <= 7) {
                // Direct form: the drawn box within the band.
                EXPECT_LE(s.rect.left, s.rect.right);
                EXPECT_LT(s.rect.right, kWidth);
                EXPECT_LE(s.rect.bottom, kBandHeight - 1);
            }
        }
        const std::vector<uint8_t> got = assemble(r);
        const auto golden =
            std::filesystem::path(VORNA_TESSAHB4_DATA_DIR) / ("scripted_page_mode" + std::to_string(mode) + ".png");
        if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
            ASSERT_TRUE(platform::gfx::writePNGFile(golden.string(), got.data(), r.rasterWidth, kHeight,
                                                    static_cast<size_t>(r.rasterWidth) * 4,
                                                    platform::gfx::PixelLayout::RGBX));
        }
        const auto want = platform::gfx::Image::fromPNGFile(golden.string(), false);
        ASSERT_NE(want, nullptr) << golden << ": write it with VORNA_UPDATE_GOLDEN=1 and review it";
        ASSERT_EQ(want->width(), r.rasterWidth);
        ASSERT_EQ(want->height(), kHeight);
        int32_t wrong = 0;
        for (size_t i = 0; i < static_cast<size_t>(r.rasterWidth) * kHeight; ++i) {
            for (size_t c = 0; c < 3; ++c) {
                if (want->rgba()[4 * i + c] != got[4 * i + c] && wrong++ < 3) {
                    ADD_FAILURE() << "pixel " << i % r.rasterWidth << "," << i / r.rasterWidth;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A band the window's clip reached one row into was sent with the window
// before it; drawn again in its own window, it still paints with the state
// of the drawing, not with the band's first state.
TEST(ScriptedPage, BandWindowsPaintWhatTheWholePagePaints)
{
    EXPECT_EQ(assemble(runPage(2)), assemble(runPage(3)));
    EXPECT_EQ(assemble(runPage(8)), assemble(runPage(9)));
}

TEST(ScriptedPage, PageModeZeroSendsNothing)
{
    EXPECT_TRUE(runPage(0).sent.empty());
}

}  // namespace
