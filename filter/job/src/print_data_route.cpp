// Where the job's print data go: standard output under the scheduler, the
// device itself in standalone runs.

#include <cstdlib>
#include <string_view>

#include "filter/job/global_vp_params.h"

namespace filter::job {

bool GlobalVPParams::printDataToStandardOutput() const
{
    // The scheduler's backend owns the connection to the printer, whatever
    // its scheme: opening the device here as well would make a second one.
    const char* device = std::getenv("DEVICE_URI");
    return services_.filterArguments && device != nullptr && *device != '\0';
}

bool GlobalVPParams::mayAskPrinter() const
{
    if (!printDataToStandardOutput()) {
        return true;
    }
    // Our backend opens the device on the job's first byte and leaves the
    // filter its status request before it; any other holds the printer.
    const std::string_view uri = std::getenv("DEVICE_URI");
    return uri.starts_with("tcpipvorna:") || uri.starts_with("usbvorna:");
}

}  // namespace filter::job
