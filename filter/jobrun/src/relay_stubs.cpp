// The relay services of a build without the relay: no relay thread ever
// runs, so there is nothing to cancel, no error to report and no command
// writer for blank sides.

#include "filter/jobrun/relay_services.h"

namespace filter::jobrun {

namespace {

void noCancel()
{}
int32_t noError()
{
    return 0;
}
int32_t noWriter(uint8_t)
{
    return 0;
}

constexpr RelayServices kNoRelayThread{noCancel, noError, noWriter};

}  // namespace

const RelayServices& relayServices()
{
    return kNoRelayThread;
}

void setCurrentCommandWriter(PageCommand*)
{}

}  // namespace filter::jobrun
