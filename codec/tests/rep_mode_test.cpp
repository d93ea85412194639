// The REP mode coders of the image forms: the known rows, round trips through
// both decoders, the decoders' refusals and the room rules.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "codec/rep_mode.h"
#include "codec/results.h"
#include "test_codecs/line_decoder.h"
#include "test_codecs/plane_samples.h"

namespace codec::image {
namespace {

using test_codecs::bitsToBytes;
using test_codecs::StreamForm;

// Checks the coders for index rows, colour planes and interleaved lanes. The function forms()
// wraps each coder behind one signature and pairs it with the stream layout the reference decoder
// needs. A round trip makes pixels from a fixed seed, cuts them to the form's sample size, codes
// them and decodes the code twice: ownDecode() must give back the input, and the reference decoder
// must give the planes that asPlanes() computes from it. The other tests pin exact bits, feed
// broken streams to the decoders and search for the smallest output room.
enum class Look { Flat, Photo, Noise };

// width x rows RGBX pixels, the same on every machine.
std::vector<uint8_t> makePixels(Look look, size_t width, size_t rows, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> px(4 * width * rows);
    for (size_t r = 0; r < rows; ++r) {
        for (size_t i = 0; i < width; ++i) {
            for (size_t k = 0; k < 4; ++k) {
                uint8_t v = 0;
                switch (look) {
                case Look::Flat:
                    // Two constant halves: the left is 0xFF in every byte, the right 0, 40, 80,
                    // 120 over the four bytes. Width 1 has no left half, since 1 / 2 is 0.
                    v = static_cast<uint8_t>(i < width / 2 ? 0xFF : 40 * k);
                    break;
                case Look::Photo:
                    // A slope of its own for each channel plus a jitter of 0 to 4. The cast wraps
                    // modulo 256, so wide rows hold several ramps.
                    v = static_cast<uint8_t>(i * (k + 1) / 3 + r * 2 + rng() % 5);
                    break;
                case Look::Noise:
                    v = static_cast<uint8_t>(rng());
                    break;
                }
                px[4 * (r * width + i) + k] = v;
            }
        }
    }
    return px;
}

std::vector<uint8_t> indexCode(const std::vector<uint8_t>& data, int32_t width, int32_t rows)
{
    std::vector<uint8_t> out(4 * data.size() + 64);
    std::vector<uint8_t> work(static_cast<size_t>(width));
    const int32_t n =
        rephuf_Index_compress(data.data(), width, rows, out.data(), static_cast<int32_t>(out.size()), work.data());
    EXPECT_GE(n, 0);
    // EXPECT_GE does not stop the function, so a negative result is clamped to 0 here; cast as it
    // is, it would ask for an enormous vector.
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return out;
}

// Each literal is coded as its difference from the literal before it, starting from 0. In the
// first row 5 gives 100101 and 9 - 5 = 4 gives 100001; in the row 1, 2, 3 each step is +1, hence
// 001 three times.
TEST(RepMode, CodesTheKnownRows)
{
    // Single literal 5 with a counted run of 1, single literal 9 whose run of 2 reaches the end.
    EXPECT_EQ(indexCode({5, 5, 9, 9, 9}, 5, 1), bitsToBytes("1110 100101 101 10 100001 1111110"));
    // The index coder closes a multi literal at the row's end with the end mark.
    EXPECT_EQ(indexCode({1, 2, 3}, 3, 1), bitsToBytes("11110 001 001 001 1111111"));
    // Planes equal to the zero row above: 0 and 1111110, one byte a plane row; the
    // colour coders send no end mark after a multi literal at the row's end.
    const std::vector<uint8_t> planeZero{128, 0, 128, 0, 128, 0, 128, 0};
    std::vector<uint8_t> out(64);
    std::vector<uint8_t> work(16);
    // Channels 0 and 2 are coded as their difference from channel 1 plus 128. Here 128 - 0 + 128 =
    // 256 wraps to 0, so all three planes are zero rows.
    ASSERT_EQ(rephuf_rgb_compress(planeZero.data(), 2, 1, out.data(), 64, work.data()), 3);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 3), (std::vector<uint8_t>{0x7E, 0x7E, 0x7E}));
}

