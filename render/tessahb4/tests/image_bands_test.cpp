// Depth-24 images through the image entry under right-angle turns and
// scales, recorded by the emitters and replayed by the reference painters:
// the bands equal the image scaled by nearest sampling, turned by the
// stand-in turn and laid where a fill of the same rectangle lands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "image_entry.h"
#include "page_fixture.h"
#include "render/core/memory.h"
#include "render/geometry/fill.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/rect_paths.h"
#include "render_standin/render_standin.h"

namespace tessahb4::image {
namespace {

// Draws random 24-bit images through VORAPutImage under four turns, three scales and three band
// heights, and compares every pixel of the page with an expected picture made another way. A
// BandPage sets matrix and scale when built, takes the drawing through page(), and gives the
// picture from close(), so each one serves a single drawing. filledBox uses one such page to find
// where the rectangle lands. The test scales and turns the source itself, then expects it inside
// that box and white elsewhere.
constexpr int32_t kSide = 200;
// Keeps the low 24 bits; the source words are random in all 32, and the top byte takes no part in
// the comparison.
constexpr uint32_t kColour = 0x00FFFFFF;
constexpr uint32_t kWhite = 0x00FFFFFF;
// Whole-page clip, a raster as wide as the page, every band sent at close.
constexpr uint32_t kPageMode = 9;

struct Turn {
    const char* name;
    vora::VORAMatrix matrix;  // the unit turn, moved onto the page
};

// The translations bring the turned image back onto the page. At scale 1 the 90 entry maps (x, y)
// to (190 - y, x + 10), so the corner (3, 5) goes to (185, 13).
const Turn kTurns[] = {
    {"0", {1, 0, 0, 1, 10, 10}},
    {"90", {0, 1, -1, 0, kSide - 10, 10}},
    {"180", {-1, 0, 0, -1, kSide - 10, kSide - 10}},
    {"270", {0, -1, 1, 0, 10, kSide - 10}},
};

class BandPage {
public:
    BandPage(int32_t bandHeight, const vora::VORAMatrix& m, float scale)
        : bandHeight_(bandHeight), page_(kSide - 1, kSide - 1, bandHeight, 0, kPageMode)
    {
        EXPECT_EQ(render::gOpenPageGeometry(page_.job), render::kOK);
        // The identity first fixes the pixel rule and the default clip.
        const vora::VORAMatrix identity{1, 0, 0, 1, 0, 0};
        EXPECT_EQ(render::VORASetMatrix(&identity, page()), render::kOK);
        EXPECT_EQ(render::VORASetMatrix(&m, page()), render::kOK);
        // At scale 1 the scale call is left out, so those cases also cover a page on which no
        // scale was ever set.
        if (scale != 1) {
            EXPECT_EQ(render::VORASetScale(scale, page()), render::kOK);
        }
        page()->state->rop = 0xCC;
    }
    render::pageres* page() { return page_.job->page; }
    // The page as colour words; bands not sent are white.
    std::vector<uint32_t> close()
    {
        render::gClosePageGeometry(page());
        // The bands arrive during this call, so page_.sent may be read only after it.
        EXPECT_EQ(render::jobClosePage(page_.job), render::kOK);
        std::vector<uint32_t> raster(static_cast<size_t>(kSide) * kSide, kWhite);
        for (const render::testing::SentBand& band : page_.sent) {
            const int32_t rows = static_cast<int32_t>(band.words.size()) / band.rowWords;
            for (int32_t r = 0; r < rows; ++r) {
                // A band number counts whole bands. With height 64, band 3 starts at row 192, and
                // the y test in the loop below drops the rows from 200 on.
                const int32_t y = band.band * bandHeight_ + r;
                // A sent row may be wider or narrower than the page, so the smaller of the two
                // widths bounds the copy.
                for (int32_t x = 0; y < kSide && x < std::min(kSide, band.rowWords); ++x) {
                    raster[static_cast<size_t>(y) * kSide + x] =
                        band.words[static_cast<size_t>(r) * band.rowWords + x] & kColour;
                }
            }
        }
        return raster;
    }

private:
    int32_t bandHeight_;
    render::testing::Page page_;
};

// Edges are inclusive. The box starts inside out, so the first pixel found sets all four; if none
// is found the width comes to -1 - 200 + 1 = -200, which matches no image.
struct Box {
    int32_t left = kSide, top = kSide, right = -1, bottom = -1;
};

// Where a black fill of the image's rectangle lands.
Box filledBox(int32_t bandHeight, const vora::VORAMatrix& m, float scale, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // The same matrix and scale on a fresh page, drawn by the path and fill code, so the expected
    // place does not depend on the image code under test.
    BandPage p(bandHeight, m, scale);
    EXPECT_EQ(render::VORARectPath(x, y, w, h, p.page()), render::kOK);
    EXPECT_EQ(render::VORAFill(0, p.page()), render::kOK);
    const std::vector<uint32_t> raster = p.close();
    Box box;
    for (int32_t j = 0; j < kSide; ++j) {
        for (int32_t i = 0; i < kSide; ++i) {
            if (raster[static_cast<size_t>(j) * kSide + i] != kWhite) {
                box = Box{std::min(box.left, i), std::min(box.top, j), std::max(box.right, i), std::max(box.bottom, j)};
            }
        }
    }
    return box;
}

TEST(ImageBands, TurnedAndScaledImagesEqualTheTurnedSourceInEveryBandHeight)
{
    std::mt19937 rng(5303);
    std::uniform_int_distribution<int32_t> size(1, 23);
    int64_t compared = 0;
    for (const int32_t bandHeight : {1, 7, 64}) {
        for (const Turn& turn : kTurns) {
            for (const float scale : {1.0F, 2.0F, 3.0F}) {
                const int32_t w = size(rng);
                const int32_t h = size(rng);
                const int32_t x = 3;
                const int32_t y = 5;
                SCOPED_TRACE(::testing::Message() << "band height " << bandHeight << ", turn " << turn.name
                                                  << ", scale " << scale << ", " << w << "x" << h);
                std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
                for (uint32_t& p : pixels) {
                    p = static_cast<uint32_t>(rng());
                }
                // The source scaled by nearest sampling at a 16.16 step,
                // then turned into device orientation by the stand-in turn.
                const auto s = static_cast<int32_t>(scale);
                // The step is cut to a whole number, and that shows at scale 3: 65536 / 3 gives
                // 21845, so output pixel 3 reads 65535 >> 16 = 0 and not 1. Source pixel 0
                // therefore appears four times, and the last one a time less than three.
                const int64_t step = static_cast<int64_t>(65536.0F / scale);
                const auto sample = [&](int32_t i, int32_t count) {
                    return static_cast<int32_t>(std::min<int64_t>((i * step) >> 16, count - 1));
                };
                std::vector<uint32_t> scaled(static_cast<size_t>(s * w) * (s * h));
                for (int32_t j = 0; j < s * h; ++j) {
                    for (int32_t i = 0; i < s * w; ++i) {
                        scaled[static_cast<size_t>(j) * s * w + i] =
                            pixels[static_cast<size_t>(sample(j, h)) * w + sample(i, w)];
                    }
                }
                render::GMatrix unit = render::defaultGMatrix();
                unit.a = static_cast<float>(turn.matrix.a);
                unit.b = static_cast<float>(turn.matrix.b);
                unit.c = static_cast<float>(turn.matrix.c);
                unit.d = static_cast<float>(turn.matrix.d);
                // The type is derived from a to d, so it must be worked out after they are set;
                // the default matrix carries the identity's.
                unit.type = render::Check_Mat_Type(&unit);
                vora::VORAImage source{reinterpret_cast<uint8_t*>(scaled.data()), s * w, s * h, 4 * s * w, 24};
                vora::VORAImage* turned = render_standin::services().RotateRGBImage(&source, &unit, 0, 0);
                ASSERT_NE(turned, nullptr);
                const auto* device = reinterpret_cast<const uint32_t*>(turned->baseAddr);
                const int32_t tw = turned->width;
                const int32_t th = turned->height;

                const Box box = filledBox(bandHeight, turn.matrix, scale, x, y, w, h);
                // The sizes must agree before the pixel loop, which indexes the turned image by
                // distance from the box corner. A 5 x 3 image at scale 2 under the 90 turn needs a
                // box 6 wide and 10 high.
                ASSERT_EQ(box.right - box.left + 1, tw);
                ASSERT_EQ(box.bottom - box.top + 1, th);

                BandPage p(bandHeight, turn.matrix, scale);
                // Allocated with the library's allocator because an accepted image is released by
                // the library; the test does not free it.
                auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(4 * pixels.size()), 0));
                std::memcpy(data, pixels.data(), 4 * pixels.size());
                vora::VORAImage image{data, w, h, 4 * w, 24};
                ASSERT_EQ(VORAPutImage(&image, x, y, w, h, p.page()), render::kOK);
                EXPECT_EQ(p.page()->dev->imageX, box.left);
                EXPECT_EQ(p.page()->dev->imageY, box.top);
                const std::vector<uint32_t> out = p.close();
                int32_t wrong = 0;
                for (int32_t j = 0; j < kSide; ++j) {
                    for (int32_t i = 0; i < kSide; ++i) {
                        const bool inside = i >= box.left && i <= box.right && j >= box.top && j <= box.bottom;
                        const uint32_t expected =
                            inside ? device[static_cast<size_t>(j - box.top) * tw + (i - box.left)] & kColour : kWhite;
                        // wrong++ runs only on a mismatch, so every wrong pixel is counted but
                        // just the first three are printed.
                        if (out[static_cast<size_t>(j) * kSide + i] != expected && wrong++ < 3) {
                            ADD_FAILURE() << "pixel " << i << "," << j << ": " << std::hex
                                          << out[static_cast<size_t>(j) * kSide + i] << " not " << expected;
                        }
                    }
                }
                EXPECT_EQ(wrong, 0);
                compared += static_cast<int64_t>(tw) * th;
                // The turn returned a new descriptor with its own pixels; the pixels go first, as
                // their address is read from the descriptor.
                render::VORAMem_Free(turned->baseAddr);
                render::VORAMem_Free(turned);
            }
        }
    }
    // Guards against sizes that would prove little. A size averages 12, so 12 cases per scale at
    // 144 source pixels times 1, 4 and 9 come to about 24000.
    EXPECT_GT(compared, 10000);
}

}  // namespace
}  // namespace tessahb4::image
