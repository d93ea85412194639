#pragma once
// The interpolation's cell and 16.16 weight of every input level, for the
// 9- and 17-point grids.

#include <array>
#include <cstdint>

namespace colour {

constexpr uint32_t kWeightOne = 65536;

// The first cell is one level narrower than the others, so its weights
// climb in steps of 65536/31 and 65536/15.
inline constexpr std::array<uint32_t, 32> first_area9 = {
    0,     2114,  4228,  6342,  8456,  10570, 12684, 14798, 16912, 19026, 21140, 23254, 25368, 27482, 29596, 31710,
    33825, 35939, 38053, 40167, 42281, 44395, 46509, 48623, 50737, 52851, 54965, 57079, 59193, 61307, 63421, 65536};
inline constexpr std::array<uint32_t, 16> first_area17 = {0,     4369,  8738,  13107, 17476, 21845, 26214, 30583,
                                                          34952, 39321, 43690, 48059, 52428, 56797, 61166, 65536};

struct LevelCells {
    std::array<uint8_t, 256> cell;
    std::array<uint32_t, 256> weight;
};

constexpr LevelCells makeLevelCells(bool small)
{
    LevelCells t{};
    const uint32_t width = small ? 32 : 16;
    for (uint32_t v = 0; v < 256; ++v) {
        t.cell[v] = static_cast<uint8_t>(v / width);
        if (v < width) {
            t.weight[v] = small ? first_area9[v] : first_area17[v];
        } else {
            t.weight[v] = (v % width + 1) * (kWeightOne / width);
        }
    }
    return t;
}

inline constexpr LevelCells kCells9 = makeLevelCells(true);
inline constexpr LevelCells kCells17 = makeLevelCells(false);

// Any grid size other than 9 takes the 17-point cells.
constexpr const LevelCells& levelCells(uint8_t gridSize)
{
    return gridSize == 9 ? kCells9 : kCells17;
}

}  // namespace colour
