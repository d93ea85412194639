#pragma once
// The printer's side of the job list: STM_SNMPControl holds the window's
// connection to the printer's job MIB (the class library's object) and its
// copy of the printer's job list; STM_STMJobInfo is one job as the monitor
// shows it, from the printer's record or from a spooler job. Both live on
// the window's printer-I/O worker.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "monitor/app/stm_cups_access.h"
#include "platform/locale/localized_strings.h"
#include "snmp/snmp_control.h"
#include "snmp/snmp_list.h"

namespace statora {

class STM_Tabrix;

// Job-control bits of a model.
enum : int32_t {
    kJobControlSNMP = 1,
    kJobControlSpooler = 2,
    kJobControlReserve = 4,
    kJobControlPassword = 8,
};

// I/O types of a printer connection.
enum : int16_t {
    kIOTypeLocal = 3,
    kIOTypeNetwork = 4,
    kIOTypeLocal2 = 13,
    kIOTypeNetwork2 = 14,
};

// Results of the job side.
inline constexpr int32_t kNoJobConnection = -1;    // no library object, or no printer
inline constexpr int32_t kRecordWithoutHost = -1;  // a printer record with neither host nor OS name
inline constexpr int32_t kNoOlderFamilyFile = -1;  // the older family's file could not be read or removed

// What the connection needs to know of the model.
struct STM_JobMibModel {
    bool jobMonitoringMib = false;
    bool ipv6Support = false;
    bool jobNameMibMode = false;
    uint32_t printerID = 0;

    static STM_JobMibModel of(const STM_Tabrix& model);
};

// The printer's side of the job list and the document records: its job
// list, one job's details, job numbers by ID and sheet counts.
class STM_PrinterJobs {
public:
    virtual ~STM_PrinterJobs() = default;
    // Re-reads the printer's job list.
    virtual void GetThreadStatusJobList() = 0;
    virtual int32_t count() const = 0;
    // Null for an index outside the list.
    virtual const SNMPStatusJobList* StatusListAtIndex(int32_t i) const = 0;
    // 0, or the failure.
    virtual int32_t GetJobInfo(uint32_t job, SNMPJobList* info) = 0;
    // Leaves the number as it is when the printer has none.
    virtual void GetJobNumber(char* jobID, uint32_t* number) = 0;
    virtual void GetTotalSheets(uint32_t job, uint32_t* sheets) = 0;
};

class STM_SNMPControl : public STM_PrinterJobs {
public:
    STM_SNMPControl();
    ~STM_SNMPControl() override;
    STM_SNMPControl(const STM_SNMPControl&) = delete;
    STM_SNMPControl& operator=(const STM_SNMPControl&) = delete;

    // Opens the library object for the queue. True means failure. The
    // entity name is not used.
    bool stm_OpenConnection(int16_t ioType, const STM_Tabrix& model, int32_t jobControl, const char* queue,
                            const char* entity, bool olderFamily);
    bool stm_OpenConnection(int16_t ioType, const STM_JobMibModel& model, int32_t jobControl, const char* queue,
                            const char* entity, bool olderFamily);
    void stm_SNMPClose();
    bool isOpen() const { return iSNMPControl != nullptr; }
    // The transport of the open object.
    bool stm_IsUDP() const { return iIsUDP; }
    bool stm_IsXIO() const { return iIsXIO; }

    // Copies source without its '#' characters into destination (size
    // bytes, always terminated when size > 0) and returns the terminator's
    // position. A null source gives an empty text.
    static char* stm_strCopy1(char* destination, size_t size, const char* source);

