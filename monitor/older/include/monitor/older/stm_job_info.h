#pragma once
// The older monitor's printer jobs: its handle on an SNMP job client, one job
// as the monitor shows it, and the job list of one status window with the
// list it displays. The job list is checked on the window's worker; nothing
// here touches the main loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/app/stm_display_copy.h"
#include "monitor/older/stm_doc_info.h"
#include "snmp/snmp_control.h"

namespace platform::locale {
class LocalizedStrings;
}

namespace statora3 {

class STM_Tabrix;

// Monitor job states.
enum : int16_t {
    kJobUnknown = 0,
    kJobWaiting = 1,
    kJobPrinting = 2,
    kJobCompleted = 3,
    kJobStopped = 4,
    kJobHeld = 5,
    kJobRemoving = 6,
};

// Job-control mode flags: the printer reports titles, user IDs and job types.
inline constexpr int32_t kJobModeDetails = 4 | 8;

class STM_SNMPControl {
public:
    // Makes the client for a dotted address: over the job-monitoring MIB or
    // over the older private job MIB.
    using ClientFactory = std::function<std::unique_ptr<SNMPControl>(const char* address, bool jobMonitoringMib)>;

    // UDP clients on the SNMP port.
    STM_SNMPControl();
    explicit STM_SNMPControl(ClientFactory factory);
    ~STM_SNMPControl();
    STM_SNMPControl(const STM_SNMPControl&) = delete;
    STM_SNMPControl& operator=(const STM_SNMPControl&) = delete;

    // 0 when the client is open, 1 when not (then no client is kept). Only
    // network queues (I/O types 4 and 14) are served.
    uint8_t stm_OpenConnection(int16_t ioType, const STM_Tabrix& model, int32_t jobControlMode, const char* queueName,
                               const char* entityName, bool parvo);

    // Refills the status job list from the printer; nothing without a client.
    void GetThreadStatusJobList();
    // Entries of the status job list; 0 without a client.
    int32_t count() const;
    // The entry, or null without a client or for an index outside the list.
    const SNMPStatusJobList* StatusListAtIndex(int32_t index) const;
    // 0 when the record was filled; -1 without a client.
    int32_t GetJobInfo(uint32_t jobNo, SNMPJobList* info);
    // The printer's job number of a job identifier; untouched without a client.
    void GetJobNumber(const uint8_t* jobID, uint32_t* jobNo);
    // The job's sheet count; untouched without a client.
    void GetTotalSheets(uint32_t jobNo, uint32_t* total);
    // The client's result; -1 without a client.
    int32_t SNMPJobCancel(uint32_t jobNo);
    int32_t SNMPJobControl(uint32_t jobNo, uint32_t operation);
    // Reads (set 0) or writes (set 1) the job's copies.
    int32_t SNMPJobCollationRequest(uint32_t jobNo, uint32_t* copies, uint32_t set, uint32_t heldJobNo);
    int32_t SNMPGetRelationJobNo(uint32_t jobNo, uint32_t* related);
    int32_t SNMPDoBJCCommand(int16_t command);
    void stm_SNMPClose();
    // The source without any '#'.
    static std::string stm_strCopy1(std::string_view source);

    bool isOpen() const { return iSNMPControl != nullptr; }
    bool isUDP() const { return iIsUDP; }
    bool isDDP() const { return iIsDDP; }

private:
    ClientFactory iFactory;
    std::unique_ptr<SNMPControl> iSNMPControl;
    bool iIsUDP = false;
    bool iIsDDP = false;
    std::unique_ptr<SNMPList> iCurrentList;
};

class STM_STMJobInfo {
public:
    STM_STMJobInfo() = default;

