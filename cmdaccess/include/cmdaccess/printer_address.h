#pragma once
// A printer's network names from its address or its queue: the IPv4 address
// text, the AppleTalk entity and its name part, and the long printer name
// (the network name followed by "#").

#include <cstdint>

#include "cmdaxa_core_export.h"
#include "common/zrk_status.h"
#include "platform/iolink/xio.h"

extern "C" {

// Handler kinds: which road answers the queries.
enum {
    kPrinterIOPlugin = 1,    // the I/O plug-in loaded by this library
    kPrinterIOFramework = 2  // the I/O framework
};

// Address types of a printer address.
enum { kPrinterAddressAppleTalk = 3, kPrinterAddressTCPIP = 4 };

// The IPv4 text holds "255.255.255.255" and its terminator.
#define PRINTER_IP_TEXT_BYTES 128

// The IPv4 address and its text "a.b.c.d" (most significant octet first)
// into a buffer of PRINTER_IP_TEXT_BYTES bytes. Both outputs are cleared
// first. 0; -1 for a NULL argument or an unknown kind; else the query's
// result.
CMDAXA_EXPORT int32_t printerGetIPAddress(const CIOAddress* address, uint32_t* ipv4, char* text, int32_t kind);
// The same for the queue's address: -2 when the queue has none or the kind
// is unknown.
CMDAXA_EXPORT int32_t printerGetIPAddressFromQueueName(const char* queue, uint32_t* ipv4, char* text, int32_t kind);

// The entity into entity and its name part (the entity cut at the first ':'
// after its first character) into name, both buffers of
// XIO_ENTITY_NAME_BYTES (128) bytes, cleared first. 0; -1 for a NULL
// argument or an unknown kind; else the query's result.
CMDAXA_EXPORT int32_t printerGetAppleTalkEntity(const CIOAddress* address, char* entity, char* name, int32_t kind);
// The same for the queue's address: -2 when the queue has none.
CMDAXA_EXPORT int32_t printerGetAppleTalkEntityFromQueueName(const char* queue, char* entity, char* name, int32_t kind);

// The framework's new address (the caller releases it), or NULL.
CMDAXA_EXPORT CIOAddress* getIolinkCreateCIOAddressFromQName(const char* queue);
CMDAXA_EXPORT CIOAddress* getIolinkCreateCIOAddressFromDeviceURI(const char* deviceURI);

// Cuts the name, in a buffer of 256 bytes, at its last '(' and appends "#"
// for the AppleTalk and TCP/IP address types (when it fits). NULL is
// allowed.
CMDAXA_EXPORT void longPrinterNameConvert(int16_t addressType, char* name);
// The long printer name of the address into a buffer of 256 bytes. 0; -1
// for a NULL argument; -2 for a kind of 0 or less; -3 for the address types
// without a network name (1, 2 and 1000); -4 for any other unknown type;
// else the query's result.
CMDAXA_EXPORT int32_t getLongPrinterNameFromPrinterAddress(const CIOAddress* address, int32_t kind, int16_t addressType,
                                                           char* name);
}

namespace cmdaccess {

// The name part of an entity: the entity cut at the first ':' that follows
// its first character, into name (XIO_ENTITY_NAME_BYTES bytes).
void entityNamePart(const char* entity, char* name);

// A new address from the copy that the record caches (the first addressSize
// bytes of printerAddress); NULL when the cache is empty or does not hold
// an address. The caller releases it with CIOAddressRelease.
CIOAddress* addressFromRecord(const _ZRKStatus& status);
// The same, or when the cache is empty the framework's address of the queue,
// which is then cached in the record.
CIOAddress* cachedPrinterAddress(_ZRKStatus& status, const char* queue);

}  // namespace cmdaccess
