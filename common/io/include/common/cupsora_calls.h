#pragma once
// Calls of the CUPS helpers "Cupsora.framework": each loads the framework
// from the page-libraries folder, binds one function by name, calls it with
// the arguments unchanged and unloads the framework again. They return
// -4960 when the framework does not load and -2802 when it lacks the
// function. Out-buffers: 256 bytes for queue, server and model names and
// for the parts of a device URI, 1024 bytes for URIs and state messages.

#include <cstdint>

#include "kernova_common_export.h"
#include "platform/iolink/xio.h"

extern "C" {

// 0 when called; the queue's printer model identifier, -1 when the helper
// finds none.
KERNOVA_EXPORT int32_t c_CupsoraGetPrinterID(const char* queue, int16_t* printerID);
// 0 when called.
KERNOVA_EXPORT int32_t c_CupsoraSeparateServerAddress(const char* queue, char* queuePart, char* serverPart);
// The helper's result.
KERNOVA_EXPORT int32_t c_CupsoraGetUri(const char* queue, char* uri);
KERNOVA_EXPORT int32_t c_CupsoraGetInterfaceTypeFromUri(const char* deviceURI, int16_t* interfaceType);
// The helpers offer no such function: -2802, and *address is left alone.
KERNOVA_EXPORT int32_t c_CupsoraMakeXIOAddressFromUri(const char* deviceURI, CIOAddress** address);
// The helper's result as a signed 16-bit value: the printer state, or -1.
KERNOVA_EXPORT int32_t c_CupsoraGetStatus(const char* queue, char* stateMessage);
KERNOVA_EXPORT int32_t c_CupsoraGetStatusRequest(const char* queue, char* stateMessage);
// 0 when called.
KERNOVA_EXPORT int32_t c_CupsoraSeparateAddress(const char* deviceURI, int16_t interfaceType, char* first, char* second,
                                                char* third);
// 0 when called; the name stays empty when the queue has none.
KERNOVA_EXPORT int32_t c_CupsoraGetModelName(const char* queue, char* modelName);

// The I/O type of the queue's device as the I/O framework reports it (the
// helpers are not involved): that query's result; -50 for a NULL argument;
// -1 with type 0 when the framework has no address for the queue.
KERNOVA_EXPORT int32_t c_CupsoraGetInterfaceTypeFromQueueName(const char* queue, int16_t* interfaceType);
}
