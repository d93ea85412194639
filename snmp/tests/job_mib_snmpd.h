#pragma once
// The job fixture's objects as net-snmp's agent takes them.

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
    return test_support::Snmpd::Object::octets(dotted(object.oid), object.octets);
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
