// Random streams through the mono decoders: each writes only inside the
// output it is given, reads only the stream it is given, and always reports.
//
// Input: byte 0 the decoder (REP3, REP2, run length), byte 1 the row bytes
// (1 to 64; REP2 rounds them up to whole words), byte 2 the rows (1 to 16),
// then the stream (for REP3 the record: its length word first).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/mono/band_compress.h"
#include "render/mono/run_length.h"
#include "test_support/fuzz_run.h"

namespace render::mono {
namespace {

void check(const std::string& input)
{
    if (input.size() < 3) {
        return;
    }
    const auto at = [&](size_t i) { return static_cast<uint8_t>(input[i]); };
    const unsigned which = at(0) % 3;
    size_t rowBytes = 1 + at(1) % 64;
    const size_t rows = 1 + at(2) % 16;
    // Exactly the stream's bytes on the heap, so a read past them shows.
    const std::vector<uint8_t> stream(input.begin() + 3, input.end());
    Decoded d = Decoded::refused;
    switch (which) {
    case 0: {
        if (stream.size() < 4) {
            return;
        }
        const size_t pitch = (rowBytes + 3) & ~size_t{3};
        std::vector<uint8_t> out(pitch * rows + rowBytes);
        d = REP3_decompress(stream.data() + 4, static_cast<int32_t>(8 * rowBytes), static_cast<int32_t>(rows),
                            out.data(), static_cast<int32_t>(pitch * rows), stream.size() - 4, out.size());
        if (d == Decoded::refused) {
            uint32_t L = 0;
            std::memcpy(&L, stream.data(), 4);
            EXPECT_LT(L, 4u) << "only a length word under 4 is refused";
            return;
        }
        break;
    }
    case 1: {
        rowBytes = (rowBytes + 3) & ~size_t{3};
        std::vector<uint8_t> out(rowBytes * rows);
        d = REP2_decompress(stream.data(), static_cast<int32_t>(8 * rowBytes), static_cast<int32_t>(rows), out.data(),
                            0, stream.size(), out.size());
        break;
    }
    default: {
        std::vector<uint8_t> out(rowBytes * rows, 0);
        const auto width = static_cast<int32_t>(8 * rowBytes - at(1) / 64 % 8);
        d = Runlength_decompress(width, static_cast<int32_t>(rows), static_cast<int32_t>(rowBytes), stream.data(),
                                 stream.size(), out.data(), out.size());
        break;
    }
    }
    EXPECT_NE(d, Decoded::refused);
}

TEST(MonoDecodersFuzz, RandomStreamsStayInsideTheirBuffers)
{
    test_support::FuzzRun fuzz("mono_decoders", 8383, {.maxEdits = 8});
    const std::vector<std::string> seeds = {
        // REP3: an 8-byte row of zeros, then a literal row.
        std::string("\x00\x07\x01\x0C\x00\x00\x00\x00\x1D\x55\xA6\x6A\x95\xAA\x59", 15),
        // REP2: a literal word, then a copy from the row above.
        std::string("\x01\x03\x01\x01\x0F\x12\x34\x56\x78\x2C", 10),
        // Run length: a literal row, then a repeated one.
        std::string("\x02\x01\x02\x00\x00\x10\xFF\x04\x08\x04", 10),
    };
    fuzz.run(3000, seeds, [](const std::string& input) { check(input); });
}

}  // namespace
}  // namespace render::mono
