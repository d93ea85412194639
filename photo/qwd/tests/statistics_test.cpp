// Statistics and backlight detection on synthetic records and on generated
// scenes sampled through both roads.
#include "photo/qwd/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "photo/qwd/camera.h"
#include "photo/qwd/interface_checks.h"
#include "photo/qwd/numeric.h"
#include "photo/qwd/sampling.h"
#include "qwd_test_records.h"
#include "test_support/photo_scenes.h"

namespace {

using namespace photo::qwd;
using qwd_test::bitmapOf;
using qwd_test::Rgb;
using qwd_test::srgbDefaults;

using Painter = std::function<Rgb(int32_t x, int32_t y, std::mt19937& random)>;

// One engine is seeded once and handed to the painter pixel by pixel, row after row, so the same
// seed and painter give the same bytes. Swapping the loops would change the random images. The
// result is packed RGB, three bytes a pixel with no row padding.
std::vector<uint8_t> paint(int32_t width, int32_t height, const Painter& painter, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> data;
    data.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const Rgb px = painter(x, y, random);
            // The casts keep the low eight bits, so a painter must return 0 to 255; 256 would turn
            // into 0.
            data.push_back(static_cast<uint8_t>(px.r));
            data.push_back(static_cast<uint8_t>(px.g));
            data.push_back(static_cast<uint8_t>(px.b));
        }
    }
    return data;
}

// Samples the whole image on the band road (grid and areas).
std::unique_ptr<H_PARAM> sampleBand(int32_t width, int32_t height, const std::vector<uint8_t>& data, P_PARAM& p)
{
    auto h = std::make_unique<H_PARAM>();
    B_PARAM b = bitmapOf(width, height);
    EXPECT_EQ(photo_create_initSamp(&b, &p, h.get()), 0);
    for (int32_t r = 0; r < height; ++r) {
        // Rows go in from top to bottom. The offset steps by b.rowBytes, which has to equal the
        // packed 3 * width bytes of the image.
        photo_create_doSamp(&b, &p, h.get(), data.data() + static_cast<size_t>(r) * b.rowBytes, r);
    }
    return h;
}

int32_t uniform(std::mt19937& random, int32_t low, int32_t high)
{
    // Both ends are included: 20 to 120 gives random() % 101, so 0 to 100, plus 20. low must not
    // exceed high. Unlike std::uniform_int_distribution, this mapping does not depend on the
    // standard library in use.
    return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
}

// Band-road statistics of a painted image with the sRGB defaults.
S_PARAM bandStatistics(int32_t width, int32_t height, const std::vector<uint8_t>& image)
{
    P_PARAM p = srgbDefaults();
    auto h = sampleBand(width, height, image, p);
    B_PARAM b = bitmapOf(width, height);
    S_PARAM s{};
    // A fatal ASSERT needs a void function, so a failure is recorded here and s is still returned.
    EXPECT_EQ(photo_create_calcStatistics(&b, &p, h.get(), &s), 0);
    return s;
}

