// The older monitor's document information: taking the records, following
// them through the job list, and the notices they become.

#include "monitor/older/stm_doc_info.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include "common/launch_params.h"
#include "common/preference_files.h"
#include "monitor/older/results.h"
#include "monitor/older/stm_job_info.h"
#include "monitor/older/stm_tabrix.h"
#include "platform/core/clock.h"
#include "platform/core/encoding.h"
#include "platform/core/root.h"

namespace statora3 {

namespace {

namespace core = platform::core;

// Size of the fixed text fields, terminator included: cut() keeps at most 255 bytes, while a text
// block of the Parvo file may bring up to 256.
constexpr size_t kTextField = 256;
constexpr const char* kParvoFolder = "/Library/Printers/VORNA/ZavadEduzero/Preferences/docInfo";
// Reserve jobs can get a second record in append() and have their own end rule in follow().
constexpr int16_t kReserveJob = 4;
// Also overwrites a record's earlier type when its job is lost or its sheet count stays 0.
constexpr int16_t kErrorJob = 1;
// Monitor states of jobs that no longer count for the document information.
constexpr int16_t kGoneStates[] = {10, 11};

// Limits by bytes, not characters: a text of 300 bytes keeps its first 255, and a shorter one is
// unchanged.
std::string cut(std::string_view text)
{
    return std::string(text.substr(0, kTextField - 1));
}

// The text up to its terminator within the field.
template <size_t N>
std::string fieldText(const char (&field)[N])
{
    // A field filled to its last byte without a terminator is still read within its bounds,
    // because strnlen stops at N.
    return std::string(field, ::strnlen(field, N));
}

// Builds the text for stm_setVerifyTime. gmtime_r gives UTC, which is what makes the fixed "+0000"
// true; with a four-digit year the text has 25 characters and fits the buffer.
std::string nowDescription()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[40] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

// Reads the Parvo family's file: length-prefixed blocks in host order.
// Every length is checked against its field and what is left of the file.
class BlockReader {
public:
    explicit BlockReader(std::string bytes) : bytes_(std::move(bytes)) {}

