// Corrections of two jobs on two threads: each equals the job run alone
// (run once more under ThreadSanitizer).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "enhance_fixture.h"
#include "photo/qwd/enhance.h"

namespace {

using namespace photo::qwd;
using qwd_test::Enhancement;

TEST(QwdThreads, TwoEnhancementsOnTwoThreadsMatchOneAlone)
{
    const auto run = [](std::vector<uint8_t>& out) {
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
            ASSERT_EQ(photo_create_enhance(&x.b, &x.p, &x.e, line.data(), line.data()), 0);
            out.insert(out.end(), line.begin(), line.end());
        }
    };
    std::vector<uint8_t> alone, first, second;
    run(alone);
    std::thread a([&] { run(first); });
    std::thread b([&] { run(second); });
    a.join();
    b.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}

}  // namespace
