// The colour-matching module: its bundle found by name under the page
// libraries, its version, and its entry points bound into the writer's table.

#include <cstdio>
#include <string>
#include <type_traits>

#include "common/versions.h"
#include "filter/hostbase/host_base_command.h"
#include "filter/job/global_vp_params.h"
#include "platform/core/root.h"

namespace filter::hostbase {

namespace {

constexpr const char* kCMMFolder = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/CMMs";

// Ties one exported name to the table slot it fills. Where the two entries differ, the same symbol
// has another calling form depending on the version, and separate slots keep a caller from using
// the wrong one. Where they are equal, the version makes no difference.
struct Binding {
    const char* name;
    CMMEntry older;  // the entry below version 210
    CMMEntry newer;  // the entry from 210 on
};

// The required names, in binding order.
constexpr Binding kRequired[] = {
    {"CMOpen___", kOpenOld, kOpenNew},
    {"CMInitialize___", kInitializeOld, kInitializeNew},
    {"CMEnd___", kEnd, kEnd},
    {"CMClose___", kClose, kClose},
    {"CMSetInputGamma___", kSetInputGamma, kSetInputGamma},
    {"CMSetBrightness___", kSetBrightness, kSetBrightness},
    {"CMSetContrast___", kSetContrast, kSetContrast},
    {"CMSetSaturation___", kSetSaturation, kSetSaturation},
    {"CMSetRedStrength___", kSetRedStrength, kSetRedStrength},
    {"CMSetGreenStrength___", kSetGreenStrength, kSetGreenStrength},
    {"CMSetBlueStrength___", kSetBlueStrength, kSetBlueStrength},
    {"CMSetMediaType___", kSetMediaType, kSetMediaType},
    {"CMSetHalftoneType___", kSetHalftoneType, kSetHalftoneType},
    {"CMSetColorMatchIntent___", kSetColorMatchIntent, kSetColorMatchIntent},
    {"CMSetTransformMethod___", kSetTransformMethod, kSetTransformMethod},
    {"CMSettingEnable___", kSettingEnable, kSettingEnable},
    {"CMGetDataVersion___", kGetDataVersionOld, kGetDataVersionNew},
    {"CMGetAttributeX___", kGetAttributeX, kGetAttributeX},
    {"CMGetGrayTable___", kGetGrayTable, kGetGrayTable},
    {"CMBlockTransformRGBXtoCMYKX64___", kBlockTransformRGBXtoCMYKX64, kBlockTransformRGBXtoCMYKX64},
};

// A symbol the module may lack without the binding failing, unlike those in kRequired.
struct Optional {
    const char* name;
    CMMEntry entry;
};
// These strings are lookup keys, so their odd spelling must stay exactly as it is.
constexpr Optional kInterpolators[] = {
    {"CMinteporatXRGBtoCMYKX___", kInterpolateXRGBtoCMYKX},
    {"CMinteporatRGBXtoCMYKX_C___", kInterpolateRGBXtoCMYKXC},
    {"CMinteporatRGBXtoCMYKX_PSEUDO___", kInterpolateRGBXtoCMYKXPseudo},
};

// With a model-dependent module the number becomes part of the name, so 5 gives CMM5. Otherwise
// the number is ignored and the shared CMMRV is used.
std::string moduleStem(const filter::job::GlobalVPParams& params, long number)
{
    if (params.isDependUseDependCMM() != 0) {
        // Room enough for a 64-bit long, which takes at most 20 characters with its sign, plus the
        // terminator.
        char digits[32];
        std::snprintf(digits, sizeof digits, "%ld", number);
        return std::string("CMM") + digits;
    }
    return "CMMRV";
}

}  // namespace

// One bound slot is enough to make the table non-empty, so a false result does not mean that
// binding succeeded; that is told by bindCMMProcs's status.
bool CMMProcTable::empty() const
{
    for (void* slot : slots_) {
        if (slot != nullptr) {
            return false;
        }
    }
    return true;
}

// GetCMMProc uses this name for the version query too, so the module opened and the version read
// belong to the same bundle name.
std::string cmmBundleName(const filter::job::GlobalVPParams& params, long number)
{
    return moduleStem(params, number) + ".framework";
}

// The caller's optional holds a bundle only when this returns kHBNoErr; a bundle that opened but
// did not load is dropped on return.
int32_t LoadCMMFrameworkBundle(std::optional<platform::bundle::Bundle>* bundle,
                               const filter::job::GlobalVPParams& params, long number)
{
    if (bundle == nullptr) {
        return kHBNoBundleOut;
    }
    // What the optional held before is let go first, so a failure below leaves it empty and not
    // holding an earlier module.
    bundle->reset();
    auto opened =
        platform::bundle::Bundle::open(platform::core::path(kCMMFolder) + "/" + cmmBundleName(params, number));
    if (!opened || opened->load() != kHBNoErr) {
        return kHBModuleLoadErr;
    }
    *bundle = std::move(opened);
    return kHBNoErr;
}

// Stops at the first missing required name, with the entries found before it already set. The
// caller must therefore clear the table beforehand and go by the status.
int32_t bindCMMProcs(const platform::bundle::Bundle& bundle, int32_t version, bool lutOutRate, CMMProcTable& table)
{
    const bool newer = version >= kCMMNewFormVersion;
    for (const Binding& binding : kRequired) {
        void* proc = nullptr;
        if (bundle.function(binding.name, &proc) != kHBNoErr) {
            return kHBModuleNoSymbol;
        }
        table.set(newer ? binding.newer : binding.older, proc);
    }
    for (const Optional& optional : kInterpolators) {
        void* proc = nullptr;
        // The status is ignored because these names are optional. Starting proc at null keeps the
        // slot from ever taking an uninitialised value.
        bundle.function(optional.name, &proc);
        table.set(optional.entry, proc);
    }
    // This name becomes required only when the model asks for it; otherwise its slot is left as
    // the caller had it.
    if (lutOutRate) {
        void* proc = nullptr;
        if (bundle.function("CMSetLutOutRate___", &proc) != kHBNoErr) {
            return kHBModuleNoSymbol;
        }
        table.set(kSetLutOutRate, proc);
    }
    void* proc = nullptr;
    bundle.function("CMSettingEnableForXNbit___", &proc);
    table.set(kSettingEnableForXNbit, proc);
    return kHBNoErr;
}

// Copies the five entries the band output calls, cast to the types of their fields. Other fields
// of out are not touched, which is why GetCMMProc resets it first.
void bandEntriesOf(const CMMProcTable& table, CMProcTable& out)
{
    const auto as = [&table](auto& slot, CMMEntry e) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(table.entry(e));
    };
    as(out.CMGetAttributeX___, kGetAttributeX);
    as(out.CMBlockTransformRGBXtoCMYKX64___, kBlockTransformRGBXtoCMYKX64);
    as(out.CMinteporatXRGBtoCMYKX___, kInterpolateXRGBtoCMYKX);
    as(out.CMinteporatRGBXtoCMYKX_C___, kInterpolateRGBXtoCMYKXC);
    as(out.CMinteporatRGBXtoCMYKX_PSEUDO___, kInterpolateRGBXtoCMYKXPseudo);
}

}  // namespace filter::hostbase

