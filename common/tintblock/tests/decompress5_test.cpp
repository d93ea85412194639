/*
 * Checks decompress5 by feeding it bit streams and comparing the returned byte count and the
 * decoded bytes. The earlier tests spell their streams out as code strings, which pins down what
 * single codes do; the later ones take streams from encode5 and then decode, cut or alter them.
 * Calls go through decode, which supplies output and row buffers of exactly the needed size,
 * except in the test of an output that is too small. A complete image returns its size in bytes, a
 * refused stream -1. Multi-bit values come lowest bit first, so the bits 1100 mean 3.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/tint_block_codecs.h"
#include "test_support/tint_block_test_support.h"

namespace {

using tintblock_test::bitsToBytes;
using tintblock_test::BitWriter;
using tintblock_test::Bytes;

// Decodes rows of rowBytes bytes; the result code and the image.
std::pair<int32_t, Bytes> decode(const Bytes& stream, uint32_t rowBytes, uint32_t rows)
{
    // The 0xEE fill makes bytes the decoder left unwritten differ from a plain zero, so a gap in
    // the image shows up in the comparison.
    Bytes out(size_t{rowBytes} * rows, 0xEE);
    Bytes row(rowBytes, 0xEE);
    // The decoder takes the row width in bits, hence the factor of 8.
    const int32_t rc = decompress5(stream.data(), static_cast<uint32_t>(stream.size()), rowBytes * 8, rows, out.data(),
                                   static_cast<uint32_t>(out.size()), row.data());
    return {rc, out};
}

TEST(Decompress5, LiteralsFromTheStreamAndTheRecentTable)
{
    EXPECT_EQ(decode(bitsToBytes("01 11010101"), 1, 1), std::make_pair(1, Bytes{0xAB}));
    // No literal has been written yet, so this reads the table's starting content: slot 3 already
    // holds 3.
    EXPECT_EQ(decode(bitsToBytes("00 1100"), 1, 1), std::make_pair(1, Bytes{3}));
}

TEST(Decompress5, WrittenLiteralsEnterTheTableInTurn)
{
    // Seventeen written-out values fill slots 0..15 and then slot 0 again;
    // slot 0 then gives the seventeenth and slot 1 the second.
    BitWriter w;
    for (uint32_t v = 0; v < 17; ++v) {
        w.code("01");
        w.put(100 + v, 8);
    }
    w.code("00");
    w.put(0, 4);
    w.code("00");
    w.put(1, 4);
    // 17 literals and 2 table reads make a row of 19 bytes, so indexes 17 and 18 are the two table
    // reads.
    const auto [rc, image] = decode(w.bytes(), 19, 1);
    ASSERT_EQ(rc, 19);
    EXPECT_EQ(image[17], 116);
    EXPECT_EQ(image[18], 101);
}

TEST(Decompress5, RowsOfKeepCodesRepeatTheRowAbove)
{
    BitWriter w;
    for (const uint32_t v : {20u, 21u, 22u}) {
        w.code("01");
        w.put(v, 8);
    }
    // Row 2 keeps three bytes with three single codes. Row 3 mixes the forms: 101 takes a length,
    // here 0 for 2 bytes, and 100 keeps the third.
    w.code("100 100 100");
    w.code("101 0 100");  // two kept, then one
    const auto [rc, image] = decode(w.bytes(), 3, 3);
    ASSERT_EQ(rc, 9);
    EXPECT_EQ(image, (Bytes{20, 21, 22, 20, 21, 22, 20, 21, 22}));
}

// A length code as it stands in the stream and the number of bytes it must yield.
struct LengthCase {
    const char* code;
    uint32_t length;
};

class Decompress5Length : public testing::TestWithParam<LengthCase> {};

TEST_P(Decompress5Length, PeriodOneRunHasTheCodedLength)
{
    // A literal 9, a run of 9s of the coded length, then 7s to fill 300 bytes.
    BitWriter w;
    w.code("01");
    w.put(9, 8);
    w.code("1101");
    w.code(GetParam().code);
    w.code("01");
    w.put(7, 8);
    // A length group of 0 runs to the end of the row. The row of 300 leaves room for it in each
    // case: with the longest run, 1 + 255 nines and one literal 7 take 257 bytes, and this run
    // fills the other 43.
    w.code("1101 110");
    w.put(0, 7);
    const auto [rc, image] = decode(w.bytes(), 300, 1);
    ASSERT_EQ(rc, 300);
    const uint32_t nines = 1 + GetParam().length;
    for (uint32_t i = 0; i < 300; ++i) {
        ASSERT_EQ(image[i], i < nines ? 9 : 7) << i;
    }
}

// Lengths 2 to 7 have short codes. The prefix 110 starts 7-bit groups that are added up, and a
// group of 127 means another follows: 127 + 127 + 1 = 255. A length of exactly 127 therefore needs
// a closing group of 0, which here does not mean the rest of the row.
INSTANTIATE_TEST_SUITE_P(Codes, Decompress5Length,
                         testing::Values(LengthCase{"0", 2}, LengthCase{"100", 3}, LengthCase{"101", 4},
                                         LengthCase{"1110", 5}, LengthCase{"11110", 6}, LengthCase{"11111", 7},
                                         LengthCase{"110 1010000", 5},            // one group of 5
                                         LengthCase{"110 1111111 0000000", 127},  // 127 then 0
                                         LengthCase{"110 1111111 1111111 1000000", 255}));

TEST(Decompress5, PeriodTwoAndThreeCopyFromFurtherLeft)
{
    BitWriter w;
    for (const uint32_t v : {1u, 2u, 3u}) {
        w.code("01");
        w.put(v, 8);
    }
    w.code("11110");    // one byte three to the left: 1
    w.code("11101 0");  // two bytes, each two to the left: 3, 1
    w.code("11100");    // one byte two to the left: 3
    const auto [rc, image] = decode(w.bytes(), 7, 1);
    ASSERT_EQ(rc, 7);
    EXPECT_EQ(image, (Bytes{1, 2, 3, 1, 3, 1, 3}));
}

TEST(Decompress5, LengthPastTheRowEndIsCut)
{
    // Row 1: literal then "rest of row" copies; row 2 kept with a length of 7.
    BitWriter w;
    w.code("01");
    w.put(5, 8);
    // The code 11111 asks for 7 bytes, but after the literal the row of 4 has room for 3. In row 2
    // the same length is cut to 4, which gives 8 bytes in all.
    w.code("1101 11111");
    w.code("101 11111");
    const auto [rc, image] = decode(w.bytes(), 4, 2);
    ASSERT_EQ(rc, 8);
    EXPECT_EQ(image, Bytes(8, 5));
}

TEST(Decompress5, CopyFromLeftOfTheRowStartIsAnError)
{
    // The first stream looks one byte back at column 0, the second two bytes back at column 1;
    // both sources would lie before the row.
    EXPECT_EQ(decode(bitsToBytes("1100"), 2, 1).first, -1);
    EXPECT_EQ(decode(bitsToBytes("01 00000000 11100"), 2, 1).first, -1);
}

TEST(Decompress5, RefusesAnImageLargerThanTheOutput)
{
    const Bytes stream = bitsToBytes("100 100");
    Bytes out(1), row(2);
    // The two codes take 6 bits, so one stream byte holds them both. The row of 16 bits needs 2
    // output bytes and only 1 is offered.
    EXPECT_EQ(decompress5(stream.data(), 1, 16, 1, out.data(), 1, row.data()), -1);
}

TEST(Decompress5, RandomImagesRoundTrip)
{
    // Size, image and stream all derive from the seed, so the seed in a failure message is enough
    // to repeat that case.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        const uint32_t rowBytes = 1 + rng() % 300;
        const uint32_t rows = 1 + rng() % 12;
        const Bytes image = tintblock_test::randomImage(size_t{rowBytes} * rows, seed, seed % 3 != 0);
        const Bytes stream = tintblock_test::encode5(image, rowBytes, rows, seed);
        const auto [rc, decoded] = decode(stream, rowBytes, rows);
        ASSERT_EQ(rc, static_cast<int32_t>(image.size())) << "seed " << seed;
        ASSERT_EQ(decoded, image) << "seed " << seed;
    }
}

TEST(Decompress5, EveryTruncatedStreamFails)
{
    const Bytes image = tintblock_test::randomImage(40 * 6, 7, true);
    const Bytes stream = tintblock_test::encode5(image, 40, 6, 7);
    // Runs from the empty stream up to one byte short; the full length is left out because it
    // decodes.
    for (size_t n = 0; n < stream.size(); ++n) {
        const Bytes cut(stream.begin(), stream.begin() + static_cast<long>(n));
        EXPECT_EQ(decode(cut, 40, 6).first, -1) << n;
    }
}

TEST(Decompress5, MutatedStreamsStayInBounds)
{
    std::mt19937 rng(5);
    const Bytes image = tintblock_test::randomImage(64 * 8, 11, true);
    const Bytes stream = tintblock_test::encode5(image, 64, 8, 11);
    for (int i = 0; i < 3000; ++i) {
        Bytes damaged = stream;
        for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k) {
            damaged[rng() % damaged.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        }
        // About one stream in four is also cut to a random shorter length, possibly to nothing.
        damaged.resize(rng() % 4 == 0 ? rng() % damaged.size() : damaged.size());
        const int32_t rc = decode(damaged, 64, 8).first;
        // The image is not compared, since a flipped bit inside a literal still leaves a stream
        // that decodes to the full 512 bytes.
        EXPECT_TRUE(rc == -1 || rc == 64 * 8);
    }
}

}  // namespace
