// Toner-saving edge thinning of 1-bit bands.

#include <algorithm>
#include <cassert>

#include "codec/edge_thinning.h"
#include "filter/bitmap/bilevel_band.h"

namespace filter::bitmap {

namespace {

constexpr int kGroupsPerBand = 16;

int groupsOf(int lines)
{
    return lines / 4;
}

}  // namespace

size_t edgeBandBytesRead(int rowBytes, int lines)
{
    if (rowBytes <= 0 || lines <= 0) {
        return 0;
    }
    const int groups = groupsOf(lines);
    const int read = groups < kGroupsPerBand ? std::max(lines, groups * 4 + 1) : lines;
    return static_cast<size_t>(read) * static_cast<size_t>(rowBytes);
}

void GetEdgeBand(int rowBytes, int lines, uint8_t* band, size_t bandBytes, uint8_t* save, const uint8_t* next)
{
    const int groups = std::min(groupsOf(lines), kGroupsPerBand);
    if (rowBytes <= 0 || groups <= 0) {
        return;
    }
    const auto pitch = static_cast<size_t>(rowBytes);
    // Callers hand over the line after the last group of a short band.
    assert(bandBytes >= edgeBandBytesRead(rowBytes, lines));
    const auto rows = static_cast<size_t>(4 * groups);
    // Unlike TessaHB2, which thins every group of its bands of up to 255
    // rows below the next band's first, the bitmap path's bands have at most
    // 64 lines: the sixteenth group lies over the next line given, a shorter
    // band's last group over the line after it in the buffer.
    const uint8_t* below = groups == kGroupsPerBand          ? next
                           : (rows + 1) * pitch <= bandBytes ? band + rows * pitch
                                                             : nullptr;
    codec::thinEdges(band, pitch, rows, below, save);
}

}  // namespace filter::bitmap
