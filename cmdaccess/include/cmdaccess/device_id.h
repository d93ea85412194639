#pragma once
// Identifying a queue's printer: its IEEE 1284 device ID over a direct
// connection, its model name from the queue's PPD and a model ID from the
// support-printer lists.

#include <cstdint>

#include "cmdaxa_core_export.h"

// Buffers of the device ID and the model name hold 255 bytes and a
// terminator.
#define DEVICE_ID_TEXT_BYTES 256
#define MODEL_NAME_TEXT_BYTES 256

extern "C" {

// The device ID without its two length bytes into a buffer of
// DEVICE_ID_TEXT_BYTES, terminated. 0; -1 when the queue has no address,
// the device does not open or does not give its ID.
CMDAXA_EXPORT int32_t getDeviceIDfromPrinter(const char* queue, char* deviceID);

// The PPD's ModelName behind its first "VORNA ", or the whole name, into a
// buffer of MODEL_NAME_TEXT_BYTES. 0; -192 (the name empty) when the
// queue's PPD cannot be had.
CMDAXA_EXPORT int32_t getModelNameWithoutVORNA(const char* queue, char* modelName);

// The "Support PrinterID" of the first entry of the support-printer lists
// whose "Support Printer Name" is the model name (case-sensitive); 0 when
// none is. Always 0.
CMDAXA_EXPORT int32_t getPrinterIDFromModelName(const char* modelName, int32_t* printerID);
}
