// The job-monitoring MIB bound to its transports.

#include "snmp/snmp_control_mib2.h"

// Binds the job-monitoring MIB to UDP and XIO, opened on construction, and to a DDP class that
// opens nothing.
SNMPUDPControlMib2::SNMPUDPControlMib2(const char* host) : SNMPUDPControlMib2(host, {})
{}

SNMPUDPControlMib2::SNMPUDPControlMib2(const char* host, snmp::SocketFactory factory)
{
    openUdpTransports(host, std::move(factory));
}

SNMPUDPControlMib2::~SNMPUDPControlMib2()
{
    stopPolling();
}

SNMPXIOControlMib2::SNMPXIOControlMib2(const char* address, short ioType, int printerID)
{
    openXioTransports(address, ioType, printerID);
}

SNMPXIOControlMib2::~SNMPXIOControlMib2()
{
    stopPolling();
}

// The address is ignored, so Alive has a fixed answer of false and Retry has nothing to reopen.
SNMPDDPControlMib2::SNMPDDPControlMib2(const char*)
{}

SNMPDDPControlMib2::~SNMPDDPControlMib2()
{
    stopPolling();
}

bool SNMPDDPControlMib2::Alive()
{
    return false;
}

void SNMPDDPControlMib2::Retry()
{}
