// The Vip2Rhv2 coder's worked examples and edge cases, each decoded back
// through the reference decoder.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/results.h"
#include "codec/vip2rhv2.h"
#include "test_codecs/band_plane_decoders.h"
#include "test_codecs/plane_samples.h"

namespace codec::band {
namespace {

using test_codecs::bitsToBytes;
using Bytes = std::vector<uint8_t>;

// Pins the exact bytes of small hand-worked planes and the limits at which the coders refuse. The
// helper codePlane() runs one of four plane coders and returns status, code and line table
// together, so that tests can compare two coders byte by byte or decode the result. The gray and
// RGBX tests call their coders directly, first with a null output to learn the room and then with
// a buffer of that size.
struct Coded {
    // Starts as failed, so a result that no coder has filled in can't pass for a success.
    int32_t status = kCodecFailed;
    // Cut to the code's length only on success; after a failure it keeps its full capacity and
    // filler, so check the status before comparing it.
    Bytes out;
    Bytes table;
};

enum class Form { Plane8, PlaneN, Plane8Rev, PlaneNRev };

// A capacity of 0 stands for ample room, so a test has to pass one only when the room matters. The
// form picks the function and bits goes only into the info record: the 8-bit forms are to be
// called with bits at 8.
Coded codePlane(const Bytes& plane, uint32_t W, uint32_t H, Form form = Form::Plane8, uint8_t bits = 8,
                uint32_t lineLimit = 65536, size_t capacity = 0)
{
    Coded c;
    c.out.assign(capacity != 0 ? capacity : 16 * (W + 8) * H + 64, 0xEE);
    c.table.assign(2 * H, 0xEE);
    Vip2Rhv2CompInfo info;
    info.lineBytes = W;
    info.lineCount = H;
    info.form = bits == 8 ? 4 : 5;
    info.bitsPerSample = bits;
    info.lineLimit = lineLimit;
    size_t size = c.out.size();
    switch (form) {
    case Form::Plane8:
        c.status = Vip2Rhv2CompressPlane8bit(plane.data(), c.out.data(), c.table.data(), nullptr, &info, &size);
        break;
    case Form::PlaneN:
        c.status = Vip2Rhv2CompressPlaneNbit(plane.data(), c.out.data(), c.table.data(), nullptr, &info, &size);
        break;
    case Form::Plane8Rev:
        c.status = Vip2Rhv2CompressPlane8bitRev(plane.data(), c.out.data(), c.table.data(), nullptr, &info, &size);
        break;
    case Form::PlaneNRev:
        c.status = Vip2Rhv2CompressPlaneNbitRev(plane.data(), c.out.data(), c.table.data(), nullptr, &info, &size);
        break;
    }
    if (c.status == kCodecOk) {
        c.out.resize(size);
    }
    return c;
}

// Fills up with zeros to the next multiple of 8, as the coder does after each line: 4 bytes become
// 8, while 16 stay 16.
Bytes padTo8(Bytes b)
{
    b.resize((b.size() + 7) / 8 * 8, 0);
    return b;
}

TEST(Vip2Rhv2Line, CodesTheWorkedLinesAndDecodesThemBack)
{
    Bytes run255(255, 0xFF);
    run255.push_back(0x00);
    Bytes run256(256, 0xFF);
    run256.push_back(0x00);
    const struct {
        const char* name;
        Bytes line;
        Bytes code;
    } cases[] = {
        {"16 x FF: recent run to the end", Bytes(16, 0xFF), {0xFB, 0x01}},
        {"16 x 00: second run to the end", Bytes(16, 0x00), {0xFD, 0x00}},
        {"10 20 30: multi literal", {0x10, 0x20, 0x30}, {0xEF, 0xE0, 0xC1, 0x83}},
        {"80 80 80 81: single literals", {0x80, 0x80, 0x80, 0x81}, {0xF7, 0x43, 0x04}},
        // +127 then -128 for 255, +127 then 0 for 256; the 00 is a second run to the end.
        {"run of 255", run255, bitsToBytes("110 1111101111111 1111110 10 1111110")},
        {"run of 256", run256, bitsToBytes("110 1111101111111 101 10 1111110")},
        // Mode state 4 with the repeats equal to the repeated run length: 0, value, no count.
        {"single literal with the repeated run length",
         {0x07, 0x07, 0x09, 0x09},
         bitsToBytes("1110 100111 101 0 0101")},
        // A pair inside a multi literal stays a literal with residual 0.
        {"pair inside a multi literal",
         {0x10, 0x20, 0x20, 0x30},
         bitsToBytes("11110 111000001 111000001 101 111000001")},
        {"0x80 as the first sample", {0x80}, bitsToBytes("1110 1111110")},
    };
    for (const auto& c : cases) {
        // The byte cases read from the low bit up: FB 01 is 110 1111110, a recent run to the end,
        // and FD 00 is 10 1111110, a second run to the end. The samples 10 20 30 give 11110 and
        // three times +16 at 9 bits, together 5 + 27 = 32 bits, which is exactly 4 bytes.
        SCOPED_TRACE(c.name);
        const auto W = static_cast<uint32_t>(c.line.size());
        const Coded coded = codePlane(c.line, W, 1);
        ASSERT_EQ(coded.status, kCodecOk);
        // The output is padded but the table is not: 10 20 30 leaves 8 bytes of output and the
        // entry 0, 4, high byte first.
        EXPECT_EQ(coded.out, padTo8(c.code));
        EXPECT_EQ(coded.table, (Bytes{static_cast<uint8_t>(c.code.size() >> 8), static_cast<uint8_t>(c.code.size())}));
        const auto decoded = test_codecs::decodeVip2Rhv2Plane(coded.out, coded.table, W, 1);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, c.line);
    }
}

TEST(Vip2Rhv2Plane, CodesTheEightByTwoPlaneOfFF)
{
    const Coded coded = codePlane(Bytes(16, 0xFF), 8, 2);
    ASSERT_EQ(coded.status, kCodecOk);
    // The second line gives the same code as the first, since each line is coded from a fresh
    // start, and it begins at the next multiple of 8.
    EXPECT_EQ(coded.out, (Bytes{0xFB, 0x01, 0, 0, 0, 0, 0, 0, 0xFB, 0x01, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(coded.table, (Bytes{0, 2, 0, 2}));
}

TEST(Vip2Rhv2Plane, NBitFormsCodeTheShiftedSamplesForEveryN)
{
    const Bytes plane = test_codecs::makePlane(test_codecs::PlaneKind::Noisy, 24, 3, 7);
    for (uint8_t n = 1; n <= 8; ++n) {
        SCOPED_TRACE(static_cast<int>(n));
        Bytes shifted(plane.size());
        // The same shift as in the N-bit coder: with n = 3 the sample 0xB7 becomes 5. The shifted
        // plane then goes through the 8-bit coder, and both outputs and tables have to match.
        std::transform(plane.begin(), plane.end(), shifted.begin(), [&](uint8_t b) { return b >> (8 - n); });
        const Coded nbit = codePlane(plane, 24, 3, Form::PlaneN, n);
        const Coded eight = codePlane(shifted, 24, 3, Form::Plane8);
        ASSERT_EQ(nbit.status, kCodecOk);
        EXPECT_EQ(nbit.out, eight.out);
        EXPECT_EQ(nbit.table, eight.table);
        const auto decoded = test_codecs::decodeVip2Rhv2Plane(nbit.out, nbit.table, 24, 3);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, shifted);
    }
}

TEST(Vip2Rhv2Plane, NBitFormRefusesBitsOutsideOneToEight)
{
    const Bytes plane(16, 0x40);
    // A sample is shifted by 8 - bits, which makes sense only from 0 to 7: bits of 0 would shift
    // by 8 and lose the whole sample, bits of 9 would shift by -1.
    for (uint8_t bits : {0, 9, 255}) {
        SCOPED_TRACE(static_cast<int>(bits));
        EXPECT_EQ(codePlane(plane, 8, 2, Form::PlaneN, bits).status, kCodecFailed);
        EXPECT_EQ(codePlane(plane, 8, 2, Form::PlaneNRev, bits).status, kCodecFailed);
    }
}

TEST(Vip2Rhv2Plane, ReverseFormsCodeThePlaneTurnedBy180Degrees)
{
    const Bytes plane = test_codecs::makePlane(test_codecs::PlaneKind::Smooth, 16, 4, 3);
    // Reversing the whole buffer turns both the order of the lines and the samples in each line,
    // which is the order the reverse forms read in.
    const Bytes turned(plane.rbegin(), plane.rend());
    for (uint8_t n : {3, 8}) {
        SCOPED_TRACE(static_cast<int>(n));
        const Coded rev = codePlane(plane, 16, 4, n == 8 ? Form::Plane8Rev : Form::PlaneNRev, n);
        const Coded fwd = codePlane(turned, 16, 4, n == 8 ? Form::Plane8 : Form::PlaneN, n);
        ASSERT_EQ(rev.status, kCodecOk);
        EXPECT_EQ(rev.out, fwd.out);
        EXPECT_EQ(rev.table, fwd.table);
    }
}

TEST(Vip2Rhv2Plane, LineLimitOfEightFailsAndNinePassesWithWidthEight)
{
    const Bytes flat(8, 0xFF);
    const Bytes noisy = test_codecs::makePlane(test_codecs::PlaneKind::Alternating, 8, 1, 1);
    // The limit has to lie above the padded length of a line. The flat line's 2 bytes take 8, so 8
    // is refused and 9 passes; a code above 8 bytes takes 16 and needs a limit of 17.
    const struct {
        const char* name;
        const Bytes& line;
        uint32_t limit;
        int32_t status;
    } cases[] = {
        {"flat, limit 8", flat, 8, kCodecFailed},
        {"flat, limit 9", flat, 9, kCodecOk},
        {"flat, limit 0", flat, 0, kCodecFailed},
        {"code above 8 bytes, limit 9", noisy, 9, kCodecFailed},
        {"code above 8 bytes, limit 17", noisy, 17, kCodecOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codePlane(c.line, 8, 1, Form::Plane8, 8, c.limit).status, c.status);
    }
}

TEST(Vip2Rhv2Plane, LineLimitAboveTheSixteenBitEntryIsClamped)
{
    // A line coding to more than 65535 bytes would not fit its entry.
    const uint32_t W = 70000;
    const Bytes noisy = test_codecs::makePlane(test_codecs::PlaneKind::Noisy, W, 1, 5);
    // The room is no reason to fail here: even at 13 bits a sample, 70000 samples come to 113750
    // bytes, well below 200000. What refuses the line is the clamped limit.
    EXPECT_EQ(codePlane(noisy, W, 1, Form::Plane8, 8, 1000000, 200000).status, kCodecFailed);
    // The same width and limit pass when the line codes short, so the clamp acts on the code's
    // length and not on the number of samples.
    const Coded flat = codePlane(Bytes(W, 0x11), W, 1, Form::Plane8, 8, 1000000, 200000);
    ASSERT_EQ(flat.status, kCodecOk);
    const auto decoded = test_codecs::decodeVip2Rhv2Plane(flat.out, flat.table, W, 1);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, Bytes(W, 0x11));
}

TEST(Vip2Rhv2Plane, RefusesMissingBuffersAndEmptyPlanes)
{
    Bytes out(64);
    Bytes table(4);
    const Bytes plane(16, 1);
    Vip2Rhv2CompInfo info;
    info.lineBytes = 8;
    info.lineCount = 2;
    info.lineLimit = 1000;
    size_t size = out.size();
    EXPECT_EQ(Vip2Rhv2CompressPlane8bit(nullptr, out.data(), table.data(), nullptr, &info, &size), kCodecFailed);
    EXPECT_EQ(Vip2Rhv2CompressPlane8bit(plane.data(), nullptr, table.data(), nullptr, &info, &size), kCodecFailed);
    EXPECT_EQ(Vip2Rhv2CompressPlane8bit(plane.data(), out.data(), nullptr, nullptr, &info, &size), kCodecFailed);
    // All the buffers are present from here on, so the next two refusals come from the info record
    // alone.
    info.form = 2;
    info.lineBytes = 7;
    EXPECT_EQ(Vip2Rhv2CompressPlane8bit(plane.data(), out.data(), table.data(), nullptr, &info, &size), kCodecFailed);
    // Back to the form that the other 8-bit tests use, so that the zero width is what gets
    // refused.
    info.form = 4;
    info.lineBytes = 0;
    EXPECT_EQ(Vip2Rhv2CompressPlane8bit(plane.data(), out.data(), table.data(), nullptr, &info, &size), kCodecFailed);
    // A refused plane call leaves the size at the capacity passed in, unlike the gray and RGBX
    // coders, which set it to 0.
    EXPECT_EQ(size, out.size());
}

TEST(Vip2Rhv2Gray, StoresAnIncompressibleLineAs7FAndItsRawSamples)
{
    const uint32_t W = 16;
    const uint32_t H = 2;
    Bytes pixels(4 * W * H, 0xFF);
    const Bytes noisy = test_codecs::makePlane(test_codecs::PlaneKind::Alternating, W, 1, 9);
    for (uint32_t x = 0; x < W; ++x) {
        pixels[4 * x + 3] = noisy[x];  // line 0 of lane 3 is incompressible
    }
    size_t query = 0;
    ASSERT_EQ(Vip2Rhv2CompressGray(pixels.data(), nullptr, 0, 1, W, H, &query), kCodecOk);
    Bytes out(query, 0xEE);
    size_t size = 0;
    ASSERT_EQ(Vip2Rhv2CompressGray(pixels.data(), out.data(), out.size(), 1, W, H, &size), kCodecOk);
    out.resize(size);
    EXPECT_EQ(out[0], 0);
    // One marker byte and 16 raw samples. The data starts at byte 8 because the 4-byte table is
    // padded to 8.
    EXPECT_EQ(out[1], W + 1);
    // The low seven bits are all ones, the same pattern as the end mark of the value code.
    EXPECT_EQ(out[8], 0x7F);
    EXPECT_TRUE(std::equal(noisy.begin(), noisy.end(), out.begin() + 9));
    const auto decoded = test_codecs::decodeVip2Rhv2Gray(out, W, H);
    ASSERT_TRUE(decoded);
    Bytes lane(W * H);
    for (size_t i = 0; i < lane.size(); ++i) {
        lane[i] = pixels[4 * i + 3];
    }
    EXPECT_EQ(*decoded, lane);
}

TEST(Vip2Rhv2Gray, SizeQueryCoversTheWorstCaseForEveryHeight)
{
    for (uint32_t W : {1u, 7u, 8u, 13u, 64u}) {
        for (uint32_t H = 1; H <= 64; ++H) {
            SCOPED_TRACE(testing::Message() << W << " x " << H);
            size_t query = 0;
            // A size query reads no pixels, so the source may be null as well.
            ASSERT_EQ(Vip2Rhv2CompressGray(nullptr, nullptr, 0, 0, W, H, &query), kCodecOk);
            const size_t tableArea = (2 * H + 7) / 8 * 8;
            // For 13 x 5 the table's 10 bytes round up to 16, and 16 + 65 = 81. There is no room
            // in this for markers and padding, so a plane with all its lines raw can be refused.
            EXPECT_EQ(query, tableArea + W * H);
            // The most the coder writes: every line raw behind 0x7F if it fits.
            const Bytes pixels = test_codecs::makePlane(test_codecs::PlaneKind::Noisy, 4 * W, H, H);
            Bytes out(query);
            size_t size = 0;
            const int32_t status = Vip2Rhv2CompressGray(pixels.data(), out.data(), out.size(), 0, W, H, &size);
            // Holds either way: a success stays within the queried room and a failure reports 0.
            EXPECT_LE(size, query);
            if (status == kCodecFailed) {
                EXPECT_EQ(size, 0u);
            }
        }
    }
}

TEST(RgbxVip2Rhv2, CodesEachLaneAsOneStreamBehindTheHeader)
{
    const uint32_t W = 8;
    const uint32_t H = 2;
    Bytes pixels(4 * W * H);
    for (size_t i = 0; i < W * H; ++i) {
        pixels[4 * i] = 0xFF;                                   // one recent run
        pixels[4 * i + 1] = 0x00;                               // one second run
        // The step of 37 changes the value at each sample, so this lane has no runs to gain from.
        pixels[4 * i + 2] = static_cast<uint8_t>(i * 37 + 11);  // literals
        pixels[4 * i + 3] = static_cast<uint8_t>(i < 8 ? 5 : 9);
    }
    size_t query = 0;
    ASSERT_EQ(RGBXVip2Rhv2Compress(pixels.data(), nullptr, 0, W, H, &query), kCodecOk);
    // The header takes 16 bytes, 4 for each lane, and the data area holds the 64 bytes of the raw
    // pixels: 80 in all.
    EXPECT_EQ(query, 16u + 4 * W * H);
    Bytes out(query, 0xEE);
    size_t size = 0;
    ASSERT_EQ(RGBXVip2Rhv2Compress(pixels.data(), out.data(), out.size(), W, H, &size), kCodecOk);
    out.resize(size);
    // The header holds lane lengths of 4 bytes, high byte first and without padding. Lanes 0 and 1
    // need 2 bytes each because one run covers all 16 samples across both lines.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{0, 0, 0, 2, 0, 0, 0, 2}));
    // Each lane starts at a multiple of 8: lane 0 at 16, lane 1 at 24 and lane 2 at 32.
    EXPECT_EQ(Bytes(out.begin() + 16, out.begin() + 18), (Bytes{0xFB, 0x01}));
    EXPECT_EQ(Bytes(out.begin() + 24, out.begin() + 26), (Bytes{0xFD, 0x00}));
    EXPECT_EQ(out[32], 0x7F);  // lane 2 does not pay
    const auto lanes = test_codecs::decodeRgbxVip2Rhv2(out, W, H);
    ASSERT_TRUE(lanes);
    for (size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        for (size_t i = 0; i < W * H; ++i) {
            // Lane 2 is compared like the others, so this covers the raw storage as well as the
            // coded lanes.
            ASSERT_EQ((*lanes)[k][i], pixels[4 * i + k]);
        }
    }
}

}  // namespace
}  // namespace codec::band