    // The next block's bytes, when its length prefix (of `prefix` bytes)
    // and the block fit the file and the length fits `field`.
    std::optional<std::string_view> block(size_t prefix, size_t field)
    {
        // at_ stays at or below the size, so the subtraction cannot wrap.
        if (bytes_.size() - at_ < prefix) {
            return std::nullopt;
        }
        uint64_t length = 0;
        if (prefix == 4) {
            uint32_t small = 0;
            // Copied rather than cast, because a prefix may lie at an unaligned place in the file.
            std::memcpy(&small, bytes_.data() + at_, 4);
            length = small;
        } else {
            // Any prefix other than 4 is read as eight bytes, so callers must pass 4 or 8.
            std::memcpy(&length, bytes_.data() + at_, 8);
        }
        at_ += prefix;
        // The length is compared with what is left instead of being added to at_, since a huge
        // 8-byte length could overflow the sum. On failure at_ already stands behind the prefix,
        // no longer at the start of a block, so the caller has to stop reading.
        if (length > field || length > bytes_.size() - at_) {
            return std::nullopt;
        }
        // The view points into bytes_, so it is valid only while the reader lives and is not
        // moved.
        const std::string_view out(bytes_.data() + at_, static_cast<size_t>(length));
        at_ += static_cast<size_t>(length);
        return out;
    }

private:
    std::string bytes_;
    size_t at_ = 0;
};

template <typename T>
T number(std::string_view bytes)
{
    // Starting from zero makes an empty block read as 0 and leaves the bytes a short block does
    // not fill at zero.
    T value{};
    std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
    return value;
}

}  // namespace

void STM_DocInfoData::stm_setJobID(std::string_view id)
{
    // Cut to the compared length first and then at the first NUL. Without a NUL, find() gives npos
    // and the whole piece is kept.
    id = id.substr(0, kJobIDCompared);
    iJobID = std::string(id.substr(0, id.find('\0')));
}

void STM_DocInfoData::stm_setDocumentName(std::string_view name)
{
    // The name may be a view of a whole file block, so what follows a NUL inside it is dropped
    // before the length is limited.
    iJobDocumentName = cut(name.substr(0, name.find('\0')));
}

void STM_DocInfoData::stm_setJobTitle(std::string_view title)
{
    iJobTitle = cut(title);
}

void STM_DocInfoData::stm_setJobUserID(std::string_view id)
{
    iJobUserID = cut(id);
}

void STM_DocInfoData::stm_setHostName(std::string_view name)
{
    iHostNmae = cut(name);
}

void STM_DocInfoData::stm_setUserName(std::string_view name)
{
    iUserName = cut(name);
}

void STM_DocInfoData::stm_setVerifyTime(std::string_view text, uint64_t millis)
{
    iVerifyTime = cut(text);
    // The time limit in stm_setDocInfoList works with milliseconds, so the text never has to be
    // parsed back.
    iVerifyMillis = millis;
}

// Must run before records are read: the readers need the printer name, I/O type and control mode
// set here. The model and the SNMP control are borrowed and either may be null. Old records are
// dropped, but iDocInfoNo is not reset, so new list IDs go on from the last one.
void STM_DocInfo::stm_initDocInfo(std::string_view printerName, uint32_t ioType, int32_t jobControlMode,
                                  std::string_view hostName, std::string_view userName, const STM_Tabrix* model,
                                  STM_SNMPControl* snmp)
{
    iPrinterName = cut(printerName);
    iPIOXType = ioType;
    iJobControlMode = jobControlMode;
    iMyHostName = cut(hostName);
    iMyUserName = cut(userName);
    iTabrixClass = model;
    iSNMPControl = snmp;
    iDocInfoArray.clear();
}

bool STM_DocInfo::jobMonitoringMib() const
{
    // Without a model the records are handled as for a printer without the Job Monitoring MIB.
    return iTabrixClass != nullptr && iTabrixClass->stm_JobMonitoringMib();
}

// Joins the parts with underscores: "Queue", "0004" and "docInfo" give "Queue_0004_docInfo". The
// third part counts only when the second is not empty; otherwise it is ignored.
std::string STM_DocInfo::stm_setFileName(std::string_view name, std::string_view second, std::string_view third)
{
    std::string out(name);
    if (!second.empty()) {
        out += "_";
        out += second;
        if (!third.empty()) {
            out += "_";
            out += third;
        }
    }
    return out;
}

// Gives a Pascal string: one length byte, then the text. The text is limited to 255 bytes because
// the length byte cannot hold more; "Queue" comes out as the byte 5 followed by its five letters.
std::string STM_DocInfo::stm_docInfoFileName(std::string_view name, std::string_view second, std::string_view third)
{
    std::string text = stm_setFileName(name, second, third);
    text.resize(std::min<size_t>(text.size(), 255));
    return static_cast<char>(text.size()) + text;
}

std::string STM_DocInfo::parvoFilePath(std::string_view printerName, uint32_t ioType)
{
    char type[16] = {};
    // At least four digits, zero-filled, so I/O type 4 becomes "0004". Sixteen bytes also hold the
    // ten digits of the largest uint32_t.
    std::snprintf(type, sizeof type, "%04u", ioType);
    return core::path(std::string(kParvoFolder) + "/" + stm_setFileName(printerName, type, "docInfo"));
}

// Adds the record of one sent job, and for some reserve jobs a second one that is followed
// separately. With the Job Monitoring MIB the record is known by the given identifier; otherwise
// jobID is ignored and the job number, written in decimal, takes its place, so number 57 is stored
// as "57".
void STM_DocInfo::append(int64_t jobNo, std::string_view jobID, std::string_view documentName, int16_t jobType)
{
    auto record = std::make_shared<STM_DocInfoData>();
    if (jobMonitoringMib()) {
        record->stm_setJobID(jobID);
    } else {
        char number[24] = {};
        std::snprintf(number, sizeof number, "%-d", static_cast<int>(jobNo));
        record->stm_setJobID(number);
    }
    record->stm_setJobNo(jobNo);
    record->stm_setDocumentName(documentName);
    record->stm_setJobType(jobType);
    record->stm_setListID(++iDocInfoNo);
    record->stm_setPIOXType(static_cast<int16_t>(iPIOXType));
    record->stm_setVerifyFlag(kVerifyOrdinary);
    iDocInfoArray.push_back(record);
    // Two records let one reserve job give two notices: the ordinary record ends when the job is
    // held, the kVerifyReserve one when it is completed. See follow().
    if ((iJobControlMode & 4) != 0 && jobType == kReserveJob) {
        // Copied after the fields above are set, so the second record differs only in its list ID,
        // verify time and verify flag.
        auto verify = std::make_shared<STM_DocInfoData>(*record);
        verify->stm_setListID(++iDocInfoNo);
        verify->stm_setVerifyTime(nowDescription(), core::clock().nowMillis());
        verify->stm_setVerifyFlag(kVerifyReserve);
        iDocInfoArray.push_back(std::move(verify));
    }
}

int32_t STM_DocInfo::stm_ReadDocInfoFile(bool parvo)
{
    // The name becomes a file name: one that could lead out of its folder
    // names no printer of ours.
    if (iPrinterName.empty() || iPrinterName.find('/') != std::string::npos || iPrinterName == "." ||
        iPrinterName == "..") {
        return kNoDocInfoFile;
    }
    return parvo ? readParvoFile() : readStore();
}

// Takes the records once: the file is removed after reading, even when it was cut short, and the
// result is 0. The layout is a count block, a second block whose content is not used, then number,
// name, type and identifier for each job.
int32_t STM_DocInfo::readParvoFile()
{
    checkDirWithCreate("docInfo", nullptr);
    const std::string path = parvoFilePath(iPrinterName, iPIOXType);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return kNoDocInfoFile;
    }
    // With control mode 0 no job is followed, since stm_checkJobInfo returns at once, so waiting
    // records are discarded unread instead of being picked up later.
    if (iJobControlMode == 0) {
        file.close();
        std::remove(path.c_str());
        return 0;
    }
    BlockReader reader(std::string(std::istreambuf_iterator<char>(file), {}));
    file.close();
    const std::optional<std::string_view> countBlock = reader.block(4, sizeof(int32_t));
    // SIZE_MAX sets no field limit for the skipped block; it still has to fit the rest of the
    // file.
    if (countBlock && reader.block(4, SIZE_MAX)) {
        const int32_t count = number<int32_t>(*countBlock);
        // A count of zero or less reads nothing, and one larger than the file really holds ends at
        // the first block that fails.
        for (int32_t i = 0; i < count; ++i) {
            // Each block is read only if the one before it succeeded, so testing the identifier
            // alone tells whether all four were read. The number has a 4-byte length prefix, the
            // other three have 8-byte ones.
            const std::optional<std::string_view> jobNo = reader.block(4, sizeof(int32_t));
            const std::optional<std::string_view> name = jobNo ? reader.block(8, kTextField) : std::nullopt;
            const std::optional<std::string_view> type = name ? reader.block(8, sizeof(int16_t)) : std::nullopt;
            const std::optional<std::string_view> id = type ? reader.block(8, kTextField) : std::nullopt;
            if (!id) {
                break;
            }
            // Sent in the system encoding, which is UTF-8: kept as it is.
            append(number<int32_t>(*jobNo), *id, *name, number<int16_t>(*type));
        }
    }
    std::remove(path.c_str());
    return 0;
}

