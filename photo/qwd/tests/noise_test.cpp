// The noise filter's set-up and line drivers against a plain per-pixel
// version written from their rules.
#include "photo/qwd/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "photo/qwd/noise_kernels.h"
#include "photo_ref/photo_ref.h"

namespace photo::qwd {
namespace {

using Driver = int32_t (*)(const B_PARAM*, const P_PARAM*, E_PARAM*, const void* const*, void*);

// Classes 3 and up share the 21-row driver, and all below 2 fall through to the 5-row one. Class 0
// would land there too, so callers pass 3 in its place.
Driver driverOf(int32_t noiseClass, bool wide)
{
    if (noiseClass >= 3) {
        return wide ? photo_create_removeNoise21p16 : photo_create_removeNoise21p;
    }
    if (noiseClass == 2) {
        return wide ? photo_create_removeNoise7p16 : photo_create_removeNoise7p;
    }
    return wide ? photo_create_removeNoise5p16 : photo_create_removeNoise5p;
}

// A record with the ring sized exactly for `width` pixels (ASan sees any
// slot beyond), RGB samples at 0, 1, 2 of `pixelBytes`.
struct Noise {
    // The braces zero all three records, so table entries that set-up doesn't write stay null,
    // which the tests below compare against.
    B_PARAM b{};
    P_PARAM p{};
    E_PARAM e{};
    // Backs `e.noiseLineMemory` and `e.noiseLines`. Resizing it, or copying a Noise, would leave
    // those pointers aimed at the wrong buffer.
    std::vector<int32_t> memory;

