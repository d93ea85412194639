#pragma once
// The band output's own helpers shared by its sources.

#include <cstddef>
#include <cstdint>

#include "filter/pagelang/cm_proc_table.h"
#include "filter/renderdev/band_output.h"

namespace filter::renderdev {

// The globals installed now, or null.
HBBandGlobals* currentBandGlobals();
// 64 lines of n bytes padded to 8: ((n + 7) / 8) x 512, or 0 beyond 2^31.
size_t planeGroupBytes(uint64_t n);
// True when VoraCMRGBtoCMYK converts bands of this kind with the module's
// run-coded transform, which alone reads continuity marks; *handleNumber
// gets the colour-matching handle of the kind.
bool convertsRunCoded(const CMProcTable& cm, uint16_t kind, short* handleNumber = nullptr);

}  // namespace filter::renderdev
