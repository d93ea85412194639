// The plane wrappers: check order, raw fallback, X-plane packing, tables,
// the gray raw layout and the plane-buffer form.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "codec/plane_wrappers.h"
#include "codec/results.h"
#include "test_codecs/band_plane_decoders.h"
#include "test_codecs/plane_samples.h"

namespace codec::band {
namespace {

using Bytes = std::vector<uint8_t>;
using Wrapper = int32_t (*)(const uint8_t*, uint32_t, uint32_t, uint8_t*, size_t, uint8_t*, size_t, uint8_t*, int,
                            int16_t, int16_t);

const struct {
    const char* name;
    Wrapper wrapper;
} kPlaneWrappers[] = {
    {"CompressPlane", CompressPlane},
    {"CompressPlaneRev", CompressPlaneRev},
    {"CompressPlaneREP", CompressPlaneREP},
    {"CompressPlaneREPRev", CompressPlaneREPRev},
    {"CompressPlaneREPGray", CompressPlaneREPGray},
    {"CompressPlaneREPRevGray", CompressPlaneREPRevGray},
};

TEST(PlaneWrappers, RefuseBadArgumentsInOrderWithoutWriting)
{
    const Bytes plane(4 * 64 * 8, 0x40);
    const struct {
        const char* name;
        uint32_t W;
        uint32_t H;
        size_t capacity;
        int bits;
        int16_t limit;
    } cases[] = {
        // Each case breaks one check and every check after it.
        {"W odd", 7, 2, 7, 9, 1001},
        {"W x H above capacity", 8, 2, 12, 9, 1001},
        {"capacity not a multiple of 8", 8, 2, 8 * 8 * 2 + 4, 9, 1001},
        {"bits 0", 8, 2, 16, 0, 1001},
        {"bits 9", 8, 2, 16, 9, 1001},
        {"limit 1001", 8, 2, 16, 8, 1001},
        {"limit negative", 8, 2, 16, 8, -1},
    };
    for (const auto& w : kPlaneWrappers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << w.name << ": " << c.name);
            // The eight bytes past the stated capacity act as a guard, and the 0xEE fill makes a
            // stray write visible.
            Bytes out(c.capacity + 8, 0xEE);
            Bytes table(2 * c.H, 0xEE);
            Bytes work(4 * c.W, 0xEE);
            // The last argument 0 permits the raw fallback, so a failure inside the coder would
            // fill the output and the table. The untouched buffers below show that the refusal
            // came first; the return value cannot, as both paths give kCodecFailed.
            EXPECT_EQ(w.wrapper(plane.data(), c.W, c.H, out.data(), c.capacity, work.data(), work.size(), table.data(),
                                c.bits, c.limit, 0),
                      kCodecFailed);
            EXPECT_EQ(out, Bytes(c.capacity + 8, 0xEE));
            EXPECT_EQ(table, Bytes(2 * c.H, 0xEE));
        }
    }
}

TEST(PlaneWrappers, LimitZeroWritesTheRawPlaneWithWidenedSamples)
{
    const Bytes plane{0x40, 0x80, 0xC0, 0x00};
    for (Wrapper w : {CompressPlane}) {
        Bytes out(8, 0xEE);
        Bytes table(2, 0xEE);
        // A limit of 0 leaves the coder no room, so the raw plane is written and the call still
        // returns kCodecFailed. That result therefore does not mean that the output is untouched.
        EXPECT_EQ(w(plane.data(), 4, 1, out.data(), out.size(), nullptr, 0, table.data(), 2, 0, 0), kCodecFailed);
        // A two-bit sample sits in the top bits and is repeated down the byte: 0x40 is 01 and
        // becomes 01010101 or 0x55, 0x80 is 10 and becomes 0xAA. The table entry below is the raw
        // line size of 4, high byte first.
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{0x55, 0xAA, 0xFF, 0x00}));
        EXPECT_EQ(table, (Bytes{0, 4}));
    }
    Bytes out(8, 0xEE);
    Bytes table(2, 0xEE);
    EXPECT_EQ(CompressPlane(plane.data(), 4, 1, out.data(), out.size(), nullptr, 0, table.data(), 2, 0, 1),
              kCodecFailed);
    EXPECT_EQ(table, Bytes(2, 0xEE));  // noRaw: the coder failed before its first entry
}

