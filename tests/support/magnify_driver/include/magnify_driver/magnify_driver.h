#pragma once
// Runs a photo magnifier over a whole destination area as the magnification
// units call it: per group of `factor` output rows one call with the window
// of source rows around the group's source row (the top row repeated above
// the image, the last row below it), offsets for the first column (column 0
// repeated left of the image), source rows holding the columns the unit asks
// for and 4 copies of their last pixel behind them, and output row buffers
// of (destination width + 20) pixels.

#include "photo/magnify/magnifiers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace magnify_driver {

// A source image: 3-byte pixels red, green, blue, row after row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// A destination area with inclusive corners.
struct Area {
    int x0, y0, x1, y1;
};

enum class Unit {
    Cubic,         // 4 source rows, 4 offsets, `factor` output rows
    EdgeDirected,  // 5 source rows, 5 offsets, 3 output rows, null outside the area and the group
};

struct Options {
    int format = 0;               // format code for GetRGBOderInfo
    unsigned char canary = 0xA5;  // what the output row buffers hold before the first call
    bool scrambleUnread = false;  // pass odd values in the arguments the unit's magnifiers do not read
};

// The area's output pixels, row after row, in the format's pixel size.
struct Output {
    int width = 0;
    int height = 0;
    int pixelSize = 0;
    std::vector<unsigned char> bytes;
    const unsigned char* pixel(int x, int y) const
    {
        return &bytes[(static_cast<std::size_t>(y) * width + x) * pixelSize];
    }
};

// Enlarges the area of `source` by `factor` with `magnifier` and `tables`
// (the job's product tables for the factor).
Output run(Unit unit, MagnifierProc magnifier, const Image& source, int factor, Area area, int** tables,
           const Options& options = {});

// The whole destination image.
inline Area wholeImage(const Image& source, int factor)
{
    return {0, 0, source.width * factor - 1, source.height * factor - 1};
}

}  // namespace magnify_driver