// Appends the stored records and then deletes them, so they are taken once. Store indexes start at
// 1, not 0.
int32_t STM_DocInfo::readStore()
{
    const char* queue = iPrinterName.c_str();
    const int32_t count = getDocInfoCount(queue, -1);
    if (iJobControlMode == 0) {
        if (count > 0) {
            deleteDocInformationXML(queue, -1);
        }
        return 0;
    }
    for (int32_t index = 1; index <= count; ++index) {
        DocInformation record{};
        // An error returns before the delete below, so the store keeps its entries; records
        // appended up to then stay in the list.
        if (const int32_t result = readDocInformationXML(queue, -1, &record, index); result != 0) {
            return result;
        }
        const std::string sent = fieldText(record.documentName);
        // The stored name is read as Mac Japanese; when it does not convert, the bytes are kept as
        // they were sent.
        const std::string name =
            core::convertText(sent, core::kEncodingMacJapanese, core::kSystemEncoding).value_or(sent);
        append(record.jobID, fieldText(record.submissionID), name, record.jobType);
    }
    if (count > 0) {
        deleteDocInformationXML(queue, -1);
    }
    return 0;
}

// Turns a record into the notice of a job that did not end normally. The count of -1 makes the
// notice window show its substitute text instead of a number of sheets.
void STM_DocInfo::makeErrorNotice(STM_DocInfoData& record)
{
    record.stm_setSucceeded(-1);
    record.stm_setJobType(kErrorJob);
    record.stm_setLastStatus(kNoticeToShow);
}

