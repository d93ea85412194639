#pragma once
// Result codes of the image coders' decoders and of the compressed records.

#include <cstdint>

namespace render::image {

constexpr int32_t kImageCodeOk = 0;
// The stream is cut short, a run passes the row or width, or the output
// area is too small: nothing past the output size was written.
constexpr int32_t kImageCodeBad = -1;

}  // namespace render::image
