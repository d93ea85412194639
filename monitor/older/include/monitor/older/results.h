#pragma once
// Result values of the older monitor's jobs and document information.

#include <cstdint>

namespace statora3 {

// A job request without an open SNMP client.
inline constexpr int32_t kNoSNMPClient = -1;
// A job record that names neither host nor OS.
inline constexpr int32_t kNoJobOrigin = -1;
// No document-information file for the printer, or no usable printer name.
inline constexpr int32_t kNoDocInfoFile = -1;

}  // namespace statora3
