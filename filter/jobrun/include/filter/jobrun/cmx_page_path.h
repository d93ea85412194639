#pragma once
// Print mode 4 straight to the printer's commands (the bitmap path), as the
// device factory builds it for the job's document.

#include <memory>

#include "filter/jobrun/device_factory.h"

namespace filter::jobrun {

// The bitmap path over the job's document and parameters; its pages are
// drawn by the interpreter through the sheet device.
std::unique_ptr<PagePath> makeCmxPagePath(const DeviceRequest& request);

}  // namespace filter::jobrun
