// In-place nearest resampling: the worked examples, every depth against a
// per-pixel sampler, wide images, refusals and the out-of-memory road.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "render/core/memory.h"
#include "render/image/quantize.h"
#include "render_standin/render_standin.h"
#include "render_standin/tracked_heap.h"

namespace render::image {
namespace {

using render_standin::TrackedHeap;

// Copies the bytes into a block from VORAMem_Alloc, so each test must hand the image's baseAddr to
// VORAMem_Free. rowBytes is stored as given and not checked against the buffer, which lets a test
// pass a misleading value.
VORAImage imageOf(const std::vector<uint8_t>& bytes, int32_t w, int32_t h, int32_t rowBytes, uint8_t depth)
{
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(bytes.size()), 0));
    std::memcpy(data, bytes.data(), bytes.size());
    return VORAImage{data, w, h, rowBytes, depth};
}

// Takes rowBytes at its word, so it is only usable once rowBytes matches the real row distance.
// The 24-bit test calls it after the conversion for that reason: before it, 999 * 2 bytes would be
// read from a 32-byte block.
std::vector<uint8_t> bytesOf(const VORAImage& image)
{
    return {image.baseAddr, image.baseAddr + static_cast<size_t>(image.rowBytes) * static_cast<size_t>(image.height)};
}

TEST(Quantize, ThreeByThreeToTwoByTwoTakesTheTopLeftSamples)
{
    // The step is 3 / 2 = 1.5, so targets 0 and 1 land on 0 and floor(1.5) = 1 on both axes, and
    // the third row and column are never sampled.
    VORAImage image = imageOf({0, 1, 2, 10, 11, 12, 20, 21, 22}, 3, 3, 3, 8);
    ASSERT_EQ(Quantize_Image(&image, 2, 2), kOK);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.rowBytes, 2);
    EXPECT_EQ(bytesOf(image), (std::vector<uint8_t>{0, 1, 10, 11}));
    VORAMem_Free(image.baseAddr);
}

TEST(Quantize, TenOneBitColumnsToFiveSampleEveryOtherAndKeepSpareBitsZero)
{
    // Columns 0, 2, 4, 6, 8 set, the others clear, plus noise in the spare bits.
    VORAImage image = imageOf({0xAA, 0xBF}, 10, 1, 2, 1);
    ASSERT_EQ(Quantize_Image(&image, 5, 1), kOK);
    EXPECT_EQ(image.rowBytes, 1);
    // Five set samples packed from the top bit give 11111000. The low three bits must be zero
    // although the six spare source bits were all ones.
    EXPECT_EQ(bytesOf(image), (std::vector<uint8_t>{0xF8}));
    VORAMem_Free(image.baseAddr);
}

TEST(Quantize, AFourBitImageToWidthThreeLeavesTheLastLowNibbleZero)
{
    // The nibbles are pixels 1 to 6 and the step is 2, so columns 0, 2 and 4 give 1, 3 and 5,
    // packed high nibble first.
    VORAImage image = imageOf({0x12, 0x34, 0x56}, 6, 1, 3, 4);
    ASSERT_EQ(Quantize_Image(&image, 3, 1), kOK);
    EXPECT_EQ(image.rowBytes, 2);
    EXPECT_EQ(bytesOf(image), (std::vector<uint8_t>{0x13, 0x50}));
    VORAMem_Free(image.baseAddr);
}

TEST(Quantize, ColourRowsAreWidthWordsApartWhateverRowBytesSays)
{
    std::vector<uint8_t> words(4 * 4 * 2);
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<uint8_t>(i);
    }
    // The real row distance is 4 pixels * 4 bytes = 16. Using 999 as the stride would put row 1
    // far past the 32 bytes.
    VORAImage image = imageOf(words, 4, 2, 999, 24);
    ASSERT_EQ(Quantize_Image(&image, 2, 2), kOK);
    EXPECT_EQ(image.rowBytes, 8);
    EXPECT_EQ(bytesOf(image), (std::vector<uint8_t>{0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27}));
    VORAMem_Free(image.baseAddr);
}

