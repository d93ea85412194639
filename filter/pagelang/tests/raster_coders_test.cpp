// The raster coders: their byte examples, the canonical codes, the value
// code table, and fixed-seed images round-tripped through the reference
// decoders of tests/support for every size class.

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codec/rep3.h"
#include "codec/value_code.h"
#include "filter/pagelang/page_command.h"
#include "filter/pagelang/raster_coders.h"
#include "test_codecs/klxpage_raster_decoders.h"
#include "test_codecs/plane_samples.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Returned by value, so a test can damage its own copy, as RephufRefusesATableWithOtherCodes does,
// without touching the others.
codec::HuffmanTable valueTable()
{
    codec::HuffmanTable t{};
    PageCommand::MakeHufmanTable30(&t);
    return t;
}

// An empty range gives an empty string, which is how the unknown-form example checks that nothing
// was written.
std::string hex(const uint8_t* begin, const uint8_t* end)
{
    std::string s;
    // Holds the separating space, two digits and the terminator, which is the longest piece one
    // byte produces.
    char b[4];
    for (const uint8_t* p = begin; p < end; ++p) {
        std::snprintf(b, sizeof b, "%s%02X", s.empty() ? "" : " ", *p);
        s += b;
    }
    return s;
}

using Coder = std::function<uint8_t*(uint8_t* out, size_t capacity)>;

struct ByteExample {
    const char* name;
    Coder code;
    const char* expected;
};

TEST(RasterCoders, EveryByteExampleCodesAsListed)
{
    const codec::HuffmanTable table = valueTable();
    const Bytes white4(4, 255);
    const Bytes zero1(1, 0);
    const Bytes zero2(2, 0);
    const Bytes pixel{10, 20, 30, 0};
    const Bytes black{0, 0, 0};
    const Bytes rowZero(2, 0);
    const Bytes rowFF{0xFF, 0xFF};
    const Bytes row1234{0x12, 0x34};
    const Bytes rep3Zero(4, 0);
    const Bytes block255(16, 255);
    const Bytes block0(16, 0);
    Bytes run255(256 * 3, 0);
    // Pixel 0 is a literal 1 that sets last; then 255 more of it. Row below
    // holds the rest.
    for (size_t i = 0; i < 256; ++i) {
        run255[3 * i] = 1;
    }
    // The lambdas capture the inputs and the table by reference, so those must be declared before
    // this list and outlive it. As a worked case, one HUF byte 0 comes out as 01: that is the
    // stream 100, listed for symbol 255 in the canonical code test, filled in from the low bit. A
    // second 0 adds two zero bits, the code of symbol 0, and leaves the byte at 01.
    const std::vector<ByteExample> examples = {
        {"HUF four bytes 255", [&](uint8_t* o, size_t c) { return klxpage::compressHUF(white4.data(), o, c, 4, 1); },
         "00"},
        {"HUF one byte 0", [&](uint8_t* o, size_t c) { return klxpage::compressHUF(zero1.data(), o, c, 1, 1); }, "01"},
        {"HUF bytes 0 0", [&](uint8_t* o, size_t c) { return klxpage::compressHUF(zero2.data(), o, c, 2, 1); }, "01"},
        {"HUFCL one pixel", [&](uint8_t* o, size_t c) { return klxpage::compressHUFCL(pixel.data(), o, c, 1, 1); },
         "00 00 00 0B 00 01 00 01 00 00 0A 00 00 00 0B 00 01 00 01 00 01 14 00 00 00 0B 00 01 00 01 00 02 1E"},
        {"rephuf one black pixel",
         [&](uint8_t* o, size_t c) {
             return klxpage::compressData(black.data(), klxpage::kFormRephuf, 1, 1, 0, o, static_cast<int32_t>(c),
                                          &table);
         },
         "7E 7E 7E"},
        {"REP zero row", [&](uint8_t* o, size_t c) { return klxpage::compressREP(rowZero.data(), o, c, 16, 1); },
         "80 C0"},
        {"REP FF FF", [&](uint8_t* o, size_t c) { return klxpage::compressREP(rowFF.data(), o, c, 16, 1); },
         "C2 FF 80 C0"},
        {"REP 12 34", [&](uint8_t* o, size_t c) { return klxpage::compressREP(row1234.data(), o, c, 16, 1); },
         "01 12 34 80 C0"},
        {"REP3 through form 5",
         [&](uint8_t* o, size_t c) {
             // compressData returns the two bytes of each REP3 word swapped. The same zero row
             // coded directly by codec::compressREP3 gives 00 2D, as the next test shows, and 2D
             // 00 here.
             return klxpage::compressData(rep3Zero.data(), klxpage::kFormREP3, 4, 1, 0, o, static_cast<int32_t>(c),
                                          nullptr);
         },
         "2D 00"},
        {"DST2 white block (255)",
         [&](uint8_t* o, size_t c) { return klxpage::compressDST2(block255.data(), o, c, 4, 4, 1); }, "02"},
        {"DST2 black block (0)",
         [&](uint8_t* o, size_t c) { return klxpage::compressDST2(block0.data(), o, c, 4, 4, 1); }, "06"},
        {"unknown form",
         [&](uint8_t* o, size_t c) {
             // A form that compressData doesn't know is not a failure: it returns the start of the
             // output, so the end is non-null and the coded length is zero.
             return klxpage::compressData(black.data(), 7, 1, 1, 0, o, static_cast<int32_t>(c), &table);
         },
         ""},
    };
    for (const auto& e : examples) {
        SCOPED_TRACE(e.name);
        // Filled with a non-zero byte, so that a coder which counts a byte without writing it
        // shows up as EE in the hex text instead of passing as 00.
        Bytes out(4096, 0xEE);
        uint8_t* end = e.code(out.data(), out.size());
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(hex(out.data(), end), e.expected);
    }
}

