#pragma once
// The print core over the CUPS client library.

#include "platform/printcore/printer.h"

namespace platform::printcore {

// The one print core that talks to the scheduler of the CUPS client settings
// (CUPS_SERVER, client.conf, or the local default).
PrintCore& cupsPrintCore();

}  // namespace platform::printcore
