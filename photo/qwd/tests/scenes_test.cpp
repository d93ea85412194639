// Painted scenes through the whole correction: sampling, statistics,
// constants, amounts, tables and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "photo/qwd/camera.h"
#include "photo/qwd/driver_setup.h"
#include "photo/qwd/enhance.h"
#include "photo/qwd/statistics.h"
#include "photo/qwd/tone_tables.h"
#include "qwd_test_records.h"
#include "test_support/photo_scenes.h"

namespace {

using namespace photo::qwd;
using qwd_test::bitmapOf;
using qwd_test::Rgb;

using Painter = std::function<Rgb(int32_t x, int32_t y, std::mt19937& random)>;

int32_t uniform(std::mt19937& random, int32_t low, int32_t high)
{
    return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
}

// An image's records on the way to its correction with the standard
// scene's levels: band-road sampling, statistics and amounts.
struct Analysis {
    B_PARAM b{};
    P_PARAM p{};
    S_PARAM s{};
    M_PARAM m{};
    EnhancementRecord e;
};

std::unique_ptr<Analysis> analyse(int32_t width, int32_t height, const std::vector<uint8_t>& image,
                                  const ExifInfo* exif = nullptr)
{
    auto a = std::make_unique<Analysis>();
    RES_PARAM res{};
    U_PARAM u{};
    EXPECT_EQ(photo_create_initUpara(&u), 0);
    u.scene = 1;
    EXPECT_EQ(photo_create_preSet_Scene(&u), 0);
    EXPECT_EQ(photo_driver_initBparaPpara(nullptr, &a->b, &a->p, &u, &res), 0);
    a->b = bitmapOf(width, height);
    a->b.exifInfo = exif;
    auto h = std::make_unique<H_PARAM>();
    EXPECT_EQ(photo_create_initSamp(&a->b, &a->p, h.get()), 0);
    for (int32_t r = 0; r < height; ++r) {
        photo_create_doSamp(&a->b, &a->p, h.get(), image.data() + size_t(r) * size_t(a->b.rowBytes), r);
    }
    EXPECT_EQ(photo_create_calcStatistics(&a->b, &a->p, h.get(), &a->s), 0);
    EXPECT_EQ(a->s.valid, 1);
    EXPECT_EQ(photo_driver_initEnhance(&a->b, &u, &a->s, &a->p, &a->m, &a->e.e, &res), 0);
    return a;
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
    const auto a = analyse(width, height, image);
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* line = image.data() + size_t(r) * size_t(a->b.rowBytes);
        photo_create_enhance(&a->b, &a->p, &a->e.e, line, line);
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

// The amounts of each generated test image, pinned after review: the
// directions the images call for are checked first.
TEST(QwdScenes, GeneratedImagesGiveTheirReviewedAmounts)
{
    using test_support::CorrectionImage;
    struct Amounts {
        int32_t black, white, contrast, brightness, balance[3], saturation, sharpLimit, gamma;
    };
    struct Case {
        const char* name;
        CorrectionImage image;
        Amounts amounts;
    };
    const Case cases[] = {
        // Neutral greys are no grey samples (hue -1): no balance.
        {"gray ramp", CorrectionImage::GrayRamp, {1, 2, 0, 10, {0, 0, 0}, 0, 30, 12}},
        // Stretched at both ends and lifted.
        {"under-exposed", CorrectionImage::UnderExposed, {12, 19, 6, 50, {0, 0, 0}, 0, 2, 12}},
        // Red taken down, green and blue up.
        {"red cast", CorrectionImage::RedCast, {12, 19, 4, 8, {-7, 3, 4}, 25, 2, 12}},
        {"memory colours", CorrectionImage::MemoryColours, {12, 17, 5, 3, {0, 0, 0}, 0, 2, 12}},
        // The subject is lightened through the gamma.
        {"backlit", CorrectionImage::Backlit, {-5, 4, 0, 0, {0, 0, 0}, 21, 2, -23}},
        // Fewer than 20 grey samples: the clipping empties every grey
        // histogram but green's, so no grey means and no balance.
        {"10 x 10", CorrectionImage::Tiny, {-1, 19, 3, 11, {0, 0, 0}, 0, 2, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::TestImage image = test_support::makeCorrectionImage(c.image);
        // The cast is lit as by a lamp indoors: a camera brightness below 3
        // opens the grey window to warm hues.
        ExifInfo dim;
        dim.valid = 1;
        dim.brightnessValue = {1, {2, 1}};
        const auto a =
            analyse(image.width, image.height, image.rgb, c.image == CorrectionImage::RedCast ? &dim : nullptr);
        const S_PARAM& s = a->s;
        const M_PARAM& m = a->m;
        switch (c.image) {
        case CorrectionImage::UnderExposed:
            for (int k = 1; k < 4; ++k) {
                EXPECT_NEAR(s.minLevel[k], 20, 3);
                EXPECT_NEAR(s.maxLevel[k], 120, 3);
            }
            EXPECT_GT(m.blackShift[0], 0);
            EXPECT_GT(m.whiteShift[0], 0);
            break;
        case CorrectionImage::RedCast:
            EXPECT_NEAR(s.grayMean[1] - s.grayMean[2], 25, 2);
            EXPECT_NEAR(s.grayMean[1] - s.grayMean[3], 25, 2);
            EXPECT_LT(m.balanceShift[1], 0);
            break;
        case CorrectionImage::Backlit:
            EXPECT_GT(s.backlightScore, 16384);
            EXPECT_LT(s.backlightGamma, 0);
            break;
        default:
            EXPECT_EQ(s.backlightGamma, 0);
            break;
        }
        const Amounts got{m.blackShift[0],
                          m.whiteShift[0],
                          m.contrastAmount,
                          m.brightnessShift,
                          {m.balanceShift[1], m.balanceShift[2], m.balanceShift[3]},
                          m.saturationGain[0],
                          m.sharpLimit,
                          m.gammaShift};
        const auto words = [](const Amounts& x) {
            return std::vector<int32_t>{x.black,      x.white,      x.contrast,   x.brightness, x.balance[0],
                                        x.balance[1], x.balance[2], x.saturation, x.sharpLimit, x.gamma};
        };
        EXPECT_EQ(words(got), words(c.amounts));
    }
}

}  // namespace
