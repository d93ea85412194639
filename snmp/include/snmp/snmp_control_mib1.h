#pragma once
// Job operations over the maker's older private job MIB, and the classes
// that bind them to a transport.

#include <cstdint>

#include "netquery2_core_export.h"
#include "snmp/snmp_access.h"
#include "snmp/snmp_control.h"

class NETQUERY2_EXPORT SNMPControlMib1 : public SNMPControl {
public:
    SNMPControlMib1() = default;
    ~SNMPControlMib1() override;

    // Jobs with their state, walked on the thread's transport; returns 0.
    short SNMPGetStatusJobList(SNMPList* list, SNMPCallback callback) override;
    // Jobs with their details (SNMPJobList records); 0, -1 or a transport error.
    short SNMPGetJobList(SNMPList* list, SNMPCallback callback) override;
    // Details of one job; 0 or -1.
    short SNMPGetJobInfo(uint32_t job, SNMPJobList* info, SNMPCallback callback) override;
    // Sum of the job's counters of kind 8, 0xFFFFFFFF without one; returns 0.
    short SNMPGetTotalSheets(uint32_t job, uint32_t* total, SNMPCallback callback) override;
    // SetRequests of the job control column; 0 or -1.
    short SNMPJobCancel(uint32_t job) override;
    short SNMPJobControl(uint32_t job, uint32_t operation) override;
    // Reads (set 0) or sets the job's copies; 0 or -1.
    short SNMPJobCollationRequest(uint32_t job, uint32_t* copies, uint32_t set, uint32_t index) override;

private:
    // The job's details of the three detail requests; 0, or -1 when the
    // second or (with ReserveJob) third request failed.
    short readJobDetails(uint32_t job, SNMPJobList& info, bool stopOnFailure);
    short setJobControl(uint32_t job, uint32_t value);
};

// Over UDP to a dotted IPv4 address or a host name; IsOK is false when the
// host does not resolve or a socket cannot be opened.
class NETQUERY2_EXPORT SNMPUDPControlMib1 : public SNMPControlMib1 {
public:
    explicit SNMPUDPControlMib1(const char* host);
    SNMPUDPControlMib1(const char* host, snmp::SocketFactory factory);
    ~SNMPUDPControlMib1() override;
};

// Through the I/O framework's SNMP pass-through; IsOK is always true.
class NETQUERY2_EXPORT SNMPXIOControlMib1 : public SNMPControlMib1 {
public:
    SNMPXIOControlMib1(const char* address, short ioType, int printerID);
    ~SNMPXIOControlMib1() override;
};

// AppleTalk: no transport remains. Every request reports success with an
// empty reply; IsOK is false.
class NETQUERY2_EXPORT SNMPDDPControlMib1 : public SNMPControlMib1 {
public:
    explicit SNMPDDPControlMib1(const char* address);
    ~SNMPDDPControlMib1() override;

protected:
    bool Alive() override;
    void Retry() override;
};
