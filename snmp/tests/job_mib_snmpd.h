#pragma once
// The job fixture's objects as net-snmp's agent takes them.

#include <algorithm>
#include <cstdio>
#include <string>

#include "job_mib_fixture.h"
#include "platform/cf/plist.h"
#include "snmp/snmp_settings.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

namespace snmp_test {

inline std::string dotted(const Oid& oid)
{
    std::string out;
    for (const uint32_t arc : oid) {
        out += "." + std::to_string(arc);
    }
    return out;
}

// snmpd.conf's form of a fixture object.
inline test_support::Snmpd::Object agentObject(const MibObject& object)
{
    if (!object.text) {
        return {dotted(object.oid), "integer", std::to_string(static_cast<int32_t>(object.number))};
    }
    const bool printable = std::all_of(object.octets.begin(), object.octets.end(),
                                       [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
    if (printable) {
        return {dotted(object.oid), "octet_str", "\"" + object.octets + "\""};
    }
    std::string hex = "0x";
    for (const char c : object.octets) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        hex += digits;
    }
    return {dotted(object.oid), "octet_str", hex};
}

// Points the SNMP clients of the test's root at the agent.
inline void pointClientsAt(test_support::TempRoot& root, const test_support::Snmpd& agent,
                           const std::string& writeCommunity = {})
{
    platform::cf::Value settings;
    if (!writeCommunity.empty()) {
        settings.set(snmp::kKeyWriteCommunity, writeCommunity);
    }
    settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(agent.port()));
    root.writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));
}

}  // namespace snmp_test
