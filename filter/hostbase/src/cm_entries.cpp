// The colour module's entries of the library job's colour-matching set-up, read from a writer's bound table.

#include "filter/hostbase/cm_entries.h"

#include <type_traits>

namespace filter::hostbase {

// Takes a snapshot of the table: later changes to it do not reach the returned struct. The
// pointers lead into the loaded module, so the struct must not be used after ReleaseCMMProc has
// unloaded it.
filter::renderdev::CMEntries cmEntriesOf(const CMMProcTable& t)
{
    filter::renderdev::CMEntries cm;
    // The cast target is read from the slot itself, so each entry takes the signature its field
    // declares and no type is repeated below.
    const auto as = [&t](auto& slot, CMMEntry e) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(t.entry(e));
    };
    // Old and new forms are both copied, though bindCMMProcs sets just one of each pair, chosen by
    // the module version.
    as(cm.openOld, kOpenOld);
    as(cm.open, kOpenNew);
    as(cm.initializeOld, kInitializeOld);
    as(cm.initialize, kInitializeNew);
    as(cm.end, kEnd);
    as(cm.close, kClose);
    as(cm.setInputGamma, kSetInputGamma);
    as(cm.setBrightness, kSetBrightness);
    as(cm.setContrast, kSetContrast);
    as(cm.setSaturation, kSetSaturation);
    as(cm.setRedStrength, kSetRedStrength);
    as(cm.setGreenStrength, kSetGreenStrength);
    as(cm.setBlueStrength, kSetBlueStrength);
    as(cm.setMediaType, kSetMediaType);
    as(cm.setHalftoneType, kSetHalftoneType);
    as(cm.setColorMatchIntent, kSetColorMatchIntent);
    as(cm.setTransformMethod, kSetTransformMethod);
    as(cm.setLutOutRate, kSetLutOutRate);
    as(cm.settingEnable, kSettingEnable);
    as(cm.settingEnableForXNbit, kSettingEnableForXNbit);
    return cm;
}

}  // namespace filter::hostbase
