// The mono spread's raster operations against the minterm rule, and its edge
// masks against the rules that build them.

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "mono_ref/mono_ref.h"
#include "render/mono/spread_masks.h"
#include "render/mono/spread_rops.h"

namespace render::mono {
namespace {

// The bits of 0xCC, 0xF0 and 0xAA run through all eight combinations of source, pattern and
// destination, so the result is the operation's truth table, which is its code. Code 0x5A is
// pattern XOR destination, and 0xF0 ^ 0xAA = 0x5A.
TEST(MonoSpreadRops, EveryCodeAppliedToTheOperandPatternsGivesItself)
{
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(logicalFuncTable[code](0xCC, 0xF0, 0xAA), code);
    }
}

TEST(MonoSpreadRops, EveryCodeFollowsTheMintermRuleOnEveryDot)
{
    std::mt19937 rng(84);
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        for (int i = 0; i < 64; ++i) {
            const auto s = static_cast<uint8_t>(rng()), p = static_cast<uint8_t>(rng()),
                       d = static_cast<uint8_t>(rng());
            // Built one dot at a time, so an entry that lets neighbouring bits affect each other
            // fails here even if it gives the right byte for the fixed patterns.
            uint8_t expected = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const bool on =
                    mono_ref::ropBit(static_cast<uint8_t>(code), (s >> bit) & 1, (p >> bit) & 1, (d >> bit) & 1);
                expected = static_cast<uint8_t>(expected | (on ? 1 << bit : 0));
            }
            ASSERT_EQ(logicalFuncTable[code](s, p, d), expected)
                << std::hex << int(s) << " " << int(p) << " " << int(d);
        }
    }
}

// A set of function pointers drops duplicates, so two codes sharing one function would leave fewer
// than 256.
TEST(MonoSpreadRops, TheEntriesAreDifferentFunctions)
{
    const std::set<GrayRop> entries(std::begin(logicalFuncTable), std::end(logicalFuncTable));
    EXPECT_EQ(entries.size(), 256u);
}

TEST(MonoSpreadMasks, FollowTheirRules)
{
    const uint8_t left[9] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};
    for (int n = 0; n <= 8; ++n) {
        EXPECT_EQ(LeftMask[n], left[n]);
        EXPECT_EQ(NotLeftMask[n], static_cast<uint8_t>(~left[n]));
    }
    // The end column e is exclusive: s 2, e 5 covers columns 2, 3 and 4, so entry 21 is 0x38. When
    // e <= s the loop adds nothing, leaving 0 inside and 0xFF in the complement.
    for (int s = 0; s < 8; ++s) {
        for (int e = 0; e < 8; ++e) {
            SCOPED_TRACE(testing::Message() << "s " << s << " e " << e);
            uint8_t inside = 0;
            for (int column = s; column < e; ++column) {
                inside = static_cast<uint8_t>(inside | 0x80 >> column);
            }
            EXPECT_EQ(BYTENotLeftMask[s * 8 + e], inside);
            EXPECT_EQ(BYTELeftMask[s * 8 + e], static_cast<uint8_t>(~inside));
        }
    }
    const uint8_t vertical[8] = {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE};
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(verticalMask[b], vertical[b]);
    }
}

}  // namespace
}  // namespace render::mono
