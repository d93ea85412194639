#pragma once
// The status code of the host-based generations 01 and 00, derived from the
// error and state flags their replies set. The caller stores it.

#include <cstdint>

#include "cmdaxa_core_export.h"
#include "common/zrk_status.h"

extern "C" {

// The code the record's flags give; 0 for a NULL record.
CMDAXA_EXPORT int16_t setStatusCode01(_ZRKStatus* status);
// Clears sizeErrorFlag, then the code the record's flags give; 0 for a NULL
// record.
CMDAXA_EXPORT int16_t setStatusCode00(_ZRKStatus* status);
}
