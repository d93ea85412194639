// The jobs tab's direct operations.

#include "monitor/app/stm_job_operations.h"

#include "monitor/app/stm_cups_access.h"

namespace statora {

int64_t STM_DirectJobOperations::spoolJobCancel(int32_t cupsJobId, const char* queue)
{
    return STM_CupsAccess::stm_spoolJobCancelWithCupsJobid(cupsJobId, queue);
}

}  // namespace statora
