#pragma once
// Inside the direct status request: the roads by which a printer is asked
// for its status, each an exchange on an open handler.

#include <cstdint>

#include "cmdaccess/module_type.h"
#include "common/io_handler.h"
#include "common/zrk_status.h"
#include "io_handler_limits.h"
#include "modeltables/tabrix.h"

namespace cmdaccess {

enum class StatusRoad { JobLanguage, Generation02, Generation00, Generation01 };

// The road of the model: the job language for every model that is not
// host-based and for the host-based generations 03 and S04, else the
// binary road of its generation.
StatusRoad statusRoadOf(const _TabrixEnvironment& environment, bool s04Printer);

// Time limits in seconds, by the requester's module type.
struct RoadLimits {
    uint64_t open;        // opening the device
    uint64_t reply;       // a status text of the job-language and generation-02 roads
    uint64_t flushWrite;  // each flush and write step of generations 01 and 02
    uint64_t read01;      // each read step of generation 01
    uint64_t read02;      // each read step of generation 02
    uint64_t step00;      // each step of generation 00
    CancelCheck cancel;   // ends every step at its next check
};
RoadLimits roadLimitsFor(_ModuleType moduleType);

// getStatusFromPrinterSub for an asker that can be cancelled: a raised
// cancel ends the request at its next check, with the device closed and the
// busy flag gone, and gives kCancelled.
int32_t statusFromPrinter(CXIOHandler* handler, _TabrixEnvironment* environment, _ZRKStatus* status,
                          _ModuleType moduleType, CancelCheck cancel);

// Runs the road on the open handler, decoding every reply into the record.
// False when a step failed or timed out; the fields decoded before stay.
bool runStatusRoad(StatusRoad road, CXIOHandler& handler, const _TabrixEnvironment& environment, _ZRKStatus& status,
                   int32_t ioType, const RoadLimits& limits);

}  // namespace cmdaccess
