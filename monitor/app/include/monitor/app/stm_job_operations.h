#pragma once
// The jobs tab's operations on the printer and the spooler. They are
// printer I/O, so they run on the status window's serial worker.

#include <cstdint>

#include "monitor/app/stm_snmp_control.h"

namespace statora {

class STM_JobOperations {
public:
    virtual ~STM_JobOperations() = default;
    // 0, or the scheduler's error (an unknown id counts as one).
    virtual int64_t spoolJobCancel(int32_t cupsJobId, const char* queue) = 0;
    virtual int32_t SNMPJobCancel(uint32_t job) = 0;
    virtual void SNMPJobControl(uint32_t job, uint32_t operation) = 0;
    virtual void SNMPJobCollationRequest(uint32_t job, uint32_t* copies, uint32_t set, uint32_t index) = 0;
    virtual void SNMPGetRelationJobNo(uint32_t hostJob, uint32_t* job) = 0;
};

// The operations over the printer's job connection and the scheduler.
class STM_DirectJobOperations : public STM_JobOperations {
public:
    explicit STM_DirectJobOperations(STM_SNMPControl& control) : control_(control) {}
    int64_t spoolJobCancel(int32_t cupsJobId, const char* queue) override;
    int32_t SNMPJobCancel(uint32_t job) override { return control_.SNMPJobCancel(job); }
    void SNMPJobControl(uint32_t job, uint32_t operation) override { control_.SNMPJobControl(job, operation); }
    void SNMPJobCollationRequest(uint32_t job, uint32_t* copies, uint32_t set, uint32_t index) override
    {
        control_.SNMPJobCollationRequest(job, copies, set, index);
    }
    void SNMPGetRelationJobNo(uint32_t hostJob, uint32_t* job) override { control_.SNMPGetRelationJobNo(hostJob, job); }

private:
    STM_SNMPControl& control_;
};

}  // namespace statora
