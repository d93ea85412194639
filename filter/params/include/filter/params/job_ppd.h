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

// The same answers as source, each queue asked once: later calls (and calls
// through copies of the result) get the first answer again.
PpdSource rememberedPpdSource(PpdSource source);

}  // namespace filter::params
