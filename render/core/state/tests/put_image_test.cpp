// Depth-24 images pasted through the stand-in image entry, recorded by the
// image emitters and replayed by the library's image painters, against a
// direct copy of the source where the same clip lets a fill of the image's
// rectangle through, across band and page edges for every band height under
// rectangular and non-rectangular clips, in every right-angle orientation,
// and under XOR.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "render/core/memory.h"
#include "render/geometry/clip_stack.h"
#include "render/geometry/fill.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/path_entries.h"
#include "render/geometry/rect_paths.h"
#include "render_standin/render_standin.h"
#include "state_page.h"

namespace render {
namespace {

using Page = testing::StatePage;

constexpr int32_t kLastX = 299;
constexpr int32_t kLastY = 199;
constexpr int32_t kWidth = kLastX + 1;
constexpr int32_t kHeight = kLastY + 1;
constexpr uint32_t kColour = 0x00FFFFFF;
constexpr uint32_t kWhite = 0x00FFFFFF;
// Whole-page clip, a raster as wide as the page, every band with a list sent at close.
constexpr uint32_t kPageMode = 9;

enum class ClipKind { Rect, Triangle };

struct Paste {
    int32_t x, y, w, h;
    std::vector<uint32_t> pixels;  // rows packed at 4 x w bytes
};

void applyClip(Page& p, ClipKind kind)
{
    pageres* page = p.job->page;
    if (kind == ClipKind::Rect) {
        ASSERT_EQ(VORARectPath(37, 21, 190, 140, page), kOK);
    } else {
        ASSERT_EQ(VORAMoveTo(10, 5, page), kOK);
        const vora::VORAPoint pts[] = {{290, 60}, {60, 195}};
        ASSERT_EQ(VORALinesTo(pts, 2, page), kOK);
        ASSERT_EQ(VORAClosePath(page), kOK);
    }
    ASSERT_EQ(VORAClip(0, 0, page), kOK);
}

// The identity first fixes the pixel rule and the default clip.
void setMatrix(Page& p, const vora::VORAMatrix& m)
{
    const vora::VORAMatrix identity{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&identity, p.job->page), kOK);
    ASSERT_NE(p.dev()->gdiRule, -1);
    ASSERT_EQ(VORASetMatrix(&m, p.job->page), kOK);
}

// The page as colour words; bands not sent are white.
std::vector<uint32_t> closePage(Page& p, int32_t bandHeight)
{
    gClosePageGeometry(p.job->page);
    EXPECT_EQ(jobClosePage(p.job), kOK);
    std::vector<uint32_t> raster(static_cast<size_t>(kWidth) * kHeight, kWhite);
    for (const testing::SentBand& band : p.sent) {
        const int32_t rows = static_cast<int32_t>(band.words.size()) / band.rowWords;
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t y = band.band * bandHeight + r;
            for (int32_t x = 0; y < kHeight && x < std::min(kWidth, band.rowWords); ++x) {
                raster[static_cast<size_t>(y) * kWidth + x] =
                    band.words[static_cast<size_t>(r) * band.rowWords + x] & kColour;
            }
        }
    }
    return raster;
}

// What the clip lets through of the paste's rectangle: the rectangle filled
// black through the same clip.
std::vector<uint32_t> clipMask(int32_t bandHeight, ClipKind kind, const vora::VORAMatrix& m, const Paste& paste)
{
    Page p(kLastX, kLastY, bandHeight, 0, kPageMode);
    setMatrix(p, m);
    applyClip(p, kind);
    EXPECT_EQ(VORARectPath(paste.x, paste.y, paste.w, paste.h, p.job->page), kOK);
    EXPECT_EQ(VORAFill(0, p.job->page), kOK);
    return closePage(p, bandHeight);
}

