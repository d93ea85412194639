// Document-information records: read from the common store or the older
// family's file, followed to end-of-job notices and cleaned up.

#include "monitor/app/stm_doc_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "common/launch_params.h"
#include "common/preference_files.h"
#include "monitor/status/stm_tabrix.h"
#include "platform/base/unique_fd.h"
#include "platform/base/utf8_text.h"
#include "platform/core/encoding.h"
#include "platform/core/root.h"

namespace statora {

namespace {

constexpr char kDocInfoFolder[] = "/Library/Printers/VORNA/ZavadEduzero/Preferences/docInfo";
constexpr char kDocInfoSuffix[] = "docInfo";
// The older family's file is small; anything beyond this is not read.
constexpr size_t kMaxOlderFileBytes = 1 << 20;

// Stops at the terminator or after size bytes, so fields without a terminator can be read. The
// result points into the given memory and must not outlive it; null gives an empty view.
std::string_view boundedText(const char* text, size_t size)
{
    return text != nullptr ? std::string_view(text, strnlen(text, size)) : std::string_view();
}

// Reads no more than N bytes of the source, the width of the field it fills.
template <size_t N>
void setText(char (&field)[N], const char* text)
{
    platform::base::copyToField(field, boundedText(text, N));
}

// The converted text, or the bytes as they are when they do not convert.
std::string convertedOrRaw(std::string_view bytes, uint32_t from)
{
    // Text already in UTF-8 is passed on without a conversion or a check.
    if (from == platform::core::kEncodingUTF8) {
        return std::string(bytes);
    }
    return platform::core::convertText(bytes, from, platform::core::kEncodingUTF8).value_or(std::string(bytes));
}

std::string decimalText(int32_t number)
{
    return std::to_string(number);
}

// Reads fixed-width host-order values and length-prefixed texts; a read past
// the end fails and leaves the cursor where it was.
class Cursor {
public:
    // Holds a view only, so the bytes must stay alive and unchanged while the cursor and the texts
    // taken from it are in use.
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    template <class Integer>
    std::optional<Integer> integer()
    {
        // position_ never passes the end, so the subtraction cannot wrap.
        if (bytes_.size() - position_ < sizeof(Integer)) {
            return std::nullopt;
        }
        Integer value{};
        // Values follow texts of odd lengths and may lie unaligned, hence a copy rather than a
        // cast pointer.
        std::memcpy(&value, bytes_.data() + position_, sizeof value);
        position_ += sizeof value;
        return value;
    }
    std::optional<std::string_view> bytes(uint64_t length)
    {
        // Compared with the bytes left, not added to position_, since a large 64-bit length could
        // overflow the sum.
        if (length > bytes_.size() - position_) {
            return std::nullopt;
        }
        const std::string_view out = bytes_.substr(position_, static_cast<size_t>(length));
        position_ += static_cast<size_t>(length);
        return out;
    }

private:
    std::string_view bytes_;
    size_t position_ = 0;
};

// A value behind its length field, which must name the value's width.
template <class Length, class Integer>
std::optional<Integer> sizedInteger(Cursor& cursor)
{
    // On a wrong length the cursor already stands behind the length field, so the caller must give
    // up rather than try another reading. With an int64_t length and an int16_t value, the field
    // must hold 2 and ten bytes are used in total.
    const std::optional<Length> length = cursor.integer<Length>();
    if (!length || *length != static_cast<Length>(sizeof(Integer))) {
        return std::nullopt;
    }
    return cursor.integer<Integer>();
}

// A text behind its 64-bit length, which must leave room for a terminator
// in a 256-byte field.
std::optional<std::string_view> sizedText(Cursor& cursor)
{
    const std::optional<int64_t> length = cursor.integer<int64_t>();
    // The negative check has to come before the cast below, which would turn -1 into a huge
    // unsigned length.
    if (!length || *length < 0 || *length > 255) {
        return std::nullopt;
    }
    return cursor.bytes(static_cast<uint64_t>(*length));
}

std::optional<std::string> readWholeFile(const std::string& file)
{
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the
    // open from waiting on a pipe. The type is then checked on the open descriptor, so the file
    // checked is the file read.
    const platform::base::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < kMaxOlderFileBytes) {
        // A read may return less than asked, so the loop runs until the end of the file or the
        // limit. A longer file yields its first 1,048,576 bytes.
        const ssize_t got = ::read(fd.get(), buffer, std::min(sizeof buffer, kMaxOlderFileBytes - bytes.size()));
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

// Joins the parts with underscores and drops an empty part together with its underscore: "lp",
// "0012" and "docInfo" give "lp_0012_docInfo", while an empty second part gives "lp_docInfo".
std::string joinedFileName(std::string_view queue, std::string_view second, std::string_view third)
{
    std::string name(queue);
    if (!second.empty()) {
        name.append("_").append(second);
    }
    if (!third.empty()) {
        name.append("_").append(third);
    }
    return name;
}

// The first byte holds the length, 0 to 255, and the characters follow it; no terminator is
// needed.
std::string_view pascalText(const uint8_t* text)
{
    return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text + 1), text[0]) : std::string_view();
}

// Only the user's own jobs with a status other than 10 and 11 may update a record.
bool ownJobReady(const STM_STMJobInfo& job)
{
    const int16_t status = job.stm_STMJobStatus();
    return job.stm_MyJob() && status != 10 && status != 11;
}

}  // namespace

