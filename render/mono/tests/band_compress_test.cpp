// REP3 and REP2 of the mono libraries: the forms' examples bit for bit, the
// room rules, round trips through their own and the reference decoders,
// and what the decoders report about streams they cannot take whole.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string_view>
#include <vector>

#include "codec/rep3.h"
#include "mono_rasters.h"
#include "render/image/rep2.h"
#include "render/mono/band_compress.h"
#include "test_codecs/plane_samples.h"
#include "test_codecs/rep2_decoder.h"
#include "test_codecs/rep3_decoder.h"

namespace render::mono {
namespace {

using Bytes = std::vector<uint8_t>;
using samples::RasterKind;

// Stream-order bits in REP3's 16-bit words, high byte first.
Bytes rep3Words(std::string_view bits)
{
    Bytes bytes = test_codecs::bitsToBytes(bits);
    // A stream is whole 16-bit words: the 39 bits of three 13-bit rows fill five bytes, and a
    // sixth zero byte completes the last word.
    if (bytes.size() % 2 != 0) {
        bytes.push_back(0);
    }
    // The padding has to come first, since an even size is what keeps k + 1 inside the vector.
    for (size_t k = 0; k < bytes.size(); k += 2) {
        std::swap(bytes[k], bytes[k + 1]);
    }
    return bytes;
}

// REP3_compress at the given room; empty when it gave up.
Bytes rep3(const Bytes& raster, int32_t R, int32_t H, int32_t room = -1)
{
    // A negative room asks for one worst-case margin per row, so that the check made before each
    // row has enough left to pass.
    if (room < 0) {
        room = static_cast<int32_t>(codec::rep3RowMargin(static_cast<uint64_t>(R))) * H;
    }
    Bytes out(static_cast<size_t>(room));
    int32_t length = -1;
    // A refusal comes back as an empty vector, so callers that need a stream check for emptiness
    // before they decode.
    if (REP3_compress(raster.data(), R, H, out.data(), room, &length) != kCompressed) {
        return {};
    }
    out.resize(static_cast<size_t>(length));
    return out;
}

// A raster in 2-byte aligned storage, as REP2 reads it.
struct Raster {
    std::vector<uint16_t> store;
    // An odd byte count rounds up to a whole half, so 3 bytes take 2 halves and the spare byte
    // stays zero.
    explicit Raster(const Bytes& bytes) : store((bytes.size() + 1) / 2)
    {
        std::memcpy(store.data(), bytes.data(), bytes.size());
    }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(store.data()); }
};

Bytes rep2(const Bytes& raster, int32_t R, int32_t H)
{
    const Raster aligned(raster);
    // The room covers a row of nothing but literals, one extra byte for each 16 and 8 to spare: at
    // R = 160 that is 178 bytes a row, where the all-literal row in the examples below takes 172.
    Bytes out(static_cast<size_t>((17 * R) / 16 + 8) * static_cast<size_t>(H));
    // The table starts out filled with a nonzero pattern, so the expected streams hold only if the
    // coder does not rely on being given a cleared one.
    std::vector<uint16_t> table(4096, 0xEEEE);
    int32_t length = -1;
    EXPECT_EQ(REP2_compress(aligned.data(), R, H, out.data(), static_cast<int32_t>(out.size()), &length, table.data()),
              kCompressed);
    // A failed expectation does not stop the function, and length may then still be -1; the clamp
    // keeps that from turning into a huge size.
    out.resize(static_cast<size_t>(std::max(length, 0)));
    return out;
}

// A record: the length word (itself included), then the stream.
Bytes record(const Bytes& stream)
{
    // The decoder is later handed the address just after these four bytes, so the length word
    // always sits directly before the stream it describes.
    const auto L = static_cast<uint32_t>(stream.size() + 4);
    Bytes r(4);
    std::memcpy(r.data(), &L, 4);
    r.insert(r.end(), stream.begin(), stream.end());
    return r;
}

size_t pitchOf(size_t R)
{
    // Rounds up to a multiple of 4: 10 becomes 12, and 8 stays 8.
    return (R + 3) & ~size_t{3};
}

// REP3_decompress into rows of exactly the area it needs, its work row after them.
Decoded rep3Back(const Bytes& rec, size_t R, size_t rows, Bytes& rowsOut, size_t available = SIZE_MAX)
{
    // The work row starts at this offset and is R bytes long, so the output holds the padded rows
    // and the work row with nothing to spare.
    const size_t area = pitchOf(R) * rows;
    // The 0xEE fill makes bytes the decoder never wrote show up, both in the rows and in their
    // padding.
    Bytes output(area + R, 0xEE);
    // The width is passed in bits. The default for available is cut to the stream's real size; a
    // smaller value leaves the record's length word claiming more than may be read.
    const Decoded d =
        REP3_decompress(rec.data() + 4, static_cast<int32_t>(8 * R), static_cast<int32_t>(rows), output.data(),
                        static_cast<int32_t>(area), std::min(available, rec.size() - 4), output.size());
    rowsOut.clear();
    // Only the first R bytes of each row are collected, so the result compares directly with an
    // unpadded raster; the padding is checked separately for zeros.
    for (size_t r = 0; r < rows; ++r) {
        rowsOut.insert(rowsOut.end(), output.begin() + static_cast<ptrdiff_t>(r * pitchOf(R)),
                       output.begin() + static_cast<ptrdiff_t>(r * pitchOf(R) + R));
        for (size_t k = R; k < pitchOf(R); ++k) {
            EXPECT_EQ(output[r * pitchOf(R) + k], 0) << "padding of row " << r;
        }
    }
    return d;
}

TEST(MonoRep3, CodesThePartsExamples)
{
    struct Example {
        const char* name;
        Bytes raster;
        int32_t R;
        int32_t H;
        const char* bits;
    };
    // The 127 zeros stop one byte short of the row's end. That length fills its 7-bit group, so a
    // zero group has to follow before the last byte is coded.
    Bytes run127(128, 0);
    run127[127] = 0x03;
    const Example examples[] = {
        {"an all-zero band: 13 bits a row", Bytes(24, 0), 8, 3, "10 1110 0000000  10 1110 0000000  10 1110 0000000"},
        {"0x55 three times: a literal, then repeat left 1 over 2", {0x55, 0x55, 0x55}, 3, 1, "01 10101010  110 10"},
        {"a first byte 3 is history entry 3", {0x03}, 1, 1, "00 1100"},
        {"a run of 127 before the row's end: groups 127 and 0", run127, 128, 1, "10 1110 1111111 0000000  00 1100"},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        const Bytes stream = rep3(e.raster, e.R, e.H);
        EXPECT_EQ(stream, rep3Words(e.bits));
        const auto back = test_codecs::decodeRep3(stream, static_cast<size_t>(e.R), static_cast<size_t>(e.H));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, e.raster);
    }
}

