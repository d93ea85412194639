// The status-file entry points of this library: a queue shared from another
// computer keeps no status file here and reads as the blank record. The
// command-access libraries carry their own, stricter entry points under the
// same names, so these are built into this library alone.

#include <memory>

#include "common/debug_log.h"
#include "common/results.h"
#include "common/status_files.h"
#include "platform/core/os_version.h"
#include "platform/printcore/printer.h"
#include "pref_paths.h"

namespace {

// A queue that the print core does not know counts as local.
bool isRemoteQueue(const char* queue)
{
    if (!platform::core::osAtLeast(platform::core::kOsCommandFilters)) {
        return false;
    }
    const std::unique_ptr<platform::printcore::Printer> printer = platform::printcore::printCore().createPrinter(queue);
    if (!printer) {
        DebugPrintf("pmPrinter NULL\n");
        return false;
    }
    return printer->isRemote();
}

}  // namespace

extern "C" int32_t addZRKStatusDF(const _ZRKStatus* record, const char* queue, int16_t ioType)
{
    if (!kernova::isUsableQueueName(queue)) {
        return kernova::kUnusableArgument;
    }
    if (isRemoteQueue(queue)) {
        return 0;
    }
    return addZRKStatusDFV4(record, queue, ioType);
}

extern "C" int32_t readZRKStatusFromDF(_ZRKStatus* record, const char* queue, int16_t ioType)
{
    if (record == nullptr || !kernova::isUsableQueueName(queue)) {
        return kernova::kUnusableArgument;
    }
    if (!isRemoteQueue(queue)) {
        return readZRKStatusFromDFV4(record, queue, ioType);
    }
    return kernova::readBlankZRKStatus(record, queue);
}