// Decides whether a listed job is the one a record stands for. Jobs of other users and jobs in a
// gone state are refused first.
bool STM_DocInfo::matches(const STM_DocInfoData& record, const STM_STMJobInfo& job) const
{
    if (!job.stm_MyJob() || std::ranges::find(kGoneStates, job.stm_STMJobStatus()) != std::end(kGoneStates)) {
        return false;
    }
    if (jobMonitoringMib()) {
        // Records added from the job list were made with the printer's job number, so that number
        // identifies them directly.
        if (record.stm_VerifyFlag() == kVerifyFromJobList) {
            return record.stm_JobNo() == job.stm_JobNo();
        }
        // Only the first kJobIDCompared characters count, the same stretch that setJobIDPrefix
        // writes into a job.
        const auto compared = [](const std::string& id) { return std::string_view(id).substr(0, kJobIDCompared); };
        return compared(record.stm_JobID()) == compared(job.stm_JobID());
    }
    // Either match is enough here, so two jobs with the same document name both match one record,
    // and follow() then runs for each of them.
    return record.stm_DocumentName() == job.stm_JobDocumentName() || record.stm_JobID() == job.stm_JobID();
}

// Moves a record on by the state of its job: still running, stopped, or ended and worth a notice.
void STM_DocInfo::follow(STM_DocInfoData& record, const STM_STMJobInfo& job, bool noticesOn)
{
    record.stm_setStatus(true);
    record.stm_setJobTitle(job.stm_JobTitle());
    record.stm_setJobUserID(job.stm_JobUserID());
    // A notice already made is left alone; otherwise a finished job that stays listed would be
    // asked for its sheets and shown again in each round.
    if (record.stm_LastStatus() == kNoticeToShow || record.stm_LastStatus() == kNoticeShownAlone) {
        return;
    }
    record.stm_setHostName(iMyHostName);
    record.stm_setUserName(iMyUserName);
    const int16_t trueStatus = job.stm_TrueStatus();
    const bool reserve = record.stm_JobType() == kReserveJob;
    // Still under way unless completed, with one exception: for the ordinary record of a reserve
    // job, being held already counts as its end.
    if (trueStatus != kJobCompleted &&
        !(reserve && record.stm_VerifyFlag() == kVerifyOrdinary && trueStatus == kJobHeld)) {
        record.stm_setLastStatus(job.stm_STMJobStatus() == kJobStopped ? kNoticeDropped : kNoticeFollowed);
        return;
    }
    if (reserve) {
        // Exempts the record from the time limit in stm_setDocInfoList.
        record.stm_setVerifyJobPrintEnd(true);
    }
    if (!noticesOn) {
        record.stm_setLastStatus(kNoticeDropped);
        return;
    }
    uint32_t sheets = 0;
    const int64_t jobNo = record.stm_VerifyFlag() == kVerifyFromJobList ? record.stm_JobNo() : job.stm_JobNo();
    if (iSNMPControl != nullptr) {
        iSNMPControl->GetTotalSheets(static_cast<uint32_t>(jobNo), &sheets);
    }
    // Without a client the count stays 0 as well, so both cases become an error notice. The
    // reserve test further down uses the value taken before the type is overwritten here.
    if (sheets == 0) {
        record.stm_setJobType(kErrorJob);
        record.stm_setIsJobErr(true);
    }
    // Limited so that a count above INT32_MAX does not turn negative, which the window would take
    // for a missing count.
    record.stm_setSucceeded(static_cast<int32_t>(std::min<uint32_t>(sheets, INT32_MAX)));
    record.stm_setLastStatus(kNoticeToShow);
    // The ordinary record had its turn when the job was held; the notice at completion belongs to
    // the kVerifyReserve record.
    if (reserve && record.stm_VerifyFlag() == kVerifyOrdinary && trueStatus == kJobCompleted) {
        record.stm_setLastStatus(kNoticeDropped);
    }
}

