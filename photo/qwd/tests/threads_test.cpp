// Corrections of two jobs on two threads: each equals the job run alone
// (run once more under ThreadSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

#include "enhance_fixture.h"
#include "photo/qwd/enhance.h"
#include "photo/qwd/sharpness.h"

namespace {

using namespace photo::qwd;
using qwd_test::Enhancement;

// A job's output on two threads at once equals its output alone.
template <typename Run>
void expectSameOnTwoThreads(const Run& run)
{
    // Both threads call the same run object, so it must not change shared state; each call writes
    // to its own vector.
    std::vector<uint8_t> alone, first, second;
    run(alone);
    std::thread a([&] { run(first); });
    std::thread b([&] { run(second); });
    a.join();
    b.join();
    // The vectors may be read only after both joins, since the threads write to them until then.
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}

TEST(QwdThreads, TwoEnhancementsOnTwoThreadsMatchOneAlone)
{
    const auto run = [](std::vector<uint8_t>& out) {
        // The record is built inside the lambda, so each thread works on its own tables.
        Enhancement x(300);
        x.m.contrastAmount = 12;
        x.m.skinShift[1] = 8;
        x.m.lusterLevel = 13;
        x.m.saturationGain[2] = 20;
        ASSERT_EQ(x.build(), 0);
        x.b.rowBytes = 900;
        std::vector<uint8_t> line(900);
        for (int32_t row = 0; row < 50; ++row) {
            for (size_t i = 0; i < line.size(); ++i) {
                line[i] = uint8_t(i * 7 + size_t(row) * 13);
            }
            // Input and output are the same buffer: the row is corrected in place.
            ASSERT_EQ(photo_create_enhance(&x.b, &x.p, &x.e, line.data(), line.data()), 0);
            out.insert(out.end(), line.begin(), line.end());
        }
    };
    expectSameOnTwoThreads(run);
}

TEST(QwdThreads, TwoSharpnessWindowsMatchOneAlone)
{
    const auto run = [](std::vector<uint8_t>& out) {
        Enhancement x(64);
        x.m.sharpAmount = 4;
        x.m.sharpLimit = 2;
        ASSERT_EQ(x.build(), 0);
        x.b.rowBytes = 64 * 3;
        std::vector<std::vector<uint8_t>> rows(12, std::vector<uint8_t>(64 * 3));
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t i = 0; i < rows[y].size(); ++i) {
                // i / 3 is the pixel index, so the three bytes of a pixel are equal and the rows
                // are grey.
                rows[y][i] = uint8_t((i / 3 * 29 + y * 61) % 256);
            }
        }
        const auto window = [&](int32_t y) {
            std::array<const void*, 5> w{};
            for (int32_t k = 0; k < 5; ++k) {
                // Rows beyond the edge repeat the edge row: y = 0 gives rows 0, 0, 0, 1, 2 and y =
                // 11 gives 9, 10, 11, 11, 11.
                w[size_t(k)] = rows[size_t(std::clamp(y - 2 + k, 0, 11))].data();
            }
            return w;
        };
        // The window of row 0 primes the record before the rows are corrected in order from 0.
        ASSERT_EQ(photo_create_initEnhanceSharpness(&x.b, &x.e, window(0).data()), 0);
        std::vector<uint8_t> line(64 * 3);
        for (int32_t y = 0; y < 12; ++y) {
            ASSERT_EQ(photo_create_enhanceSharpness(&x.b, &x.p, &x.e, window(y).data(), line.data()), 0);
            out.insert(out.end(), line.begin(), line.end());
        }
    };
    expectSameOnTwoThreads(run);
}

}  // namespace