TEST(QwdStatistics, BacklightOnTheBandRoadOnly)
{
    // A dark skin-toned subject in the central block on a surround of dark
    // and bright greys.
    const test_support::TestImage backlit = test_support::makeCorrectionImage(test_support::CorrectionImage::Backlit);
    // The size is written out below as 200 and as a stride of 600 bytes, so a scene of another
    // size would be misread.
    ASSERT_EQ(backlit.width, 200);
    ASSERT_EQ(backlit.height, 200);
    const std::vector<uint8_t>& image = backlit.rgb;
    const S_PARAM s = bandStatistics(200, 200, image);
    EXPECT_EQ(s.valid, 1);
    // A score of 16384 still gives gamma 0 in GammaOfABacklitSubject, and so does a subject of
    // 128. The negative gamma below therefore needs both a higher score and a darker subject.
    EXPECT_GT(s.backlightScore, 16384);
    EXPECT_GT(s.backlightSubject, 40);
    EXPECT_LT(s.backlightSubject, 100);
    EXPECT_LT(s.backlightGamma, 0);

    // The page road of the same image: no areas, no backlight.
    tagCPhotoJob* raw = nullptr;
    ASSERT_EQ(PhotoCreateJob(0, 1, nullptr, nullptr, &raw, QWD_TEXTURE_DIR), 0u);
    // The deleter releases the job even when an ASSERT leaves the test early.
    std::unique_ptr<tagCPhotoJob, uint32_t (*)(tagCPhotoJob*)> job(raw, PhotoDestroyJob);
    _StrBitmapInfo info{200, 200, 24, QWD_FORMAT_RGB, 600, {}};
    auto page = std::make_unique<H_PARAM>();
    std::vector<uint8_t> copy = image;
    ASSERT_EQ(PhotoDoSampNOI(job.get(), &info, copy.data(), page.get()), 0u);
    S_PARAM ps{};
    ASSERT_EQ(PhotoCalcSampNOI(job.get(), page.get(), &ps), 0u);
    EXPECT_EQ(ps.valid, 1);
    // These are the neutral results: calc_backlight_param leaves the same -1 and 128 for an empty
    // record.
    EXPECT_EQ(ps.backlightScore, -1);
    EXPECT_EQ(ps.backlightSubject, 128);
    EXPECT_EQ(ps.backlightGamma, 0);
    // Even without bit 1 of the mode a page record's areas give no backlight.
    job->process.samplingMode = 0;
    // A fresh zeroed record keeps the counts of the first sampling out of this one.
    page = std::make_unique<H_PARAM>();
    auto summed = std::make_unique<H_PARAM>();
    ASSERT_EQ(PhotoDoSampNOI(job.get(), &info, copy.data(), page.get()), 0u);
    ASSERT_EQ(PhotoSumSampNOI(job.get(), page.get(), summed.get()), 0u);
    // The mode is set again right before the statistics, so they run with 0 whatever the two calls
    // above left in it.
    job->process.samplingMode = 0;
    ASSERT_EQ(PhotoCalcSampNOI(job.get(), summed.get(), &ps), 0u);
    EXPECT_EQ(ps.backlightScore, -1);
    // A summed record has no area samples to take a brightness from, so the base level falls back
    // to the target.
    EXPECT_EQ(ps.baseLevel, job->process.targetLevel);
}

TEST(QwdStatistics, UnderExposedSceneKeepsItsLevels)
{
    const auto under = [](int32_t, int32_t, std::mt19937& random) {
        const int32_t v = uniform(random, 20, 120);
        return Rgb{v, v, v};
    };
    const S_PARAM s = bandStatistics(160, 120, paint(160, 120, under, 11));
    for (int c = 1; c < 4; ++c) {
        SCOPED_TRACE(c);
        // The scene is grey, so the three components share one distribution and one pair of
        // expected end points.
        EXPECT_NEAR(s.minLevel[c], 20, 3);
        EXPECT_NEAR(s.maxLevel[c], 120, 3);
    }
    // The overall points are clamped to the black and white limits.
    EXPECT_EQ(s.minLevel[0], 12);
    EXPECT_EQ(s.maxLevel[0], 236);
    // For evenly spread levels 20 to 120 the mean is (20 + 120) / 2 = 70, the deviation is
    // sqrt((101 * 101 - 1) / 12), about 29.2, and 120 - 20 + 1 = 101 levels occur.
    EXPECT_NEAR(s.mean[0], 70, 3);
    EXPECT_NEAR(s.deviation, 29, 2);
    EXPECT_EQ(s.levelCount, 101);
}

// A record of n samples per level in [low, high] on luminance and components.
std::unique_ptr<H_PARAM> levels(int32_t low, int32_t high, uint32_t n)
{
    auto h = std::make_unique<H_PARAM>();
    for (int32_t i = low; i <= high; ++i) {
        for (int c = 0; c < 4; ++c) {
            h->allHist[c][i] = n;
        }
        h->areaHist[0][i] = n;
        h->areaHist[11][i] = n;
        // The count grows once per level, not once per channel, so it equals the sum of the
        // luminance histogram: 100 to 139 with n = 10 gives 400.
        h->allCount += n;
    }
    h->areaCount[0] = h->areaCount[11] = h->allCount;
    return h;
}

