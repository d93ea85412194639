// REP3 reference decoder, written from the form's code table.

#include "test_codecs/rep3_decoder.h"

#include <array>

#include "bit_reader.h"

namespace test_codecs {

// Expands a stream of prefix codes into rows of bytes. A code yields one sample, from a table of
// 16 slots or as an explicit byte, or starts a copy from the row above or from the left, followed
// by a length code. The slots carry over from row to row, while a copy has to end within its row.
std::optional<std::vector<uint8_t>> decodeRep3(std::span<const uint8_t> code, size_t width, size_t rows)
{
    if (code.size() % 2 != 0) {
        return std::nullopt;
    }
    // Units are high byte first: swap them so the bits read low byte first.
    std::vector<uint8_t> bytes(code.begin(), code.end());
    for (size_t k = 0; k + 1 < bytes.size(); k += 2) {
        std::swap(bytes[k], bytes[k + 1]);
    }
    BitReader in(bytes);
    std::array<int, 16> slots{};
    std::array<int, 256> slotOf{};
    slotOf.fill(-1);
    // The slots start out as the values 0 to 15, so slot codes have a meaning before the first
    // explicit byte.
    for (int k = 0; k < 16; ++k) {
        slots[static_cast<size_t>(k)] = k;
        slotOf[static_cast<size_t>(k)] = k;
    }
    size_t next = 0;
    std::vector<uint8_t> out(width * rows, 0);
    for (size_t r = 0; r < rows; ++r) {
        uint8_t* row = out.data() + r * width;
        size_t i = 0;
        while (i < width) {
            int kind = 0;  // 1 above, 2..4 left by 1..3
            // The codes are 00 slot, 01 explicit byte, 10 above, 110 left by 1, 1110 left by 2 and
            // 1111 left by 3.
            if (in.bit() == 0) {
                if (in.bit() == 0) {
                    const auto s = in.bits(4);
                    row[i++] = static_cast<uint8_t>(slots[s]);
                } else {
                    const auto v = static_cast<uint8_t>(in.bits(8));
                    slotOf[static_cast<size_t>(slots[next])] = -1;
                    // Explicit bytes replace the slots in turn, so the seventeenth overwrites the
                    // first.
                    slots[next] = v;
                    slotOf[v] = static_cast<int>(next);
                    next = (next + 1) % 16;
                    row[i++] = v;
                }
            } else if (in.bit() == 0) {
                kind = 1;
            } else if (in.bit() == 0) {
                kind = 2;
            } else {
                kind = in.bit() == 0 ? 3 : 4;
            }
            if (in.bad()) {
                return std::nullopt;
            }
            if (kind == 0) {
                continue;
            }
            size_t n = 0;
            // Lengths are 0 for 1, 10 for 2, 1100 for 3, 1101 for 4, 11110 for 5, 111110 for 6 and
            // 111111 for 7.
            if (in.bit() == 0) {
                n = 1;
            } else if (in.bit() == 0) {
                n = 2;
            } else if (in.bit() == 0) {
                n = in.bit() == 0 ? 3 : 4;
            } else if (in.bit() == 0) {
                // 1110: chunks of 7 bits; 0 alone means to the row's end.
                uint32_t chunk = in.bits(7);
                n = chunk;
                // A chunk of 127 asks for another one: 127 then 3 is 130, and exactly 127 needs a
                // closing 0.
                while (chunk == 127 && !in.bad()) {
                    chunk = in.bits(7);
                    n += chunk;
                }
                if (n == 0) {
                    n = width - i;
                }
            } else if (in.bit() == 0) {
                n = 5;
            } else {
                n = in.bit() == 0 ? 6 : 7;
            }
            // A left copy needs its source inside the row, so left by 3 is refused before sample
            // 3.
            if (in.bad() || n > width - i || (kind >= 2 && i < static_cast<size_t>(kind - 1))) {
                return std::nullopt;
            }
            for (size_t k = 0; k < n; ++k, ++i) {
                if (kind == 1) {
                    row[i] = r > 0 ? row[i - width] : 0;
                } else {
                    // Copying one sample at a time lets source and target overlap: left by 2 after
                    // A B repeats A B A B.
                    row[i] = row[i - static_cast<size_t>(kind - 1)];
                }
            }
        }
    }
    return out;
}

}  // namespace test_codecs
