#pragma once
// ST_cca: the evaluation context of one library call (the model, the
// record, the language bundle and the evaluator) and the status text and
// supplies levels built on it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "language_bundle.h"
#include "st_check_status.h"
#include "st_tabrix.h"
#include "st_zrk_status.h"
#include "statuslib/statlet.h"

namespace statlet {

// Built afresh for every call and dropped at its end; its members point at
// one another, so it stays where it was made.
struct StatusContext {
    explicit StatusContext(int16_t printerID) : tabrix(printerID) {}
    StatusContext(int16_t printerID, const _TabrixEnvironment& filled) : tabrix(printerID, filled) {}
    StatusContext(const StatusContext&) = delete;
    StatusContext& operator=(const StatusContext&) = delete;

    ST_Tabrix tabrix;
    ST_ZRKStatus zrkStatus;
    // The first language folder of the user's languages (or English in
    // their place) that the model's data bundle has; none without one.
    std::optional<LanguageBundle> bundle;
    ST_CheckStatus checkStatus;
};

class ST_cca {
public:
    // The printer data bundle's path when a bundle can be made on it.
    static std::optional<std::string> stm_SetDependFile(int16_t printerID);

    // The context of the printer's model: its tables, the name and I/O type
    // kept with the record holder, and the language bundle. A model record
    // already filled for the printer spares reading its model file again.
    static std::unique_ptr<StatusContext> st_openStatusString(int16_t printerID, const char* name, int32_t ioType,
                                                              const _TabrixEnvironment* filled = nullptr);

    // The record's one-line text; nullopt for a context without a language
    // bundle or a model without status tables.
    static std::optional<std::string> st_getStatusString(StatusContext& context, const _ZRKStatus* record,
                                                         int16_t ioType, const char* name);

    // The record's supplies into info (GetSuppliesInfo with the model's
    // record, then every entry checked). Only the entries the caller
    // announced are touched: all of them hidden on a failure of
    // GetSuppliesInfo, the failing ones with kSuppliesBadEntry when only
    // the check fails. Of the context the supplies read only the model
    // record, so that is all the caller makes for them.
    static int32_t st_getSupplyLevel(const _TabrixEnvironment& env, const _ZRKStatus* record, int16_t ioType,
                                     const char* name, int16_t printerID, VPST_InfoArray* info);
};

}  // namespace statlet
