#pragma once
// The value code of the raster coders: a magnitude-category prefix and the
// category's extra bits, for every signed byte value, plus the end mark.
// Codes are stored with the bit sent first in bit 0.

#include <array>
#include <cstddef>
#include <cstdint>

namespace codec {

// Category prefixes as (code, length) for categories 0 to 8 and the end
// mark (index 9).
constexpr std::array<uint32_t, 10> huf_code{5, 0, 2, 1, 3, 7, 15, 31, 63, 127};
constexpr std::array<uint32_t, 10> huf_leng{3, 2, 2, 3, 3, 4, 5, 6, 7, 7};

constexpr uint32_t kEndMarkCode = 127;
constexpr unsigned kEndMarkLength = 7;

namespace detail {

// Category of a signed value: 0 for 0, 8 for -128, else the bit count of |v|.
constexpr unsigned valueCategory(int v)
{
    if (v == -128) {
        return 8;
    }
    unsigned magnitude = static_cast<unsigned>(v < 0 ? -v : v);
    unsigned category = 0;
    while (magnitude != 0) {
        ++category;
        magnitude >>= 1;
    }
    return category;
}

struct ValueCodeTables {
    std::array<uint16_t, 256> code{};
    std::array<uint8_t, 256> length{};
};

// The code of every signed byte value (by its byte) for the given category
// prefixes of categories 0 to 8: the prefix, then for categories 1 to 7 the
// category's low bits of the value.
template <class Prefixes, class Lengths>
constexpr ValueCodeTables makeValueCodeTables(const Prefixes& prefix, const Lengths& prefixLength)
{
    ValueCodeTables t;
    for (int index = 0; index < 256; ++index) {
        const int v = index < 128 ? index : index - 256;
        const unsigned category = valueCategory(v);
        uint32_t code = prefix[category];
        unsigned length = prefixLength[category];
        if (category >= 1 && category <= 7) {
            // Negative values carry the low bits of v - 1 in two's complement.
            const uint32_t extra = static_cast<uint32_t>(v > 0 ? v : v - 1) & ((1u << category) - 1);
            code |= extra << length;
            length += category;
        }
        t.code[static_cast<size_t>(index)] = static_cast<uint16_t>(code);
        t.length[static_cast<size_t>(index)] = static_cast<uint8_t>(length);
    }
    return t;
}

inline constexpr ValueCodeTables kValueCodeTables = makeValueCodeTables(huf_code, huf_leng);

}  // namespace detail

// Code word and length of the signed value whose byte is the index.
inline constexpr const std::array<uint16_t, 256>& Vip2Rhv2Code = detail::kValueCodeTables.code;
inline constexpr const std::array<uint8_t, 256>& Vip2Rhv2Leng = detail::kValueCodeTables.length;

// The code table of the colour band coding in its record form: the ten
// (code, length) pairs of the categories and end mark, then a code and a
// length for every byte value. Plain data, owned by whoever holds it.
struct HuffmanTable {
    int32_t classes[10][2];
    int32_t code[256];
    int32_t length[256];
};

// Fills every field of table from the value code.
void fillHuffmanTable(HuffmanTable& table);

}  // namespace codec
