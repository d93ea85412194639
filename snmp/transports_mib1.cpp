// The older job MIB bound to its transports.

#include "snmp/snmp_control_mib1.h"

// Binds the older job MIB to its transports: the UDP and XIO constructors open theirs, while DDP
// opens none.
SNMPUDPControlMib1::SNMPUDPControlMib1(const char* host) : SNMPUDPControlMib1(host, {})
{}

SNMPUDPControlMib1::SNMPUDPControlMib1(const char* host, snmp::SocketFactory factory)
{
    openUdpTransports(host, std::move(factory));
}

SNMPUDPControlMib1::~SNMPUDPControlMib1()
{
    // Polling stops here, while the object is still of this class; its members and bases are
    // destroyed only afterwards.
    stopPolling();
}

SNMPXIOControlMib1::SNMPXIOControlMib1(const char* address, short ioType, int printerID)
{
    openXioTransports(address, ioType, printerID);
}

SNMPXIOControlMib1::~SNMPXIOControlMib1()
{
    stopPolling();
}

SNMPDDPControlMib1::SNMPDDPControlMib1(const char*)
{}

SNMPDDPControlMib1::~SNMPDDPControlMib1()
{
    stopPolling();
}

bool SNMPDDPControlMib1::Alive()
{
    return false;
}

void SNMPDDPControlMib1::Retry()
{}
