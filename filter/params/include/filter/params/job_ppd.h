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

// Answers text for every queue.
PpdSource fixedPpdSource(std::string text);

// The job's PPD from the file the PPD environment variable names, as the
// scheduler and cupsfilter set it for every filter. nullopt with *problem
// empty when the variable is not set (the scheduler is asked instead);
// nullopt with *problem naming the file and what is wrong when it cannot
// serve the job: missing, unreadable, too large, not a PPD that CUPS
// accepts, or naming no printer model.
std::optional<std::string> environmentPpdText(std::string* problem);

}  // namespace filter::params
