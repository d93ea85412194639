// The Rep2 word coder: its examples, round trips, room and the tables'
// allocation failure.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "../rep2_rows.h"
#include "render/image/rep2.h"
#include "render_standin/render_standin.h"
#include "test_codecs/rep2_decoder.h"

namespace render::image {
namespace {

std::vector<uint16_t> wordsOf(const std::vector<uint32_t>& words)
{
    std::vector<uint16_t> halves(2 * words.size());
    std::memcpy(halves.data(), words.data(), 4 * words.size());
    return halves;
}

std::vector<uint8_t> rep2(const std::vector<uint16_t>& data, uint32_t words, uint32_t rows, uint8_t* work = nullptr)
{
    std::vector<uint16_t> out(static_cast<size_t>(rep2RowMargin(32 * words)) * rows / 2 + 8);
    uint32_t size = 0;
    EXPECT_EQ(
        Rep2Compress(data.data(), 32 * words, rows, out.data(), static_cast<uint32_t>(2 * out.size()), &size, work),
        kRep2Done);
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), out.data(), size);
    return bytes;
}

TEST(Rep2, CodesTheKnownRows)
{
    // Identical words: one literal (both halves raw, the second not as distance 1), then one match.
    const auto same = wordsOf(std::vector<uint32_t>(5, 0xAAAAAAAAu));
    EXPECT_EQ(rep2(same, 5, 1), (std::vector<uint8_t>{0x01, 0x03, 0xAA, 0xAA, 0xAA, 0xAA, 0x80}));
    // Rows 1 and 2: a stretch equal to the row above only is reference 3.
    std::vector<uint32_t> three;
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t i = 0; i < 4; ++i) {
            three.push_back(0x01020304u * (i + 1));
        }
    }
    const auto coded = rep2(wordsOf(three), 4, 3);
    ASSERT_GE(coded.size(), 2u);
    EXPECT_EQ(coded[coded.size() - 1], 4u << 5 | 3u << 2);
    EXPECT_EQ(coded[coded.size() - 2], 4u << 5 | 3u << 2);
}

TEST(Rep2, RoundTripsAndAgreesWithLentWork)
{
    std::mt19937 rng(108);
    for (int round = 0; round < 40; ++round) {
        const uint32_t words = 1 + rng() % 300;
        const uint32_t rows = 1 + rng() % 20;
        SCOPED_TRACE(testing::Message() << words << "x" << rows);
        std::vector<uint32_t> data(static_cast<size_t>(words) * rows);
        const unsigned spread = 1u + rng() % 6;
        for (size_t i = 0; i < data.size(); ++i) {
            data[i] = (rng() % 4 == 0) ? rng() % spread : (i >= words ? data[i - words] : 0x00FF00FFu);
        }
        const auto halves = wordsOf(data);
        const auto coded = rep2(halves, words, rows);
        std::vector<uint32_t> lent(kRep2WorkBytes / 4);
        EXPECT_EQ(rep2(halves, words, rows, reinterpret_cast<uint8_t*>(lent.data())), coded);
        const auto decoded = test_codecs::decodeRep2(coded, words, rows);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(std::memcmp(decoded->data(), data.data(), 4 * data.size()), 0);
    }
}

