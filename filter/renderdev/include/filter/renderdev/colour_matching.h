#pragma once
// Colour-matching set-up of host-based colour jobs: opening the model's colour data and configuring the four
// handles (image, graphics, text, line art) through the colour module's entries, closing them, and the debug
// attribute file.

#include <cstdint>

#include "colour/cm_api.h"

namespace filter::job {
class GlobalVPParams;
}

namespace filter::renderdev {

// The older open and initialise forms (modules below version 210).
using CMOpenOldProc = int32_t (*)(char** table, int32_t reserved1, int32_t reserved2);
using CMInitializeOldProc = int32_t (*)(CMControl** handleOut, const char* cmdt);
using CMSettingEnableForXNbitProc = int32_t (*)(CMControl* text, CMControl* graphics, CMControl* image,
                                                CMControl* line);

// The colour module's entries as the writer bound them; an entry the module lacks is null and never called.
struct CMEntries {
    CMOpenOldProc openOld = nullptr;
    CMOpenProc open = nullptr;
    CMInitializeOldProc initializeOld = nullptr;
    CMInitializeProc initialize = nullptr;
    CMEndProc end = nullptr;
    CMCloseProc close = nullptr;
    CMSetValueProc setInputGamma = nullptr;
    CMSetValueProc setBrightness = nullptr;
    CMSetValueProc setContrast = nullptr;
    CMSetValueProc setSaturation = nullptr;
    CMSetValueProc setRedStrength = nullptr;
    CMSetValueProc setGreenStrength = nullptr;
    CMSetValueProc setBlueStrength = nullptr;
    CMSetValueProc setMediaType = nullptr;
    CMSetValueProc setHalftoneType = nullptr;
    CMSetValueProc setColorMatchIntent = nullptr;
    CMSetValueProc setTransformMethod = nullptr;
    CMSetValueProc setLutOutRate = nullptr;
    CMSettingEnableProc settingEnable = nullptr;
    CMSettingEnableForXNbitProc settingEnableForXNbit = nullptr;
};

// Module version (major x 100 + minor) from which the newer open and initialise forms are used.
inline constexpr int32_t kCMNewFormsVersion = 210;

// Opens colour matching over the data block (the decision table starts at it) and configures the four handles in
// params: 0 or the first failing module result (kCMParamErr when a needed entry is missing).
int32_t DCMOpen(const CMEntries& cm, filter::job::GlobalVPParams& params, const uint8_t* dataBlock);
// The same for the multi-level command set; kCMParamErr for a module below version 210.
int32_t DCMOpenForXNbit(const CMEntries& cm, filter::job::GlobalVPParams& params, const uint8_t* dataBlock);
// Ends the four handles and closes the data when the module has both entries, clearing the slots; 0.
int32_t DCMClose(const CMEntries& cm, filter::job::GlobalVPParams& params);

// Input gamma for a gamma revision: 220, 150 or 180.
int32_t cmInputGamma(int gammaRevision);

}  // namespace filter::renderdev