TEST(RasterCoders, Rep3WordsComeHighByteFirstBeforeTheFormSwap)
{
    const Bytes row(4, 0);
    Bytes out(64);
    size_t n = 0;
    // The width is given in bits here, 32 for the 4 bytes of the row, while compressData takes 4
    // for the same data.
    ASSERT_EQ(codec::compressREP3(row.data(), 32, 1, out.data(), out.size(), &n), codec::kRep3HostDone);
    EXPECT_EQ(hex(out.data(), out.data() + n), "00 2D");
}

// Runs of 255 and 256 pixels in a rephuf plane, decoded symbol by symbol.
TEST(RasterCoders, LongRephufRunsCarryOnWithTheFullCountCode)
{
    const codec::HuffmanTable table = valueTable();
    // Spells a symbol's code with the low bit first, the order in which the coder packs bits into
    // bytes, so the text can be compared directly with the unpacked output. Code 4 of length 3
    // reads 001.
    auto bitsOf = [&](uint8_t symbol) {
        std::string s;
        for (int b = 0; b < table.length[symbol]; ++b) {
            s += ((table.code[symbol] >> b) & 1) ? '1' : '0';
        }
        return s;
    };
    // The run length and the count codes expected for it. Both lengths begin with the code of 127
    // and differ in the one that follows, so the pair pins down the behaviour on either side of
    // the 8-bit limit.
    struct Case {
        size_t run;
        std::string counts;
    };
    // A row of 1, then run copies of 0xFF (the initial last value), then 1:
    // the repeat-last run follows the one-pixel literal.
    for (const Case& c : {Case{255, bitsOf(127) + bitsOf(128)}, Case{256, bitsOf(127) + bitsOf(0)}}) {
        SCOPED_TRACE(c.run);
        Bytes plane(c.run + 1, 0xFF);
        plane.back() = 1;
        // A repeat-last run of 0xFF from the start, then the literal 1.
        Bytes px(plane.size() * 3, 0);
        // The same byte goes into all three channels, so every colour plane has the same long run.
        // The bit check below looks at plane 0, while the round trip at the end covers all three.
        for (size_t i = 0; i < plane.size(); ++i) {
            px[3 * i] = plane[i];
            px[3 * i + 1] = plane[i];
            px[3 * i + 2] = plane[i];
        }
        // Scratch space of twice the pixel bytes: 3 bytes per pixel, times 2. The refusal test
        // keeps the same ratio with 12 and 24.
        Bytes work(plane.size() * 6);
        Bytes out(4096);
        // Unlike compressData, this returns a byte count and reports failure as kRephufFailed, so
        // the result must be compared with that constant before it is used as a length.
        const int32_t n = klxpage::rephuf_compress(px.data(), static_cast<int32_t>(plane.size()), 1, out.data(),
                                                   static_cast<int32_t>(out.size()), work.data(), &table);
        ASSERT_NE(n, klxpage::kRephufFailed);
        // Plane 0's bits: prefix 110, the counts, then the literal.
        std::string bits;
        // Unpacks each byte from bit 0 upwards, which matches the order used by bitsOf.
        for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
            for (int b = 0; b < 8; ++b) {
                bits += ((out[k] >> b) & 1) ? '1' : '0';
            }
        }
        // Compares just the start of the stream, because the closing literal and the other two
        // planes follow the counts.
        EXPECT_EQ(bits.substr(0, 3 + c.counts.size()), "110" + c.counts);
        const auto back = test_codecs::decodeRephufPixels(Bytes(out.begin(), out.begin() + n), plane.size(), 1, 3);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, px);
    }
}

