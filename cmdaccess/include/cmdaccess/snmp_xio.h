#pragma once
// SNMP over the I/O framework: a channel to a queue's printer on which
// encoded SNMP messages travel through control code 7 of the framework's
// I/O interface. The pass-through functions of snmp/xio_snmp.h are defined
// here; SNMPDoObjectWithXIO adds the coding.

#include <cstdint>

#include "cmdaxa_core_export.h"
#include "snmp/netquery.h"
#include "snmp/xio_snmp.h"

extern "C" {

// Encodes the request as a message of the PDU type, carries it to the
// printer (3 tries of 3 s) and decodes the answer into the cleared reply
// packet, which stays cleared when nothing decodable came. The framework's
// result; -1 without handle, packets or memory; the coder's refusal when
// the request does not encode (nothing sent).
CMDAXA_EXPORT int32_t SNMPDoObjectWithXIO(SNMPXIOHandle* handle, SNMPInputArray* request, netquery::SNMPPacket* reply,
                                          short pduType);
}