TEST(MonoRep3, GivesUpWhenTheRoomBeforeARowIsUnderItsWorstCase)
{
    // Row 0: ten uncached literals, 100 bits, six words out; row 1 repeats it
    // in 13 bits. The worst case of a 10-byte row is 18 bytes.
    Bytes raster;
    for (uint8_t v = 16; v < 26; ++v) {
        raster.push_back(v);
    }
    raster.insert(raster.end(), raster.begin(), raster.end());
    EXPECT_TRUE(rep3(raster, 10, 2, 29).empty()) << "17 bytes left before row 1, though 16 would do";
    // Row 0 leaves 30 - 12 = 18 bytes, exactly the margin, so row 1 is tried. The two rows make
    // 100 + 13 = 113 bits, which fill 8 words or 16 bytes.
    EXPECT_EQ(rep3(raster, 10, 2, 30).size(), 16u);
}

TEST(MonoRep3, RowZeroNeedsItsWorstCaseToo)
{
    const Bytes raster = samples::makeRaster(RasterKind::random, 300, 1, 7);
    // With no row before it, the whole room counts against the margin: one byte less is refused
    // and the margin itself is enough.
    const auto margin = static_cast<int32_t>(codec::rep3RowMargin(300));
    // Heap buffers of exactly the room given, so that a write past one shows.
    for (int32_t room : {margin - 1, margin}) {
        SCOPED_TRACE(room);
        Bytes out(static_cast<size_t>(room));
        int32_t length = -1;
        EXPECT_EQ(REP3_compress(raster.data(), 300, 1, out.data(), room, &length),
                  room < margin ? kNotCompressed : kCompressed);
    }
}

