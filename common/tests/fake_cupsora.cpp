// A CUPS helpers framework for tests: queue "Shared" has printer ID 0x0123,
// every other queue none.

#include <cstdint>
#include <cstring>

extern "C" __attribute__((visibility("default"))) int32_t CupsoraGetPrinterID(const char* queue, int16_t* printerID)
{
    *printerID = -1;
    if (std::strcmp(queue, "Shared") != 0) {
        return -192;
    }
    *printerID = 0x0123;
    return 0;
}