// Copies up to kDocJobIDBytes raw bytes after clearing the field, so no rest of a longer earlier
// ID remains. The ID must not lie inside iJobID, which is cleared before the text is read.
void STM_DocInfoData::stm_setJobID(const char* id)
{
    std::memset(iJobID, 0, sizeof iJobID);
    const std::string_view text = boundedText(id, kDocJobIDBytes);
    std::memcpy(iJobID, text.data(), text.size());
}

void STM_DocInfoData::stm_setDocumentName(const char* name)
{
    setText(iJobDocumentName, name);
}

void STM_DocInfoData::stm_setJobTitle(const char* title)
{
    setText(iJobTitle, title);
}

void STM_DocInfoData::stm_setJobUserID(const char* userID)
{
    setText(iJobUserID, userID);
}

void STM_DocInfoData::stm_setHostName(const char* name)
{
    setText(iHostNmae, name);
}

void STM_DocInfoData::stm_setUserName(const char* name)
{
    setText(iUserName, name);
}

STM_DocInfoModel STM_DocInfoModel::of(const STM_Tabrix& model)
{
    return {model.stm_JobMonitoringMib(), model.stm_JobCompleteIndicationType()};
}

// Sets the queue, the identity and the model settings, and drops all records. The list ID counter
// is not restarted. The printer pointer is stored without ownership, so its object must outlive
// its use here; null is allowed.
void STM_DocInfo::stm_initDocInfo(const char* queue, uint32_t ioType, int32_t jobControl, const char* host,
                                  const char* user, const STM_DocInfoModel& model, STM_PrinterJobs* printer)
{
    setText(iPrinterName, queue);
    iPIOXType = ioType;
    iJobControlMode = jobControl;
    setText(iMyHostName, host);
    setText(iMyUserName, user);
    iModel = model;
    iSNMPControl = printer;
    iDocInfoArray.clear();
}

int16_t STM_DocInfo::nextListID()
{
    // Past the 16-bit range the IDs go on at 1, skipping those still listed.
    do {
        // From 32766 the next IDs are 32767 and then 1. At least one number must be free for the
        // loop to end.
        iDocInfoNo = iDocInfoNo == INT16_MAX ? int16_t{1} : static_cast<int16_t>(iDocInfoNo + 1);
    } while (findRecord(iDocInfoNo) != nullptr);
    return iDocInfoNo;
}

// Gives the record its list ID and source flag and adds it. With the reserve bit set, a job stored
// in the printer gets a second record under its own ID; stm_setDocInfoList and endRecord tell the
// two apart by the verify flag.
void STM_DocInfo::appendRecord(STM_DocInfoData record)
{
    record.stm_setListID(nextListID());
    record.stm_setPIOXType(iPIOXType);
    record.stm_setVerifyFlag(kDocFromSource);
    iDocInfoArray.push_back(record);
    if ((iJobControlMode & kJobControlReserve) != 0 && record.stm_JobType() == kJobTypeStoredPrinter) {
        record.stm_setListID(nextListID());
        record.stm_setVerifyFlag(kDocVerifyCompanion);
        iDocInfoArray.push_back(record);
    }
}

