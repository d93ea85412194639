#pragma once
// Result codes of the host-based rendering core: 16-bit, 0 for success.

#include <cstdint>

#include "render/vora_records.h"

namespace render {

using Result = uint16_t;

constexpr Result kOK = vora::kVoraOk;
constexpr Result kMemFull = vora::kVoraNoMemory;
constexpr Result kBadArg = vora::kVoraBadArgument;  // also: no page, or a record the mode cannot draw
constexpr Result kNoCurrentPoint = vora::kVoraNoCurrentPoint;
constexpr Result kStackEmpty = vora::kVoraBaseGState;
constexpr Result kCallbackFailed = vora::kVoraOutputFailed;  // never leaves band output
constexpr Result kUnsupported = vora::kVoraUnsupported;
constexpr Result kEndOfList = 0xFFFF;  // the termination record of a band's list

// Answer of the white tests: some pixel is not white.
constexpr int32_t kNotWhite = -1;

}  // namespace render
