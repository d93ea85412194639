// The relay's module state and the status-file stores every step shares.

#include "relay_state.h"

#include <cstdio>
#include <cstring>

#include "common/status_files.h"

namespace ferlay {

namespace {

// Made before main, so that a signal handler never meets its first use.
constinit StateFlags gFlags;

}  // namespace

StateFlags& flags()
{
    return gFlags;
}

JobState& job()
{
    static JobState state;
    return state;
}

bool storeStatus(_ZRKStatus& status, const char* queue, int32_t ioType)
{
    JobState& state = job();
    if (state.statusFileUnwritable) {
        return false;
    }
    std::strncpy(status.statusFileName, queue, sizeof status.statusFileName - 1);
    status.statusFileName[sizeof status.statusFileName - 1] = '\0';
    if (addZRKStatusDFV4(&status, queue, static_cast<int16_t>(ioType)) == 0) {
        return true;
    }
    state.statusFileUnwritable = true;
    std::fprintf(stderr,
                 "WARNING: The status file of printer %s could not be written; the status monitors will not show "
                 "this job\n",
                 queue);
    std::fflush(stderr);
    return false;
}

void markStatusFailed()
{
    JobState& state = job();
    if (!state.pmStatus) {
        return;
    }
    state.pmStatus->statusCode = -1;
    state.pmStatus->isPMRunning = 0;
    storeStatus(*state.pmStatus, state.pmPrintNamePREF, state.pmIOXType);
}

}  // namespace ferlay