TEST(QwdStatistics, PeaksAreFlattened)
{
    auto h = levels(100, 139, 10);  // 400 samples, limit 20
    // 100 samples lie far above a twentieth of the count, so this bin is a peak. Its neighbours
    // hold 10, which is the value it must come back to.
    h->allHist[0][120] = 100;
    // Bins 0 and 255 have a neighbour on one side only. With levels 100 to 139 filled, that
    // neighbour is empty, so both peaks drop to 0.
    h->allHist[2][0] = 50;
    h->allHist[3][255] = 60;
    // Bin 120 went from 10 to 100, so the count rises by the same 90 to match the luminance
    // histogram. The peaks in channels 2 and 3 do not enter it.
    h->allCount += 100 - 10;
    h->satHist[69] = 1;
    h->satHist[70] = 30;
    h->satHist[71] = 1;
    h->satCount = 32;  // limit 1
    P_PARAM p = srgbDefaults();
    B_PARAM b = bitmapOf(10, 10);
    S_PARAM s{};
    ASSERT_EQ(photo_create_calcStatistics(&b, &p, h.get(), &s), 0);
    EXPECT_EQ(h->allHist[0][120], 10u);
    // Flattening edits the record in place and takes the removed samples out of the count: 490 -
    // 90 = 400.
    EXPECT_EQ(h->allCount, 400u);
    EXPECT_EQ(h->allHist[2][0], 0u);    // takes bin 1
    EXPECT_EQ(h->allHist[3][255], 0u);  // takes bin 254
    EXPECT_EQ(h->satHist[70], 1u);
    // 32 / 20 gives the limit 1, so the bin of 30 falls to its neighbours' 1 while the bins of 1
    // stay, leaving 1 + 1 + 1.
    EXPECT_EQ(h->satCount, 3u);
}

// A few grey samples: clipping at a twentieth of 4 (0) flattens every
// lone bin. Luminance, red and blue empty; green keeps one sample at 154.
// Green's mean alone would read as a cast of -154 in the others.
TEST(QwdStatistics, GreyMeansNeedTheGreyLuminance)
{
    auto h = levels(100, 139, 10);
    h->grayCount = 4;
    for (int c : {0, 1, 3}) {
        // Bins 100 and 102 have empty neighbours on both sides, so flattening leaves nothing in
        // these three channels.
        h->grayHist[c][100] = 2;
        h->grayHist[c][102] = 2;
    }
    // Averaging the neighbours in rising order leaves the one sample: bin 154 becomes (0 + 2) / 2
    // = 1, then bin 155 becomes (1 + 0) / 2 = 0.
    h->grayHist[2][154] = 2;
    h->grayHist[2][155] = 2;
    B_PARAM b = bitmapOf(80, 10);
    P_PARAM p = srgbDefaults();
    S_PARAM s{};
    ASSERT_EQ(photo_create_calcStatistics(&b, &p, h.get(), &s), 0);
    EXPECT_EQ(s.valid, 1);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        // Green still has a sample, yet its mean must be 0 as well, because the grey luminance is
        // empty.
        EXPECT_EQ(s.grayMean[c], 0);
    }
}

TEST(QwdStatistics, LevelsBeyondTheRangeBeforeTheClamp)
{
    auto h = levels(0, 40, 1);
    for (int c = 0; c < 4; ++c) {
        h->allHist[c][255] = 2;  // at the limit 41 / 20: kept
        // A bin equal to the limit of 2 is not a peak; only a larger one is flattened. Both end
        // bins therefore survive and pull the end points outwards.
        h->allHist[c][0] = 2;
    }
    h->allCount = 43;
    P_PARAM p = srgbDefaults();
    B_PARAM b = bitmapOf(10, 10);
    S_PARAM s{};
    ASSERT_EQ(photo_create_calcStatistics(&b, &p, h.get(), &s), 0);
    // With samples in bins 0 and 255 the end points land one level outside the range of a byte.
    EXPECT_EQ(s.minLevel[1], -1);
    EXPECT_EQ(s.maxLevel[1], 256);
    // The overall points keep these values, since -1 is already below the black limit 12 and 256
    // above the white limit 236.
    EXPECT_EQ(s.minLevel[0], -1);
    EXPECT_EQ(s.maxLevel[0], 256);
}

