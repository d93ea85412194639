// The window's connection to the printer's job MIB and the jobs the
// monitor makes of printer records and spooler jobs.

#include "monitor/app/stm_snmp_control.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "cmdaccess/printer_address.h"
#include "monitor/status/stm_tabrix.h"
#include "platform/base/utf8_text.h"
#include "platform/core/encoding.h"
#include "platform/core/system_log.h"
#include "snmp/snmp_control_mib1.h"
#include "snmp/snmp_control_mib2.h"

namespace statora {

namespace {

// Keeps one SNMP connection to a printer and turns job data into the records a job list shows.
// stm_OpenConnection chooses one of four SNMPControl classes, and the short methods after it
// forward to that object, doing nothing or reporting kNoJobConnection while it is absent.
// GetThreadStatusJobList refreshes iCurrentList, which count and StatusListAtIndex then read. On
// the job side stm_STMJobInfo must run first: it stores the mode and the user's own names that
// stm_setSTMJobList and stm_JobInfoWithSpoolData work from.
constexpr char kUnknownKey[] = "TEXT_9041";
constexpr char kOtherUsersText[] = "----------";
// Cuts tried on a Mac Japanese text that does not convert.
constexpr int kConversionRetries = 6;

bool isNetwork(int16_t ioType)
{
    return ioType == kIOTypeNetwork || ioType == kIOTypeNetwork2;
}

// A printer's text field up to its first NUL or its end.
template <size_t N>
std::string_view fieldText(const uint8_t (&field)[N])
{
    const char* bytes = reinterpret_cast<const char*>(field);
    // A field filled to its last byte has no NUL, so the search is bounded by N. The view points
    // into the record and must not outlive it.
    return {bytes, strnlen(bytes, N)};
}

// Null gives an empty view, and at most 256 bytes are looked at. The view borrows the caller's
// bytes.
std::string_view nameText(const char* name)
{
    return name != nullptr ? std::string_view(name, strnlen(name, 256)) : std::string_view();
}

// A decimal number at the start of the text after blanks; 0 when there is none.
int64_t decimal(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int64_t value = 0;
    // from_chars skips neither blanks nor a plus sign, hence the steps above. Text after the
    // digits is ignored, so " +4 x" gives 4, while no digits or an overflow gives 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

// Each failed conversion drops one byte from the end, because a two-byte character cut in half by
// a fixed-size field spoils the whole text. With 6 retries there are up to seven attempts; with 0
// there is just one.
std::optional<std::string> fromMacJapanese(std::string_view text, int retries)
{
    for (int attempt = 0;; ++attempt) {
        if (auto converted = platform::core::convertText(text, platform::core::kEncodingMacJapanese,
                                                         platform::core::kEncodingUTF8)) {
            return converted;
        }
        if (attempt == retries || text.empty()) {
            return std::nullopt;
        }
        text.remove_suffix(1);
        if (text.empty()) {
            return std::nullopt;
        }
    }
}

// The converted text, or the raw bytes when there is none.
template <size_t N>
void storeConverted(char (&field)[N], const std::optional<std::string>& converted, std::string_view raw)
{
    platform::base::copyToField(field, converted ? std::string_view(*converted) : raw);
}

}  // namespace

STM_JobMibModel STM_JobMibModel::of(const STM_Tabrix& model)
{
    return {model.stm_JobMonitoringMib(), model.stm_IsIPV6SupportModel(), model.stm_JobNameMibMode(),
            model.stm_PrinterID()};
}

// The element size given here must stay that of SNMPStatusJobList, because StatusListAtIndex casts
// the entries to that type. The list belongs to this object, not to the connection, and survives a
// close.
STM_SNMPControl::STM_SNMPControl() : iCurrentList(std::make_unique<SNMPList>(sizeof(SNMPStatusJobList)))
{}

STM_SNMPControl::~STM_SNMPControl()
{
    iCurrentList.reset();
    stm_SNMPClose();
}

bool STM_SNMPControl::stm_OpenConnection(int16_t ioType, const STM_Tabrix& model, int32_t jobControl, const char* queue,
                                         const char* entity, bool olderFamily)
{
    return stm_OpenConnection(ioType, STM_JobMibModel::of(model), jobControl, queue, entity, olderFamily);
}

// Returns true on failure and false on success. A failure also closes a connection that was open
// before, so the object never keeps the old printer's connection after a failed attempt.
bool STM_SNMPControl::stm_OpenConnection(int16_t ioType, const STM_JobMibModel& model, int32_t jobControl,
                                         const char* queue, const char* /*entity*/, bool olderFamily)
{
    const bool secondGeneration = model.jobMonitoringMib;
    iIsUDP = false;
    iIsXIO = false;
    int32_t error = 0;

    // Only the UDP classes use the address. The XIO classes are given the queue name instead.
    char address[256] = {};
    if (olderFamily && isNetwork(ioType)) {
        // For the older family the queue name itself serves as the address, once its '#'
        // characters are gone.
        stm_strCopy1(address, sizeof address, queue);
    } else if (!olderFamily && !model.ipv6Support && isNetwork(ioType)) {
        uint32_t ipv4 = 0;
        char text[PRINTER_IP_TEXT_BYTES] = {};
        // A failed lookup leaves error set, and the branches below do not clear it, so no control
        // object is built.
        error = printerGetIPAddressFromQueueName(queue, &ipv4, text, kPrinterIOFramework);
        platform::base::copyToField(address, nameText(text));
    }

    // A model with IPv6 support takes the XIO route whatever its connection type. Without that
    // support a network type goes by UDP, and other types have no route and fail.
    if (model.ipv6Support) {
        iIsXIO = true;
    } else if (isNetwork(ioType)) {
        iIsUDP = true;
    } else {
        error = -1;
    }

    if (error == 0) {
        if (iIsUDP) {
            // The two make_unique results are unrelated pointer types. Converting the first to the
            // base pointer gives the conditional one type; without it this does not compile.
            iSNMPControl = secondGeneration
                               ? std::unique_ptr<SNMPControl>(std::make_unique<SNMPUDPControlMib2>(address))
                               : std::make_unique<SNMPUDPControlMib1>(address);
        } else {
            // The port kind is 4 for either network type, 3 for either local type and 0 for the
            // rest.
            const short portKind = isNetwork(ioType) ? 4 : (ioType == kIOTypeLocal || ioType == kIOTypeLocal2) ? 3 : 0;
            const char* name = queue != nullptr ? queue : "";
            const auto printerID = static_cast<int>(model.printerID);
            iSNMPControl =
                secondGeneration
                    ? std::unique_ptr<SNMPControl>(std::make_unique<SNMPXIOControlMib2>(name, portKind, printerID))
                    : std::make_unique<SNMPXIOControlMib1>(name, portKind, printerID);
        }
        if (secondGeneration) {
            iSNMPControl->SetJobNameMibMode(model.jobNameMibMode ? 1 : 0);
        }
        // Either bit is enough: a password mode without the reserve bit also enables reserve jobs.
        iSNMPControl->SNMPEnableReserveJob((jobControl & (kJobControlReserve | kJobControlPassword)) != 0 ? 1 : 0);
        // The object exists even if it could not get ready, so its state has to be asked. A bad
        // one is dropped below, and the forwarding methods then see no connection.
        if (!iSNMPControl->IsOK()) {
            error = -1;
        }
    }
    if (error != 0) {
        stm_SNMPClose();
    }
    return error != 0;
}

// May be called repeatedly. The entries of iCurrentList stay, but count and StatusListAtIndex hide
// them while there is no connection.
void STM_SNMPControl::stm_SNMPClose()
{
    iSNMPControl.reset();
}

// Copies without '#', cuts to size - 1 characters and returns the address of the closing NUL.
// "AB#C" into 8 bytes stores "ABC" and returns destination + 3. Null stores an empty text; with
// size 0 nothing is written, not even the NUL.
char* STM_SNMPControl::stm_strCopy1(char* destination, size_t size, const char* source)
{
    if (size == 0) {
        return destination;
    }
    size_t out = 0;
    if (source != nullptr) {
        for (const char* s = source; *s != '\0' && out + 1 < size; ++s) {
            if (*s != '#') {
                destination[out++] = *s;
            }
        }
    }
    destination[out] = '\0';
    return destination + out;
}

void STM_SNMPControl::GetThreadStatusJobList()
{
    if (iSNMPControl) {
        iSNMPControl->SNMPGetStatusJobList(iCurrentList.get(), nullptr);
    }
}

int32_t STM_SNMPControl::count() const
{
    return iSNMPControl ? iCurrentList->getLength() : 0;
}

const SNMPStatusJobList* STM_SNMPControl::StatusListAtIndex(int32_t i) const
{
    return iSNMPControl ? static_cast<const SNMPStatusJobList*>(iCurrentList->get(i)) : nullptr;
}

int32_t STM_SNMPControl::GetJobInfo(uint32_t job, SNMPJobList* info)
{
    return iSNMPControl ? iSNMPControl->SNMPGetJobInfo(job, info, nullptr) : kNoJobConnection;
}

// Without a connection the number is left as it was, so callers must set it beforehand. The same
// holds for the output arguments of the forwarding methods below.
void STM_SNMPControl::GetJobNumber(char* jobID, uint32_t* number)
{
    if (iSNMPControl) {
        iSNMPControl->SNMPGetJobNumber(reinterpret_cast<uint8_t*>(jobID), number);
    }
}

void STM_SNMPControl::GetTotalSheets(uint32_t job, uint32_t* sheets)
{
    if (iSNMPControl) {
        iSNMPControl->SNMPGetTotalSheets(job, sheets, nullptr);
    }
}

// Logs the result on success too, so a log line alone does not mean that the cancel failed.
int32_t STM_SNMPControl::SNMPJobCancel(uint32_t job)
{
    if (!iSNMPControl) {
        platform::core::writeSystemLog("SNMPJobCancel  err = " + std::to_string(kNoJobConnection));
        return kNoJobConnection;
    }
    const int32_t result = iSNMPControl->SNMPJobCancel(job);
    platform::core::writeSystemLog("iSNMPControl->SNMPJobCancel  err = " + std::to_string(result));
    return result;
}

void STM_SNMPControl::SNMPJobControl(uint32_t job, uint32_t operation)
{
    if (iSNMPControl) {
        iSNMPControl->SNMPJobControl(job, operation);
    }
}

void STM_SNMPControl::SNMPJobCollationRequest(uint32_t job, uint32_t* copies, uint32_t set, uint32_t index)
{
    if (iSNMPControl) {
        iSNMPControl->SNMPJobCollationRequest(job, copies, set, index);
    }
}

void STM_SNMPControl::SNMPGetRelationJobNo(uint32_t hostJob, uint32_t* job)
{
    if (iSNMPControl) {
        iSNMPControl->SNMPGetRelationJobNo(hostJob, job, nullptr);
    }
}

void STM_SNMPControl::SNMPGetControlSupport(uint32_t index, uint32_t* support)
{
    if (iSNMPControl) {
        iSNMPControl->SNMPGetControlSupport(index, support);
    }
}

void STM_SNMPControl::SNMPDoBJCCommand(uint32_t command)
{
    if (iSNMPControl) {
        iSNMPControl->SNMPDoBJCCommand(static_cast<short>(command));
    }
}

void STM_SNMPControl::Immediately()
{
    if (iSNMPControl) {
        iSNMPControl->Immediately();
    }
}

void STM_SNMPControl::SetInterval(int32_t seconds)
{
    if (iSNMPControl) {
        // A negative interval would wrap to a huge unsigned one: -1 becomes 4294967295.
        iSNMPControl->SetInterval(static_cast<uint32_t>(seconds));
    }
}

// Null names are stored as empty texts. The fields not reset here, such as the title and document
// name, get their values from the two filling methods.
void STM_STMJobInfo::stm_STMJobInfo(int32_t jobControl, const char* host, const char* osName, const char* user)
{
    iJobControlMode = jobControl;
    platform::base::copyToField(iMyHostName, nameText(host));
    platform::base::copyToField(iMyOSName, nameText(osName));
    platform::base::copyToField(iMyUserName, nameText(user));
    iJobNo = 0;
    iJobStatus = 0;
    iHobnelJobStatus = 0;
    std::memset(iJobID, 0, sizeof iJobID);
    iJobStatusReasons1 = 0;
}

// Returns 0 for a filled record, or kRecordWithoutHost after changing nothing but iMyJob. The
// order matters: ownership is settled before the document name and title, which depend on it.
int32_t STM_STMJobInfo::stm_setSTMJobList(const SNMPJobList& record, int16_t status, bool olderFamily,
                                          const platform::locale::LocalizedStrings& strings)
{
    const std::string_view osName = fieldText(record.JobOSName);
    std::string_view host = fieldText(record.JobHostName);
    // Both names must be missing for a refusal. A record with just an OS name goes on and gets the
    // unknown text as its host.
    if (host.empty() && osName.empty()) {
        iMyJob = false;
        return kRecordWithoutHost;
    }
    const std::string_view unknown = strings.find(kUnknownKey).value_or("");

    // A host sent as "\\HOST" becomes "HOST"; with the backslashes left on it would not equal the
    // user's own host name below.
    if (host.starts_with("\\\\")) {
        host.remove_prefix(2);
    }
    platform::base::copyToField(iJobHostName, host.empty() ? unknown : host);
    std::memcpy(iJobID, record.JobID, sizeof iJobID);
    // The copied bytes may fill the whole field, so the last one is forced to zero to end the
    // text.
    iJobID[sizeof iJobID - 1] = 0;

    int64_t k11 = 0;
    int64_t k12 = 0;
    if (reserveOrPassword()) {
        k11 = decimal(fieldText(record.JobHoldText));
        k12 = decimal(fieldText(record.JobAttr303Text));
    }

    const std::string_view user = fieldText(record.JobUserName);
    // All three names must match exactly, letter case included. The host is compared as stored,
    // without backslashes, but the user name as sent, before the unknown text can replace an empty
    // one.
    iMyJob = std::string_view(iMyHostName) == std::string_view(iJobHostName) && std::string_view(iMyOSName) == osName &&
             std::string_view(iMyUserName) == user;

    iJobNo = record.JobNo;
    iJobStatus = record.JobStatus;
    // Outside the reserve and password modes the relation number is simply the job's own number.
    iJobRelationNo = reserveOrPassword() ? record.JobRelationNo : record.JobNo;
    iHobnelJobStatus = status;
    iTrueStatus = status;

    const std::string_view document = fieldText(record.JobDocumentName);
    // Another user's document name is never shown; dashes take its place.
    if (!iMyJob) {
        platform::base::copyToField(iJobDocumentName, kOtherUsersText);
    } else if (olderFamily) {
        // Older models send the system's encoding.
        storeConverted(iJobDocumentName,
                       platform::base::isUtf8(document) ? std::optional<std::string>(document) : std::nullopt,
                       document);
    } else {
        storeConverted(iJobDocumentName, fromMacJapanese(document, kConversionRetries), document);
    }

    platform::base::copyToField(iJobUserName, user.empty() ? unknown : user);
    iJobStatusReasons1 = record.JobStatusReasons1;

    if (!reserveOrPassword()) {
        iJobType = kJobTypeNormal;
        iJobTitle[0] = '\0';
        iJobUserID[0] = '\0';
    } else {
        const std::string_view title = fieldText(record.JobTitle);
        if (!iMyJob) {
            platform::base::copyToField(iJobTitle, kOtherUsersText);
        } else {
            // No retries here: a title that fails its single conversion is stored as raw bytes.
            storeConverted(iJobTitle, fromMacJapanese(title, 0), title);
        }
        const std::string_view userID = fieldText(record.JobUserID);
        storeConverted(iJobUserID, fromMacJapanese(userID, 0), userID);

        // The first match wins, so a record with 4 in both JobAttr313 and JobAttr312 becomes
        // kJobTypeStoredPrinter. With neither, a zero or missing k12 and a hold text of "4" give
        // kJobTypeStored. Failing all of these, a user ID alone decides between stored and normal.
        if (record.JobAttr313 == 4) {
            iJobType = kJobTypeStoredPrinter;
        } else if (record.JobAttr312 == 4) {
            iJobType = kJobTypePassword;
        } else if (k12 != 0) {
            iJobType = kJobTypeStoredSpooler;
        } else if (k11 == 4) {
            iJobType = kJobTypeStored;
        } else if (iJobUserID[0] == '\0') {
            iJobType = kJobTypeNormal;
        } else {
            iJobType = kJobTypeStored;
        }
        // Overrides the choice above: job 12 with relation number 7 is normal even if its
        // attributes say password.
        if (record.JobRelationNo != record.JobNo) {
            iJobType = kJobTypeNormal;
        }
        if (iMyJob && iJobTitle[0] == '\0') {
            std::memcpy(iJobTitle, iJobDocumentName, sizeof iJobTitle);
        }
        // Must stay after the type choice, which reads an empty user ID as a sign of a normal job.
        // Filled in earlier, the user name would turn such jobs into stored ones.
        if (iJobUserID[0] == '\0') {
            std::memcpy(iJobUserID, iJobUserName, sizeof iJobUserID);
        }
    }
    iIsPrinting = false;
    return 0;
}

// Writes over the front of the ID and adds no NUL: "AB" over "12345" gives "AB345". Longer input
// is cut so that the closing zero byte survives.
void STM_STMJobInfo::stm_overlayJobID(std::string_view bytes)
{
    std::memcpy(iJobID, bytes.data(), std::min(bytes.size(), sizeof iJobID - 1));
}

// Fills the record from a job still in the spooler. It counts as the user's own and has no printer
// job number, so both numbers become 0. iJobID and iTrueStatus are not touched.
void STM_STMJobInfo::stm_JobInfoWithSpoolData(const STM_SpoolJobData& spool)
{
    icupsJobId = spool.stm_getCupsJobId();
    iMyJob = true;
    iJobNo = 0;
    iJobRelationNo = 0;
    iJobStatus = 0;
    iHobnelJobStatus = spool.stm_getJobStatus();

    platform::base::copyToField(iJobHostName, nameText(spool.stm_getHostName()).substr(0, 64));
    platform::base::copyToField(iJobDocumentName, nameText(spool.stm_getDocumentName()));
    const std::string_view user = nameText(spool.stm_getUserName()).substr(0, 64);
    // A spooler job without a user name is taken as the current user's. This must precede the user
    // ID step below, which may copy the result.
    platform::base::copyToField(iJobUserName, user.empty() ? std::string_view(iMyUserName) : user);

    if (!reserveOrPassword()) {
        iJobType = kJobTypeNormal;
        iJobTitle[0] = '\0';
        iJobUserID[0] = '\0';
        return;
    }
    const std::string_view reserveUser = nameText(spool.stm_getReserveUserName());
    if (reserveUser.empty()) {
        std::memcpy(iJobUserID, iJobUserName, sizeof iJobUserID);
    } else {
        storeConverted(iJobUserID, fromMacJapanese(reserveUser, 0), reserveUser);
    }
    const std::string_view reserveName = nameText(spool.stm_getReserveJobName());
    if (reserveName.empty()) {
        std::memcpy(iJobTitle, iJobDocumentName, sizeof iJobTitle);
    } else {
        storeConverted(iJobTitle, fromMacJapanese(reserveName, 0), reserveName);
    }
    // The reserve bit is tested first, so with both bits set the password flag of the job is not
    // consulted.
    if ((iJobControlMode & kJobControlReserve) != 0) {
        iJobType = spool.stm_getIsReserveJob() != 0 ? spool.stm_getJobType() : int16_t{kJobTypeNormal};
    } else {
        iJobType = spool.stm_getIsPasswordJob() != 0 ? int16_t{kJobTypePassword} : int16_t{kJobTypeNormal};
    }
}

}  // namespace statora
