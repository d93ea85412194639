// A stand-in status string library: a one-line status text made from the
// record's status code, so that tests can follow the text to the scheduler.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "statuslib/statlet.h"

extern "C" char* OpenStatusString(int16_t /*printerID*/, const char* /*name*/, int32_t /*ioType*/, _ZRKStatus* status)
{
    if (status == nullptr) {
        return nullptr;
    }
    // The caller releases the text with free.
    char* text = static_cast<char*>(std::malloc(64));
    if (text != nullptr) {
        std::snprintf(text, 64, "Printer status %d", static_cast<int>(status->statusCode));
    }
    return text;
}
