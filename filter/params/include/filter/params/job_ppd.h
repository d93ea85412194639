#pragma once
// The queue's PPD as the job parameters read it (the print core's reader)
// and where the filter gets its text.

#include <functional>
#include <optional>
#include <string>

#include "platform/printcore/job_ppd.h"

namespace filter::params {

using platform::printcore::JobPpd;
using platform::printcore::PpdPageSize;

using PpdSource = std::function<std::optional<std::string>(const char* queue)>;

// Asks the scheduler of the client settings for the queue's PPD.
PpdSource schedulerPpdSource();

}  // namespace filter::params
