#pragma once
// Result codes of the dialog's exported functions, as the print system of
// the original platform numbers them.

#include <cstdint>

#include "platform/core/errors.h"

namespace dialog::model {

// The session's list has no entry at the current printer's index.
constexpr int32_t kPMGeneralError = -30870;
// The session has no printer list or no current printer; the scheduler does
// not answer.
constexpr int32_t kPMInvalidPrinter = -30880;
// The session holds no data under the key.
constexpr int32_t kPMKeyNotFound = -30891;

}  // namespace dialog::model
