#pragma once
// Every dot of a 1-bit byte doubled, shared by the filter's 2 x 2
// magnification and the mono libraries' PGI mode.

#include <array>
#include <cstdint>

namespace render {

// Entry b: the two bytes of b with every bit doubled, in raster order
// (0x80 gives 0xC0, 0x00; 0x01 gives 0x00, 0x03).
constexpr std::array<std::array<uint8_t, 2>, 256> makeByteDoublingTable()
{
    std::array<std::array<uint8_t, 2>, 256> table{};
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t doubled = 0;
        for (uint32_t i = 0; i < 8; ++i) {
            if ((b >> i & 1) != 0) {
                doubled |= 3u << (2 * i);
            }
        }
        table[b] = {static_cast<uint8_t>(doubled >> 8), static_cast<uint8_t>(doubled)};
    }
    return table;
}

inline constexpr std::array<std::array<uint8_t, 2>, 256> kByteDoubling = makeByteDoublingTable();

}  // namespace render
