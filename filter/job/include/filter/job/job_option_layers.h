#pragma once
// The options a job is read with, in the printing system's order: the
// queue PPD's defaults, then the standard job attributes turned into the
// model's own options where the PPD offers them, then the options given
// with the job, which win.

#include <memory>

#include "platform/printcore/job_options.h"
#include "platform/printcore/job_ppd.h"

namespace filter::job {

// The job's options (the filter's option argument) over the PPD's defaults
// and the standard attributes' model options. Without a PPD the job's
// options alone. The caller owns the result.
std::unique_ptr<platform::printcore::JobOptions> layeredJobOptions(const char* options,
                                                                   const platform::printcore::JobPpd* ppd);

}  // namespace filter::job