// Takes over the stored job records and removes them from their source, so a later call does not
// add them again. With a job control mode of 0 the source is still emptied, but no records are
// made.
int32_t STM_DocInfo::stm_ReadDocInfoFile(bool olderFamily)
{
    if (olderFamily) {
        checkDirWithCreate("docInfo", nullptr);
        const std::string file = olderFamilyFile(iPrinterName, iPIOXType);
        // An empty file name means the queue name was refused, and is treated like a missing file.
        const std::optional<std::string> bytes = file.empty() ? std::nullopt : readWholeFile(file);
        if (!bytes) {
            return kNoOlderFamilyFile;
        }
        if (iJobControlMode != 0) {
            readOlderFamilyRecords(*bytes);
        }
        // The file goes after one reading even if parsing stopped early; the records read up to
        // that point stay in the list.
        return ::unlink(file.c_str()) == 0 ? 0 : kNoOlderFamilyFile;
    }

    const int32_t count = getDocInfoCount(iPrinterName, -1);
    if (iJobControlMode != 0) {
        // Stored entries are numbered from 1, so the last index equals the count.
        for (int32_t k = 1; k <= count; ++k) {
            DocInformation stored{};
            const int32_t result = readDocInformationXML(iPrinterName, -1, &stored, k);
            if (result != 0) {
                // Returns before the delete below, so the stored entries remain after a failed
                // read.
                return result;
            }
            STM_DocInfoData record;
            record.stm_setcupsJobID(stored.jobID);
            // The kind of ID must fit the comparison in stm_setDocInfoList, which goes by the same
            // model flag: the submission ID with the job monitoring MIB, else the job number as
            // decimal text.
            if (iModel.jobMonitoringMib) {
                record.stm_setJobID(std::string(boundedText(stored.submissionID, sizeof stored.submissionID)).c_str());
            } else {
                record.stm_setJobID(decimalText(stored.jobID).c_str());
            }
            const std::string name = convertedOrRaw(boundedText(stored.documentName, sizeof stored.documentName),
                                                    platform::core::kEncodingMacJapanese);
            record.stm_setDocumentName(name.c_str());
            record.stm_setJobType(stored.jobType);
            appendRecord(record);
        }
    }
    if (count > 0) {
        deleteDocInformationXML(iPrinterName, -1);
    }
    return 0;
}

// The file starts with a sized 32-bit count and a sized 16-bit value that is checked for width but
// not used. Each record holds job number, name, type and ID. With a 5-byte name and a 3-byte ID, a
// record takes 4+4, 8+5, 8+2 and 8+3 bytes, 42 in all. Returns false at the first field that does
// not fit.
bool STM_DocInfo::readOlderFamilyRecords(std::string_view bytes)
{
    Cursor cursor(bytes);
    const std::optional<int32_t> count = sizedInteger<int32_t, int32_t>(cursor);
    if (!count || !sizedInteger<int32_t, int16_t>(cursor)) {
        return false;
    }
    // The count sets no memory aside; if it is too high, the loop ends at the first failed read.
    // Zero or a negative count gives no records and still returns true.
    for (int32_t k = 0; k < *count; ++k) {
        const std::optional<int32_t> job = sizedInteger<int32_t, int32_t>(cursor);
        // Each read depends on the one before, so after a failure nothing more is read and
        // checking the last field covers all four.
        const std::optional<std::string_view> name = job ? sizedText(cursor) : std::nullopt;
        const std::optional<int16_t> type = name ? sizedInteger<int64_t, int16_t>(cursor) : std::nullopt;
        const std::optional<std::string_view> id = type ? sizedText(cursor) : std::nullopt;
        if (!id) {
            return false;
        }
        STM_DocInfoData record;
        record.stm_setcupsJobID(*job);
        record.stm_setJobID((iModel.jobMonitoringMib ? std::string(*id) : decimalText(*job)).c_str());
        record.stm_setDocumentName(convertedOrRaw(*name, platform::core::kSystemEncoding).c_str());
        record.stm_setJobType(*type);
        appendRecord(record);
    }
    return true;
}

// Adds a record for a copy job that is already in the printer. It carries the printer's job
// number, by which stm_setDocInfoList finds it on models with the job monitoring MIB.
void STM_DocInfo::stm_vAddCopyJobEndWindow(const STM_STMJobInfo& job, uint32_t printerJob)
{
    // The job is captured by value, so the kept edit does not depend on the caller's reference.
    keep([job, printerJob](STM_DocInfo& docs) { docs.stm_vAddCopyJobEndWindow(job, printerJob); });
    STM_DocInfoData record;
    record.stm_setPIOXType(iPIOXType);
    record.stm_setJobUserID(job.stm_JobUserID());
    record.stm_setJobTitle(job.stm_JobTitle());
    record.stm_setJobID(reinterpret_cast<const char*>(job.stm_JobID()));
    record.stm_setDocumentName(job.stm_JobDocumentName());
    record.stm_setHostName(job.stm_JobHostName());
    record.stm_setUserName(job.stm_JobUserName());
    record.stm_setJobNo(printerJob);
    record.stm_setJobType(kJobTypeNormal);
    record.stm_setListID(nextListID());
    record.stm_setVerifyFlag(kDocCopyJob);
    iDocInfoArray.push_back(record);
}

