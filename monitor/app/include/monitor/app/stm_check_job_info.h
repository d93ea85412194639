#pragma once
// The job list of one status window: on every job tick the printer's jobs,
// the spooler's jobs and the document records are merged into one list of
// jobs, from which the display list the jobs tab shows is built.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "monitor/app/stm_cups_access.h"
#include "monitor/app/stm_display_copy.h"
#include "monitor/app/stm_doc_info.h"
#include "monitor/app/stm_snmp_control.h"
#include "platform/locale/localized_strings.h"

namespace statora {

class STM_Tabrix;

// Status codes of a job.
enum : int16_t {
    kJobOther = 0,
    kJobWaiting = 1,
    kJobPrinting = 2,
    kJobCompleted = 3,
    kJobCancelled = 4,
    kJobHeld = 5,
    kJobCancelling = 6,
    kJobSpooled = 10,
    kJobSpoolCancelled = 11,
};

class STM_CheckJobInfo;

// The changes made to a display copy of a job list (jobs shown as cancelled,
// notices shown, added or removed), to be made again to the list it came from.
using STM_JobEdits = STM_ListEdits<STM_CheckJobInfo, STM_DocInfo>;

class STM_CheckJobInfo {
public:
    // Names are cut to their 256-byte fields. printer may be null (no
    // printer jobs) and must outlive this object; strings name unknown
    // hosts ("TEXT_9041").
    void stm_setInformation(uint32_t ioType, const STM_Tabrix& model, STM_PrinterJobs* printer, int32_t jobControl,
                            bool olderFamily, const char* host, const char* user, const char* osName, const char* queue,
                            const platform::locale::LocalizedStrings& strings);
    void stm_setInformation(uint32_t ioType, const STM_DocInfoModel& model, STM_PrinterJobs* printer,
                            int32_t jobControl, bool olderFamily, const char* host, const char* user,
                            const char* osName, const char* queue, const platform::locale::LocalizedStrings& strings);

    // One tick's merge. refresh 1 keeps the printer's list as last read;
    // the spooler jobs are used up.
    void stm_checkJobInfo(int32_t refresh, std::vector<STM_SpoolJobData>& spoolJobs, int16_t noticesOn,
                          int16_t displayMode, int16_t reserveMode);
    int32_t stm_GetOneJobInfo(uint32_t printerJob, STM_STMJobInfo& job);
    int16_t stm_JobStatusSnmpToSTM(const SNMPJobList& record) const;
    void stm_MakeDisplayJobList(bool rebuild);
    void stm_MakeBaseDisplayJobList();
    void stm_setDisplayMode(int16_t mode) { iDispMode = static_cast<uint16_t>(mode); }
    void stm_removeAllJobList() { iHobnelJobList.clear(); }
    void stm_removeAllDispJobList(int16_t noticesOn);

    const STM_JobList& stm_JobList() const { return iHobnelJobList; }

    // The display list; an index outside it reads as an empty job.
    int32_t stm_JobListCount() const { return static_cast<int32_t>(iHobnelJobListDisplay.size()); }
    int32_t stm_JobListcupsJobid(int32_t i) const { return displayed(i).stm_cupsJobId(); }
    int16_t stm_JobListJobStatus(int32_t i) const { return displayed(i).stm_STMJobStatus(); }
    const char* stm_JobListDocumentName(int32_t i) const { return displayed(i).stm_JobDocumentName(); }
    const char* stm_JobListDisplayUser(int32_t i) const { return displayed(i).stm_JobUserName(); }
    const char* stm_JobListJobTitle(int32_t i) const { return displayed(i).stm_JobTitle(); }
    const char* stm_JobListDisplayUserID(int32_t i) const { return displayed(i).stm_JobUserID(); }
    const char* stm_JobListComputerName(int32_t i) const { return displayed(i).stm_JobHostName(); }
    int16_t stm_JobListJobType(int32_t i) const { return displayed(i).stm_JobType(); }
    bool stm_JobListIsPrinting(int32_t i) const { return displayed(i).stm_IsPrinting(); }
    bool stm_JobListIsMyJob(int32_t i) const { return displayed(i).stm_MyJob(); }
    int64_t stm_JobListJobNo(int32_t i) const { return displayed(i).stm_JobNo(); }
    int16_t stm_JobListTrueStatus(int32_t i) const { return displayed(i).stm_TrueStatus(); }
    int64_t stm_JobListJobStatusReasons1(int32_t i) const { return displayed(i).stm_STMJobStatusReasons1(); }
    void stm_setJobListJobStatus(int32_t i, int16_t status);
    // The display index of the job with these numbers, -1 when none is
    // shown: a job is found again after the list was rebuilt.
    int32_t stm_JobListIndexOf(int64_t number, int32_t cupsJobId) const;

    int32_t stm_ReadDocInfoFile(bool olderFamily) { return iDocInfoClass.stm_ReadDocInfoFile(olderFamily); }
    int16_t stm_NoticesCount() const { return iDocInfoClass.stm_NoticesCount(); }
    int16_t stm_DocInfoIdfromIndex(int16_t index) const { return iDocInfoClass.stm_DocInfoIdfromIndex(index); }
    bool stm_IsShowWindow(int16_t index) const { return iDocInfoClass.stm_IsShowWindow(index); }
    void stm_setLastIndex(int16_t id, int16_t state) { iDocInfoClass.stm_setLastIndex(id, state); }
    const std::vector<STM_DocInfoData>& stm_DocInfoList() const { return iDocInfoClass.stm_DocInfoList(); }
    STM_DocInfo& stm_DocInfoClass() { return iDocInfoClass; }
    void stm_vAddCopyJobEndWindow(int32_t i, uint32_t printerJob);

    // A copy of its own for the main loop: jobs and records copied, no
    // printer, every change to it kept until taken.
    std::unique_ptr<STM_CheckJobInfo> stm_copyForDisplay() const;
    STM_JobEdits stm_takeEdits();
    // The changes of a display copy made to this list.
    void stm_applyEdits(const STM_JobEdits& edits);
    // A newer display copy replaces this one; the changes not yet taken are
    // made again to it and stay to be taken.
    void stm_replaceWithCopy(std::unique_ptr<STM_CheckJobInfo> copy);

private:
    const STM_STMJobInfo& displayed(int32_t i) const;
    bool inPrinterList(int64_t number) const;
    bool shown(STM_STMJobInfo& job) const;
    std::shared_ptr<STM_STMJobInfo> newJob() const;

    STM_DocInfoModel iModel;
    STM_DocInfo iDocInfoClass;
    uint32_t iPIOXType = 0;
    STM_PrinterJobs* iSNMPControl = nullptr;
    STM_JobList iHobnelJobList;
    STM_JobList iHobnelJobListDisplay;
    STM_JobList iHobnelJobListTemp;
    // The spooler jobs of the tick; emptied at its end.
    std::vector<STM_SpoolJobData> iSpoolJobList;
    // The last tick found no source and emptied the display list.
    bool iDisplayEmptied = false;
    uint16_t iDispMode = 0;
    uint16_t iReserveMode = 0;
    int32_t iJobControlMode = 0;
    bool iParvoMode = false;
    char iMyHostName[256] = {};
    char iMyOSName[256] = {};
    char iMyUserName[256] = {};
    platform::locale::LocalizedStrings iStrings;
    STM_EditLog<STM_CheckJobInfo> iEdits;
};

}  // namespace statora
