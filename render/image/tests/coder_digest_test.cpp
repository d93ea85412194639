// The image coders' exact output bytes on fixed-seed images, pinned as
// digests so that faster inner loops cannot change a single byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codec/rep3.h"
#include "codec/rep_mode.h"
#include "render/core/services.h"
#include "render/image/continuity.h"
#include "render/image/rep2.h"
#include "render/image/rgbx.h"
#include "render/image/run_length.h"
#include "test_support/fnv1a.h"

namespace render::image {
namespace {

// Runs each coder over the same kinds of generated images and compares one running digest per
// coder with a pinned constant. digestOver builds an image for every kind and shape and hands it,
// with the digest so far, to the test's lambda, which codes it, folds in the results and returns
// the new digest. Because the digest is chained, the order of kinds, shapes, seeds and folds is
// part of each pinned value, and a mismatch does not tell which image caused it.
uint64_t fold(uint64_t digest, const void* data, size_t n)
{
    return test_support::fnv1a(data, n, digest);
}
// Folds the value's eight bytes as they lie in memory, so the digest depends on the machine's byte
// order.
uint64_t foldValue(uint64_t digest, int64_t value)
{
    return fold(digest, &value, sizeof value);
}
constexpr uint64_t kStart = test_support::kFnv1aStart;

// kKindCount must stay last, as digestOver loops up to it; a new kind before it changes every
// digest.
enum Kind { kText, kFlat, kNoise, kPhoto, kKindCount };

// width x rows bytes of one kind: sparse strokes on 0, wide flat fills,
// random bytes, or a smooth ramp with a little noise.
std::vector<uint8_t> image(Kind kind, size_t width, size_t rows, uint32_t seed)
{
    // The standard fixes this generator's sequence but not that of its distributions, so the code
    // below takes remainders of raw draws to get the same image with any library.
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(width * rows, 0);
    for (size_t y = 0; y < rows; ++y) {
        for (size_t x = 0; x < width; ++x) {
            uint8_t& b = bytes[y * width + x];
            switch (kind) {
            case kText:
                break;
            case kFlat:
                // Tiles of 37 x 9 bytes, each step adding 53 modulo 256: the tile at x = 185, y =
                // 0 is 5 * 53 = 265, stored as 9.
                b = static_cast<uint8_t>((x / 37 + y / 9) * 53);
                break;
            case kNoise:
                b = static_cast<uint8_t>(random());
                break;
            case kPhoto:
                // Stays within 60 to 183 (60 + 119 + 4), so the ramp never wraps in a byte.
                b = static_cast<uint8_t>(60 + (x * 3 + y * 2) % 120 + random() % 5);
                break;
            default:
                break;
            }
        }
    }
    if (kind == kText) {
        // The 2 gives even the smallest image some strokes: 1 x 3 gets 2, and 300 x 40 gets 42.
        // Each draw below is a statement of its own, which fixes the order in which the random
        // numbers are used.
        for (int s = 0; s < static_cast<int>(width * rows / 300) + 2; ++s) {
            const size_t sx = random() % width;
            const size_t sy = random() % rows;
            const bool vertical = (random() & 1) != 0;
            const size_t length = 2 + random() % 90;
            const uint8_t ink = (random() % 4) == 0 ? static_cast<uint8_t>(random()) : 0xFF;
            for (size_t i = 0; i < length; ++i) {
                const size_t px = vertical ? sx : sx + i;
                const size_t py = vertical ? sy + i : sy;
                // Strokes start inside the image but may run past its edge, where they are cut
                // off.
                if (px < width && py < rows) {
                    bytes[py * width + px] = ink;
                }
            }
        }
    }
    return bytes;
}

struct Shape {
    uint32_t width;  // in the coder's units
    uint32_t rows;
};
const Shape kShapes[] = {{1, 3}, {7, 5}, {64, 9}, {77, 17}, {300, 40}, {620, 64}};

// unit is the number of bytes per unit of shape width. The seed rises before each image, so the 24
// images use seeds 12 to 35, and code must return the digest it was given, extended.
template <class Code>
uint64_t digestOver(size_t unit, Code code)
{
    uint64_t digest = kStart;
    uint32_t seed = 11;
    for (int kind = 0; kind < kKindCount; ++kind) {
        for (const Shape& shape : kShapes) {
            const std::vector<uint8_t> bytes = image(static_cast<Kind>(kind), shape.width * unit, shape.rows, ++seed);
            digest = code(digest, bytes, shape);
        }
    }
    return digest;
}

TEST(CoderDigest, RunLengthGroups)
{
    const uint64_t digest = digestOver(1, [](uint64_t d, const std::vector<uint8_t>& bits, const Shape& s) {
        // Each byte row holds 8 x width pixels; try the full width and one
        // that ends mid-byte.
        for (uint32_t pixels : {8 * s.width, 8 * s.width - 3}) {
            // A width of 0 would give 0 and, by unsigned wrap, 4294967293; both are skipped.
            if (pixels == 0 || pixels > 8 * s.width) {
                continue;
            }
            // Rows are bitRowBytes(pixels) apart.
            const uint64_t rowBytes = bitRowBytes(pixels);
            // Rounds down, so the coder reads only whole rows that the buffer holds.
            const uint32_t rows = static_cast<uint32_t>(bits.size() / rowBytes);
            // The buffer is exactly what the sizing pass counts, so that pass and the writing pass
            // must agree.
            std::vector<uint8_t> out(RunLengthSize(pixels, rows, bits.data()));
            d = foldValue(d, static_cast<int64_t>(CreateRunLength(pixels, rows, bits.data(), out.data())));
            d = fold(d, out.data(), out.size());
        }
        return d;
    });
    EXPECT_EQ(digest, 7790271451937219558ull);
}

TEST(CoderDigest, Rep2Words)
{
    // One work buffer serves all the images, so each call finds what the one before left in it.
    std::vector<uint8_t> work(kRep2WorkBytes);
    const uint64_t digest = digestOver(4, [&](uint64_t d, const std::vector<uint8_t>& bytes, const Shape& s) {
        std::vector<uint16_t> data(bytes.size() / 2 + 2, 0);
        std::memcpy(data.data(), bytes.data(), bytes.size());
        std::vector<uint16_t> out(bytes.size() + 64);
        // The capacity is passed in bytes, twice the number of words. The result is folded even
        // when it is not kRep2Done, which pins refusals as well.
        uint32_t size = 0;
        const int32_t result = Rep2Compress(data.data(), s.width * 32, s.rows, out.data(),
                                            static_cast<uint32_t>(out.size() * 2), &size, work.data());
        d = foldValue(d, result);
        return result == kRep2Done ? fold(foldValue(d, size), out.data(), size) : d;
    });
    EXPECT_EQ(digest, 688154198637952931ull);
}

TEST(CoderDigest, ContinuityMarks)
{
    const uint64_t digest = digestOver(4, [](uint64_t d, const std::vector<uint8_t>& bytes, const Shape& s) {
        for (uint8_t bits : {1, 2}) {
            // Bytes of 0 count as the white word's low bytes to make
            // white lines and white runs.
            std::vector<uint32_t> words(bytes.size() / 4);
            std::memcpy(words.data(), bytes.data(), bytes.size());
            for (uint32_t& w : words) {
                w = (w & 0xFFFFFFu) == 0 ? 0x00FFFFFFu : w & 0xFFFFFFu;
            }
            CContinuity counter{bits};
            const auto W = static_cast<int32_t>(s.width);
            const auto H = static_cast<int32_t>(s.rows);
            // The bounds scale with the shape: 620 x 64 gives 16, 51, 124 and 531, while 1 x 3
            // gives 0, 2, 0 and 0.
            d = foldValue(d, CountContiLen(&counter, W, H, words.data(), 0x00FFFFFFu, H / 4, H - 1 - H / 5, W / 5,
                                           W - 1 - W / 7));
            d = fold(d, words.data(), words.size() * 4);
        }
        return d;
    });
    EXPECT_EQ(digest, 11103616721381114393ull);
}

TEST(CoderDigest, RgbxAndRepModeCoders)
{
    // names, expected and the switch cases below share the index c and must keep the same order.
    const char* const names[] = {"rgbx", "rephuf_rgb", "rephuf 4-plane", "lanes", "rephuf_Index"};
    const uint64_t expected[] = {8309715675364549502ull, 6072247251053260496ull, 4411198339554796798ull,
                                 12399237871278939318ull, 6494186344081728170ull};
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(names[c]);
        const uint64_t digest = digestOver(4, [c](uint64_t d, const std::vector<uint8_t>& bytes, const Shape& s) {
            const auto W = static_cast<int32_t>(s.width);
            const auto H = static_cast<int32_t>(s.rows);
            std::vector<uint8_t> work(8 * s.width + 8);
            const auto room = static_cast<int32_t>(bytes.size() * 4 + 256);
            std::vector<uint8_t> out(static_cast<size_t>(room));
            int32_t n = 0;
            switch (c) {
            case 0: {
                std::vector<uint32_t> pixels(bytes.size() / 4);
                std::memcpy(pixels.data(), bytes.data(), bytes.size());
                n = rgbx_compress(pixels.data(), W, H, out.data(), room);
                break;
            }
            case 1:
                n = codec::image::rephuf_rgb_compress(bytes.data(), W, H, out.data(), room, work.data());
                break;
            case 2:
                n = codec::image::rephuf_compress(bytes.data(), W, H, out.data(), room, work.data());
                break;
            case 3:
                n = codec::image::CS_RGBCompress(W, H, bytes.data(), out.data(), 4, room);
                break;
            default:
                // Here each byte is a pixel of its own, so a row is 4 * W wide.
                n = codec::image::rephuf_Index_compress(bytes.data(), 4 * W, H, out.data(), room, work.data());
                break;
            }
            d = foldValue(d, n);
            return n > 0 ? fold(d, out.data(), static_cast<size_t>(n)) : d;
        });
        // EXPECT rather than ASSERT lets the remaining coders run after a mismatch, and
        // SCOPED_TRACE names the one that failed.
        EXPECT_EQ(digest, expected[c]);
    }
}

TEST(CoderDigest, Rep3Bytes)
{
    const uint64_t digest = digestOver(1, [](uint64_t d, const std::vector<uint8_t>& bytes, const Shape& s) {
        std::vector<uint8_t> out(bytes.size() * 2 + 64);
        int32_t size = 0;
        const int32_t result =
            codec::REP3Compress(bytes.data(), static_cast<int32_t>(s.width), static_cast<int32_t>(s.rows), out.data(),
                                static_cast<int32_t>(out.size()), &size);
        d = foldValue(d, result);
        // size is folded only on success; otherwise the result code alone enters the digest.
        return result == codec::kRep3Done ? fold(foldValue(d, size), out.data(), static_cast<size_t>(size)) : d;
    });
    EXPECT_EQ(digest, 16406671590778888747ull);
}

}  // namespace
}  // namespace render::image