using namespace filter::hostbase;

// Loads the module, settles its version, empties both tables and then binds. When a required name
// is missing, cmmProcs_ may be partly filled while cmProcTable() stays empty, so the returned
// status has to be checked.
int HostBaseCommand::GetCMMProc(long number)
{
    auto& p = params();
    const int32_t status = LoadCMMFrameworkBundle(&mCMMBundle, p, number);

    // The version decides the calling forms even when the module is absent;
    // an unreadable one keeps the newer forms.
    int32_t major = 0, minor = 0;
    const std::string framework = "CMMs/" + cmmBundleName(p, number);
    // Major and minor fold into one number, so 2 and 10 give 210. This assumes a minor below 100,
    // or versions would overlap.
    const int32_t version =
        getFrameworkVersion(framework.c_str(), &major, &minor) == 0 ? major * 100 + minor : kCMMNewFormVersion;
    p.setDCMversion(version);

    // Both tables are emptied before the status is looked at, so a failed load leaves no entries
    // from a module bound earlier.
    cmmProcs_.clear();
    cmProcTable() = CMProcTable{};
    if (status != kHBNoErr) {
        return status;
    }
    const int32_t bound = bindCMMProcs(*mCMMBundle, version, p.getDependLUTOutRateSupportMode() == 1, cmmProcs_);
    if (bound == kHBNoErr) {
        // The band output converts through the writer's own table.
        bandEntriesOf(cmmProcs_, cmProcTable());
    }
    return bound;
}

// The order matters: tables first, then unload, then the bundle object. A second call finds no
// bundle and merely empties the tables again.
void HostBaseCommand::ReleaseCMMProc()
{
    // Entries into an unloaded module must never be called: empty them all.
    cmmProcs_.clear();
    cmProcTable() = CMProcTable{};
    if (mCMMBundle) {
        mCMMBundle->unload();
        mCMMBundle.reset();
    }
}
