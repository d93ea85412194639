#pragma once
// STM_Utility of the older monitor: status-bit widths, the status window's
// title and the alert before the monitor quits.

#include <cstdint>
#include <string>

#include "platform/locale/localized_strings.h"
#include "platform/ui/view_factory.h"

namespace statora3 {

// The operations take the application's strings table, which the
// application loads once.
struct STM_Utility {
    // Status bits of a width type: 1 24, 2 40, 100 32, else 16.
    static int16_t stm_getBitCount(int16_t kind);
    // The caption of `key`, a blank, the printer name, two blanks and the
    // connection's word (none for I/O types other than 1 to 4).
    static std::string stm_SetDialogTitle(const platform::locale::LocalizedStrings& strings, const std::string& key,
                                          const char* printerName, int16_t ioType);
    // The critical alert shown before the monitor quits for lack of model
    // data; modal for the application.
    static void stm_showAlertBeforeQuit(const platform::locale::LocalizedStrings& strings,
                                        platform::ui::ViewFactory& views);
};

}  // namespace statora3
