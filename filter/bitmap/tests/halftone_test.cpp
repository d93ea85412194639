// Halftones: the worked examples, phases and wrapping against a reference
// written from the threshold grid, and bad dither records refused.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "filter/bitmap/halftone.h"

namespace filter::bitmap {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes record(int w, int h, const Bytes& thresholds)
{
    Bytes r{static_cast<uint8_t>(w >> 8),
            static_cast<uint8_t>(w),
            static_cast<uint8_t>(h >> 8),
            static_cast<uint8_t>(h),
            0xEE,
            0xEE};
    r.insert(r.end(), thresholds.begin(), thresholds.end());
    return r;
}

TEST(Halftone, WhiteNeverPrintsAndBlackAlwaysDoes)
{
    const Bytes bare = record(2, 1, {255, 0});
    const Bytes src{255, 255, 0, 0};
    uint8_t out = 0xFF;
    ASSERT_TRUE(MakeBareImage(bare, false, 4, 1, src.data(), &out, 0, 0, nullptr));
    EXPECT_EQ(out, 0x30) << "255 prints nowhere, even under a threshold of 255; 0 everywhere";

    const Bytes pgi = record(3, 1, {255, 255, 0});
    uint8_t levels = 0;
    ASSERT_TRUE(MakePGIImage(pgi, false, 2, 1, src.data(), &levels, 0, 0, nullptr));
    EXPECT_EQ(levels, 0x00);
    const Bytes black{0, 100};
    ASSERT_TRUE(MakePGIImage(pgi, false, 2, 1, black.data(), &levels, 0, 0, nullptr));
    EXPECT_EQ(levels, 0xE0) << "0 gives level 3, 100 level 2";
}

TEST(Halftone, InkGrayFromAnRGBSheetIsInvertedAndGammaApplies)
{
    const Bytes bare = record(1, 1, {0});
    const Bytes ink{255, 0};
    uint8_t out = 0;
    ASSERT_TRUE(MakeBareImage(bare, true, 2, 1, ink.data(), &out, 0, 0, nullptr));
    EXPECT_EQ(out, 0x80) << "full ink is a full dot";
    Bytes gamma(256);
    for (int i = 0; i < 256; ++i) {
        gamma[static_cast<size_t>(i)] = i == 255 ? 255 : 0;
    }
    const Bytes gray{200, 255};
    ASSERT_TRUE(MakeBareImage(bare, false, 2, 1, gray.data(), &out, 0, 0, gamma.data()));
    EXPECT_EQ(out, 0x80);
}

TEST(Halftone, RowsOfMostlyPaperGiveTheDotsOfTheReference)
{
    // Long runs of paper between marks, in ink-gray and gray rows, with a
    // gamma that keeps white white and one that does not.
    std::mt19937 rng(5);
    Bytes keeps(256);
    Bytes darkens(256);
    for (int v = 0; v < 256; ++v) {
        keeps[static_cast<size_t>(v)] = static_cast<uint8_t>(v == 255 ? 255 : v / 2);
        darkens[static_cast<size_t>(v)] = static_cast<uint8_t>(v * 3 / 4);
    }
    const struct {
        const char* label;
        bool rgbDrawing;
        const uint8_t* gamma;
    } cases[] = {{"gray", false, nullptr}, {"ink gray", true, nullptr}, {"gamma keeping white", true, keeps.data()},
                 {"gamma darkening white", false, darkens.data()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const int w = 5, h = 3, width = 203, lines = 7;
        Bytes t(static_cast<size_t>(w * h));
        for (auto& b : t) {
            b = static_cast<uint8_t>(rng() % 255);
        }
        const uint8_t paper = c.rgbDrawing ? 0x00 : 0xFF;
        Bytes src(static_cast<size_t>(width * lines), paper);
        for (auto& b : src) {
            if (rng() % 16 == 0) {
                b = static_cast<uint8_t>(rng());
            }
        }
        const size_t pitch = (width + 7) / 8;
        Bytes out(pitch * lines, 0xCC);
        ASSERT_TRUE(MakeBareImage(record(w, h, t), c.rgbDrawing, width, lines, src.data(), out.data(), 3, 1, c.gamma));
        for (int y = 0; y < lines; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t v = src[static_cast<size_t>(y * width + x)];
                v = c.rgbDrawing ? static_cast<uint8_t>(~v) : v;
                v = c.gamma != nullptr ? c.gamma[v] : v;
                const bool dot = v != 255 && v <= t[static_cast<size_t>(((1 + y) % h) * w + (3 + x) % w)];
                ASSERT_EQ((out[y * pitch + x / 8] >> (7 - x % 8) & 1) != 0, dot) << x << "," << y;
            }
        }
    }
}

TEST(Halftone, PhasesAndWrappingFollowTheThresholdGrid)
{
    std::mt19937 rng(3);
    for (int w : {1, 3, 5, 9}) {
        for (int h : {1, 2, 7}) {
            for (int x0 : {0, 2, 11}) {
                for (int y0 : {0, 5, 130}) {
                    SCOPED_TRACE(testing::Message() << w << "x" << h << " phase " << x0 << "," << y0);
                    Bytes t(static_cast<size_t>(w * h));
                    for (auto& b : t) {
                        b = static_cast<uint8_t>(rng());
                    }
                    const int width = 21, lines = 9;
                    Bytes src(static_cast<size_t>(width * lines));
                    for (auto& b : src) {
                        b = static_cast<uint8_t>(rng());
                    }
                    const size_t pitch = (width + 7) / 8;
                    Bytes out(pitch * lines, 0xCC);
                    ASSERT_TRUE(
                        MakeBareImage(record(w, h, t), false, width, lines, src.data(), out.data(), x0, y0, nullptr));
                    for (int y = 0; y < lines; ++y) {
                        for (int x = 0; x < width; ++x) {
                            const uint8_t v = src[static_cast<size_t>(y * width + x)];
                            const uint8_t th = t[static_cast<size_t>(((y0 + y) % h) * w + (x0 + x) % w)];
                            const bool dot = v != 255 && v <= th;
                            const bool got = (out[y * pitch + x / 8] >> (7 - x % 8) & 1) != 0;
                            ASSERT_EQ(got, dot) << x << "," << y;
                        }
                        EXPECT_EQ(out[y * pitch + pitch - 1] & 0x07, 0) << "padding bits clear";
                    }
                    if (w % 3 == 0) {
                        Bytes levels(((2 * width + 7) / 8) * lines, 0);
                        ASSERT_TRUE(MakePGIImage(record(w, h, t), false, width, lines, src.data(), levels.data(), x0,
                                                 y0, nullptr));
                        const size_t lp = (2 * width + 7) / 8;
                        for (int y = 0; y < lines; ++y) {
                            for (int x = 0; x < width; ++x) {
                                const uint8_t v = src[static_cast<size_t>(y * width + x)];
                                const int at = ((y0 + y) % h) * w + (3 * (x0 + x)) % w;
                                int level = 0;
                                for (int i = 0; v != 255 && i < 3; ++i) {
                                    level += v <= t[static_cast<size_t>(at + i)] ? 1 : 0;
                                }
                                ASSERT_EQ(levels[y * lp + x / 4] >> (6 - 2 * (x % 4)) & 3, level) << x << "," << y;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(Halftone, BadDitherRecordsAreRefusedAndNothingIsWritten)
{
    struct Case {
        const char* name;
        Bytes rec;
        bool multiLevel;
    };
    const Case cases[] = {
        {"zero width", record(0, 2, {}), false},
        {"zero height", record(2, 0, {}), false},
        {"multi-level width not a multiple of 3", record(4, 1, {1, 2, 3, 4}), true},
        {"thresholds past the end", record(4, 4, {1, 2, 3}), false},
        {"no header", Bytes{0, 1, 0}, false},
    };
    const Bytes src(8, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(isValidDitherRecord(c.rec, c.multiLevel));
        Bytes out(2, 0x5A);
        if (c.multiLevel) {
            EXPECT_FALSE(MakePGIImage(c.rec, false, 8, 1, src.data(), out.data(), 0, 0, nullptr));
        } else {
            EXPECT_FALSE(MakeBareImage(c.rec, false, 8, 1, src.data(), out.data(), 0, 0, nullptr));
        }
        EXPECT_EQ(out, (Bytes{0x5A, 0x5A}));
    }
    EXPECT_TRUE(isValidDitherRecord(record(3, 1, {1, 2, 3}), true));
}

// A job's matrix wider than 255 thresholds makes a record whose halftone
// reads the grid from the job's thresholds.
TEST(Halftone, AJobsMatrixMakesTheRecordTheHalftonesRead)
{
    Bytes thresholds(300, 0);
    thresholds[1] = 200;
    const Bytes r = ditherRecord(300, 1, thresholds);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 4), (Bytes{1, 44, 0, 1}));
    ASSERT_TRUE(isValidDitherRecord(r, true));
    const Bytes gray(8, 100);
    uint8_t out = 0;
    ASSERT_TRUE(MakeBareImage(r, false, 8, 1, gray.data(), &out, 0, 0, nullptr));
    EXPECT_EQ(out, 0x40);
}

}  // namespace
}  // namespace filter::bitmap
