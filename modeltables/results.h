#pragma once
// Result codes of the model tables beyond the platform's (a missing model
// file or record answers platform::core::kParamErr).

#include <cstdint>

#include "platform/core/errors.h"

namespace modeltables {

// A table the model names could not be loaded.
inline constexpr int32_t kTableMissing = -1;
// The model's extended record could not be made.
inline constexpr int32_t kNoExtendedRecord = -1;

}  // namespace modeltables
