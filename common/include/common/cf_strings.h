#pragma once
// Property-list string values made from C text, for callers that hand
// strings to the preference and ticket functions.

#include "kernova_common_export.h"
#include "platform/cf/value.h"

extern "C" {

// A new string value of the text, which must be in the system encoding
// (UTF-8). The caller deletes it. NULL for a NULL text or one that is not in
// the system encoding.
KERNOVA_EXPORT platform::cf::Value* strCToCFString(const char* text);

// A new string value "com.vorna.laser.setting." + name, at most 255 bytes:
// a longer key is cut at the last whole character that fits. The first
// argument is not used. The caller deletes it. NULL for a NULL name or one
// that is not in the system encoding.
KERNOVA_EXPORT platform::cf::Value* getCreateTicketKey(const void* unused, const char* name);
}
