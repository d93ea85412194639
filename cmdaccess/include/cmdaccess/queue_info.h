#pragma once
// How a queue reaches its printer and which model it drives, from the
// queue's PPD, the I/O framework and the print-system helpers.

#include <cstdint>

#include "cmdaxa_core_export.h"

extern "C" {

// The PPD's "cupsModelNumber" (0 when it has none): 0; -1, the ID
// unchanged, when the PPD cannot be had.
CMDAXA_EXPORT int32_t getPrinterIDFromQueueName(const char* queue, uint32_t* printerID);

// The low 32 bits of the queue's I/O information word (cleared first):
// the query's result; -50 when the queue has no address.
CMDAXA_EXPORT int32_t getInterfaceIOTypeFromQueueName(const char* queue, int32_t* ioType);

// The framework's address type of the queue (cleared first): the
// extension's result; -50 when the queue has no address.
CMDAXA_EXPORT int32_t getAddressTypeFromIolink(const char* queue, int32_t* addressType);

// 1 when the PPD's "APRemoteQueueID" begins with "VORNA", 4 for another
// value, -1 without the attribute, 0 when the PPD cannot be had.
CMDAXA_EXPORT int32_t isIOTypeForQueueName(const char* queue);

// c_CupsoraSeparateAddress with the same arguments and result.
CMDAXA_EXPORT int32_t SeparateUriAddress(const char* deviceURI, int16_t interfaceType, char* first, char* second,
                                         char* third);
}
