#pragma once
// The document-information records of one status window: the records the
// job filter left for the jobs it sent (STM_DocInfoData), followed through
// the merged job list until their jobs end, when they become end-of-job
// notices (STM_DocInfo).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "monitor/app/stm_display_copy.h"
#include "monitor/app/stm_snmp_control.h"

namespace statora {

class STM_Tabrix;

// The merged job list; the display list and the tab share its jobs.
using STM_JobList = std::vector<std::shared_ptr<STM_STMJobInfo>>;

// States of a record.
enum : int16_t {
    kDocNew = 0,
    kDocListed = 1,
    kDocNoticePending = 2,
    kDocFinished = 3,
    kDocNoticeShown = 4,
};

// Origins of a record.
enum : int16_t {
    kDocFromSource = 1,
    kDocVerifyCompanion = 2,
    kDocCopyJob = 3,
};

// Bytes of a job ID that are copied and compared.
inline constexpr size_t kDocJobIDBytes = 93;

class STM_DocInfoData {
public:
    int32_t stm_cupsJobID() const { return icupsJobID; }
    const char* stm_JobID() const { return iJobID; }
    const char* stm_DocumentName() const { return iJobDocumentName; }
    const char* stm_JobTitle() const { return iJobTitle; }
    int16_t stm_JobType() const { return iJobType; }
    const char* stm_JobUserID() const { return iJobUserID; }
    int16_t stm_LastStatus() const { return iLastStatus; }
    bool stm_Status() const { return iStatus; }
    const char* stm_HostName() const { return iHostNmae; }
    const char* stm_UserName() const { return iUserName; }
    int32_t stm_Succeeded() const { return iSucceeded; }
    uint64_t stm_PrintTime() const { return iPrintTime; }
    bool stm_IsJobErr() const { return iIsJobErr; }
    bool stm_IsVerifyJobPrintEnd() const { return iIsVerifyJobPrintEnd; }
    int16_t stm_VerifyFlag() const { return iVerifyFlag; }
    int64_t stm_JobNo() const { return iJobNo; }
    int16_t stm_ListID() const { return iID; }

    void stm_setcupsJobID(int32_t id) { icupsJobID = id; }
    // The first kDocJobIDBytes bytes of the ID, up to its terminator.
    void stm_setJobID(const char* id);
    // Texts are cut to their 256-byte fields on a character boundary; null
    // gives an empty text.
    void stm_setDocumentName(const char* name);
    void stm_setJobTitle(const char* title);
    void stm_setJobType(int16_t type) { iJobType = type; }
    void stm_setJobUserID(const char* userID);
    void stm_setPIOXType(uint32_t type) { iPIOXType = static_cast<int16_t>(type); }
    void stm_setLastStatus(int16_t state) { iLastStatus = state; }
    void stm_setStatus(bool found) { iStatus = found; }
    void stm_setHostName(const char* name);
    void stm_setUserName(const char* name);
    void stm_setSucceeded(int32_t sheets) { iSucceeded = sheets; }
    void stm_setPrintTime(uint64_t ticks) { iPrintTime = ticks; }
    void stm_setIsJobErr(bool error) { iIsJobErr = error; }
    void stm_setVerifyJobPrintEnd(bool ended) { iIsVerifyJobPrintEnd = ended; }
    void stm_setVerifyFlag(int16_t flag) { iVerifyFlag = flag; }
    void stm_setJobNo(int64_t number) { iJobNo = number; }
    void stm_setListID(int16_t id) { iID = id; }

private:
    int32_t icupsJobID = 0;
    char iJobID[256] = {};
    char iJobDocumentName[256] = {};
    char iJobTitle[256] = {};
    int16_t iJobType = 0;
    char iJobUserID[256] = {};
    int16_t iPIOXType = 0;
    int16_t iLastStatus = 0;
    bool iStatus = false;
    char iHostNmae[256] = {};
    char iUserName[256] = {};
    int32_t iSucceeded = 0;
    uint64_t iPrintTime = 0;
    bool iIsJobErr = false;
    bool iIsVerifyJobPrintEnd = false;
    int16_t iVerifyFlag = 0;
    int64_t iJobNo = 0;
    int16_t iID = 0;
};

// What the records need to know of the model.
struct STM_DocInfoModel {
    bool jobMonitoringMib = false;
    // Not 0: one end-of-job window shows every notice.
    int16_t jobCompleteIndicationType = 0;

