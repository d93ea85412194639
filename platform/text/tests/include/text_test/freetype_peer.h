#pragma once
// FreeType as the independent peer of the glyph tests: its own mono
// rendering and outline decomposition of a font file's glyphs.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/glyph.h"

namespace text_test {

// The glyph index of c in the file's Unicode map (face 0); 0 when none.
unsigned freeTypeCharIndex(const std::string& file, char32_t c);

// FreeType's mono rendering, hinting off, of a glyph of the file at size
// points and scale pixels a point, its origin at (ox, oy) pixels from the
// bottom left of a width x height frame: bytes 0 or 255, top row first,
// width bytes a row.
std::vector<uint8_t> freeTypeMonoMask(const std::string& file, unsigned index, double size, double scale, double ox,
                                      double oy, int width, int height);

// The glyph's outline in font units, conic segments kept as quadratics,
// each contour closed.
std::vector<platform::text::OutlineElement> freeTypeOutline(const std::string& file, unsigned index);

// The file's units per em.
int freeTypeUnitsPerEm(const std::string& file);

}  // namespace text_test
