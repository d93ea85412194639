// Band smoothing: the block checks, the 2 x 2 and 4 x 4 rules.

#include <gtest/gtest.h>

#include <vector>

#include "render/image/smoothing.h"

namespace render::image {
namespace {

TEST(Smoothing, MeasuresAreTakenFromTheTopLeft)
{
    struct Case {
        std::vector<uint8_t> block;  // TL, TR, BL, BR
        int32_t threshold;
        int32_t check;
    };
    const std::vector<Case> cases{
        {{10, 11, 12, 10}, 2, kBlockNear},
        {{10, 11, 12, 10}, 1, kBlockDiffers},
        // A pairwise rule would refuse |TR - BL| = 4; these measures accept it.
        {{10, 12, 8, 10}, 2, kBlockNear},
        {{7, 7, 7, 7}, 0, kBlockFlat},
        {{10, 10, 10, 13}, 2, kBlockDiffers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.block[0]) << "," << int(c.block[1]) << "," << int(c.block[2]) << ","
                                        << int(c.block[3]) << " t " << c.threshold);
        EXPECT_EQ(gCheck2x2(&c.block[0], &c.block[2], c.threshold), c.check);
        const int32_t up[2] = {c.block[0], c.block[1]};
        const int32_t low[2] = {c.block[2], c.block[3]};
        EXPECT_EQ(Check2x2(up, low, c.threshold), c.check);
    }
}

TEST(Smoothing, TwoByTwoFlattensNearBlocksAndLeavesTheOddColumn)
{
    // width 5: the fifth column is never touched.
    std::vector<uint8_t> gray{10, 12, 50, 90, 77,  //
                              8,  10, 51, 91, 78};
    BR_Reduction2x2Gray(5, 2, gray.data(), 2);
    EXPECT_EQ(gray, (std::vector<uint8_t>{10, 10, 50, 90, 77, 10, 10, 51, 91, 78}));
}

TEST(Smoothing, ColourBlocksTakeTheWholeTopLeftWord)
{
    // Equal luminance, different words: flat by the check, copied all the same.
    const uint32_t a = 0x11000000u | 0x000080u;
    std::vector<uint32_t> px{a, a, a, a | 0x22000000u};
    BR_Reduction2x2inBand(2, 2, 2, px.data(), 0);
    EXPECT_EQ(px, (std::vector<uint32_t>(4, a)));
    std::vector<uint32_t> far{0x000000u, 0xFFFFFFu, 0x000000u, 0x000000u};
    BR_Reduction2x2(2, 2, far.data(), 65536);
    EXPECT_EQ(far[1], 0xFFFFFFu);
}

TEST(Smoothing, FourByFourJoinsNearCornersOnly)
{
    auto block = [](uint8_t ul, uint8_t ur, uint8_t ll, uint8_t lr) {
        return std::vector<uint8_t>{ul, ul, ur, ur, ul, ul, ur, ur, ll, ll, lr, lr, ll, ll, lr, lr};
    };
    auto kept = block(10, 10, 10, 13);
    const auto before = kept;
    BR_Reduction4x4Gray(4, 4, kept.data(), 2);
    EXPECT_EQ(kept, before);

    auto joined = block(10, 12, 8, 10);
    BR_Reduction4x4Gray(4, 4, joined.data(), 2);
    EXPECT_EQ(joined, std::vector<uint8_t>(16, 10));

    // Sub-blocks near but not flat are flattened first, then joined.
    std::vector<uint8_t> rough{10, 11, 11, 12, 11, 10, 12, 12, 9, 9, 10, 10, 9, 8, 10, 11};
    BR_Reduction4x4GrayinBand(4, 4, 4, rough.data(), 2);
    EXPECT_EQ(rough, std::vector<uint8_t>(16, 10));
}

}  // namespace
}  // namespace render::image