std::vector<uint32_t> pasted(int32_t bandHeight, ClipKind kind, const vora::VORAMatrix& m, const Paste& paste,
                             int32_t rowBytes, uint8_t rop = 0xCC)
{
    Page p(kLastX, kLastY, bandHeight, 0, kPageMode);
    setMatrix(p, m);
    applyClip(p, kind);
    p.state()->rop = rop;
    const auto bytes = static_cast<uint32_t>(paste.pixels.size() * 4);
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(bytes, 0));
    std::memcpy(data, paste.pixels.data(), bytes);
    vora::VORAImage image{data, paste.w, paste.h, rowBytes, 24};
    EXPECT_EQ(render_standin::putImage(&image, paste.x, paste.y, paste.w, paste.h, p.job->page), kOK);
    return closePage(p, bandHeight);
}

// Where the device pixel (x, y) takes its source pixel from, for a paste
// whose device rectangle starts at (left, top).
struct Placement {
    int32_t a, b, c, d;
    int32_t left, top;
};

Placement placementOf(const vora::VORAMatrix& m, const Paste& paste)
{
    const int32_t x0 = paste.x * m.a + paste.y * m.c + m.tx;
    const int32_t y0 = paste.x * m.b + paste.y * m.d + m.ty;
    const int32_t x1 = (paste.x + paste.w) * m.a + (paste.y + paste.h) * m.c + m.tx;
    const int32_t y1 = (paste.x + paste.w) * m.b + (paste.y + paste.h) * m.d + m.ty;
    return Placement{m.a, m.b, m.c, m.d, std::min(x0, x1), std::min(y0, y1)};
}

// The number of source pixels seen through the clip. flip: what XOR with
// the white page turns over.
int32_t expectCopy(const std::vector<uint32_t>& mask, const std::vector<uint32_t>& out, const vora::VORAMatrix& m,
                   const Paste& paste, uint32_t flip = 0)
{
    const Placement at = placementOf(m, paste);
    int32_t copied = 0;

    for (int32_t sy = 0; sy < paste.h; ++sy) {
        for (int32_t sx = 0; sx < paste.w; ++sx) {
            // The device pixel covering source pixel (sx, sy).
            const int32_t u = sx * at.a + sy * at.c + (at.a < 0 ? paste.w - 1 : 0) + (at.c < 0 ? paste.h - 1 : 0);
            const int32_t v = sx * at.b + sy * at.d + (at.b < 0 ? paste.w - 1 : 0) + (at.d < 0 ? paste.h - 1 : 0);
            const int32_t x = at.left + u;
            const int32_t y = at.top + v;
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) {
                continue;
            }
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            if (mask[i] == 0) {
                EXPECT_EQ(out[i], (paste.pixels[static_cast<size_t>(sy) * paste.w + sx] ^ flip) & kColour)
                    << "source " << sx << "," << sy << " at " << x << "," << y;
                ++copied;
            }
        }
    }
    // Everything else stays white.
    int32_t stray = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * kWidth + x;
            const int32_t u = x - at.left;
            const int32_t v = y - at.top;
            const bool onImage =
                u >= 0 && v >= 0 && u < (at.a != 0 ? paste.w : paste.h) && v < (at.a != 0 ? paste.h : paste.w);
            if ((!onImage || mask[i] != 0) && out[i] != kWhite) {
                ++stray;
            }
        }
    }
    EXPECT_EQ(stray, 0);
    return copied;
}

Paste randomPaste(std::mt19937& rng)
{
    std::uniform_int_distribution<int32_t> px(-40, kWidth - 10);
    std::uniform_int_distribution<int32_t> py(-40, kHeight - 10);
    std::uniform_int_distribution<int32_t> size(1, 120);
    Paste paste{px(rng), py(rng), size(rng), size(rng), {}};
    paste.pixels.resize(static_cast<size_t>(paste.w) * paste.h);
    for (uint32_t& pixel : paste.pixels) {
        pixel = static_cast<uint32_t>(rng());
    }
    return paste;
}

