// Fuzz rounds over the tint-block container and its two decoders: damaged
// input never makes them read or write outside the bytes they were given,
// and every result is one of the documented codes.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/tint_block_codecs.h"
#include "common/tint_block_data.h"
#include "test_support/fuzz_run.h"
#include "test_support/tint_block_test_support.h"

namespace {

using tintblock_test::Bytes;
using tintblock_test::codedEntry;
using tintblock_test::ContainerBuilder;

// Rounds handed to each of the three fuzz runs.
constexpr int kRounds = 1500;

std::string textOf(const Bytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// A decoder input: width, height and the pixel kind in its first three
// bytes, the coded stream behind them.
struct Geometry {
    // geometryOf keeps the width within 1 to 64 and the height within 1 to 16, which bounds the
    // buffers of a round.
    uint32_t width;
    uint32_t height;
    // Each decoder test reduces this byte its own way: modulo 4 for an index into the bit depths,
    // modulo 5 for bytes per pixel.
    unsigned kind;
};

Geometry geometryOf(const std::string& input)
{
    // Missing bytes count as 0, so even an empty input gives a geometry, 1 by 1. The cast to
    // unsigned keeps bytes from 0x80 up from turning negative. Bytes 74 and 35 give a width of 74
    // % 64 + 1 = 11 and a height of 35 % 16 + 1 = 4.
    const auto at = [&](size_t i) { return i < input.size() ? static_cast<uint8_t>(input[i]) : 0u; };
    return {at(0) % 64u + 1, at(1) % 16u + 1, at(2)};
}

// The stream in a heap block of exactly its size.
std::vector<uint8_t> streamOf(const std::string& input)
{
    return input.size() > 3 ? std::vector<uint8_t>(input.begin() + 3, input.end()) : std::vector<uint8_t>{};
}

// The inverse of geometryOf for widths up to 64 and heights up to 16: width 10 is stored as 9 and
// read back as 10. Larger values would come back reduced, and the seed's stream would no longer
// fit its geometry.
std::string decoderInput(const Geometry& g, const Bytes& stream)
{
    std::string input{static_cast<char>(g.width - 1), static_cast<char>(g.height - 1), static_cast<char>(g.kind)};
    return input + textOf(stream);
}

TEST(TintBlockFuzz, Container)
{
    std::vector<std::string> seeds;
    // Each seed container holds one entry per selector set, so altered inputs start out from both
    // codings, a palette and the gray format.
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        auto mono = codedEntry(5, 8, 1, 19, 4, tintblock_test::randomImage(3 * 4, seed, true), seed);
        auto gray = codedEntry(5, 4, 8, 6, 3, tintblock_test::randomImage(6 * 3, seed + 10, true), seed);
        gray.resolution = 300;
        auto rgb = codedEntry(30, 8, 24, 5, 3, tintblock_test::randomImage(5 * 3 * 3, seed + 20, true), seed);
        rgb.colour = 1;
        rgb.palette = {1, 2, 3, 0};
        seeds.push_back(textOf(ContainerBuilder().add(mono).add(gray).add(rgb).build()));
    }
    test_support::FuzzRun fuzz("tint_block_container", 19);
    test_support::Mutator& random = fuzz.mutator();
    const auto check = [&](const std::string& input) {
        Bytes container(input.begin(), input.end());
        // Roughly three in four inputs get a matching checksum; the rest keep theirs, so the
        // refusal is exercised as well. The checksum itself takes 4 bytes, hence the size test.
        if (container.size() >= 4 && random.below(4) != 0) {
            tintblock_test::fixChecksum(container);  // reach past the checksum
        }
        // The selectors are drawn at random and do not always fit an entry. In an unaltered seed,
        // 8, 0, 600 finds mono, 4, 0, 300 gray and 8, 1, 600 rgb.
        const int32_t format = random.below(2) == 0 ? 8 : 4;
        const auto colour = static_cast<int32_t>(random.below(3));
        const int32_t resolution = random.below(2) == 0 ? 600 : 300;
        for (const int32_t kind : {0, 5, 30, 1}) {
            const TintBlockDataRequest request{
                1, container.data(), static_cast<uint32_t>(container.size()), format, colour, resolution, 1};
            // Reset for each kind, so a non-null pointer can only come from this call.
            TintBlockDataImage* image = nullptr;
            const int32_t rc = getTintBlockDataForCompress(&request, &image, kind);
            ASSERT_TRUE(rc <= kTintBlockDataNoErr && rc >= kTintBlockDataDecodeErr) << rc;
            ASSERT_EQ(rc == kTintBlockDataNoErr, image != nullptr);
            if (image != nullptr) {
                // Touch every byte the block claims, so that the sanitizer
                // sees a block shorter than its header says.
                const auto* bytes = reinterpret_cast<const uint8_t*>(image);
                unsigned sum = 0;
                for (uint32_t i = 0; i < image->dataLength; ++i) {
                    sum += bytes[image->dataOffset + i];
                }
                // True for any byte values; it gives the sum a use, so that the reads above are
                // not dropped.
                EXPECT_LE(sum, 255u * image->dataLength);
                delTintBlockData(image);
            }
        }
    };
    fuzz.run(kRounds, seeds, check);
}

TEST(TintBlockFuzz, Decompress5)
{
    constexpr unsigned kBitsPerPixel[] = {1, 2, 4, 8};
    std::vector<std::string> seeds;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const Geometry g{9 + seed, 3 + seed, seed};
        // Must match the row size worked out in check below, or the seeds would not decode as
        // coded. Seed 1 has 10 pixels of 2 bits: 20 bits, 3 bytes.
        const uint32_t rowBytes = (g.width * kBitsPerPixel[g.kind % 4] + 7) / 8;
        const Bytes image = tintblock_test::randomImage(size_t{rowBytes} * g.height, seed, seed % 2 == 0);
        seeds.push_back(decoderInput(g, tintblock_test::encode5(image, rowBytes, g.height, seed)));
    }
    test_support::FuzzRun fuzz("decompress5", 23);
    const auto check = [&](const std::string& input) {
        const Geometry g = geometryOf(input);
        const uint32_t bitsPerRow = g.width * kBitsPerPixel[g.kind % 4];
        const size_t rowBytes = (bitsPerRow + 7) / 8;
        const std::vector<uint8_t> stream = streamOf(input);
        // Both buffers have exactly the size the geometry calls for, so a write past either one
        // leaves its heap block.
        std::vector<uint8_t> out(rowBytes * g.height);
        std::vector<uint8_t> row(rowBytes);
        const int32_t rc = decompress5(stream.data(), static_cast<uint32_t>(stream.size()), bitsPerRow, g.height,
                                       out.data(), static_cast<uint32_t>(out.size()), row.data());
        // A partial count is not allowed: either the whole image was written or the result is
        // negative.
        ASSERT_TRUE(rc == static_cast<int32_t>(out.size()) || rc < 0) << rc;
    };
    fuzz.run(kRounds, seeds, check);
}

