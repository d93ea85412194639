#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/tint_block_codecs.h"
#include "test_support/tint_block_test_support.h"

namespace {

using tintblock_test::bitsToBytes;
using tintblock_test::BitWriter;
using tintblock_test::Bytes;

std::pair<int32_t, Bytes> decode(const Bytes& stream, uint32_t width, uint32_t height, int32_t bytesPerPixel = 1)
{
    const unsigned channels = bytesPerPixel == 3 || bytesPerPixel == 4 ? static_cast<unsigned>(bytesPerPixel) : 1;
    Bytes out(size_t{width} * height * channels, 0xEE);
    Bytes work(size_t{width} * channels + 1, 0xEE);
    const int32_t rc = decompress30(stream.data(), static_cast<uint32_t>(stream.size()), width, height, out.data(),
                                    work.data(), bytesPerPixel);
    return {rc, out};
}

TEST(Decompress30, LiteralRunThenForcedRun)
{
    // Literal run (mode 2), category 1 with bit 1, escape; the forced run
    // of the last value takes the rest of the row.
    const auto [rc, image] = decode(bitsToBytes("11110 00 1 1111111 1111110"), 6, 1);
    ASSERT_EQ(rc, 6);
    EXPECT_EQ(image, Bytes(6, 1));
}

TEST(Decompress30, RunOf255ThenLongEndsAfter255)
{
    // Mode 2 code 3: run of the last value (255 at the start); 255 then long.
    BitWriter w;
    w.code("110 111110");
    w.put(127, 7);
    w.code("1111110");
    w.code("0 1111110");  // keep run over the rest: zeros in the first row
    const auto [rc, image] = decode(w.bytes(), 300, 1);
    ASSERT_EQ(rc, 300);
    for (uint32_t x = 0; x < 300; ++x) {
        ASSERT_EQ(image[x], x < 255 ? 255 : 0) << x;
    }
}

TEST(Decompress30, EachRowOfAChannelStartsOnAByte)
{
    // Row 1: last-value run over the row ("110", long), padded; row 2 the
    // same from the next byte.
    BitWriter w;
    w.code("110 1111110");
    w.alignToByte();
    w.code("110 1111110");
    const auto [rc, image] = decode(w.bytes(), 5, 2);
    ASSERT_EQ(rc, 10);
    EXPECT_EQ(image, Bytes(10, 255));
}

struct ValueCase {
    const char* code;  // a value code read as a literal difference
    uint8_t sample;    // first sample of a first row: 0 + difference
};

class Decompress30Value : public testing::TestWithParam<ValueCase> {};

TEST_P(Decompress30Value, SingleLiteralDifference)
{
    // Single literal (mode 2 code 4), then the forced run over the rest.
    BitWriter w;
    w.code("1110");
    w.code(GetParam().code);
    w.code("1111110");
    const auto [rc, image] = decode(w.bytes(), 3, 1);
    ASSERT_EQ(rc, 3);
    EXPECT_EQ(image, Bytes(3, GetParam().sample));
}

INSTANTIATE_TEST_SUITE_P(Codes, Decompress30Value,
                         testing::Values(ValueCase{"101", 0}, ValueCase{"1111110", 128}, ValueCase{"00 0", 255},  // -1
                                         ValueCase{"01 11", 3}, ValueCase{"01 00", 253}, ValueCase{"100 001", 4},
                                         ValueCase{"110 1111", 15}, ValueCase{"1110 00001", 16},
                                         ValueCase{"11110 111111", 63}, ValueCase{"111110 1111111", 127},
                                         ValueCase{"111110 0000000", 129}));  // -127

TEST(Decompress30, ModesFollowTheLastOperation)
{
    // Single literal 10 -> mode 4; forced run of 1; mode 4 code 2 single
    // literal 12 (predicted from 10: +2), forced run 1; code 5 run of the
    // other value (10) of 1 -> mode 2; code 6 repeats the previous kind
    // (other value: now 12) over the rest.
    BitWriter w;
    w.code("1110 110 0101 101");  // single literal +10, forced run 1
    w.code("10 01 01 101");       // mode 4 code 2: single literal +2, forced 1
    w.code("11110 101");          // mode 4 code 5: other-value run of 1 -> mode 2
    w.code("11111 1111110");      // mode 2 code 6: previous kind, rest of row
    const auto [rc, image] = decode(w.bytes(), 8, 1);
    ASSERT_EQ(rc, 8);
    EXPECT_EQ(image, (Bytes{10, 10, 12, 12, 10, 12, 12, 12}));
}

TEST(Decompress30, ModeFourCodeOneRepeatsTheRepeatedRunLength)
{
    // Last-value runs of 2 and 2 make the repeated run length 2; a single
    // literal sets mode 4; code 1 then gives a literal and 2 of it.
    BitWriter w;
    w.code("110 00 0");  // mode 2 code 3: run of 255, length 2 (value -1)
    w.code("110 00 0");  // again 2: repeated run length 2
    w.code("1110 101");  // single literal +0 (prediction 255) -> mode 4
    w.code("101");       // forced run of 1
    w.code("0 00 1");    // mode 4 code 1: literal +1 -> 0, then 2 more
    const auto [rc, image] = decode(w.bytes(), 9, 1);
    ASSERT_EQ(rc, 9);
    EXPECT_EQ(image, (Bytes{255, 255, 255, 255, 255, 255, 0, 0, 0}));
}

TEST(Decompress30, LaterRowsPredictFromAboveAndLeft)
{
    // Row 1: 100, 200 as literals. Row 2: literal run of +0, +0: the first
    // sample takes 100 from above, the second (200 + 100) / 2 = 150.
    BitWriter w;
    w.code("11110 111110 0010011 111110 0010011");  // +100, +100
    w.alignToByte();
    w.code("0 101 101");  // mode 3 code 1: literal run, two zeros, row ends
    const auto [rc, image] = decode(w.bytes(), 2, 2);
    ASSERT_EQ(rc, 4);
    EXPECT_EQ(image, (Bytes{100, 200, 100, 150}));
}

TEST(Decompress30, DamagedRunsAreErrors)
{
    EXPECT_EQ(decode(bitsToBytes("0 1111111"), 4, 1).first, -1);  // escape as a length
    EXPECT_EQ(decode(bitsToBytes("0 01 01"), 4, 1).first, -1);    // keep run of 5 in a row of 4
    EXPECT_EQ(decode(bitsToBytes("0 1111110"), 0, 1).first, -1);  // zero width
    EXPECT_EQ(decode(bitsToBytes("0 1111110"), 4, 0).first, -1);  // zero height
}

TEST(Decompress30, RandomImagesRoundTripInEveryChannelCount)
{
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        std::mt19937 rng(seed);
        const int32_t bytesPerPixel = std::vector<int32_t>{0, 1, 2, 3, 4}[seed % 5];
        const unsigned channels = bytesPerPixel >= 3 ? static_cast<unsigned>(bytesPerPixel) : 1;
        const uint32_t width = 1 + rng() % 400;
        const uint32_t height = 1 + rng() % 8;
        const Bytes image = tintblock_test::randomImage(size_t{width} * height * channels, seed, seed % 4 != 0);
        const Bytes stream = tintblock_test::encode30(image, width, height, channels, seed);
        const auto [rc, decoded] = decode(stream, width, height, bytesPerPixel);
        ASSERT_EQ(rc, static_cast<int32_t>(image.size())) << "seed " << seed;
        ASSERT_EQ(decoded, image) << "seed " << seed;
    }
}

TEST(Decompress30, EveryTruncatedStreamFails)
{
    const Bytes image = tintblock_test::randomImage(30 * 5 * 3, 3, true);
    const Bytes stream = tintblock_test::encode30(image, 30, 5, 3, 3);
    for (size_t n = 0; n < stream.size(); ++n) {
        const Bytes cut(stream.begin(), stream.begin() + static_cast<long>(n));
        EXPECT_EQ(decode(cut, 30, 5, 3).first, -1) << n;
    }
}

TEST(Decompress30, MutatedStreamsStayInBounds)
{
    std::mt19937 rng(9);
    const Bytes image = tintblock_test::randomImage(50 * 6 * 4, 4, true);
    const Bytes stream = tintblock_test::encode30(image, 50, 6, 4, 4);
    for (int i = 0; i < 3000; ++i) {
        Bytes damaged = stream;
        for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k) {
            damaged[rng() % damaged.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        }
        damaged.resize(rng() % 4 == 0 ? rng() % damaged.size() : damaged.size());
        const int32_t rc = decode(damaged, 50, 6, 4).first;
        EXPECT_TRUE(rc == -1 || rc == 50 * 6 * 4);
    }
}

}  // namespace
