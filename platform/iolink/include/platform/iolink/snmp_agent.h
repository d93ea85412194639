#pragma once
// Where a printer's SNMP agent listens: the UDP port that the maker's SNMP
// settings file names, shared by the I/O framework's pass-through and the
// SNMP clients (which keep their other settings in the same file).

#include <cstdint>

namespace platform::cf {
class Value;
}

namespace platform::iolink {

// The settings file, a system path under the root.
inline constexpr const char kSnmpSettingsPath[] = "/Library/Printers/VORNA/ZavadEduzero/Preferences/SNMPSettings.plist";
// Its key of the agent's port, an integer (set by tests).
inline constexpr const char kKeyAgentPort[] = "AgentPort";
inline constexpr uint16_t kDefaultAgentPort = 161;

// The settings dictionary's agent port: its integer from 1 to 65535, else
// the default. Honoured only in builds with VORNA_TEST_HOOKS; an installed
// build always uses the default.
uint16_t agentPortIn(const cf::Value& settings);

// The agent port of the settings file, read on every call; the default when
// the file is missing or unreadable.
uint16_t snmpAgentPort();

}  // namespace platform::iolink
