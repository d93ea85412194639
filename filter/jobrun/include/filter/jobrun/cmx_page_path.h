#pragma once
// Print mode 4 (the bitmap path and the bitmap-to-library path), as the
// device factory builds it for the job's document.

#include <memory>

#include "filter/jobrun/device_factory.h"

namespace filter::jobrun {

// The bitmap path over the job's document and parameters; its pages are
// drawn by the interpreter through the sheet device.
std::unique_ptr<PagePath> makeCmxPagePath(const DeviceRequest& request);
// The same sheets handed to the model's rendering library (models whose
// bitmap mode feeds the library).
std::unique_ptr<PagePath> makeCmxDrvPagePath(const DeviceRequest& request);

}  // namespace filter::jobrun