TEST(RepMode, RefusesWidthZeroAndALaneLongerThanItsRow)
{
    std::vector<uint8_t> out(256);
    std::vector<uint8_t> work(64);
    const std::vector<uint8_t> px(64, 1);
    EXPECT_EQ(rephuf_Index_compress(px.data(), 0, 1, out.data(), 256, work.data()), kCodecFailed);
    EXPECT_EQ(rephuf_rgb_compress(px.data(), 0, 1, out.data(), 256, work.data()), kCodecFailed);
    EXPECT_EQ(rephuf_compress(px.data(), 0, 1, out.data(), 256, work.data()), kCodecFailed);
    EXPECT_EQ(CS_RGBCompress(4, 1, nullptr, out.data(), 4, 256), kCodecFailed);
    // Lane 0 is noise, the others flat: the one lane fails the whole call.
    std::mt19937 rng(5);
    std::vector<uint8_t> lanes(64, 7);
    // Only every fourth byte changes, so lanes 1 to 3 keep the value 7 and would fit on their own.
    for (size_t i = 0; i < 16; ++i) {
        lanes[4 * i] = static_cast<uint8_t>(rng());
    }
    EXPECT_EQ(CS_RGBCompress(16, 1, lanes.data(), out.data(), 4, 256), kCodecFailed);
    for (size_t i = 0; i < 16; ++i) {
        lanes[4 * i] = 9;
    }
    // With lane 0 flat again each of the four lanes takes its minimum of 8 bytes: 4 * 8 = 32.
    EXPECT_EQ(CS_RGBCompress(16, 1, lanes.data(), out.data(), 4, 256), 32);
    // Every lane takes 8 bytes at least: under 8 pixels a row never fits.
    EXPECT_EQ(CS_RGBCompress(4, 1, lanes.data(), out.data(), 4, 256), kCodecFailed);
}

// Every coder as (pixels or bytes, width, rows, capacity) -> code.
using Coder = std::function<int32_t(const std::vector<uint8_t>&, int32_t, int32_t, uint8_t*, int32_t)>;

// Gives the coders that need a work buffer the same signature as those that don't. The buffer is
// made anew for each call, so nothing carries over from one call to the next.
int32_t withWork(int32_t (*fn)(const uint8_t*, int32_t, int32_t, uint8_t*, int32_t, uint8_t*),
                 const std::vector<uint8_t>& d, int32_t w, int32_t r, uint8_t* out, int32_t cap)
{
    std::vector<uint8_t> work(8 * static_cast<size_t>(w));
    return fn(d.data(), w, r, out, cap, work.data());
}

// One coder with what is needed to feed it and check it. The name is more than a label:
// ownDecode() and the round trip choose their branch by it, and a name ownDecode() doesn't know
// goes to the lane decoder.
struct Form {
    const char* name;
    Coder code;
    size_t bytesPerSample;  // bytes of input a pixel
    StreamForm stream;
};

// The rgb form reads 4 bytes a pixel but codes 3 planes, so its sample size and its plane count
// differ on purpose.
std::vector<Form> forms()
{
    return {
        {"index",
         [](auto& d, auto w, auto r, auto* o, auto c) { return withWork(rephuf_Index_compress, d, w, r, o, c); }, 1,
         StreamForm{1, true, true, false, false}},
        {"rgb", [](auto& d, auto w, auto r, auto* o, auto c) { return withWork(rephuf_rgb_compress, d, w, r, o, c); },
         4, StreamForm{3, true, false, false, false}},
        {"planes4", [](auto& d, auto w, auto r, auto* o, auto c) { return withWork(rephuf_compress, d, w, r, o, c); },
         4, StreamForm{4, true, false, false, false}},
        {"lane4", [](auto& d, auto w, auto r, auto* o, auto c) { return CS_RGBCompress(w, r, d.data(), o, 4, c); }, 4,
         StreamForm{4, false, false, true, true}},
        {"lane2", [](auto& d, auto w, auto r, auto* o, auto c) { return CS_RGBCompress(w, r, d.data(), o, 2, c); }, 2,
         StreamForm{2, false, false, true, true}},
    };
}

// The input as the reference decoder lays it out: plane rows one after another.
std::vector<uint8_t> asPlanes(const Form& f, const std::vector<uint8_t>& d, size_t w, size_t rows)
{
    const size_t planes = f.stream.planes;
    std::vector<uint8_t> p(planes * w * rows);
    for (size_t r = 0; r < rows; ++r) {
        for (size_t i = 0; i < w; ++i) {
            const uint8_t* px = d.data() + f.bytesPerSample * (r * w + i);
            for (size_t k = 0; k < planes; ++k) {
                uint8_t v = px[k];
                // The colour forms store planes 0 and 2 relative to plane 1, modulo 256: 10 beside
                // 200 gives 10 - 200 + 128 = -62, stored as 194. Planes 1 and 3, the index form
                // and the lane forms keep their bytes.
                if (!f.stream.lanes && planes > 1 && k != 1 && k != 3) {
                    v = static_cast<uint8_t>(px[k] - px[1] + 128);
                }
                // With 3 planes and width 8, plane 2 of row 1 starts at (1 * 3 + 2) * 8 = 40.
                p[(r * planes + k) * w + i] = v;
            }
        }
    }
    return p;
}

