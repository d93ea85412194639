#pragma once
// What the page-language settings page of newer models sends: its
// "@ZRK DEFAULT" command from the settings' own codes, and the counter
// resets of its two clear buttons.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"
#include "panel/host_commands.h"
#include "panel/rcp_plist.h"

namespace panel {

// The page's paper-size names: codes 1 to 44, those from 35 to 43 empty;
// nullopt outside.
std::optional<std::string_view> pdlPaperSizeName(int32_t code);
// The display-language name of a language code, nullopt for one without.
std::optional<std::string_view> setLanguageString(int32_t code);

// The whole command (framing included). While printerRebootFlag is set it
// carries "PRINTERRESET EXEC " and clears the flag. Items whose code has no
// name are left out; names given empty still send the item and "=".
std::string pdlSettingsCommand(const _TabrixEnvironment& env, const _TabrixEnvironmentNext& next,
                               const RCP_Plist& settings, bool& printerRebootFlag);

// The counter word of a reset: kind 24 by the toner popup's value, 22 the
// photoconductor's.
std::string pdlResetCounterWord(const _TabrixEnvironment& env, int32_t kind, int32_t tonerValue);

// rcpResetStatus: the opening line alone, then the counter's line unless
// the first failed. The low 16 bits of the failing send, else 0.
int32_t pdlResetStatus(PanelLink& link, const _TabrixEnvironment& env, int32_t kind, int32_t tonerValue);

}  // namespace panel