    // Without a connection: an empty list, -1 for details, numbers and
    // sheets untouched.
    void GetThreadStatusJobList() override;
    int32_t count() const override;
    const SNMPStatusJobList* StatusListAtIndex(int32_t i) const override;
    int32_t GetJobInfo(uint32_t job, SNMPJobList* info) override;
    void GetJobNumber(char* jobID, uint32_t* number) override;
    void GetTotalSheets(uint32_t job, uint32_t* sheets) override;
    int32_t SNMPJobCancel(uint32_t job);
    void SNMPJobControl(uint32_t job, uint32_t operation);
    void SNMPJobCollationRequest(uint32_t job, uint32_t* copies, uint32_t set, uint32_t index);
    void SNMPGetRelationJobNo(uint32_t hostJob, uint32_t* job);
    void SNMPGetControlSupport(uint32_t index, uint32_t* support);
    void SNMPDoBJCCommand(uint32_t command);
    void Immediately();
    void SetInterval(int32_t seconds);

private:
    std::unique_ptr<SNMPControl> iSNMPControl;
    bool iIsUDP = false;
    bool iIsXIO = false;
    std::unique_ptr<SNMPList> iCurrentList;
};

// Job types.
enum : int16_t {
    kJobTypeNormal = 1,
    kJobTypeStored = 2,
    kJobTypeStoredSpooler = 3,
    kJobTypeStoredPrinter = 4,
    kJobTypePassword = 5,
};

class STM_STMJobInfo {
public:
    // Names longer than their 256-byte fields are cut on a character
    // boundary; null gives an empty name.
    void stm_STMJobInfo(int32_t jobControl, const char* host, const char* osName, const char* user);
    // Fills the job from the printer's record; -1 (only the own-job flag
    // cleared) when the record has neither host nor OS name. "TEXT_9041"
    // of strings names an unknown host or user.
    int32_t stm_setSTMJobList(const SNMPJobList& record, int16_t status, bool olderFamily,
                              const platform::locale::LocalizedStrings& strings);
    void stm_JobInfoWithSpoolData(const STM_SpoolJobData& spool);

    int32_t stm_cupsJobId() const { return icupsJobId; }
    int64_t stm_JobNo() const { return iJobNo; }
    int16_t stm_JobStatus() const { return iJobStatus; }
    int16_t stm_STMJobStatus() const { return iHobnelJobStatus; }
    const char* stm_JobHostName() const { return iJobHostName; }
    const uint8_t* stm_JobID() const { return iJobID; }
    const char* stm_JobDocumentName() const { return iJobDocumentName; }
    const char* stm_JobUserName() const { return iJobUserName; }
    const char* stm_JobTitle() const { return iJobTitle; }
    const char* stm_JobUserID() const { return iJobUserID; }
    bool stm_MyJob() const { return iMyJob; }
    bool stm_IsPrinting() const { return iIsPrinting; }
    int16_t stm_JobType() const { return iJobType; }
    int16_t stm_TrueStatus() const { return iTrueStatus; }
    int64_t stm_STMJobStatusReasons1() const { return iJobStatusReasons1; }
    int64_t stm_JobRelationNo() const { return iJobRelationNo; }

    void stm_setcupsJobId(int32_t id) { icupsJobId = id; }
    void stm_setJobNo(int64_t number) { iJobNo = number; }
    void stm_setSTMJobStatus(int16_t status) { iHobnelJobStatus = status; }
    void stm_setIsPrinting(bool printing) { iIsPrinting = printing; }
    void stm_setTrueStatus(int16_t status) { iTrueStatus = status; }
    // Writes the bytes over the start of the job ID (at most 255 of them).
    void stm_overlayJobID(std::string_view bytes);

private:
    bool reserveOrPassword() const { return (iJobControlMode & (kJobControlReserve | kJobControlPassword)) != 0; }

    int32_t icupsJobId = -1;
    int64_t iJobNo = 0;
    int16_t iJobStatus = 0;
    int16_t iHobnelJobStatus = 0;
    int32_t iJobControlMode = 0;
    char iMyHostName[256] = {};
    char iMyOSName[256] = {};
    char iMyUserName[256] = {};
    bool iMyJob = false;
    bool iIsPrinting = false;
    char iJobHostName[256] = {};
    char iJobUserName[256] = {};
    uint8_t iJobID[256] = {};
    char iJobDocumentName[256] = {};
    char iJobTitle[256] = {};
    char iJobUserID[256] = {};
    int16_t iJobType = 0;
    int16_t iTrueStatus = 0;
    int64_t iJobRelationNo = 0;
    int64_t iJobStatusReasons1 = 0;
};

}  // namespace statora
