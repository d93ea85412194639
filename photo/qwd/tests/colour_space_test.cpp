// The colour-space converter: checks, tables, matrices, the row lattice,
// and agreement with lcms2 between equivalent profiles.
#include "photo/qwd/colour_space.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "photo_ref/lcms_profiles.h"
#include "photo_ref/photo_ref.h"

namespace {

using namespace photo::qwd;

// A record for RGB pixels, every row and pixel converted.
std::unique_ptr<tagColorSpaceInfo> record(int32_t src, int32_t dst, int32_t mode)
{
    // Fields not set below keep their value-initialised state. The tests rely on this for the
    // zeros off the diagonals, which make both matrices the identity.
    auto info = std::make_unique<tagColorSpaceInfo>();
    info->srcSpace = src;
    info->dstSpace = dst;
    info->srcGamma = info->dstGamma = 2.2;
    info->gammaMode = mode;
    info->offR = 0, info->offG = 1, info->offB = 2;
    info->stepX = info->stepY = 1;
    info->pixelBytes = 3;
    // Space 153 takes its matrix from the record rather than from a preset, so a 153-to-153 record
    // built here converts through unity until a test changes a matrix.
    for (int32_t i = 0; i < 3; ++i) {
        info->srcMatrix[i][i] = info->mixMatrix[i][i] = 1.0;
    }
    return info;
}

B_PARAM row(int32_t width, int32_t areaY = 0)
{
    // The converter adds areaY to the row index it is passed, so a test can pick an image row
    // through either of them.
    B_PARAM b{};
    b.areaWidth = width;
    b.areaY = areaY;
    return b;
}

TEST(QwdColourSpace, Checks)
{
    // noConvert is expected to be 1 both where there is nothing to do and where the record is
    // refused, so the flag alone doesn't tell an error from a plain skip; the result does.
    struct Case {
        const char* name;
        int32_t src, dst, mode, step, result, noConvert;
    };
    // A space number outside the known set is refused only when both ends are unknown: 7 to 9
    // fails, while 7 to 2 passes. The step cases change stepY alone, as record() leaves stepX at
    // 1.
    const Case cases[] = {
        {"sRGB to Adobe", 1, 2, 1, 1, 0, 0},
        {"same space", 3, 3, 1, 1, 0, 1},
        {"no space", 0, 2, 1, 1, 0, 1},
        {"gamma mode 2", 1, 2, 2, 1, kColourBadMode, 1},
        {"unknown spaces", 7, 9, 0, 1, kColourBadSpace, 1},
        {"one known is enough", 7, 2, 0, 1, 0, 0},
        {"own matrix", 153, 1, 0, 1, 0, 0},
        {"step 0", 1, 2, 1, 0, kColourBadSpace, 1},
        {"negative step", 1, 2, 1, -3, kColourBadSpace, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = record(c.src, c.dst, c.mode);
        info->stepY = c.step;
        EXPECT_EQ(photo_create_CheckColorSpaceInfo(info.get()), c.result);
        EXPECT_EQ(info->noConvert, c.noConvert);
    }
    EXPECT_EQ(photo_create_CheckColorSpaceInfo(nullptr), kColourMissing);
}

TEST(QwdColourSpace, NoConversionLeavesRowsAlone)
{
    for (int32_t space : {0, 2}) {
        SCOPED_TRACE(space);
        auto info = record(space, 2, 1);
        ASSERT_EQ(photo_create_initColorSpace(info.get()), 0);
        // The output starts with values unlike the input, so the check shows that the call
        // succeeds without even copying the row. A caller with separate buffers has to copy it.
        std::vector<uint8_t> in = {10, 200, 30}, out = {1, 2, 3};
        const B_PARAM b = row(1);
        EXPECT_EQ(photo_create_ConvertColorSpace(info.get(), &b, in.data(), out.data(), 0, 0), 0);
        EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    }
    // This record is never initialised, and the missing row or bitmap record must still be
    // reported as kColourMissing.
    auto info = record(1, 2, 1);
    const B_PARAM b = row(1);
    uint8_t px[3] = {};
    EXPECT_EQ(photo_create_ConvertColorSpace(info.get(), &b, nullptr, px, 0, 0), kColourMissing);
    EXPECT_EQ(photo_create_ConvertColorSpace(info.get(), nullptr, px, px, 0, 0), kColourMissing);
}

TEST(QwdColourSpace, WhiteThroughTheUnityMatrixStaysWhite)
{
    auto info = record(153, 153, 1);
    ASSERT_EQ(photo_create_initColorSpace(info.get()), 0);
    // Matrix entries are fixed point with 16384 standing for 1.0.
    EXPECT_EQ((std::vector<int32_t>(info->matrix, info->matrix + 9)),
              (std::vector<int32_t>{16384, 0, 0, 0, 16384, 0, 0, 0, 16384}));
    // The index is the linear level times 4 (255 * 4 = 1020) and the entry is the output level
    // times 16 (255 * 16 = 4080). The largest dither entry, 15, then gives 4095, which is still
    // level 255 after division by 16.
    EXPECT_EQ(info->outTable[1020], 4080);
    // Four rows of four pixels at step 1 meet all 16 dither entries. The same buffer serves as
    // input and output, so this also covers conversion in place.
    for (int32_t y = 0; y < 4; ++y) {
        std::vector<uint8_t> line(3 * 4, 255);
        const B_PARAM b = row(4, y);
        ASSERT_EQ(photo_create_ConvertColorSpace(info.get(), &b, line.data(), line.data(), 0, 0), 0);
        EXPECT_EQ(line, std::vector<uint8_t>(12, 255));
    }
}

TEST(QwdColourSpace, TheKeepFlagSparesPureBlackAndWhite)
{
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        auto info = record(153, 153, mode);
        ASSERT_EQ(photo_create_initColorSpace(info.get()), 0);
        // A matrix that halves every level.
        std::fill(std::begin(info->matrix), std::end(info->matrix), 0);
        // 8192 is half of 16384. The matrix has to be replaced after the set-up call, which fills
        // it from the spaces and would overwrite an earlier change.
        info->matrix[0] = info->matrix[4] = info->matrix[8] = 8192;
        // The third pixel is one level short of white in one channel. It shows that the flag looks
        // for exact white and not for nearly white pixels.
        const std::vector<uint8_t> in = {255, 255, 255, 0, 0, 0, 255, 255, 254};
        const B_PARAM b = row(3);
        std::vector<uint8_t> kept(9), moved(9);
        // The two calls differ only in the fifth argument, the keep flag: 1 spares pure black and
        // white, 0 converts them like other pixels.
        ASSERT_EQ(photo_create_ConvertColorSpace(info.get(), &b, in.data(), kept.data(), 1, 0), 0);
        ASSERT_EQ(photo_create_ConvertColorSpace(info.get(), &b, in.data(), moved.data(), 0, 0), 0);
        EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.begin() + 6),
                  std::vector<uint8_t>(in.begin(), in.begin() + 6));
        EXPECT_LT(kept[6], 255);
        EXPECT_LT(moved[0], 255);
    }
}