TEST(MonoRep2, CodesThePartsExamples)
{
    // Halves 0x8000 + k: all different, hashed to different entries.
    const auto distinct = [](size_t words, uint32_t from) {
        Bytes row;
        // A word is two halves, so 4 words from 0 give 0x8000 to 0x8007 and 4 words from 8 give
        // 0x8008 to 0x800F; rows a and b below therefore share no half.
        for (uint32_t k = from; k < from + 2 * words; ++k) {
            row.push_back(static_cast<uint8_t>(0x80 + (k >> 8)));
            row.push_back(static_cast<uint8_t>(k));
        }
        return row;
    };
    {
        SCOPED_TRACE("equal rows: every row after the first copies the row above whole");
        const Bytes row = distinct(40, 0);
        Bytes raster;
        for (int k = 0; k < 3; ++k) {
            raster.insert(raster.end(), row.begin(), row.end());
        }
        Bytes expected{0x03, 37};
        // The 160 row bytes go out as ten groups of 16, each behind a 0xFF byte, which makes 170
        // bytes after the first two. Each repeated row then costs only two bytes.
        for (size_t g = 0; g < 10; ++g) {
            expected.push_back(0xFF);
            expected.insert(expected.end(), row.begin() + static_cast<ptrdiff_t>(16 * g),
                            row.begin() + static_cast<ptrdiff_t>(16 * g + 16));
        }
        expected.insert(expected.end(), {0xEC, 33, 0xEC, 33});
        EXPECT_EQ(rep2(raster, 160, 3), expected);
    }
    {
        SCOPED_TRACE("row 2 copies 1 row up as source 3; row 3 reaches 3 rows up as source 4");
        const Bytes a = distinct(4, 0);
        const Bytes b = distinct(4, 8);
        Bytes raster = a;
        // The order is a, b, b, a, so row 2 equals the row directly above it and row 3 matches
        // only row 0.
        for (const Bytes* row : {&b, &b, &a}) {
            raster.insert(raster.end(), row->begin(), row->end());
        }
        const Bytes stream = rep2(raster, 16, 4);
        ASSERT_GE(stream.size(), 2u);
        // Rows 2 and 3 each code to a single byte, so the last two bytes of the stream show both
        // choices of source.
        EXPECT_EQ(Bytes(stream.end() - 2, stream.end()), (Bytes{0x8C, 0x90}));
        const auto back = test_codecs::decodeRep2(stream, 4, 4);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, raster);
    }
}

TEST(MonoRep2, ASecondHalfReaches255HalvesBeforeItsWord)
{
    // Word 128's second half (half 257) repeats half 1: 255 halves before
    // the word's start, 256 before the half itself. The mono coder sends the
    // distance; the image library's coder, counting from the half, sends it raw.
    Bytes raster;
    for (uint32_t h = 0; h < 258; ++h) {
        const uint32_t v = h == 257 ? 0x8001 : 0x8000 + h;
        raster.push_back(static_cast<uint8_t>(v >> 8));
        raster.push_back(static_cast<uint8_t>(v));
    }
    const Bytes mono = rep2(raster, 516, 1);
    ASSERT_GE(mono.size(), 4u);
    // Half 256 is 0x8100 and goes out as the literal bytes 0x81 and 0x00; the distance 255 after
    // it just fits in one byte.
    EXPECT_EQ(Bytes(mono.end() - 4, mono.end()), (Bytes{0x01, 0x81, 0x00, 255}));

    const Raster aligned(raster);
    Bytes out(1024);
    uint32_t size = 0;
    ASSERT_EQ(image::Rep2Compress(aligned.store.data(), 516 * 8, 1, reinterpret_cast<uint16_t*>(out.data()),
                                  static_cast<uint32_t>(out.size()), &size, nullptr),
              image::kRep2Done);
    out.resize(size);
    EXPECT_EQ(out.size(), mono.size() + 1);
    // The repeated half takes two raw bytes here, 0x80 and 0x01, in place of the one distance
    // byte, which is why this stream is one byte longer. Everything before the last word is the
    // same in both.
    EXPECT_EQ(Bytes(out.end() - 5, out.end()), (Bytes{0x03, 0x81, 0x00, 0x80, 0x01}));
    EXPECT_EQ(Bytes(out.begin(), out.end() - 5), Bytes(mono.begin(), mono.end() - 4));

    // The two coders choose differently, yet one reference decoder must restore the same 129 words
    // from either stream.
    for (const Bytes* stream : std::initializer_list<const Bytes*>{&mono, &out}) {
        const auto back = test_codecs::decodeRep2(*stream, 129, 1);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, raster);
    }
}

