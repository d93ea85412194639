// What GlobalVPParams asks outside the process: the queue's I/O type, the
// common framework's entries, the printer's status and the scheduler's job
// attributes; and the cover pages taken from the job's "job-sheets".

#include <cstring>
#include <string>
#include <string_view>

#include "common/cupsora_calls.h"
#include "common/zrk_status.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/results.h"
#include "filter/params/bounded.h"
#include "modeltables/tabrix.h"
#include "platform/bundle/bundle.h"
#include "platform/core/root.h"
#include "platform/printcore/scheduler.h"

namespace filter::job {

namespace {

// The two arguments the job filter passes to the newer status entry: the
// unused requester number and the job filter's module type.
constexpr int32_t kRequesterArgument = 2;
constexpr int32_t kFilterModuleType = 1;
// "job-sheets" holds a start and an end sheet at most.
constexpr size_t kMaxJobSheets = 2;

using NewerEntry = int32_t(_TabrixEnvironment*, _ZRKStatus*, const char*, int32_t, int32_t);
using OlderEntry = int32_t(_TabrixEnvironment*, _ZRKStatus*, const char*);

std::optional<platform::bundle::Bundle> loadKernova()
{
    std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::open(platform::core::path(kKernovaFramework));
    if (!bundle || bundle->load() != 0) {
        return std::nullopt;
    }
    return bundle;
}

bool kernovaExports(const char* name)
{
    if (name == nullptr) {
        return false;
    }
    std::optional<platform::bundle::Bundle> bundle = loadKernova();
    void* entry = nullptr;
    return bundle && bundle->function(name, &entry) == 0 && entry != nullptr;
}

int32_t askThroughKernova(_TabrixEnvironment* env, _ZRKStatus* status, const char* queue, bool newerEntry)
{
    std::optional<platform::bundle::Bundle> bundle = loadKernova();
    if (!bundle) {
        return kStatusEntryMissing;
    }
    if (newerEntry) {
        NewerEntry* entry = nullptr;
        if (bundle->function("getPrinterStatusForModuleType", &entry) != 0 || entry == nullptr) {
            return kStatusEntryMissing;
        }
        return entry(env, status, queue, kRequesterArgument, kFilterModuleType);
    }
    OlderEntry* entry = nullptr;
    if (bundle->function("getStatusFromPrinterEntrance", &entry) != 0 || entry == nullptr) {
        return kStatusEntryMissing;
    }
    return entry(env, status, queue);
}

int16_t queueIOType(const char* queue)
{
    int16_t type = 10;
    c_CupsoraGetInterfaceTypeFromQueueName(queue, &type);
    return type;
}

std::optional<std::vector<std::string>> schedulerJobSheets(int jobId)
{
    platform::printcore::Scheduler scheduler;
    return scheduler.jobSheets(jobId);
}

}  // namespace

JobServices defaultJobServices()
{
    JobServices services;
    services.ioType = queueIOType;
    services.kernovaExports = kernovaExports;
    services.statusRequest = askThroughKernova;
    services.jobSheets = schedulerJobSheets;
    return services;
}

bool GlobalVPParams::checkKernovaFunc(const char* name) const
{
    return services_.kernovaExports ? services_.kernovaExports(name) : kernovaExports(name);
}

void GlobalVPParams::setJobSheetInfo(int jobId, const char* file)
{
    if (file == nullptr) {
        coverPage_ = 1;
    }
    if (!services_.jobSheets) {
        return;
    }
    const std::optional<std::vector<std::string>> sheets = services_.jobSheets(jobId);
    // A reply we cannot trust whole counts no cover page at all.
    if (!sheets || sheets->empty() || sheets->size() > kMaxJobSheets) {
        return;
    }
    for (const std::string& value : *sheets) {
        if (value.empty() || value.size() >= sizeof jobSheetName_) {
            return;
        }
    }
    for (const std::string& value : *sheets) {
        if (value != "none") {
            filter::params::copyField(jobSheetName_, value.c_str());
            ++coverPageCount_;
        }
    }
}

int GlobalVPParams::getIPPJobState(int jobId)
{
    platform::printcore::Scheduler scheduler;
    return scheduler.activeJobState(jobId);
}

int GlobalVPParams::getPrinterIDFromTicket(const char* text)
{
    static constexpr std::string_view kKey = "KlxpagePrinterID=";
    if (text == nullptr) {
        return kNoPrinterIDKey;
    }
    const std::string_view all(text);
    if (all.size() <= kKey.size()) {
        return 0;
    }
    // The first occurrence followed by at least one more character.
    size_t at = all.find(kKey);
    while (at != std::string_view::npos && at + kKey.size() >= all.size()) {
        at = std::string_view::npos;
    }
    if (at == std::string_view::npos) {
        return kNoPrinterIDKey;
    }
    std::string value(all.substr(at + kKey.size(), 8));
    value = value.substr(0, value.find(' '));
    return filter::params::readInt(value.c_str());
}

}  // namespace filter::job
