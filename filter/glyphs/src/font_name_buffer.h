#pragma once
// The renderer's fixed-size font name buffer: names are cut to fit and
// always terminated.

#include <algorithm>
#include <cstring>

#include "filter/glyphs/draw_text_image.h"

namespace glyphs_detail {

inline void copyFontName(char* buffer, const char* name)
{
    const size_t n = std::min(std::strlen(name), DrawTextImage::kNameBufferBytes - 1);
    std::memcpy(buffer, name, n);
    buffer[n] = '\0';
}

}  // namespace glyphs_detail
