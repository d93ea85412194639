// Random mono p-code through the stream reader's record decoder and its
// painting: every read stays inside the code, every write inside the band.
//
// Input: byte 0 the band height (1 to 32), byte 1 the row bytes (1 to 16),
// then the band's p-code. The printer holds patterns 1 and 2 (and PGI
// patterns of the same numbers) and image 1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mono_stream/mono_stream.h"
#include "test_support/fuzz_run.h"

namespace render::mono {
namespace {

void check(const std::string& input)
{
    if (input.size() < 2) {
        return;
    }
    mono_stream::PrinterState printer;
    printer.bandHeight = 1 + static_cast<uint8_t>(input[0]) % 32;
    printer.rowBytes = 1 + static_cast<uint8_t>(input[1]) % 16;
    for (uint16_t n = 1; n <= 2; ++n) {
        const mono_stream::PrinterState::Pattern p{32 * n, 3 * n, std::vector<uint8_t>(size_t(12) * n * n, 0x5A),
                                                   std::vector<uint8_t>(size_t(12) * n * n, 0xA5)};
        printer.patterns[n] = p;
        printer.pgiPatterns[n] = p;
    }
    printer.cells[1] = {12, 5, std::vector<uint8_t>(10, 0xF0)};
    // Exactly the code's bytes on the heap, so a read past them shows.
    const std::vector<uint8_t> code(input.begin() + 2, input.end());
    const mono_stream::BandCode records = mono_stream::decodeRecords(code);
    const mono_stream::Painted painted = mono_stream::replay(records, printer);
    EXPECT_EQ(painted.plane.size(), size_t(printer.bandHeight) * size_t(printer.rowBytes));
}

TEST(MonoPcodeStreamFuzz, RandomCodeStaysInsideItsBuffers)
{
    test_support::FuzzRun fuzz("mono_records", 8585, {.maxEdits = 8});
    const std::vector<std::string> seeds = {
        // Pattern 1, raster operation 0x88 (written as its dual), a line set of two runs.
        std::string("\x08\x04\xA4\x00\x00\x01\xA0\xEE\x00\x00\xC5\x00\x00\x02\x00\x01\x01\x00\x00\x09"
                    "\x00\x10\x02\x00\x00\x1F\x00\x00",
                    28),
        // A raw bitmap of two rows, a full-height strip and a cached image.
        std::string("\x04\x02\xA4\x00\x00\x02\xC1\x01\x00\x02\x00\x02\x00\x09\xFF\x80\x81\x00\x00\x00"
                    "\xCD\x05\x00\x03\xC7\x00\x00\x00\x00\x04\x01\x01\x00\x02\x00\x01",
                    36),
        // A PGI pattern and a vertical set, then a compressed line set.
        std::string("\x10\x08\xA6\x01\x00\x02\xC8\x00\x00\x01\x00\x03\x00\x07\xC9\x02\x00\x02\x00\x00"
                    "\x00\x05\x00\x08\x00\x3F",
                    26),
    };
    fuzz.run(3000, seeds, [](const std::string& input) { check(input); });
}

}  // namespace
}  // namespace render::mono
