#pragma once
// Image data that a page's records read: registered with the job's glyph
// cache and freed once the page's bands are out.

#include "render/core/device.h"

namespace render {

// kMemFull leaves the data with the caller.
Result RegistSrcAddr(void* data, device* dev);

}  // namespace render
