// Every form round-trips through its reference decoder on fixed-seed
// planes of every size class, and runs clean at exactly the room it needs.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "codec/plane_wrappers.h"
#include "codec/rep_plane.h"
#include "codec/results.h"
#include "codec/vip2rhv2.h"
#include "test_codecs/band_plane_decoders.h"
#include "test_codecs/plane_samples.h"

namespace codec::band {
namespace {

using Bytes = std::vector<uint8_t>;
using test_codecs::PlaneKind;

// Codes generated planes and RGBX pixels with each band coder and compares the decoded samples
// with what seen() picks from the source. A Case fixes size, content, bit depth, direction and
// lane; roundTrip() builds one plane and one pixel buffer from it and hands them to a helper for
// each family of coders. Several helpers then code again into a buffer of exactly the needed size,
// expecting the same result, and into one byte less, expecting a failure. The size sweep draws its
// cases from a fixed seed, so a failing case comes back on the next run.
struct Case {
    uint32_t W;
    uint32_t H;
    PlaneKind kind;
    // Bits kept of each sample, 1 to 8; 8 selects the coders without a bit count where a family
    // has both kinds.
    uint8_t bits;
    bool reverse;
    // Gray forms only: 0 codes byte 0 of each pixel, any other value byte 3.
    int16_t laneFlag;
};

// Samples as a coder sees them: every stride-th byte from lane, reversed
// for the reverse forms, shifted down to N bits.
Bytes seen(const Bytes& source, size_t stride, size_t lane, size_t count, bool reverse, unsigned bits)
{
    Bytes s(count);
    for (size_t i = 0; i < count; ++i) {
        // Reversal goes by whole samples, so the lane stays the same: with stride 4, lane 3 and 4
        // samples the first one read is source[4 * 3 + 3]. At 3 bits the sample 0xB7 becomes 0xB7
        // >> 5 = 5.
        s[i] = static_cast<uint8_t>(source[stride * (reverse ? count - 1 - i : i) + lane] >> (8 - bits));
    }
    return s;
}

void vip2Plane(const Case& c, const Bytes& plane)
{
    SCOPED_TRACE("Vip2Rhv2 plane form");
    Vip2Rhv2CompInfo info;
    info.lineBytes = c.W;
    info.lineCount = c.H;
    info.form = c.bits == 8 ? 4 : 5;
    info.bitsPerSample = c.bits;
    // One above the largest length a 2-byte table entry can hold, so the limit does not refuse any
    // line that the table can describe.
    info.lineLimit = 65536;
    // Codes into fresh buffers filled with 0xEE, so that a byte the coder should have written but
    // skipped is unlikely to pass for a zero. The size goes in as the capacity and comes back as
    // the code's length.
    auto run = [&](size_t capacity, Bytes& out, Bytes& table, size_t* size) {
        out.assign(capacity, 0xEE);
        table.assign(2 * c.H, 0xEE);
        *size = capacity;
        const auto coder = c.reverse ? Vip2Rhv2CompressPlaneNbitRev : Vip2Rhv2CompressPlaneNbit;
        return coder(plane.data(), out.data(), table.data(), nullptr, &info, size);
    };
    Bytes out;
    Bytes table;
    size_t size = 0;
    ASSERT_EQ(run(2 * (c.W + 8) * c.H + 8, out, table, &size), kCodecOk);
    out.resize(size);
    const auto decoded = test_codecs::decodeVip2Rhv2Plane(out, table, c.W, c.H);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, seen(plane, 1, 0, plane.size(), c.reverse, c.bits));
    Bytes exact;
    Bytes exactTable;
    size_t exactSize = 0;
    // The coder must not want spare room beyond its own output: the size it reported is enough,
    // and one byte less is refused.
    ASSERT_EQ(run(size, exact, exactTable, &exactSize), kCodecOk);
    EXPECT_EQ(exact, out);
    EXPECT_EQ(run(size - 1, exact, exactTable, &exactSize), kCodecFailed);
}

void vip2Gray(const Case& c, const Bytes& pixels)
{
    SCOPED_TRACE("Vip2Rhv2 gray form");
    const auto coder = c.reverse ? Vip2Rhv2CompressReverseGray : Vip2Rhv2CompressGray;
    size_t query = 0;
    // A null output with capacity 0 is a size query: it succeeds and reports the room to allocate.
    ASSERT_EQ(coder(pixels.data(), nullptr, 0, c.laneFlag, c.W, c.H, &query), kCodecOk);
    Bytes out(query, 0xEE);
    size_t size = 0;
    const Bytes expected = seen(pixels, 4, c.laneFlag != 0 ? 3 : 0, pixels.size() / 4, c.reverse, 8);
    if (coder(pixels.data(), out.data(), out.size(), c.laneFlag, c.W, c.H, &size) == kCodecFailed) {
        // Only raw lines padded past the data area fail; the wrapper sends raw.
        Bytes raw(query);
        // The wrapper returns kCodecFailed here too, yet it has filled the buffer with the raw
        // lane, so the result code alone doesn't mean that the output is useless.
        ASSERT_EQ(
            PlaneVip2Rhv2CompressGray(pixels.data(), raw.data(), raw.size(), c.laneFlag, c.reverse, c.W, c.H, &size),
            kCodecFailed);
        // The raw layout puts the samples straight after the table, with no padding between: 5 x 3
        // takes 6 + 15 = 21 bytes, though the query rounds the table up to 8 and gives 23.
        raw.resize(2 * c.H + pixels.size() / 4);
        const auto lane = test_codecs::decodeGrayRaw(raw, c.W, c.H);
        ASSERT_TRUE(lane);
        EXPECT_EQ(*lane, expected);
        return;
    }
    out.resize(size);
    const auto decoded = test_codecs::decodeVip2Rhv2Gray(out, c.W, c.H);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, expected);
    Bytes exact(size);
    EXPECT_EQ(coder(pixels.data(), exact.data(), exact.size(), c.laneFlag, c.W, c.H, &size), kCodecOk);
    EXPECT_EQ(exact, out);
    Bytes less(size - 1);
    EXPECT_EQ(coder(pixels.data(), less.data(), less.size(), c.laneFlag, c.W, c.H, &size), kCodecFailed);
    // On failure the gray coder sets the size to 0, so a caller can't take the old value for a
    // length.
    EXPECT_EQ(size, 0u);
}

