// The thinning table against the run rule with its seven listed bytes, and
// the pass keeping no dot a row lacks on random bands of every width class.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "codec/edge_thinning.h"

namespace codec {
namespace {

TEST(EdgeThinning, TheTableKeepsTheRightmostDotOfEveryRunBarSevenBytes)
{
    const std::map<int, int> listed{{0x56, 0x54}, {0x89, 0x81}, {0x8A, 0x82}, {0x9C, 0x94},
                                    {0x9D, 0x95}, {0x9E, 0x92}, {0x9F, 0x91}};
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        int ends = 0;
        for (int bit = 7; bit >= 0; --bit) {
            const bool on = (b >> bit & 1) != 0;
            const bool nextOn = bit > 0 && (b >> (bit - 1) & 1) != 0;
            if (on && !nextOn) {
                ends |= 1 << bit;
            }
        }
        const auto it = listed.find(b);
        EXPECT_EQ(kEdgeConv[static_cast<size_t>(b)], it == listed.end() ? ends : it->second);
        EXPECT_EQ(kEdgeConv[static_cast<size_t>(b)] & ~b, 0) << "a kept dot the byte lacks";
    }
}

TEST(EdgeThinning, NoRowGainsADot)
{
    std::mt19937 rng(4242);
    // Widths below, at and past the sixteen-byte step of the vector loop.
    for (size_t rowBytes : {1, 16, 17, 33, 40}) {
        SCOPED_TRACE(rowBytes);
        const size_t rows = 8;
        std::vector<uint8_t> band(rowBytes * (rows + 1));
        for (uint8_t& b : band) {
            b = static_cast<uint8_t>(rng());
        }
        // Every byte that once gained a dot, in every row of a group.
        for (size_t j = 0; j < rowBytes && j < 4; ++j) {
            band[j] = 0x89;
            band[rowBytes + j] = 0x8A;
        }
        const std::vector<uint8_t> before = band;
        thinEdges(band.data(), rowBytes, rows, band.data() + rows * rowBytes, nullptr);
        for (size_t i = 0; i < rows * rowBytes; ++i) {
            EXPECT_EQ(band[i] & ~before[i], 0) << "byte " << i;
        }
    }
}

}  // namespace
}  // namespace codec
