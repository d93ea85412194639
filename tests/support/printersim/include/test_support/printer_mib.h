#pragma once
// The settings a simulated printer reports over SNMP, made from the same
// state its job-language default-value answers come from, so that both
// roads report one printer.

#include <cstdint>
#include <string>
#include <vector>

#include "test_support/printer_state.h"

namespace test_support {

struct MibObjectValue {
    std::string oid;  // numeric, with the leading dot
    int32_t value = 0;
};

// The Printer-MIB and private (under 1.3.6.1.4.1.enterprise) objects of
// the settings the state holds, as INTEGERs in the printer's coding.
std::vector<MibObjectValue> settingsMibObjects(const PrinterState& state, uint32_t enterprise);

}  // namespace test_support