// Settles a record whose job has ended. Without notices it is marked finished, and
// stm_CreateDocIifoList removes it. With notices, the sheet count decides between success and
// error.
void STM_DocInfo::endRecord(STM_DocInfoData& record, const STM_STMJobInfo& job, bool noticesOn)
{
    // Must come first, because a count of 0 sheets resets the job type below.
    if (record.stm_JobType() == kJobTypeStoredPrinter) {
        record.stm_setVerifyJobPrintEnd(true);
    }
    if (!noticesOn) {
        record.stm_setLastStatus(kDocFinished);
        return;
    }
    const int64_t number = record.stm_VerifyFlag() == kDocCopyJob ? record.stm_JobNo() : job.stm_JobNo();
    // Stays 0 without a printer object, and the job then counts as failed.
    uint32_t sheets = 0;
    if (iSNMPControl != nullptr) {
        iSNMPControl->GetTotalSheets(static_cast<uint32_t>(number), &sheets);
    }
    if (sheets == 0) {
        record.stm_setJobType(kJobTypeNormal);
        record.stm_setIsJobErr(true);
    } else {
        record.stm_setIsJobErr(false);
    }
    record.stm_setSucceeded(static_cast<int32_t>(sheets));
    record.stm_setLastStatus(kDocNoticePending);
    // A stored job with 4 sheets and true status 3 drops its own notice here. With 0 sheets its
    // type is already normal, so the condition fails and the record reports the error itself.
    if (record.stm_JobType() == kJobTypeStoredPrinter && record.stm_VerifyFlag() == kDocFromSource &&
        job.stm_TrueStatus() == 3) {
        // The companion record gives the notice of the printed verify job.
        record.stm_setLastStatus(kDocFinished);
    }
}

