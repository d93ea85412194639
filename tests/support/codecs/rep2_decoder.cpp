// Reference decoder of the Rep2 word form, written from the token layout.

#include "test_codecs/rep2_decoder.h"

#include <cstring>

namespace test_codecs {

// Expands tokens into rows of four-byte words. A token copies whole words from the left or from an
// earlier row, then fills further words half by half from literals or short back references.
// Tokens may not cross a row's end, and the code must be used up exactly; reading past it sets a
// flag that ends in failure.
std::optional<std::vector<uint8_t>> decodeRep2(std::span<const uint8_t> code, size_t words, size_t rows)
{
    std::vector<uint8_t> out(4 * words * rows);
    size_t at = 0;
    bool bad = false;
    const auto next = [&]() -> unsigned {
        if (at >= code.size()) {
            bad = true;
            return 0;
        }
        return code[at++];
    };
    // Extends a full header field by bytes for as long as they are 255: a base of 7 followed by
    // 255 and 10 gives 272.
    const auto count = [&](size_t base) {
        size_t n = base;
        unsigned b = 0;
        do {
            b = next();
            n += b;
        } while (b == 255 && !bad);
        return n;
    };
    constexpr size_t kRowsBack[5] = {1, 3, 6, 8, 12};
    for (size_t r = 0; r < rows; ++r) {
        const size_t rowStart = 4 * words * r;
        size_t p = 0;
        while (p < words) {
            const unsigned header = next();
            size_t m = header >> 5;
            const unsigned ref = (header >> 2) & 7;
            size_t l = header & 3;
            if (m == 7) {
                m = count(7);
            }
            if (l == 3) {
                l = count(3);
            }
            // The first row has nothing above it, so a copy there may only use references 0 to 2.
            if (bad || p + m + l > words || (r == 0 && m > 0 && ref > 2)) {
                return std::nullopt;
            }
            for (size_t i = 0; i < m; ++i, ++p) {
                size_t from = 0;
                if (ref < 3) {
                    if (p < ref + 1) {
                        return std::nullopt;
                    }
                    from = rowStart + 4 * (p - ref - 1);
                } else {
                    // A reference to more rows than exist falls back to the row directly above: in
                    // row 4, reference 5 means 6 back and so reads row 3.
                    const size_t back = r >= kRowsBack[ref - 3] ? kRowsBack[ref - 3] : 1;
                    from = rowStart - 4 * words * back + 4 * p;
                }
                std::memcpy(&out[rowStart + 4 * p], &out[from], 4);
            }
            for (size_t g = 0; g < l; g += 4) {
                // One flag byte covers up to four words, lowest bit first; l = 6 takes 8 halves,
                // then 4.
                const size_t halves = 2 * (l - g < 4 ? l - g : 4);
                const unsigned flags = next();
                for (size_t n = 0; n < halves; ++n) {
                    // Counted in halves from the start of the whole output, so a distance may
                    // reach into earlier rows.
                    const size_t half = (rowStart + 4 * (p + g)) / 2 + n;
                    if ((flags >> n) & 1) {
                        out[2 * half] = static_cast<uint8_t>(next());
                        out[2 * half + 1] = static_cast<uint8_t>(next());
                        continue;
                    }
                    // Odd halves add 1 to the byte, so 0 means the half just before; for an even
                    // half 0 is rejected.
                    const size_t distance = next() + ((n & 1) != 0 ? 1 : 0);
                    if (distance == 0 || distance > half) {
                        return std::nullopt;
                    }
                    std::memcpy(&out[2 * half], &out[2 * (half - distance)], 2);
                }
                if (bad) {
                    return std::nullopt;
                }
            }
            p += l;
        }
    }
    if (bad || at != code.size()) {
        return std::nullopt;
    }
    return out;
}

}  // namespace test_codecs
