// The older monitor's SNMP job access, one job from its record, the job
// check and the displayed job list.

#include "monitor/older/stm_job_info.h"

#include <algorithm>
#include <cstring>

#include "cmdaccess/printer_address.h"
#include "monitor/older/results.h"
#include "monitor/older/stm_tabrix.h"
#include "platform/core/encoding.h"
#include "platform/locale/localized_strings.h"
#include "snmp/snmp_control_mib1.h"
#include "snmp/snmp_control_mib2.h"

namespace statora3 {

namespace {

namespace core = platform::core;

constexpr size_t kTextField = 256;
// Bit of JobStatusReasons1 that separates a printing job from a waiting one when the status is 5.
constexpr uint32_t kPrintingReason = 0x1000;
// Shown in place of the document name and title of other users' jobs.
constexpr const char* kHiddenText = "----------";
// Key of the text for an unreported host or user; without a string table the key itself is shown.
constexpr const char* kUnknownKey = "TEXT_9041";
// Encodings under which an own document name is shown converted.
constexpr uint32_t kMacTraditionalChinese = 2;
constexpr uint32_t kMacSimplifiedChinese = 25;
// Number of bytes ownDocumentName may take off the end of an unreadable name.
constexpr int kDocumentNameCuts = 6;

// A printer's text field up to its terminator, never past the field.
std::string fieldText(const uint8_t (&field)[kTextField])
{
    const auto* text = reinterpret_cast<const char*>(field);
    return std::string(text, ::strnlen(text, kTextField));
}

std::string cut(std::string_view text)
{
    return std::string(text.substr(0, kTextField - 1));
}

// Reads the leading digits and stops at the first other character: "12ab" gives 12, while an empty
// text or "x1" gives 0.
uint32_t decimal(const std::string& text)
{
    uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

// Mac Japanese converted to UTF-8 when it reads and fits, else as received.
std::string fromMacJapanese(const std::string& received)
{
    const std::optional<std::string> converted =
        core::convertText(received, core::kEncodingMacJapanese, core::kEncodingUTF8);
    return converted && converted->size() < kTextField ? *converted : received;
}

}  // namespace

// The own document name of a non-Parvo queue. The system encoding decides
// whether a readable name is shown converted.
std::string ownDocumentName(const std::string& received, uint32_t systemEncoding)
{
    std::optional<std::string> read;
    std::string text = received;
    // Mac Japanese uses two bytes for many characters, so a name cut to a fixed length can end in
    // half of one. The whole text is tried first, then up to six shorter ones: a 10-byte name
    // ending in a lone first byte fails once and is read with 9 bytes.
    for (int cuts = 0; cuts <= kDocumentNameCuts; ++cuts) {
        read = core::convertText(text, core::kEncodingMacJapanese, core::kEncodingUTF8);
        if (read || text.empty()) {
            break;
        }
        text.pop_back();
    }
    const bool shownConverted = systemEncoding == core::kEncodingMacJapanese ||
                                systemEncoding == kMacTraditionalChinese || systemEncoding == kMacSimplifiedChinese;
    // The received bytes are returned in full, including any bytes cut off above.
    if (!read || !shownConverted) {
        return received;
    }
    // Converts the text that proved readable, not the received one, so half a character at the end
    // is left out.
    const std::optional<std::string> shown = core::convertText(text, core::kEncodingMacJapanese, systemEncoding);
    return shown && shown->size() < kTextField ? *shown : received;
}

// Uses the real UDP clients and picks the one for the printer's MIB.
STM_SNMPControl::STM_SNMPControl()
    : STM_SNMPControl([](const char* address, bool jobMonitoringMib) -> std::unique_ptr<SNMPControl> {
          if (jobMonitoringMib) {
              return std::make_unique<SNMPUDPControlMib2>(address);
          }
          return std::make_unique<SNMPUDPControlMib1>(address);
      })
{}

// Takes the maker of the clients from outside. The list's entry size must match the type that
// StatusListAtIndex casts to.
STM_SNMPControl::STM_SNMPControl(ClientFactory factory)
    : iFactory(std::move(factory)), iCurrentList(std::make_unique<SNMPList>(sizeof(SNMPStatusJobList)))
{}

STM_SNMPControl::~STM_SNMPControl()
{
    iCurrentList.reset();
    stm_SNMPClose();
}

// Opens the connection and returns 0, or returns 1 and leaves no client behind. Only I/O types 4
// and 14 with a queue name are tried. An earlier client is closed first, so a failed call does not
// keep the old connection.
uint8_t STM_SNMPControl::stm_OpenConnection(int16_t ioType, const STM_Tabrix& model, int32_t jobControlMode,
                                            const char* queueName, const char*, bool parvo)
{
    const bool jobMonitoringMib = model.stm_JobMonitoringMib();
    iIsUDP = false;
    iIsDDP = false;
    iSNMPControl.reset();
    if ((ioType == 4 || ioType == 14) && queueName != nullptr) {
        iIsUDP = true;
        std::string address;
        bool found = true;
        if (parvo) {
            // For the Parvo family the queue name itself serves as the address, once its '#'
            // characters are removed; other queues are looked up by name.
            address = stm_strCopy1(queueName);
        } else {
            uint32_t ipv4 = 0;
            // Room for the longest dotted IPv4 text, fifteen characters, and its terminator.
            char dotted[16] = {};
            found = printerGetIPAddressFromQueueName(queueName, &ipv4, dotted, 2) == 0;
            address = std::string(dotted, ::strnlen(dotted, sizeof dotted));
        }
        if (found && iFactory) {
            iSNMPControl = iFactory(address.c_str(), jobMonitoringMib);
        }
        if (iSNMPControl != nullptr) {
            if (jobMonitoringMib) {
                iSNMPControl->SetJobNameMibMode(model.stm_JobNameMibMode() ? 1 : 0);
            }
            iSNMPControl->SNMPEnableReserveJob((jobControlMode & kJobModeDetails) != 0 ? 1 : 0);
            if (iSNMPControl->IsOK()) {
                return 0;
            }
        }
    }
    // A client that did not report OK is dropped too, so later calls answer kNoSNMPClient instead
    // of using it.
    iSNMPControl.reset();
    return 1;
}

// Refills iCurrentList, which count() and StatusListAtIndex() read without asking the printer
// again.
void STM_SNMPControl::GetThreadStatusJobList()
{
    if (iSNMPControl != nullptr) {
        iSNMPControl->SNMPGetStatusJobList(iCurrentList.get(), nullptr);
    }
}

// Gives 0 without a client, even if the list still holds entries from an earlier connection.
int32_t STM_SNMPControl::count() const
{
    return iSNMPControl != nullptr ? iCurrentList->getLength() : 0;
}

const SNMPStatusJobList* STM_SNMPControl::StatusListAtIndex(int32_t index) const
{
    if (iSNMPControl == nullptr) {
        return nullptr;
    }
    return static_cast<const SNMPStatusJobList*>(iCurrentList->get(index));
}

// A null info is answered like a missing client, so kNoSNMPClient does not prove that the
// connection is closed.
int32_t STM_SNMPControl::GetJobInfo(uint32_t jobNo, SNMPJobList* info)
{
    return iSNMPControl != nullptr && info != nullptr ? iSNMPControl->SNMPGetJobInfo(jobNo, info, nullptr)
                                                      : kNoSNMPClient;
}

void STM_SNMPControl::GetJobNumber(const uint8_t* jobID, uint32_t* jobNo)
{
    if (iSNMPControl != nullptr && jobID != nullptr && jobNo != nullptr) {
        // The client takes a writable buffer; it gets a copy of the whole field.
        uint8_t copy[kTextField] = {};
        // Copies at most 255 bytes, so the zeroed buffer keeps a terminator.
        std::memcpy(copy, jobID, ::strnlen(reinterpret_cast<const char*>(jobID), kTextField - 1));
        iSNMPControl->SNMPGetJobNumber(copy, jobNo);
    }
}

// Without a client, total is left untouched, so the caller has to set a start value, as follow()
// does with 0.
void STM_SNMPControl::GetTotalSheets(uint32_t jobNo, uint32_t* total)
{
    if (iSNMPControl != nullptr && total != nullptr) {
        iSNMPControl->SNMPGetTotalSheets(jobNo, total, nullptr);
    }
}

int32_t STM_SNMPControl::SNMPJobCancel(uint32_t jobNo)
{
    return iSNMPControl != nullptr ? iSNMPControl->SNMPJobCancel(jobNo) : kNoSNMPClient;
}

int32_t STM_SNMPControl::SNMPJobControl(uint32_t jobNo, uint32_t operation)
{
    return iSNMPControl != nullptr ? iSNMPControl->SNMPJobControl(jobNo, operation) : kNoSNMPClient;
}

int32_t STM_SNMPControl::SNMPJobCollationRequest(uint32_t jobNo, uint32_t* copies, uint32_t set, uint32_t heldJobNo)
{
    if (iSNMPControl == nullptr || copies == nullptr) {
        return kNoSNMPClient;
    }
    return iSNMPControl->SNMPJobCollationRequest(jobNo, copies, set, heldJobNo);
}

int32_t STM_SNMPControl::SNMPGetRelationJobNo(uint32_t jobNo, uint32_t* related)
{
    if (iSNMPControl == nullptr || related == nullptr) {
        return kNoSNMPClient;
    }
    return iSNMPControl->SNMPGetRelationJobNo(jobNo, related, nullptr);
}

int32_t STM_SNMPControl::SNMPDoBJCCommand(int16_t command)
{
    return iSNMPControl != nullptr ? iSNMPControl->SNMPDoBJCCommand(command) : kNoSNMPClient;
}

// Drops the client; until the next stm_OpenConnection, the calls that return a result give
// kNoSNMPClient.
void STM_SNMPControl::stm_SNMPClose()
{
    iSNMPControl.reset();
}

// Removes each '#' wherever it stands: "ab#c" becomes "abc".
std::string STM_SNMPControl::stm_strCopy1(std::string_view source)
{
    std::string out;
    std::copy_if(source.begin(), source.end(), std::back_inserter(out), [](char c) { return c != '#'; });
    return out;
}

// An ordinary method, not a constructor. It must run before stm_setSTMJobList, which compares the
// record with the names stored here and reads the control mode.
void STM_STMJobInfo::stm_STMJobInfo(int32_t jobControlMode, std::string_view hostName, std::string_view osName,
                                    std::string_view userName)
{
    iJobControlMode = jobControlMode;
    iMyHostName = cut(hostName);
    iMyOSName = cut(osName);
    iMyUserName = cut(userName);
    iJobNo = 0;
    iJobStatus = 0;
    iHobnelJobStatus = 0;
    iJobID.clear();
}

// Fills the job from the printer's record. A record with neither host nor OS name gives
// kNoJobOrigin and changes nothing but iMyJob, so a job read earlier keeps its other values.
int32_t STM_STMJobInfo::stm_setSTMJobList(const SNMPJobList& record, int16_t status, bool parvo,
                                          const platform::locale::LocalizedStrings* strings)
{
    const std::string host = fieldText(record.JobHostName);
    const std::string os = fieldText(record.JobOSName);
    if (host.empty() && os.empty()) {
        iMyJob = false;
        return kNoJobOrigin;
    }
    const std::string unknown = strings != nullptr ? strings->lookup(kUnknownKey) : std::string(kUnknownKey);
    const bool details = (iJobControlMode & kJobModeDetails) != 0;

    // Drops two leading backslashes, so that the name can equal iMyHostName, against which it is
    // compared below.
    iJobHostName = host.starts_with("\\\\") ? host.substr(2) : host;
    if (iJobHostName.empty()) {
        // Cut in the same way as in isUnknownHost, which recognises such a job by comparing the
        // two texts.
        iJobHostName = cut(unknown);
    }
    iJobID = fieldText(record.JobID);
    // Without the details mode both numbers stay 0, and the job type below does not depend on
    // them.
    const uint32_t number11 = details ? decimal(fieldText(record.JobHoldText)) : 0;
    const uint32_t number12 = details ? decimal(fieldText(record.JobAttr303Text)) : 0;
    const std::string user = fieldText(record.JobUserName);
    // Host, OS and user name must all agree. The user name is compared as received, before an
    // empty one is replaced by the unknown text.
    iMyJob = iMyHostName == iJobHostName && iMyOSName == os && iMyUserName == user;

    iJobNo = record.JobNo;
    iJobStatus = record.JobStatus;
    // Without the details mode the job counts as related to itself, which is the same as having no
    // relation.
    iJobRelationNo = details ? int64_t{record.JobRelationNo} : int64_t{record.JobNo};
    iHobnelJobStatus = status;
    // Both states start out equal; stm_MakeDisplayJobList lets them differ for held jobs that have
    // printed.
    iTrueStatus = status;

    const std::string document = fieldText(record.JobDocumentName);
    if (!iMyJob) {
        iJobDocumentName = kHiddenText;
    } else if (parvo) {
        // Read in the system encoding (UTF-8) and kept as it is.
        iJobDocumentName = document;
    } else {
        iJobDocumentName = ownDocumentName(document, core::kSystemEncoding);
    }
    iJobUserName = user.empty() ? cut(unknown) : user;

    if (details) {
        iJobTitle = iMyJob ? fromMacJapanese(fieldText(record.JobTitle)) : std::string(kHiddenText);
        iJobUserID = fromMacJapanese(fieldText(record.JobUserID));
        // The first condition that holds wins: with JobAttr313 and JobAttr312 both 4 the type is
        // 4, not 5. A user ID alone is enough for type 2.
        if (record.JobAttr313 == 4) {
            iJobType = 4;
        } else if (record.JobAttr312 == 4) {
            iJobType = 5;
        } else if (number12 != 0) {
            iJobType = 3;
        } else if (number11 == 4 || !iJobUserID.empty()) {
            iJobType = 2;
        } else {
            iJobType = 1;
        }
        // A job related to another one is an ordinary job, whatever its attributes gave above.
        if (record.JobRelationNo != record.JobNo) {
            iJobType = 1;
        }
        if (iMyJob && iJobTitle.empty()) {
            iJobTitle = iJobDocumentName;
        }
        // Filled in after the type is chosen, because the choice tests whether the printer
        // reported a user ID.
        if (iJobUserID.empty()) {
            iJobUserID = iJobUserName;
        }
    } else {
        iJobType = 1;
        iJobTitle.clear();
        iJobUserID.clear();
    }
    // Cleared with each reading; stm_checkJobInfo marks the printing job once the list is up to
    // date.
    iIsPrinting = false;
    return 0;
}

// Puts a known identifier over the start of the job's own, so that matches() finds the document
// record. A prefix of full compared length leaves the rest of the text in place; a shorter one
// also ends it, so "abc" over "xyz123" gives "abc", provided kJobIDCompared is above 3.
void STM_STMJobInfo::setJobIDPrefix(std::string_view prefix)
{
    prefix = prefix.substr(0, kJobIDCompared);
    if (iJobID.size() < prefix.size()) {
        iJobID.resize(prefix.size());
    }
    iJobID.replace(0, prefix.size(), prefix);
    // A shorter known identifier ends the text where its terminator lands.
    if (prefix.size() < kJobIDCompared && prefix.size() < iJobID.size()) {
        iJobID.resize(prefix.size());
    }
}

// Sets up the job check and passes the same data on to the document list, which drops its records.
// The model and the SNMP control are borrowed and may be null.
void STM_CheckJobInfo::stm_setInformation(int32_t ioType, const STM_Tabrix* model, STM_SNMPControl* snmp,
                                          int32_t jobControlMode, bool parvo, std::string_view hostName,
                                          std::string_view userName, std::string_view osName,
                                          std::string_view queueName)
{
    iPIOXType = ioType;
    iTabrixClass = model;
    iSNMPControl = snmp;
    iJobControlMode = jobControlMode;
    iParvoMode = parvo;
    iMyHostName = cut(hostName);
    iMyUserName = cut(userName);
    iMyOSName = cut(osName);
    iDocInfoClass.stm_initDocInfo(queueName, static_cast<uint32_t>(ioType), jobControlMode, iMyHostName, iMyUserName,
                                  model, snmp);
}

// Translates the printer's status to the monitor's. The two MIBs number their states differently,
// so the model decides the table: status 4 is a held job with the Job Monitoring MIB but a
// completed one without it.
int16_t STM_CheckJobInfo::stm_JobStatusSnmpToSTM(const SNMPJobList& record) const
{
    if (iTabrixClass != nullptr && iTabrixClass->stm_JobMonitoringMib()) {
        // Tested before the status, so a job being removed is reported as such whatever its status
        // says.
        if (iTabrixClass->stm_VPWNeedAdditionalJobInfomation() && (record.JobAttr2Value & 1) != 0) {
            return kJobRemoving;
        }
        switch (record.JobStatus) {
        case 3:
            return kJobWaiting;
        case 4:
            return kJobHeld;
        case 5:
            // Status 5 with reasons 0x1000 is printing; with reasons 0 the same status is still
            // waiting.
            return (record.JobStatusReasons1 & kPrintingReason) != 0 ? kJobPrinting : kJobWaiting;
        case 6:
        case 7:
        case 8:
            return kJobStopped;
        case 9:
            return kJobCompleted;
        default:
            return kJobUnknown;
        }
    }
    switch (record.JobStatus) {
    case 0:
        return kJobWaiting;
    case 1:
        return kJobPrinting;
    case 4:
        return kJobCompleted;
    case 20:
    case 36:
    case 512:
        return kJobStopped;
    case 128:
        return kJobHeld;
    default:
        return kJobUnknown;
    }
}

// Reads one job in three steps: ask the printer, fill the job, then look for a document record
// that belongs to it. If the printer gives an error, the job is left unchanged.
int32_t STM_CheckJobInfo::stm_GetOneJobInfo(uint32_t jobNo, STM_STMJobInfo& job)
{
    if (iSNMPControl == nullptr) {
        return kNoSNMPClient;
    }
    SNMPJobList record{};
    if (const int32_t result = iSNMPControl->GetJobInfo(jobNo, &record); result != 0) {
        return result;
    }
    const int16_t status = stm_JobStatusSnmpToSTM(record);
    if (const int32_t result = job.stm_setSTMJobList(record, status, iParvoMode, iStrings); result != 0) {
        return result;
    }
    // The printer's number for each known identifier; the number carries
    // over from one record to the next, as the printer may leave it.
    uint32_t number = 0;
    // Asks the printer which number belongs to each sent identifier. The first one that leads to
    // this job is written into it, so that the document list can match the two later.
    for (const std::shared_ptr<STM_DocInfoData>& record : iDocInfoClass.stm_DocInfoList()) {
        // Zeroed so that a short identifier is followed by a terminator.
        uint8_t identifier[kTextField] = {};
        const std::string_view known = std::string_view(record->stm_JobID()).substr(0, kJobIDCompared);
        std::memcpy(identifier, known.data(), known.size());
        iSNMPControl->GetJobNumber(identifier, &number);
        if (int64_t{number} == job.stm_JobNo()) {
            job.setJobIDPrefix(known);
            break;
        }
    }
    return 0;
}

// True while the printer has not named the job's host; stm_checkJobInfo then reads the job again
// in the next round.
bool STM_CheckJobInfo::isUnknownHost(const STM_STMJobInfo& job) const
{
    const std::string unknown = iStrings != nullptr ? iStrings->lookup(kUnknownKey) : std::string(kUnknownKey);
    return job.stm_JobHostName() == cut(unknown);
}

// One round of the monitor: fetch the printer's list, read new and changed jobs, drop those no
// longer listed, rebuild the display if needed and pass the jobs to the document list. With flag 1
// the list fetched earlier is used again.
void STM_CheckJobInfo::stm_checkJobInfo(int flag, int16_t endJobSetting)
{
    if (iJobControlMode == 0) {
        return;
    }
    if (iSNMPControl != nullptr && flag != 1) {
        iSNMPControl->GetThreadStatusJobList();
    }
    const int32_t entries = iSNMPControl != nullptr ? iSNMPControl->count() : 0;
    // An empty printer list clears the displayed jobs only; iHobnelJobList is kept and still goes
    // to the document list below.
    if (entries == 0) {
        stm_MakeDisplayJobList(false);
    } else {
        const bool jobMonitoringMib = iTabrixClass != nullptr && iTabrixClass->stm_JobMonitoringMib();
        bool changed = false;
        for (int32_t i = 0; i < entries; ++i) {
            const SNMPStatusJobList* entry = iSNMPControl->StatusListAtIndex(i);
            if (entry == nullptr) {
                continue;
            }
            bool known = false;
            for (const std::shared_ptr<STM_STMJobInfo>& job : iHobnelJobList) {
                if (job->stm_JobNo() != int64_t{entry->JobNo}) {
                    continue;
                }
                known = true;
                // Saves a request for a job that has not changed. The raw status is not enough
                // with the Job Monitoring MIB, where the removing and printing marks change the
                // monitor's state while the status stays the same, so a job carrying such a mark
                // is read each round.
                const bool settled = entry->JobStatus == job->stm_JobStatus() &&
                                     (!jobMonitoringMib || (entry->JobAttr2Value == 0 &&
                                                            (entry->JobStatusReasons1 & kPrintingReason) == 0)) &&
                                     !isUnknownHost(*job);
                if (!settled && stm_GetOneJobInfo(entry->JobNo, *job) == 0) {
                    changed = true;
                }
            }
            if (!known) {
                auto job = std::make_shared<STM_STMJobInfo>();
                job->stm_STMJobInfo(iJobControlMode, iMyHostName, iMyOSName, iMyUserName);
                // A job that cannot be read is not added; it stays unknown and is tried again in
                // the next round.
                if (stm_GetOneJobInfo(entry->JobNo, *job) == 0) {
                    iHobnelJobList.push_back(std::move(job));
                    changed = true;
                }
            }
        }
        const auto listed = [&](const std::shared_ptr<STM_STMJobInfo>& job) {
            for (int32_t i = 0; i < entries; ++i) {
                const SNMPStatusJobList* entry = iSNMPControl->StatusListAtIndex(i);
                if (entry != nullptr && int64_t{entry->JobNo} == job->stm_JobNo()) {
                    return true;
                }
            }
            return false;
        };
        const size_t before = iHobnelJobList.size();
        // Removes jobs the printer no longer lists. The size before and after tells whether the
        // display has to change.
        std::erase_if(iHobnelJobList, [&](const std::shared_ptr<STM_STMJobInfo>& job) { return !listed(job); });
        changed = changed || iHobnelJobList.size() != before;

        for (const std::shared_ptr<STM_STMJobInfo>& job : iHobnelJobList) {
            if (job->stm_STMJobStatus() == kJobPrinting) {
                job->stm_setIsPrinting(true);
                break;
            }
            job->stm_setIsPrinting(false);
        }
        // Without a change the displayed list stays as it is, including states set through
        // stm_setJobListJobStatus.
        if (changed) {
            stm_MakeDisplayJobList(true);
        }
    }
    // Comes after the rebuild because that settles the true status of the jobs, which follow()
    // reads to decide whether a job has ended.
    iDocInfoClass.stm_setDocInfoList(false, iHobnelJobList, endJobSetting != 0);
}

// Lists the known jobs in the printer's order, while iHobnelJobList keeps the order in which they
// were found. The entries are the same job objects, not copies.
void STM_CheckJobInfo::stm_MakeBaseDisplayJobList()
{
    iHobnelJobListTemp.clear();
    const int32_t entries = iSNMPControl != nullptr ? iSNMPControl->count() : 0;
    for (int32_t i = 0; i < entries; ++i) {
        const SNMPStatusJobList* entry = iSNMPControl->StatusListAtIndex(i);
        if (entry == nullptr) {
            continue;
        }
        const auto found = std::find_if(iHobnelJobList.begin(), iHobnelJobList.end(),
                                        [&](const auto& job) { return job->stm_JobNo() == int64_t{entry->JobNo}; });
        if (found != iHobnelJobList.end()) {
            iHobnelJobListTemp.push_back(*found);
        }
    }
}

// Builds the displayed list from the known jobs; with rebuild false it just empties it. It also
// changes the states of held jobs on the way, so it is more than a filter.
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
    const bool details = (iJobControlMode & kJobModeDetails) != 0;
    for (const std::shared_ptr<STM_STMJobInfo>& job : iHobnelJobListTemp) {
        int16_t c = job->stm_STMJobStatus();
        const bool mine = job->stm_MyJob();
        const int16_t e = job->stm_JobType();
        bool shown = false;
        if (details) {
            if ((e == 3 || e == 4) && c == kJobCompleted) {
                // A held job that has printed stays listed as held.
                job->stm_setTrueStatus(kJobCompleted);
                // The shown state changes and the true one remembers the end. A type 4 job that
                // completes gets true status completed and shown status held, and c follows so
                // that the filter below treats it as held.
                job->stm_setSTMJobStatus(kJobHeld);
                c = kJobHeld;
            } else if (e == 3 || e == 4) {
                // On a later pass the shown status is already held; without this test it would
                // overwrite the remembered completion.
                if (job->stm_TrueStatus() != kJobCompleted) {
                    job->stm_setTrueStatus(c);
                }
            } else {
                job->stm_setTrueStatus(c);
            }
            // Mode 0 shows own jobs and others still active, mode 1 just own jobs, mode 2 held
            // jobs and own completed ones of type 5. With another mode nothing is shown.
            switch (iDispMode) {
            case 0:
                shown = mine || c == kJobWaiting || c == kJobPrinting || c == kJobHeld || c == kJobRemoving ||
                        (e == 5 && c == kJobCompleted);
                break;
            case 1:
                shown = mine;
                break;
            case 2:
                shown = c == kJobHeld || (mine && e == 5 && c == kJobCompleted);
                break;
            default:
                break;
            }
        } else if (iDispMode == 0) {
            shown = mine || c == kJobWaiting || c == kJobPrinting || c == kJobRemoving;
        } else if (iDispMode == 1) {
            shown = mine;
        }
        if (shown) {
            iHobnelJobListDisplay.push_back(job);
        }
    }
    iHobnelJobListTemp.clear();
}

// For a lost printer: empties the display and lets the document list turn its followed records
// into error notices, or drop them when endJobSetting is 0. The known jobs themselves are kept.
void STM_CheckJobInfo::stm_removeAllDispJobList(int16_t endJobSetting)
{
    iHobnelJobListDisplay.clear();
    iDocInfoClass.stm_setDocInfoList(true, iHobnelJobList, endJobSetting != 0);
}

// The bounds check shared by the getters below. An index outside the displayed list gives null,
// which they turn into 0, false or an empty text, so a row that has just disappeared does no harm.
const STM_STMJobInfo* STM_CheckJobInfo::displayed(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= iHobnelJobListDisplay.size()) {
        return nullptr;
    }
    return iHobnelJobListDisplay[static_cast<size_t>(index)].get();
}