TEST(PutImage, PastesEqualTheClippedSourceInEveryBandHeight)
{
    std::mt19937 rng(4501);
    const vora::VORAMatrix identity{1, 0, 0, 1, 0, 0};
    int64_t copied = 0;
    for (const int32_t bandHeight : {1, 7, 64, 255}) {
        for (const ClipKind kind : {ClipKind::Rect, ClipKind::Triangle}) {
            for (int n = 0; n < 5; ++n) {
                const Paste paste = randomPaste(rng);
                const std::vector<uint32_t> mask = clipMask(bandHeight, kind, identity, paste);
                SCOPED_TRACE(::testing::Message()
                             << "band height " << bandHeight << ", clip " << static_cast<int>(kind) << ", paste "
                             << paste.x << "," << paste.y << " " << paste.w << "x" << paste.h);
                copied += expectCopy(mask, pasted(bandHeight, kind, identity, paste, 4 * paste.w), identity, paste);
            }
        }
    }
    EXPECT_GT(copied, 40000);  // the pastes do reach the page
}

TEST(PutImage, XorPastesTurnTheWhitePageOver)
{
    std::mt19937 rng(4502);
    const vora::VORAMatrix identity{1, 0, 0, 1, 0, 0};
    int64_t turned = 0;
    for (const int32_t bandHeight : {1, 7, 64}) {
        const Paste paste = randomPaste(rng);
        SCOPED_TRACE(::testing::Message() << "band height " << bandHeight << ", paste " << paste.x << "," << paste.y
                                          << " " << paste.w << "x" << paste.h);
        const std::vector<uint32_t> mask = clipMask(bandHeight, ClipKind::Triangle, identity, paste);
        const std::vector<uint32_t> out = pasted(bandHeight, ClipKind::Triangle, identity, paste, 4 * paste.w, 0x66);
        turned += expectCopy(mask, out, identity, paste, kWhite);
    }
    EXPECT_GT(turned, 1000);
}

TEST(PutImage, DepthTwentyFourRowsArePackedWhateverRowBytesSays)
{
    std::mt19937 rng(17);
    const vora::VORAMatrix identity{1, 0, 0, 1, 0, 0};
    Paste paste = randomPaste(rng);
    paste.x = 50;
    paste.y = 50;
    const std::vector<uint32_t> mask = clipMask(64, ClipKind::Triangle, identity, paste);
    EXPECT_GT(expectCopy(mask, pasted(64, ClipKind::Triangle, identity, paste, 4 * paste.w + 40), identity, paste), 0);
}

TEST(PutImage, EveryRightAngleOrientation)
{
    std::mt19937 rng(8);
    const vora::VORAMatrix matrices[] = {
        {1, 0, 0, 1, 0, 0},        {-1, 0, 0, -1, kWidth, kHeight}, {0, 1, -1, 0, kWidth, 0},
        {0, -1, 1, 0, 0, kHeight}, {1, 0, 0, -1, 0, kHeight},       {-1, 0, 0, 1, kWidth, 0},
        {0, 1, 1, 0, 0, 0},        {0, -1, -1, 0, kWidth, kHeight},
    };
    for (const vora::VORAMatrix& m : matrices) {
        SCOPED_TRACE(::testing::Message() << m.a << "," << m.b << "," << m.c << "," << m.d);
        Paste paste = randomPaste(rng);
        paste.x = 20;
        paste.y = 30;
        const std::vector<uint32_t> mask = clipMask(7, ClipKind::Triangle, m, paste);
        EXPECT_GT(expectCopy(mask, pasted(7, ClipKind::Triangle, m, paste, 4 * paste.w), m, paste), 0);
    }
}

TEST(PutImage, OtherDepthsAndScalingAreNotTheStandInsJob)
{
    Page p(kLastX, kLastY, 64, 0, kPageMode);
    setMatrix(p, vora::VORAMatrix{1, 0, 0, 1, 0, 0});
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(16, 1));
    vora::VORAImage image{data, 2, 2, 8, 24};
    EXPECT_EQ(render_standin::putImage(&image, 0, 0, 4, 4, p.job->page), kUnsupported);  // data freed (LSan)
    vora::VORAImage empty{nullptr, 0, 2, 8, 24};
    EXPECT_EQ(render_standin::putImage(&empty, 0, 0, 4, 4, p.job->page), kBadArg);
}

}  // namespace
}  // namespace render