    // Sets the mode and this computer's names (each cut at 255 bytes) and
    // clears the number, both statuses and the identifier.
    void stm_STMJobInfo(int32_t jobControlMode, std::string_view hostName, std::string_view osName,
                        std::string_view userName);
    // Fills the job from the printer's record: 0, or -1 when the record names
    // neither host nor OS (then only the own-job flag is cleared). Texts are
    // read within their fields; "TEXT_9041" comes from the strings (the key
    // itself without them).
    int32_t stm_setSTMJobList(const SNMPJobList& record, int16_t status, bool parvo,
                              const platform::locale::LocalizedStrings* strings);

    int64_t stm_JobNo() const { return iJobNo; }
    int16_t stm_JobStatus() const { return iJobStatus; }
    int16_t stm_STMJobStatus() const { return iHobnelJobStatus; }
    int16_t stm_TrueStatus() const { return iTrueStatus; }
    int16_t stm_JobType() const { return iJobType; }
    bool stm_MyJob() const { return iMyJob; }
    bool stm_IsPrinting() const { return iIsPrinting; }
    int64_t stm_JobRelationNo() const { return iJobRelationNo; }
    const std::string& stm_JobHostName() const { return iJobHostName; }
    const std::string& stm_JobID() const { return iJobID; }
    const std::string& stm_JobDocumentName() const { return iJobDocumentName; }
    const std::string& stm_JobUserName() const { return iJobUserName; }
    const std::string& stm_JobTitle() const { return iJobTitle; }
    const std::string& stm_JobUserID() const { return iJobUserID; }
    void stm_setJobNo(int64_t jobNo) { iJobNo = jobNo; }
    void stm_setSTMJobStatus(int16_t status) { iHobnelJobStatus = status; }
    void stm_setIsPrinting(bool printing) { iIsPrinting = printing; }
    void stm_setTrueStatus(int16_t status) { iTrueStatus = status; }
    // Puts the known identifier's first bytes over the start of the job's.
    void setJobIDPrefix(std::string_view prefix);

private:
    int64_t iJobNo = 0;
    int16_t iJobStatus = 0;
    int16_t iHobnelJobStatus = 0;
    int32_t iJobControlMode = 0;
    std::string iMyHostName, iMyOSName, iMyUserName;
    bool iMyJob = false;
    bool iIsPrinting = false;
    std::string iJobHostName, iJobUserName, iJobID, iJobDocumentName, iJobTitle, iJobUserID;
    int16_t iJobType = 0;
    int16_t iTrueStatus = 0;
    int64_t iJobRelationNo = 0;
};

class STM_CheckJobInfo;

// The changes made to a display copy of a job list (jobs shown as being
// removed, the display mode, notices shown, added or removed), to be made
// again to the list it came from.
using STM_JobEdits = statora::STM_ListEdits<STM_CheckJobInfo, STM_DocInfo>;

class STM_CheckJobInfo {
public:
    STM_CheckJobInfo() = default;
    STM_CheckJobInfo(STM_CheckJobInfo&&) = default;
    STM_CheckJobInfo& operator=(STM_CheckJobInfo&&) = default;

    // Keeps the window's values (the model and SNMP access outlive this
    // object) and sets up the document information.
    void stm_setInformation(int32_t ioType, const STM_Tabrix* model, STM_SNMPControl* snmp, int32_t jobControlMode,
                            bool parvo, std::string_view hostName, std::string_view userName, std::string_view osName,
                            std::string_view queueName);
    // "TEXT_9041" and the like; may stay null.
    void setStrings(const platform::locale::LocalizedStrings* strings) { iStrings = strings; }

    // The job check of one job tick: flag 1 uses the status job list already
    // fetched, any other value fetches it first.
    void stm_checkJobInfo(int flag, int16_t endJobSetting);
    int16_t stm_JobStatusSnmpToSTM(const SNMPJobList& record) const;
    int32_t stm_GetOneJobInfo(uint32_t jobNo, STM_STMJobInfo& job);
    void stm_MakeDisplayJobList(bool rebuild);
    void stm_MakeBaseDisplayJobList();
    void stm_setDisplayMode(uint16_t mode);
    uint16_t displayMode() const { return iDispMode; }
    void stm_removeAllJobList() { iHobnelJobList.clear(); }
    void stm_removeAllDispJobList(int16_t endJobSetting);
    int32_t stm_ReadDocInfoFile(bool parvo) { return iDocInfoClass.stm_ReadDocInfoFile(parvo); }