int16_t STM_CheckJobInfo::stm_JobListJobStatus(int index) const
{
    const STM_STMJobInfo* job = displayed(index);
    return job != nullptr ? job->stm_STMJobStatus() : 0;
}

// Differs from stm_JobListJobStatus for a held job that has printed: completed here, held there.
int16_t STM_CheckJobInfo::stm_JobListTrueStatus(int index) const
{
    const STM_STMJobInfo* job = displayed(index);
    return job != nullptr ? job->stm_TrueStatus() : 0;
}

bool STM_CheckJobInfo::stm_JobListIsPrinting(int index) const
{
    const STM_STMJobInfo* job = displayed(index);
    return job != nullptr && job->stm_IsPrinting();
}

bool STM_CheckJobInfo::stm_JobListIsMyJob(int index) const
{
    const STM_STMJobInfo* job = displayed(index);
    return job != nullptr && job->stm_MyJob();
}

int16_t STM_CheckJobInfo::stm_JobListJobType(int index) const
{
    const STM_STMJobInfo* job = displayed(index);
    return job != nullptr ? job->stm_JobType() : 0;
}

int64_t STM_CheckJobInfo::stm_JobListJobNo(int index) const
{
    const STM_STMJobInfo* job = displayed(index);
    return job != nullptr ? job->stm_JobNo() : 0;
}

