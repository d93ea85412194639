#pragma once
// The writer's colour-module function table: 28 entries, filled by name
// from the loaded module, and the loader of the module's bundle.

#include <array>
#include <cstdint>
#include <optional>

#include "colour/cm_api.h"
#include "filter/pagelang/cm_proc_table.h"
#include "platform/bundle/bundle.h"

namespace filter::job {
class GlobalVPParams;
}

namespace filter::hostbase {

// Entries of the table, numbered as the colour-matching callers know them.
// The older calling form fills kOpenOld, kInitializeOld and
// kGetDataVersionOld; the newer (module version 210 on) fills kOpenNew,
// kInitializeNew and kGetDataVersionNew.
enum CMMEntry : int {
    kOpenOld = 1,
    kInitializeOld,
    kEnd,
    kClose,
    kSetInputGamma,
    kSetBrightness,
    kSetContrast,
    kSetSaturation,
    kSetRedStrength,
    kSetGreenStrength,
    kSetBlueStrength,
    kSetMediaType,
    kSetHalftoneType,
    kSetColorMatchIntent,
    kSetTransformMethod,
    kSettingEnable,
    kGetDataVersionOld,
    kGetAttributeX,
    kGetGrayTable,
    kBlockTransformRGBXtoCMYKX64,
    kInterpolateXRGBtoCMYKX,
    kInterpolateRGBXtoCMYKXC,
    kInterpolateRGBXtoCMYKXPseudo,
    kOpenNew,
    kInitializeNew,
    kGetDataVersionNew,
    kSetLutOutRate,
    kSettingEnableForXNbit,
};
inline constexpr int kCMMEntryCount = 28;
static_assert(kSettingEnableForXNbit == kCMMEntryCount);

// The first module version with the newer calling forms.
inline constexpr int32_t kCMMNewFormVersion = 210;

// The older modules' form of the data version entry; every other entry is
// called through the module's own type (colour/cm_api.h), never another.
using CMGetDataVersionOldProc = int32_t (*)(uint32_t* version, const char* data);

class CMMProcTable {
public:
    void* entry(CMMEntry which) const { return slots_[static_cast<size_t>(which) - 1]; }
    void set(CMMEntry which, void* proc) { slots_[static_cast<size_t>(which) - 1] = proc; }
    void clear() { slots_.fill(nullptr); }
    bool empty() const;

private:
    std::array<void*, kCMMEntryCount> slots_{};
};

// "CMM<number>.framework" for a model with its own module, else
// "CMMRV.framework".
std::string cmmBundleName(const filter::job::GlobalVPParams& params, long number);

// Loads the colour module's bundle into *bundle: 0; kHBNoBundleOut without
// bundle; kHBModuleLoadErr (with *bundle empty) when the folder, the bundle
// or its executable is missing.
int32_t LoadCMMFrameworkBundle(std::optional<platform::bundle::Bundle>* bundle,
                               const filter::job::GlobalVPParams& params, long number);

// Fills table from a loaded bundle in the binding order: 0, or
// kHBModuleNoSymbol at the first missing required name (the entries before
// it stay bound). lutOutRate asks for CMSetLutOutRate___ as well.
int32_t bindCMMProcs(const platform::bundle::Bundle& bundle, int32_t version, bool lutOutRate, CMMProcTable& table);

// The band output's entries (a writer's CMProcTable) from a bound table.
void bandEntriesOf(const CMMProcTable& table, CMProcTable& out);

}  // namespace filter::hostbase
