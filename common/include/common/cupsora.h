#pragma once
// Calls into the CUPS helpers "Cupsora.framework" of the page-libraries
// folder: each call loads the framework, binds one function, calls it and
// unloads it again.

#include <cstdint>

#include "kernova_common_export.h"

extern "C" {

// The queue's printer model identifier (-1 when the helper finds none).
// 0 when the helper was called, -4960 when the framework does not load,
// -2802 when it lacks the function.
KERNOVA_EXPORT int32_t c_CupsoraGetPrinterID(const char* queue, int16_t* printerID);

}
