#pragma once
// Downloaded run-length cells read back with the library's own decoder
// (held to its reference reading by the image half's tests), for the
// replay of pages with glyphs.

#include <cstdint>
#include <optional>
#include <vector>

#include "render/image/results.h"
#include "render/image/run_length.h"

namespace pc2_test {

inline std::optional<std::vector<uint8_t>> decodeCellRows(const std::vector<uint8_t>& code, int32_t width,
                                                          int32_t height)
{
    std::vector<uint8_t> rows(static_cast<size_t>((width + 7) / 8) * static_cast<size_t>(height), 0);
    if (render::image::gMakeRLBitmap(width, height, code.data(), code.size(), rows.data(), rows.size()) !=
        render::image::kImageCodeOk) {
        return std::nullopt;
    }
    return rows;
}

}  // namespace pc2_test
