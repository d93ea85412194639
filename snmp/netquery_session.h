#pragma once
// The function library's session with a printer and its round trip.

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "job_mib.h"
#include "snmp/netquery.h"
#include "snmp/snmp_settings.h"
#include "snmp/udp_socket.h"

struct SNMPHandle {
    explicit SNMPHandle(snmp::Settings siteSettings)
        : settings(std::move(siteSettings)), oids(snmp::privateEnterpriseArc(settings))
    {}

    sockaddr_in address{};
    std::unique_ptr<snmp::DatagramSocket> socket;
    uint32_t counter = 0;  // its low 16 bits are the next request id
    snmp::Settings settings;
    snmp::jobmib::Oids oids;
};

namespace netquery {

// Opens a session whose socket comes from factory (the host's UDP socket
// when it is empty); null as VORNANetqueryOpen.
SNMPHandle* openSession(const char* host, const snmp::SocketFactory& factory);

// One request and its reply; see VORNANetqueryDoObject.
int roundTrip(SNMPHandle& handle, SNMPInputArray* input, SNMPPacket* packet, int16_t pduType);

}  // namespace netquery
