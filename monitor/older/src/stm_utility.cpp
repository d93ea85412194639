// The older monitor's bit widths; its title and alert are the newer
// monitor's.

#include "monitor/older/stm_utility.h"

#include "monitor/app/stm_utility.h"

namespace statora3 {

// Any kind but 1, 2 and 100, zero and negatives included, gets 16, so a caller is not told of an
// unknown kind. Flags 0, 1 and 2 thus come out as 16, 24 and 40.
int16_t STM_Utility::stm_getBitCount(int16_t kind)
{
    switch (kind) {
    case 1:
        return 24;
    case 2:
        return 40;
    case 100:
        return 32;
    default:
        return 16;
    }
}

std::string STM_Utility::stm_SetDialogTitle(const platform::locale::LocalizedStrings& strings, const std::string& key,
                                            const char* printerName, int16_t ioType)
{
    // The statora:: prefix is needed: without it the name would resolve to this same method, which
    // would call itself without end.
    return statora::STM_Utility::stm_SetDialogTitle(strings, key, printerName, ioType);
}

void STM_Utility::stm_showAlertBeforeQuit(const platform::locale::LocalizedStrings& strings,
                                          platform::ui::ViewFactory& views)
{
    statora::STM_Utility::stm_showAlertBeforeQuit(strings, views);
}

}  // namespace statora3
