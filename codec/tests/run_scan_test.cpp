// The contiguous 8-bit coder, which scans runs many samples at a time, against
// the reverse form, which reads one sample at a time, and the reference decoder.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "codec/results.h"
#include "codec/vip2rhv2.h"
#include "test_codecs/band_plane_decoders.h"

namespace codec::band {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs of a few values with lengths around the scan steps (8, 64) and the
// 255 count limit, with single odd samples between them.
Bytes runPlane(std::mt19937& random, size_t count)
{
    const uint8_t values[] = {0, 255, 0x80, 0x81, 0x7F};
    const size_t lengths[] = {1, 2, 7, 8, 9, 31, 32, 33, 63, 64, 65, 72, 254, 255, 256, 600};
    Bytes plane;
    while (plane.size() < count) {
        const uint8_t v = values[random() % 5];
        const size_t n = lengths[random() % 16] + random() % 3;
        plane.insert(plane.end(), n, v);
        if (random() % 4 == 0) {
            plane.push_back(static_cast<uint8_t>(random()));
        }
    }
    plane.resize(count);
    return plane;
}

struct Coded {
    Bytes out;
    Bytes table;
};

Coded code(const Bytes& plane, uint32_t W, uint32_t H, bool reverse)
{
    Vip2Rhv2CompInfo info;
    info.lineBytes = W;
    info.lineCount = H;
    info.form = 4;
    info.bitsPerSample = 8;
    info.lineLimit = 65536;
    Coded c;
    size_t size = 2 * (W + 8) * static_cast<size_t>(H) + 8;
    c.out.assign(size, 0xEE);
    c.table.assign(2 * static_cast<size_t>(H), 0xEE);
    const auto coder = reverse ? Vip2Rhv2CompressPlane8bitRev : Vip2Rhv2CompressPlane8bit;
    EXPECT_EQ(coder(plane.data(), c.out.data(), c.table.data(), nullptr, &info, &size), kCodecOk);
    c.out.resize(size);
    return c;
}

TEST(RunScan, ForwardCodeEqualsTheSampleBySampleCodeOfTheTurnedPlane)
{
    std::mt19937 random(4747);
    const uint32_t widths[] = {1, 7, 8, 9, 31, 32, 33, 63, 64, 65, 72, 127, 128, 255, 256, 620, 4960};
    for (const uint32_t W : widths) {
        for (uint32_t H = 1; H <= 5; H += 2) {
            SCOPED_TRACE(::testing::Message() << "W " << W << " H " << H);
            const Bytes plane = runPlane(random, static_cast<size_t>(W) * H);
            Bytes turned(plane.rbegin(), plane.rend());
            const Coded forward = code(plane, W, H, false);
            const Coded bySample = code(turned, W, H, true);
            EXPECT_EQ(forward.out, bySample.out);
            EXPECT_EQ(forward.table, bySample.table);
            const auto decoded = test_codecs::decodeVip2Rhv2Plane(forward.out, forward.table, W, H);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(*decoded, plane);
        }
    }
}

}  // namespace
}  // namespace codec::band
