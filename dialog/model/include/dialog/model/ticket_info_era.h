#pragma once
// From OS 10.7 the per-queue models keep their state in the queue's ticket
// information; below it each keeps its own preference file.

#include <cstdint>

#include "common/system_queries.h"

namespace dialog::model {

inline bool ticketInfoEra()
{
    constexpr uint32_t kTicketInfoVersion = 0x100700;
    return getOSVersion(nullptr) >= kTicketInfoVersion;
}

}  // namespace dialog::model
