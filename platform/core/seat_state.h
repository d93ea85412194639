#pragma once
// Reading the login manager's record of the active session on a seat.

#include <sys/types.h>

#include <optional>
#include <string_view>

namespace platform::core {

// The "ACTIVE_UID=" of a seat state file's contents; nullopt when the key is
// missing or its value is not a plain decimal user id.
std::optional<uid_t> activeUidFromSeatState(std::string_view contents);

}  // namespace platform::core
