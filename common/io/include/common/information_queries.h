#pragma once
// The information questions about a printer address, on whatever road the
// caller takes to an information interface of the I/O plug-in: query asks
// one interface with a selector and a record and gives the interface back.

#include <cstdint>

#include "platform/iolink/xio.h"

namespace kernova {

using InformationQuery = int32_t (*)(int32_t selector, void* record);

// Asks the interface (NULL: -1) and releases it.
int32_t askInformationInterface(void* interface, int32_t selector, void* record);

// As GetPrinterInfoCIO, GetIPAddressCIO and GetAppleTalkEntityCIO describe,
// with query as the road.
int32_t queryPrinterInfo(InformationQuery query, const CIOAddress* address, uint64_t* information, char* name);
int32_t queryIPAddress(InformationQuery query, const CIOAddress* address, uint32_t* ipv4);
int32_t queryEntity(InformationQuery query, const CIOAddress* address, char* entityName);

}  // namespace kernova