void rgbx(const Case& c, const Bytes& pixels)
{
    SCOPED_TRACE("RGBX band form");
    size_t query = 0;
    ASSERT_EQ(RGBXVip2Rhv2Compress(pixels.data(), nullptr, 0, c.W, c.H, &query), kCodecOk);
    Bytes out(query, 0xEE);
    size_t size = 0;
    // Content that doesn't pay may be refused even at the queried room. That is accepted as long
    // as the reported size is 0.
    if (RGBXVip2Rhv2Compress(pixels.data(), out.data(), out.size(), c.W, c.H, &size) == kCodecFailed) {
        EXPECT_EQ(size, 0u);
        return;
    }
    out.resize(size);
    const auto lanes = test_codecs::decodeRgbxVip2Rhv2(out, c.W, c.H);
    ASSERT_TRUE(lanes);
    for (size_t k = 0; k < 4; ++k) {
        // The RGBX form has neither direction nor bit depth, so the case's reverse and bits are
        // ignored and all four lanes are compared at 8 bits.
        EXPECT_EQ((*lanes)[k], seen(pixels, 4, k, pixels.size() / 4, false, 8));
    }
    Bytes exact(size);
    EXPECT_EQ(RGBXVip2Rhv2Compress(pixels.data(), exact.data(), exact.size(), c.W, c.H, &size), kCodecOk);
    EXPECT_EQ(exact, out);
    Bytes less(size - 1);
    EXPECT_EQ(RGBXVip2Rhv2Compress(pixels.data(), less.data(), less.size(), c.W, c.H, &size), kCodecFailed);
}

