#pragma once
// The filter's process-wide job state: the job-parameter object every part
// of the filter reads, and the page range the job run settled.

#include <cstdint>

namespace filter::job {
class GlobalVPParams;
}

// Set by the filter entry right after construction, cleared before exit;
// null outside a job.
extern filter::job::GlobalVPParams* globalVPParams;
// The first and last page to print after the job run's clamping.
extern int32_t firstPage;
extern int32_t lastPage;
