#pragma once
// Result codes of the relay and its I/O handlers.

#include <cstdint>

namespace ferlay {

constexpr int32_t kRelayNoErr = 0;
constexpr int32_t kRelayBusy = 1;           // the device is busy; the call may be repeated
constexpr int32_t kRelayFailed = -1;        // cancelled, failed or timed out
constexpr int32_t kRelayNoReply = -2;       // no reply within the read time
constexpr int32_t kRelayResultIOError = 1;  // thread result of a job with an I/O error

}  // namespace ferlay