// Decodes with the form's own decoder; false when it refuses.
bool ownDecode(const Form& f, const std::vector<uint8_t>& code, size_t w, size_t rows, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> work(4 * w + 8);
    const std::string name = f.name;
    out.assign(f.bytesPerSample * w * rows, 0);
    // The lane decoder wants its code on an 8-byte boundary.
    std::vector<uint64_t> aligned((code.size() + 7) / 8 + 1);
    std::memcpy(aligned.data(), code.data(), code.size());
    const auto W = static_cast<uint32_t>(w);
    const auto R = static_cast<uint32_t>(rows);
    if (name == "index") {
        return rephuf_Index_decompress(code.data(), W, R, out.data(), work.data(), code.size()) == kIndexDecodeOk;
    }
    if (name == "rgb") {
        return rephuf_rgb_decompress(code.data(), W, R, out.data(), work.data(), code.size()) == kRgbDecodeOk;
    }
    if (name == "planes4") {
        return rephuf_decompress(code.data(), W, R, out.data(), work.data(), code.size()) == kPlanesDecodeOk;
    }
    return CS_RGBDecompress(static_cast<int32_t>(w), static_cast<int32_t>(rows), aligned.data(), out.data(),
                            static_cast<int32_t>(f.bytesPerSample), code.size()) == kLaneDecodeOk;
}

std::vector<uint8_t> inputFor(const Form& f, Look look, size_t w, size_t rows, uint32_t seed)
{
    auto px = makePixels(look, w, rows, seed);
    if (f.bytesPerSample == 4) {
        return px;
    }
    std::vector<uint8_t> d(f.bytesPerSample * w * rows);
    for (size_t i = 0; i < d.size(); ++i) {
        // Keeps the first bytes of each RGBX pixel. With 2 bytes a sample, i = 5 is byte 1 of
        // pixel 2 and reads px[4 * 2 + 1] = px[9].
        d[i] = px[4 * (i / f.bytesPerSample) + i % f.bytesPerSample];
    }
    return d;
}

TEST(RepMode, RoundTripsThroughBothDecoders)
{
    std::vector<std::pair<size_t, size_t>> sizes;
    // Widths 1, 8, 15 and so on up to 64 fall on both sides of the lane forms' 8-pixel minimum.
    for (size_t w = 1; w <= 64; w += 7) {
        sizes.emplace_back(w, 5);
    }
    sizes.emplace_back(620, 4);
    sizes.emplace_back(4960, 2);
    for (const Form& f : forms()) {
        for (const auto& [w, rows] : sizes) {
            for (Look look : {Look::Flat, Look::Photo, Look::Noise}) {
                SCOPED_TRACE(testing::Message() << f.name << " " << w << "x" << rows << " look " << int(look));
                // The seed depends on the size alone, so the forms are all tried on the same
                // pictures.
                const auto data = inputFor(f, look, w, rows, static_cast<uint32_t>(w * 31 + rows));
                std::vector<uint8_t> out(8 * data.size() + 64);
                const int32_t n = f.code(data, static_cast<int32_t>(w), static_cast<int32_t>(rows), out.data(),
                                         static_cast<int32_t>(out.size()));
                // Only the lane forms may refuse, and only for noise or rows under 8 pixels. A
                // failure anywhere else goes on to the ASSERT below and fails the test.
                if (n == kCodecFailed && f.stream.lanes && (look == Look::Noise || w < 8)) {
                    continue;  // a lane longer than its row
                }
                ASSERT_GE(n, 0);
                out.resize(static_cast<size_t>(n));
                std::vector<uint8_t> decoded;
                ASSERT_TRUE(ownDecode(f, out, w, rows, decoded));
                auto expected = data;
                if (std::string(f.name) == "rgb") {
                    for (size_t i = 3; i < expected.size(); i += 4) {
                        expected[i] = 0;  // the X byte is not coded
                    }
                }
                EXPECT_EQ(decoded, expected);
                std::vector<uint8_t> planes;
                // The reference decoder stops at the plane rows, before the colour difference is
                // undone. This catches a coder and its own decoder that agree with each other on a
                // wrong stream.
                ASSERT_TRUE(test_codecs::decodeStream(out, w, rows, f.stream, planes));
                EXPECT_EQ(planes, asPlanes(f, data, w, rows));
            }
        }
    }
}

