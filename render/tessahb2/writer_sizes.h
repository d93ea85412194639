#pragma once
// Sizes of the writer's page buffers, and the white band's making, shared by
// the page start and the band end.

#include <cstddef>
#include <cstdint>

#include "render/tessahb2/pcode_writer.h"

namespace render::tessahb2 {

// Rows and row bytes of one output band: H rows of R bytes, 2R in scale mode 2.
inline size_t outputRowBytes(const PcodeGlobal& global)
{
    const auto R = static_cast<size_t>(global.rowBytes);
    return global.scaleMode == kScaleDouble ? 2 * R : R;
}

inline size_t outputBandBytes(const PcodeGlobal& global)
{
    return outputRowBytes(global) * static_cast<size_t>(global.bandHeight);
}

// The band work buffer's and every block raster's size: R x H, four times
// that in scale mode 2. The page start keeps it inside 32 bits.
inline size_t workSize(const PcodeGlobal& global)
{
    const size_t band = static_cast<size_t>(global.rowBytes) * static_cast<size_t>(global.bandHeight);
    return global.scaleMode == kScaleDouble ? 4 * band : band;
}

// Makes the page's white band: a zero band coded with REP3 (kind 0x4000), or
// the zero band itself (kind 0x2000) when it might not fit. 0 or kVoraNoMemory.
uint16_t makeWhiteBand(PcodeGlobal* global);

}  // namespace render::tessahb2