TEST(PlaneWrappers, LimitThousandIsAllowed)
{
    // W = 16 gives a line limit of 16 bytes: each line's 2 bytes pad to 8.
    const Bytes plane(32, 0xFF);
    Bytes out(64);
    Bytes table(4);
    EXPECT_EQ(CompressPlane(plane.data(), 16, 2, out.data(), out.size(), nullptr, 0, table.data(), 8, 1000, 1), 16);
}

TEST(PlaneWrappers, WidenEveryNBitSampleByReplication)
{
    // The bits below the sample are dropped, so 0x7F at 1 bit gives 0. The pattern then repeats
    // until the byte is full: 0xA0 at 3 bits is 101, giving 10110110 or 0xB6.
    const struct {
        int bits;
        uint8_t in;
        uint8_t out;
    } cases[] = {
        {1, 0x80, 0xFF}, {1, 0x7F, 0x00}, {2, 0x40, 0x55}, {2, 0xC0, 0xFF}, {3, 0xA0, 0xB6}, {3, 0x20, 0x24},
        {4, 0x70, 0x77}, {4, 0xF0, 0xFF}, {5, 0x08, 0x08}, {5, 0xF8, 0xFF}, {5, 0x88, 0x8C}, {6, 0x04, 0x04},
        {6, 0xFC, 0xFF}, {6, 0x84, 0x86}, {7, 0x02, 0x02}, {7, 0xFE, 0xFF}, {7, 0x82, 0x83}, {8, 0x5A, 0x5A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << static_cast<int>(c.in));
        const Bytes plane(2, c.in);
        Bytes out(8, 0xEE);
        Bytes table(2);
        // Limit 0 forces the raw path, which exposes the widened samples with no coding on top.
        ASSERT_EQ(CompressPlane(plane.data(), 2, 1, out.data(), out.size(), nullptr, 0, table.data(), c.bits, 0, 0),
                  kCodecFailed);
        EXPECT_EQ(out[0], c.out);
        EXPECT_EQ(out[1], c.out);
    }
}

TEST(PlaneWrappers, RawFallbackRewritesTheWholeTable)
{
    // The REP coder writes entries for the lines that fit, then fails; none
    // of them may survive into the band record.
    const uint32_t W = 16;
    const uint32_t H = 8;
    const Bytes plane = test_codecs::makePlane(test_codecs::PlaneKind::Noisy, W, H, 4);
    for (Wrapper w : {CompressPlaneREP, CompressPlaneREPRev}) {
        Bytes out(W * H, 0xEE);
        Bytes table(2 * H, 0xEE);
        Bytes work(W);
        EXPECT_EQ(w(plane.data(), W, H, out.data(), out.size(), work.data(), work.size(), table.data(), 8, 1000, 0),
                  kCodecFailed);
        // The table has to describe H raw lines of W bytes. A coded size left over from the failed
        // attempt would send a reader to the wrong place in the raw data.
        EXPECT_TRUE(test_codecs::tableHolds(table, H, W));
        // The reverse wrapper outputs the plane from its last byte to its first, so line order and
        // sample order both flip. At 8 bits widening changes nothing and the bytes compare
        // directly.
        const Bytes expected = w == CompressPlaneREP ? plane : Bytes(plane.rbegin(), plane.rend());
        EXPECT_EQ(out, expected);
    }
}

TEST(PlaneWrappers, GrayRepFallbackWritesTheRawLane)
{
    const uint32_t W = 8;
    const uint32_t H = 4;
    const Bytes pixels = test_codecs::makePlane(test_codecs::PlaneKind::Noisy, 4 * W, H, 8);
    Bytes out(W * H, 0xEE);
    Bytes table(2 * H);
    Bytes work(4 * W);
    // Unlike in CompressPlane, a last argument of 1 does not hold back the raw output here.
    EXPECT_EQ(CompressPlaneREPRevGray(pixels.data(), W, H, out.data(), out.size(), work.data(), work.size(),
                                      table.data(), 8, 1000, 1),
              kCodecFailed);
    for (size_t i = 0; i < W * H; ++i) {
        // The lane is byte 3 of the 4-byte pixels, taken from the last pixel back: with 32 pixels,
        // out[0] is pixels[127] and out[31] is pixels[3].
        ASSERT_EQ(out[i], pixels[4 * (W * H - 1 - i) + 3]);
    }
    EXPECT_TRUE(test_codecs::tableHolds(table, H, W));
}

