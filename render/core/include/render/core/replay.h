#pragma once
// Replay of p-code records into the band: colour (RGBX), gray, and the
// pseudo-gray replay of a black-and-white colour band. The library's
// behaviour table is made of these.

#include "render/core/pcode.h"
#include "render/core/pcode_manager.h"
#include "render/core/results.h"

namespace render {

class CGBand;

// The host-based library's replay of every record kind, in all three forms.
PcodeBehaviour hostBehaviour();

}  // namespace render
