#pragma once
// Switching off the work mode of the maker's utility.

#include <cstdint>

#include "kernova_common_export.h"

extern "C" {

// Replaces "/Library/Preferences/Vorna/com.vorna.Marbex.plist" by a property
// list holding exactly "WorkMode" false and "InstallState" true, when this
// process may write that file. 1 written, 0 when the file is missing or not
// writable (nothing is created), -4 when the write failed.
KERNOVA_EXPORT int32_t marbexStop();
}