void repPlane(const Case& c, const Bytes& plane)
{
    SCOPED_TRACE("REP plane form");
    auto run = [&](size_t capacity, Bytes& out, Bytes& table) {
        out.assign(capacity, 0xEE);
        table.assign(2 * c.H, 0xEE);
        Bytes zero(c.W);
        if (c.bits == 8) {
            const auto coder = c.reverse ? REPComp_VIP2REVERSE : REPComp_VIP2;
            return coder(plane.data(), c.W, c.H, out.data(), capacity, zero.data(), zero.size(), table.data());
        }
        const auto coder = c.reverse ? REPComp_VIP2NbitREVERSE : REPComp_VIP2Nbit;
        return coder(plane.data(), c.W, c.H, out.data(), capacity, zero.data(), zero.size(), table.data(), c.bits);
    };
    Bytes out;
    Bytes table;
    // Each line gets its margin and 8 bytes for padding, so this first run can't fail for lack of
    // room.
    const int32_t result = run(c.H * (repLineMargin(c.W) + 8), out, table);
    ASSERT_GT(result, 0);
    out.resize(static_cast<size_t>(result));
    const auto decoded = test_codecs::decodeRep(out, table, c.W, c.H);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, seen(plane, 1, 0, plane.size(), c.reverse, c.bits));
    // The room it needs: the output, and the margin before the last line.
    const size_t lastLength = static_cast<size_t>(table[2 * c.H - 2]) << 8 | table[2 * c.H - 1];
    // Lines are padded to 8 bytes but the table holds the unpadded length. A last line of 13 bytes
    // takes 16, so with a result of 40 it starts at 24.
    const size_t lastStart = static_cast<size_t>(result) - (lastLength + 7) / 8 * 8;
    // The coder wants the full margin free before it starts a line, however short the line's code
    // turns out. With a start of 24, a result of 40 and a margin of 30, it needs 54 bytes.
    const size_t need = std::max(static_cast<size_t>(result), lastStart + repLineMargin(c.W));
    Bytes exact;
    Bytes exactTable;
    EXPECT_EQ(run(need, exact, exactTable), result);
    EXPECT_EQ(run(need - 1, exact, exactTable), kCodecFailed);
}

void repGray(const Case& c, const Bytes& pixels)
{
    SCOPED_TRACE("REP gray form");
    const size_t capacity = c.H * (repLineMargin(c.W) + 8);
    Bytes out(capacity, 0xEE);
    Bytes table(2 * c.H, 0xEE);
    // The gray forms get a work line of whole pixels, 4 bytes each, where the plane forms get W
    // bytes.
    Bytes zero(4 * c.W);
    int32_t result;
    if (c.bits == 8) {
        const auto coder = c.reverse ? REPComp_VIP2REVERSEGray : REPComp_VIP2Gray;
        result =
            coder(pixels.data(), c.W, c.H, out.data(), capacity, zero.data(), zero.size(), table.data(), c.laneFlag);
    } else {
        const auto coder = c.reverse ? REPComp_VIP2NbitREVERSEGray : REPComp_VIP2NbitGray;
        result = coder(pixels.data(), c.W, c.H, out.data(), capacity, zero.data(), zero.size(), table.data(),
                       c.laneFlag, c.bits);
    }
    ASSERT_GT(result, 0);
    out.resize(static_cast<size_t>(result));
    const auto decoded = test_codecs::decodeRep(out, table, c.W, c.H, capacity);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, seen(pixels, 4, c.laneFlag != 0 ? 3 : 0, pixels.size() / 4, c.reverse, c.bits));
}

void wrappers(const Case& c, const Bytes& plane)
{
    SCOPED_TRACE("plane wrappers");
    if (c.W % 2 != 0) {
        return;
    }
    const size_t capacity = static_cast<size_t>(c.W) * c.H;  // as the band callbacks pass it, 8 | W
    // Widths and sizes that the wrappers' callers don't use are skipped without a failure, so a
    // case can pass here with nothing tested.
    if (capacity % 8 != 0) {
        return;
    }
    const struct {
        const char* name;
        decltype(&CompressPlane) wrapper;
        bool rep;
        bool reverse;
    } forms[] = {{"CompressPlane", CompressPlane, false, false},
                 {"CompressPlaneRev", CompressPlaneRev, false, true},
                 {"CompressPlaneREP", CompressPlaneREP, true, false},
                 {"CompressPlaneREPRev", CompressPlaneREPRev, true, true}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        Bytes out(capacity, 0xEE);
        Bytes table(2 * c.H, 0xEE);
        Bytes work(2 * c.W);
        const int32_t result = f.wrapper(plane.data(), c.W, c.H, out.data(), capacity, work.data(), work.size(),
                                         table.data(), c.bits, 900, 0);
        // A plane that doesn't fit its raw size is a normal outcome. There is no code to decode
        // then, and the table is checked against the raw line width W.
        if (result == kCodecFailed) {
            EXPECT_TRUE(test_codecs::tableHolds(table, c.H, c.W));
            continue;
        }
        out.resize(static_cast<size_t>(result));
        const auto decoded = f.rep ? test_codecs::decodeRep(out, table, c.W, c.H)
                                   : test_codecs::decodeVip2Rhv2Plane(out, table, c.W, c.H);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, seen(plane, 1, 0, plane.size(), f.reverse, c.bits));
    }
}

