#pragma once
// The SNMP clients' site settings: the printer maker's private enterprise
// number, the write community, the job-control command word and the agent's
// UDP port. They live in one property list under the root, readable only by
// root and the printing system's user. The community and the command word
// are secrets: nothing here logs or prints them.

#include <array>
#include <cstdint>
#include <string>

#include "platform/iolink/snmp_agent.h"

namespace snmp {

// The settings file, a system path under the root; the I/O framework reads
// the agent's port from it too.
inline constexpr const auto& kSettingsPath = platform::iolink::kSnmpSettingsPath;

// Keys of the settings file.
inline constexpr const char kKeyEnterpriseNumber[] = "PrivateEnterpriseNumber";  // integer
inline constexpr const char kKeyWriteCommunity[] = "WriteCommunity";             // string
inline constexpr const char kKeyCommandWord[] = "JobControlCommandWord";         // integer
inline constexpr const auto& kKeyAgentPort = platform::iolink::kKeyAgentPort;    // integer, for tests

struct Settings {
    uint32_t enterpriseNumber = 32473;  // the number set aside for examples
    std::string writeCommunity = "vorna";
    uint32_t commandWord = 0x4A4F4243;
    uint16_t agentPort = platform::iolink::kDefaultAgentPort;
};

// Reads the settings file; every key that is missing or out of range keeps
// its default (a missing or unreadable file gives all defaults).
Settings readSettings();

// The seven arcs 1.3.6.1.4.1.N under which the maker's private MIB lies.
std::array<uint32_t, 7> privateEnterpriseArc(const Settings& settings);

}  // namespace snmp
