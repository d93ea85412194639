// The main window's buttons for a model.

#include "panel/main_buttons.h"

namespace panel {

namespace {

// Derives the main window's button states and text keys from a model's records, the system version
// and the queue type; without the extended record only the alert key is set.
constexpr uint32_t kOS105 = 0x100500;
constexpr int16_t kSharedQueue = 10;
constexpr uint32_t kChoiceBit = 1u << 0;

}  // namespace

MainButtons mainButtons(const _TabrixEnvironment& env, const _TabrixEnvironmentNext* next, uint32_t osVersion,
                        int16_t selectedType)
{
    MainButtons buttons;
    if (next == nullptr) {
        buttons.alertKey = "ALERT_NoModelData";
        return buttons;
    }
    buttons.sheetEnabled = true;
    if ((next->mRCPStatusSheetVariation & kChoiceBit) != 0) {
        buttons.sheetTitleKey = "STRING_StatusSheet...";
    }
    buttons.settingsEnabled =
        env.mKLXPAGES03Support != 1 && (next->mRCPStatusSheetVariation == 0 || next->mRCPDisplayType != 0);
    // Comes last because it overrides what the model allows: shared queues get no settings after
    // 10.5.
    if (osVersion > kOS105 && selectedType == kSharedQueue) {
        buttons.settingsEnabled = false;
    }
    return buttons;
}

}  // namespace panel