// The baseline rows and the run-time chosen ones (AVX2, AVX-512, where this
// processor has them) give the same bytes, on rows narrower than a bitmap
// chunk, around one span and across several (long runs and literal
// stretches over the span ends), with and without a spare half at the end
// of each row.
TEST(Rep2, EveryRowPathGivesTheSameBytes)
{
    std::mt19937 random(2108);
    const uint32_t widths[] = {1, 2, 3, 7, 8, 9, 63, 64, 65, 155, 2047, 2048, 2049, 2056, 4100, 6200};
    for (const uint32_t words : widths) {
        for (const uint32_t spare : {0u, 16u}) {
            for (const unsigned change : {2u, 40u, 1000u}) {
                SCOPED_TRACE(testing::Message() << words << " words, spare " << spare << ", change 1/" << change);
                const uint32_t rows = 14;
                const uint32_t widthBits = 32 * words + spare;
                const uint32_t stride = (widthBits + 15) / 16;
                std::vector<uint16_t> data(static_cast<size_t>(stride) * rows);
                for (uint32_t y = 0; y < rows; ++y) {
                    for (uint32_t x = 0; x < stride; ++x) {
                        const size_t i = static_cast<size_t>(y) * stride + x;
                        const bool fresh = y == 0 || random() % change == 0;
                        data[i] = fresh ? static_cast<uint16_t>(random() % 3 == 0 ? random() : 0) : data[i - stride];
                    }
                }
                std::vector<uint8_t> coded[3];
                for (const auto path : {detail::Rep2Rows::baseline, detail::Rep2Rows::avx2, detail::Rep2Rows::avx512}) {
                    std::vector<uint16_t> out(static_cast<size_t>(rep2RowMargin(widthBits)) * rows / 2 + 8);
                    uint32_t size = 0;
                    ASSERT_EQ(detail::rep2CompressOn(path, data.data(), widthBits, rows, out.data(),
                                                     static_cast<uint32_t>(2 * out.size()), &size, nullptr),
                              kRep2Done);
                    coded[static_cast<int>(path)].assign(reinterpret_cast<const uint8_t*>(out.data()),
                                                         reinterpret_cast<const uint8_t*>(out.data()) + size);
                }
                EXPECT_EQ(coded[0], coded[1]);
                EXPECT_EQ(coded[0], coded[2]);
                if (spare == 0) {
                    const auto decoded = test_codecs::decodeRep2(coded[0], words, rows);
                    ASSERT_TRUE(decoded.has_value());
                    EXPECT_EQ(std::memcmp(decoded->data(), data.data(), 2 * data.size()), 0);
                }
            }
        }
    }
}

// Narrow rows have less room than a whole literal group: with exactly the
// row margin they still code the same bytes (ASan guards the end).
TEST(Rep2, NarrowRowsFitTheirMarginExactly)
{
    std::mt19937 random(108);
    for (uint32_t words = 1; words <= 6; ++words) {
        SCOPED_TRACE(words);
        std::vector<uint32_t> noise(words);
        for (auto& w : noise) {
            w = static_cast<uint32_t>(random());
        }
        const auto data = wordsOf(noise);
        const std::vector<uint8_t> expected = rep2(data, words, 1);
        const auto room = static_cast<uint32_t>(rep2RowMargin(32 * words));
        ASSERT_LE(expected.size(), room);
        std::vector<uint8_t> exact(room);
        uint32_t size = 0;
        ASSERT_EQ(
            Rep2Compress(data.data(), 32 * words, 1, reinterpret_cast<uint16_t*>(exact.data()), room, &size, nullptr),
            kRep2Done);
        exact.resize(size);
        EXPECT_EQ(exact, expected);
    }
}

TEST(Rep2, FailsCleanlyOnShortRoomAndWithoutTables)
{
    const auto data = wordsOf(std::vector<uint32_t>(64, 0x12345678u));
    // One row: exactly the margin passes, one byte less fails.
    const auto room = static_cast<uint32_t>(rep2RowMargin(32 * 64));
    std::vector<uint8_t> exact(room + 1);
    uint32_t size = 0;
    EXPECT_EQ(Rep2Compress(data.data(), 32 * 64, 1, reinterpret_cast<uint16_t*>(exact.data()), room, &size, nullptr),
              kRep2Done);
    EXPECT_EQ(
        Rep2Compress(data.data(), 32 * 64, 1, reinterpret_cast<uint16_t*>(exact.data()), room - 1, &size, nullptr),
        kRep2Failed);
    for (uint64_t n : {1, 2}) {
        render_standin::failAllocation(n);
        EXPECT_EQ(
            Rep2Compress(data.data(), 32 * 64, 1, reinterpret_cast<uint16_t*>(exact.data()), room, &size, nullptr),
            kRep2Failed);
    }
    render_standin::failAllocation(0);
}

}  // namespace
}  // namespace render::image