// Brings the records up to date with the printer's job list in one round: match records to jobs,
// count rounds for those not seen, then rebuild the notices. With clearAll the jobs are ignored
// and every listed or new record is settled at once.
void STM_DocInfo::stm_setDocInfoList(bool clearAll, const STM_JobList& jobs, int16_t noticesOn)
{
    const bool notices = noticesOn != 0;
    if (clearAll) {
        for (STM_DocInfoData& record : iDocInfoArray) {
            if (record.stm_LastStatus() == kDocListed) {
                if (notices) {
                    record.stm_setLastStatus(kDocNoticePending);
                    // A value of -1 marks a job whose outcome is not known, as opposed to a sheet
                    // count from endRecord.
                    record.stm_setSucceeded(-1);
                    record.stm_setJobType(kJobTypeNormal);
                    record.stm_setIsJobErr(true);
                } else {
                    record.stm_setLastStatus(kDocFinished);
                }
            } else if (record.stm_LastStatus() == kDocNew) {
                record.stm_setLastStatus(kDocFinished);
            }
        }
        stm_CreateDocIifoList();
        return;
    }

    for (STM_DocInfoData& record : iDocInfoArray) {
        // Set again only by a matching own job in this round; the loop further down counts the
        // records still false.
        record.stm_setStatus(false);
        for (const auto& job : jobs) {
            const std::string_view jobID = boundedText(reinterpret_cast<const char*>(job->stm_JobID()), 256);
            bool matches = false;
            if (iModel.jobMonitoringMib) {
                // Only the first kDocJobIDBytes are compared, since stm_setJobID stores no more
                // than that.
                matches = record.stm_VerifyFlag() != kDocCopyJob
                              ? jobID.substr(0, kDocJobIDBytes) ==
                                    boundedText(record.stm_JobID(), 256).substr(0, kDocJobIDBytes)
                              : job->stm_JobNo() == record.stm_JobNo();
            } else {
                // Without the MIB either the document name or the ID is enough, so two jobs with
                // the same name both match the record and the later one in the list has the last
                // word.
                matches = std::string_view(job->stm_JobDocumentName()) == record.stm_DocumentName() ||
                          jobID == record.stm_JobID();
            }
            if (!matches || !ownJobReady(*job)) {
                continue;
            }
            record.stm_setStatus(true);
            record.stm_setJobTitle(job->stm_JobTitle());
            record.stm_setJobUserID(job->stm_JobUserID());
            // Title and user are still refreshed, but the state stays, so a notice already raised
            // is not raised again and one already shown does not come back.
            if (record.stm_LastStatus() == kDocNoticePending || record.stm_LastStatus() == kDocNoticeShown) {
                continue;
            }
            record.stm_setHostName(iMyHostName);
            record.stm_setUserName(iMyUserName);
            const int16_t trueStatus = job->stm_TrueStatus();
            // True status 3 ends any job. Status 5 ends only the source record of a stored job,
            // while its companion keeps waiting for 3.
            const bool ended = trueStatus == 3 || (record.stm_JobType() == kJobTypeStoredPrinter &&
                                                   record.stm_VerifyFlag() == kDocFromSource && trueStatus == 5);
            if (ended) {
                endRecord(record, *job, notices);
            } else {
                record.stm_setLastStatus(job->stm_STMJobStatus() == 4 ? kDocFinished : kDocListed);
            }
        }
    }

    for (STM_DocInfoData& record : iDocInfoArray) {
        // New records are not counted, so a job that has not yet reached the printer can wait any
        // number of rounds. Pending and shown notices are left alone too.
        if (record.stm_Status() || (record.stm_LastStatus() != kDocListed && record.stm_LastStatus() != kDocFinished)) {
            continue;
        }
        record.stm_setPrintTime(record.stm_PrintTime() + 1);
        // The comparison is strict: the first missed round that acts is the one raising the count
        // to kMissingTicks + 1.
        if (record.stm_PrintTime() > kMissingTicks) {
            if (notices) {
                record.stm_setLastStatus(kDocNoticePending);
                record.stm_setSucceeded(-1);
                record.stm_setJobType(kJobTypeNormal);
            } else {
                record.stm_setLastStatus(kDocFinished);
            }
        }
    }
    stm_CreateDocIifoList();
}

// Closes each update: limits the pending notices, removes finished records and recomputes
// iNoticesCount and iLastDocInfoId.
void STM_DocInfo::stm_CreateDocIifoList()
{
    keep([](STM_DocInfo& docs) { docs.stm_CreateDocIifoList(); });
    const auto pending = [](const STM_DocInfoData& record) { return record.stm_LastStatus() == kDocNoticePending; };
    auto count = std::count_if(iDocInfoArray.begin(), iDocInfoArray.end(), pending);
    if (iModel.jobCompleteIndicationType != 0) {
        // New records are appended, so this walk gives up the oldest notices first. With two more
        // than kMaxNotices, the first two pending records are marked finished. It has to run
        // before the removal below, which takes them out.
        for (STM_DocInfoData& record : iDocInfoArray) {
            if (count <= kMaxNotices) {
                break;
            }
            if (pending(record)) {
                record.stm_setLastStatus(kDocFinished);
                --count;
            }
        }
    }
    iNoticesCount = static_cast<int16_t>(count);
    iLastDocInfoId = 0;
    std::erase_if(iDocInfoArray, [](const STM_DocInfoData& record) { return record.stm_LastStatus() == kDocFinished; });
    // The last hit wins, so the ID is that of the newest pending notice, or 0 if there is none.
    for (const STM_DocInfoData& record : iDocInfoArray) {
        if (pending(record)) {
            iLastDocInfoId = record.stm_ListID();
        }
    }
}

// The pointer leads into the vector and is valid only until a record is added or removed. An
// unknown ID gives null.
STM_DocInfoData* STM_DocInfo::findRecord(int16_t id)
{
    const auto found = std::find_if(iDocInfoArray.begin(), iDocInfoArray.end(),
                                    [id](const STM_DocInfoData& record) { return record.stm_ListID() == id; });
    return found != iDocInfoArray.end() ? &*found : nullptr;
}

const STM_DocInfoData* STM_DocInfo::stm_DocInfoData(int16_t id) const
{
    // The cast only shares the lookup; nothing is changed, and the caller gets a const pointer.
    return const_cast<STM_DocInfo*>(this)->findRecord(id);
}

