// Random streams through every decoder of the image forms: each one stops at
// its rows and width and reads no further than its code.
//
// Input: byte 0 the decoder, byte 1 width - 1, byte 2 rows - 1 (mod 16),
// then the code.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codec/rep_mode.h"
#include "render/image/rgbx.h"
#include "render/image/run_length.h"
#include "test_codecs/rep2_decoder.h"
#include "test_codecs/rep3_decoder.h"
#include "test_support/fuzz_run.h"

namespace render::image {
namespace {

// Splits an input into a decoder choice, a size and a code, then runs that decoder into buffers
// made for the chosen width and rows. Random codes may be refused or end early, so the status
// results are ignored and the point is that each call returns and keeps to its buffers. Only the
// two decoders that hand back their own output have its size checked. The test below supplies one
// seed for each decoder.
void check(const std::string& input)
{
    // Without the three header bytes there is no size to read, and input.size() - 3 would wrap
    // around to a huge length.
    if (input.size() < 3) {
        return;
    }
    // char may be signed; without the cast a byte such as 0xFF would become a negative number
    // before the arithmetic below.
    const auto at = [&](size_t i) { return static_cast<uint8_t>(input[i]); };
    const unsigned which = at(0) % 10;
    const uint32_t width = 1u + at(1);
    // Adding 1 keeps both sizes above zero: width is 1 to 256 and rows 1 to 16. The seeds' bytes
    // 0x0F and 0x03 give 16 x 4.
    const uint32_t rows = 1u + at(2) % 16;
    // Exactly the code's bytes, on the 8-byte boundary the lane decoder wants.
    const size_t n = input.size() - 3;
    // Words of 8 bytes give the alignment, and the one added keeps a real buffer behind the
    // pointer when n is 0.
    std::vector<uint64_t> store(n / 8 + 1);
    std::memcpy(store.data(), input.data() + 3, n);
    const auto* code = reinterpret_cast<const uint8_t*>(store.data());
    const size_t pixels = static_cast<size_t>(width) * rows;
    std::vector<uint8_t> work(4 * static_cast<size_t>(width));
    switch (which) {
    case 0: {
        std::vector<uint8_t> out(pixels);
        codec::image::rephuf_Index_decompress(code, width, rows, out.data(), work.data(), n);
        break;
    }
    case 1: {
        std::vector<uint8_t> out(4 * pixels);
        codec::image::rephuf_rgb_decompress(code, width, rows, out.data(), work.data(), n);
        break;
    }
    case 2: {
        std::vector<uint8_t> out(4 * pixels);
        codec::image::rephuf_decompress(code, width, rows, out.data(), work.data(), n);
        break;
    }
    case 3:
    case 4: {
        // Both cases use one decoder and differ in bytes a pixel, which also sizes the output.
        const int32_t bpp = which == 3 ? 4 : 2;
        std::vector<uint8_t> out(static_cast<size_t>(bpp) * pixels);
        codec::image::CS_RGBDecompress(static_cast<int32_t>(width), static_cast<int32_t>(rows), code, out.data(), bpp,
                                       n);
        break;
    }
    case 5: {
        std::vector<uint32_t> out(pixels);
        std::vector<uint32_t> above(width);
        Rgbx_decompress(code, width, rows, out.data(), above.data(), n);
        break;
    }
    case 6: {
        std::vector<uint8_t> out(bitRowBytes(width) * rows);
        gMakeRLBitmap(static_cast<int32_t>(width), static_cast<int32_t>(rows), code, n, out.data(), out.size());
        break;
    }
    case 7: {
        // This decoder fills one row, so `rows` plays no part here.
        std::vector<uint8_t> row(bitRowBytes(width));
        RLSpread(code, n, width, row.data());
        break;
    }
    case 8: {
        // A refused stream gives no value; a value that does come back must hold the full image.
        const auto decoded = test_codecs::decodeRep3({code, n}, width, rows);
        if (decoded) {
            EXPECT_EQ(decoded->size(), pixels);
        }
        break;
    }
    default: {
        const auto decoded = test_codecs::decodeRep2({code, n}, width, rows);
        if (decoded) {
            EXPECT_EQ(decoded->size(), 4 * pixels);
        }
        break;
    }
    }
}

TEST(ImageDecodersFuzz, RandomStreamsStayInsideTheirRows)
{
    test_support::FuzzRun fuzz("image_decoders", 5252, {.maxEdits = 8});
    std::vector<std::string> seeds;
    for (char which = 0; which < 10; ++which) {
        // The length 9 is passed because the code contains a zero byte, where a plain C string
        // would end. The braces make a three-character header of decoder, width 16 and rows 4.
        seeds.push_back(std::string{which, '\x0F', '\x03'} + std::string("\xEE\x5A\x7E\x7E\x00\x81\xFF\x01\x20", 9));
    }
    fuzz.run(4000, seeds, [](const std::string& input) { check(input); });
}

}  // namespace
}  // namespace render::image
