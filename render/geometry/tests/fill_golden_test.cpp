// Fills and clips through the library onto the reference painters, laid
// into one picture that must equal a reviewed PNG pixel for pixel; the
// picture does not depend on the band height. VORNA_UPDATE_GOLDEN=1 writes
// the PNGs anew for review.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "fill_page.h"
#include "platform/gfx/image.h"

namespace geometry_test {
namespace {

using namespace render;
using Points = std::vector<std::pair<int32_t, int32_t>>;

constexpr int32_t kSide = 96;

void ink(FillPage& page, uint8_t r, uint8_t g, uint8_t b)
{
    const vora::VORAColor c{r, g, b, 0};
    ASSERT_EQ(VORASetColor(&c, 0, page.page()), kOK);
}

// Pixels here, sixteenths where a shape wants fractions.
Points scaled(const Points& pts, int32_t by)
{
    Points out;
    for (const auto& [x, y] : pts) {
        out.emplace_back(x * by, y * by);
    }
    return out;
}

// A five-pointed star drawn in one stroke: its middle is wound twice.
const Points kStar = {{24, 2}, {37, 42}, {3, 17}, {45, 17}, {11, 42}};

// Self-crossing stars under both rules, a square with an inner square of
// the same winding (a hole under even-odd only), a thin sliver and a shape that
// reaches off the page, in sixteenths so that edges fall between columns.
void fills(FillPage& page)
{
    ink(page, 200, 30, 40);
    page.subpath(scaled(kStar, 16), nullptr);
    ASSERT_EQ(VORAFill(0, page.page()), kOK);
    ink(page, 30, 60, 200);
    Points star = kStar;
    for (auto& p : star) {
        p.first += 48;
    }
    page.subpath(scaled(star, 16), nullptr);
    ASSERT_EQ(VORAFill(1, page.page()), kOK);
    for (const int32_t rule : {0, 1}) {
        ink(page, 20, 140, 60);
        const int32_t x0 = 6 + rule * 46;
        page.subpath(scaled({{x0, 50}, {x0 + 38, 50}, {x0 + 38, 88}, {x0, 88}}, 16), nullptr);
        page.subpath(scaled({{x0 + 10, 60}, {x0 + 28, 60}, {x0 + 28, 78}, {x0 + 10, 78}}, 16), nullptr);
        ASSERT_EQ(VORAFill(rule, page.page()), kOK);
    }
    ink(page, 240, 170, 0);
    page.subpath({{16 * 40 + 5, 16 * 46 + 3}, {16 * 95, 16 * 47 + 9}, {16 * 40 + 5, 16 * 48 + 1}}, nullptr);
    ASSERT_EQ(VORAFill(0, page.page()), kOK);
    ink(page, 120, 0, 140);
    page.subpath(scaled({{-40, 100}, {20, 70}, {30, 140}}, 16), nullptr);
    ASSERT_EQ(VORAFill(1, page.page()), kOK);
}

// A hexagon clip over stripes, then that clip intersected with a slanted
// triangle over a solid fill, then the clip stack popped back to the
// hexagon for a thin bar.
void clips(FillPage& page)
{
    page.subpath(scaled({{48, 4}, {88, 26}, {88, 70}, {48, 92}, {8, 70}, {8, 26}}, 16), nullptr);
    ASSERT_EQ(VORAClip(0, 0, page.page()), kOK);
    ASSERT_EQ(VORAPushClip(page.page()), kOK);
    ink(page, 30, 60, 200);
    for (int32_t x = 0; x < kSide; x += 8) {
        page.subpath(scaled({{x, 0}, {x + 4, 0}, {x + 30, kSide}, {x + 26, kSide}}, 16), nullptr);
    }
    ASSERT_EQ(VORAFill(1, page.page()), kOK);
    page.subpath({{16 * 20 + 7, 16 * 10}, {16 * 90, 16 * 50 + 9}, {16 * 30, 16 * 90 + 3}}, nullptr);
    ASSERT_EQ(VORAClip(1, 1, page.page()), kOK);
    ink(page, 200, 30, 40);
    page.subpath(scaled({{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}}, 16), nullptr);
    ASSERT_EQ(VORAFill(0, page.page()), kOK);
    ASSERT_EQ(VORAPopClip(page.page()), kOK);
    ink(page, 20, 140, 60);
    page.subpath(scaled({{0, 80}, {kSide, 80}, {kSide, 84}, {0, 84}}, 16), nullptr);
    ASSERT_EQ(VORAFill(0, page.page()), kOK);
}

std::vector<uint32_t> draw(const std::function<void(FillPage&)>& scene, int32_t bandHeight)
{
    FillPage page(kSide, kSide, bandHeight);
    page.fixRule(0, true);
    scene(page);
    page.close();
    // The fourth byte of a band word is not part of the picture.
    std::vector<uint32_t> rgb = page.words();
    for (uint32_t& w : rgb) {
        w &= 0xFFFFFFu;
    }
    return rgb;
}

void expectGolden(const std::string& name, const std::vector<uint32_t>& got)
{
    const auto golden = std::filesystem::path(VORNA_GEOMETRY_DATA_DIR) / (name + ".png");
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(platform::gfx::writePNGFile(golden.string(), got.data(), kSide, kSide, kSide * 4,
                                                platform::gfx::PixelLayout::RGBX));
    }
    const auto want = platform::gfx::Image::fromPNGFile(golden.string(), false);
    ASSERT_NE(want, nullptr) << golden << ": write it with VORNA_UPDATE_GOLDEN=1 and review it";
    ASSERT_EQ(want->width(), kSide);
    ASSERT_EQ(want->height(), kSide);
    int32_t wrong = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        const uint32_t w = got[i];
        const uint8_t* px = &want->rgba()[4 * i];
        const bool same = px[0] == (w & 0xFF) && px[1] == ((w >> 8) & 0xFF) && px[2] == ((w >> 16) & 0xFF);
        if (!same && wrong++ < 3) {
            ADD_FAILURE() << "pixel " << i % kSide << "," << i / kSide;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(FillGolden, FillsAndClipsEqualTheReviewedPictures)
{
    const std::pair<std::string, std::function<void(FillPage&)>> scenes[] = {{"fills", fills}, {"clips", clips}};
    for (const auto& [name, scene] : scenes) {
        SCOPED_TRACE(name);
        const std::vector<uint32_t> got = draw(scene, 64);
        expectGolden(name, got);
        for (const int32_t bandHeight : {1, 7, 255}) {
            SCOPED_TRACE(bandHeight);
            EXPECT_EQ(draw(scene, bandHeight), got);
        }
    }
}

}  // namespace
}  // namespace geometry_test
