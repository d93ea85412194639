#pragma once
// Result codes of the job-parameter readers beyond the platform's.

#include <cstdint>

#include "platform/core/errors.h"

namespace filter::params {

// A ticket key or option that the job does not carry.
inline constexpr int32_t kTicketMissing = -1;
// The image-adjust conversion has no value for this drawing mode.
inline constexpr int32_t kNoImageAdjust = -1;

}  // namespace filter::params