// Target (i, j) is source (floor(i * stepX / 65536), floor(j * stepY / 65536)).
TEST(Quantize, EveryDepthEqualsTheSampler)
{
    struct Depth {
        uint8_t code;
        int bits;
    };
    std::mt19937 rng(5305);
    // Reference sampler, with the leftmost pixel in the highest bits. The stride is a parameter
    // because 32-bit source rows don't follow the image's rowBytes.
    const auto pixel = [](const VORAImage& im, int bits, int32_t x, int32_t y, size_t rowStride) -> uint32_t {
        const uint8_t* row = im.baseAddr + static_cast<size_t>(y) * rowStride;
        switch (bits) {
        case 1:
            return (row[x / 8] >> (7 - x % 8)) & 1;
        case 4:
            return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0xF;
        case 8:
            return row[x];
        case 16:
            return static_cast<uint32_t>(row[2 * x] | row[2 * x + 1] << 8);
        default: {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            return v;
        }
        }
    };
    for (const Depth depth : {Depth{1, 1}, Depth{4, 4}, Depth{104, 4}, Depth{8, 8}, Depth{108, 8}, Depth{255, 8},
                              Depth{254, 16}, Depth{24, 32}, Depth{124, 32}}) {
        for (const auto& [w, h, tw, th] : {std::tuple{17, 9, 5, 4}, std::tuple{100, 10, 40, 20},
                                           std::tuple{7, 3, 13, 11}, std::tuple{64, 1, 63, 1}}) {
            SCOPED_TRACE(std::to_string(depth.code) + " " + std::to_string(w) + "x" + std::to_string(h) + " to " +
                         std::to_string(tw) + "x" + std::to_string(th));
            const int32_t rowBytes = static_cast<int32_t>((w * depth.bits + 7) / 8) + 3;  // padded rows
            // At 32 bits and width 17, rowBytes is 71 but the rows start 68 bytes apart.
            const size_t stride = depth.bits == 32 ? 4 * static_cast<size_t>(w) : static_cast<size_t>(rowBytes);
            std::vector<uint8_t> bytes(std::max(stride, static_cast<size_t>(rowBytes)) * static_cast<size_t>(h));
            for (auto& b : bytes) {
                // Padding and spare bits get noise too, so reading them as pixels or copying them
                // into the result can show up.
                b = static_cast<uint8_t>(rng());
            }
            TrackedHeap heap;
            VORAImage image = imageOf(bytes, w, h, rowBytes, depth.code);
            // A second copy keeps the source pixels, since the call changes the first image in
            // place.
            const VORAImage before = imageOf(bytes, w, h, rowBytes, depth.code);
            ASSERT_EQ(Quantize_Image(&image, tw, th), kOK);
            ASSERT_EQ(image.width, tw);
            ASSERT_EQ(image.height, th);
            ASSERT_EQ(image.depth, depth.code);
            // 16.16 fixed-point step, cut down to an integer. For 17 to 5 it is 222822, so i = 4
            // gives 891288 >> 16 = 13.
            const auto stepX = static_cast<int64_t>(static_cast<float>(w) / static_cast<float>(tw) * 65536.0F);
            const auto stepY = static_cast<int64_t>(static_cast<float>(h) / static_cast<float>(th) * 65536.0F);
            for (int32_t j = 0; j < th; ++j) {
                for (int32_t i = 0; i < tw; ++i) {
                    const auto sx = static_cast<int32_t>((i * stepX) >> 16);
                    const auto sy = static_cast<int32_t>((j * stepY) >> 16);
                    ASSERT_EQ(pixel(image, depth.bits, i, j, static_cast<size_t>(image.rowBytes)),
                              pixel(before, depth.bits, sx, sy, stride))
                        << i << "," << j;
                }
                if (depth.bits < 8 && (tw * depth.bits) % 8 != 0) {
                    const uint8_t last = image.baseAddr[static_cast<size_t>(j) * image.rowBytes + image.rowBytes - 1];
                    // With five 1-bit pixels the mask is 0xFF >> 5 = 0x07, the three unused low
                    // bits. This relies on output rows having no padding, so that the last byte
                    // holds the last pixel.
                    EXPECT_EQ(last & (0xFF >> ((tw * depth.bits) % 8)), 0);
                }
            }
            VORAMem_Free(image.baseAddr);
            VORAMem_Free(before.baseAddr);
            EXPECT_EQ(heap.liveCount(), 0U);
        }
    }
}