    static STM_DocInfoModel of(const STM_Tabrix& model);
};

class STM_DocInfo {
public:
    // Notices one end-of-job window keeps at most.
    static constexpr int16_t kMaxNotices = 30;
    // Job ticks a listed job may be missing before its record ends.
    static constexpr uint64_t kMissingTicks = 3;
    // A change made to a copy, to be made again to the records it came from.
    using Edit = STM_EditLog<STM_DocInfo>::Edit;

    // Names are cut to their 256-byte fields; printer may be null (no sheet
    // counts) and must outlive this object.
    void stm_initDocInfo(const char* queue, uint32_t ioType, int32_t jobControl, const char* host, const char* user,
                         const STM_DocInfoModel& model, STM_PrinterJobs* printer);

    // Takes the printer's new records from the common store, or from the
    // older family's file.
    int32_t stm_ReadDocInfoFile(bool olderFamily);
    void stm_setDocInfoList(bool clearAll, const STM_JobList& jobs, int16_t noticesOn);
    void stm_vAddCopyJobEndWindow(const STM_STMJobInfo& job, uint32_t printerJob);
    void stm_CreateDocIifoList();
    void stm_RemoveDocInfoList(int16_t id);
    void stm_RemoveAllDocIifoList();

    const std::vector<STM_DocInfoData>& stm_DocInfoList() const { return iDocInfoArray; }
    int16_t stm_LastDocInfoId() const { return iLastDocInfoId; }
    int16_t stm_NoticesCount() const { return iNoticesCount; }
    // Null for an ID not in the list.
    const STM_DocInfoData* stm_DocInfoData(int16_t id) const;
    // 0 for a position outside the list.
    int16_t stm_DocInfoIdfromIndex(int16_t index) const;
    bool stm_IsShowWindow(int16_t index) const;
    void stm_setLastIndex(int16_t id, int16_t state);

    // A copy for the main loop: no printer, and the changes made to it
    // (notices shown, added or removed) kept until taken.
    STM_DocInfo stm_copyForDisplay() const;
    std::vector<Edit> stm_takeEdits() { return iEdits.take(); }

    // The older family's file name: the queue, then "_" and the digits and
    // "_" and the third part when they are not empty; each part
    // length-prefixed, the result cut at 255 bytes.
    static void stm_docInfoFileName(const char* queue, const uint8_t* digits, const uint8_t* third, uint8_t* out);
    // The same as a terminated string into size bytes.
    static void stm_setFileName(const char* name, const char* second, const char* third, char* out, size_t size);
    // The older family's file of the queue.
    static std::string olderFamilyFile(const char* queue, uint32_t ioType);

    // Reads the older family's file content into records; false where a
    // length field or a length past the data ends the reading (the records
    // before it are kept).
    bool readOlderFamilyRecords(std::string_view bytes);

private:
    STM_DocInfoData* findRecord(int16_t id);
    int16_t nextListID();
    // A record of the source, with its verify companion when there is one.
    void appendRecord(STM_DocInfoData record);
    void endRecord(STM_DocInfoData& record, const STM_STMJobInfo& job, bool noticesOn);

    STM_DocInfoModel iModel;
    char iPrinterName[256] = {};
    uint32_t iPIOXType = 0;
    int32_t iJobControlMode = 0;
    char iMyHostName[256] = {};
    char iMyUserName[256] = {};
    std::vector<STM_DocInfoData> iDocInfoArray;
    int16_t iLastDocInfoId = 0;
    int16_t iNoticesCount = 0;
    int16_t iDocInfoNo = 0;
    STM_PrinterJobs* iSNMPControl = nullptr;
    STM_EditLog<STM_DocInfo> iEdits;

    void keep(Edit edit) { iEdits.keep(std::move(edit)); }
};

}  // namespace statora
