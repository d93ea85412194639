#pragma once
// The sheets the printer prints itself, asked for in the job language.

#include <cstdint>
#include <string_view>

#include "common/zrk_status.h"

namespace panel {

// The job-language line of a sheet kind (1 and 2 the status sheet, 3 the
// supplies sheet, 4 the coverage sheet); empty for any other kind.
std::string_view printerSheetCommand(int16_t kind);

// Sends the kind's line to the queue's printer (requester 6); the send's
// result, 0 without sending for a kind that has no line.
int16_t rcpPrintStatusSheet2(_ZRKStatus* status, const char* queue, int16_t kind);

}  // namespace panel
