#pragma once
// The printer side of a whole status window in tests and benches: a status
// read answering a status code (or the error of a printer that does not
// answer), no jobs, and job operations that do nothing. Status and result
// are set on the main thread while the worker reads them.

#include <atomic>
#include <cstdint>
#include <memory>

#include "monitor/app/stm_job_operations.h"
#include "monitor/app/stm_window_printer.h"

namespace statora_test {

class ReadyPrinter : public statora::STM_JobsPrinter, public statora::STM_JobOperations {
public:
    int32_t readStatus(_ZRKStatus& record) override
    {
        record.statusCode = statusCode;
        ++reads;
        return result;
    }
    int16_t openJobConnection() override { return 0; }
    std::unique_ptr<statora::STM_CheckJobInfo> mergeJobs(const statora::STM_JobEdits&,
                                                         const statora::STM_JobMergeOptions&) override
    {
        return std::make_unique<statora::STM_CheckJobInfo>();
    }
    std::unique_ptr<statora::STM_CheckJobInfo> clearJobs(const statora::STM_JobEdits&, bool) override
    {
        return std::make_unique<statora::STM_CheckJobInfo>();
    }
    void readDocInfo() override {}
    int32_t makeSpoolJobList() override { return 0; }
    int16_t spoolJobCount() override { return 0; }
    void pollJobsNow() override {}
    statora::STM_JobOperations& jobOperations() override { return *this; }

    int64_t spoolJobCancel(int32_t, const char*) override { return 0; }
    int32_t SNMPJobCancel(uint32_t) override { return 0; }
    void SNMPJobControl(uint32_t, uint32_t) override {}
    void SNMPJobCollationRequest(uint32_t, uint32_t*, uint32_t, uint32_t) override {}
    void SNMPGetRelationJobNo(uint32_t, uint32_t*) override {}

    std::atomic<int32_t> statusCode = 1000;
    std::atomic<int32_t> result = 0;
    std::atomic<int32_t> reads = 0;
};

}  // namespace statora_test
