#pragma once
// TessaHB4's screen entry point: installs the fill pattern of the current
// graphics state. Answers kBadArg without a job or an open page.

#include <cstdint>

#include "render/vora_records.h"

namespace tessahb4::built {

uint16_t VORASetScreen(vora::VORAImage* pattern, uint8_t background, uint64_t job);

}  // namespace tessahb4::built
