#pragma once
// Image data that a page's records read: kept with the page device and freed
// once the page's bands are out.

#include "render/core/device.h"

namespace render {

// kMemFull leaves the data with the caller.
Result RegistSrcAddr(void* data, device* dev);
void dFreeSources(device* dev);

}  // namespace render
