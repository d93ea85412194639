#pragma once
// The user's request for the queue "Office" ("Office Printer") as the
// launch event the monitor's delegate takes.

#include <cstdint>
#include <cstring>

#include "common/launch_event.h"
#include "common/launch_params.h"
#include "platform/events/events.h"

namespace statora_test {

inline platform::events::Event userRequest(int32_t printerID, int32_t ioType)
{
    _LaunchParam2 record{};
    record.Mode = 2;
    record.ID = printerID;
    record.PIOXType = ioType;
    std::memcpy(record.PrinterName, "Office", 6);
    std::memcpy(record.PrinterNameIOType, "Office Printer", 14);
    LaunchParam2Swap(&record);
    return kernova::launch::launchEvent(&record, sizeof record);
}

}  // namespace statora_test
