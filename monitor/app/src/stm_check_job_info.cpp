// The job list: the merge of printer, spooler and document records on each
// job tick, and the ordered and display lists.

#include "monitor/app/stm_check_job_info.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "monitor/status/stm_tabrix.h"
#include "platform/base/utf8_text.h"

namespace statora {

namespace {

// Merges the printer's job list, the spooler's jobs and the document records into iHobnelJobList,
// then builds from it an ordered list and the filtered list for display. The three lists share
// their job objects, so a status changed through one shows in the others. stm_setInformation has
// to come before a merge, as it supplies the connection, model, job-control mode and names. A
// display copy works without the printer connection and keeps its changes as edits, which
// stm_applyEdits repeats on the list they are meant for.
constexpr char kUnknownKey[] = "TEXT_9041";
constexpr uint32_t kReasonPrinting = 0x1000;

// These two statuses mark a job as still the spooler's: the merge then keeps or drops it by the
// spooler's list and not by the printer's.
bool inSpooler(int16_t status)
{
    return status == kJobSpooled || status == kJobSpoolCancelled;
}

// A null text gives an empty field, and strnlen never reads beyond N bytes of the source.
template <size_t N>
void setName(char (&field)[N], const char* text)
{
    platform::base::copyToField(field, text != nullptr ? std::string_view(text, strnlen(text, N)) : std::string_view());
}

}  // namespace

void STM_CheckJobInfo::stm_setInformation(uint32_t ioType, const STM_Tabrix& model, STM_PrinterJobs* printer,
                                          int32_t jobControl, bool olderFamily, const char* host, const char* user,
                                          const char* osName, const char* queue,
                                          const platform::locale::LocalizedStrings& strings)
{
    stm_setInformation(ioType, STM_DocInfoModel::of(model), printer, jobControl, olderFamily, host, user, osName, queue,
                       strings);
}

// The printer pointer is kept, not owned, and may be null, which the merge treats as a printer
// without jobs. The document information is set up last, from the host and user names as stored
// here, so both sides compare the same, possibly shortened, names.
void STM_CheckJobInfo::stm_setInformation(uint32_t ioType, const STM_DocInfoModel& model, STM_PrinterJobs* printer,
                                          int32_t jobControl, bool olderFamily, const char* host, const char* user,
                                          const char* osName, const char* queue,
                                          const platform::locale::LocalizedStrings& strings)
{
    iPIOXType = ioType;
    iModel = model;
    iSNMPControl = printer;
    iJobControlMode = jobControl;
    iParvoMode = olderFamily;
    setName(iMyHostName, host);
    setName(iMyUserName, user);
    setName(iMyOSName, osName);
    iStrings = strings;
    iDocInfoClass.stm_initDocInfo(queue, ioType, jobControl, iMyHostName, iMyUserName, model, printer);
}

// The two kinds of model number their states differently: 4 is a held job in the first table but a
// completed one in the second.
int16_t STM_CheckJobInfo::stm_JobStatusSnmpToSTM(const SNMPJobList& record) const
{
    const int16_t state = record.JobStatus;
    if (iModel.jobMonitoringMib) {
        // The cancel bit is tested before the state and wins over it: state 5 with the bit set is
        // cancelling, even with the printing reason present.
        if ((record.JobAttr2Value & 1) != 0) {
            return kJobCancelling;
        }
        switch (state) {
        case 5:
            // State 5 covers both cases and only the reason bit tells them apart: reasons 0x1000
            // give printing, 0 gives waiting.
            return (record.JobStatusReasons1 & kReasonPrinting) != 0 ? kJobPrinting : kJobWaiting;
        case 3:
            return kJobWaiting;
        case 9:
            return kJobCompleted;
        case 6:
        case 7:
        case 8:
            return kJobCancelled;
        case 4:
            return kJobHeld;
        default:
            return kJobOther;
        }
    }
    switch (state) {
    case 0:
        return kJobWaiting;
    case 1:
        return kJobPrinting;
    case 4:
        return kJobCompleted;
    case 20:
    case 36:
    case 512:
        return kJobCancelled;
    case 128:
        return kJobHeld;
    default:
        return kJobOther;
    }
}

// Reads one job from the printer into job and returns 0 on success. Without a connection, or when
// the read fails, job is left as it was.
int32_t STM_CheckJobInfo::stm_GetOneJobInfo(uint32_t printerJob, STM_STMJobInfo& job)
{
    if (iSNMPControl == nullptr) {
        return kNoJobConnection;
    }
    SNMPJobList record{};
    const int32_t read = iSNMPControl->GetJobInfo(printerJob, &record);
    if (read != 0) {
        return read;
    }
    const int32_t result = job.stm_setSTMJobList(record, stm_JobStatusSnmpToSTM(record), iParvoMode, iStrings);
    if (result != 0) {
        return result;
    }
    // The record's ID, as the printer knows it, gives the job its full ID.
    for (const STM_DocInfoData& document : iDocInfoClass.stm_DocInfoList()) {
        // One byte longer than the longest ID and zeroed, so the copy is terminated even when the
        // document's ID fills its whole field.
        char id[kDocJobIDBytes + 1] = {};
        std::memcpy(id, document.stm_JobID(), strnlen(document.stm_JobID(), kDocJobIDBytes));
        uint32_t number = 0;
        iSNMPControl->GetJobNumber(id, &number);
        if (number == job.stm_JobNo()) {
            job.stm_overlayJobID(std::string_view(document.stm_JobID(), kDocJobIDBytes));
            break;
        }
    }
    return result;
}

// A null entry is skipped. Without a connection no job counts as listed, so a merge under spooler
// control then drops the jobs that are not on the spooler's side.
bool STM_CheckJobInfo::inPrinterList(int64_t number) const
{
    if (iSNMPControl == nullptr) {
        return false;
    }
    for (int32_t i = 0; i < iSNMPControl->count(); ++i) {
        const SNMPStatusJobList* entry = iSNMPControl->StatusListAtIndex(i);
        if (entry != nullptr && entry->JobNo == number) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<STM_STMJobInfo> STM_CheckJobInfo::newJob() const
{
    auto job = std::make_shared<STM_STMJobInfo>();
    job->stm_STMJobInfo(iJobControlMode, iMyHostName, iMyOSName, iMyUserName);
    return job;
}

// One merge: refresh the printer's list (unless refresh is 1), match the spooler's jobs to it,
// update and add jobs, drop those whose source is gone, and rebuild the display if something
// changed. Unless job control is off, the caller's spoolJobs is emptied.
void STM_CheckJobInfo::stm_checkJobInfo(int32_t refresh, std::vector<STM_SpoolJobData>& spoolJobs, int16_t noticesOn,
                                        int16_t displayMode, int16_t reserveMode)
{
    if (iJobControlMode == 0) {
        iSpoolJobList = spoolJobs;
        return;
    }
    iSpoolJobList = std::move(spoolJobs);
    spoolJobs.clear();
    if (refresh != 1 && iSNMPControl != nullptr) {
        iSNMPControl->GetThreadStatusJobList();
    }
    const int32_t printerCount = iSNMPControl != nullptr ? iSNMPControl->count() : 0;
    // A new display or reserve mode counts as a change by itself, since the display list is
    // rebuilt only when changed is set.
    bool changed = displayMode != static_cast<int16_t>(iDispMode) || reserveMode != static_cast<int16_t>(iReserveMode);
    iDispMode = static_cast<uint16_t>(displayMode);
    iReserveMode = static_cast<uint16_t>(reserveMode);

    // With both sources empty only the display is cleared; the jobs stay in iHobnelJobList. If the
    // same two jobs are listed again on the next tick with the same status, nothing about them has
    // changed, and only iDisplayEmptied makes the display come back.
    if (printerCount == 0 && iSpoolJobList.empty()) {
        stm_MakeDisplayJobList(false);
        iDisplayEmptied = true;
    } else {
        // Jobs come back into view with their sources, changed or not.
        changed = changed || iDisplayEmptied;
        iDisplayEmptied = false;
        // Spooler jobs learn their submission IDs from their records, and
        // leave the spooler's side once the printer lists them.
        for (STM_SpoolJobData& spool : iSpoolJobList) {
            for (const STM_DocInfoData& document : iDocInfoClass.stm_DocInfoList()) {
                if (document.stm_cupsJobID() == spool.stm_getCupsJobId()) {
                    // At most 127 bytes are copied into the zeroed 128, so the ID stays
                    // terminated.
                    uint8_t id[128] = {};
                    std::memcpy(id, document.stm_JobID(), strnlen(document.stm_JobID(), sizeof id - 1));
                    spool.stm_setSubmissionID(id);
                }
            }
        }
        // Needs the IDs set just above. A spooler job goes only when it has an ID, the ID yields a
        // job number and the printer lists that number; otherwise it would stand beside its
        // printer entry as a second job.
        std::erase_if(iSpoolJobList, [&](const STM_SpoolJobData& spool) {
            char id[129] = {};
            std::memcpy(id, spool.stm_getSubmissionID(), 128);
            uint32_t number = 0;
            if (iSNMPControl != nullptr) {
                iSNMPControl->GetJobNumber(id, &number);
            }
            return id[0] != '\0' && number != 0 && inPrinterList(number);
        });

        const std::string_view unknown = iStrings.find(kUnknownKey).value_or("");
        for (int32_t i = 0; i < printerCount; ++i) {
            const SNMPStatusJobList* entry = iSNMPControl->StatusListAtIndex(i);
            if (entry == nullptr) {
                continue;
            }
            bool found = false;
            for (const auto& job : iHobnelJobList) {
                if (job->stm_JobNo() != entry->JobNo) {
                    continue;
                }
                found = true;
                const bool hostUnknown = std::string_view(job->stm_JobHostName()) == unknown;
                // A job is read again only when its status number moved or its host name is still
                // unknown, which spares a printer request for each settled job.
                bool refreshJob = entry->JobStatus != job->stm_JobStatus() || hostUnknown;
                if (iModel.jobMonitoringMib) {
                    // On these models the shown status can change while the status number does
                    // not: state 5 turns from waiting to printing through the reason bit alone,
                    // and the cancel bit works the same way.
                    refreshJob =
                        refreshJob || entry->JobAttr2Value != 0 || (entry->JobStatusReasons1 & kReasonPrinting) != 0;
                }
                if (refreshJob && stm_GetOneJobInfo(entry->JobNo, *job) == 0) {
                    changed = true;
                }
            }
            // A new job is added only when its read succeeds; after a failure it is still not
            // found on the next merge, so it is tried again while the printer lists it.
            if (!found) {
                auto job = newJob();
                if (stm_GetOneJobInfo(entry->JobNo, *job) == 0) {
                    iHobnelJobList.push_back(std::move(job));
                    changed = true;
                }
            }
        }

        for (const STM_SpoolJobData& spool : iSpoolJobList) {
            // Matched by CUPS job ID, so a job that is already in the list, from either source, is
            // not added again.
            const bool listed = std::any_of(iHobnelJobList.begin(), iHobnelJobList.end(), [&](const auto& job) {
                return job->stm_cupsJobId() == spool.stm_getCupsJobId();
            });
            if (!listed) {
                auto job = newJob();
                job->stm_JobInfoWithSpoolData(spool);
                iHobnelJobList.push_back(std::move(job));
                changed = true;
            }
        }

        // Only under spooler control do jobs leave the list once the printer stops listing them;
        // spooler jobs are spared, as the next step judges them.
        if ((iJobControlMode & kJobControlSpooler) != 0) {
            const auto vanished = [&](const auto& job) {
                return !inPrinterList(job->stm_JobNo()) && !inSpooler(job->stm_STMJobStatus());
            };
            // The erase stands to the left of the || so that it runs even when changed is already
            // true.
            changed = std::erase_if(iHobnelJobList, vanished) > 0 || changed;
        }
        // Also removes the spooler's version of a job that the printer has taken over, since its
        // entry was erased from iSpoolJobList above.
        const auto leftSpooler = [&](const auto& job) {
            const bool spooled = std::any_of(iSpoolJobList.begin(), iSpoolJobList.end(), [&](const auto& spool) {
                return spool.stm_getCupsJobId() == job->stm_cupsJobId();
            });
            return !spooled && inSpooler(job->stm_STMJobStatus());
        };
        changed = std::erase_if(iHobnelJobList, leftSpooler) > 0 || changed;

        for (const auto& job : iHobnelJobList) {
            if (job->stm_STMJobStatus() == kJobPrinting) {
                job->stm_setIsPrinting(true);
                break;
            }
            job->stm_setIsPrinting(false);
        }
        if (changed) {
            stm_MakeDisplayJobList(true);
        }
    }
    // Runs after either branch and gets the full job list, not the filtered one. The spooler's
    // list is cleared only now, because the display rebuild still orders spooler jobs by it.
    iDocInfoClass.stm_setDocInfoList(false, iHobnelJobList, noticesOn);
    iSpoolJobList.clear();
}

// Orders jobs as their sources do, the printer's first and then the spooler's. With jobs 3, 1 and
// a spooled one in iHobnelJobList and a printer listing 1, 3, the result is 1, 3, spooled. A job
// in neither source is left out here although iHobnelJobList may still hold it.
void STM_CheckJobInfo::stm_MakeBaseDisplayJobList()
{
    const int32_t printerCount = iSNMPControl != nullptr ? iSNMPControl->count() : 0;
    for (int32_t i = 0; i < printerCount; ++i) {
        const SNMPStatusJobList* entry = iSNMPControl->StatusListAtIndex(i);
        const auto job = std::find_if(iHobnelJobList.begin(), iHobnelJobList.end(), [&](const auto& candidate) {
            return entry != nullptr && candidate->stm_JobNo() == entry->JobNo &&
                   !inSpooler(candidate->stm_STMJobStatus());
        });
        if (job != iHobnelJobList.end()) {
            iHobnelJobListTemp.push_back(*job);
        }
    }
    for (const STM_SpoolJobData& spool : iSpoolJobList) {
        for (const auto& job : iHobnelJobList) {
            if (inSpooler(job->stm_STMJobStatus()) && job->stm_cupsJobId() == spool.stm_getCupsJobId()) {
                iHobnelJobListTemp.push_back(job);
            }
        }
    }
}

// Decides whether a job passes the display filter, but can also rewrite its status, so it is more
// than a test.
bool STM_CheckJobInfo::shown(STM_STMJobInfo& job) const
{
    const bool own = job.stm_MyJob();
    const int16_t type = job.stm_JobType();
    int16_t status = job.stm_STMJobStatus();
    // Without reserve or password control the reserve mode is ignored and statuses stay untouched;
    // display mode 2 then shows nothing.
    if ((iJobControlMode & (kJobControlReserve | kJobControlPassword)) == 0) {
        switch (iDispMode) {
        case 1:
            return own;
        case 0:
            return own || status == kJobWaiting || status == kJobPrinting || status == kJobCancelling ||
                   inSpooler(status);
        default:
            return false;
        }
    }
    if (type == kJobTypeStoredSpooler || type == kJobTypeStoredPrinter) {
        // The true status remembers the completion across rebuilds: a completed stored job gets
        // true status completed and status held. On the next rebuild it arrives as held, and
        // because its true status is completed, neither branch touches it.
        if (status == kJobCompleted) {
            // A stored job that has printed stays listed as held.
            job.stm_setTrueStatus(kJobCompleted);
            job.stm_setSTMJobStatus(kJobHeld);
            status = kJobHeld;
        } else if (job.stm_TrueStatus() != kJobCompleted) {
            job.stm_setTrueStatus(status);
        }
    } else {
        job.stm_setTrueStatus(status);
    }
    // Example: this user's completed password job passes, while the same job of another user does
    // not; a held job passes whoever owns it.
    const bool heldOrOwnPrinted = status == kJobHeld || (own && type == kJobTypePassword && status == kJobCompleted);
    switch (iDispMode) {
    case 2:
        return heldOrOwnPrinted;
    case 1:
        return own && (iReserveMode == 0 || heldOrOwnPrinted);
    case 0:
        if (iReserveMode == 0) {
            return own || status == kJobWaiting || status == kJobPrinting || status == kJobHeld ||
                   status == kJobCancelling || inSpooler(status);
        }
        return heldOrOwnPrinted;
    default:
        return false;
    }
}

// With rebuild false the display list is only emptied. Otherwise the ordered list is made anew and
// filtered, so the display keeps the order of the sources.
void STM_CheckJobInfo::stm_MakeDisplayJobList(bool rebuild)
{
    iHobnelJobListDisplay.clear();
    if (!rebuild) {
        return;
    }
    iHobnelJobListTemp.clear();
    if (!iHobnelJobList.empty()) {
        stm_MakeBaseDisplayJobList();
    }
    for (const auto& job : iHobnelJobListTemp) {
        if (shown(*job)) {
            iHobnelJobListDisplay.push_back(job);
        }
    }
}

// Empties the display only; the jobs stay in iHobnelJobList, and the document information still
// receives them.
void STM_CheckJobInfo::stm_removeAllDispJobList(int16_t noticesOn)
{
    iHobnelJobListDisplay.clear();
    iDocInfoClass.stm_setDocInfoList(true, iHobnelJobList, noticesOn);
}

// An index out of range, negative ones included, yields a shared empty job, so a caller always
// gets a valid reference.
const STM_STMJobInfo& STM_CheckJobInfo::displayed(int32_t i) const
{
    static const STM_STMJobInfo kNone;
    return i >= 0 && static_cast<size_t>(i) < iHobnelJobListDisplay.size()
               ? *iHobnelJobListDisplay[static_cast<size_t>(i)]
               : kNone;
}

void STM_CheckJobInfo::stm_setJobListJobStatus(int32_t i, int16_t status)
{
    // Also absorbs the -1 that stm_JobListIndexOf gives when a repeated edit finds its job no
    // longer displayed.
    if (i < 0 || static_cast<size_t>(i) >= iHobnelJobListDisplay.size()) {
        return;
    }
    STM_STMJobInfo& job = *iHobnelJobListDisplay[static_cast<size_t>(i)];
    job.stm_setSTMJobStatus(status);
    // The other list orders its jobs its own way: the job is found by
    // its numbers there.
    iEdits.keep([number = job.stm_JobNo(), cups = job.stm_cupsJobId(), status](STM_CheckJobInfo& list) {
        list.stm_setJobListJobStatus(list.stm_JobListIndexOf(number, cups), status);
    });
}

// Both numbers must match; the result is an index into the display list, or -1 when the job is not
// displayed there.
int32_t STM_CheckJobInfo::stm_JobListIndexOf(int64_t number, int32_t cupsJobId) const
{
    const auto found = std::find_if(iHobnelJobListDisplay.begin(), iHobnelJobListDisplay.end(), [&](const auto& job) {
        return job->stm_JobNo() == number && job->stm_cupsJobId() == cupsJobId;
    });
    return found != iHobnelJobListDisplay.end() ? static_cast<int32_t>(found - iHobnelJobListDisplay.begin()) : -1;
}

void STM_CheckJobInfo::stm_vAddCopyJobEndWindow(int32_t i, uint32_t printerJob)
{
    if (i >= 0 && static_cast<size_t>(i) < iHobnelJobListDisplay.size()) {
        iDocInfoClass.stm_vAddCopyJobEndWindow(*iHobnelJobListDisplay[static_cast<size_t>(i)], printerJob);
    }
}

std::unique_ptr<STM_CheckJobInfo> STM_CheckJobInfo::stm_copyForDisplay() const
{
    auto copy = std::make_unique<STM_CheckJobInfo>(*this);
    // The copy must not reach the printer connection, which stays with the source list; methods
    // that need it see null and treat it as no connection.
    copy->iSNMPControl = nullptr;
    copy->iDocInfoClass = iDocInfoClass.stm_copyForDisplay();
    copy->iEdits.startKeeping();
    // Copying the lists duplicated only their shared pointers; without this step, a status set on
    // the copy would change the source list's jobs too.
    stm_copyShared<STM_STMJobInfo>({&copy->iHobnelJobList, &copy->iHobnelJobListDisplay, &copy->iHobnelJobListTemp});
    return copy;
}

// Job edits and document edits are taken together, so that one stm_applyEdits call can repeat both
// on the other side.
STM_JobEdits STM_CheckJobInfo::stm_takeEdits()
{
    return STM_JobEdits{iEdits.take(), iDocInfoClass.stm_takeEdits()};
}

void STM_CheckJobInfo::stm_applyEdits(const STM_JobEdits& edits)
{
    stm_makeEdits(edits, *this, iDocInfoClass);
}

void STM_CheckJobInfo::stm_replaceWithCopy(std::unique_ptr<STM_CheckJobInfo> copy)
{
    stm_replaceShown(*this, std::move(copy));
}

}  // namespace statora
