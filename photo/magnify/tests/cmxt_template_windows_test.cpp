// The edge-directed doubling and first tripling kernels, made from one
// template through the position maps, against the reference's kernels
// read through the orientation tables as written: a million seeded windows,
// each through one kernel and template case of each size in turn (31250
// windows for every pair), and every class through the selectors.
#include "magnify_ref/magnify_ref.h"
#include "photo/magnify/magnifiers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

namespace {

using Window = std::array<unsigned char, 25>;
using EdgeKernel = void (*)(int, int, int, const unsigned char*, const unsigned char*, int*);
constexpr EdgeKernel kEdge2[8] = {edgeMxt2_0, edgeMxt2_1, edgeMxt2_2, edgeMxt2_3,
                                  edgeMxt2_4, edgeMxt2_5, edgeMxt2_6, edgeMxt2_7};
constexpr EdgeKernel kEdge3[8] = {edgeMxt3_0, edgeMxt3_1, edgeMxt3_2, edgeMxt3_3,
                                  edgeMxt3_4, edgeMxt3_5, edgeMxt3_6, edgeMxt3_7};
constexpr int kClasses[] = {0, 1, 3, 4, 9, 10, 99, 2};

TEST(CmxtTemplateWindows, TemplateKernelsEqualTheWrittenOutOnes)
{
    std::mt19937 random(26102104);
    std::uniform_int_distribution<int> byte(0, 255);
    int classesSeen[100] = {};
    int fewSeen[2] = {};
    for (int trial = 0; trial < 1000000; ++trial) {
        // Guide values from 1 to 8 levels, one of them often the threshold
        // itself, so every side test flips and the level count runs both
        // ways; channel values at random.
        int levels[8];
        for (int& level : levels)
            level = byte(random);
        const int levelCount = 1 + static_cast<int>(random() % 8);
        Window guide, channel;
        for (size_t p = 0; p < 25; ++p) {
            guide[p] = static_cast<unsigned char>(levels[random() % static_cast<unsigned>(levelCount)]);
            channel[p] = static_cast<unsigned char>(byte(random));
        }
        int threshold = -1, patternClass = -1, direction = -1, fewLevels = -1;
        calc_value(guide.data(), &threshold, &patternClass, &direction, &fewLevels);
        int wantThreshold = -1, wantClass = -1, wantDirection = -1, wantFew = -1;
        magnify_ref::calcValue(guide.data(), &wantThreshold, &wantClass, &wantDirection, &wantFew);
        ASSERT_EQ(threshold, wantThreshold) << trial;
        ASSERT_EQ(patternClass, wantClass) << trial;
        ASSERT_EQ(direction, wantDirection) << trial;
        ASSERT_EQ(fewLevels, wantFew) << trial;
        ++classesSeen[patternClass];
        ++fewSeen[fewLevels];
        if (trial % 3 == 0)
            threshold = guide[random() % 25];  // a guide value equal to the threshold is dark
        const int k = trial % 8, templateCase = trial / 8 % 4;
        int got[9], want[9];
        kEdge2[k](templateCase, k, threshold, guide.data(), channel.data(), got);
        magnify_ref::edgeKernel(2, k, templateCase, k, threshold, guide.data(), channel.data(), want);
        ASSERT_EQ(std::memcmp(got, want, 4 * sizeof(int)), 0)
            << "doubling kernel " << k << " case " << templateCase << " trial " << trial;
        kEdge3[k](templateCase, k, threshold, guide.data(), channel.data(), got);
        magnify_ref::edgeKernel(3, k, templateCase, k, threshold, guide.data(), channel.data(), want);
        ASSERT_EQ(std::memcmp(got, want, 9 * sizeof(int)), 0)
            << "tripling kernel " << k << " case " << templateCase << " trial " << trial;
        // The selectors, for the window's own class and for any class and direction.
        for (const auto& [c, d] :
             {std::pair{patternClass, direction}, std::pair{kClasses[random() % 8], static_cast<int>(random() % 8)}}) {
            Mxt2(c, d, threshold, guide.data(), channel.data(), got);
            magnify_ref::mxt(2, c, d, threshold, guide.data(), channel.data(), want);
            ASSERT_EQ(std::memcmp(got, want, 4 * sizeof(int)), 0) << "Mxt2 class " << c << " trial " << trial;
            Mxt3(c, d, threshold, guide.data(), channel.data(), got);
            magnify_ref::mxt(3, c, d, threshold, guide.data(), channel.data(), want);
            ASSERT_EQ(std::memcmp(got, want, 9 * sizeof(int)), 0) << "Mxt3 class " << c << " trial " << trial;
        }
    }
    for (int c : {0, 1, 3, 4, 9, 10, 99})
        EXPECT_GT(classesSeen[c], 0) << "class " << c;
    EXPECT_GT(fewSeen[0], 0);
    EXPECT_GT(fewSeen[1], 0);
}

}  // namespace