TEST(RasterCoders, CanonicalCodesFollowTheRankOrder)
{
    // Reads the code from the low bit, so the text shows the bits in stream order and the
    // canonical sequence can be seen in it.
    auto stream = [](const klxpage::CanonicalCode& t, uint8_t s) {
        std::string bits;
        for (int b = 0; b < t.length[s]; ++b) {
            bits += ((t.code[s] >> b) & 1) ? '1' : '0';
        }
        return bits;
    };
    struct Case {
        bool hufcl;
        uint8_t symbol;
        const char* bits;
    };
    // Symbols rank as 0, 1, 255, 2, 254, 3, 253 and so on to 128, so small steps up or down, taken
    // modulo 256, get the short codes. Each code is the one before plus 1, extended with zeros
    // when the length grows. In the gray table 255 has 100; adding 1 gives 101, which at four bits
    // is 1010 for 2; then 1011 becomes 10110 for 254, and 10111 follows for 3.
    const Case cases[] = {{false, 0, "00"},
                          {false, 1, "01"},
                          {false, 255, "100"},
                          {false, 2, "1010"},
                          {false, 254, "10110"},
                          {false, 3, "10111"},
                          {false, 253, "11000"},
                          {false, 129, "111111111110"},
                          {false, 128, "111111111111"},
                          {true, 0, "00"},
                          {true, 1, "010"},
                          {true, 255, "011"},
                          {true, 2, "1000"},
                          {true, 254, "1001"},
                          {true, 3, "10100"},
                          {true, 128, "111111111111"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.symbol) + (c.hufcl ? " colour" : " gray"));
        EXPECT_EQ(stream(c.hufcl ? klxpage::hufclCode() : klxpage::hufCode(), c.symbol), c.bits);
    }
}

// Checks the class pairs, then symbols whose codes show how a class and its extra bits combine.
// The table is shared by the rephuf coder and its decoder, so a changed entry would alter the
// stream format.
TEST(RasterCoders, ValueCodeTableHasTheClassesAndTheListedCodes)
{
    const codec::HuffmanTable t = valueTable();
    // Each pair is a code and its length in bits. Read from the low bit, no entry is the start of
    // another, which a decoder needs to tell the classes apart: {5, 3} reads 101, {0, 2} reads 00
    // and {2, 2} reads 01.
    const int32_t classes[10][2] = {{5, 3}, {0, 2},  {2, 2},  {1, 3},  {3, 3},
                                    {7, 4}, {15, 5}, {31, 6}, {63, 7}, {127, 7}};
    // Compares raw memory, so the classes member must keep exactly this layout of ten pairs of
    // 32-bit integers.
    EXPECT_EQ(std::memcmp(t.classes, classes, sizeof classes), 0);
    EXPECT_EQ(t.code[0], 5);
    EXPECT_EQ(t.length[0], 3);
    // The pair {0, 2} with one extra bit above it: 0 + (1 << 2) = 4 in 3 bits. The value 0xFF has
    // the same class bits with the extra bit clear, hence code 0 and length 3.
    EXPECT_EQ(t.code[1], 4);
    EXPECT_EQ(t.length[1], 3);
    EXPECT_EQ(t.code[0xFF], 0);
    EXPECT_EQ(t.length[0xFF], 3);
    // This is the pair {63, 7} on its own, with no extra bits.
    EXPECT_EQ(t.code[0x80], 63);
    EXPECT_EQ(t.length[0x80], 7);
    PageCommand::MakeHufmanTable30(nullptr);  // nothing to fill, no crash
}

