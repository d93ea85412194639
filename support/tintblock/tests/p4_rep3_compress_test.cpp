#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/tint_block_codecs.h"
#include "p4_rep3_compress.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Compressed {
    int result = -1;
    std::vector<uint16_t> words;
};

// Compresses rows of rowBytes bytes into a destination of size bytes.
Compressed compress(const Bytes& image, uint32_t rowBytes, uint32_t size = 1 << 20)
{
    const uint32_t rows = static_cast<uint32_t>(image.size() / rowBytes);
    // Word buffers, as the generator passes them.
    std::vector<uint16_t> source((image.size() + 1) / 2);
    std::memcpy(source.data(), image.data(), image.size());
    std::vector<uint16_t> destination(size / 2 + 1, 0xAAAA);
    uint32_t length = 0xDEAD;
    Compressed out;
    out.result = tindrel::p4_rep3_compress(source.data(), rowBytes * 8, rows, destination.data(), size, &length);
    if (out.result == 0) {
        EXPECT_EQ(length % 2, 0u);
        const auto* bytes = reinterpret_cast<const uint8_t*>(destination.data());
        for (uint32_t i = 0; i < length; i += 2) {
            out.words.push_back(static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8));  // little-endian
        }
    } else {
        EXPECT_EQ(length, 0xDEADu);
    }
    return out;
}

Bytes wordBytes(const std::vector<uint16_t>& words)
{
    Bytes b;
    for (const uint16_t w : words) {
        b.push_back(static_cast<uint8_t>(w));
        b.push_back(static_cast<uint8_t>(w >> 8));
    }
    return b;
}

// The stream decoded with the container's coding-5 decoder.
Bytes decode(const std::vector<uint16_t>& words, uint32_t rowBytes, uint32_t rows)
{
    const Bytes stream = wordBytes(words);
    Bytes out(size_t{rowBytes} * rows), row(rowBytes);
    const int32_t rc = decompress5(stream.data(), static_cast<uint32_t>(stream.size()), rowBytes * 8, rows, out.data(),
                                   static_cast<uint32_t>(out.size()), row.data());
    EXPECT_EQ(rc, static_cast<int32_t>(out.size()));
    return out;
}

using Words = std::vector<uint16_t>;

TEST(P4Rep3Compress, ReproducesTheWordVectors)
{
    EXPECT_EQ(compress({200, 1, 2, 3, 4, 5, 6, 7}, 8).words, (Words{0x1322, 0x0308, 0x1851, 0x0007}));
    EXPECT_EQ(compress({5, 9, 9, 9, 9, 9, 9, 9}, 8).words, (Words{0xB914, 0x000F}));
    // 7 and 9 from the cache, then a period-2 run of 6 to the row's end.
    EXPECT_EQ(compress({7, 9, 7, 9, 7, 9, 7, 9}, 8).words, (Words{0x791C, 0x001F}));
}

TEST(P4Rep3Compress, ZeroRowsAreThirteenBitReferenceRuns)
{
    // 1, 0 then 1, 1, 1, 0 and the chunk 0.
    EXPECT_EQ(compress(Bytes(8, 0), 8).words, (Words{0x001D}));
    EXPECT_EQ(compress(Bytes(300, 0), 300).words, (Words{0x001D}));
    // Row 1: a written-out literal and a period-1 run to the end (10 + 3 +
    // 4 + 7 bits); row 2, equal to row 1: a 13-bit reference run.
    const Bytes twice(2 * 40, 0x5A);
    const Compressed c = compress(twice, 40);
    EXPECT_EQ(c.words.size(), (24u + 13 + 15) / 16);
    EXPECT_EQ(decode(c.words, 40, 2), twice);
}

TEST(P4Rep3Compress, LiteralsWrittenOutOrFromTheCache)
{
    // A first byte of 16 or more: 10 bits; of 1 to 15: 6 bits.
    EXPECT_EQ(compress({16}, 1).words, (Words{0x0042}));  // 0, 1, then 16 LSB first
    EXPECT_EQ(compress({3}, 1).words, (Words{0x000C}));   // 0, 0, then 3 LSB first
}