TEST(QwdStatistics, ReferenceBrightnessOfArea11)
{
    // The grid is all zero: areas 4 to 6 are empty, the start value is 0, and
    // area 11 counts only when its mean is below a fifth of the range.
    struct Case {
        int32_t low, high, outlier;
        bool ownMean;
    };
    // In the first case the mean is (252 + 240) / 22, about 22, below a fifth of the range of
    // about 238. Without the outlier the mean is 12 against a fifth of about 20, which is 4. In
    // the third case it is about 123 against a fifth of 150, which is 30.
    for (const Case& c : {Case{2, 22, 240, true}, Case{2, 22, 0, false}, Case{100, 140, 250, false}}) {
        SCOPED_TRACE(testing::Message() << c.low << " " << c.outlier);
        auto h = levels(c.low, c.high, 1);
        // An outlier of 0 stands for none. The others lie outside low to high, so their bins were
        // empty and the count grows by exactly one.
        if (c.outlier != 0) {
            for (int k = 0; k < 4; ++k) {
                h->allHist[k][c.outlier] = 1;
            }
            h->areaHist[0][c.outlier] = h->areaHist[11][c.outlier] = 1;
            h->allCount += 1;
            h->areaCount[0] = h->areaCount[11] = h->allCount;
        }
        P_PARAM p = srgbDefaults();
        B_PARAM b = bitmapOf(10, 10);
        S_PARAM s{};
        ASSERT_EQ(photo_create_calcStatistics(&b, &p, h.get(), &s), 0);
        // The means are stored one place lower than the histograms: areaHist[11] belongs to
        // areaMean[10].
        EXPECT_GT(s.areaMean[10], 0);
        EXPECT_EQ(s.baseLevel, c.ownMean ? s.areaMean[10] : p.targetLevel);
    }
    // No area samples at all (a page sum): the target.
    auto h = levels(100, 140, 1);
    h->areaCount[11] = 0;
    P_PARAM p = srgbDefaults();
    B_PARAM b = bitmapOf(10, 10);
    S_PARAM s{};
    ASSERT_EQ(photo_create_calcStatistics(&b, &p, h.get(), &s), 0);
    EXPECT_EQ(s.baseLevel, p.targetLevel);
}

TEST(QwdStatistics, RecordsWithoutStatistics)
{
    P_PARAM p = srgbDefaults();
    B_PARAM b = bitmapOf(10, 10);
    S_PARAM s{};
    auto empty = std::make_unique<H_PARAM>();
    EXPECT_EQ(photo_create_calcStatistics(&b, &p, empty.get(), &s), 1006);
    EXPECT_EQ(s.valid, 0);
    // One sample gives the limit 1 / 20 = 0, so the single bin counts as a peak and takes its
    // empty neighbours' 0.
    auto flat = levels(100, 100, 1);
    EXPECT_EQ(photo_create_calcStatistics(&b, &p, flat.get(), &s), 1006);  // a lone bin is flattened away
    // Samples on two adjacent levels deviate by half a level at most, so the record is not empty
    // but still has no usable spread.
    flat = levels(100, 101, 50);
    EXPECT_EQ(photo_create_calcStatistics(&b, &p, flat.get(), &s), 1007);  // no deviation
    // The missing result is reported as 1005, not as the 1007 that the same record gave just
    // before.
    EXPECT_EQ(photo_create_calcStatistics(&b, &p, flat.get(), nullptr), 1005);
    // The 5 shows that the call really writes the neutral score even though the record is empty.
    s.backlightScore = 5;
    EXPECT_EQ(calc_backlight_param(&p, empty.get(), &s), 0);
    EXPECT_EQ(s.backlightScore, -1);
    EXPECT_EQ(s.backlightSubject, 128);
    // The page export reports unusable statistics through valid 0.
    tagCPhotoJob* job = nullptr;
    ASSERT_EQ(PhotoCreateJob(0, 1, nullptr, nullptr, &job, QWD_TEXTURE_DIR), 0u);
    // Set to 1 so that the 0 below must come from the call. The return value is 0 in this case
    // too, so callers have to look at valid.
    s.valid = 1;
    EXPECT_EQ(PhotoCalcSampNOI(job, empty.get(), &s), 0u);
    EXPECT_EQ(s.valid, 0);
    EXPECT_EQ(PhotoCalcSampNOI(nullptr, empty.get(), &s), 12u);
    EXPECT_EQ(PhotoCalcSampNOI(job, nullptr, &s), 13u);
    EXPECT_EQ(PhotoCalcSampNOI(job, empty.get(), nullptr), 13u);
    PhotoDestroyJob(job);
}

