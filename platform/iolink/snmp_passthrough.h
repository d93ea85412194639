#pragma once
// Control code 7 of a network device: SNMP to the printer's agent.

#include <cstdint>

#include "device_uri.h"
#include "platform/iolink/snmp_passthrough.h"

namespace platform::iolink {

// Sends the record's request to the device's host on the agent port of the
// SNMP settings and waits for the agent's datagram, up to the record's tries
// of its time-out each (measured on the platform clock). 0 with the answer's
// length in responseSize (an answer longer than the buffer is cut to it);
// kXIOErr when no answer came or the host does not resolve (length 0);
// kXIOIoErr when the socket fails; kXIOParamErr for a malformed record;
// kXIOUnimpErr for devices that are not on the network.
int32_t snmpPassThrough(const DeviceUri& device, XIOSNMPPassThroughRecord* record);

}  // namespace platform::iolink
