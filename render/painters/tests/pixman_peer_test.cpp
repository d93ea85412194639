// Solid pattern copies of poly-rasters and vertical lines against pixman's
// fill of the same rectangles with the attribute byte in the alpha byte.

#include <pixman.h>

#include "painter_fixture.h"

namespace render::painters::testing {
namespace {

TEST(PixmanPeer, SolidPatternCopiesEqualPixmanFills)
{
    std::mt19937 random(5412);
    for (int round = 0; round < 200; ++round) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 700);
        const int32_t rows = 1 + static_cast<int32_t>(random() % 64);
        Bands bands(2, width, rows, true, random);
        State state = randomState(random, true, PatternState::None, 0xF0);
        bands.apply(state);
        CRGBXEnvironment* env = bands[0].GetColourEnv();
        const uint32_t value = env->GetAttribute(kAttrSelected) | (env->GetPatFGColorPack() & 0xFFFFFFu);
        auto* peer = reinterpret_cast<uint32_t*>(bands[1].GetBuf());
        const int stride = bands[1].GetRowWords();
        std::vector<PcodeLsetData> runs;
        for (int i = static_cast<int>(random() % 65); i > 0; --i) {
            const auto x = static_cast<uint16_t>(random() % static_cast<uint32_t>(width));
            const auto n = static_cast<uint16_t>(1 + random() % static_cast<uint32_t>(std::min(width - x, 200)));
            runs.push_back(PcodeLsetData{static_cast<uint8_t>(random() % static_cast<uint32_t>(rows)), x, n});
            ASSERT_TRUE(pixman_fill(peer, stride, 32, x, runs.back().row, n, 1, value));
        }
        std::vector<PcodeVsetData> lines;
        for (int i = static_cast<int>(random() % 129); i > 0; --i) {
            const auto top = static_cast<uint8_t>(random() % static_cast<uint32_t>(rows));
            const auto h = static_cast<uint8_t>(1 + random() % static_cast<uint32_t>(rows - top));
            lines.push_back(PcodeVsetData{top, h, static_cast<uint16_t>(random() % static_cast<uint32_t>(width))});
            ASSERT_TRUE(pixman_fill(peer, stride, 32, lines.back().x, top, 1, h, value));
        }
        IMCPolyRaster p{0, static_cast<uint16_t>(runs.size()), runs.data()};
        IMCVerticalLine v{0, static_cast<uint8_t>(lines.size()), lines.data()};
        imPolyRasterSpread(defaultContext(), &bands[0], env, &p);
        imVerticalSpread(defaultContext(), &bands[0], env, &v);
        ASSERT_EQ(std::memcmp(bands[0].GetBuf(), bands[1].GetBuf(), static_cast<size_t>(bands[0].GetLength())), 0)
            << "round " << round;
    }
}

}  // namespace
}  // namespace render::painters::testing