// Runs once per check. When the printer is lost, records being followed become error notices or
// are dropped, and new ones are dropped; otherwise records are matched with the jobs, then checked
// for missing jobs and for the time limit.
void STM_DocInfo::stm_setDocInfoList(bool lost, const JobList& jobs, bool noticesOn)
{
    if (lost) {
        for (const std::shared_ptr<STM_DocInfoData>& record : iDocInfoArray) {
            if (record->stm_LastStatus() == kNoticeFollowed) {
                if (noticesOn) {
                    makeErrorNotice(*record);
                    record->stm_setIsJobErr(true);
                } else {
                    record->stm_setLastStatus(kNoticeDropped);
                }
            } else if (record->stm_LastStatus() == kNoticeNew) {
                record->stm_setLastStatus(kNoticeDropped);
            }
        }
    } else {
        for (const std::shared_ptr<STM_DocInfoData>& record : iDocInfoArray) {
            // Cleared before matching and set again by follow(), so afterwards a false value means
            // that no listed job matched in this round.
            record->stm_setStatus(false);
            for (const std::shared_ptr<STM_STMJobInfo>& job : jobs) {
                if (matches(*record, *job)) {
                    follow(*record, *job, noticesOn);
                }
            }
        }
        for (const std::shared_ptr<STM_DocInfoData>& record : iDocInfoArray) {
            const int16_t state = record->stm_LastStatus();
            // A kNoticeNew record is not counted, so a job that has not yet appeared at the
            // printer does not end here.
            if (record->stm_Status() || (state != kNoticeFollowed && state != kNoticeDropped)) {
                continue;
            }
            // Counts the rounds without a match: three are tolerated and the fourth makes the
            // error notice. The count is not cleared when the job turns up again, so the missed
            // rounds need not follow one another.
            record->stm_setPrintTime(record->stm_PrintTime() + 1);
            if (record->stm_PrintTime() > 3) {
                if (noticesOn) {
                    makeErrorNotice(*record);
                } else {
                    record->stm_setLastStatus(kNoticeDropped);
                }
            }
        }
        if ((iJobControlMode & 4) != 0) {
            const uint64_t now = core::clock().nowMillis();
            for (const std::shared_ptr<STM_DocInfoData>& record : iDocInfoArray) {
                const std::optional<uint64_t> made = record->verifyMillis();
                // The test for now > *made comes first because the times are unsigned: after a
                // clock set back, the difference would wrap to a huge age.
                if (made && now > *made && now - *made > kVerifyLimitMillis && !record->stm_VerifyJobPrintEnd()) {
                    record->stm_setLastStatus(kNoticeDropped);
                }
            }
        }
    }
    // Has to come last, since it removes the records dropped above and renews the count and the
    // last ID from the final states.
    stm_CreateDocIifoList();
}

void STM_DocInfo::stm_vAddCopyJobEndWindow(const STM_STMJobInfo& job, int64_t jobNo)
{
    // The edit holds its own copy of the job, so it can be repeated on another STM_DocInfo after
    // this job is gone.
    iEdits.keep([job, jobNo](STM_DocInfo& docs) { docs.stm_vAddCopyJobEndWindow(job, jobNo); });
    auto record = std::make_shared<STM_DocInfoData>();
    record->stm_setPIOXType(static_cast<int16_t>(iPIOXType));
    record->stm_setJobUserID(job.stm_JobUserID());
    record->stm_setJobTitle(job.stm_JobTitle());
    record->stm_setJobID(job.stm_JobID());
    record->stm_setDocumentName(job.stm_JobDocumentName());
    record->stm_setHostName(job.stm_JobHostName());
    record->stm_setUserName(job.stm_JobUserName());
    record->stm_setJobNo(jobNo);
    record->stm_setJobType(kErrorJob);
    record->stm_setListID(++iDocInfoNo);
    record->stm_setVerifyFlag(kVerifyFromJobList);
    iDocInfoArray.push_back(std::move(record));
}

