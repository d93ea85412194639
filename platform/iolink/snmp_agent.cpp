// The agent port of the maker's SNMP settings file.

#include "platform/iolink/snmp_agent.h"

#include <optional>

#include "platform/cf/plist.h"
#include "platform/core/root.h"

namespace platform::iolink {

uint16_t agentPortIn([[maybe_unused]] const cf::Value& settings)
{
#ifndef VORNA_TEST_HOOKS
    // Only tests point the clients at an agent of their own.
    return kDefaultAgentPort;
#else
    const cf::Value* value = settings.find(kKeyAgentPort);
    const std::optional<int64_t> port = value != nullptr ? value->asInteger() : std::nullopt;
    if (!port || *port < 1 || *port > 0xFFFF) {
        return kDefaultAgentPort;
    }
    return static_cast<uint16_t>(*port);
#endif
}

uint16_t snmpAgentPort()
{
    const cf::ReadResult file = cf::readSettingsPlistFile(core::path(kSnmpSettingsPath));
    return file.ok() ? agentPortIn(file.value) : kDefaultAgentPort;
}

}  // namespace platform::iolink
