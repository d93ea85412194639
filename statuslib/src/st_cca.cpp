// ST_cca: the context of one call and the status text and supplies levels
// of the status-table road.

#include "st_cca.h"

#include <algorithm>

#include "platform/core/errors.h"
#include "statlet_results.h"
#include "statuslib/status_list.h"
#include "supplies_info.h"

namespace statlet {

namespace {

// A count of zero or less changes nothing, as the loop does not run.
void hideEntries(VPST_SuppliesInfo* entries, int32_t count)
{
    for (int32_t k = 0; k < count; ++k) {
        entries[k].mIsDisp = 0;
    }
}

}  // namespace

std::optional<std::string> ST_cca::stm_SetDependFile(int16_t printerID)
{
    return ST_cca_openXMLParser::st_GetDependFileName(printerID);
}

std::unique_ptr<StatusContext> ST_cca::st_openStatusString(int16_t printerID, const char* name, int32_t ioType,
                                                           const _TabrixEnvironment* filled)
{
    auto context = filled != nullptr ? std::make_unique<StatusContext>(printerID, *filled)
                                     : std::make_unique<StatusContext>(printerID);
    // The holder is given the address of the context's own tabrix. Handing on the unique_ptr does
    // not move the context, so that address stays good as long as the context lives.
    context->zrkStatus.stm_setInformation(name, ioType, &context->tabrix);
    // The status list's reader walks the user's languages the same way:
    // the first folder there, or English in place of a missing one.
    if (const std::optional<std::string> folder = ST_cca_openXMLParser::st_GetLocalizationPath(printerID)) {
        // When no bundle can be made the context is still returned, and st_getStatusString then
        // gives nullopt.
        context->bundle = LanguageBundle::open(*folder);
    }
    return context;
}

std::optional<std::string> ST_cca::st_getStatusString(StatusContext& context, const _ZRKStatus* record, int16_t ioType,
                                                      const char* name)
{
    context.zrkStatus.ST_setZRKStatus(record);
    if (!context.bundle) {
        return std::nullopt;
    }
    // The evaluator works on the context's own members, so the record is put into zrkStatus first;
    // the check and the text follow only when this setup returns 0.
    if (context.checkStatus.stm_setInformation(ioType, &context.tabrix, &context.zrkStatus, &*context.bundle, name) !=
        0) {
        return std::nullopt;
    }
    context.checkStatus.stm_CheckStatus(0, 1);
    return context.checkStatus.stm_OutlineStatus();
}

int32_t ST_cca::st_getSupplyLevel(const _TabrixEnvironment& env, const _ZRKStatus* record, int16_t ioType,
                                  const char* name, int16_t printerID, VPST_InfoArray* info)
{
    if (info == nullptr) {
        return platform::core::kParamErr;
    }
    const int32_t announced = announcedSupplies(*info);
    // Hidden before the call, so an announced entry that GetSuppliesInfo leaves alone stays
    // hidden.
    hideEntries(info->mInfoArray, announced);
    DisplayParts displayParts{};
    setTurnOfDisplayParts(displayParts);
    const int32_t result = GetSuppliesInfo(name, printerID, ioType, &env, record, info, displayParts);
    if (result != 0) {
        // The call may have changed mCount, so the smaller count limits the loop: with 8
        // announced, an mCount of 5 hides 5 entries, 12 hides 8 and -1 hides none.
        hideEntries(info->mInfoArray, std::min(announced, std::max(info->mCount, 0)));
        return result;
    }
    int32_t checked = 0;
    for (int32_t k = 0; k < info->mCount; ++k) {
        // One bad entry does not stop the loop: the others keep their state, and the error is
        // returned after all have been checked.
        if (CheckSuppliesInfo(&info->mInfoArray[k]) != 0) {
            info->mInfoArray[k].mIsDisp = 0;
            checked = kSuppliesBadEntry;
        }
    }
    return checked;
}

}  // namespace statlet
