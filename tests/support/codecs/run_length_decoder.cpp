// Run-length record reference decoder, written from the record's layout:
// signed group headers, rows as alternating white and black runs from white,
// runs clipped at the width.

#include "test_codecs/run_length_decoder.h"

#include <cstring>

namespace test_codecs {

// Unpacks a record into rows of one bit per dot. The first four bytes must give the size of the
// whole record, themselves included. Then come groups: a header of 0 or more announces that many
// coded rows plus one, a negative one a single coded row and its copies. The row lambda and the
// group loop advance the same read position, which must finish at the record's end.
std::optional<std::vector<uint8_t>> decodeMonoRunLength(std::span<const uint8_t> record, uint32_t width, uint32_t rows,
                                                        uint32_t rowBytes)
{
    uint32_t length = 0;
    if (record.size() < 4 || (std::memcpy(&length, record.data(), 4), length != record.size())) {
        return std::nullopt;
    }
    std::vector<uint8_t> out(static_cast<size_t>(rows) * rowBytes, 0);
    size_t at = 4;
    // One row's dots, one bool each, then packed.
    const auto row = [&](uint32_t r) -> bool {
        std::vector<bool> dots;
        bool black = false;
        while (dots.size() < width) {
            if (at == record.size()) {
                return false;
            }
            for (unsigned n = record[at++]; n > 0 && dots.size() < width; --n) {
                dots.push_back(black);
            }
            // A run of 0 only changes the colour, which is how a row starts black: 0, 3, 5 at
            // width 8 is three black dots, then five white.
            black = !black;
        }
        for (uint32_t x = 0; x < width; ++x) {
            if (dots[x]) {
                // The leftmost dot is the top bit: x = 10 sets 0x20 in byte 1.
                out[static_cast<size_t>(r) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        return true;
    };
    uint32_t r = 0;
    while (r < rows) {
        if (at == record.size()) {
            return std::nullopt;
        }
        const int header = static_cast<int8_t>(record[at++]);
        const uint32_t coded = header >= 0 ? static_cast<uint32_t>(header) + 1 : 1;
        // A header of -3 stands for 4 rows, one coded and three copied from it.
        const uint32_t total = header >= 0 ? coded : static_cast<uint32_t>(1 - header);
        if (total > rows - r) {
            return std::nullopt;
        }
        for (uint32_t k = 0; k < coded; ++k) {
            if (!row(r + k)) {
                return std::nullopt;
            }
        }
        for (uint32_t k = coded; k < total; ++k) {
            std::memcpy(&out[static_cast<size_t>(r + k) * rowBytes], &out[static_cast<size_t>(r) * rowBytes], rowBytes);
        }
        r += total;
    }
    if (at != record.size()) {
        return std::nullopt;
    }
    return out;
}

}  // namespace test_codecs