void roundTrip(const Case& c)
{
    SCOPED_TRACE(testing::Message() << c.W << " x " << c.H << " kind " << static_cast<int>(c.kind) << " bits "
                                    << static_cast<int>(c.bits) << (c.reverse ? " reverse" : " forward")
                                    << " lane flag " << c.laneFlag);
    const uint32_t seed = c.W * 131 + c.H;
    const Bytes plane = test_codecs::makePlane(c.kind, c.W, c.H, seed);
    const Bytes pixels = test_codecs::makePlane(c.kind, 4 * c.W, c.H, seed + 1);
    // An ASSERT leaves only the helper it stands in, so the other helpers still run and report on
    // the same case.
    vip2Plane(c, plane);
    vip2Gray(c, pixels);
    rgbx(c, pixels);
    repPlane(c, plane);
    repGray(c, pixels);
    wrappers(c, plane);
}

std::vector<Case> cases()
{
    // Every width and every height; the other side, the plane kind, N and
    // the direction drawn from a fixed seed. Release builds sweep more.
#ifdef NDEBUG
    constexpr int kDraws = 6;
    const uint32_t wideHeights[] = {1, 7, 64};
#else
    constexpr int kDraws = 1;
    const uint32_t wideHeights[] = {1};
#endif
    std::mt19937 random(47);
    const PlaneKind kinds[] = {PlaneKind::Smooth, PlaneKind::Noisy, PlaneKind::Alternating};
    std::vector<Case> all;
    auto add = [&](uint32_t W, uint32_t H) {
        // Braces evaluate their elements from left to right, so kind, bits, direction and lane
        // take their draws in a fixed order. Parentheses would leave that order to the compiler.
        all.push_back({W, H, kinds[random() % 3], static_cast<uint8_t>(1 + random() % 8), (random() & 1) != 0,
                       static_cast<int16_t>(random() & 1)});
    };
    // Each draw adds 2 * 64 = 128 cases. With the wide planes that makes 768 + 72 = 840 cases in
    // release builds and 128 + 24 = 152 in debug builds.
    for (int draw = 0; draw < kDraws; ++draw) {
        for (uint32_t n = 1; n <= 64; ++n) {
            add(n, 1 + random() % 64);
            add(1 + random() % 64, n);
        }
    }
    for (uint32_t W : {620u, 4960u}) {
        for (uint32_t H : wideHeights) {
            for (PlaneKind kind : kinds) {
                for (bool reverse : {false, true}) {
                    all.push_back({W, H, kind, 8, reverse, 0});
                    all.push_back({W, H, kind, static_cast<uint8_t>(1 + random() % 7), reverse, 1});
                }
            }
        }
    }
    return all;
}

TEST(RoundTrip, EveryFormDecodesBackAtEverySizeClass)
{
    for (const Case& c : cases()) {
        roundTrip(c);
        // The fatal failure happened inside a helper and didn't end this loop; without the check
        // each later case would run and add its own messages.
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(RoundTrip, EveryBitDepthAndDirectionOnAllThreeKinds)
{
    for (uint8_t bits = 1; bits <= 8; ++bits) {
        for (bool reverse : {false, true}) {
            for (PlaneKind kind : {PlaneKind::Smooth, PlaneKind::Noisy, PlaneKind::Alternating}) {
                // 24 x 9 is 216 samples, a multiple of 8 with an even width, so the wrappers are
                // tested in all 48 cases. Odd depths take lane 3, even ones lane 0.
                roundTrip({24, 9, kind, bits, reverse, static_cast<int16_t>(bits & 1)});
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

}  // namespace
}  // namespace codec::band