// The buffers are ample for 4 pixels, so the table is what causes the refusal. One flipped bit in
// a code is enough even though the lengths still agree, which means the coder looks at the
// contents of the table and not just at the pointer.
TEST(RasterCoders, RephufRefusesATableWithOtherCodes)
{
    codec::HuffmanTable t = valueTable();
    t.code[3] ^= 1;
    const Bytes px(12, 7);
    Bytes work(24);
    Bytes out(256);
    EXPECT_EQ(klxpage::rephuf_compress(px.data(), 4, 1, out.data(), 256, work.data(), &t), klxpage::kRephufFailed);
    EXPECT_EQ(klxpage::rephuf_compress(px.data(), 4, 1, out.data(), 256, work.data(), nullptr), klxpage::kRephufFailed);
}

TEST(RasterCoders, SmallAndOddInputsAreRefusedOrEmpty)
{
    const Bytes row(64, 0x55);
    Bytes out(64, 0xEE);
    // A row coder below 8 pixels has no whole byte: nothing is written.
    EXPECT_EQ(klxpage::compressREP(row.data(), out.data(), out.size(), 7, 1), nullptr);
    // The refusal has to come before any output: a caller that gets null finds its buffer as it
    // was.
    EXPECT_EQ(out[0], 0xEE);
    // A negative line count is no lines: just the data end.
    uint8_t* end = klxpage::compressREP(row.data(), out.data(), out.size(), 16, -3);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(hex(out.data(), end), "C0");
    // The row holds just 64 bytes, far fewer than this width would need if it were valid, so the
    // width must be checked before any pixel is read.
    EXPECT_EQ(klxpage::compressHUFCL(row.data(), out.data(), out.size(), klxpage::kHufclMaxWidth + 1, 1), nullptr);
    // Zero rows are an empty success for HUF, with the end equal to the start. The REP3 form below
    // returns null for a width of 0 instead, so callers can't treat the two results alike.
    EXPECT_EQ(klxpage::compressHUF(row.data(), out.data(), out.size(), 8, 0), out.data());
    EXPECT_EQ(klxpage::compressData(row.data(), klxpage::kFormREP3, 0, 1, 0, out.data(), 64, nullptr), nullptr);
}

// Pixel rows of the three content kinds.
enum class Content { Flat, Noisy, Photo };

// Takes the row length in bytes, so callers multiply the width by the bytes per pixel first. A
// flat image takes its level from the seed modulo 256: seed 7 gives 259, stored as 3.
Bytes makeImage(Content c, size_t rowBytes, size_t rows, uint32_t seed)
{
    switch (c) {
    case Content::Flat:
        return Bytes(rowBytes * rows, static_cast<uint8_t>(seed * 37));
    case Content::Noisy:
        return test_codecs::makePlane(test_codecs::PlaneKind::Noisy, static_cast<uint32_t>(rowBytes),
                                      static_cast<uint32_t>(rows), seed);
    case Content::Photo:
        return test_codecs::makePlane(test_codecs::PlaneKind::Smooth, static_cast<uint32_t>(rowBytes),
                                      static_cast<uint32_t>(rows), seed);
    }
    // Reached by none of the three enumerators; it gives the function a return value on every
    // path.
    return {};
}

struct Size {
    size_t width;
    size_t rows;
};

std::vector<Size> roundTripSizes()
{
    // The fixed sizes include a single pixel, widths that are not multiples of 4 or 8, and 255,
    // 256 and 257, which lie around the largest count one byte can hold.
    std::vector<Size> sizes = {{1, 1},  {2, 3},   {3, 4},   {4, 5},   {7, 1},   {8, 8},    {9, 2},
                               {63, 3}, {64, 64}, {255, 2}, {256, 5}, {257, 1}, {1000, 7}, {4096, 4}};
    std::mt19937 rng(33);
    // Random widths over the whole range; rows kept to a budget of pixels
    // so the bit-by-bit reference decoders stay quick.
    for (int k = 0; k < 10; ++k) {
        const size_t width = 1 + rng() % 4096;
        // The row limit is 24000 / width, held between 1 and 64. Width 100 would allow 240 rows
        // and is cut to 64, width 1000 allows 24, and width 4096 allows 5.
        const size_t maxRows = std::max<size_t>(1, std::min<size_t>(64, 24000 / width));
        sizes.push_back({width, 1 + rng() % maxRows});
    }
    return sizes;
}

