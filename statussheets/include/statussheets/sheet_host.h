#pragma once
// The host side of the status-sheet plug-ins, for the remote panels and the
// command filter: finds the plug-in of a printer model, makes its instance,
// reaches its status-sheet interface, prints one sheet and releases it.

#include <cstdint>
#include <string>

#include "common/launch_params.h"
#include "common/zrk_status.h"

namespace statussheets {

// What printStatusSheet answers when the plug-in cannot be used: no bundle
// for the printer ID, no factory for the plug-in type, no instance, or no
// status-sheet interface.
inline constexpr int32_t kStatusSheetNoPlugin = -1;

// The plug-in bundle of a printer ID below the root:
// "<root>/Library/.../StatusSheet/Status<ID>.plugin".
std::string statusSheetPluginPath(int32_t printerID);

// Prints one status sheet with the plug-in of params.ID: the print entry's
// result (0, or a failure of status_sheet_plugin.h's list), or
// kStatusSheetNoPlugin. status may be NULL: the plug-in then reads the
// printer's status itself. Both records are read, never kept. Calls from
// several threads run one after another; the call waits on the printer and
// the scheduler, so a program with a window makes it from a worker thread.
int32_t printStatusSheet(const _LaunchParam3& params, const _ZRKStatus* status);

}  // namespace statussheets
