// The printer-access libraries' own entry points of the status files.

#include "cmdaccess/status_files_cmd.h"

#include "platform/core/os_version.h"

namespace {

// True only on systems older than kOsCommandFilters.
bool filesKept()
{
    return !platform::core::osAtLeast(platform::core::kOsCommandFilters);
}

}  // namespace

extern "C" int32_t addZRKStatusDF(const _ZRKStatus* record, const char* queue, int16_t ioType)
{
    // From kOsCommandFilters on, addZRKStatusDFV4 is not called and the result is 0.
    return filesKept() ? addZRKStatusDFV4(record, queue, ioType) : 0;
}

extern "C" int32_t readZRKStatusFromDF(_ZRKStatus* record, const char* queue, int16_t ioType)
{
    // There the record comes from readBlankZRKStatus instead of readZRKStatusFromDFV4.
    return filesKept() ? readZRKStatusFromDFV4(record, queue, ioType) : kernova::readBlankZRKStatus(record, queue);
}

extern "C" int32_t checkZRKStatusFile(void)
{
    return 0;
}
