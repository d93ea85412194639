#pragma once
// Result values of the older monitor's jobs, document information and
// status windows.

#include <cstdint>

namespace statora3 {

// A job request without an open SNMP client.
inline constexpr int32_t kNoSNMPClient = -1;
// A job record that names neither host nor OS.
inline constexpr int32_t kNoJobOrigin = -1;
// No document-information file for the printer, or no usable printer name.
inline constexpr int32_t kNoDocInfoFile = -1;
// No printer data bundle for the model.
inline constexpr int16_t kNoDependFile = -1;

}  // namespace statora3
