// The agent port of the maker's SNMP settings file.

#include "platform/iolink/snmp_agent.h"

#include <optional>

#include "platform/cf/plist.h"
#include "platform/core/root.h"

namespace platform::iolink {

uint16_t agentPortIn(const cf::Value& settings)
{
    const cf::Value* value = settings.find(kKeyAgentPort);
    const std::optional<int64_t> port = value != nullptr ? value->asInteger() : std::nullopt;
    if (!port || *port < 1 || *port > 0xFFFF) {
        return kDefaultAgentPort;
    }
    return static_cast<uint16_t>(*port);
}

uint16_t snmpAgentPort()
{
    const cf::ReadResult file = cf::readPlistFile(core::path(kSnmpSettingsPath));
    return file.ok() ? agentPortIn(file.value) : kDefaultAgentPort;
}

}  // namespace platform::iolink
