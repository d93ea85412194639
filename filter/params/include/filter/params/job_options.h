#pragma once
// The job's CUPS options as the job parameters read them: the print core's
// lookup and owned option list.

#include "platform/printcore/job_options.h"

namespace filter::params {

using platform::printcore::findOption;
using platform::printcore::JobOptions;

}  // namespace filter::params
