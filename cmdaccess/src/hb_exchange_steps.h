#pragma once
// Steps shared by the host-based command exchanges and the resets.

#include <cstdint>

#include "common/io_handler.h"
#include "common/zrk_status.h"
#include "platform/iolink/owned.h"

namespace cmdaccess {

// Every step of an exchange asks for a reply of at most this many bytes.
inline constexpr int32_t kExchangeReplyBytes = 256;
// How long a free command or a reset tries to open the device.
inline constexpr uint64_t kExchangeOpenSeconds = 15;

// Calls Open at once again until it succeeds or the limit has passed: 0,
// or the last Open result.
int32_t openWithin(CXIOHandler& handler, uint64_t seconds);

// Ends an exchange whose step failed: the record says so and the device is
// closed. Gives back the step's result.
int32_t failExchange(CXIOHandler& handler, _ZRKStatus& status, int32_t result);

using platform::iolink::OwnedAddress;

}  // namespace cmdaccess