    Noise(int32_t noiseClass, int32_t width, int32_t pixelBytes = 3, int32_t bits = 8)
    {
        b.bitsPerChannel = bits;
        b.rowBytes = width * pixelBytes;
        e.noiseClass = noiseClass;
        e.pixelBytes = pixelBytes;
        e.rOffset = 0, e.gOffset = 1, e.bOffset = 2;
        // With the filter off there is no ring, and `noiseWindow` stays 0; run() has to choose a
        // row count itself.
        if (noiseClass == 0) {
            return;
        }
        e.noiseWindow = noiseWindowOf(noiseClass);
        // Each ring line holds one window more than the image width, three values per pixel: 4
        // pixels with a 21-row window take (4 + 21) x 3 = 75 slots.
        const size_t line = size_t(width + e.noiseWindow) * 3;
        memory.assign(line * size_t(e.noiseWindow), 0);
        e.noiseLineMemory = memory.data();
        for (int32_t r = 0; r < e.noiseWindow; ++r) {
            e.noiseLines[r] = memory.data() + line * size_t(r);
        }
    }
};

// Runs one band over the whole image: rows above and below repeat the
// nearest image row.
template <typename Sample>
std::vector<Sample> run(Noise& x, const std::vector<Sample>& image, int32_t height, std::vector<Sample> out = {})
{
    // Class 0 is sent through the 21-row driver below, so its window array must have 21 entries
    // although `noiseWindow` is 0.
    const int32_t rows = x.e.noiseClass == 0 ? 21 : x.e.noiseWindow;
    const int32_t h = rows / 2;
    const size_t stride = size_t(x.b.rowBytes) / sizeof(Sample);
    // A caller's own buffer is kept as it is, so a test can prefill it and see which bytes the
    // driver leaves alone.
    if (out.empty()) {
        out.assign(image.size(), 0);
    }
    std::vector<const void*> window(static_cast<size_t>(rows));
    const auto frame = [&](int32_t y) {
        for (int32_t r = 0; r < rows; ++r) {
            // For height 4 and 21 rows, y = 0 gives image row 0 for r = 0 to 10, then rows 1 and
            // 2, and row 3 for r = 13 to 20.
            window[size_t(r)] = image.data() + stride * size_t(std::clamp(y - h + r, 0, height - 1));
        }
    };
    // Set-up must see the window of the first row before any driver call. The rows then go through
    // in ascending order on the same record, whose ring lines persist between calls.
    frame(0);
    EXPECT_EQ(photo_create_initRemoveNoise(&x.b, &x.e, window.data()), 0);
    for (int32_t y = 0; y < height; ++y) {
        frame(y);
        // The sample size picks the 8-bit or 16-bit driver, so `Sample` has to agree with the
        // `bits` and `pixelBytes` the Noise was built with.
        EXPECT_EQ(driverOf(x.e.noiseClass == 0 ? 3 : x.e.noiseClass,
                           sizeof(Sample) == 2)(&x.b, &x.p, &x.e, window.data(), out.data() + stride * size_t(y)),
                  0);
    }
    return out;
}

// Works from the same record the driver used, so a difference in output comes from the per-pixel
// work and not from different settings.
template <typename Sample>
std::vector<Sample> reference(const Noise& x, const std::vector<Sample>& image, int32_t width, int32_t height)
{
    return photo_ref::noiseRemoved(x.e, image, width, height);
}

TEST(NoiseDirection, ClassesFollowTheAngle)
{
    struct Case {
        int32_t gx, gy, cls;
    };
    // The class follows the angle of gy / gx, starting at 4 for a nearly level one. 50 / 50 is 45
    // degrees and gives 6, 30 / 60 is about 27 degrees and gives 5, 60 / 30 is about 63 degrees
    // and gives 7. With gx = 0 there is no quotient, and both signs of gy give 8. Negative angles
    // continue upwards: -63 degrees gives 9, -45 gives 10.
    for (const Case c : {Case{50, 50, 6}, Case{30, 60, 7}, Case{60, 30, 5}, Case{-30, 60, 9}, Case{40, -40, 10},
                         Case{-100, 1, 4}, Case{0, 80, 8}, Case{0, -3, 8}, Case{100, -3, 4}, Case{100, 40, 5}}) {
        SCOPED_TRACE(testing::Message() << c.gx << ", " << c.gy);
        EXPECT_EQ(noiseEdgeClass(c.gx, c.gy), c.cls);
    }
}

TEST(NoiseSetUp, FillsTheTablesOfTheClass)
{
    std::vector<uint8_t> row(24, 40);  // room for the 16-bit record
    // All 21 entries point at one row. That covers the tallest window, so the same array serves
    // each class tried here.
    const std::vector<const void*> window(21, row.data());
    Noise one(1, 4);
    ASSERT_EQ(photo_create_initRemoveNoise(&one.b, &one.e, window.data()), 0);
    EXPECT_EQ(one.e.cbFilter[2], MOVEAVE5_CB);
    // Edge classes start at 4, so the direction is the index less 4: entry 5 holds R1, and entry
    // 11 of class 5 below holds R7.
    EXPECT_EQ(one.e.crFilter[5], MOVEAVE5_CR_R1);
    EXPECT_EQ(one.e.lumaBlend, nullptr);
    Noise three(3, 4);
    ASSERT_EQ(photo_create_initRemoveNoise(&three.b, &three.e, window.data()), 0);
    EXPECT_EQ(three.e.cbFilter[2], MOVEAVE21_CB_MIDDLE);
    EXPECT_EQ(three.e.yFilter[11], MOVEAVE21_Y_NO_FILTER);
    // Class 3 uses the blend that leaves its target unchanged, in keeping with the grey noise that
    // passes this class in the quality test at the end.
    EXPECT_EQ(three.e.lumaBlend, noBlend);
    Noise five(5, 4);
    ASSERT_EQ(photo_create_initRemoveNoise(&five.b, &five.e, window.data()), 0);
    EXPECT_EQ(five.e.yFilter[3], MOVEAVE21_Y_MIDDLE);
    EXPECT_EQ(five.e.yFilter[4], MOVEAVE21_Y_HARD_R0);
    EXPECT_EQ(five.e.crFilter[11], MOVEAVE21_CR_R7);
    EXPECT_EQ(five.e.lumaBlend, myBlend);
    Noise wide(4, 4, 6, 16);
    ASSERT_EQ(photo_create_initRemoveNoise(&wide.b, &wide.e, window.data()), 0);
    // The blend is chosen by bit depth as well as class: the same slot holds myBlend for 8-bit
    // records and myBlend16 here.
    EXPECT_EQ(wide.e.lumaBlend, myBlend16);
    EXPECT_EQ(wide.e.yFilter[1], MOVEAVE21_Y_SPSOFT);
}

TEST(NoiseSetUp, ClassSixIsRefusedAndTheTablesStay)
{
    std::vector<uint8_t> row(12, 40);
    const std::vector<const void*> window(21, row.data());
    // Built as class 3 and changed afterwards, so window and ring are valid and the refusal can
    // only come from the class number.
    Noise x(3, 4);
    x.e.noiseClass = 6;
    EXPECT_EQ(photo_create_initRemoveNoise(&x.b, &x.e, window.data()), 1201);
    // Still null from the zeroed record: the class must be rejected before the first table entry
    // is written.
    EXPECT_EQ(x.e.cbFilter[1], nullptr);
    Noise off(0, 4);
    // Off is a valid setting and not an error, which lets run() call set-up for class 0 like any
    // other.
    EXPECT_EQ(photo_create_initRemoveNoise(&off.b, &off.e, window.data()), 0);
}

TEST(NoiseDriver, MissingOutputRowIs1201)
{
    std::vector<uint8_t> row(12, 40);
    const std::vector<const void*> window(21, row.data());
    for (const int32_t cls : {0, 1, 2, 3}) {
        Noise x(cls, 4);
        // Set-up has not run, so the filter tables are still null. The driver has to check the
        // output row before it calls through them.
        EXPECT_EQ(driverOf(cls == 0 ? 3 : cls, false)(&x.b, &x.p, &x.e, window.data(), nullptr), 1201);
    }
}

TEST(NoiseDriver, OffCopiesTheCentreRowAndKeepsTheFourthByte)
{
    const int32_t width = 5, height = 4;
    std::vector<uint8_t> image(size_t(width * height * 4));
    for (size_t i = 0; i < image.size(); ++i) {
        // 7 is odd, so i * 7 modulo 256 differs for all 80 bytes; a copy from a wrong row, pixel
        // or channel can't match by chance.
        image[i] = uint8_t(i * 7);
    }
    Noise x(0, width, 4);
    const std::vector<uint8_t> out = run<uint8_t>(x, image, height, std::vector<uint8_t>(image.size(), 0xAB));
    for (size_t i = 0; i < image.size(); ++i) {
        EXPECT_EQ(out[i], i % 4 == 3 ? 0xAB : image[i]) << i;
    }
}

TEST(NoiseDriver, ConstantImagesStayConstant)
{
    for (int32_t cls = 1; cls <= 5; ++cls) {
        SCOPED_TRACE(cls);
        std::vector<uint8_t> grey(size_t(6 * 3 * 3));
        for (size_t i = 0; i < grey.size(); ++i) {
            // Three different channel values, so a swap of channels or an error in the colour
            // conversion shows even on a flat image.
            grey[i] = uint8_t(std::array{90, 120, 60}[i % 3]);
        }
        Noise x(cls, 6);
        const std::vector<uint8_t> out = run<uint8_t>(x, grey, 3);
        // Pure colours survive up to the inverse's rounding of the green.
        for (size_t i = 0; i < out.size(); ++i) {
            // Index 1 of each pixel is green, the one channel allowed to be off by one; red and
            // blue have tolerance 0.
            EXPECT_NEAR(out[i], grey[i], i % 3 == 1 ? 1 : 0) << i;
        }
    }
}

TEST(NoiseDriver, EqualsTheReferenceOnRandomImages)
{
    std::mt19937 random(103);
    for (int32_t cls = 1; cls <= 5; ++cls) {
        // Widths 1, 2 and 3 are narrower than even the 5-pixel window, so both side borders fall
        // inside a single window; 640 runs long lines through the ring.
        for (const int32_t width : {1, 2, 3, 7, 11, 25, 640}) {
            SCOPED_TRACE(testing::Message() << "class " << cls << " width " << width);
            const int32_t height = 9;
            std::vector<uint8_t> image(size_t(width * height * 3));
            // Smooth ramps with noise and a hard step: every pixel class.
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x0 = 0; x0 < width; ++x0) {
                    for (int32_t c = 0; c < 3; ++c) {
                        // Bases run from 50 - 40 = 10 to 200 + 24 = 224, so with noise of up to 20
                        // either way only the dark end reaches the clamp. Width 1 has no bright
                        // side at all.
                        const int32_t base = (x0 > width / 2 ? 200 : 50) + 3 * y - 20 * c;
                        // The remainder is cast to signed before 20 is taken off; in unsigned
                        // arithmetic a remainder below 20 would wrap to a huge number.
                        image[size_t((y * width + x0) * 3 + c)] =
                            uint8_t(std::clamp(base + int32_t(random() % 41) - 20, 0, 255));
                    }
                }
            }
            Noise x(cls, width);
            const std::vector<uint8_t> got = run<uint8_t>(x, image, height);
            // Compared sample for sample with no tolerance, so any change to rounding or border
            // handling in the driver fails here.
            EXPECT_EQ(got, reference<uint8_t>(x, image, width, height));
        }
    }
}

