#pragma once
// The monitor's access to the jobs waiting in the local scheduler: their
// options (STM_CupsAccess, STM_CupsOption) and the spooler jobs of one
// queue (STM_SpoolJobInfo, STM_SpoolJobData).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/printcore/scheduler.h"

namespace statora {

// Option codes of the job attributes the monitor reads.
enum : int32_t {
    kOptionJobId = 10000,
    kOptionMachineName = 10001,
    kOptionUserName = 10002,
    kOptionJobName = 10003,
    kOptionReserveJobMode = 10004,
    kOptionReserveJobUserName = 10005,
    kOptionReserveJobJobName = 10006,
    kOptionPasswordUserName = 10007,
    kOptionPasswordJobName = 10008,
    kOptionReserveJobSwitch = 10009,
    kOptionPasswordPrint = 10010,
    kOptionLongPrinterName = 11000,
};

// IPP statuses of the access object's own failures, and the listing's
// limit: a last error at or above kListingFailed is a failure.
inline constexpr int32_t kListingFailed = 7;
inline constexpr int32_t kNoConnection = 0x502;
inline constexpr int32_t kNoResponse = 0x400;

// One attribute of a job.
class STM_CupsOption {
public:
    // A null argument leaves the value as it is.
    void stm_setOpName(const char* name);
    void stm_setStringValue(const char* value);
    void stm_setIntValue(int32_t value) { intValue = value; }
    // NULL until set; owned by the option.
    const char* stm_getOpName() const { return opName ? opName->c_str() : nullptr; }
    const char* stm_getStringValue() const { return stringValue ? stringValue->c_str() : nullptr; }
    int32_t stm_getIntValue() const { return intValue; }

private:
    std::optional<std::string> opName;
    int32_t intValue = 0;
    std::optional<std::string> stringValue;
};

using STM_CupsOptionList = std::vector<STM_CupsOption>;

class STM_CupsAccess {
public:
    // Rebuilds the job list from the scheduler's active jobs (of the queue
    // on OS 10.5.x, of every queue otherwise). The listing's last error:
    // below kListingFailed success, else failure with the list unchanged.
    int64_t stm_MakeJobOptionList(const char* queue);
    // Appends the options of one job's attributes; 0.
    int32_t stm_MakeJobOptionListSub(const std::vector<platform::printcore::JobAttribute>& attributes);
    // Option codes (0 for other names): the names from OS 10.5 on, and the
    // older ones.
    static int32_t stm_needsOption2(const char* name);
    static int32_t stm_needsOption(const char* name);
    int32_t stm_cupsLastError() const { return last_error; }
    // One option list per job, in the scheduler's order.
    const std::vector<STM_CupsOptionList>& stm_JobList() const { return iJobList; }
    // One job's attributes; nullopt (last error set) on failure.
    std::optional<std::vector<platform::printcore::JobAttribute>> stm_ippGetJobAttribute(const char* queue,
                                                                                         int32_t jobId);
    // Opens the scheduler connection once and keeps it. False (last error
    // kNoResponse without a queue name, kNoConnection without scheduler)
    // on failure.
    bool stm_cupsServerConnect(const char* queue);
    // Cancels the spooler job. 0, or the scheduler's IPP status; a job that
    // is not among the active jobs is IPP's not-found.
    static int64_t stm_spoolJobCancelWithCupsJobid(int32_t jobId, const char* queue);

private:
    std::optional<platform::printcore::Scheduler> cups_server;
    int32_t last_error = 0;
    std::vector<STM_CupsOptionList> iJobList;
};

// One spooler job of the window's queue.
class STM_SpoolJobData {
public:
    int32_t stm_getCupsJobId() const { return iCupsJobId; }
    uint64_t stm_getJobID() const { return iJobID; }
    const char* stm_getHostName() const { return iHostName.data(); }
    const char* stm_getUserName() const { return iUserName.data(); }
    int16_t stm_getJobType() const { return iJobType; }
    const char* stm_getReserveUserName() const { return iReserveUserName.data(); }
    const char* stm_getReserveJobName() const { return iReserveJobName.data(); }
    const uint8_t* stm_getSubmissionID() const { return iSubmissionID.data(); }
    const char* stm_getDocumentName() const { return iDocumentName.data(); }
    int16_t stm_getJobStatus() const { return iJobStatus; }
    int32_t stm_getIsReserveJob() const { return iIsReserveJob; }
    int32_t stm_getIsPasswordJob() const { return iIsPasswordJob; }

    void stm_setCupsJobId(int32_t id) { iCupsJobId = id; }
    void stm_setJobID(uint64_t id) { iJobID = id; }
    void stm_setJobStatus(int16_t status) { iJobStatus = status; }
    // Texts are cut to their field on a UTF-8 character boundary (63 or
    // 255 bytes); NULL gives an empty text.
    void stm_setHostName(const char* text);
    void stm_setUserName(const char* text);
    void stm_setReserveUserName(const char* text);
    void stm_setReserveJobName(const char* text);
    void stm_setDocumentName(const char* text);
    // 128 bytes, copied whole.
    void stm_setSubmissionID(const uint8_t* id);
    // Decimal text: 1 gives type 3, 2 gives 4, 3 gives 2, 4 gives 5, any
    // other 1.
    void stm_setJobType(const char* text);
    void stm_setIsReserveJob(const char* text);
    void stm_setIsPasswordJob(const char* text);

private:
    int32_t iCupsJobId = 0;
    uint64_t iJobID = 0;
    std::array<char, 64> iHostName{};
    std::array<char, 64> iUserName{};
    int16_t iJobType = 0;
    std::array<char, 256> iReserveUserName{};
    std::array<char, 256> iReserveJobName{};
    std::array<uint8_t, 128> iSubmissionID{};
    std::array<char, 256> iDocumentName{};
    int16_t iJobStatus = 10;
    int32_t iIsReserveJob = 0;
    int32_t iIsPasswordJob = 0;
};

// The spooler jobs of one queue, rebuilt on each spooler poll.
class STM_SpoolJobInfo {
public:
    std::vector<STM_SpoolJobData>& stm_getSpoolJobList() { return iSpoolJobList; }
    // Rebuilds the list with the jobs of the queue (of every queue for
    // NULL), supplies reports and unnamed jobs left out. The listing's
    // result (stm_MakeJobOptionList); the list is empty on failure.
    int32_t stm_MakeSpoolJobList(const char* queue);

private:
    std::vector<STM_SpoolJobData> iSpoolJobList;
    STM_CupsAccess icupsAccess;
};

}  // namespace statora