    // The displayed list; an index outside it answers 0, NO or "".
    int16_t stm_JobListCount() const { return static_cast<int16_t>(iHobnelJobListDisplay.size()); }
    int16_t stm_JobListJobStatus(int index) const;
    int16_t stm_JobListTrueStatus(int index) const;
    bool stm_JobListIsPrinting(int index) const;
    bool stm_JobListIsMyJob(int index) const;
    int16_t stm_JobListJobType(int index) const;
    int64_t stm_JobListJobNo(int index) const;
    std::string stm_JobListDocumentName(int index) const;
    std::string stm_JobListJobTitle(int index) const;
    std::string stm_JobListDisplayUser(int index) const;
    std::string stm_JobListDisplayUserID(int index) const;
    std::string stm_JobListComputerName(int index) const;
    void stm_setJobListJobStatus(int index, int16_t status);

    STM_DocInfo& stm_DocInfoClass() { return iDocInfoClass; }
    const STM_DocInfo& stm_DocInfoClass() const { return iDocInfoClass; }
    void stm_vAddCopyJobEndWindow(int index, int64_t jobNo);
    int16_t stm_NoticesCount() const { return iDocInfoClass.stm_NoticesCount(); }
    int16_t stm_DocInfoIdfromIndex(int index) const { return iDocInfoClass.stm_DocInfoIdfromIndex(index); }
    bool stm_IsShowWindow(int index) const { return iDocInfoClass.stm_IsShowWindow(index); }
    void stm_setLastIndex(int16_t id, int16_t state) { iDocInfoClass.stm_setLastIndex(id, state); }
    const DocInfoList& stm_DocInfoList() const { return iDocInfoClass.stm_DocInfoList(); }

    const JobList& jobList() const { return iHobnelJobList; }

    // A copy of its own for the main loop: jobs and records copied, no SNMP
    // access, every change to it kept until taken.
    std::unique_ptr<STM_CheckJobInfo> stm_copyForDisplay() const;
    STM_JobEdits stm_takeEdits();
    // The changes of a display copy made to this list.
    void stm_applyEdits(const STM_JobEdits& edits);
    // A newer display copy replaces this one in place; the changes not yet
    // taken are made again to it and stay to be taken.
    void stm_replaceWithCopy(std::unique_ptr<STM_CheckJobInfo> copy);

private:
    STM_CheckJobInfo(const STM_CheckJobInfo&) = default;

    const STM_STMJobInfo* displayed(int index) const;
    bool isUnknownHost(const STM_STMJobInfo& job) const;

    const STM_Tabrix* iTabrixClass = nullptr;
    STM_DocInfo iDocInfoClass;
    int32_t iPIOXType = 0;
    STM_SNMPControl* iSNMPControl = nullptr;
    JobList iHobnelJobList;
    JobList iHobnelJobListDisplay;
    JobList iHobnelJobListTemp;
    uint16_t iDispMode = 0;
    int32_t iJobControlMode = 0;
    bool iParvoMode = false;
    std::string iMyHostName, iMyOSName, iMyUserName;
    const platform::locale::LocalizedStrings* iStrings = nullptr;
    statora::STM_EditLog<STM_CheckJobInfo> iEdits;
};

// An own document name as a non-Parvo queue sends it (Mac Japanese), for a
// system of the given encoding: shown converted only under the Mac East
// Asian encodings, else as received.
std::string ownDocumentName(const std::string& received, uint32_t systemEncoding);

// One per status window; it holds nothing.
class STM_SpoolJobInfo {};

}  // namespace statora3