TEST(Quantize, SeventyThousandPixelsWideKeepsFullPrecision)
{
    // 35000 x 2 x 65536 passes 2^31: positions are 64-bit.
    std::vector<uint8_t> bytes(70000);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Neighbouring bytes differ by 7 modulo 256, so a sample one column off fails.
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    VORAImage image = imageOf(bytes, 70000, 1, 70000, 8);
    // The step is 131072, so the product reaches 2^31 at i = 16384, and the last target, 34999,
    // must still map to column 69998.
    ASSERT_EQ(Quantize_Image(&image, 35000, 1), kOK);
    for (int32_t i = 0; i < 35000; ++i) {
        ASSERT_EQ(image.baseAddr[i], bytes[static_cast<size_t>(2 * i)]) << i;
    }
    VORAMem_Free(image.baseAddr);
    // An uneven ratio over the same width: the last sample stays inside.
    VORAImage wide = imageOf(bytes, 70000, 1, 70000, 8);
    ASSERT_EQ(Quantize_Image(&wide, 69999, 1), kOK);
    EXPECT_EQ(wide.baseAddr[69998], bytes[69998]);
    VORAMem_Free(wide.baseAddr);
}

TEST(Quantize, AZeroOrNegativeTargetIsRefusedAndTheImageUntouched)
{
    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 5}, std::pair{5, -3}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        VORAImage image = imageOf({1, 2, 3, 4}, 2, 2, 2, 8);
        uint8_t* data = image.baseAddr;
        // A refused size gives the same code as a failed allocation, so callers can't tell the two
        // apart by the result.
        EXPECT_EQ(Quantize_Image(&image, w, h), kMemFull);
        EXPECT_EQ(image.baseAddr, data);
        EXPECT_EQ(image.width, 2);
        VORAMem_Free(data);
    }
}

TEST(Quantize, AnUnknownDepthIsLeftAsItIs)
{
    VORAImage image = imageOf({1, 2, 3, 4}, 2, 2, 2, 2);
    uint8_t* data = image.baseAddr;
    // kOK doesn't prove that a resize took place: for this depth the width stays 2 although 1 was
    // asked for.
    EXPECT_EQ(Quantize_Image(&image, 1, 1), kOK);
    EXPECT_EQ(image.baseAddr, data);
    EXPECT_EQ(image.width, 2);
    VORAMem_Free(data);
}

TEST(Quantize, RunningOutOfMemoryLeavesTheImageAndReleasesTheRest)
{
    for (uint64_t n : {1U, 2U}) {
        SCOPED_TRACE(n);
        TrackedHeap heap;
        VORAImage image = imageOf({1, 2, 3, 4, 5, 6, 7, 8, 9}, 3, 3, 3, 8);
        uint8_t* data = image.baseAddr;
        // Armed only after imageOf, whose own allocation would otherwise be the one to fail.
        render_standin::failAllocation(n);
        EXPECT_EQ(Quantize_Image(&image, 2, 2), kMemFull);
        // Switched off again so that later allocations, including those of the next round,
        // succeed.
        render_standin::failAllocation(0);
        EXPECT_EQ(image.baseAddr, data);
        EXPECT_EQ(image.width, 3);
        // After a failure the caller still owns the original block. Once it is freed, a live count
        // of zero shows that nothing obtained before the failure was kept.
        VORAMem_Free(data);
        EXPECT_EQ(heap.liveCount(), 0U);
    }
}

}  // namespace
}  // namespace render::image
