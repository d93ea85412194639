#pragma once
// One-shot questions to the I/O framework about a printer address. Each
// sets up its own plug-in instance and information interface and gives
// both back before it returns.

#include <cstdint>

#include "kernova_common_export.h"
#include "platform/iolink/xio.h"

extern "C" {

// The information word (its low 16 bits are the I/O type) and, when name is
// given, the device name into a buffer of at least XIO_DEVICE_NAME_BYTES
// (32) bytes. Both are cleared first and stay cleared on failure. 0, -1 for a
// NULL argument or no interface, or the framework's result.
KERNOVA_EXPORT int32_t GetPrinterInfoCIO(const CIOAddress* address, uint64_t* information, char* name);
// The IPv4 address, first octet in the most significant byte.
KERNOVA_EXPORT int32_t GetIPAddressCIO(const CIOAddress* address, uint32_t* ipv4);
// The network entity name into a buffer of at least XIO_ENTITY_NAME_BYTES
// (128) bytes, cleared first.
KERNOVA_EXPORT int32_t GetAppleTalkEntityCIO(const CIOAddress* address, char* entityName);
// Copies source with its terminator and returns the position of the
// terminator written; NULL (doing nothing) when either pointer is NULL.
KERNOVA_EXPORT char* CIOHandlerStrCopy(char* destination, const char* source);
}