TEST(NoiseDriver, WideFormsEqualTheReference)
{
    std::mt19937 random(16);
    for (const int32_t cls : {1, 2, 4, 5}) {
        SCOPED_TRACE(cls);
        const int32_t width = 13, height = 7;
        std::vector<uint16_t> image(size_t(width * height * 3));
        for (size_t i = 0; i < image.size(); ++i) {
            // i / 3 is the pixel and its remainder by the width the column, so columns 7 to 12 are
            // bright. The highest sample is 50000 + 8999 = 58999, which still fits 16 bits.
            image[i] = uint16_t(((i / 3) % size_t(width) > 6 ? 50000 : 12000) + random() % 9000);
        }
        Noise x(cls, width, 6, 16);
        const std::vector<uint16_t> got = run<uint16_t>(x, image, height);
        EXPECT_EQ(got, reference<uint16_t>(x, image, width, height));
    }
}

// The standard deviation of each channel inside the border the window
// reaches, averaged over the three.
double interiorDeviation(const std::vector<uint8_t>& image, int32_t width, int32_t height, int32_t border)
{
    double total = 0;
    for (int32_t c = 0; c < 3; ++c) {
        double sum = 0, squares = 0;
        // Both sides must exceed twice the border, or `n` stays 0 and the result is not a number.
        // The 96-pixel images with border 10 leave 76 x 76 = 5776 pixels.
        int64_t n = 0;
        for (int32_t y = border; y < height - border; ++y) {
            for (int32_t x = border; x < width - border; ++x) {
                const double v = image[size_t((y * width + x) * 3 + c)];
                sum += v, squares += v * v, ++n;
            }
        }
        const double mean = sum / double(n);
        // The variance is the mean of the squares less the square of the mean, taken per channel
        // so that a colour cast doesn't count as noise.
        total += std::sqrt(squares / double(n) - mean * mean);
    }
    return total / 3;
}