TEST(RepMode, DecodersRefuseBadStreams)
{
    struct Case {
        const char* what;
        std::string bits;
        size_t width;
    };
    const std::vector<Case> cases = {
        {"end mark where the count belongs", "1110 100101 1111111", 5},
        {"recent run past the row", "110 001", 2},
        {"single literal's run past the row", "1110 100101 00 1", 3},
        {"code 11111 in state 2", "11111 000", 4},
        {"cut short", "1110 1001", 5},
        {"zero bytes that never finish the row", "00000000", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto code = bitsToBytes(c.bits);
        // Four bytes a pixel is enough for the widest output format, so one buffer serves all the
        // decoders called below.
        std::vector<uint8_t> out(4 * c.width);
        std::vector<uint8_t> work(4 * c.width);
        EXPECT_EQ(rephuf_Index_decompress(code.data(), c.width, 1, out.data(), work.data(), code.size()),
                  kIndexDecodeBad);
        EXPECT_EQ(rephuf_rgb_decompress(code.data(), c.width, 1, out.data(), work.data(), code.size()), kRgbDecodeBad);
        EXPECT_EQ(rephuf_decompress(code.data(), c.width, 1, out.data(), work.data(), code.size()), kPlanesDecodeBad);
        std::vector<uint8_t> planes;
        EXPECT_FALSE(test_codecs::decodeStream(code, c.width, 1, StreamForm{1, true, true, false, false}, planes));
        // Compared as std::string because c.what is a plain pointer, and == on two pointers would
        // compare addresses.
        if (c.what != std::string("zero bytes that never finish the row")) {
            std::vector<uint64_t> aligned(4, 0);
            std::memcpy(aligned.data(), code.data(), code.size());
            EXPECT_EQ(CS_RGBDecompress(static_cast<int32_t>(c.width), 1, aligned.data(), out.data(), 1, code.size()),
                      kLaneDecodeBad);
        }
    }
    std::vector<uint64_t> aligned(4, 0);
    std::vector<uint8_t> out(8);
    // One byte past the start of a uint64_t array is certainly off the 8-byte boundary, so the
    // refusal does not depend on where the heap placed the buffer.
    EXPECT_EQ(CS_RGBDecompress(2, 1, reinterpret_cast<uint8_t*>(aligned.data()) + 1, out.data(), 1, 8), kLaneDecodeBad);
    EXPECT_EQ(CS_RGBDecompress(2, 1, nullptr, out.data(), 1, 8), kLaneDecodeBad);
}

// Smallest capacity the coder accepts: more room never makes it fail.
int32_t leastRoom(const Coder& code, const std::vector<uint8_t>& d, int32_t w, int32_t rows)
{
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(8 * d.size() + 64);
    std::vector<uint8_t> out(static_cast<size_t>(hi));
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (code(d, w, rows, out.data(), mid) >= 0) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

TEST(RepMode, FitsExactlyTheLeastRoomAndFailsCleanlyBelowIt)
{
    for (const Form& f : forms()) {
        for (Look look : {Look::Flat, Look::Photo}) {
            SCOPED_TRACE(testing::Message() << f.name << " look " << int(look));
            // Width 37 is no multiple of 8, so padding counts in the room. Noise is left out
            // because a lane form may refuse it at any capacity, and the search needs a capacity
            // that works.
            const auto data = inputFor(f, look, 37, 6, 9);
            const int32_t room = leastRoom(f.code, data, 37, 6);
            std::vector<uint8_t> exact(static_cast<size_t>(room));  // ASan guards the end
            EXPECT_GE(f.code(data, 37, 6, exact.data(), room), 0);
            // The buffer really is one byte shorter, so a write past the stated capacity is caught
            // as well as a wrong result. The room must be at least 1, or the size would wrap.
            std::vector<uint8_t> less(static_cast<size_t>(room - 1));
            EXPECT_EQ(f.code(data, 37, 6, less.data(), room - 1), kCodecFailed);
        }
    }
}

}  // namespace
}  // namespace codec::image