// Brings the list, the notice count and the last ID into line with the record states. Needed after
// states change or records are removed, because the window reads the count and the ID without
// recomputing them.
void STM_DocInfo::stm_CreateDocIifoList()
{
    iEdits.keep([](STM_DocInfo& docs) { docs.stm_CreateDocIifoList(); });
    const auto toShow = [](const std::shared_ptr<STM_DocInfoData>& r) { return r->stm_LastStatus() == kNoticeToShow; };
    if (iTabrixClass != nullptr && iTabrixClass->stm_JobCompleteIndicationType() != 0) {
        auto excess = std::ranges::count_if(iDocInfoArray, toShow) - kMaxNotices;
        // New records go to the back, so walking from the front drops the oldest notices; with two
        // more than kMaxNotices, the first two go.
        for (auto it = iDocInfoArray.begin(); excess > 0 && it != iDocInfoArray.end(); ++it) {
            if (toShow(*it)) {
                (*it)->stm_setLastStatus(kNoticeDropped);
                --excess;
            }
        }
    }
    // Counted after the oldest were dropped, so the count matches what can be shown.
    iNoticesCount = static_cast<int16_t>(std::ranges::count_if(iDocInfoArray, toShow));
    std::erase_if(iDocInfoArray, [](const auto& r) { return r->stm_LastStatus() == kNoticeDropped; });
    // Searched from the back for the newest notice. An ID of 0 tells the window that there is
    // none.
    const auto last = std::find_if(iDocInfoArray.rbegin(), iDocInfoArray.rend(), toShow);
    iLastDocInfoId = last != iDocInfoArray.rend() ? (*last)->stm_ListID() : 0;
}

// Leaves the notice count and last ID as they were; stm_beforEndJobWindow calls
// stm_CreateDocIifoList afterwards for that reason.
void STM_DocInfo::stm_RemoveDocInfoList(int16_t id)
{
    iEdits.keep([id](STM_DocInfo& docs) { docs.stm_RemoveDocInfoList(id); });
    std::erase_if(iDocInfoArray, [id](const auto& r) { return r->stm_ListID() == id; });
}

void STM_DocInfo::stm_RemoveAllDocIifoList()
{
    iEdits.keep([](STM_DocInfo& docs) { docs.stm_RemoveAllDocIifoList(); });
    // Takes out notices only; records whose jobs are still being followed stay.
    std::erase_if(iDocInfoArray, [](const auto& r) {
        return r->stm_LastStatus() == kNoticeToShow || r->stm_LastStatus() == kNoticeShownAlone;
    });
}

// Null when no record has the ID. The record belongs to the list, so the pointer must not be kept
// past a call that may remove it.
STM_DocInfoData* STM_DocInfo::stm_DocInfoData(int16_t id)
{
    const auto found = std::ranges::find_if(iDocInfoArray, [id](const auto& r) { return r->stm_ListID() == id; });
    return found != iDocInfoArray.end() ? found->get() : nullptr;
}

int16_t STM_DocInfo::stm_DocInfoIdfromIndex(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= iDocInfoArray.size()) {
        return 0;
    }
    return iDocInfoArray[static_cast<size_t>(index)]->stm_ListID();
}

bool STM_DocInfo::stm_IsShowWindow(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= iDocInfoArray.size()) {
        return false;
    }
    // A notice marked kNoticeShownAlone is already on screen and does not ask for a window again.
    return iDocInfoArray[static_cast<size_t>(index)]->stm_LastStatus() == kNoticeToShow;
}

void STM_DocInfo::stm_setLastIndex(int16_t id, int16_t state)
{
    iEdits.keep([id, state](STM_DocInfo& docs) { docs.stm_setLastIndex(id, state); });
    if (STM_DocInfoData* record = stm_DocInfoData(id)) {
        record->stm_setLastStatus(state);
    }
}

STM_DocInfo STM_DocInfo::stm_copyForDisplay() const
{
    STM_DocInfo copy = *this;
    // Without the control, follow() on the copy cannot ask the printer for sheets.
    copy.iSNMPControl = nullptr;
    copy.iEdits.startKeeping();
    // Copying the object copies just the shared pointers, so at this point both lists still hold
    // the same records; the copied array is handed over for that reason.
    statora::stm_copyShared<STM_DocInfoData>({&copy.iDocInfoArray});
    return copy;
}

}  // namespace statora3
