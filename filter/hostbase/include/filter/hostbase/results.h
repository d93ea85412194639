#pragma once
// Result codes of the host-based command writers.

#include <cstdint>

#include "platform/core/errors.h"

namespace filter::hostbase {

constexpr int32_t kHBNoErr = 0;
// A stream write failed; the record operation stops there.
constexpr int32_t kHBWriteFailed = -1;
// LoadCMMFrameworkBundle was given no place for the bundle.
constexpr int32_t kHBNoBundleOut = -1;
// The colour module is missing or does not load.
constexpr int32_t kHBModuleLoadErr = platform::core::kCFBundleLoadErr;
// A required entry point of the colour module is missing.
constexpr int32_t kHBModuleNoSymbol = platform::core::kCfragNoSymbolErr;
// driverPaperToKlxPagePaper: the driver code has no printer code (custom size).
constexpr int16_t kHBNoPaperCode = -1;

}  // namespace filter::hostbase
