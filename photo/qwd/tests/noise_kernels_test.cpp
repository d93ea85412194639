// The noise filter's kernels, blends, medians and arctangent.
#include "photo/qwd/noise_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace photo::qwd;

// Ties a kernel to the window it reads: `rows` is both the height and the width in pixels, `plane`
// the slot 0, 1 or 2 inside each pixel's three samples.
struct Named {
    const char* name;
    NoiseKernel kernel;
    int32_t rows, plane;
};

// `#name` turns the argument into text before any expansion, so the failure trace shows exactly
// the identifier that was called.
#define K(name, rows, plane)                                                                                           \
    Named                                                                                                              \
    {                                                                                                                  \
#name, name, rows, plane                                                                                       \
    }
// Pastes R0 to R7 onto the prefix, so all eight directional kernels must share one window size and
// one plane.
#define DIRECTIONS(prefix, rows, plane)                                                                                \
    K(prefix##R0, rows, plane), K(prefix##R1, rows, plane), K(prefix##R2, rows, plane), K(prefix##R3, rows, plane),    \
        K(prefix##R4, rows, plane), K(prefix##R5, rows, plane), K(prefix##R6, rows, plane), K(prefix##R7, rows, plane)

// A new kernel needs the right `rows` here: too small a number makes it read past the exactly
// sized rows, and a wrong `plane` makes it average the 999 filler.
const std::vector<Named> kKernels = {
    K(MOVEAVE5_CB, 5, 1),
    K(MOVEAVE5_CR, 5, 2),
    K(MOVEAVE7_CB_SOFT, 7, 1),
    K(MOVEAVE7_CR_SOFT, 7, 2),
    K(MOVEAVE21_Y_SPSOFT, 21, 0),
    K(MOVEAVE7_CB_HARD, 7, 1),
    K(MOVEAVE7_CR_HARD, 7, 2),
    K(MOVEAVE21_CB_SOFT, 21, 1),
    K(MOVEAVE21_CR_SOFT, 21, 2),
    K(MOVEAVE21_Y_SOFT, 21, 0),
    K(MOVEAVE21_CB_MIDDLE, 21, 1),
    K(MOVEAVE21_CR_MIDDLE, 21, 2),
    K(MOVEAVE21_Y_MIDDLE, 21, 0),
    K(MOVEAVE21_CB_HARD, 21, 1),
    K(MOVEAVE21_CR_HARD, 21, 2),
    K(MOVEAVE7_Y_NO_FILTER, 7, 0),
    K(MOVEAVE21_Y_NO_FILTER, 21, 0),
    DIRECTIONS(MOVEAVE5_CB_, 5, 1),
    DIRECTIONS(MOVEAVE5_CR_, 5, 2),
    DIRECTIONS(MOVEAVE7_CB_, 7, 1),
    DIRECTIONS(MOVEAVE7_CR_, 7, 2),
    DIRECTIONS(MOVEAVE21_CB_, 21, 1),
    DIRECTIONS(MOVEAVE21_CR_, 21, 2),
    DIRECTIONS(MOVEAVE21_Y_SOFT_, 21, 0),
    DIRECTIONS(MOVEAVE21_Y_HARD_, 21, 0),
};

// A window whose rows are exactly as wide as the window (ASan sees any
// read outside), the kernel's plane filled by `value`, the others by 999.
struct Window {
    // `view` holds raw pointers into the buffers of `rows`, so a copied Window would still point
    // into the one it was copied from.
    std::vector<std::vector<int32_t>> rows;
    std::vector<const int32_t*> view;
    template <typename F>
    Window(int32_t size, int32_t plane, F value)
    {
        for (int32_t r = 0; r < size; ++r) {
            // 999 lies outside all values the tests put in the tested plane, so one sample taken
            // from a neighbouring plane shifts an average visibly.
            std::vector<int32_t> row(size_t(size) * 3, 999);
            for (int32_t c = 0; c < size; ++c) {
                // The callback gets offsets from the centre, not indices: with size 5, `r` and `c`
                // run 0 to 4 and become -2 to 2.
                row[size_t(c * 3 + plane)] = value(r - size / 2, c - size / 2);
            }
            rows.push_back(std::move(row));
        }
        for (const auto& r : rows) {
            view.push_back(r.data());
        }
    }
    int32_t run(NoiseKernel kernel, std::vector<int32_t>* scratch = nullptr)
    {
        // Thirteen slots fit the largest median, mean13. They start as 0x7777 so that a kernel
        // counting on zeroed scratch gives a wrong result.
        std::vector<int32_t> own(13, 0x7777);
        // A kernel must both return its value and store it; one that forgets to store leaves
        // -12345 and fails the comparison.
        int32_t result = -12345;
        const int32_t value = kernel(view.data(), scratch ? scratch->data() : own.data(), &result);
        EXPECT_EQ(value, result);
        return value;
    }
};

TEST(QwdNoiseKernels, ConstantWindowsGiveTheConstant)
{
    for (const Named& k : kKernels) {
        // The weighted sum of a constant is an exact multiple of the divisor, so even -40 and -1
        // must come back unchanged, whichever way the kernel rounds. A wrong weight or divisor
        // shows here.
        for (const int32_t c : {0, 1, 77, 255, -40, -1}) {
            SCOPED_TRACE(testing::Message() << k.name << " on " << c);
            Window w(k.rows, k.plane, [&](int32_t, int32_t) { return c; });
            EXPECT_EQ(w.run(k.kernel), c);
        }
    }
}

TEST(QwdNoiseKernels, ShiftsRoundDownAndDivisionsTowardZero)
{
    // The centre's -1 leaves a sum between minus one divisor and zero. An arithmetic shift takes
    // that down to -1, while the integer division of the 21-row kernel below cuts it to 0.
    Window cb5(5, 1, [](int32_t dy, int32_t dx) { return dy == 0 && dx == 0 ? -1 : 0; });
    EXPECT_EQ(cb5.run(MOVEAVE5_CB), -1);
    Window cb21(21, 1, [](int32_t dy, int32_t dx) { return dy == 0 && dx == 0 ? -1 : 0; });
    EXPECT_EQ(cb21.run(MOVEAVE21_CB_SOFT), 0);
    // One bright centre: the thin diagonals divide by 9, the others by 11.
    Window spike(21, 0, [](int32_t dy, int32_t dx) { return dy == 0 && dx == 0 ? 99 : 0; });
    const NoiseKernel hard[8] = {MOVEAVE21_Y_HARD_R0, MOVEAVE21_Y_HARD_R1, MOVEAVE21_Y_HARD_R2, MOVEAVE21_Y_HARD_R3,
                                 MOVEAVE21_Y_HARD_R4, MOVEAVE21_Y_HARD_R5, MOVEAVE21_Y_HARD_R6, MOVEAVE21_Y_HARD_R7};
    for (int d = 0; d < 8; ++d) {
        SCOPED_TRACE(d);
        // 99 divides evenly by both: 99 / 9 = 11 for R2 and R6, 99 / 11 = 9 for the rest, so
        // rounding plays no part.
        EXPECT_EQ(spike.run(hard[d]), d == 2 || d == 6 ? 11 : 9);
    }
    EXPECT_EQ(spike.run(MOVEAVE21_Y_MIDDLE), 2);   // 99 / 37
    EXPECT_EQ(spike.run(MOVEAVE21_Y_SPSOFT), 49);  // 8 x 99 >> 4
}

// A vertical edge (left 0, right 200): directions along it keep a side,
// the crossing direction takes the middle of the run.
TEST(QwdNoiseKernels, MediansFollowTheEdgeAndLeaveTheirSamplesSorted)
{
    // The centre column counts as dark, which makes four of the seven columns 0 and three 200; a
    // median straight across therefore also falls on 0.
    Window edge(7, 1, [](int32_t, int32_t dx) { return dx <= 0 ? 0 : 200; });
    EXPECT_EQ(edge.run(MOVEAVE7_CB_R0), 0);
    std::vector<int32_t> scratch(13, 0x7777);
    EXPECT_EQ(edge.run(MOVEAVE7_CB_R4, &scratch), 0);
    // The kernel sorts its eleven samples in the caller's scratch and must leave the twelfth slot
    // alone, which still holds the fill value.
    EXPECT_TRUE(std::is_sorted(scratch.begin(), scratch.begin() + 11));
    EXPECT_EQ(scratch[11], 0x7777);
    std::mt19937 rng(3);
    Window noisy(5, 2, [&](int32_t, int32_t) { return int32_t(rng() % 512) - 256; });
    for (const NoiseKernel k : {MOVEAVE5_CR_R1, MOVEAVE5_CR_R2}) {
        const int32_t v = noisy.run(k);
        bool found = false;
        for (const auto& row : noisy.rows) {
            // Starting at 2 and stepping by 3 visits only the Cr plane. A median must be one of
            // the samples it was given, where an average would usually match none.
            for (size_t i = 2; i < row.size(); i += 3) {
                found = found || row[i] == v;
            }
        }
        EXPECT_TRUE(found);
    }
    int32_t values[13] = {5, 1, 4, 2, 3, 9, 8, 7, 6, 13, 12, 11, 10};
    // The first three values 5, 1, 4 have the middle 4. Any reordering mean3 does among them
    // leaves the array a permutation of 1 to 13, whose middle is 7.
    EXPECT_EQ(mean3(values), 4);
    EXPECT_EQ(mean13(values), 7);
    EXPECT_TRUE(std::is_sorted(values, values + 13));
}

TEST(QwdNoiseKernels, Blends)
{
    struct Case {
        int32_t a, b, blended;
    };
    // Halves round up: 0 and 255 average 127.5 and give 128. Swapping 100 and 200 must not change
    // the result.
    for (const Case c : {Case{100, 200, 150}, Case{200, 100, 150}, Case{0, 255, 128}, Case{50, 60, 55},
                         Case{10, 240, 125}, Case{0, 0, 0}, Case{255, 255, 255}, Case{93, 93, 93}}) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        int32_t y = c.b;
        myBlend(c.a, &y);
        EXPECT_EQ(y, c.blended);
        // The low bytes 0xAB and 0x12 must not reach the result: only the high bytes are averaged,
        // and the low byte comes out zero. For 0 and 255 that is 128 << 8 = 32768.
        int32_t wide = c.b << 8 | 0xAB;
        myBlend16(c.a << 8 | 0x12, &wide);
        EXPECT_EQ(wide, c.blended << 8);
        int32_t kept = c.b;
        noBlend(c.a, &kept);
        EXPECT_EQ(kept, c.b);
    }
}

TEST(QwdNoiseKernels, Arctangent)
{
    struct Case {
        float x, atan;
    };
    // At 1 and -1 the fraction itself is evaluated (0.785586; the folded
    // form would give 0.785210).
    for (const Case c : {Case{1.0f, 0.785586f}, Case{-1.0f, -0.785586f}, Case{2.0f, 1.10715f}, Case{-3.0f, -1.24905f},
                         Case{0.0f, 0.0f}, Case{0.5f, 0.463648f}}) {
        SCOPED_TRACE(c.x);
        // The tolerance is tight enough to tell the two forms at 1 apart, and also to reject the
        // true value of pi/4, 0.785398.
        EXPECT_NEAR(myAtan(c.x), c.atan, 5e-6f);
    }
}

}  // namespace