// An unknown ID changes nothing. The notice count and last ID are not recomputed here;
// stm_CreateDocIifoList does that.
void STM_DocInfo::stm_RemoveDocInfoList(int16_t id)
{
    keep([id](STM_DocInfo& docs) { docs.stm_RemoveDocInfoList(id); });
    const auto found = std::find_if(iDocInfoArray.begin(), iDocInfoArray.end(),
                                    [id](const STM_DocInfoData& record) { return record.stm_ListID() == id; });
    if (found != iDocInfoArray.end()) {
        iDocInfoArray.erase(found);
    }
}

void STM_DocInfo::stm_RemoveAllDocIifoList()
{
    // Records still being followed stay; only notices pending or shown are removed.
    keep([](STM_DocInfo& docs) { docs.stm_RemoveAllDocIifoList(); });
    std::erase_if(iDocInfoArray, [](const STM_DocInfoData& record) {
        return record.stm_LastStatus() == kDocNoticePending || record.stm_LastStatus() == kDocNoticeShown;
    });
}

// Returns a separate copy of the records that starts keeping its edits. Its printer pointer is
// cleared, so the copy never asks the printer for sheet counts.
STM_DocInfo STM_DocInfo::stm_copyForDisplay() const
{
    STM_DocInfo copy = *this;
    copy.iSNMPControl = nullptr;
    copy.iEdits.startKeeping();
    return copy;
}

// Turns a zero-based position into a list ID, which stays valid when positions shift after a
// removal. A position outside the list gives 0, an ID that nextListID does not hand out when it
// wraps.
int16_t STM_DocInfo::stm_DocInfoIdfromIndex(int16_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < iDocInfoArray.size()
               ? iDocInfoArray[static_cast<size_t>(index)].stm_ListID()
               : int16_t{0};
}

// Takes a position, not a list ID. A notice already shown gives false, as does a position outside
// the list.
bool STM_DocInfo::stm_IsShowWindow(int16_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < iDocInfoArray.size() &&
           iDocInfoArray[static_cast<size_t>(index)].stm_LastStatus() == kDocNoticePending;
}

// Goes by list ID, not by position, and sets the record's last status. A record set to
// kDocFinished here disappears at the next stm_CreateDocIifoList.
void STM_DocInfo::stm_setLastIndex(int16_t id, int16_t state)
{
    keep([id, state](STM_DocInfo& docs) { docs.stm_setLastIndex(id, state); });
    if (STM_DocInfoData* record = findRecord(id)) {
        record->stm_setLastStatus(state);
    }
}

// Writes a length byte and up to 255 characters without a terminator, so out must have room for
// 256 bytes. "lp", "0012" and "docInfo" give 15 followed by the 15 characters.
void STM_DocInfo::stm_docInfoFileName(const char* queue, const uint8_t* digits, const uint8_t* third, uint8_t* out)
{
    const std::string name = joinedFileName(boundedText(queue, 256), pascalText(digits), pascalText(third));
    const size_t length = std::min<size_t>(name.size(), 255);
    out[0] = static_cast<uint8_t>(length);
    std::memcpy(out + 1, name.data(), length);
}

void STM_DocInfo::stm_setFileName(const char* name, const char* second, const char* third, char* out, size_t size)
{
    // Without this check size - 1 would wrap to a huge value and the terminator would land outside
    // the buffer.
    if (size == 0) {
        return;
    }
    const std::string joined =
        joinedFileName(boundedText(name, 256), boundedText(second, 256), boundedText(third, 256));
    // The cut counts bytes and keeps one for the terminator: a size of 8 leaves the first 7 bytes
    // of the joined name.
    const size_t length = std::min(joined.size(), size - 1);
    std::memcpy(out, joined.data(), length);
    out[length] = '\0';
}

std::string STM_DocInfo::olderFamilyFile(const char* queue, uint32_t ioType)
{
    // The queue name becomes a file name in the folder, never a path.
    const std::string_view name = boundedText(queue, 256);
    // Refuses empty names, names with a leading dot, which covers "." and "..", and names with a
    // slash. The empty result tells stm_ReadDocInfoFile that there is no file.
    if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos) {
        return {};
    }
    char digits[8];
    // The remainder keeps the number to four digits, which fit the buffer with the terminator: 12
    // becomes "0012" and 12345 becomes "2345".
    std::snprintf(digits, sizeof digits, "%04u", ioType % 10000);
    return platform::core::path(kDocInfoFolder) + "/" + joinedFileName(name, digits, kDocInfoSuffix);
}

}  // namespace statora