TEST(QwdColourSpace, OnlyLatticeRowsAndPixelsChange)
{
    auto info = record(153, 153, 0);
    info->stepX = 2;
    info->stepY = 3;
    ASSERT_EQ(photo_create_initColorSpace(info.get()), 0);
    // A zero matrix turns each converted pixel black, so 0 against 80 tells which pixels were
    // touched.
    std::fill(std::begin(info->matrix), std::end(info->matrix), 0);
    for (int32_t index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        std::vector<uint8_t> line(3 * 5, 80);
        // areaY alternates between 0 and 1 so that the sum, not the index, decides. The rows are
        // 0, 2, 2, 4, 4 and 6, so indexes 0 and 5 are on the lattice, while index 3 with areaY 1
        // is row 4 and is not.
        const B_PARAM b = row(5, index % 2);
        ASSERT_EQ(photo_create_ConvertColorSpace(info.get(), &b, line.data(), line.data(), 0, index), 0);
        const bool onLattice = (b.areaY + index) % 3 == 0;
        // Pixels 0 and 2 of areaWidth 5 / step 2; pixel 4 is past the count.
        EXPECT_EQ(line[0], onLattice ? 0 : 80);
        EXPECT_EQ(line[3], 80);
        EXPECT_EQ(line[6], onLattice ? 0 : 80);
        EXPECT_EQ(line[12], 80);
    }
}

