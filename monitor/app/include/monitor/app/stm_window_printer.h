#pragma once
// The printer side of one status window, on the window's serial worker: the
// status reads, the job-monitoring connection, the spooler's jobs and the
// job list with its document-information records. The main loop never
// touches them; it gets display copies of the job list, and its changes to
// a copy come back with the next merge.

#include <cstdint>
#include <memory>
#include <string>

#include "monitor/app/stm_check_job_info.h"
#include "monitor/app/stm_cups_access.h"
#include "monitor/app/stm_job_operations.h"
#include "monitor/app/stm_main_window.h"
#include "monitor/app/stm_snmp_control.h"
#include "platform/locale/localized_strings.h"

namespace statora {

// The names the job list tells this computer's jobs by: the host and user
// names (shortened to 20 bytes unless the model takes whole names) and the
// OS name, always shortened.
struct STM_JobOwner {
    char host[256] = {};
    char user[256] = {};
    char osName[256] = {};

    static STM_JobOwner ofThisComputer(bool namesNotLimited);
};

// What the printer side needs of the window's set-up.
struct STM_WindowPrinterSetup {
    int32_t ioType = 0;
    int32_t jobMode = 0;
    std::string queue;
    std::string entity;
    STM_JobMibModel mib;
    STM_DocInfoModel docs;
    STM_JobOwner owner;
};

// A printer side that also carries the jobs tab's operations on the printer,
// for the window's worker only.
class STM_JobsPrinter : public STM_WindowPrinter {
public:
    virtual STM_JobOperations& jobOperations() = 0;
};

class STM_WindowPrinterSide : public STM_JobsPrinter {
public:
    // handOff and strings outlive this object.
    STM_WindowPrinterSide(STM_StatusHandOff& handOff, STM_WindowPrinterSetup setup,
                          const platform::locale::LocalizedStrings& strings);

    int32_t readStatus(_ZRKStatus& record) override { return handOff_.read(record); }
    // 0 when open, 1 when not.
    int16_t openJobConnection() override;
    std::unique_ptr<STM_CheckJobInfo> mergeJobs(const STM_JobEdits& edits, const STM_JobMergeOptions& options) override;
    std::unique_ptr<STM_CheckJobInfo> clearJobs(const STM_JobEdits& edits, bool noticeJobEnd) override;
    void readDocInfo() override { iCheckJobInfoClass.stm_ReadDocInfoFile(iIsParvoMode); }
    int32_t makeSpoolJobList() override { return iSpoolJobInfoClass.stm_MakeSpoolJobList(setup_.queue.c_str()); }
    int16_t spoolJobCount() override;
    void pollJobsNow() override { iSNMPControlClass.Immediately(); }

    // The job list of the printer's side, for the window's first display copy.
    std::unique_ptr<STM_CheckJobInfo> displayCopy() const { return iCheckJobInfoClass.stm_copyForDisplay(); }
    bool isParvoMode() const { return iIsParvoMode; }
    STM_JobOperations& jobOperations() override { return iJobOperations; }

private:
    STM_StatusHandOff& handOff_;
    STM_WindowPrinterSetup setup_;
    bool iIsParvoMode;
    STM_SNMPControl iSNMPControlClass;
    STM_SpoolJobInfo iSpoolJobInfoClass;
    STM_CheckJobInfo iCheckJobInfoClass;
    STM_DirectJobOperations iJobOperations{iSNMPControlClass};
};

}  // namespace statora