// Sends each image through every coder in turn, reusing one output buffer that is resized before
// each call. Every capacity is meant to be sufficient, so a null end is a failure here, unlike in
// the fuzz test where refusal is allowed.
TEST(RasterCoders, LosslessCodersRoundTripFixedSeedImages)
{
    const codec::HuffmanTable table = valueTable();
    uint32_t seed = 1;
    for (const Size& s : roundTripSizes()) {
        for (Content c : {Content::Flat, Content::Noisy, Content::Photo}) {
            // Advances for each content as well as each size, so no two rounds share a seed, and
            // its parity also picks the DST2 level further down.
            ++seed;
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.rows) + " content " +
                         std::to_string(static_cast<int>(c)));
            // Gray
            const Bytes gray = makeImage(c, s.width, s.rows, seed);
            Bytes out(klxpage::hufRoom(static_cast<int64_t>(s.width), static_cast<int64_t>(s.rows)));
            uint8_t* end = klxpage::compressHUF(gray.data(), out.data(), out.size(), static_cast<int32_t>(s.width),
                                                static_cast<int32_t>(s.rows));
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(test_codecs::decodeHuf({out.data(), end}, s.width, s.rows), gray) << "HUF";
            // Colour blocks: rows padded to 4 bytes.
            const Bytes rgb = makeImage(c, 3 * s.width, s.rows, seed);
            // Width 7 has 21 colour bytes and a stride of 24. The coder reads the padded rows, but
            // the decoder returns them without padding, so the comparison is with rgb.
            const size_t stride = (3 * s.width + 3) & ~size_t{3};
            Bytes padded(stride * s.rows, 0);
            for (size_t r = 0; r < s.rows; ++r) {
                std::memcpy(padded.data() + r * stride, rgb.data() + r * 3 * s.width, 3 * s.width);
            }
            out.assign(klxpage::hufclRoom(static_cast<int64_t>(s.width), static_cast<int64_t>(s.rows)), 0);
            end = klxpage::compressHUFCL(padded.data(), out.data(), out.size(), static_cast<int32_t>(s.width),
                                         static_cast<int32_t>(s.rows));
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(test_codecs::decodeHufcl({out.data(), end}, s.width, s.rows), rgb) << "HUFCL";
            // rephuf RGB and RGBA through compressData.
            for (unsigned bpp : {3u, 4u}) {
                const Bytes px = makeImage(c, bpp * s.width, s.rows, seed + bpp);
                // Twice the pixel bytes plus a fixed margin, because literals can make noisy data
                // longer than its source.
                out.assign(bpp * s.width * s.rows * 2 + 64, 0);
                end = klxpage::compressData(px.data(), bpp == 3 ? klxpage::kFormRephuf : klxpage::kFormRephufRGBA,
                                            static_cast<int32_t>(s.width), static_cast<int32_t>(s.rows), 0, out.data(),
                                            static_cast<int32_t>(out.size()), &table);
                ASSERT_NE(end, nullptr);
                EXPECT_EQ(test_codecs::decodeRephufPixels({out.data(), end}, s.width, s.rows, bpp), px)
                    << "rephuf " << bpp;
            }
            // Form 5 on bytes.
            out.assign(s.width * s.rows * 2 + 2 * ((10 * s.width + 30) / 16) + 8, 0);
            end = klxpage::compressData(gray.data(), klxpage::kFormREP3, static_cast<int32_t>(s.width),
                                        static_cast<int32_t>(s.rows), 0, out.data(), static_cast<int32_t>(out.size()),
                                        nullptr);
            ASSERT_NE(end, nullptr);
            EXPECT_EQ(test_codecs::decodeForm5({out.data(), end}, s.width, s.rows), gray) << "form 5";
            // 1-bit rows of width / 8 bytes.
            if (s.width >= 8) {
                // Rounds down: a width of 63 gives 7 bytes, and its last 7 pixels are not coded.
                const size_t b = s.width / 8;
                const Bytes bits = makeImage(c, b, s.rows, seed);
                out.assign(klxpage::repRoom(static_cast<int64_t>(s.width), static_cast<int64_t>(s.rows)), 0);
                end = klxpage::compressREP(bits.data(), out.data(), out.size(), static_cast<int32_t>(s.width),
                                           static_cast<int32_t>(s.rows));
                ASSERT_NE(end, nullptr);
                EXPECT_EQ(test_codecs::decodeRepRows({out.data(), end}, b, s.rows), bits) << "REP";
            }
            // Gray 4x4 blocks: lossy, the structure must hold.
            out.assign(klxpage::dst2Room(static_cast<int64_t>(s.width), static_cast<int64_t>(s.rows)), 0);
            // The level alternates between 1 and 2 with the parity of the seed.
            end = klxpage::compressDST2(gray.data(), out.data(), out.size(), static_cast<int32_t>(s.width),
                                        static_cast<int32_t>(s.rows), static_cast<int16_t>(1 + seed % 2));
            ASSERT_NE(end, nullptr);
            const auto blocks = test_codecs::decodeDst2Blocks({out.data(), end}, s.width, s.rows);
            ASSERT_TRUE(blocks.has_value()) << "DST2";
            // Partial blocks at the right and bottom edges count as whole ones. A 9 by 2 image
            // gives (12 / 4) * (5 / 4) = 3 * 1 = 3 blocks.
            EXPECT_EQ(blocks->size(), (s.width + 3) / 4 * ((s.rows + 3) / 4));
        }
    }
}

