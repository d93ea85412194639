// The bounded bit writers: bit order, unit order and the capacity rule.

#include <gtest/gtest.h>

#include <vector>

#include "codec/bit_writer.h"
#include "test_codecs/plane_samples.h"

namespace codec {
namespace {

TEST(LsbBitWriter, SendsBitZeroFirstAndPadsTheLastByteWithZeros)
{
    std::vector<uint8_t> out(4, 0xEE);
    LsbBitWriter w(out.data(), 0, out.size());
    w.put(3, 3);   // 110
    w.put(63, 7);  // 1111110
    w.put(1, 2);   // 10
    w.flush();
    EXPECT_FALSE(w.failed());
    ASSERT_EQ(w.position(), 2u);
    const auto expected = test_codecs::bitsToBytes("110 1111110 10");
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 2), expected);
    EXPECT_EQ(out[2], 0xEE);
}

TEST(LsbBitWriter, StopsAtItsEndAndSaysSo)
{
    std::vector<uint8_t> out(3, 0);
    LsbBitWriter w(out.data(), 1, 2);
    w.put(0x1FDF, 13);
    w.flush();
    EXPECT_TRUE(w.failed());
    EXPECT_EQ(w.position(), 2u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 0);
}

TEST(WordBitWriter, StoresUnitsOfSixteenBitsHighByteFirst)
{
    std::vector<uint8_t> out(4, 0xEE);
    WordBitWriter w(out.data(), 0, out.size());
    w.put(0x2D, 6);
    w.put(0x3FF, 10);  // 16 bits pending: one unit
    w.put(1, 1);
    w.flush();
    EXPECT_FALSE(w.failed());
    ASSERT_EQ(w.position(), 4u);
    EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0xED, 0x00, 0x01}));
}

TEST(WordBitWriter, RefusesAUnitThatDoesNotFitWhole)
{
    std::vector<uint8_t> out(3, 0xEE);
    WordBitWriter w(out.data(), 0, 3);
    w.put(0xFFFF, 16);
    w.put(1, 1);
    w.flush();
    EXPECT_TRUE(w.failed());
    EXPECT_EQ(out[2], 0xEE);
}

}  // namespace
}  // namespace codec