TEST(PlaneWrappers, RepWrappersCodeNothingForHeightZero)
{
    const Bytes plane(8, 1);
    Bytes out(8);
    Bytes work(32);
    Bytes table(2);
    // A plane without lines is a valid request that yields 0 coded bytes, which callers can tell
    // from kCodecFailed.
    EXPECT_EQ(CompressPlaneREP(plane.data(), 8, 0, out.data(), 8, work.data(), work.size(), table.data(), 8, 1000, 0),
              0);
    EXPECT_EQ(
        CompressPlaneREPGray(plane.data(), 8, 0, out.data(), 8, work.data(), work.size(), table.data(), 8, 1000, 0), 0);
}

TEST(XMbit, PacksLowBitsMostSignificantFirstAndPadsEachLine)
{
    const Bytes plane{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    const struct {
        const char* name;
        bool reverse;
        uint8_t first;
        uint8_t second;
    } cases[] = {{"forward", false, 0xAA, 0x81}, {"reverse", true, 0x81, 0x55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(16, 0xEE);
        Bytes table(4, 0xEE);
        const auto pack = c.reverse ? CompressXMbitRev : CompressXMbit;
        // The return value counts padded bytes, 8 per line, whereas the table entries hold the
        // unpadded size of 1. A reader has to round an entry up to a multiple of 8 to find the
        // next line.
        ASSERT_EQ(pack(plane.data(), 8, 2, out.data(), out.size(), table.data(), 1), 16);
        EXPECT_EQ(out, (Bytes{c.first, 0, 0, 0, 0, 0, 0, 0, c.second, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(table, (Bytes{0, 1, 0, 1}));
        const auto decoded = test_codecs::decodeXMbit(out, table, 8, 2);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, c.reverse ? Bytes(plane.rbegin(), plane.rend()) : plane);
    }
}

TEST(XMbit, RefusesWhatItCannotPack)
{
    const Bytes plane(64, 1);
    Bytes out(64);
    Bytes table(16);
    EXPECT_EQ(CompressXMbit(plane.data(), 0, 2, out.data(), 64, table.data(), 1), kCodecFailed);
    EXPECT_EQ(CompressXMbit(plane.data(), 12, 2, out.data(), 64, table.data(), 1), kCodecFailed);
    // Two lines of one byte, padded to 8 each, need 16 bytes, so 15 is the largest capacity that
    // must fail.
    EXPECT_EQ(CompressXMbit(plane.data(), 8, 2, out.data(), 15, table.data(), 1), kCodecFailed);
    EXPECT_EQ(CompressXMbit(plane.data(), 8, 2, out.data(), 64, table.data(), 2), kCodecFailed);
    EXPECT_EQ(CompressXMbit(plane.data(), 8, 2, nullptr, 64, table.data(), 1), kCodecFailed);
}

TEST(RasterByteSizeTable, KeepsTheLowSixteenBits)
{
    Bytes table(4, 0xEE);
    // 70000 is 0x11170, so the 16-bit entry keeps 0x1170, stored high byte first. The result
    // counts table bytes, two per line, hence 4 for two lines and 0 for none.
    EXPECT_EQ(RasterByteSizeTableCreate(70000, 2, table.data()), 4);
    EXPECT_EQ(table, (Bytes{0x11, 0x70, 0x11, 0x70}));
    EXPECT_EQ(RasterByteSizeTableCreate(70000, 0, table.data()), 0);
    EXPECT_EQ(RasterByteSizeTableCreateXMbit(64, 1, table.data()), 2);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 8);
}

TEST(GrayWrapper, FallsBackToTheRawLayoutWithAReversedTransfer)
{
    const uint32_t W = 8;
    const uint32_t H = 2;
    Bytes pixels(4 * W * H);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The factor 73 is odd, so the 64 bytes all differ and a wrong lane or pixel order cannot
        // pass by chance.
        pixels[i] = static_cast<uint8_t>(i * 73 + 5);
    }
    // Too little room for the table area and the coded lines, enough for the raw layout.
    Bytes out(2 * H + W * H, 0xEE);
    size_t size = 99;
    // The size starts at 99 to show that failure resets it to 0, even though the buffer then holds
    // a raw layout that decodes.
    EXPECT_EQ(PlaneVip2Rhv2CompressGray(pixels.data(), out.data(), out.size(), 0, 1, W, H, &size), kCodecFailed);
    EXPECT_EQ(size, 0u);
    const auto lane = test_codecs::decodeGrayRaw(out, W, H);
    ASSERT_TRUE(lane);
    for (size_t i = 0; i < W * H; ++i) {
        ASSERT_EQ((*lane)[i], pixels[4 * (W * H - 1 - i)]);
    }
}

TEST(RGBX2PLANE, RefusesTooLittleRoom)
{
    const Bytes pixels(4 * 16, 1);
    // Two table bytes for each of two lines plus 16 samples make 20 bytes; this buffer is one
    // short. With no lines, the same buffer is accepted below.
    Bytes out(2 * 2 + 16 - 1);
    EXPECT_EQ(RGBX2PLANE(pixels.data(), out.data(), out.size(), 0, 8, 2, 0), kCodecFailed);
    EXPECT_EQ(RGBX2PLANE(pixels.data(), out.data(), out.size(), 0, 8, 0, 0), 0);
}

// Lays packed lines out at a stride of W rounded up to a multiple of 8: W = 10 gives 16. The six
// spare bytes hold 0xEE, so a coder that took padding for samples would change the decoded lines.
Bytes strided(const Bytes& lines, uint32_t W, uint32_t H)
{
    const size_t stride = (W + 7) / 8 * 8;
    Bytes plane(stride * H, 0xEE);
    for (size_t y = 0; y < H; ++y) {
        std::copy(lines.begin() + static_cast<ptrdiff_t>(y * W), lines.begin() + static_cast<ptrdiff_t>((y + 1) * W),
                  plane.begin() + static_cast<ptrdiff_t>(y * stride));
    }
    return plane;
}

// Gives the samples that a round trip should return. Mode 1 carries just the low two bits, so 0x07
// comes back as 0x03; mode 0 returns the lines unchanged.
Bytes kept(const Bytes& lines, uint8_t mode)
{
    Bytes out(lines);
    if (mode == 1) {
        for (uint8_t& b : out) {
            b &= 3;
        }
    }
    return out;
}

TEST(PlaneBuffer, CodesLinesReadAtAPaddedStride)
{
    const uint32_t W = 10;
    const uint32_t H = 3;
    const Bytes lines = test_codecs::makePlane(test_codecs::PlaneKind::Smooth, W, H, 2);
    for (uint8_t mode : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(mode));
        size_t query = 0;
        // Null buffers turn the call into a size query: it succeeds and reports the capacity that
        // the output needs for the coding call below.
        ASSERT_EQ(PlaneVip2Rhv2Compress(nullptr, nullptr, 0, nullptr, 0, mode, W, H, &query), kCodecOk);
        EXPECT_EQ(query, planeBufferCapacity(W, H));
        Bytes out(query, 0xEE);
        Bytes work(W);
        size_t size = 0;
        ASSERT_EQ(PlaneVip2Rhv2Compress(strided(lines, W, H).data(), out.data(), out.size(), work.data(), work.size(),
                                        mode, W, H, &size),
                  kCodecOk);
        // Cutting the buffer to the reported size makes the decoder work from the bytes the coder
        // claims to have written.
        out.resize(size);
        const auto decoded = test_codecs::decodeVip2Rhv2Gray(out, W, H);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, kept(lines, mode));
    }
}

TEST(PlaneBuffer, FallsBackToPlaneCopyThatTheDecoderReads)
{
    const uint32_t W = 10;
    const uint32_t H = 3;
    // Raw lines behind 0x7F take 16 bytes each: more than the 30-byte data area.
    const Bytes lines = test_codecs::makePlane(test_codecs::PlaneKind::Alternating, W, H, 6);
    const Bytes plane = strided(lines, W, H);
    Bytes out(planeBufferCapacity(W, H), 0xEE);
    Bytes work(W);
    size_t size = 7;
    EXPECT_EQ(PlaneVip2Rhv2Compress(plane.data(), out.data(), out.size(), work.data(), work.size(), 0, W, H, &size),
              kCodecFailed);
    EXPECT_EQ(size, 0u);
    const auto copied = test_codecs::decodePlaneCopy(out, W, H);
    ASSERT_TRUE(copied);
    // The copy decodes to W bytes per line with the stride padding gone, so it is compared with
    // the packed lines and not with the strided plane.
    EXPECT_EQ(*copied, lines);
    Bytes tight(out.size() - 1);
    EXPECT_EQ(PlaneCopy(plane.data(), tight.data(), tight.size(), 1, W, H), kCodecFailed);
}

}  // namespace
}  // namespace codec::band
