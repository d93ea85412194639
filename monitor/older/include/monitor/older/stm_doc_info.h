#pragma once
// Document information of the older monitor: a record per document this
// computer sent, followed through the printer's job list until the job has
// finished, then offered as an end-of-job notice.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/app/stm_display_copy.h"

namespace statora3 {

class STM_Tabrix;
class STM_SNMPControl;
class STM_STMJobInfo;

using JobList = std::vector<std::shared_ptr<STM_STMJobInfo>>;

// Notice states.
enum : int16_t {
    kNoticeNew = 0,
    kNoticeFollowed = 1,
    kNoticeToShow = 2,
    kNoticeDropped = 3,
    kNoticeShownAlone = 4,
};

// Verify flags.
enum : int16_t {
    kVerifyOrdinary = 1,
    kVerifyReserve = 2,
    kVerifyFromJobList = 3,
};

// Job identifiers are compared over this many bytes.
inline constexpr size_t kJobIDCompared = 93;
// A reserve job's verification record is given up this long after it was made.
inline constexpr uint64_t kVerifyLimitMillis = 600'000;
// Notices the one-window form keeps.
inline constexpr int kMaxNotices = 30;

class STM_DocInfoData {
public:
    int32_t stm_cupsJobID() const { return icupsJobID; }
    int64_t stm_JobNo() const { return iJobNo; }
    int16_t stm_ListID() const { return iID; }
    const std::string& stm_JobID() const { return iJobID; }
    const std::string& stm_DocumentName() const { return iJobDocumentName; }
    const std::string& stm_JobTitle() const { return iJobTitle; }
    int16_t stm_JobType() const { return iJobType; }
    const std::string& stm_JobUserID() const { return iJobUserID; }
    const std::string& stm_HostName() const { return iHostNmae; }
    const std::string& stm_UserName() const { return iUserName; }
    int16_t stm_PIOXType() const { return iPIOXType; }
    int32_t stm_Succeeded() const { return iSucceeded; }
    bool stm_Status() const { return iStatus; }
    int16_t stm_LastStatus() const { return iLastStatus; }
    int16_t stm_VerifyFlag() const { return iVerifyFlag; }
    bool stm_IsJobErr() const { return iIsJobErr; }
    uint64_t stm_PrintTime() const { return iPrintTime; }
    const std::string& stm_VerifyTime() const { return iVerifyTime; }
    bool stm_VerifyJobPrintEnd() const { return iIsVerifyJobPrintEnd; }
    // Platform-clock time of a verification record.
    std::optional<uint64_t> verifyMillis() const { return iVerifyMillis; }

    void stm_setcupsJobID(int32_t id) { icupsJobID = id; }
    void stm_setJobNo(int64_t jobNo) { iJobNo = jobNo; }
    void stm_setListID(int16_t id) { iID = id; }
    // Keeps the identifier's first compared bytes.
    void stm_setJobID(std::string_view id);
    // Texts are cut at 255 bytes.
    void stm_setDocumentName(std::string_view name);
    void stm_setJobTitle(std::string_view title);
    void stm_setJobUserID(std::string_view id);
    void stm_setHostName(std::string_view name);
    void stm_setUserName(std::string_view name);
    void stm_setVerifyTime(std::string_view text, uint64_t millis);
    void stm_setJobType(int16_t type) { iJobType = type; }
    void stm_setPIOXType(int16_t type) { iPIOXType = type; }
    void stm_setLastStatus(int16_t state) { iLastStatus = state; }
    void stm_setStatus(bool matched) { iStatus = matched; }
    void stm_setSucceeded(int32_t sheets) { iSucceeded = sheets; }
    void stm_setPrintTime(uint64_t passes) { iPrintTime = passes; }
    void stm_setVerifyJobPrintEnd(bool seen) { iIsVerifyJobPrintEnd = seen; }
    void stm_setVerifyFlag(int16_t flag) { iVerifyFlag = flag; }
    void stm_setIsJobErr(bool error) { iIsJobErr = error; }

private:
    int32_t icupsJobID = 0;
    std::string iJobID;
    std::string iJobDocumentName;
    std::string iJobTitle;
    int16_t iJobType = 0;
    std::string iJobUserID;
    int16_t iPIOXType = 0;
    int16_t iLastStatus = 0;
    bool iStatus = false;
    std::string iHostNmae;
    std::string iUserName;
    int32_t iSucceeded = 0;
    std::string iVerifyTime;
    std::optional<uint64_t> iVerifyMillis;
    uint64_t iPrintTime = 0;
    bool iIsJobErr = false;
    bool iIsVerifyJobPrintEnd = false;
    int16_t iVerifyFlag = 0;
    int64_t iJobNo = 0;
    int16_t iID = 0;
};

using DocInfoList = std::vector<std::shared_ptr<STM_DocInfoData>>;

class STM_DocInfo {
public:
    // A change made to a display copy, to be made again to its source.
    using Edit = statora::STM_EditLog<STM_DocInfo>::Edit;

