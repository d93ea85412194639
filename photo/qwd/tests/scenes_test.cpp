// Painted scenes through the whole correction: sampling, statistics,
// constants, amounts, tables and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "photo/qwd/driver_setup.h"
#include "photo/qwd/enhance.h"
#include "photo/qwd/statistics.h"
#include "photo/qwd/tone_tables.h"
#include "qwd_test_records.h"

namespace {

using namespace photo::qwd;
using qwd_test::bitmapOf;
using qwd_test::Rgb;

using Painter = std::function<Rgb(int32_t x, int32_t y, std::mt19937& random)>;

int32_t uniform(std::mt19937& random, int32_t low, int32_t high)
{
    return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
}

// The image corrected with the standard scene's levels.
std::vector<uint8_t> corrected(int32_t width, int32_t height, const Painter& painter, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> image;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const Rgb px = painter(x, y, random);
            image.insert(image.end(), {uint8_t(px.r), uint8_t(px.g), uint8_t(px.b)});
        }
    }
    B_PARAM b{};
    P_PARAM p{};
    RES_PARAM res{};
    U_PARAM u{};
    EXPECT_EQ(photo_create_initUpara(&u), 0);
    u.scene = 1;
    EXPECT_EQ(photo_create_preSet_Scene(&u), 0);
    EXPECT_EQ(photo_driver_initBparaPpara(nullptr, &b, &p, &u, &res), 0);
    b = bitmapOf(width, height);
    auto h = std::make_unique<H_PARAM>();
    EXPECT_EQ(photo_create_initSamp(&b, &p, h.get()), 0);
    for (int32_t r = 0; r < height; ++r) {
        photo_create_doSamp(&b, &p, h.get(), image.data() + size_t(r) * size_t(b.rowBytes), r);
    }
    S_PARAM s{};
    EXPECT_EQ(photo_create_calcStatistics(&b, &p, h.get(), &s), 0);
    EXPECT_EQ(s.valid, 1);
    M_PARAM m{};
    EnhancementRecord e;
    EXPECT_EQ(photo_driver_initEnhance(&b, &u, &s, &p, &m, &e.e, &res), 0);
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* line = image.data() + size_t(r) * size_t(b.rowBytes);
        photo_create_enhance(&b, &p, &e.e, line, line);
    }
    return image;
}

TEST(QwdScenes, AnUnderExposedSceneIsSpreadOut)
{
    const auto under = [](int32_t x, int32_t, std::mt19937& random) {
        const int32_t v = std::clamp(x / 2 + uniform(random, -6, 6), 8, 110);
        return Rgb{v, v * 9 / 10, v * 8 / 10};
    };
    const std::vector<uint8_t> out = corrected(240, 160, under, 5);
    const auto [low, high] = std::minmax_element(out.begin(), out.end());
    // The levels 8 to 110 are stretched and lifted; the white point stays
    // at the clamp of 236, so the top does not reach 255.
    EXPECT_LE(*low, 3);
    EXPECT_GE(*high, 160);
    RecordProperty("span", int(*high) - int(*low));
}

TEST(QwdScenes, ACastOnGreyCardsIsReduced)
{
    // Grey cards of several levels on a grey surround, all under a blue cast.
    const auto cast = [](int32_t x, int32_t y, std::mt19937& random) {
        if (y % 40 < 30 && x % 40 < 30) {
            const int32_t v = 40 + 30 * ((x / 40 + y / 40) % 6);
            return Rgb{v, v, v + 25};
        }
        const int32_t v = uniform(random, 0, 230);
        return Rgb{v, v, v + 25};
    };
    const std::vector<uint8_t> out = corrected(240, 160, cast, 9);
    int64_t castSum = 0, cards = 0;
    for (int32_t y = 0; y < 160; ++y) {
        for (int32_t x = 0; x < 240; ++x) {
            if (y % 40 < 30 && x % 40 < 30) {
                const uint8_t* px = out.data() + (size_t(y) * 240 + size_t(x)) * 3;
                castSum += px[2] - px[1];
                ++cards;
            }
        }
    }
    const double meanCast = double(castSum) / double(cards);
    RecordProperty("mean B - G", std::to_string(meanCast));
    EXPECT_LT(meanCast, 25);
    EXPECT_GT(meanCast, 0);
}

}  // namespace
