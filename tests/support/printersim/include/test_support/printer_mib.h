#pragma once
// The settings a simulated printer reports over SNMP, made from the same
// state its job-language default-value answers come from, so that both
// roads report one printer.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "test_support/printer_state.h"

namespace test_support {

struct MibObjectValue {
    std::string oid;  // numeric, with the leading dot
    int32_t value = 0;
};

// A value for every default-value item the MIB has an object for (density
// 2, standby after 900 s, the rest at their usual settings): an agent
// answers a request naming an object it lacks with an error for the whole
// request, so a printer asked for all its settings must hold them all.
std::map<std::string, std::string> everySettingDefaults();

// The Printer-MIB and private (under 1.3.6.1.4.1.enterprise) objects of
// the settings the state holds, as INTEGERs in the printer's coding.
std::vector<MibObjectValue> settingsMibObjects(const PrinterState& state, uint32_t enterprise);

}  // namespace test_support