std::string STM_CheckJobInfo::stm_JobListDocumentName(int index) const
{
    const STM_STMJobInfo* job = displayed(index);
    return job != nullptr ? job->stm_JobDocumentName() : std::string();
}

std::string STM_CheckJobInfo::stm_JobListJobTitle(int index) const
{
    const STM_STMJobInfo* job = displayed(index);
    return job != nullptr ? job->stm_JobTitle() : std::string();
}

std::string STM_CheckJobInfo::stm_JobListDisplayUser(int index) const
{
    const STM_STMJobInfo* job = displayed(index);
    return job != nullptr ? job->stm_JobUserName() : std::string();
}

std::string STM_CheckJobInfo::stm_JobListDisplayUserID(int index) const
{
    const STM_STMJobInfo* job = displayed(index);
    return job != nullptr ? job->stm_JobUserID() : std::string();
}

std::string STM_CheckJobInfo::stm_JobListComputerName(int index) const
{
    const STM_STMJobInfo* job = displayed(index);
    return job != nullptr ? job->stm_JobHostName() : std::string();
}

// The displayed job is the same object as in iHobnelJobList, so the state changes there too. It
// lasts until the job is next read from the printer or a rebuild alters it.
void STM_CheckJobInfo::stm_setJobListJobStatus(int index, int16_t status)
{
    if (index < 0 || static_cast<size_t>(index) >= iHobnelJobListDisplay.size()) {
        return;
    }
    STM_STMJobInfo& job = *iHobnelJobListDisplay[static_cast<size_t>(index)];
    job.stm_setSTMJobStatus(status);
    // The other list may order its jobs another way: the job is found by its
    // number there.
    iEdits.keep([number = job.stm_JobNo(), status](STM_CheckJobInfo& list) {
        const auto found = std::ranges::find_if(list.iHobnelJobListDisplay,
                                                [number](const auto& other) { return other->stm_JobNo() == number; });
        if (found != list.iHobnelJobListDisplay.end()) {
            list.stm_setJobListJobStatus(static_cast<int>(found - list.iHobnelJobListDisplay.begin()), status);
        }
    });
}

