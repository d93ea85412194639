// The library's three exports: the status text, the status-list values and
// the supplies levels of a printer status record.

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/cf/value.h"
#include "platform/core/errors.h"
#include "st_cca.h"
#include "statlet_results.h"
#include "statuslib/statlet.h"
#include "statuslib/status_list.h"
#include "supplies_info.h"

namespace {

// A model's record, filled from its model file; left zeroed (no status
// list, no printer, no tables) when the file cannot be read.
std::unique_ptr<_TabrixEnvironment> modelRecord(int16_t printerID)
{
    auto env = std::make_unique<_TabrixEnvironment>();
    env->mMajorVersion = 1;
    env->mPrinterID = -1;
    PPGetDependEnvironment(printerID, env.get());
    return env;
}

// The outline text of a status-list model, or the table road's text.
std::optional<std::string> statusText(int16_t printerID, const char* name, int32_t ioType, const _ZRKStatus* record)
{
    const std::unique_ptr<_TabrixEnvironment> env = modelRecord(record->printerID);
    if (env->mVPWVersion == statlet::kStatusListVersion) {
        const std::optional<platform::cf::Value> outline =
            statlet::ST_cca_openXMLCtrl::st_GetCurrentStsParams(record, 1);
        const std::string* text = outline ? outline->asString() : nullptr;
        return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
    }
    // The record's model is usually the printer's: its record is not read twice.
    const bool samePrinter = record->printerID == printerID && env->mPrinterID == printerID;
    const std::unique_ptr<statlet::StatusContext> context =
        statlet::ST_cca::st_openStatusString(printerID, name, ioType, samePrinter ? env.get() : nullptr);
    return statlet::ST_cca::st_getStatusString(*context, record, static_cast<int16_t>(ioType), name);
}

}  // namespace

extern "C" {

char* OpenStatusString(int16_t printerID, const char* name, int32_t ioType, _ZRKStatus* record)
{
    if (record == nullptr) {
        return nullptr;
    }
    try {
        const std::optional<std::string> text = statusText(printerID, name, ioType, record);
        if (!text) {
            return nullptr;
        }
        // The caller frees it with free().
        auto* out = static_cast<char*>(std::malloc(text->size() + 1));
        if (out != nullptr) {
            std::memcpy(out, text->c_str(), text->size() + 1);
        }
        return out;
    } catch (...) {
        return nullptr;
    }
}

platform::cf::Value* GetStsParams(_ZRKStatus* record)
{
    try {
        std::optional<platform::cf::Value> params = statlet::ST_cca_openXMLCtrl::st_GetCurrentStsParams(record, 0);
        // The caller deletes it.
        return params ? std::make_unique<platform::cf::Value>(std::move(*params)).release() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

int32_t getSupplyLevel(int16_t printerID, const char* name, int32_t ioType, _ZRKStatus* record, VPST_InfoArray* info)
{
    if (info == nullptr) {
        return platform::core::kParamErr;
    }
    const int32_t announced = statlet::announcedSupplies(*info);
    try {
        const std::unique_ptr<_TabrixEnvironment> env = modelRecord(printerID);
        return statlet::ST_cca::st_getSupplyLevel(*env, record, static_cast<int16_t>(ioType), name, printerID, info);
    } catch (...) {
        // Whatever was filled is not shown.
        for (int32_t k = 0; k < announced; ++k) {
            info->mInfoArray[k].mIsDisp = 0;
        }
        return statlet::kSuppliesNoMemory;
    }
}

}  // extern "C"
