// STM_ZRKStatus of the older monitor: the two refreshes, bounded on the
// platform clock.

#include "monitor/older/stm_zrk_status.h"

#include <algorithm>
#include <string_view>

#include "cmdaccess/entrances.h"
#include "common/status_files.h"
#include "common/system_queries.h"
#include "common/text_strings.h"
#include "common/versions.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/status/results.h"
#include "platform/base/utf8_text.h"
#include "platform/core/clock.h"

namespace statora3 {

namespace {

// The short deadline: a zero status or a blank job marker is looked at
// again until then.
constexpr uint64_t kShortMillis = 5000;
// How long a status file that cannot be read is tried before 10.5.
constexpr uint64_t kLongMillis = 10000;
// Re-reads pause this long so that the relay can write meanwhile.
constexpr uint64_t kRereadMillis = 100;
// The status service's answer when a relay took the printer over meanwhile.
constexpr int32_t kRelayTookOver = -10;
constexpr uint32_t kOS105 = 0x100500;

uint64_t now()
{
    return platform::core::clock().nowMillis();
}

// What a relay leaves in the file when its job starts before the printer
// answered.
bool isBlankJobMarker(const _ZRKStatus& r)
{
    return r.isPMRunning == 1 && r.version == 0 && r.statusCode == 0;
}

int16_t result16(int32_t result)
{
    return result == kRelayTookOver ? 0 : static_cast<int16_t>(result);
}

}  // namespace

void STM_ZRKStatus::stm_setInformation(const char* queue, int32_t ioType, STM_Tabrix* tabrix)
{
    iTabrixClass = tabrix;
    iPIOXType = static_cast<uint32_t>(ioType);
    const std::string_view name = queue != nullptr ? std::string_view(queue) : std::string_view();
    const size_t length = platform::base::utf8CutLength(name, sizeof iPrinterName - 1);
    std::copy_n(name.data(), length, iPrinterName);
    iPrinterName[length] = '\0';
}

int16_t STM_ZRKStatus::modelPrinterID() const
{
    return iTabrixClass != nullptr ? static_cast<int16_t>(iTabrixClass->stm_PrinterID()) : 0;
}

int32_t STM_ZRKStatus::readUnderModelName(_ZRKStatus* record) const
{
    unsigned char model[256];
    pStrCopy(model, iTabrixClass->stm_PrinterName());
    strPascalToC(model);
    return readZRKStatusFromDF(record, reinterpret_cast<const char*>(model), static_cast<int16_t>(iPIOXType));
}

int32_t STM_ZRKStatus::stm_readZRKStatusFromDF()
{
    _ZRKStatus record = *stm_ZRKStatus();
    int32_t result = readZRKStatusFromDF(&record, iPrinterName, static_cast<int16_t>(iPIOXType));
    if (result != 0 && iTabrixClass != nullptr && isParvoMode(iPrinterName) != 0) {
        result = readUnderModelName(&record);
    }
    if (result == 0) {
        iRecord.ST_setZRKStatus(&record);
    }
    return result;
}

int32_t STM_ZRKStatus::stm_readZRKStatusFromDF2(_ZRKStatus* record)
{
    int32_t result = readZRKStatusFromDF(record, iPrinterName, static_cast<int16_t>(iPIOXType));
    if (result != 0 && iTabrixClass != nullptr) {
        result = readUnderModelName(record);
    }
    return result;
}

int16_t STM_ZRKStatus::stm_SetData()
{
    return getOSVersion(nullptr) >= kOS105 ? stm_SetDataV4() : stm_SetDataV3();
}

int16_t STM_ZRKStatus::stm_SetDataV3()
{
    if (iTabrixClass == nullptr) {
        return statora::kNoStatus;
    }
    const uint64_t shortDeadline = now() + kShortMillis;
    for (;;) {
        const uint64_t longDeadline = now() + kLongMillis;
        int32_t read = stm_readZRKStatusFromDF();
        while (read != 0) {
            if (now() >= longDeadline) {
                return static_cast<int16_t>(read);
            }
            platform::core::delayMillis(kRereadMillis);
            read = stm_readZRKStatusFromDF();
        }
        if (stm_StatusCode() == 0 && now() < shortDeadline) {
            platform::core::delayMillis(kRereadMillis);
            continue;
        }
        int16_t result = 0;
        if (afterRead(shortDeadline, result) == Next::Done) {
            return result;
        }
    }
}

int16_t STM_ZRKStatus::stm_SetDataV4()
{
    if (iTabrixClass == nullptr) {
        return statora::kNoStatus;
    }
    const uint64_t shortDeadline = now() + kShortMillis;
    for (;;) {
        _ZRKStatus local{};
        int32_t read = stm_readZRKStatusFromDF2(&local);
        for (;;) {
            if (read == 0 && isBlankJobMarker(local)) {
                // The relay's job has begun; its record comes soon. A
                // marker still there at the deadline stands as the record.
                iCheckStatusInit = false;
            } else if (read == 0) {
                break;
            }
            if (now() >= shortDeadline) {
                break;
            }
            platform::core::delayMillis(kRereadMillis);
            read = stm_readZRKStatusFromDF2(&local);
        }
        if (read != 0) {
            return withoutStatusFile(local);
        }
        iRecord.ST_setZRKStatus(&local);
        if (stm_StatusCode() == 0 && now() < shortDeadline) {
            platform::core::delayMillis(kRereadMillis);
            continue;
        }
        int16_t result = 0;
        if (afterRead(shortDeadline, result) == Next::Done) {
            return result;
        }
    }
}

STM_ZRKStatus::Next STM_ZRKStatus::afterRead(uint64_t shortDeadline, int16_t& result)
{
    const int16_t model = modelPrinterID();
    if (model == 258 || model == 387) {
        if (stm_IsPMRunning()) {
            iTestFlag = true;
        } else if (iTestFlag) {
            // One more round right after the relay's job ended.
            iTestFlag = false;
            if (now() < shortDeadline) {
                return Next::ReadAgain;
            }
        }
    }
    if (stm_IsPMRunning() && !iCheckStatusInit) {
        // While a relay owns the printer its record is the status.
        result = 0;
        return Next::Done;
    }
    result = askPrinter();
    return Next::Done;
}

int16_t STM_ZRKStatus::askPrinter()
{
    iCheckStatusInit = false;
    _ZRKStatus& record = *stm_ZRKStatus();
    record.isVPWOpen = 1;
    // The reader stores its answer under the record's queue name.
    kernova::nameStatusRecord(record, iPrinterName);
    addZRKStatusDF(&record, iPrinterName, static_cast<int16_t>(iPIOXType));
    return result16(getPrinterStatusForModuleType(iTabrixClass->stm_DependEnvPtr(), &record, iPrinterName, 0,
                                                  kModuleTypeStatusMonitor));
}

int16_t STM_ZRKStatus::withoutStatusFile(const _ZRKStatus& local)
{
    iRecord.ST_setZRKStatus(&local);
    _ZRKStatus& record = *stm_ZRKStatus();
    record.printerID = modelPrinterID();
    record.isVPWOpen = 1;
    kernova::nameStatusRecord(record, iPrinterName);
    addZRKStatusDF(&record, iPrinterName, static_cast<int16_t>(iPIOXType));
    return result16(GetStatusV2ForVPW(iPrinterName, iTabrixClass->stm_DependEnvPtr(), nullptr, &record));
}

bool STM_ZRKStatus::stm_PowerSavingStatus() const
{
    if (iTabrixClass != nullptr && iTabrixClass->stm_HostbasedPrinter()) {
        return stm_StatusCode() == 1010;
    }
    return stm_StatusCode() == 1007 || stm_StatusCode() == 1015;
}

}  // namespace statora3
