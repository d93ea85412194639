// Which road the total status takes: SNMP from this process, or a command
// job through the print system on newer systems.

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "cmdaccess/total_status.h"
#include "common/framework_bundles.h"
#include "platform/core/os_version.h"

namespace {

using CommandFilterRead = decltype(getTotalStatusMibFromCommandFilter);

// Chooses how a caller gets the total status: by SNMP from this process, or through a function
// loaded from Cmdaxa.framework. Systems older than kOsCommandFilters take SNMP, and so does the
// command filter module on any system. The framework path loads the bundle for each call, runs the
// named function into a local record and then copies that to the caller. On the SNMP path the two
// ModuleType2 entry points choose further between UDP and the I/O framework.
bool snmpRoad(_ModuleType moduleType)
{
    return !platform::core::osAtLeast(platform::core::kOsCommandFilters) || moduleType == kModuleTypeCommandFilter;
}

struct BundleUnload {
    void operator()(FrameworkBundle* bundle) const noexcept { UnloadFrameworkBundle(bundle); }
};

// The command job's total status; nullopt when the library or its function
// cannot be had.
std::optional<int32_t> throughCommandFilter(const char* name, const char* queue, TotalStatusRecord& record)
{
    FrameworkBundle* loaded = nullptr;
    if (LoadFrameworkBundle("Cmdaxa.framework", &loaded) != 0) {
        return std::nullopt;
    }
    // Owns the bundle from here on, so it is unloaded only after the calls below have returned;
    // the function pointer must not be kept beyond this function.
    const std::unique_ptr<FrameworkBundle, BundleUnload> bundle(loaded);
    // Both names are called through the type of getTotalStatusMibFromCommandFilter, so the two
    // functions must keep the same parameters.
    CommandFilterRead* read = nullptr;
    if (bundle->bundle.function(name, &read) != 0 || read == nullptr) {
        return std::nullopt;
    }
    int32_t printerState = 0;
    int32_t result = read(queue, &record, &printerState);
    // A failure is tried once more, and the second result stands whatever it is.
    if (result != 0) {
        result = read(queue, &record, &printerState);
    }
    return result;
}

int32_t singleThroughCommandFilter(void* out, const char* queue)
{
    TotalStatusRecord record{};
    const std::optional<int32_t> result = throughCommandFilter("getTotalStatusMibFromCommandFilter", queue, record);
    // Without the library or function the caller gets 0 and its buffer stays as it was, so 0 alone
    // does not show that out was filled.
    if (!result) {
        return 0;
    }
    // The caller's buffer holds 512 bytes; the record is larger.
    std::memcpy(out, &record, std::min<size_t>(sizeof record, TOTAL_STATUS_VALUE_BYTES));
    // The copy is made for failing results too; what the function did not write is then zero from
    // the initialisation.
    return *result;
}

int32_t bothThroughCommandFilter(int32_t* out, const char* queue)
{
    TotalStatusRecord record{};
    const std::optional<int32_t> result = throughCommandFilter("getTotalStatusMib2FromCommandFilter", queue, record);
    if (!result) {
        return 0;
    }
    // Here the whole record is copied, so out needs room for a TotalStatusRecord, not just 512
    // bytes.
    std::memcpy(out, &record, sizeof record);
    return *result;
}

}  // namespace

extern "C" int32_t GetTotalStatusMibForModuleType(void* out, const char* host, int32_t ask, const char* queue,
                                                  _ModuleType moduleType)
{
    // The ask flag matters on the SNMP path alone; the command job runs even when it is 0.
    return snmpRoad(moduleType) ? GetTotalStatusMib(out, host, ask) : singleThroughCommandFilter(out, queue);
}

extern "C" int32_t GetTotalStatusMib2ForModuleType(int32_t* out, const char* host, int32_t ask, const char* queue,
                                                   _ModuleType moduleType)
{
    return snmpRoad(moduleType) ? GetTotalStatusMib2(out, host, ask) : bothThroughCommandFilter(out, queue);
}

extern "C" int32_t GetTotalStatusMibForModuleType2(void* out, char* host, int32_t ask, const char* queue,
                                                   _ModuleType moduleType, int32_t useXIO, int32_t* printerID)
{
    if (!snmpRoad(moduleType)) {
        return singleThroughCommandFilter(out, queue);
    }
    if ((useXIO & 0xFF) != 0) {
        // The I/O framework call receives host as its queue and ask as its network flag. On this
        // path ask therefore selects the channel type and no longer decides whether to ask. A null
        // printerID is passed as 0.
        return GetTotalStatusMibWithXIO(out, host, ask, printerID != nullptr ? *printerID : 0);
    }
    return GetTotalStatusMib(out, host, ask);
}

extern "C" int32_t GetTotalStatusMib2ForModuleType2(int32_t* out, char* host, int32_t ask, const char* queue,
                                                    _ModuleType moduleType, int32_t useXIO, int32_t* printerID)
{
    if (!snmpRoad(moduleType)) {
        return bothThroughCommandFilter(out, queue);
    }
    // Only the low byte of useXIO counts, so 256 means no, as 0 does.
    if ((useXIO & 0xFF) != 0) {
        return GetTotalStatusMib2WithXIO(out, host, ask, printerID != nullptr ? *printerID : 0);
    }
    return GetTotalStatusMib2(out, host, ask);
}
