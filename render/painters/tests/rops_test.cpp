// The raster operations against the bit rule: every code on fixed-seed
// operand sets (a million a code in the run labelled slow) in gray and RGBX, the attribute rule at chosen
// attributes, and the named edge cases.

#include <gtest/gtest.h>

#include <random>

#include "render/painters/rop_names.h"
#include "render/painters/rops.h"
#include "render_standin/reference_painters.h"
#include "test_support/test_rounds.h"

namespace render::painters {
namespace {

namespace ref = render_standin::reference;

// Compares the gray and RGBX operation tables with a reference that works from the code, using
// random operands, a small grid of chosen ones and results written out by hand. The operand order
// throughout is source, pattern, destination, and the RGBX form takes an attribute as its fourth
// argument. The low 24 bits of an RGBX result follow the code bit by bit, while the top byte comes
// from either the attribute or the destination, depending on the operation and its operands.
TEST(Rops, NamesGiveTheirCodesInBothForms)
{
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(kRopNames[code]);
        // At bit i these three operands spell i in binary, pattern first, then source, then
        // destination. Bit 5 has pattern 1, source 0 and destination 1, so it picks bit 5 of the
        // code, and the whole result is the code itself.
        EXPECT_EQ(graylogicalFuncTable[code](0xCC, 0xF0, 0xAA), code);
        EXPECT_EQ(logicalFuncTable[code](0xCCCCCC, 0xF0F0F0, 0xAAAAAA, 0) & 0xFFFFFFu, code * 0x010101u);
    }
}

TEST(Rops, EveryCodeFollowsTheBitRule)
{
    std::mt19937 random(51);
    // Black and white operands hit the conditional attribute rules.
    const auto operand = [&random] {
        // One draw in eight gives black and one gives white, which purely random 24-bit values
        // would almost never hit. The top byte stays random, so it must not disturb those rules.
        const uint32_t pick = random() % 8;
        const uint32_t top = random() & 0xFF000000u;
        return top | (pick == 0 ? 0u : pick == 1 ? 0xFFFFFFu : random() & 0xFFFFFFu);
    };
    const int kPerCode = test_support::scaledRounds(40000);
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(kRopNames[code]);
        int bad = 0;
        // Gives up on a code after three mismatches, so a broken operation does not flood the log.
        for (int i = 0; i < kPerCode && bad < 3; ++i) {
            const uint32_t s = operand(), p = operand(), d = operand(), a = random() & 0xFF000000u;
            const auto c = static_cast<uint8_t>(code);
            if (logicalFuncTable[code](s, p, d, a) != ref::rop(c, s, p, d, a) ||
                graylogicalFuncTable[code](uint8_t(s), uint8_t(p), uint8_t(d)) !=
                    ref::grayRop(c, uint8_t(s), uint8_t(p), uint8_t(d))) {
                ADD_FAILURE() << std::hex << "s " << s << " p " << p << " d " << d << " a " << a;
                ++bad;
            }
        }
    }
}

TEST(Rops, AttributeRuleHoldsAtChosenAttributes)
{
    const uint32_t operands[] = {0, 0xFFFFFF, 0x000001, 0x12345678, 0xFF000000, 0x80FFFFFF};
    // Unlike the random run, these attributes have an empty top byte and two of them carry low
    // bits, which shows how such bits enter the result.
    for (uint32_t a : {0x00000000u, 0x00FFFFFFu, 0x00000001u}) {
        const uint32_t attribute = a;
        for (int code = 0; code < 256; ++code) {
            SCOPED_TRACE(kRopNames[code]);
            for (uint32_t s : operands) {
                for (uint32_t p : operands) {
                    for (uint32_t d : operands) {
                        ASSERT_EQ(logicalFuncTable[code](s, p, d, attribute),
                                  ref::rop(uint8_t(code), s, p, d, attribute))
                            << std::hex << s << " " << p << " " << d << " " << attribute;
                    }
                }
            }
        }
    }
}

TEST(Rops, EdgeCases)
{
    constexpr uint32_t kA = 0x5A000000u;
    EXPECT_EQ(graylogicalFuncTable[0x00](1, 2, 3), 0);
    EXPECT_EQ(graylogicalFuncTable[0xFF](1, 2, 3), 255);
    EXPECT_EQ(graylogicalFuncTable[0xCC](1, 2, 3), 1);
    EXPECT_EQ(graylogicalFuncTable[0xF0](1, 2, 3), 2);
    EXPECT_EQ(graylogicalFuncTable[0xAA](1, 2, 3), 3);
    EXPECT_EQ(logicalFuncTable[0x00](0x11123456, 0x22FFFFFF, 0x33ABCDEF, kA), kA);
    EXPECT_EQ(logicalFuncTable[0xFF](0x11123456, 0x22FFFFFF, 0x33ABCDEF, kA), kA | 0xFFFFFFu);
    EXPECT_EQ(logicalFuncTable[0xCC](0x11123456, 0, 0x33ABCDEF, kA), kA | 0x123456u);
    // The destination comes back whole, with its own top byte 0x33 in place of the attribute's
    // 0x5A.
    EXPECT_EQ(logicalFuncTable[0xAA](0x11123456, 0, 0x33ABCDEF, kA), 0x33ABCDEFu);
    EXPECT_EQ(logicalFuncTable[0x5A](0, 0x00F0F0F0, 0x33ABCDEF, kA), 0x33000000u | (0xABCDEFu ^ 0xF0F0F0u));
    // A white source leaves the destination unchanged under AND, so its top byte is kept; the next
    // case, with a source that is not white, takes the attribute.
    EXPECT_EQ(logicalFuncTable[0x88](0x00FFFFFF, 0, 0x33ABCDEF, kA), 0x33ABCDEFu);
    EXPECT_EQ(logicalFuncTable[0x88](0x00FF00FF, 0, 0x33ABCDEF, kA), kA | (0xABCDEFu & 0xFF00FFu));
    EXPECT_EQ(logicalFuncTable[0xEE](0, 0, 0x33ABCDEF, kA), 0x33ABCDEFu);
    // ABCDEF already has its lowest bit set, so the colour does not change, yet the attribute is
    // taken: the rule looks at the source and not at the result.
    EXPECT_EQ(logicalFuncTable[0xEE](1, 0, 0x33ABCDEF, kA), kA | 0xABCDEFu);
    EXPECT_EQ(logicalFuncTable[0x15](0, 0x123456, 0x33ABCDEF, kA), 0x33000000u | (~0xABCDEFu & 0xFFFFFFu));
    EXPECT_EQ(logicalFuncTable[0x15](5, 0, 0x33ABCDEF, kA), kA | (~0xABCDEFu & 0xFFFFFFu));
    // The colour is again unchanged, but this operation takes the attribute even with white
    // operands, unlike 0x88 above.
    EXPECT_EQ(logicalFuncTable[0xA8](0xFFFFFF, 0xFFFFFF, 0x33ABCDEF, kA), kA | 0xABCDEFu);
}

}  // namespace
}  // namespace render::painters
