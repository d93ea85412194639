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
#include "scripted_page.h"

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

using tessahb4_scripted::glyphBits;
using tessahb4_scripted::script;

struct Result {
    std::vector<SentBand> sent;
    int32_t rasterWidth = 0;
};

// A half-transparent fill over an opaque one, both across the first
// window's edge; the colour's fourth byte is its alpha under blending.
uint16_t translucentScript(uint64_t h)
{
    tessahb4_scripted::FirstFailure call;
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    call(VORASetMatrix(&unit, h));
    call(VORASetLogicalFunc(0xF0, h));
    call(tessahb4_scripted::setColour(30, 60, 200, h));
    call(VORARectPath(10, 20, 80, 60, h));
    call(VORAFill(0, h));
    call(VORAAlphaBlend(1, h));
    vora::VORAColor red{220, 30, 40, 128};
    call(VORASetColor(&red, 0, h));
    call(VORARectPath(50, 30, 90, 70, h));
    call(VORAFill(0, h));
    call(VORAAlphaBlend(0, h));
    return call.result();
}

Result runPage(uint32_t mode, uint16_t (*drawing)(uint64_t) = script, uint32_t flags = 0)
{
    Result out;
    vora::JobInfo info{};
    info.ImgDataOut = keep;
    info.lParam = reinterpret_cast<uint64_t>(&out.sent);
    info.dpi = 600;
    info.capabilities = flags;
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
            EXPECT_EQ(drawing(h), 0);
        }
    } else {
        EXPECT_EQ(drawing(h), 0);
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
    // Job flag 0x200 lets blending be switched on.
    const std::vector<uint8_t> translucent = assemble(runPage(9, translucentScript, 0x200));
    EXPECT_EQ(assemble(runPage(8, translucentScript, 0x200)), translucent);
    // Blended where the two overlap: neither the red nor the blue.
    const uint8_t* mixed = &translucent[(static_cast<size_t>(60) * kWidth + 70) * 4];
    EXPECT_GT(mixed[0], 30);
    EXPECT_LT(mixed[0], 220);
}

TEST(ScriptedPage, PageModeZeroSendsNothing)
{
    EXPECT_TRUE(runPage(0).sent.empty());
}

}  // namespace
