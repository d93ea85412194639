#pragma once
// What the newer settings window makes of the printer's reports: value
// defaults by code, tray types and sizes from the status record, the
// default-value reply and the MIB values, each into the settings object.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/zrk_status.h"
#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"
#include "panel/mib_info.h"
#include "panel/rcp_plist.h"

namespace panel {

// Longest value rcpExtractString hands out.
inline constexpr size_t kExtractedValueBytes = 255;

// The newer window's value defaults (settings' own codes).
void rcpSetPlistDefaultData(RCP_Plist& settings, const _TabrixEnvironment& env, const _TabrixEnvironmentNext& next);
// The driver's paper-size code of a printer paper number; 1 for none.
int16_t klxPagePaperToDriverPaper(int16_t paper);
// Tray types and sizes of the status record into the settings.
void rcpParseZRKStatus(RCP_Plist& settings, const _ZRKStatus& status, const _TabrixEnvironment& env);
// The value of the item name's first occurrence in text: the token after
// the one starting there (tokens split at blanks, '=', LF and CR), cut to
// kExtractedValueBytes; nullopt without occurrence or second token.
std::optional<std::string> rcpExtractString(std::string_view text, std::string_view name);
// The default-value reply's settings.
void rcpParseCommandStr(RCP_Plist& settings, std::string_view reply, const _TabrixEnvironment& env,
                        const _TabrixEnvironmentNext& next, const _ZRKStatus& status);
// The MIB's language code as the settings' language code.
int32_t setLanguageValue(int32_t mib);
// The MIB values' settings.
void rcpParseMibStr(RCP_Plist& settings, const MibItems& items, const _TabrixEnvironment& env,
                    const _TabrixEnvironmentNext& next);
// A standby the printer cannot show when its operation hides standby
// becomes the list's first entry.
void standbyFixUp(RCP_Plist& settings, const _TabrixEnvironment& env, bool sleepOffFlag);

}  // namespace panel