TEST(QwdStatistics, SubjectPointArea)
{
    ExifInfo exif;
    exif.valid = 1;
    exif.pixelXDimension = 500;
    exif.pixelYDimension = 500;
    // The points below go far beyond this 10 x 10 bitmap; they are placed within the 500 x 500
    // pixels of the Exif data.
    B_PARAM b = bitmapOf(10, 10);
    b.exifInfo = &exif;
    struct Case {
        uint16_t x, y;
        int16_t found;
        int32_t area;
    };
    // The point (0, 0) counts as no point, while (0, 1) is accepted, so a single zero coordinate
    // is allowed.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{250, 250, 1, 5}, Case{150, 150, 1, 8}, Case{0, 1, 1, 12},
                          Case{400, 450, 1, 11}, Case{350, 350, 1, 3}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        exif.subjectArea[0] = {1, c.x};
        exif.subjectArea[1] = {1, c.y};
        // The -5 shows that the output stays untouched when no point is found.
        int32_t area = -5;
        EXPECT_EQ(GetStandardArea(&b, &area), c.found);
        EXPECT_EQ(area, c.found != 0 ? c.area : -5);
    }
    // x is still set from the last case, so an entry for x alone is not enough.
    exif.subjectArea[1] = {};
    int32_t area = 0;
    EXPECT_EQ(GetStandardArea(&b, &area), 0);
}

TEST(QwdStatistics, GammaOfABacklitSubject)
{
    struct Case {
        int32_t score, subject;
        double bias;
        int32_t gamma;
    };
    P_PARAM p = srgbDefaults();
    const int32_t q = 100 * (LogInt(128) - 27706) / (LogInt(64) - 27706);
    // Both factors are 32768, which is 1.0 with 15 fraction bits, and 16384 rounds to nearest.
    // Here w therefore comes out as 100 - q.
    const int64_t w = ((((100 - q) * int64_t{32768} + 16384) >> 15) * 32768 + 16384) >> 15;
    const auto full = static_cast<int32_t>(-w);
    // A score of 16384, a subject of 128 and a subject of 0 give no correction. An exposure bias
    // of 1 halves the full value and adds 128, and a bias of -2 quarters it. If full were -40,
    // those cases would give trunc(-19.5) + 128 = 109 and trunc(-9.5) = -9.
    const Case cases[] = {
        {16384, 64, 0, 0},
        {16385, 128, 0, 0},
        {32768, 127, 0, -1},
        {32768, 64, 0, full},
        {32768, 0, 0, 0},
        {32768, 64, 1.0, static_cast<int32_t>(std::trunc(full / 2.0 + 0.5)) + 128},
        {32768, 64, -2.0, static_cast<int32_t>(std::trunc(full / 4.0 + 0.5))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " " << c.subject << " " << c.bias);
        S_PARAM s{};
        s.backlightScore = c.score;
        s.backlightSubject = c.subject;
        s.exposureBias = c.bias;
        B_PARAM b{};
        // A gamma of -1 in the table is a marker: for subject 127, just under the limit, the sign
        // alone is checked.
        if (c.gamma == -1) {
            EXPECT_LE(calcgamma(&b, &p, &s), 0);
        } else {
            EXPECT_EQ(calcgamma(&b, &p, &s), c.gamma);
        }
    }
    // With full near 0 the cases above could hardly tell a scaled result from an unscaled one.
    EXPECT_LT(full, -10);
}

TEST(QwdStatistics, SimilarityOfProfiles)
{
    // The entries add up to 32768, a whole profile with 15 fraction bits.
    const int32_t a[5] = {26214, 3277, 0, 0, 3277};
    const int32_t zero[5] = {};
    const int32_t big[5] = {65536, 65536, 65536, 65536, 65536};
    EXPECT_NEAR(calcSimilarityInt(a, a, 5), 32768, 2);
    EXPECT_EQ(calcSimilarityInt(a, zero, 5), 65536);
    // 65536 * 65536 is 2 to the power 32, which would become 0 in 32 bits.
    EXPECT_NEAR(calcSimilarityInt(big, big, 5), 32768, 2);  // no 32-bit wrap
}

