// The REP coder's worked examples, its carried state, margin and padding,
// each decoded back through the reference decoder.

#include <gtest/gtest.h>

#include <vector>

#include "codec/rep_plane.h"
#include "codec/results.h"
#include "test_codecs/band_plane_decoders.h"
#include "test_codecs/plane_samples.h"

namespace codec::band {
namespace {

using Bytes = std::vector<uint8_t>;

// Codes small planes with the REP coder, compares the result, bytes and line table with worked
// values, and decodes streams back. Some tests go through rep, which sets up the buffers and
// returns them in a Coded; others call the coder directly to shape the buffers themselves. A line
// is coded only where a full margin fits, and the table keeps its length before padding, high byte
// first. The mode state carries over from one line to the next.
struct Coded {
    int32_t result = kCodecFailed;
    Bytes out;
    Bytes table;
};

Coded rep(const Bytes& plane, uint32_t W, uint32_t H, size_t capacity = 0)
{
    Coded c;
    // Capacity 0 asks for the default size, so a real capacity of 0 cannot be tested through this
    // helper.
    c.out.assign(capacity != 0 ? capacity : 2 * (W + 8) * H + 64, 0xEE);
    c.table.assign(2 * H, 0xEE);
    Bytes zero(W, 0xEE);
    c.result = REPComp_VIP2(plane.data(), W, H, c.out.data(), c.out.size(), zero.data(), zero.size(), c.table.data());
    if (c.result >= 0) {
        c.out.resize(static_cast<size_t>(c.result));
    }
    return c;
}

TEST(RepPlane, CodesTheWorkedPlanesAndDecodesThemBack)
{
    const struct {
        const char* name;
        Bytes plane;
        uint32_t W;
        uint32_t H;
        Bytes out;
        Bytes table;
    } cases[] = {
        {"8 x 2: zeros then fives",
         {0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5},
         8,
         2,
         {0x7E, 0, 0, 0, 0, 0, 0, 0, 0x97, 0xFE, 0x00, 0, 0, 0, 0, 0},
         {0, 1, 0, 3}},
        {"4 x 2: 07 07 09 09 twice",
         {7, 7, 9, 9, 7, 7, 9, 9},
         4,
         2,
         {0x97, 0x97, 0x02, 0, 0, 0, 0, 0, 0xFB, 0x01, 0, 0, 0, 0, 0, 0},
         {0, 3, 0, 2}},
        // The copy run leaves the state at 2: 7E on every line.
        {"all zero",
         Bytes(24, 0),
         8,
         3,
         {0x7E, 0, 0, 0, 0, 0, 0, 0, 0x7E, 0, 0, 0, 0, 0, 0, 0, 0x7E, 0, 0, 0, 0, 0, 0, 0},
         {0, 1, 0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Coded coded = rep(c.plane, c.W, c.H);
        ASSERT_EQ(coded.result, static_cast<int32_t>(c.out.size()));
        EXPECT_EQ(coded.out, c.out);
        EXPECT_EQ(coded.table, c.table);
        const auto decoded = test_codecs::decodeRep(coded.out, coded.table, c.W, c.H);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, c.plane);
    }
}

TEST(RepPlane, CarriesTheModeStateIntoTheNextLine)
{
    // Line 0 ends in state 4, so line 1's copy run starts with 110, not 0.
    const Coded coded = rep({7, 7, 9, 9, 7, 7, 9, 9}, 4, 2);
    ASSERT_EQ(coded.result, 16);
    EXPECT_EQ(coded.out[8], 0xFB);  // 110 1111110
}

TEST(RepPlane, CopiesFromAboveBeforeRepeatingTheRecentValue)
{
    // Line 1 equals line 0; its samples also equal the recent value.
    const Bytes plane{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    const Coded coded = rep(plane, 8, 2);
    ASSERT_GT(coded.result, 0);
    // Decoding alone would not show a change of preference, since a run of the recent value gives
    // the same samples; this byte does.
    EXPECT_EQ(coded.out[8], 0xFB);  // copy run 110 in state 4, then -128
    const auto decoded = test_codecs::decodeRep(coded.out, coded.table, 8, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, plane);
}

TEST(RepPlane, NoLineNeedsMoreThanTheMargin)
{
    for (uint32_t W : {1u, 2u, 3u, 5u, 8u, 31u, 64u, 620u}) {
        for (auto kind :
             {test_codecs::PlaneKind::Smooth, test_codecs::PlaneKind::Noisy, test_codecs::PlaneKind::Alternating}) {
            SCOPED_TRACE(testing::Message() << W << " kind " << static_cast<int>(kind));
            const uint32_t H = 16;
            const Bytes plane = test_codecs::makePlane(kind, W, H, W);
            const Coded coded = rep(plane, W, H, 8 * (2 * (W + 8) * H / 8 + 64));
            ASSERT_GT(coded.result, 0);
            // The room check before a line counts on this bound: a line longer than its margin
            // could run past the capacity.
            for (uint32_t i = 0; i < H; ++i) {
                const size_t length = static_cast<size_t>(coded.table[2 * i]) << 8 | coded.table[2 * i + 1];
                EXPECT_LE(length, repLineMargin(W));
            }
        }
    }
}

// One line passes because its margin of 3 fits in 8, and padding moves the position to 8. A second
// would need 8 + 3 = 11 bytes and is refused.
TEST(RepPlane, WidthOneWithCapacityEightFitsOneLineButNotTwo)
{
    EXPECT_EQ(repLineMargin(1), 3u);
    EXPECT_EQ(rep({0x42}, 1, 1, 8).result, 8);
    EXPECT_EQ(rep({0x42, 0x43}, 1, 2, 8).result, kCodecFailed);
}

// The zeros would code to far less than 64 bytes, but the margin is checked first. In unsigned
// arithmetic 64 - 113 would wrap to a huge limit and let the line through.
TEST(RepPlane, MarginAboveCapacityFailsInsteadOfWrapping)
{
    // M = 14 x 65 / 8 = 113 exceeds the capacity.
    EXPECT_EQ(rep(Bytes(64, 0), 64, 1, 64).result, kCodecFailed);
}

// Output and table have room for both lines, so only the zero line can cause the refusals: a null
// one, then 7 bytes for W = 8, then 31 where gray needs 4 x 8 = 32.
TEST(RepPlane, RefusesNoZeroLineAndAShortOne)
{
    const Bytes plane(16, 3);
    Bytes out(64);
    Bytes table(4);
    Bytes zero(7);
    EXPECT_EQ(REPComp_VIP2(plane.data(), 8, 2, out.data(), out.size(), nullptr, 8, table.data()), kCodecFailed);
    EXPECT_EQ(REPComp_VIP2(plane.data(), 8, 2, out.data(), out.size(), zero.data(), zero.size(), table.data()),
              kCodecFailed);
    Bytes gray(4 * 8 - 1);
    Bytes pixels(4 * 16, 3);
    EXPECT_EQ(REPComp_VIP2Gray(pixels.data(), 8, 2, out.data(), out.size(), gray.data(), gray.size(), table.data(), 0),
              kCodecFailed);
}

TEST(RepPlane, HeightZeroCodesNothing)
{
    Bytes zero(8, 0xEE);
    Bytes out(8, 0xEE);
    Bytes table(2, 0xEE);
    const Bytes plane(8, 1);
    EXPECT_EQ(REPComp_VIP2(plane.data(), 8, 0, out.data(), out.size(), zero.data(), zero.size(), table.data()), 0);
    EXPECT_EQ(out, Bytes(8, 0xEE));
    EXPECT_EQ(table, Bytes(2, 0xEE));
}

TEST(RepPlane, NBitAndReverseFormsClearTheZeroLine)
{
    // The 0xEE fill is renewed before each call, so a cleared line is the work of that call. The
    // plain form at the end leaves the buffer as it was.
    const Bytes plane(16, 0x80);
    Bytes out(64);
    Bytes table(4);
    Bytes zero(8, 0xEE);
    ASSERT_GT(REPComp_VIP2Nbit(plane.data(), 8, 2, out.data(), out.size(), zero.data(), zero.size(), table.data(), 4),
              0);
    EXPECT_EQ(zero, Bytes(8, 0));
    zero.assign(8, 0xEE);
    ASSERT_GT(REPComp_VIP2REVERSE(plane.data(), 8, 2, out.data(), out.size(), zero.data(), zero.size(), table.data()),
              0);
    EXPECT_EQ(zero, Bytes(8, 0));
    zero.assign(8, 0xEE);
    ASSERT_GT(REPComp_VIP2(plane.data(), 8, 2, out.data(), out.size(), zero.data(), zero.size(), table.data()), 0);
    EXPECT_EQ(zero, Bytes(8, 0xEE));
}

TEST(RepGray, PadsOnlyUpToTheSpaceCheckPosition)
{
    // W = 4: M = 8. Capacity 20: space check at 12. Line 0's literals are
    // padded to 8; line 1 starts at 8 (8 + 8 <= 20) and, ending past 12, is
    // not padded.
    const uint32_t W = 4;
    Bytes pixels(4 * W * 2);
    const uint8_t lane[8] = {0x10, 0x90, 0x20, 0xA0, 0x31, 0xB5, 0x47, 0xC9};
    for (size_t i = 0; i < 8; ++i) {
        pixels[4 * i] = lane[i];
    }
    Bytes out(20, 0xEE);
    Bytes table(4);
    Bytes zero(4 * W);
    const int32_t result =
        REPComp_VIP2Gray(pixels.data(), W, 2, out.data(), out.size(), zero.data(), zero.size(), table.data(), 0);
    ASSERT_GT(result, 8);
    const size_t line1 = static_cast<size_t>(table[2]) << 8 | table[3];
    EXPECT_EQ(static_cast<size_t>(result), 8 + line1);
    out.resize(static_cast<size_t>(result));
    const auto decoded = test_codecs::decodeRep(out, table, W, 2, size_t{20});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, Bytes(lane, lane + 8));
}

}  // namespace
}  // namespace codec::band
