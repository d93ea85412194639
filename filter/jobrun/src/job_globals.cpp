// The filter's process-wide job state, apart from the job run so that code
// that only reads it (the page loop) does not bring in the output devices.

#include "filter/jobrun/job_globals.h"

filter::job::GlobalVPParams* globalVPParams = nullptr;
int32_t firstPage = 1;
int32_t lastPage = 0;
