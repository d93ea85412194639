#pragma once
// The services table of the colour p-code library: it paints nothing, so
// only the turns of screens and glyphs are set (the library's own forms of
// render/image/pcode_turns.h); a stream job asks for no other row.

#include "render/core/services.h"

namespace render::pcode {

const RenderServices& turnServices();

}  // namespace render::pcode
