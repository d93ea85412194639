#pragma once
// Job operations over the job-monitoring MIB and the maker's newer private
// job tables, and the classes that bind them to a transport.

#include <cstdint>

#include "netquery2_core_export.h"
#include "snmp/snmp_access.h"
#include "snmp/snmp_control.h"

class NETQUERY2_EXPORT SNMPControlMib2 : public SNMPControl {
public:
    SNMPControlMib2() = default;
    ~SNMPControlMib2() override;

    // Jobs with their state, walked on the thread's transport; returns 0.
    short SNMPGetStatusJobList(SNMPList* list, SNMPCallback callback) override;
    // Jobs with their details (SNMPJobList records); 0, -1 or a transport
    // error. Records appended before a failure stay.
    short SNMPGetJobList(SNMPList* list, SNMPCallback callback) override;
    // Details of one job; 0, -1 or a transport error.
    short SNMPGetJobInfo(uint32_t job, SNMPJobList* info, SNMPCallback callback) override;
    // The job's sheets (0xFFFFFFFF when the printer has no count); 0, or -1
    // when the printer did not answer.
    short SNMPGetTotalSheets(uint32_t job, uint32_t* total, SNMPCallback callback) override;
    // SNMPJobControl(job, 1).
    short SNMPJobCancel(uint32_t job) override;
    // The locked job-control exchange; 0 or -1.
    short SNMPJobControl(uint32_t job, uint32_t operation) override;
    // Reads (set 0) or sets the job's copies; 0 or -1.
    short SNMPJobCollationRequest(uint32_t job, uint32_t* copies, uint32_t set, uint32_t index) override;
    // The job number of a job name; 0, -1 or a transport error.
    short SNMPGetJobNumber(uint8_t* name, uint32_t* job) override;
    // The held printer job of a host job; 0 (job untouched when there is
    // none) or a transport error.
    short SNMPGetRelationJobNo(uint32_t hostJob, uint32_t* job, SNMPCallback callback) override;
    // Non-zero: names from jobName and the maker's title attribute.
    void SetJobNameMibMode(uint8_t mode) override;
    // The job-control support value of a job; 0 or -1.
    short SNMPGetControlSupport(uint32_t index, uint32_t* support) override;

protected:
    uint8_t JobNameMode = 0;
};

// Over UDP to a dotted IPv4 address or a host name; IsOK is false when the
// host does not resolve or a socket cannot be opened.
class NETQUERY2_EXPORT SNMPUDPControlMib2 : public SNMPControlMib2 {
public:
    explicit SNMPUDPControlMib2(const char* host);
    SNMPUDPControlMib2(const char* host, snmp::SocketFactory factory);
    ~SNMPUDPControlMib2() override;
};

// Through the I/O framework's SNMP pass-through; IsOK is always true.
class NETQUERY2_EXPORT SNMPXIOControlMib2 : public SNMPControlMib2 {
public:
    SNMPXIOControlMib2(const char* address, short ioType, int printerID);
    ~SNMPXIOControlMib2() override;
};

// AppleTalk: no transport remains. Every request reports success with an
// empty reply; IsOK is false.
class NETQUERY2_EXPORT SNMPDDPControlMib2 : public SNMPControlMib2 {
public:
    explicit SNMPDDPControlMib2(const char* address);
    ~SNMPDDPControlMib2() override;

protected:
    bool Alive() override;
    void Retry() override;
};
