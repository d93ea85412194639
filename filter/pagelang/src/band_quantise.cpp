// The 2x2 and 4x4 luminance quantisers of XRGB bands.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "filter/pagelang/page_command.h"

namespace {

// Flattens small luminance differences in an XRGB band, in place. One classifier sorts four
// luminances into equal, near or apart, and both quantisers act on its answer. The 2x2 pass
// handles each cell alone, while the 4x4 pass first flattens the cells of a block and then
// compares their top left pixels.
constexpr int kCellsApart = 0;
constexpr int kCellsEqual = 1;
constexpr int kCellsNear = 2;

// 16.16 luminance of the colour bytes 1, 2, 3 (R, G, B) of an XRGB word.
int64_t luminance(const uint32_t* pixel)
{
    uint8_t b[4];
    std::memcpy(b, pixel, 4);
    // The weights add up to 65536, so one grey level is 65536 here and thresholds must use the
    // same scale.
    return 19595 * int64_t{b[1]} + 38470 * int64_t{b[2]} + 7471 * int64_t{b[3]};
}

// Distances are taken from a alone, so values on opposite sides of it can lie 2t apart: with t =
// 10, the values 100, 110, 90, 100 are near.
int check(int64_t a, int64_t b, int64_t c, int64_t d, int64_t t)
{
    if (b == a && c == a && d == a) {
        return kCellsEqual;
    }
    const int64_t db = std::llabs(b - a);
    const int64_t dc = std::llabs(c - a);
    const int64_t dd = std::llabs(d - a);
    if (db > t || dc > t || dd > t || std::llabs(db - dc) > t || std::llabs(db - dd) > t || std::llabs(dc - dd) > t) {
        return kCellsApart;
    }
    return kCellsNear;
}

int checkCell(const uint32_t* top, const uint32_t* below, int64_t t)
{
    return check(luminance(top), luminance(top + 1), luminance(below), luminance(below + 1), t);
}

void fillCell(uint32_t* top, uint32_t* below)
{
    top[1] = top[0];
    below[0] = top[0];
    below[1] = top[0];
}

}  // namespace

int PageCommand::Check2x2(const uint32_t* firstPair, const uint32_t* secondPair, int32_t threshold)
{
    return checkCell(firstPair, secondPair, threshold);
}

void PageCommand::Quant2x2_XRGB(int32_t width, int32_t lines, uint32_t* pixels, int32_t threshold)
{
    if (pixels == nullptr || width < 2 || lines < 2) {
        return;
    }
    const auto stride = static_cast<size_t>(width);
    // An odd last row or column has no partner and stays as it is.
    for (int32_t y = 0; y + 1 < lines; y += 2) {
        uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x + 1 < width; x += 2) {
            // Equal luminance does not mean equal colour, so equal cells are filled too.
            if (checkCell(row + x, row + stride + x, threshold) != kCellsApart) {
                fillCell(row + x, row + stride + x);
            }
        }
    }
}

void PageCommand::Quant4x4_XRGB(int32_t width, int32_t lines, uint32_t* pixels, int32_t threshold)
{
    if (pixels == nullptr || width < 4 || lines < 4) {
        return;
    }
    const auto stride = static_cast<size_t>(width);
    for (int32_t y = 0; y + 3 < lines; y += 4) {
        uint32_t* block0 = pixels + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x + 3 < width; x += 4) {
            uint32_t* block = block0 + x;
            bool anyApart = false;
            for (int sub = 0; sub < 4; ++sub) {
                // Sub-cells run left to right, then down: sub 3 starts at 2 * stride + 2.
                uint32_t* top = block + (sub / 2) * 2 * stride + (sub % 2) * 2;
                const int r = checkCell(top, top + stride, threshold);
                if (r == kCellsNear) {
                    fillCell(top, top + stride);
                }
                anyApart = anyApart || r == kCellsApart;
            }
            // Cells flattened above stay so even when the block is given up.
            if (anyApart) {
                continue;
            }
            const uint32_t corners0[2] = {block[0], block[2]};
            const uint32_t corners1[2] = {block[2 * stride], block[2 * stride + 2]};
            if (checkCell(corners0, corners1, threshold) != kCellsNear) {
                continue;
            }
            // The first row must be finished before it is copied down.
            block[2] = block[0];
            block[3] = block[0];
            for (size_t r = 1; r < 4; ++r) {
                std::memcpy(block + r * stride, block, 4 * sizeof(uint32_t));
            }
        }
    }
}
