// Random planes and capacities through every wrapper and coder; whatever
// succeeds must decode back, and nothing may write past its room.
//
// Input: byte 0 W - 1, byte 1 H - 1, byte 2 bits - 1 (mod 8), byte 3 flags
// (bit 0 reverse, bit 1 lane flag, bit 2 no raw), bytes 4 and 5 the
// capacity in 8-byte units (big-endian), then the sample bytes, repeated to
// fill the band.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/plane_wrappers.h"
#include "codec/results.h"
#include "codec/vip2rhv2.h"
#include "test_codecs/band_plane_decoders.h"
#include "test_support/fuzz_run.h"

namespace codec::band {
namespace {

using Bytes = std::vector<uint8_t>;

// Turns an input string into a band and a setup, runs the wrappers and coders on it and decodes
// what they report as coded. check builds four-byte pixels and a one-byte plane from the same
// samples; seen works out the samples a coder should have taken in, for comparison with the
// decoded ones. A refused call is no failure, since the random capacity may be too small.
Bytes seen(const Bytes& source, size_t stride, size_t lane, size_t count, bool reverse, unsigned bits)
{
    Bytes s(count);
    for (size_t i = 0; i < count; ++i) {
        // Reverse turns the whole band round, last row first, not each row by itself. The shift
        // keeps the top bits: with bits = 4, 0xC8 becomes 0x0C.
        s[i] = static_cast<uint8_t>(source[stride * (reverse ? count - 1 - i : i) + lane] >> (8 - bits));
    }
    return s;
}

void check(const std::string& input)
{
    if (input.size() < 6) {
        return;
    }
    const auto at = [&](size_t i) { return static_cast<uint8_t>(input[i]); };
    const uint32_t W = 1u + at(0);
    const uint32_t H = 1u + at(1) % 64;
    const int bits = 1 + at(2) % 8;
    const bool reverse = (at(3) & 1) != 0;
    const auto laneFlag = static_cast<int16_t>((at(3) >> 1) & 1);
    const auto noRaw = static_cast<int16_t>((at(3) >> 2) & 1);
    const size_t capacity = 8 * (static_cast<size_t>(at(4)) << 8 | at(5));
    Bytes pixels(4 * static_cast<size_t>(W) * H, 0);
    // A bare header leaves the band at zero; without this test the modulus below would be zero.
    if (input.size() > 6) {
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<uint8_t>(input[6 + i % (input.size() - 6)]);
        }
    }
    const Bytes plane(pixels.begin(), pixels.begin() + static_cast<ptrdiff_t>(W) * H);
    const size_t count = static_cast<size_t>(W) * H;

    // rep picks the decoder, gray the source, the work size and the meaning of the last argument,
    // and rev the order of the expected samples.
    const struct {
        decltype(&CompressPlane) wrapper;
        bool rep;
        bool gray;
        bool rev;
    } wrappers[] = {{CompressPlane, false, false, false},      {CompressPlaneRev, false, false, true},
                    {CompressPlaneREP, true, false, false},    {CompressPlaneREPRev, true, false, true},
                    {CompressPlaneREPGray, true, true, false}, {CompressPlaneREPRevGray, true, true, true}};
    for (const auto& w : wrappers) {
        Bytes out(capacity);
        Bytes table(2 * H);
        Bytes work((w.gray ? 4 : 2) * static_cast<size_t>(W));
        const Bytes& source = w.gray ? pixels : plane;
        const int32_t result = w.wrapper(source.data(), W, H, out.data(), capacity, work.data(), work.size(),
                                         table.data(), bits, 1000, w.gray ? laneFlag : noRaw);
        const size_t lane = w.gray && laneFlag != 0 ? 3 : 0;
        const Bytes expected = seen(source, w.gray ? 4 : 1, lane, count, w.rev, static_cast<unsigned>(bits));
        if (result >= 0) {
            out.resize(static_cast<size_t>(result));
            // Padding in the gray form depends on the capacity, so the decoder needs it to find
            // where lines start.
            const auto decoded = w.rep ? test_codecs::decodeRep(out, table, W, H,
                                                                w.gray ? std::optional<size_t>(capacity) : std::nullopt)
                                       : test_codecs::decodeVip2Rhv2Plane(out, table, W, H);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(*decoded, expected);
        }
    }

    size_t size = 0;
    // An empty vector may give a null pointer, which asks for the size only.
    Bytes gray(std::max<size_t>(capacity, 1));
    // This coder takes no bit count, so the samples are expected back with all 8 bits.
    if (PlaneVip2Rhv2CompressGray(pixels.data(), gray.data(), capacity, laneFlag, reverse, W, H, &size) == kCodecOk) {
        gray.resize(size);
        const auto decoded = test_codecs::decodeVip2Rhv2Gray(gray, W, H);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, seen(pixels, 4, laneFlag != 0 ? 3 : 0, count, reverse, 8));
    }
    Bytes band(std::max<size_t>(capacity, 1));
    // Here and for the packed bits below, the stream only has to decode; its samples are not
    // compared.
    if (RGBXVip2Rhv2Compress(pixels.data(), band.data(), capacity, W, H, &size) == kCodecOk) {
        band.resize(size);
        ASSERT_TRUE(test_codecs::decodeRgbxVip2Rhv2(band, W, H));
    }
    Bytes packed(capacity);
    Bytes table(2 * H);
    const int32_t bitsPacked =
        (reverse ? CompressXMbitRev : CompressXMbit)(plane.data(), W, H, packed.data(), capacity, table.data(), 1);
    if (bitsPacked >= 0) {
        packed.resize(static_cast<size_t>(bitsPacked));
        ASSERT_TRUE(test_codecs::decodeXMbit(packed, table, W, H));
    }
}

TEST(BandPlanesFuzz, RandomPlanesAndCapacitiesNeverOverrunAndDecode)
{
    test_support::FuzzRun fuzz("band_planes", 4747, {.maxEdits = 6});
    // The headers contain zero bytes, so their length is given. The first seed is 16 x 4 at 8 bits
    // with 128 bytes of room, and its 64 bytes of 0xFF fill the one-byte plane. The second is 64 x
    // 8 at 4 bits, reverse and no raw, with 72 bytes.
    const std::vector<std::string> seeds = {
        std::string("\x0F\x03\x07\x00\x00\x10", 6) + std::string(64, '\xFF') + "\x10\x20\x30\x80\x80\x80\x81",
        std::string("\x3F\x07\x03\x05\x00\x09", 6) + "photo-like \x7F\x80\x81 samples 0123456789abcdef",
    };
    fuzz.run(150, seeds, [](const std::string& input) { check(input); });
}

}  // namespace
}  // namespace codec::band