// Does not refilter the list; the new mode shows at the next stm_MakeDisplayJobList(true).
void STM_CheckJobInfo::stm_setDisplayMode(uint16_t mode)
{
    iDispMode = mode;
    iEdits.keep([mode](STM_CheckJobInfo& list) { list.stm_setDisplayMode(mode); });
}

// Does nothing for an index outside the displayed list. No edit is kept here because the document
// list keeps its own, and a second one would add the record twice.
void STM_CheckJobInfo::stm_vAddCopyJobEndWindow(int index, int64_t jobNo)
{
    if (const STM_STMJobInfo* job = displayed(index)) {
        iDocInfoClass.stm_vAddCopyJobEndWindow(*job, jobNo);
    }
}

// Makes a copy for the display that cannot reach the printer and keeps the changes made to it, to
// be repeated on the working list.
std::unique_ptr<STM_CheckJobInfo> STM_CheckJobInfo::stm_copyForDisplay() const
{
    auto copy = std::make_unique<STM_CheckJobInfo>(STM_CheckJobInfo(*this));
    copy->iSNMPControl = nullptr;
    // Replaced by its own display copy, since the plain copy would still hold the SNMP control and
    // would not have started keeping edits.
    copy->iDocInfoClass = iDocInfoClass.stm_copyForDisplay();
    copy->iEdits.startKeeping();
    // The three lists refer to the same job objects, so they are handed over together in one call.
    statora::stm_copyShared<STM_STMJobInfo>(
        {&copy->iHobnelJobList, &copy->iHobnelJobListDisplay, &copy->iHobnelJobListTemp});
    return copy;
}

// Collects the job list's edits and the document list's edits, which are kept apart because they
// apply to different objects.
STM_JobEdits STM_CheckJobInfo::stm_takeEdits()
{
    return STM_JobEdits{iEdits.take(), iDocInfoClass.stm_takeEdits()};
}

// Needs both targets, as each kind of edit is a call on its own type.
void STM_CheckJobInfo::stm_applyEdits(const STM_JobEdits& edits)
{
    statora::stm_makeEdits(edits, *this, iDocInfoClass);
}

// Takes ownership of the copy, so the caller's pointer is empty afterwards.
void STM_CheckJobInfo::stm_replaceWithCopy(std::unique_ptr<STM_CheckJobInfo> copy)
{
    statora::stm_replaceShown(*this, std::move(copy));
}

}  // namespace statora3
