#pragma once
// The services table of the colour p-code library: it paints nothing, so
// only the turns of screens and glyphs (the library's own forms of
// render/image/pcode_turns.h) and the run-length form of glyph cells are
// set; a stream job asks for no other row.

#include "render/core/services.h"

namespace render::pcode {

const RenderServices& turnServices();

}  // namespace render::pcode