TEST(RasterCoders, FlatGrayBlocksKeepTheirLevelInTheTransformCoder)
{
    for (int level : {1, 2}) {
        for (int value : {0, 17, 128, 255}) {
            SCOPED_TRACE(std::to_string(level) + "/" + std::to_string(value));
            // Neither 9 nor 6 is a multiple of 4, so some of the 3 by 2 blocks reach past the
            // image. They must show the same level as the inner ones, so whatever fills the
            // missing pixels has to repeat the image's own value.
            const Bytes gray(9 * 6, static_cast<uint8_t>(value));
            Bytes out(klxpage::dst2Room(9, 6));
            uint8_t* end =
                klxpage::compressDST2(gray.data(), out.data(), out.size(), 9, 6, static_cast<int16_t>(level));
            ASSERT_NE(end, nullptr);
            const auto blocks = test_codecs::decodeDst2Blocks({out.data(), end}, 9, 6);
            ASSERT_TRUE(blocks.has_value());
            for (const auto& b : *blocks) {
                // 16 inverted pixels summed, shifted by 4 with rounding.
                EXPECT_EQ(b[0], ((255 - value) * 16 + 8) >> 4);
                // A block without any variation has no content beyond its first coefficient, so
                // the other 15 must be zero.
                for (size_t s = 1; s < 16; ++s) {
                    EXPECT_EQ(b[s], 0);
                }
            }
        }
    }
}