TEST(MonoRep2, RefusesRowsOfPartWordsAndBadArguments)
{
    const Raster raster(Bytes(64, 0));
    Bytes out(256);
    std::vector<uint16_t> table(4096);
    // The value is a marker: after four refusals it must still be there, so a refusal may not
    // write the length.
    int32_t length = 77;
    // Each refused call spoils one argument: a row of 6 bytes is not whole words, then the table
    // is null, the raster address is odd, and the room is too small.
    EXPECT_EQ(REP2_compress(raster.data(), 6, 2, out.data(), 256, &length, table.data()), kNotCompressed);
    EXPECT_EQ(REP2_compress(raster.data(), 8, 2, out.data(), 256, &length, nullptr), kNotCompressed);
    EXPECT_EQ(REP2_compress(raster.data() + 1, 8, 2, out.data(), 256, &length, table.data()), kNotCompressed);
    EXPECT_EQ(REP2_compress(raster.data(), 8, 2, out.data(), 8, &length, table.data()), kNotCompressed);
    EXPECT_EQ(length, 77);
    // The same raster and table with nothing spoiled are accepted, which ties each refusal above
    // to the argument that was changed.
    EXPECT_EQ(REP2_compress(raster.data(), 8, 2, out.data(), 256, &length, table.data()), kCompressed);
}

TEST(MonoBandCoders, RoundTripThroughBothDecoders)
{
    // The fixed seed gives the same sizes on every run, so a failing round can be repeated.
    std::mt19937 rng(83);
    for (int round = 0; round < 36; ++round) {
        const auto kind = static_cast<RasterKind>(round % 3);
        size_t R = 1 + rng() % 700;
        size_t rows = 1 + rng() % 255;
        // The first three rounds pin the extremes, one for each raster kind: 1 byte by 255 rows,
        // 700 by 255, and 700 by 1.
        if (round < 3) {
            R = round == 0 ? 1 : 700;
            rows = round == 2 ? 1 : 255;
        }
        SCOPED_TRACE(testing::Message() << "kind " << round % 3 << ", " << R << " bytes x " << rows);
        const Bytes raster = samples::makeRaster(kind, R, rows, static_cast<uint32_t>(round));
        {
            SCOPED_TRACE("REP3");
            const Bytes stream = rep3(raster, static_cast<int32_t>(R), static_cast<int32_t>(rows));
            ASSERT_FALSE(stream.empty());
            Bytes back;
            EXPECT_EQ(rep3Back(record(stream), R, rows, back), Decoded::complete);
            EXPECT_EQ(back, raster);
            EXPECT_EQ(test_codecs::decodeRep3(stream, R, rows), raster);
        }
        {
            SCOPED_TRACE("REP2");
            // REP2 refuses rows of part words, so the width is rounded up and a separate raster is
            // made at that width; a width of 1 becomes 4.
            const size_t R4 = std::max<size_t>(4, pitchOf(R));
            const Bytes words = samples::makeRaster(kind, R4, rows, static_cast<uint32_t>(round));
            const Bytes stream = rep2(words, static_cast<int32_t>(R4), static_cast<int32_t>(rows));
            Bytes back(words.size(), 0xEE);
            EXPECT_EQ(REP2_decompress(stream.data(), static_cast<int32_t>(8 * R4), static_cast<int32_t>(rows),
                                      back.data(), 0, stream.size(), back.size()),
                      Decoded::complete);
            EXPECT_EQ(back, words);
            EXPECT_EQ(test_codecs::decodeRep2(stream, R4 / 4, rows), words);
        }
    }
}