TEST(QwdStatistics, PageSumsMatchOneCombinedImage)
{
    tagCPhotoJob* raw = nullptr;
    ASSERT_EQ(PhotoCreateJob(0, 1, nullptr, nullptr, &raw, QWD_TEXTURE_DIR), 0u);
    std::unique_ptr<tagCPhotoJob, uint32_t (*)(tagCPhotoJob*)> job(raw, PhotoDestroyJob);
    const auto noisy = [](int32_t, int32_t, std::mt19937& random) {
        return Rgb{uniform(random, 0, 255), uniform(random, 0, 255), uniform(random, 0, 255)};
    };
    using test_support::CorrectionImage;
    using test_support::makeCorrectionImage;
    struct Pair {
        const char* name;
        int32_t width, height;
        std::vector<uint8_t> top, bottom;
    };
    const Pair pairs[] = {
        {"noise", 64, 40, paint(64, 40, noisy, 1), paint(64, 40, noisy, 2)},
        {"under-exposed and red cast", 160, 120, makeCorrectionImage(CorrectionImage::UnderExposed).rgb,
         makeCorrectionImage(CorrectionImage::RedCast).rgb},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        // One above the other, so every row keeps its first lattice point.
        std::vector<uint8_t> both = pair.top;
        both.insert(both.end(), pair.bottom.begin(), pair.bottom.end());
        std::vector<uint8_t> top = pair.top;
        std::vector<uint8_t> bottom = pair.bottom;
        _StrBitmapInfo info{pair.width, pair.height, 24, QWD_FORMAT_RGB, 3 * pair.width, {}};
        auto a = std::make_unique<H_PARAM>();
        auto b = std::make_unique<H_PARAM>();
        auto sum = std::make_unique<H_PARAM>();
        auto whole = std::make_unique<H_PARAM>();
        ASSERT_EQ(PhotoDoSampNOI(job.get(), &info, top.data(), a.get()), 0u);
        ASSERT_EQ(PhotoDoSampNOI(job.get(), &info, bottom.data(), b.get()), 0u);
        // sum starts zeroed and takes in both pages, one call after the other.
        ASSERT_EQ(PhotoSumSampNOI(job.get(), a.get(), sum.get()), 0u);
        ASSERT_EQ(PhotoSumSampNOI(job.get(), b.get(), sum.get()), 0u);
        // The rows are simply stacked, so the height doubles and the stride stays the same.
        info.height = 2 * pair.height;
        ASSERT_EQ(PhotoDoSampNOI(job.get(), &info, both.data(), whole.get()), 0u);
        // The grid words are not summed; everything else must agree.
        whole->stepX = whole->stepY = 0;
        const auto* x = reinterpret_cast<const uint32_t*>(sum.get());
        const auto* y = reinterpret_cast<const uint32_t*>(whole.get());
        // The records are compared as plain 32-bit words from word 17 on; words 0 to 16 stay out
        // of the comparison. ASSERT stops at the first difference.
        for (size_t i = 17; i < sizeof(H_PARAM) / 4; ++i) {
            ASSERT_EQ(x[i], y[i]) << "word " << i;
        }
        // Two empty records would also agree, so the sum must hold real samples.
        EXPECT_GT(sum->allCount, 1000u);
    }
}

TEST(QwdStatistics, OverflowingPageSumsGiveNoStatistics)
{
    tagCPhotoJob* raw = nullptr;
    ASSERT_EQ(PhotoCreateJob(0, 1, nullptr, nullptr, &raw, QWD_TEXTURE_DIR), 0u);
    std::unique_ptr<tagCPhotoJob, uint32_t (*)(tagCPhotoJob*)> job(raw, PhotoDestroyJob);
    auto image = levels(20, 200, 1000);
    auto sum = levels(20, 200, 1000);
    ASSERT_EQ(PhotoSumSampNOI(job.get(), image.get(), sum.get()), 0u);
    // Statistics may flatten the record they read, so they get a copy and sum stays intact for the
    // next addition.
    auto good = std::make_unique<H_PARAM>(*sum);
    S_PARAM s{};
    ASSERT_EQ(PhotoCalcSampNOI(job.get(), good.get(), &s), 0u);
    EXPECT_EQ(s.valid, 1);
    // The bin in sum already holds 2000, so adding this value passes the 32-bit maximum. The sum
    // must stop at UINT32_MAX instead of wrapping to a small, believable count.
    image->allHist[1][50] = UINT32_MAX - 500;
    ASSERT_EQ(PhotoSumSampNOI(job.get(), image.get(), sum.get()), 0u);
    EXPECT_EQ(sum->allHist[1][50], UINT32_MAX);
    ASSERT_EQ(PhotoCalcSampNOI(job.get(), sum.get(), &s), 0u);
    // One saturated bin is enough to make the statistics unusable, although the call itself
    // returns 0.
    EXPECT_EQ(s.valid, 0);
}

}  // namespace
