// The compressed image forms: the form choice, the records of every form,
// the rgbx coder and round trips through the forms' decoders.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "codec/rep_mode.h"
#include "render/core/band.h"
#include "render/core/memory.h"
#include "render/image/image_forms.h"
#include "render/image/results.h"
#include "render/image/rgbx.h"
#include "render_standin/render_standin.h"
#include "test_support/image_records.h"

namespace render::image {
namespace {

enum class Look { Flat, Photo, Noise };

std::vector<uint32_t> makeImage(Look look, size_t width, size_t rows, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(width * rows);
    for (size_t r = 0; r < rows; ++r) {
        for (size_t i = 0; i < width; ++i) {
            uint8_t b[4];
            for (size_t k = 0; k < 4; ++k) {
                switch (look) {
                case Look::Flat:
                    b[k] = static_cast<uint8_t>(i < width / 3 ? 0xFF : 30 * (k + 1));
                    break;
                case Look::Photo:
                    b[k] = static_cast<uint8_t>(i * (k + 1) / 4 + r * 3 + rng() % 6);
                    break;
                case Look::Noise:
                    b[k] = static_cast<uint8_t>(rng());
                    break;
                }
            }
            std::memcpy(&px[r * width + i], b, 4);
        }
    }
    return px;
}

// A colour page whose band raster is pageWidth x 4 bytes (rounded to 8) a row.
device makeDevice(int32_t pageWidth, int32_t bandHeight)
{
    device dev{};
    dev.flags = 0;
    dev.pageSpace = kPageSpaceColour;
    dev.pageWidth = pageWidth;
    dev.bandHeight = bandHeight;
    return dev;
}

struct Record {
    uint8_t* block;
    ~Record() { VORAMem_Free(block); }
    uint32_t length() const
    {
        uint32_t n = 0;
        std::memcpy(&n, block, 4);
        return n;
    }
};

TEST(FormChoice, FollowsTheSizesAndTheHeight)
{
    EXPECT_EQ(decideFromSizes(59, 100), kCmpRgbPlanes);
    EXPECT_EQ(decideFromSizes(60, 100), kCmpRgbx);
    // A flat image codes far smaller as planes, but under 40 rows it is not tried.
    const auto flat = makeImage(Look::Flat, 300, 40, 1);
    EXPECT_EQ(GD_DecideCompressType(flat.data(), 300, 39), kCmpRgbx);
    EXPECT_EQ(GD_DecideCompressType(flat.data(), 300, 40), kCmpRgbPlanes);
    // Memory short: form 2.
    render_standin::failAllocation(1);
    EXPECT_EQ(GD_DecideCompressType(flat.data(), 300, 40), kCmpRgbx);
    render_standin::failAllocation(0);
}

TEST(CompressedRecord, PadsFormFourAndStaysRawAtOneBand)
{
    const device dev = makeDevice(1000, 64);
    // Find a small image whose planes code to 10 bytes: its record is 17 bytes, the last three zero.
    bool found = false;
    for (uint32_t seed = 1; seed < 400 && !found; ++seed) {
        const auto w = static_cast<int32_t>(2 + seed % 2);
        const auto px = makeImage(Look::Noise, static_cast<size_t>(w), 1, seed);
        std::vector<uint8_t> out(4096);
        std::vector<uint8_t> work(8 * static_cast<size_t>(w));
        if (codec::image::rephuf_rgb_compress(reinterpret_cast<const uint8_t*>(px.data()), w, 1, out.data(), 4096,
                                              work.data()) != 10) {
            continue;
        }
        found = true;
        const Record rec{GDCompressData(w, 1, kCmpRgbPlanes, px.data(), &dev)};
        ASSERT_NE(rec.block, nullptr);
        EXPECT_EQ(rec.length(), 17u);
        EXPECT_EQ(std::memcmp(rec.block + 4, out.data(), 10), 0);
        EXPECT_EQ(rec.block[14] | rec.block[15] | rec.block[16], 0);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(rgbPlanesRecordLength(12), 21u);

    // One band raster is 4000 x 64 bytes: rgbx data of exactly that stays raw.
    const auto px = makeImage(Look::Flat, 1000, 64, 2);
    EXPECT_EQ(GDCompressData(1000, 64, kCmpRgbx, px.data(), &dev), nullptr);
    const Record smaller{GDCompressData(1000, 63, kCmpRgbx, px.data(), &dev)};
    EXPECT_NE(smaller.block, nullptr);
    // A single row counts as two.
    const device narrow = makeDevice(1000, 2);
    EXPECT_EQ(GDCompressData(1000, 1, kCmpRgbx, px.data(), &narrow), nullptr);
    const Record single{GDCompressData(999, 1, kCmpRgbx, px.data(), &narrow)};
    EXPECT_NE(single.block, nullptr);
    // Unknown forms and a failed allocation stay raw.
    for (int32_t type : {0, 5, 7, 8, 11}) {
        EXPECT_EQ(GDCompressData(10, 2, type, px.data(), &dev), nullptr);
    }
    render_standin::failAllocation(1);
    EXPECT_EQ(GDCompressData(10, 2, kCmpRgbx, px.data(), &dev), nullptr);
    render_standin::failAllocation(0);
}

TEST(Rgbx, CodesTwoBitsAByteOfARepeatedPixelAndDropsX)
{
    std::vector<uint32_t> row(9);
    const uint8_t b[4] = {10, 20, 30, 0xAB};
    for (auto& p : row) {
        std::memcpy(&p, b, 4);
    }
    std::vector<uint8_t> out(64);
    // 8 + 10 + 10 bits for the first pixel, then 6 bits a pixel: 76 bits.
    ASSERT_EQ(rgbx_compress(row.data(), 9, 1, out.data(), 64), 10);
    std::vector<uint32_t> decoded(9);
    std::vector<uint32_t> work(9);
    ASSERT_EQ(Rgbx_decompress(out.data(), 9, 1, decoded.data(), work.data(), 10), kImageCodeOk);
    const uint8_t expected[4] = {10, 20, 30, 0};
    uint32_t word = 0;
    std::memcpy(&word, expected, 4);
    EXPECT_EQ(decoded, std::vector<uint32_t>(9, word));
    EXPECT_EQ(Rgbx_decompress(out.data(), 9, 1, decoded.data(), work.data(), 9), kImageCodeBad);
    // A later row's first pixel predicts half the pixel above: 5, 10 and 15 cost 6 + 8 + 8
    // bits, then 6 bits a pixel: 76 + 70 bits.
    std::vector<uint32_t> two(row);
    two.insert(two.end(), row.begin(), row.end());
    ASSERT_EQ(rgbx_compress(two.data(), 9, 2, out.data(), 64), 19);
}

TEST(Rgbx, FitsTheRowMarginAndFailsCleanlyBelowIt)
{
    const auto noise = makeImage(Look::Noise, 50, 1, 3);
    const auto room = static_cast<int32_t>(rgbxRowMargin(50));
    std::vector<uint8_t> exact(static_cast<size_t>(room));
    EXPECT_GT(rgbx_compress(noise.data(), 50, 1, exact.data(), room), 0);
    std::vector<uint8_t> less(static_cast<size_t>(room - 1));
    EXPECT_EQ(rgbx_compress(noise.data(), 50, 1, less.data(), room - 1), kImageCodeBad);
}

TEST(CompressedRecord, RoundTripsEveryForm)
{
    const device dev = makeDevice(16000, 255);
    std::vector<std::pair<size_t, size_t>> sizes;
    for (size_t w = 1; w <= 64; w += 9) {
        sizes.emplace_back(w, 12);
    }
    sizes.emplace_back(620, 6);
    sizes.emplace_back(4960, 2);
    for (int32_t type : {kCmpIndex, kCmpIndexToo, kCmpRgbx, kCmpRgbPlanes, kCmpLanes4, kCmpLanes2}) {
        for (const auto& [w, rows] : sizes) {
            for (Look look : {Look::Flat, Look::Photo, Look::Noise}) {
                SCOPED_TRACE(testing::Message() << "form " << type << " " << w << "x" << rows << " look " << int(look));
                const auto px = makeImage(look, w, rows, static_cast<uint32_t>(w + rows));
                // Index data is each pixel's R byte, 2-byte pixels its R and G.
                const size_t sample = type == kCmpIndex || type == kCmpIndexToo ? 1 : type == kCmpLanes2 ? 2 : 4;
                std::vector<uint8_t> data(sample * w * rows);
                for (size_t i = 0; i < data.size(); ++i) {
                    data[i] = reinterpret_cast<const uint8_t*>(px.data())[4 * (i / sample) + i % sample];
                }
                const uint8_t* bytes = data.data();
                const Record rec{
                    GDCompressData(static_cast<int32_t>(w), static_cast<int32_t>(rows), type, bytes, &dev)};
                if (rec.block == nullptr) {
                    // Data that does not fit the room of its raw size stays raw; wide flat data always fits.
                    EXPECT_TRUE(look != Look::Flat || w < 8);
                    continue;
                }
                const auto decoded = test_support::decodeImageCode(type, {rec.block + 4, rec.length() - 4}, w, rows);
                ASSERT_TRUE(decoded.has_value());
                std::vector<uint8_t> expected = data;
                if (type == kCmpRgbx || type == kCmpRgbPlanes) {
                    for (size_t i = 3; i < expected.size(); i += 4) {
                        expected[i] = 0;
                    }
                }
                EXPECT_EQ(*decoded, expected);
            }
        }
    }
}

}  // namespace
}  // namespace render::image
