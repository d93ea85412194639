// The row sampler: defaults, pixel measures, the lattice and areas, the
// class tests, and a plain reference over random images.
#include "photo/qwd/sampling.h"
#include "qwd_test_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "photo/qwd/camera.h"
#include "photo/qwd/job.h"

namespace {

using namespace photo::qwd;
using qwd_test::bitmapOf;
using qwd_test::Rgb;
using qwd_test::srgbDefaults;

// A heap record: H_PARAM is 61 KB.
std::unique_ptr<H_PARAM> freshSampling()
{
    // make_unique value-initialises the record, so the counts start at zero. The steps must still
    // be set, by hand or by photo_create_sampRate, before a row is sampled.
    return std::make_unique<H_PARAM>();
}

// One RGB row of the given pixels.
std::vector<uint8_t> rowOf(const std::vector<Rgb>& pixels)
{
    std::vector<uint8_t> row;
    for (const Rgb& px : pixels) {
        row.push_back(static_cast<uint8_t>(px.r));
        row.push_back(static_cast<uint8_t>(px.g));
        row.push_back(static_cast<uint8_t>(px.b));
    }
    return row;
}

// Samples a single row as row 0 with step 1 and an all-zero grid.
std::unique_ptr<H_PARAM> sampleRow(const std::vector<Rgb>& pixels, P_PARAM p = srgbDefaults())
{
    auto h = freshSampling();
    // Setting the steps by hand instead of calling photo_create_sampRate leaves all bounds and the
    // centre at zero. No sample then lies inside the block or before the centre, which puts each
    // one in area 11.
    h->stepX = h->stepY = 1;
    B_PARAM b = bitmapOf(static_cast<int32_t>(pixels.size()), 1);
    const std::vector<uint8_t> row = rowOf(pixels);
    EXPECT_EQ(photo_create_doSamp(&b, &p, h.get(), row.data(), 0), 0);
    return h;
}

TEST(QwdSampling, DefaultsOfBothColourSpaces)
{
    P_PARAM p{};
    // Fills the record, viewed as 108 words, with a value no preset is expected to write, so a
    // word that a preset skips can be told from one it sets to 0.
    for (int32_t& w : reinterpret_cast<int32_t(&)[108]>(p)) {
        w = -7;
    }
    photo_create_preSetDefForERGB(&p);
    EXPECT_EQ(p.grayHue[1], 300);
    EXPECT_EQ(p.sampDivisor, 1000);
    EXPECT_EQ(p.blProfileB[4], 3278);
    EXPECT_EQ(p.targetLevel, 128);
    EXPECT_EQ(p.skinTarget[0], 219);
    EXPECT_EQ(p.backlightGain, 100);
    // The four words between the targets are left as the owner had them.
    EXPECT_EQ(p.word71, -7);
    EXPECT_EQ(p.word75, -7);
    EXPECT_EQ(p.word79, -7);
    EXPECT_EQ(p.word83, -7);
    EXPECT_EQ(p.monoFlag, 0);
    EXPECT_EQ(p.enhancePreset[7], 0);

    photo_create_preSetDefForSRGB(&p);
    EXPECT_EQ(p.grayHue[1], 307);
    EXPECT_EQ(p.skyBMin, 145);
    EXPECT_EQ(p.blBand[1], 51);
    EXPECT_EQ(p.targetLevel, 145);
    EXPECT_EQ(p.greenTarget[0], 0);
    EXPECT_EQ(p.greenTarget[2], 32);
    EXPECT_EQ(p.skyTarget[2], 128);
    EXPECT_EQ(p.skinTarget[0], 230);
    EXPECT_EQ(p.word71, -7);

    // The two Calc presets change the targets only. Starting from the sRGB record shows it:
    // grayHue[1] stays 307, where the full ERGB preset would have made it 300.
    photo_create_preSetCalcForSRGB(&p);
    EXPECT_EQ(p.targetLevel, 120);
    photo_create_preSetCalcForERGB(&p);
    EXPECT_EQ(p.targetLevel, 128);
    EXPECT_EQ(p.skinTarget[0], 219);
    EXPECT_EQ(p.grayHue[1], 307);  // sampling words untouched
}

// Worked values: (200, 100, 100) has a sum of extremes of 300, so its saturation is 100 * 256 /
// (510 - 300) = 121. For (10, 20, 30) blue is highest: -10 * 256 / 20 + 1024 = 896, and 896 * 60 /
// 256 = 210 degrees.
TEST(QwdSampling, PixelMeasures)
{
    struct Case {
        Rgb px;
        int32_t saturation, hue, chroma;
    };
    const Case cases[] = {
        {{128, 128, 128}, 0, -1, 0},    {{255, 0, 0}, 256, 0, 255},     {{0, 255, 0}, 256, 120, 255},
        {{0, 0, 255}, 256, 240, 255},   {{255, 255, 0}, 256, 60, 255},  {{0, 255, 255}, 256, 180, 255},
        {{255, 0, 255}, 256, 300, 255}, {{200, 100, 100}, 121, 0, 100}, {{255, 0, 1}, 256, 359, 255},
        {{10, 20, 30}, 128, 210, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px.r << "," << c.px.g << "," << c.px.b);
        EXPECT_EQ(GetSaturation(c.px.r, c.px.g, c.px.b), c.saturation);
        EXPECT_EQ(GetHue(c.px.r, c.px.g, c.px.b), c.hue);
        EXPECT_EQ(GetSaturation2(c.px.r, c.px.g, c.px.b), c.chroma);
    }
}

// Saturation and hue by plain integer division, sextant by sextant.
int32_t plainSaturation(int32_t r, int32_t g, int32_t b)
{
    const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (mx == mn) {
        return 0;
    }
    // Neither divisor can be zero: a sum of 0 or 510 needs equal extremes, which have returned
    // already. The result reaches 256 when the lowest component is 0 or the highest is 255, for
    // then the spread equals the divisor.
    return mx + mn < 256 ? (mx - mn) * 256 / (mx + mn) : (mx - mn) * 256 / (510 - mx - mn);
}

int32_t plainHue(int32_t r, int32_t g, int32_t b)
{
    const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (mx == mn) {
        return -1;
    }
    // Hue is first counted in 256 parts per sextant, 1536 for the circle. Ties go to red, then
    // green: (0, 255, 255) takes the green branch, 256 + 512 = 768, which is 180 degrees. Red with
    // more blue than green comes out negative and is wrapped: (255, 0, 1) gives -1, then 1535,
    // then 359.
    int32_t h = r == mx   ? (g - b) * 256 / (mx - mn)
                : g != mx ? (r - g) * 256 / (mx - mn) + 1024
                          : (b - r) * 256 / (mx - mn) + 512;
    h += h < 0 ? 1536 : h > 1536 ? -1536 : 0;
    return h * 60 / 256 == 360 ? 0 : h * 60 / 256;
}

// The measures divide by reciprocals: every colour gives the quotients.
TEST(QwdSampling, PixelMeasuresOfEveryColour)
{
    // Runs through all 256 * 256 * 256 colours, because a reciprocal can be off by one for a few
    // divisors only. The tenth mismatch ends the test, which keeps a broken table from flooding
    // the log.
    int32_t wrong = 0;
    for (int32_t r = 0; r < 256; ++r) {
        for (int32_t g = 0; g < 256; ++g) {
            for (int32_t b = 0; b < 256; ++b) {
                if (GetSaturation(r, g, b) != plainSaturation(r, g, b) || GetHue(r, g, b) != plainHue(r, g, b)) {
                    ADD_FAILURE_AT(__FILE__, __LINE__) << r << "," << g << "," << b;
                    ASSERT_LT(++wrong, 10);
                }
            }
        }
    }
}

TEST(QwdSampling, DarkScenesWidenTheGreyWindow)
{
    struct Case {
        double brightness;
        int16_t changed;
    };
    // The limit is strict: 2.999 still counts as dark and 3.0 does not. A scene that is not dark
    // must leave the whole record as it was, hence the byte comparison.
    for (const Case& c : {Case{-2.0, 1}, Case{2.999, 1}, Case{3.0, 0}, Case{7.5, 0}}) {
        SCOPED_TRACE(c.brightness);
        P_PARAM p = srgbDefaults();
        const P_PARAM before = p;
        EXPECT_EQ(ChangeCBSamplingArea(&p, c.brightness), c.changed);
        if (c.changed != 0) {
            EXPECT_EQ(p.graySatMax, 128);
            EXPECT_EQ(p.grayHue[0], 0);
            EXPECT_EQ(p.grayHue[1], 360);
            EXPECT_EQ(p.samplingMode, 1);
        } else {
            EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
        }
    }
}

TEST(QwdSampling, RateFitsTheShorterSide)
{
    struct Case {
        int32_t width, height, portrait, step, colUnit, rowUnit;
    };
    // The steps fit shorter side / 1000 + 1: 999 gives 1, 1000 gives 2 and 2000 gives 3. A bound
    // unit is a fifth of the lattice size, rounded down: 2000 / 3 = 666 and 666 / 5 = 133. A
    // square counts as portrait, and an image under five pixels has units of 0.
    const Case cases[] = {
        {3000, 2000, 0, 3, 200, 133}, {999, 1000, 1, 1, 199, 200}, {1000, 1000, 1, 2, 100, 100}, {4, 3, 0, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        B_PARAM b = bitmapOf(c.width, c.height);
        P_PARAM p = srgbDefaults();
        auto h = freshSampling();
        EXPECT_EQ(photo_create_sampRate(&b, &p, h.get()), 0);
        EXPECT_EQ(h->portrait, c.portrait);
        EXPECT_EQ(h->stepX, c.step);
        EXPECT_EQ(h->stepY, c.step);
        for (int i = 0; i <= 5; ++i) {
            EXPECT_EQ(h->colBound[i], c.colUnit * i);
            EXPECT_EQ(h->rowBound[i], c.rowUnit * i);
        }
        EXPECT_EQ(h->centerCol, c.width / c.step / 2);
        EXPECT_EQ(h->centerRow, c.height / c.step / 2);
    }
}

TEST(QwdSampling, AreasOfTheGrid)
{
    struct Case {
        int32_t x, y, area;
    };
    // 100 x 100 at step 1: bounds 0, 20, ..., 100, centre 50.
    const Case cases[] = {{30, 30, 8},  {50, 30, 7},  {70, 30, 9},  {30, 50, 4},  {50, 50, 5},  {60, 50, 6},
                          {39, 79, 1},  {40, 60, 2},  {79, 60, 3},  {10, 10, 12}, {90, 10, 13}, {10, 90, 10},
                          {90, 90, 11}, {20, 50, 10}, {80, 49, 13}, {50, 20, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        B_PARAM b = bitmapOf(100, 100);
        P_PARAM p = srgbDefaults();
        auto h = freshSampling();
        photo_create_sampRate(&b, &p, h.get());
        // The black pixels have luminance 0 and are dropped before any area is counted, so the one
        // coloured pixel alone decides which count becomes 1.
        std::vector<Rgb> pixels(100, Rgb{0, 0, 0});
        pixels[static_cast<size_t>(c.x)] = {90, 60, 40};
        const std::vector<uint8_t> row = rowOf(pixels);
        photo_create_doSamp(&b, &p, h.get(), row.data(), c.y);
        EXPECT_EQ(h->areaCount[0], 1u);
        for (int32_t a = 1; a < 14; ++a) {
            EXPECT_EQ(h->areaCount[a], a == c.area ? 1u : 0u) << a;
        }
        EXPECT_EQ(h->areaToneCount[c.area], 1u);  // hue 26, a skin tone
    }
    // With the grid all zero every sample lies in area 11; the whole-image
    // entries of the tone and chroma counts stay zero.
    auto h = sampleRow({{90, 60, 40}, {10, 200, 30}, {250, 10, 10}});
    // The grid is zero here, but the mode still allows areas. Entry 0 of areaCount takes all three
    // points, while the chroma values 50, 190 and 240 are counted under area 11 only, and just two
    // of them lie in the window.
    EXPECT_EQ(h->areaCount[0], 3u);
    EXPECT_EQ(h->areaCount[11], 3u);
    EXPECT_EQ(h->areaToneCount[0], 0u);
    EXPECT_EQ(h->areaChromaCount[0], 0u);
    EXPECT_EQ(h->areaChromaCount[11], 2u);
    // Bit 1 of the mode leaves the areas out.
    P_PARAM p = srgbDefaults();
    p.samplingMode = 2;
    h = sampleRow({{90, 60, 40}}, p);
    EXPECT_EQ(h->areaCount[0], 1u);
    EXPECT_EQ(h->areaCount[11], 0u);
}

TEST(QwdSampling, EdgeCasesOfThePoints)
{
    // A neutral pixel: hue -1, no grey sample, no hue bin, but skin when R is high.
    auto h = sampleRow({{200, 200, 200}});
    // Hue -1 satisfies hue <= skinHue[1], the half of the skin window that lies past 0 degrees, so
    // a bright neutral passes as skin.
    EXPECT_EQ(h->skinCount, 1u);
    EXPECT_EQ(h->grayCount, 0u);
    EXPECT_EQ(h->hueHist[0], 0u);
    EXPECT_EQ(h->edgeCount, 0u);  // a skin point with bit 0 clear
    // The first point's step is 15; the next steps are measured.
    h = sampleRow({{100, 100, 100}, {100, 100, 100}, {140, 140, 140}});
    // The three steps are 15, 0 and 40. Only steps above 4 are counted, so the repeated 100 adds
    // nothing and the total is 2.
    EXPECT_EQ(h->edgeHist[15], 1u);
    EXPECT_EQ(h->edgeHist[40], 1u);
    EXPECT_EQ(h->edgeCount, 2u);
    // Luminance 0 and 255 enter no histogram; white counts.
    h = sampleRow({{0, 0, 0}, {255, 255, 255}, {250, 250, 250}, {2, 0, 0}});
    // White is tested before the luminance cut, so 255 and 250 both count although only 250
    // reaches the histograms. (2, 0, 0) has luminance 76 >> 7 = 0 and is dropped like black. The
    // step from 255 to 250 is 5, large enough to count, but 250 is a skin point.
    EXPECT_EQ(h->whiteCount, 2u);
    EXPECT_EQ(h->allCount, 1u);
    EXPECT_EQ(h->allHist[0][250], 1u);
    // The previous luminance follows uncounted points too.
    EXPECT_EQ(h->edgeHist[5], 0u);
    EXPECT_EQ(h->edgeHist[250], 0u);
    EXPECT_EQ(h->edgeHist[248], 0u);
    EXPECT_EQ(h->edgeCount, 0u);  // 250 is skin; 0 and 255 end early
}

TEST(QwdSampling, ClassesOfThePoints)
{
    struct Case {
        Rgb px;
        uint32_t green, sky, skin, red, gray, sat;
    };
    // sRGB defaults.
    const Case cases[] = {
        {{40, 180, 40}, 1, 0, 0, 0, 0, 1},  {{40, 120, 200}, 0, 1, 0, 0, 0, 1},  {{220, 180, 160}, 0, 0, 1, 0, 0, 0},
        {{230, 20, 30}, 0, 0, 0, 1, 0, 1},  {{150, 150, 160}, 0, 0, 0, 0, 1, 0}, {{80, 80, 90}, 0, 0, 0, 0, 0, 0},
        {{230, 100, 90}, 0, 0, 0, 1, 0, 1}, {{200, 200, 200}, 0, 0, 1, 0, 0, 0},
    };
    // Each colour is sampled alone, so the classes can be read as 0 or 1. They are not exclusive:
    // green, sky and red points also enter the saturation count. (220, 180, 160) has saturation 60
    // * 256 / 130 = 118, above the limit of 64, yet stays out because it is skin and bit 0 is
    // clear.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px.r << "," << c.px.g << "," << c.px.b);
        auto h = sampleRow({c.px});
        EXPECT_EQ(h->greenCount, c.green);
        EXPECT_EQ(h->skyCount, c.sky);
        EXPECT_EQ(h->skinCount, c.skin);
        EXPECT_EQ(h->redCount, c.red);
        EXPECT_EQ(h->grayCount, c.gray);
        EXPECT_EQ(h->satCount, c.sat);
        EXPECT_EQ(h->allCount, 1u);
    }
    // Bit 0: skin points feed the grey, saturation and step statistics too.
    P_PARAM p = srgbDefaults();
    p.samplingMode = 1;
    auto h = sampleRow({{200, 200, 200}}, p);
    EXPECT_EQ(h->edgeHist[15], 1u);
    // The grey histograms take the mean first.
    h = sampleRow({{150, 150, 160}});
    // The mean is (150 + 150 + 160) / 3 = 153, while the luminance would be 19340 >> 7 = 151, so
    // the bin shows which of the two was used.
    EXPECT_EQ(h->grayHist[0][153], 1u);
    EXPECT_EQ(h->grayHist[3][160], 1u);
}

TEST(QwdSampling, LatticeSkipsRowsAndColumns)
{
    B_PARAM b = bitmapOf(7, 7);
    P_PARAM p = srgbDefaults();
    auto h = freshSampling();
    h->stepX = h->stepY = 3;
    const std::vector<uint8_t> row = rowOf(std::vector<Rgb>(7, Rgb{90, 60, 40}));
    // The column limit and the row test differ: column 6 is a multiple of 3, but its lattice index
    // 2 is not below 7 / 3 = 2, so it is left out. Row 6 has no such limit and is sampled, giving
    // 3 * 2 = 6 points.
    for (int32_t r = 0; r < 7; ++r) {
        photo_create_doSamp(&b, &p, h.get(), row.data(), r);
    }
    // Rows 0, 3 and 6; points 0 and 3 (7 / 3 = 2 lattice columns).
    EXPECT_EQ(h->allCount, 6u);
}

TEST(QwdSampling, WideComponentsUseTheirUpperByte)
{
    B_PARAM b = bitmapOf(1, 1);
    b.bitsPerChannel = 16;
    b.pixelFormat = 4;  // XBGR
    P_PARAM p = srgbDefaults();
    auto h = freshSampling();
    h->stepX = h->stepY = 1;
    // The low bytes differ from the high ones to show that they are cut off, not rounded in:
    // 0x28FF must land in bin 0x28, not 0x29.
    const uint16_t px[4] = {0xFFFF, 0x28FF, 0x3C00, 0x5A7F};
    photo_create_doSamp(&b, &p, h.get(), reinterpret_cast<const uint8_t*>(px), 0);
    EXPECT_EQ(h->allHist[1][0x5A], 1u);
    EXPECT_EQ(h->allHist[2][0x3C], 1u);
    EXPECT_EQ(h->allHist[3][0x28], 1u);
}

// The subject's statistics are those of its points sampled alone.
TEST(QwdSampling, SubjectStatisticsAreThoseOfItsPoints)
{
    const Rgb colours[] = {{230, 180, 150}, {90, 60, 40}, {40, 90, 200},  {200, 200, 200},
                           {60, 140, 50},   {0, 0, 0},    {128, 120, 110}};
    std::vector<Rgb> pixels;
    for (int32_t x = 0; x < 20; ++x) {
        pixels.push_back(colours[x % 7]);
    }
    ExifInfo exif;
    // The Exif size equals the bitmap size, so subject coordinates are pixel columns without
    // scaling.
    exif.valid = 1;
    exif.pixelXDimension = 20;
    exif.pixelYDimension = 1;
    exif.subjectArea[0] = {1, 5};  // a point: columns 5 - 20 / 10 to 5 + 20 / 10
    exif.subjectArea[1] = {1, 0};
    B_PARAM b = bitmapOf(20, 1);
    b.exifInfo = &exif;
    const P_PARAM p = srgbDefaults();
    P_PARAM work = p;
    auto h = freshSampling();
    h->stepX = h->stepY = 1;
    const std::vector<uint8_t> row = rowOf(pixels);
    photo_create_doSamp(&b, &work, h.get(), row.data(), 0);

    B_PARAM alone = bitmapOf(5, 1);
    // Both runs start from the same settings, since the sampler takes the record by a pointer it
    // may write through.
    work = p;
    auto subject = freshSampling();
    subject->stepX = subject->stepY = 1;
    // Columns 3 to 7, the end being exclusive. Column 5 is black and enters no histogram, so the
    // comparison is made with the count of the second run and not with 5.
    const std::vector<uint8_t> points = rowOf(std::vector<Rgb>(pixels.begin() + 3, pixels.begin() + 8));
    photo_create_doSamp(&alone, &work, subject.get(), points.data(), 0);
    // Guards against an empty match: without skin among the points, the comparison of skin counts
    // would hold at 0 == 0. The neutral 200 in column 3 is skin.
    ASSERT_GT(subject->skinCount, 0u);
    EXPECT_EQ(h->subjectCount, subject->allCount);
    EXPECT_EQ(h->subjectSkinCount, subject->skinCount);
    EXPECT_EQ(std::memcmp(h->subjectHist, subject->allHist, sizeof h->subjectHist), 0);
}

TEST(QwdSampling, SubjectAreaShapes)
{
    ExifInfo exif;
    exif.valid = 1;
    exif.pixelXDimension = 400;
    exif.pixelYDimension = 200;
    B_PARAM b = bitmapOf(100, 100);  // scale 4 and 2
    b.exifInfo = &exif;
    // Clears the entries before filling them, because the number of entries present selects the
    // shape. Without this, three values set after four would still be read as a rectangle.
    auto set = [&](std::initializer_list<uint16_t> values) {
        for (auto& entry : exif.subjectArea) {
            entry = {};
        }
        size_t i = 0;
        for (uint16_t v : values) {
            exif.subjectArea[i++] = {1, v};
        }
    };
    struct Case {
        std::initializer_list<uint16_t> values;
        int32_t x, y;
        int16_t inside;
    };
    // Pixels are scaled to Exif units first, x by 4 and y by 2. The rectangle spans 180 to 220
    // across, so 45 and 55 are inside and 56, at 224, is not. The circle has diameter 20: (50, 55)
    // becomes (200, 110), just 10 from the centre, while (55, 55) lies over 20 away. Two values
    // reach a tenth of the image to each side: 60 gives 240, the limit, and 61 gives 244. One
    // value makes no area.
    const Case cases[] = {
        {{200, 100, 40, 20}, 45, 45, 1}, {{200, 100, 40, 20}, 55, 55, 1},
        {{200, 100, 40, 20}, 56, 50, 0}, {{200, 100, 40, 20}, 50, 56, 0},
        {{200, 100, 20}, 50, 55, 1},     {{200, 100, 20}, 55, 55, 0},
        {{200, 100}, 60, 60, 1},         {{200, 100}, 61, 50, 0},
        {{200, 100}, 50, 61, 0},         {{200}, 50, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.values.size() << " values at " << c.x << "," << c.y);
        set(c.values);
        EXPECT_EQ(IsSubjectArea(&b, c.x, c.y), c.inside);
    }
    exif.valid = 0;
    set({200, 100});
    // (50, 50) is the centre of the area just set, so only the cleared valid flag can make it fall
    // outside.
    EXPECT_EQ(IsSubjectArea(&b, 50, 50), 0);
    b.exifInfo = nullptr;
    EXPECT_EQ(IsSubjectArea(&b, 50, 50), 0);
}

TEST(QwdSampling, BrightnessValueAndInitialisation)
{
    ExifInfo exif;
    exif.valid = 1;
    B_PARAM b = bitmapOf(300, 200);
    b.exifInfo = &exif;
    double v = 9;
    // The Exif record is valid but has no usable entries: the call reports 0 and also overwrites
    // the caller's 9 with 0.
    EXPECT_EQ(GetBrightnessValue(&b, &v), 0);
    EXPECT_EQ(v, 0.0);
    // APEX from F2.8, 1/125 s and ISO 100.
    exif.isoSpeedRatings = {1, 100};
    exif.fNumber = {1, {28, 10}};
    exif.exposureTime = {1, {1, 125}};
    ASSERT_EQ(GetBrightnessValue(&b, &v), 1);
    // Aperture value plus time value minus speed value, where ISO 100 has a speed value of 5:
    // about 2.97 + 6.97 - 5 = 4.94.
    EXPECT_NEAR(v, 2 * std::log2(2.8) + std::log2(125.0) - 5, 1e-9);
    // Zero denominators count as absent entries; the second values stand in.
    exif.fNumber.value.denominator = 0;
    EXPECT_EQ(GetBrightnessValue(&b, &v), 0);
    exif.secondAperture = {1, {4, 1}};
    exif.exposureTime.value.denominator = 0;
    exif.secondExposureTime = {1, {1, 60}};
    ASSERT_EQ(GetBrightnessValue(&b, &v), 1);
    // The second aperture is already an APEX value, so its 4 goes in as it is, while the second
    // exposure time is in seconds and still needs the logarithm.
    EXPECT_NEAR(v, 4 + std::log2(60.0) - 5, 1e-9);
    exif.brightnessValue = {1, {5, 2}};
    // A stored brightness value wins over one computed from the exposure, although those entries
    // are still present: 5 / 2 = 2.5.
    ASSERT_EQ(GetBrightnessValue(&b, &v), 1);
    EXPECT_EQ(v, 2.5);
    // A dark camera value widens the grey window at initialisation.
    exif.brightnessValue = {1, {-1, 1}};
    P_PARAM p{};
    auto h = freshSampling();
    // A leftover count shows that initialisation clears the sampling record.
    h->allCount = 5;
    EXPECT_EQ(photo_create_initSamp(&b, &p, h.get()), 0);
    EXPECT_EQ(h->allCount, 0u);
    EXPECT_EQ(p.grayHue[1], 360);
    EXPECT_EQ(h->stepX, 1);
    EXPECT_EQ(h->colBound[5], 300);
    b.colorSpace = 0;
    b.exifInfo = nullptr;
    EXPECT_EQ(photo_create_initSamp(&b, &p, h.get()), 0);
    // With no Exif record there is no brightness to widen the window, so the ERGB preset's own 300
    // remains and the earlier 360 is gone.
    EXPECT_EQ(p.grayHue[1], 300);
    // Codes of missing records and unknown colour spaces.
    b.colorSpace = 2;
    // An unknown colour space shares the code of a missing bitmap record; the other two records
    // have codes of their own.
    EXPECT_EQ(photo_create_initSamp(&b, &p, h.get()), 1002);
    EXPECT_EQ(photo_create_initSamp(nullptr, &p, h.get()), 1002);
    EXPECT_EQ(photo_create_initSamp(&b, nullptr, h.get()), 1003);
    EXPECT_EQ(photo_create_initSamp(&b, &p, nullptr), 1004);
    EXPECT_EQ(photo_create_deleteSamp(&b, h.get()), 0);
}

// A plain sampler over every pixel: a pixel is sampled when both of its
// coordinates fall on the step and its column lies within the lattice.
void referenceSample(const B_PARAM& b, const P_PARAM& p, H_PARAM& h, const uint8_t* data)
{
    for (int32_t y = 0; y < b.areaHeight; ++y) {
        int32_t previous = -1;
        for (int32_t x = 0; x < b.areaWidth; ++x) {
            if (y % h.stepY != 0 || x % h.stepX != 0 || x / h.stepX >= b.areaWidth / h.stepX) {
                continue;
            }
            const uint8_t* px =
                data + static_cast<size_t>(y) * static_cast<size_t>(b.rowBytes) + static_cast<size_t>(x) * 3;
            const int32_t r = px[0], g = px[1], bl = px[2];
            // The weights add up to 128, so a grey keeps its own value: 200 * 128 >> 7 = 200.
            const int32_t lum = (38 * r + 76 * g + 14 * bl) >> 7;
            const int32_t step = previous < 0 ? 15 : std::abs(lum - previous);
            // Must come before the luminance cut, so that the next step is measured from this
            // point even when the point itself is dropped. The start value -1 gives each row a
            // first step of 15.
            previous = lum;
            if (r >= 250 && g >= 250 && bl >= 250) {
                h.whiteCount++;
            }
            if (lum == 0 || lum == 255) {
                continue;
            }
            const int32_t sat = GetSaturation(r, g, bl);
            const int32_t hue = GetHue(r, g, bl);
            const int32_t chroma = GetSaturation2(r, g, bl);
            // The first histogram takes the index passed in, because grey points use the mean
            // where the other classes use luminance.
            const auto add4 = [&](uint32_t(&hist)[4][256], int32_t first) {
                hist[0][first]++;
                hist[1][r]++;
                hist[2][g]++;
                hist[3][bl]++;
            };
            if (chroma > p.chromaWindow[0] && chroma < p.chromaWindow[1]) {
                h.chromaCount++;
            }
            add4(h.allHist, lum);
            h.allCount++;
            // The window runs through 0 degrees, so its two ends are joined by "or". Red does the
            // same, while green and sky are plain ranges.
            const bool skinHue = hue >= p.skinHue[0] || hue <= p.skinHue[1];
            if (sat > p.greenSatMin && g > p.greenGMin && hue >= p.greenHue[0] && hue <= p.greenHue[1]) {
                add4(h.greenHist, lum);
                h.greenCount++;
            }
            if (sat > p.skySatMin && bl > p.skyBMin && hue >= p.skyHue[0] && hue <= p.skyHue[1]) {
                add4(h.skyHist, lum);
                h.skyCount++;
            }
            const bool skin = sat < p.skinSatMax && r > p.skinRMin && skinHue;
            if (skin) {
                add4(h.skinHist, lum);
                h.skinCount++;
            }
            if (sat > p.redSatMin && r > p.redRMin && (hue >= p.redHue[0] || hue <= p.redHue[1])) {
                add4(h.redHist, lum);
                h.redCount++;
            }
            h.areaHist[0][lum]++;
            h.areaCount[0]++;
            if ((p.samplingMode & 2) == 0) {
                const int32_t lx = x / h.stepX, ly = y / h.stepY;
                int32_t area = 0;
                // The outer bounds are exclusive on both sides, so a point on colBound[1] belongs
                // to a quadrant. Inside, the rows from top to bottom hold areas 8 7 9, 4 5 6 and 1
                // 2 3; outside, the centre splits the rest into 12 13 above and 10 11 below.
                const bool block = lx > h.colBound[1] && lx < h.colBound[4] && ly > h.rowBound[1] && ly < h.rowBound[4];
                if (block && ly < h.rowBound[2]) {
                    area = lx < h.colBound[2] ? 8 : lx >= h.colBound[3] ? 9 : 7;
                } else if (block && ly >= h.rowBound[3]) {
                    area = lx < h.colBound[2] ? 1 : lx >= h.colBound[3] ? 3 : 2;
                } else if (block) {
                    area = lx < h.colBound[2] ? 4 : lx >= h.colBound[3] ? 6 : 5;
                } else if (ly < h.centerRow) {
                    area = lx < h.centerCol ? 12 : 13;
                } else {
                    area = lx < h.centerCol ? 10 : 11;
                }
                h.areaHist[area][lum]++;
                h.areaCount[area]++;
                // hue > 0 keeps out neutrals and also pure red at 0, which the skin class above
                // lets through.
                if (hue > 0 && sat > 0 && sat < p.skinSatMax && skinHue) {
                    h.areaToneHist[area][lum]++;
                    h.areaToneCount[area]++;
                }
                if (chroma > p.areaChromaWindow[0] && chroma < p.areaChromaWindow[1]) {
                    h.areaChromaCount[area]++;
                }
            }
            if (!skin || (p.samplingMode & 1) != 0) {
                if (hue > p.grayHue[0] && hue < p.grayHue[1] && sat < p.graySatMax && lum > p.grayLumMin) {
                    add4(h.grayHist, (r + g + bl) / 3);
                    h.grayCount++;
                }
                // Saturation 256 is left out; it occurs for any colour with a component at 0 or
                // 255 that is not neutral.
                if (sat > 64 && lum > 64 && sat != 256) {
                    h.satHist[sat]++;
                    h.satCount++;
                }
                if (step > 4) {
                    h.edgeHist[step]++;
                    h.edgeCount++;
                }
            }
            // A neutral has hue -1, which would index before the start of the histogram.
            if (hue >= 0) {
                h.hueHist[hue]++;
            }
        }
    }
}

// First differing word of two records, or -1.
int32_t firstDifference(const H_PARAM& a, const H_PARAM& b)
{
    const auto* x = reinterpret_cast<const uint32_t*>(&a);
    const auto* y = reinterpret_cast<const uint32_t*>(&b);
    for (size_t i = 0; i < sizeof(H_PARAM) / 4; ++i) {
        if (x[i] != y[i]) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

struct JobDeleter {
    void operator()(tagCPhotoJob* job) const { PhotoDestroyJob(job); }
};
using JobPtr = std::unique_ptr<tagCPhotoJob, JobDeleter>;

JobPtr makeJob()
{
    tagCPhotoJob* job = nullptr;
    // EXPECT is used because the ASSERT macros need a function returning void. On failure the
    // pointer may be null, so callers assert on the job.
    EXPECT_EQ(PhotoCreateJob(0, 1, nullptr, nullptr, &job, QWD_TEXTURE_DIR), 0u);
    return JobPtr(job);
}

_StrBitmapInfo rgbImage(int32_t width, int32_t height)
{
    _StrBitmapInfo image{};
    image.width = width;
    image.height = height;
    image.bitsPerPixel = 24;
    image.format = QWD_FORMAT_RGB;
    image.rowBytes = width * 3;
    return image;
}

TEST(QwdSampling, MatchesAPlainSamplerOnRandomImages)
{
    // The seed is fixed and the raw generator is reduced by remainder, so the images are the same
    // under each standard library; the distribution classes would not promise that.
    std::mt19937 random(20261214);
    JobPtr job = makeJob();
    ASSERT_TRUE(job);
    for (int i = 0; i < 200; ++i) {
        // The first image is a single pixel. At step 2 it has 1 / 2 = 0 lattice columns, so
        // nothing may be counted.
        const int32_t width = i == 0 ? 1 : static_cast<int32_t>(random() % 640) + 1;
        const int32_t height = i == 0 ? 1 : static_cast<int32_t>(random() % 480) + 1;
        SCOPED_TRACE(testing::Message() << "image " << i << ": " << width << "x" << height);
        // Mostly smooth colours with some noise, so every class occurs.
        std::vector<uint8_t> data(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        const int32_t base[3] = {static_cast<int32_t>(random() % 256), static_cast<int32_t>(random() % 256),
                                 static_cast<int32_t>(random() % 256)};
        for (size_t k = 0; k < data.size(); ++k) {
            // Noise of -48 to 48 around one base colour per image, clamped to a byte.
            const int32_t v = base[k % 3] + static_cast<int32_t>(random() % 97) - 48;
            data[k] = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
        auto expected = freshSampling();
        auto actual = freshSampling();
        if (i % 2 == 0) {
            // The page road: step 2, no areas.
            _StrBitmapInfo image = rgbImage(width, height);
            // Has to run before the reference, which reads job->process after this call has set
            // its sampling mode.
            ASSERT_EQ(PhotoDoSampNOI(job.get(), &image, data.data(), actual.get()), 0u);
            B_PARAM b = bitmapOf(width, height);
            expected->stepX = expected->stepY = 2;
            referenceSample(b, job->process, *expected, data.data());
        } else {
            // The band road over the whole image, with areas.
            B_PARAM b = bitmapOf(width, height);
            P_PARAM p{};
            ASSERT_EQ(photo_create_initSamp(&b, &p, actual.get()), 0);
            // initSamp loads the defaults and would overwrite the divisor, so it is changed
            // afterwards and sampRate is run again to lay the grid anew.
            p.sampDivisor = static_cast<int32_t>(random() % 200) + 1;
            photo_create_sampRate(&b, &p, actual.get());
            // Copied after the grid is laid and before the first row, so the reference has the
            // same steps and bounds but no counts.
            std::memcpy(expected.get(), actual.get(), sizeof(H_PARAM));
            for (int32_t r = 0; r < height; ++r) {
                photo_create_doSamp(&b, &p, actual.get(), data.data() + static_cast<size_t>(r) * b.rowBytes, r);
            }
            referenceSample(b, p, *expected, data.data());
        }
        ASSERT_EQ(firstDifference(*expected, *actual), -1);
    }
}

TEST(QwdSampling, PageRoadSamplesEverySecondPixel)
{
    JobPtr job = makeJob();
    ASSERT_TRUE(job);
    _StrBitmapInfo image = rgbImage(10, 10);
    std::vector<uint8_t> data(300, 100);
    auto h = freshSampling();
    EXPECT_EQ(PhotoDoSampNOI(nullptr, &image, data.data(), h.get()), 12u);
    EXPECT_EQ(PhotoDoSampNOI(job.get(), nullptr, data.data(), h.get()), 13u);
    EXPECT_EQ(PhotoDoSampNOI(job.get(), &image, nullptr, h.get()), 13u);
    EXPECT_EQ(PhotoDoSampNOI(job.get(), &image, data.data(), nullptr), 13u);
    ASSERT_EQ(PhotoDoSampNOI(job.get(), &image, data.data(), h.get()), 0u);
    EXPECT_EQ(job->process.samplingMode, 2);
    EXPECT_EQ(h->stepX, 2);
    EXPECT_EQ(h->portrait, 0);
    // Ten columns and ten rows at step 2 give 5 * 5 = 25 points.
    EXPECT_EQ(h->allCount, 25u);
    EXPECT_EQ(h->areaCount[0], 25u);
    EXPECT_EQ(h->areaCount[11], 0u);
    // BGRX rows with padding.
    image.format = QWD_FORMAT_BGRX;
    // Ten pixels of four bytes and four bytes of padding; ten such rows make the 440 bytes below.
    image.rowBytes = 44;
    std::vector<uint8_t> wide(440, 0);
    for (size_t k = 0; k < wide.size(); k += 4) {
        wide[k + 2] = 200;  // red
    }
    h = freshSampling();
    ASSERT_EQ(PhotoDoSampNOI(job.get(), &image, wide.data(), h.get()), 0u);
    EXPECT_EQ(h->allHist[1][200], 25u);
    // Rows too short for their width are refused before anything is read.
    image.rowBytes = 39;
    EXPECT_EQ(PhotoDoSampNOI(job.get(), &image, wide.data(), h.get()), 0xFFFFFFFFu);
    image = rgbImage(10, 10);
    image.width = -1;
    EXPECT_EQ(PhotoDoSampNOI(job.get(), &image, data.data(), h.get()), 0xFFFFFFFFu);
}

TEST(QwdSampling, BandOriginsAsWritten)
{
    // Origin (5, 3) at step 2: rows 1 and 3 are sampled (3 + r even), as
    // lattice rows 3 + r / 2; lattice columns are 5 + c.
    B_PARAM b = bitmapOf(4, 4);
    b.areaX = 5;
    b.areaY = 3;
    P_PARAM p = srgbDefaults();
    auto h = freshSampling();
    h->stepX = h->stepY = 2;
    // The bounds stay zero, so no point is in the block and the centre alone chooses the quadrant.
    h->centerCol = 6;
    h->centerRow = 4;
    const std::vector<uint8_t> row = rowOf(std::vector<Rgb>(4, Rgb{90, 60, 40}));
    struct Case {
        int32_t rowIndex;
        uint32_t left, right;  // the areas of lattice columns 5 and 6
        int32_t leftArea, rightArea;
    };
    // Row 1 is lattice row 3 + 1 / 2 = 3, above the centre row 4, and gives areas 12 and 13. Row 3
    // is 3 + 3 / 2 = 4 and gives 10 and 11. The origin is added undivided; only the offset within
    // the band is divided by the step.
    for (const Case& c : {Case{0, 0, 0, 12, 13}, Case{1, 1, 1, 12, 13}, Case{2, 0, 0, 10, 11}, Case{3, 1, 1, 10, 11}}) {
        SCOPED_TRACE(c.rowIndex);
        *h = H_PARAM{};
        // Clearing the record for a fresh count also wipes the steps and the centre, so they are
        // set again for each case.
        h->stepX = h->stepY = 2;
        h->centerCol = 6;
        h->centerRow = 4;
        photo_create_doSamp(&b, &p, h.get(), row.data(), c.rowIndex);
        EXPECT_EQ(h->areaCount[c.leftArea], c.left);
        EXPECT_EQ(h->areaCount[c.rightArea], c.right);
    }
}

}  // namespace
