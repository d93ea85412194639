// The launch-preference record of a queue.

#include "cmdaccess/launch_pref.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cmdaccess/printer_address.h"
#include "common/cio_queries.h"
#include "common/cupsora_calls.h"
#include "platform/core/os_version.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"
#include "platform/printcore/scheduler.h"
#include "queue_info_ppd.h"
#include "results.h"

namespace {

// An address with this I/O type makes both record fillers look up the entity name as well.
constexpr int16_t kAppleTalk = 3;
constexpr int16_t kSharedQueue = 10;
constexpr long kSharedFileVersion = 5;
constexpr size_t kNameBytes = 256;

// N comes from the array itself, so the bound always fits the field: 32 bytes take at most 31
// characters and the terminator. Char must be one byte wide, since length serves both as a byte
// count and as an index. Bytes after the terminator are left alone; the fillers clear the whole
// record beforehand.
template <size_t N, class Char>
void copyName(Char (&field)[N], std::string_view text)
{
    const size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = 0;
}

// What the scheduler tells of the queue: its display name ("printer-info",
// cut to 255 bytes; the queue name when it has none) and whether it is
// shared from another computer.
struct QueueFacts {
    std::string displayName;
    bool remote = false;
};

QueueFacts queueFacts(const char* queue)
{
    const std::optional<platform::printcore::QueueFacts> told = platform::printcore::Scheduler().queueFacts(queue);
    QueueFacts facts;
    // This view points into told, which must live until the text is copied below. A missing answer
    // and an empty text both end in the queue name.
    const std::string_view info = told ? std::string_view(told->info) : std::string_view();
    facts.displayName = std::string(!info.empty() ? info : std::string_view(queue)).substr(0, kNameBytes - 1);
    facts.remote = told && told->remote;
    return facts;
}

// The queue's I/O type from its address: 0 with the type, -1 without an
// address, or the information query's error.
int32_t addressIOType(const char* queue, int16_t* ioType)
{
    const platform::iolink::OwnedAddress address(IolinkCreateCIOAddressFromQName(queue));
    if (!address) {
        return cmdaccess::kNoAddress;
    }
    uint64_t information = 0;
    const int32_t result = GetPrinterInfoCIO(address.get(), &information, nullptr);
    // On an error the caller's value stays, which V5 relies on to keep the type it stored earlier.
    // The type is the low 16 bits: 0x20003 gives 3.
    if (result == 0) {
        *ioType = static_cast<int16_t>(information & 0xFFFF);
    }
    return result;
}

int32_t lookUpEntity(const char* queue, _LaunchParam2& param)
{
    char entity[XIO_ENTITY_NAME_BYTES] = {};
    char scratch[XIO_ENTITY_NAME_BYTES] = {};
    const int32_t result = printerGetAppleTalkEntityFromQueueName(queue, entity, scratch, kPrinterIOFramework);
    // Copied whatever the result: the lookup empties entity first, so a queue without an address
    // gets an empty name.
    copyName(param.EntityName, entity);
    return result;
}

// A shared queue of another computer: from "FileVersion" 5 on its PPD says
// which model it drives.
bool takeSharedQueue(const char* queue, _LaunchParam2& param)
{
    const std::optional<std::string> ppd = cmdaccess::queuePPD(queue);
    const std::optional<std::string> version = ppd ? cmdaccess::ppdMainValue(*ppd, "FileVersion") : std::nullopt;
    const std::optional<long> number = version ? cmdaccess::ppdNumber(*version) : std::nullopt;
    // The record is still untouched here, so a missing PPD, an unreadable version or a version of
    // 4 leaves it as V5 filled it.
    if (!number || *number < kSharedFileVersion) {
        return false;
    }
    param.PIOXType = kSharedQueue;
    copyName(param.PrinterNameIOType, queue);
    const std::optional<std::string> model = cmdaccess::ppdMainValue(*ppd, "cupsModelNumber");
    // Replaces the ID found earlier; a model number that is missing or unreadable becomes 0.
    param.ID = static_cast<int32_t>(model ? cmdaccess::ppdNumber(*model).value_or(0) : 0);
    return true;
}

}  // namespace

extern "C" int32_t getQueueNameToLaunchPrefInfoV4(const char* queue, _LaunchPrefInfo* info)
{
    if (queue == nullptr || info == nullptr) {
        return platform::core::kParamErr;
    }
    // Cleared before the first lookup, so a failed ID lookup leaves an all-zero record. Later
    // errors leave the ID and names filled in.
    std::memset(info, 0, sizeof *info);
    int16_t id = -1;
    if (const int32_t result = c_CupsoraGetPrinterID(queue, &id); result != 0) {
        return result;
    }
    _LaunchParam2& param = info->LaunchParamInfo;
    param.ID = id;
    copyName(param.PrinterName, queue);
    copyName(param.PrinterNameIOType, queue);
    copyName(info->PrinterName, queue);
    copyName(info->QueueName, queue);
    if (const int32_t result = addressIOType(queue, &param.PIOXType); result != 0) {
        return result;
    }
    return param.PIOXType == kAppleTalk ? lookUpEntity(queue, param) : 0;
}

extern "C" int32_t getQueueNameToLaunchPrefInfoV5(const char* queue, _LaunchPrefInfo* info)
{
    if (queue == nullptr || info == nullptr) {
        return platform::core::kParamErr;
    }
    const QueueFacts facts = queueFacts(queue);
    std::memset(info, 0, sizeof *info);
    int16_t id = -1;
    if (const int32_t result = c_CupsoraGetPrinterID(queue, &id); result != 0) {
        return result;
    }
    _LaunchParam2& param = info->LaunchParamInfo;
    param.ID = id;
    int16_t interfaceType = 0;
    // A failure here is tolerated: the type stays 0 until the address supplies one. When both
    // answer, the address's type wins.
    if (c_CupsoraGetInterfaceTypeFromQueueName(queue, &interfaceType) == 0) {
        param.PIOXType = interfaceType;
    }
    copyName(param.PrinterName, queue);
    copyName(info->QueueName, queue);
    copyName(param.PrinterNameIOType, facts.displayName);
    copyName(info->PrinterName, facts.displayName);
    int32_t result = addressIOType(queue, &param.PIOXType);
    if (result != 0) {
        // A local queue without a usable address is an error. A remote one gets a second chance
        // through its PPD, and if that fails too, the address error is returned.
        if (!facts.remote) {
            return result;
        }
        if (takeSharedQueue(queue, param)) {
            result = 0;
        }
    }
    // A queue taken from its PPD has type 10 by now and so skips the entity lookup.
    if (result == 0 && param.PIOXType == kAppleTalk) {
        return lookUpEntity(queue, param);
    }
    return result;
}

extern "C" int32_t getQueueNameToLaunchPrefInfo(const char* queue, _LaunchPrefInfo* info, bool useDisplayName)
{
    // The display name needs both the newer system and the caller's wish; otherwise V4 puts the
    // queue name in every name field.
    const bool newer = platform::core::osAtLeast(platform::core::kOsCommandFilters);
    return newer && useDisplayName ? getQueueNameToLaunchPrefInfoV5(queue, info)
                                   : getQueueNameToLaunchPrefInfoV4(queue, info);
}