    STM_DocInfo() = default;
    STM_DocInfo(STM_DocInfo&&) = default;
    STM_DocInfo& operator=(STM_DocInfo&&) = default;

    // The model and the SNMP access outlive the list; either may be null.
    void stm_initDocInfo(std::string_view printerName, uint32_t ioType, int32_t jobControlMode,
                         std::string_view hostName, std::string_view userName, const STM_Tabrix* model,
                         STM_SNMPControl* snmp);
    // Takes the records the printing side left for this printer: 0, -1 when
    // there is no Parvo file (or no usable printer name), else the store's
    // failure.
    int32_t stm_ReadDocInfoFile(bool parvo);
    // Follows the records through the printer's job list; `lost` when the
    // list could not be had.
    void stm_setDocInfoList(bool lost, const JobList& jobs, bool noticesOn);
    void stm_vAddCopyJobEndWindow(const STM_STMJobInfo& job, int64_t jobNo);
    void stm_CreateDocIifoList();
    void stm_RemoveDocInfoList(int16_t id);
    void stm_RemoveAllDocIifoList();
    // Null for an unknown identifier.
    STM_DocInfoData* stm_DocInfoData(int16_t id);
    // 0 for an index outside the list.
    int16_t stm_DocInfoIdfromIndex(int index) const;
    bool stm_IsShowWindow(int index) const;
    void stm_setLastIndex(int16_t id, int16_t state);
    const DocInfoList& stm_DocInfoList() const { return iDocInfoArray; }
    int16_t stm_LastDocInfoId() const { return iLastDocInfoId; }
    int16_t stm_NoticesCount() const { return iNoticesCount; }

    // A copy for the main loop: its own records, no SNMP access, and the
    // changes made to it (notices shown, added or removed) kept until taken.
    STM_DocInfo stm_copyForDisplay() const;
    std::vector<Edit> stm_takeEdits() { return iEdits.take(); }

    // The name, then "_" and the second text when it is not empty, then "_"
    // and the third when both are not empty.
    static std::string stm_setFileName(std::string_view name, std::string_view second, std::string_view third);
    // The same, length-prefixed and cut at 255 bytes.
    static std::string stm_docInfoFileName(std::string_view name, std::string_view second, std::string_view third);
    // The Parvo family's file for a printer and I/O type (a file-system path).
    static std::string parvoFilePath(std::string_view printerName, uint32_t ioType);

private:
    // Only display copies are made (the job list's with it): records are
    // never shared between lists.
    friend class STM_CheckJobInfo;
    STM_DocInfo(const STM_DocInfo&) = default;

    int32_t readParvoFile();
    int32_t readStore();
    void append(int64_t jobNo, std::string_view jobID, std::string_view documentName, int16_t jobType);
    bool matches(const STM_DocInfoData& record, const STM_STMJobInfo& job) const;
    void follow(STM_DocInfoData& record, const STM_STMJobInfo& job, bool noticesOn);
    static void makeErrorNotice(STM_DocInfoData& record);
    bool jobMonitoringMib() const;

    const STM_Tabrix* iTabrixClass = nullptr;
    std::string iPrinterName;
    uint32_t iPIOXType = 0;
    int32_t iJobControlMode = 0;
    std::string iMyHostName;
    std::string iMyUserName;
    DocInfoList iDocInfoArray;
    int16_t iLastDocInfoId = 0;
    int16_t iNoticesCount = 0;
    int16_t iDocInfoNo = 0;
    STM_SNMPControl* iSNMPControl = nullptr;
    statora::STM_EditLog<STM_DocInfo> iEdits;
};

}  // namespace statora3
