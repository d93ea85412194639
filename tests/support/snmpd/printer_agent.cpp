// The simulated printer's settings as an agent's objects.

#include "test_support/printer_agent.h"

#include <string>

#include "snmp/snmp_settings.h"
#include "test_support/printer_mib.h"

namespace test_support {

Snmpd::Options printerAgentOptions(const PrinterState& state)
{
    Snmpd::Options options;
    for (const MibObjectValue& object : settingsMibObjects(state, snmp::Settings{}.enterpriseNumber)) {
        options.objects.push_back({object.oid, "integer", std::to_string(object.value)});
    }
    return options;
}

}  // namespace test_support
