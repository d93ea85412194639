#pragma once
// An SNMP agent for a simulated printer: the Printer-MIB and private
// objects of the settings its state holds.

#include "test_support/printer_mib.h"
#include "test_support/printer_state.h"
#include "test_support/snmpd.h"

namespace test_support {

// The agent's options for the printer, its private objects under the SNMP
// settings' enterprise number.
Snmpd::Options printerAgentOptions(const PrinterState& state);

}  // namespace test_support