TEST(QwdColourSpace, DitherFollowsTheLatticeIndex)
{
    auto info = record(153, 153, 1);
    info->stepX = 2;
    ASSERT_EQ(photo_create_initColorSpace(info.get()), 0);
    // Half a level above 100 everywhere: the output shows dither entries of 8 and more.
    std::fill(std::begin(info->outTable), std::end(info->outTable), 100 * 16 + 8);
    for (int32_t y = 0; y < 4; ++y) {
        SCOPED_TRACE(y);
        std::vector<uint8_t> line(3 * 8, 60);
        // Width 8 at step 2 gives four converted pixels, 0, 2, 4 and 6, with lattice indexes k
        // from 0 to 3. The dither column follows k; taken from the pixel position it would skip
        // every other entry.
        const B_PARAM b = row(8, y);
        ASSERT_EQ(photo_create_ConvertColorSpace(info.get(), &b, line.data(), line.data(), 0, 0), 0);
        static constexpr int32_t dither[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
        for (int32_t k = 0; k < 4; ++k) {
            // The table holds 100 * 16 + 8 = 1608. Adding 8 gives 1616, which is level 101, while
            // adding 7 gives 1615 and stays at 100. Row 1 has entries 12, 4, 14, 6 and so gives
            // 101, 100, 101, 100.
            EXPECT_EQ(line[size_t(3 * 2 * k)], dither[y * 4 + k] >= 8 ? 101 : 100) << k;
        }
    }
}

TEST(QwdColourSpace, PresetsAndComputedMatrices)
{
    struct Case {
        int32_t src, dst, index;
    };
    // Both preset indexes fit (src - 1) * 4 + (dst - 1): 1 to 2 gives 1, and 4 to 3 gives 3 * 4 +
    // 2 = 14. A record matrix at either end, or an unknown space such as 5, gives -1, meaning no
    // preset applies.
    for (const Case& c : {Case{1, 2, 1}, Case{4, 3, 14}, Case{2, 153, -1}, Case{153, 1, -1}, Case{5, 1, -1}}) {
        auto info = record(c.src, c.dst, 0);
        EXPECT_EQ(photo_create_GetMatrixIndex(info.get()), c.index);
    }
    auto info = record(1, 2, 0);
    ASSERT_EQ(photo_create_initColorSpace(info.get()), 0);
    // In units of 16384 these entries are about 0.715 and 0.959.
    EXPECT_EQ(info->matrix[0], 11719);
    EXPECT_EQ(info->matrix[8], 15712);

    // The reverse of an sRGB-to-XYZ (D50) matrix of our own is close to the
    // preset reverse matrix of space 1.
    auto own = record(153, 1, 0);
    const double toXyz[3][3] = {
        {0.4360747, 0.3850649, 0.1430804}, {0.2225045, 0.7168786, 0.0606169}, {0.0139322, 0.0971045, 0.7141733}};
    std::copy(&toXyz[0][0], &toXyz[0][0] + 9, &own->srcMatrix[0][0]);
    int32_t reverse[3][3];
    // The reverse is computed from srcMatrix and returned in the same 16384 scale as the presets.
    // The tolerance of 40 below is therefore about 0.0024, room for the rounding of the two
    // sources.
    ASSERT_EQ(photo_create_CalcReverseMatrix(own.get(), reverse), 0);
    const int32_t preset[9] = {51333, -26486, -8039, -16024, 31388, 548, 1180, -3752, 23026};
    for (int32_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(reverse[i / 3][i % 3], preset[i], 40) << i;
    }
    // Rows of a computed matrix sum to one.
    std::copy(&toXyz[0][0], &toXyz[0][0] + 9, &own->mixMatrix[0][0]);
    ASSERT_EQ(photo_create_initColorSpace(own.get()), 0);
    for (int32_t r = 0; r < 3; ++r) {
        // A row sum of 16384 means that a pixel with equal red, green and blue keeps its linear
        // level, so greys stay grey. The 2 units allow for rounding three entries separately.
        EXPECT_NEAR(own->matrix[3 * r] + own->matrix[3 * r + 1] + own->matrix[3 * r + 2], 16384, 2) << r;
    }
    // A singular matrix of its own falls back to the identity.
    auto singular = record(153, 1, 0);
    // The record starts with the identity, so clearing the middle entry makes the determinant 0.
    // The call must still return 0, as the fallback is not an error to the caller.
    singular->srcMatrix[1][1] = 0;
    ASSERT_EQ(photo_create_CalcReverseMatrix(singular.get(), reverse), 0);
    EXPECT_EQ(reverse[0][0], 16384);
    EXPECT_EQ(reverse[0][1], 0);
}

TEST(QwdColourSpace, SrgbToAdobeRgbAgreesWithLcms)
{
    cmsHPROFILE srgb = photo_ref::srgbProfile();
    cmsHPROFILE adobe = photo_ref::adobeRgbProfile();
    // The flags make lcms evaluate the whole pipeline for each pixel instead of using a simplified
    // transform or a remembered result.
    cmsHTRANSFORM transform = cmsCreateTransform(srgb, TYPE_RGB_8, adobe, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                                 cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    ASSERT_NE(transform, nullptr);
    auto info = record(1, 2, 1);
    ASSERT_EQ(photo_create_initColorSpace(info.get()), 0);
    constexpr int32_t kWidth = 1000;
    std::mt19937 rng(112);
    std::vector<uint8_t> in(3 * kWidth), ours(3 * kWidth), theirs(3 * kWidth);
    int32_t worst = 0, worstLight = 0;
    for (int32_t y = 0; y < 1000; ++y) {
        for (uint8_t& v : in) {
            v = uint8_t(rng());
        }
        const B_PARAM b = row(kWidth, y);
        ASSERT_EQ(photo_create_ConvertColorSpace(info.get(), &b, in.data(), ours.data(), 0, 0), 0);
        cmsDoTransform(transform, in.data(), theirs.data(), kWidth);
        for (size_t i = 0; i < in.size(); ++i) {
            const int32_t difference = std::abs(ours[i] - theirs[i]);
            worst = std::max(worst, difference);
            // Below level 24 a 10-bit linear step is more than two output levels.
            if (theirs[i] >= 24) {
                worstLight = std::max(worstLight, difference);
            }
        }
    }
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(adobe);
    // Only the lighter levels are bounded. The worst difference over all levels goes into the test
    // report as a property and cannot fail the test.
    EXPECT_LE(worstLight, 2);
    RecordProperty("worst difference", worst);
}

TEST(QwdColourSpace, RowsEqualTheReference)
{
    std::mt19937 rng(1112);
    const auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    for (int32_t image = 0; image < 100; ++image) {
        // Source and destination are drawn separately and may be equal, such as 1 to 1. The set-up
        // then marks the record as needing no conversion, and the expected row is the input
        // itself.
        const std::array<int32_t, 5> spaces = {1, 2, 3, 4, 153};
        auto info = record(spaces[size_t(pick(0, 4))], spaces[size_t(pick(0, 4))], image % 2);
        info->srcGamma = 1.8 + 0.1 * pick(0, 6);
        info->dstGamma = 1.8 + 0.1 * pick(0, 6);
        info->stepX = pick(1, 3);
        info->stepY = pick(1, 3);
        const bool wide = pick(0, 1) == 1;
        info->pixelBytes = wide ? 4 : 3;
        // Wide pixels have four bytes with the colours at 1 to 3, and narrow ones store blue
        // first. Together they check that the offsets are followed and no fixed order is assumed.
        info->offR = wide ? 1 : 2, info->offG = wide ? 2 : 1, info->offB = wide ? 3 : 0;
        // i % 4 == 0 picks entries 0, 4 and 8, the diagonal. Each diagonal entry is at least 0.7
        // and the other two in its row add up to at most 0.5, so both matrices can always be
        // inverted and the identity fallback stays out of play.
        for (int32_t i = 0; i < 9; ++i) {
            info->mixMatrix[i / 3][i % 3] = (i % 4 == 0 ? 0.8 : 0.1) + 0.01 * pick(0, 10);
            info->srcMatrix[i / 3][i % 3] = (i % 4 == 0 ? 0.7 : 0.15) + 0.01 * pick(0, 10);
        }
        ASSERT_EQ(photo_create_initColorSpace(info.get()), 0);
        const int32_t width = pick(1, 257);
        const int32_t keep = pick(0, 1);
        B_PARAM b = row(width, pick(0, 5));
        const int32_t index = pick(0, 66);
        SCOPED_TRACE(testing::Message() << "row " << image << " spaces " << info->srcSpace << "," << info->dstSpace
                                        << " width " << width << " steps " << info->stepX << "," << info->stepY);
        std::vector<uint8_t> in(size_t(width * info->pixelBytes));
        // The pixel number decides, so all bytes of one pixel agree: pixels 0, 7 and 14 are white,
        // 11 and 22 are black, and 77 is white because the test for 7 comes first.
        for (size_t i = 0; i < in.size(); ++i) {
            // Pure black and white pixels now and then, for the keep flag.
            in[i] = uint8_t(i / size_t(info->pixelBytes) % 7 == 0    ? 255
                            : i / size_t(info->pixelBytes) % 11 == 0 ? 0
                                                                     : rng());
        }
        // The output starts as a copy of the input, so pixels that the converter must leave alone
        // can be compared with their input values.
        std::vector<uint8_t> out = in;
        ASSERT_EQ(photo_create_ConvertColorSpace(info.get(), &b, in.data(), out.data(), keep, index), 0);
        const int32_t y = b.areaY + index;
        for (int32_t p = 0; p < width; ++p) {
            const size_t at = size_t(p * info->pixelBytes);
            const std::array<int32_t, 3> rgb = {in[at + size_t(info->offR)], in[at + size_t(info->offG)],
                                                in[at + size_t(info->offB)]};
            std::array<int32_t, 3> expected = rgb;
            // k counts converted pixels and is limited by the whole number of steps in the width.
            // At width 7 and step 3, pixel 6 is a multiple of the step, but its k of 2 is not
            // below 7 / 3 = 2, so it stays.
            const int32_t k = p / info->stepX;
            const bool onLattice =
                info->noConvert != 1 && y % info->stepY == 0 && p % info->stepX == 0 && k < b.areaWidth / info->stepX;
            const bool pure = (rgb == std::array{255, 255, 255}) || (rgb == std::array{0, 0, 0});
            if (onLattice && !(keep != 0 && pure)) {
                expected = photo_ref::colourConverted(*info, rgb, k, y);
            }
            ASSERT_EQ((std::array<int32_t, 3>{out[at + size_t(info->offR)], out[at + size_t(info->offG)],
                                              out[at + size_t(info->offB)]}),
                      expected)
                << p;
        }
    }
}

}  // namespace
