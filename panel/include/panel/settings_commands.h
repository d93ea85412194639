#pragma once
// What the settings window sends: the job-language "DEFAULT" command of a
// page-language printer and the settings records of the three host-based
// command sets, all from the stored positions of the settings object.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"
#include "panel/host_commands.h"
#include "panel/rcp_plist.h"

namespace panel {

// The settings command's name of a paper-size code (1 to 34) and of a
// paper-type code (1 to 33), each ending in a space; nullopt outside.
std::optional<std::string_view> paperSizeName(int32_t code);
std::optional<std::string_view> paperTypeName(int32_t code);
// The HB02 paper number of a paper-size code; nullopt for codes outside 0
// to 63.
std::optional<uint8_t> postoGsNum(int32_t code);

// The standby time in seconds of a standby code (21, 22, 2 to 7, 9), and
// the code of a time; nullopt for the others (1 and 8 are off).
std::optional<int32_t> standbySeconds(int32_t code);
std::optional<int32_t> standbyCodeOfSeconds(int32_t seconds);

// Entry position of a model list (positions 1 to 31 of its 32), 0 for a
// position outside the list.
int32_t listEntry(const int32_t (&list)[32], int32_t position);

// The whole "@ZRK DEFAULT" command (framing included) for the model and the
// settings. Items whose value has no name are left out entirely; items the
// tables give an empty text are sent as their name and "=".
std::string settingsCommand(const _TabrixEnvironment& env, const _TabrixEnvironmentNext* next,
                            const RCP_Plist& settings);

// The HB02 settings records (15 bytes each) in one buffer; with eepromClear
// only the 9-byte EEPROM initialisation.
std::vector<uint8_t> hb02SettingRecords(const _TabrixEnvironment& env, const RCP_Plist& settings, bool eepromClear);
// The HBS and HB01 settings commands. HB01 has no EEPROM clear: the list
// is empty then.
CommandList hbsSettingList(const _TabrixEnvironment& env, const RCP_Plist& settings, bool eepromClear);
CommandList hb01SettingList(const _TabrixEnvironment& env, const RCP_Plist& settings, bool eepromClear);
// The host-based model's settings command by its command set.
HostCommand hostSettingCommand(const _TabrixEnvironment& env, const RCP_Plist& settings, bool eepromClear);

}  // namespace panel