// What the filter achieves on flat grey with noise of deviation 8 and on a
// clean 50/200 step, pinned with a little room so that a broken filter
// shows: colour noise (independent in the channels) falls to 5.5 at class 3
// and 3.0 at class 5; grey noise (the same in the three channels) passes
// class 3 and falls to 4.3 at class 5; the step's 10-90 % rise stays within
// 3 pixels.
TEST(NoiseQuality, FlatGreyNoiseFallsAndAnEdgeStaysSharp)
{
    constexpr int32_t kSize = 96;
    std::mt19937 random(8);
    std::normal_distribution<double> noise(0, 8);
    const auto level = [&] {
        // The clamp lies almost 16 deviations from 128, so it doesn't flatten the noise in
        // practice.
        return uint8_t(std::clamp(128 + static_cast<int32_t>(std::lround(noise(random))), 0, 255));
    };
    std::vector<uint8_t> colourNoise(size_t(kSize * kSize * 3));
    std::vector<uint8_t> greyNoise(colourNoise.size());
    for (size_t i = 0; i < colourNoise.size(); i += 3) {
        colourNoise[i] = level(), colourNoise[i + 1] = level(), colourNoise[i + 2] = level();
        // One draw shared by the three channels makes the noise pure grey, while the line above
        // draws once for each channel.
        greyNoise[i] = greyNoise[i + 1] = greyNoise[i + 2] = level();
    }
    // The sequence normal_distribution yields is left to the standard library, so the input's own
    // deviation is confirmed before the filter is judged by it.
    ASSERT_NEAR(interiorDeviation(colourNoise, kSize, kSize, 10), 8, 0.5);
    ASSERT_NEAR(interiorDeviation(greyNoise, kSize, kSize, 10), 8, 0.5);
    std::vector<uint8_t> edge(size_t(kSize * kSize * 3));
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                edge[size_t((y * kSize + x) * 3 + c)] = x < kSize / 2 ? 50 : 200;
            }
        }
    }
    struct Case {
        int32_t noiseClass;
        double mostColour, mostGrey;
    };
    // Class 3's grey limit of 8.5 lies above the input's 8: it asks only that grey noise doesn't
    // grow.
    for (const Case& c : {Case{3, 6.0, 8.5}, Case{5, 3.5, 5.0}}) {
        SCOPED_TRACE(c.noiseClass);
        Noise colour(c.noiseClass, kSize);
        EXPECT_LE(interiorDeviation(run<uint8_t>(colour, colourNoise, kSize), kSize, kSize, 10), c.mostColour);
        Noise grey(c.noiseClass, kSize);
        EXPECT_LE(interiorDeviation(run<uint8_t>(grey, greyNoise, kSize), kSize, kSize, 10), c.mostGrey);

        Noise step(c.noiseClass, kSize);
        const std::vector<uint8_t> out = run<uint8_t>(step, edge, kSize);
        // Reads green in the middle row, which is far enough from the top and bottom for a 21-row
        // window to stay inside the image.
        const auto at = [&](int32_t x) { return out[size_t(((kSize / 2) * kSize + x) * 3 + 1)]; };
        int32_t low = 0, high = kSize - 1;
        // 65 and 185 are 10 and 90 % of the way from 50 to 200. `low` stops at the last column
        // before the rise, `high` at the first column from which all stay above 185. An untouched
        // step gives 47 and 48, a difference of 1, so the limit of 3 allows two columns in
        // between.
        while (low < kSize - 1 && at(low + 1) < 65) {
            ++low;
        }
        while (high > 0 && at(high - 1) > 185) {
            --high;
        }
        EXPECT_LE(high - low, 3) << "rise from x " << low << " to " << high;
    }
}

}  // namespace
}  // namespace photo::qwd