TEST(P4Rep3Compress, SeventeenthWrittenValueReplacesSlotZero)
{
    // 100..116 are written out (170 bits); 116 took slot 0 from 100, so a
    // following 100 is written out again (10 bits) while 101 comes from
    // slot 1 (6 bits).
    Bytes row;
    for (uint8_t v = 100; v <= 116; ++v) {
        row.push_back(v);
    }
    Bytes again = row;
    again.push_back(100);
    Bytes cached = row;
    cached.push_back(101);
    EXPECT_EQ(compress(again, 18).words.size(), (170u + 10 + 15) / 16);
    EXPECT_EQ(compress(cached, 18).words.size(), (170u + 6 + 15) / 16);
    EXPECT_EQ(decode(compress(again, 18).words, 18, 1), again);
    EXPECT_EQ(decode(compress(cached, 18).words, 18, 1), cached);
}

TEST(P4Rep3Compress, LongRunsUseChunksOf127)
{
    for (const uint32_t run : {8u, 126u, 127u, 128u, 254u, 255u, 400u}) {
        // 200, then `run` more 200s, then two other bytes: the run does not
        // reach the row's end.
        Bytes row(1 + run, 200);
        row.push_back(50);
        row.push_back(60);
        const Compressed c = compress(row, static_cast<uint32_t>(row.size()));
        ASSERT_EQ(c.result, 0);
        EXPECT_EQ(decode(c.words, static_cast<uint32_t>(row.size()), 1), row) << run;
        const uint32_t chunks = run / 127 + 1;
        const uint32_t bits = 10 + 3 + 4 + 7 * chunks + 10 + 10;
        EXPECT_EQ(c.words.size(), (bits + 15) / 16) << run;
    }
}

TEST(P4Rep3Compress, PeriodRunsStartOnlyWhereTheyCan)
{
    // Columns 0 to 2 are literals; column 3 repeats column 0.
    const Bytes row = {20, 30, 40, 20, 30, 40, 20, 30};
    const Compressed c = compress(row, 8);
    EXPECT_EQ(decode(c.words, 8, 1), row);
    // Three written-out literals (30 bits), a period-3 run of 5 (4 + 5).
    EXPECT_EQ(c.words.size(), (30u + 4 + 5 + 15) / 16);
}

TEST(P4Rep3Compress, RefusesNarrowImagesAndSmallDestinations)
{
    std::vector<uint16_t> source(4, 0), destination(64);
    uint32_t length = 0;
    EXPECT_EQ(tindrel::p4_rep3_compress(source.data(), 0, 1, destination.data(), 128, &length), 1);
    EXPECT_EQ(tindrel::p4_rep3_compress(source.data(), 7, 1, destination.data(), 128, &length), 1);
    // One row of 8 bytes may need 2 * ((80 + 30) / 16) = 12 bytes.
    const Bytes noise = {201, 17, 99, 240, 33, 180, 77, 150};
    EXPECT_EQ(compress(noise, 8, 12).result, 0);
    EXPECT_EQ(compress(noise, 8, 10).result, 1);
    // Fails before the row that might not fit.
    const Bytes rows(8 * 40, 0);
    EXPECT_EQ(compress(rows, 8, 12).result, 1);
}

TEST(P4Rep3Compress, RandomImagesRoundTrip)
{
    for (uint32_t seed = 1; seed <= 120; ++seed) {
        std::mt19937 rng(seed);
        const uint32_t rowBytes = seed % 10 == 0 ? 2100 + rng() % 100 : 1 + rng() % 200;
        const uint32_t rows = 1 + rng() % 10;
        Bytes image(size_t{rowBytes} * rows);
        uint8_t v = 0;
        for (uint8_t& b : image) {
            switch (rng() % 8) {
            case 0:
                v = static_cast<uint8_t>(rng());
                break;
            case 1:
                v = static_cast<uint8_t>(rng() % 16);
                break;
            default:
                break;
            }
            b = (seed % 3 == 0) ? static_cast<uint8_t>(rng()) : v;
        }
        const Compressed c = compress(image, rowBytes, 4 * static_cast<uint32_t>(image.size()) + 64);
        ASSERT_EQ(c.result, 0) << seed;
        ASSERT_EQ(decode(c.words, rowBytes, rows), image) << seed;
    }
}

}  // namespace
