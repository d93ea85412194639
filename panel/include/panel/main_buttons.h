#pragma once
// The remote panel's main-window buttons for the chosen printer's model.

#include <cstdint>

#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"

namespace panel {

struct MainButtons {
    bool settingsEnabled = false;
    bool sheetEnabled = false;
    const char* sheetTitleKey = "STRING_StatusSheet";
    // An alert to show, or null: a model without its extended record can
    // neither be set nor print a sheet.
    const char* alertKey = nullptr;
};

// The buttons for the model records; selectedType is the chosen entry's
// I/O type (10 for a shared queue, whose settings stay closed from 10.6 on).
MainButtons mainButtons(const _TabrixEnvironment& env, const _TabrixEnvironmentNext* next, uint32_t osVersion,
                        int16_t selectedType);

// Whether a queue's model belongs in the printer popup.
inline bool listsRemotePanel(const _TabrixEnvironment& env)
{
    return env.mRCPSupport == 1;
}

}  // namespace panel
