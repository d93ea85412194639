#pragma once
// The requester's kind, which every caller of the printer-access functions
// passes: it chooses the road to the printer, the time limits of the direct
// road and the requester tag of a status reply.

#include <cstdint>

typedef int32_t _ModuleType;

enum {
    kModuleTypeFilter = 1,         // the job filter
    kModuleTypeStatusMonitor = 3,  // the status monitors
    kModuleTypeSupplyTool = 5,     // the supplies tool
    kModuleTypeRemotePanel = 6,    // the remote panels
    kModuleTypeStatusReader = 7,   // a read-only status requester
    kModuleTypeCommandFilter = 8,  // the command filter
    kModuleTypeOther = 9           // the other requesters: status-sheet plug-ins
};

// A status monitor's status request through the command filter ends, both
// of its tries together, within this: the monitor's poll has a bound of
// its own to keep.
inline constexpr uint64_t kStatusMonitorRequestMillis = 4000;
