#pragma once
// The flags of a model's extended record that the printer-access roads look
// at, read once without keeping the record.

#include <cstdint>

namespace cmdaccess {

struct ModelFlags {
    uint8_t s04Printer = 0;
    uint8_t ultraSleepSupport = 0;
};

// All 0 when the model has no extended record.
ModelFlags modelFlags(int32_t printerID);

}  // namespace cmdaccess