TEST(TintBlockFuzz, Decompress30)
{
    std::vector<std::string> seeds;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const Geometry g{7 + seed, 2 + seed, seed == 1 ? 1u : seed};
        // Only 3 and 4 mean several bytes per pixel; other kinds are coded as one byte. Seed 3 has
        // 10 by 5 pixels of 3 bytes, 150 in all.
        const unsigned channels = g.kind == 3 || g.kind == 4 ? g.kind : 1;
        const Bytes image = tintblock_test::randomImage(size_t{g.width} * g.height * channels, seed, seed % 2 == 1);
        seeds.push_back(decoderInput(g, tintblock_test::encode30(image, g.width, g.height, channels, seed)));
    }
    test_support::FuzzRun fuzz("decompress30", 29);
    const auto check = [&](const std::string& input) {
        const Geometry g = geometryOf(input);
        // The decoder gets this value unreduced, including 0 and 2, while the buffers count one
        // byte per pixel for them.
        const auto bytesPerPixel = static_cast<int32_t>(g.kind % 5);
        const unsigned channels = bytesPerPixel == 3 || bytesPerPixel == 4 ? static_cast<unsigned>(bytesPerPixel) : 1;
        const std::vector<uint8_t> stream = streamOf(input);
        // Unlike decompress5, this decoder is not told the output size, so the caller has to
        // derive it from width, height and channels.
        std::vector<uint8_t> out(size_t{g.width} * channels * g.height);
        std::vector<uint8_t> work(size_t{g.width} * channels);
        const int32_t rc = decompress30(stream.data(), static_cast<uint32_t>(stream.size()), g.width, g.height,
                                        out.data(), work.data(), bytesPerPixel);
        ASSERT_TRUE(rc == static_cast<int32_t>(out.size()) || rc < 0) << rc;
    };
    fuzz.run(kRounds, seeds, check);
}

}  // namespace