TEST(MonoRep3Decoder, ReportsWhatItCouldNotTakeWhole)
{
    const Bytes raster = samples::makeRaster(RasterKind::text, 40, 6, 5);
    const Bytes stream = rep3(raster, 40, 6);
    Bytes back;
    {
        SCOPED_TRACE("cut in half: the missing words read as 0");
        const Bytes half(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(stream.size() / 2));
        // Here the length word agrees with the shortened stream, so the rows run out of data; in
        // the next call the length word is right for the full stream but only half of it may be
        // read.
        EXPECT_EQ(rep3Back(record(half), 40, 6, back), Decoded::truncated);
        EXPECT_EQ(rep3Back(record(stream), 40, 6, back, stream.size() / 2), Decoded::truncated)
            << "a length word past the bytes that may be read";
    }
    {
        SCOPED_TRACE("a word too many");
        Bytes longer = stream;
        longer.insert(longer.end(), {0, 0});
        EXPECT_EQ(rep3Back(record(longer), 40, 6, back), Decoded::overlong);
        // Surplus data changes only the report; the rows are still decoded in full.
        EXPECT_EQ(back, raster);
    }
    {
        SCOPED_TRACE("runs outside the row");
        // A 2-byte row: copy above over 3; then repeat left 1 at the row's start.
        EXPECT_EQ(rep3Back(record(rep3Words("10 1100")), 2, 1, back), Decoded::clamped);
        // The run of 3 is cut to the row's 2 bytes, and with no row above the first one the copy
        // yields zeros.
        EXPECT_EQ(back, (Bytes{0, 0}));
        EXPECT_EQ(rep3Back(record(rep3Words("110 10")), 2, 1, back), Decoded::clamped);
    }
    {
        SCOPED_TRACE("the work row lies past the rows and inside the output");
        const Bytes rec = record(stream);
        const size_t area = 40 * 6;
        Bytes output(area + 40);
        // The rows fill bytes 0 to 239 and the work row needs 40 more. A capacity of 279 is one
        // byte short, an offset of 239 overlaps the last row, and only 240 with 280 is accepted.
        for (const auto& [offset, capacity] :
             {std::pair{area, area + 39}, std::pair{area - 1, area + 40}, std::pair{area, area + 40}}) {
            SCOPED_TRACE(testing::Message() << "work at " << offset << ", capacity " << capacity);
            EXPECT_EQ(REP3_decompress(rec.data() + 4, 320, 6, output.data(), static_cast<int32_t>(offset),
                                      rec.size() - 4, capacity),
                      offset == area && capacity == area + 40 ? Decoded::complete : Decoded::refused);
        }
    }
}

TEST(MonoRep2Decoder, ReportsWhatItCouldNotTakeWhole)
{
    const Bytes raster = samples::makeRaster(RasterKind::halftone, 32, 5, 9);
    const Bytes stream = rep2(raster, 32, 5);
    Bytes back(raster.size());
    // The buffer is refilled before each call, so rows left by an earlier decode cannot satisfy a
    // later check. The width of 256 is 32 bytes in bits.
    const auto decode = [&](const Bytes& s, size_t capacity) {
        std::fill(back.begin(), back.end(), 0xEE);
        return REP2_decompress(s.data(), 256, 5, back.data(), 0, s.size(), capacity);
    };
    const Bytes half(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(stream.size() / 2));
    EXPECT_EQ(decode(half, back.size()), Decoded::truncated);
    EXPECT_EQ(back.back(), 0) << "the rows past the stream are white";
    Bytes longer = stream;
    longer.push_back(0);
    EXPECT_EQ(decode(longer, back.size()), Decoded::overlong);
    EXPECT_EQ(back, raster);
    // The capacity is only stated as one byte less; the buffer keeps its size, so the refusal
    // comes from the number passed.
    EXPECT_EQ(decode(stream, back.size() - 1), Decoded::refused);
    // Row 0 copying the row above; a literal half at distance 0.
    Bytes bad = {0x2C, 0x01, 0x01, 0x01, 0x02, 0x00};
    EXPECT_EQ(REP2_decompress(bad.data(), 64, 1, back.data(), 0, bad.size(), back.size()), Decoded::clamped);
    // The first word copies a row that does not exist and becomes zeros. In the second word the
    // literal half 01 02 is kept, and the half at distance 0 becomes zeros. The buffer is larger
    // than this 8-byte row, so only its start is compared.
    EXPECT_EQ(Bytes(back.begin(), back.begin() + 8), (Bytes{0, 0, 0, 0, 0x01, 0x02, 0, 0}));
}

}  // namespace
}  // namespace render::mono