// Rows wider than the fixed work rows these coders were once given.
TEST(RasterCoders, WideRowsCodeWithoutFixedRowBuffers)
{
    // Five rows make one full row of blocks and one that is mostly past the image, so the bottom
    // edge is tested at this width too.
    const Bytes gray = test_codecs::makePlane(test_codecs::PlaneKind::Smooth, 20000, 5, 9);
    Bytes out(klxpage::dst2Room(20000, 5));
    uint8_t* end = klxpage::compressDST2(gray.data(), out.data(), out.size(), 20000, 5, 1);
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(test_codecs::decodeDst2Blocks({out.data(), end}, 20000, 5).has_value());
    out.assign(20000 * 5 * 2 + 20000, 0);
    end = klxpage::compressData(gray.data(), klxpage::kFormREP3, 20000, 5, 0, out.data(),
                                static_cast<int32_t>(out.size()), nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(test_codecs::decodeForm5({out.data(), end}, 20000, 5), gray);
}

// Noise at the widest width: the codes of a four-row group pass the block
// buffer, and the plane goes out raw instead.
TEST(RasterCoders, ColourBlocksThatWouldOverflowGoOutRaw)
{
    const size_t w = klxpage::kHufclMaxWidth;
    // The plane is passed on as if its rows were already padded, which requires 3 * w to be a
    // multiple of 4. Four rows make up a single group.
    const Bytes rgb = test_codecs::makePlane(test_codecs::PlaneKind::Noisy, static_cast<uint32_t>(3 * w), 4, 5);
    Bytes out(klxpage::hufclRoom(static_cast<int64_t>(w), 4));
    uint8_t* end = klxpage::compressHUFCL(rgb.data(), out.data(), out.size(), static_cast<int32_t>(w), 4);
    ASSERT_NE(end, nullptr);
    // The one-pixel HUFCL example shows the raw layout: its three blocks are 11 bytes each and
    // hold 00, 01 and 02 at offset 9, followed by the samples 0A, 14 and 1E.
    EXPECT_EQ(out[9], 0);  // raw block of plane 0
    EXPECT_EQ(test_codecs::decodeHufcl({out.data(), end}, w, 4), rgb);
}

TEST(RasterCoders, GlyphRunsAreCodedAsListed)
{
    struct Case {
        const char* name;
        Bytes rows;
        int16_t rowCount;
        int16_t rowBytes;
        int16_t widthBits;
        const char* expected;
    };
    Bytes x300(300, 'X');
    // A run is the byte twice and then its full length, so A A A becomes 41 41 03, while a single
    // B stands alone. Lengths stop at 255: 300 is split into FF and 2D, since 255 + 45 = 300. A
    // width of 10 bits leaves 6 pad bits in the second byte, which turns FF into C0. Runs continue
    // from one row into the next.
    const std::vector<Case> cases = {
        {"A A A B", {'A', 'A', 'A', 'B'}, 1, 4, 32, "41 41 03 42"},
        {"300 X", x300, 1, 300, 2400, "58 58 FF 58 58 2D"},
        {"pad bits", {0xFF, 0xFF}, 1, 2, 10, "FF C0"},
        {"runs over row ends", {7, 7, 7, 7}, 2, 2, 16, "07 07 04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes source = c.rows;
        Bytes out(klxpage::klxpageDataRoom(source.size()) + 1);
        int length = -1;
        ASSERT_TRUE(klxpage::compressKlxpageData(c.rowCount, c.rowBytes, c.widthBits, c.rowBytes, source.data(),
                                                 out.data(), out.size(), &length));
        EXPECT_EQ(hex(out.data(), out.data() + length), c.expected);
        // Pad bits are cleared in the output alone; clearing them in place would damage the
        // caller's bitmap, which the pad bits case would reveal.
        EXPECT_EQ(source, c.rows);  // the bitmap itself is left as it was
    }
    int length = -1;
    Bytes out(8);
    // With no rows there is nothing to code: the call returns false and sets the length to 0
    // rather than leaving the -1.
    EXPECT_FALSE(klxpage::compressKlxpageData(0, 1, 8, 1, out.data(), out.data(), out.size(), &length));
    EXPECT_EQ(length, 0);
}

TEST(RasterCoders, GlyphRunsRoundTripWithStridedRows)
{
    std::mt19937 rng(71);
    for (int k = 0; k < 40; ++k) {
        const auto rows = static_cast<int16_t>(1 + rng() % 40);
        const auto rowBytes = static_cast<int16_t>(1 + rng() % 20);
        // Adds up to 2 gap bytes after each row. They may be non-zero and must not appear in the
        // runs.
        const auto stride = static_cast<int16_t>(rowBytes + rng() % 3);
        // Takes off at most 7 bits, so the last byte of a row always holds at least one real pixel
        // and rowBytes stays correct.
        const auto widthBits = static_cast<int16_t>(rowBytes * 8 - rng() % 8);
        Bytes source(static_cast<size_t>(rows) * static_cast<size_t>(stride));
        for (auto& b : source) {
            // About two bytes in three are zero, which makes runs frequent while still leaving
            // single bytes between them.
            b = (rng() % 3 == 0) ? static_cast<uint8_t>(rng()) : 0;
        }
        Bytes expected;
        const int pad = rowBytes * 8 - widthBits;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < rowBytes; ++c) {
                uint8_t b = source[static_cast<size_t>(r * stride + c)];
                if (c + 1 == rowBytes) {
                    // Keeps the high bits, where the pixels are: with 3 pad bits the mask is 0xFF
                    // << 3, whose low byte is F8. With no pad bits the byte is unchanged.
                    b = static_cast<uint8_t>(b & (0xFF << pad));
                }
                expected.push_back(b);
            }
        }
        // The room is computed from the bytes without the row gaps, since those are what gets
        // coded.
        Bytes out(klxpage::klxpageDataRoom(expected.size()));
        int length = 0;
        ASSERT_TRUE(klxpage::compressKlxpageData(rows, rowBytes, widthBits, stride, source.data(), out.data(),
                                                 out.size(), &length));
        EXPECT_EQ(test_codecs::decodeGlyphRuns({out.data(), static_cast<size_t>(length)}), expected);
    }
}

}  // namespace
