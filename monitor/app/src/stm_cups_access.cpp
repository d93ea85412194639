// Spooler jobs: the scheduler's active jobs with their options, the jobs of
// one queue, and cancelling one.

#include "monitor/app/stm_cups_access.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <cups/ipp.h>

#include "common/hex_text.h"
#include "common/system_queries.h"
#include "platform/base/utf8_text.h"

namespace statora {

namespace {

// Pairs an option code with the attribute name the scheduler reports. No row may carry code 0,
// since optionCode returns 0 for a name it does not know.
struct OptionName {
    int32_t code;
    const char* name;
};

// In the order they are tried; "job-id" must match whole.
constexpr OptionName kOptionNames2[] = {
    {kOptionJobId, "job-id"},
    {kOptionMachineName, "KlxpageMachineName"},
    {kOptionUserName, "KlxpageUserName"},
    {kOptionJobName, "job-name"},
    {kOptionReserveJobMode, "KlxpageReserveJobMode"},
    {kOptionReserveJobUserName, "KlxpageReserveJobUserName"},
    {kOptionReserveJobJobName, "KlxpageReserveJobJobName"},
    {kOptionPasswordUserName, "KlxpagePasswordUserName"},
    {kOptionPasswordJobName, "KlxpagePasswordJobName"},
    {kOptionReserveJobSwitch, "KlxpageReserveJobSwitch"},
    {kOptionPasswordPrint, "KlxpagePasswordPrint"},
    {kOptionLongPrinterName, "KlxpageLongPrinterName"},
};

// Long names, used below 10.5, where codeFor picks this table. Row order matters for names that
// begin alike, because the first match wins.
constexpr OptionName kOptionNames[] = {
    {kOptionJobId, "job-id"},
    {kOptionMachineName, "com.vorna.laser.setting.MachineName"},
    {kOptionUserName, "com.vorna.laser.setting.UserName"},
    {kOptionJobName, "job-name"},
    {kOptionReserveJobMode, "com.vorna.laser.setting.ReserveJobMode..n."},
    {kOptionReserveJobUserName, "com.vorna.laser.setting.ReserveJobUserName"},
    {kOptionReserveJobJobName, "com.vorna.laser.setting.ReserveJobJobName"},
    {kOptionPasswordUserName, "com.vorna.laser.setting.PasswordUserName"},
    {kOptionPasswordJobName, "com.vorna.laser.setting.PasswordJobName"},
    {kOptionReserveJobSwitch, "com.vorna.laser.setting.ReserveJob..n."},
    {kOptionPasswordPrint, "com.vorna.laser.setting.PasswordPrint..n."},
    {kOptionLongPrinterName, "com.vorna.laser.setting.LongPrinterName"},
};

// Bounds of the 10.5.x range; versions compare as plain integers, so 10.5.x runs from 0x100500 up
// to but not including 0x100600.
constexpr uint32_t kOS105 = 0x100500;
constexpr uint32_t kOS106 = 0x100600;
// String values pass through a work buffer of this size.
constexpr size_t kWorkBytes = 256;

template <size_t N>
int32_t optionCode(const OptionName (&table)[N], const char* name)
{
    // An empty name is a leading part of every literal and would otherwise be taken for the
    // machine name, the first row that accepts leading parts.
    if (name == nullptr || *name == '\0') {
        return 0;
    }
    const std::string_view given(name);
    for (const OptionName& entry : table) {
        // The table name must start with the given one, not the reverse: "job-nam" gives
        // kOptionJobName, "job-name-x" gives 0, and "job" passes over "job-id" and gives
        // kOptionJobName.
        const std::string_view literal(entry.name);
        // A leading part of a name matches, except for "job-id".
        const bool matches = entry.code == kOptionJobId ? given == literal : literal.starts_with(given);
        if (matches) {
            return entry.code;
        }
    }
    return 0;
}

uint32_t osVersion()
{
    return static_cast<uint32_t>(getOSVersion(nullptr));
}

bool onlyNamedQueue()
{
    const uint32_t version = osVersion();
    return version >= kOS105 && version < kOS106;
}

// Building the options and reading them back both go through this choice, so a name kept by
// stm_MakeJobOptionListSub gets the same code again in stm_MakeSpoolJobList.
int32_t codeFor(const char* name)
{
    return osVersion() < kOS105 ? STM_CupsAccess::stm_needsOption(name) : STM_CupsAccess::stm_needsOption2(name);
}

// Active jobs as the monitor lists them: of the queue on 10.5.x when the
// scheduler knows it, else of every queue.
std::optional<std::vector<platform::printcore::ActiveJob>> listActiveJobs(platform::printcore::Scheduler& scheduler,
                                                                          const char* queue)
{
    // A null queue, a failed name listing or an unknown queue falls through to the listing of
    // every queue. Jobs of other queues are then sorted out by stm_MakeSpoolJobList.
    if (onlyNamedQueue() && queue != nullptr) {
        const std::optional<std::vector<std::string>> names = scheduler.queueNames();
        if (names && std::find(names->begin(), names->end(), queue) != names->end()) {
            return scheduler.activeJobs(queue);
        }
    }
    return scheduler.activeJobs();
}

// A value cut to the work buffer (255 bytes on a character boundary).
std::array<char, kWorkBytes> workCopy(const char* value)
{
    // The zero fill supplies the terminator: at most 255 of the 256 bytes are written, and a null
    // value yields an empty text.
    std::array<char, kWorkBytes> work{};
    if (value != nullptr) {
        const std::string_view text(value);
        const size_t length = platform::base::utf8CutLength(text, work.size() - 1);
        std::copy_n(text.data(), length, work.data());
    }
    return work;
}

// Clears the field, then copies at most N - 1 bytes cut on a character boundary, so a terminator
// remains. Null leaves the field empty. The text must not lie inside the field, as it is read
// after the clearing.
template <size_t N>
void copyText(std::array<char, N>& field, const char* text)
{
    field.fill('\0');
    if (text != nullptr) {
        const std::string_view given(text);
        const size_t length = platform::base::utf8CutLength(given, N - 1);
        std::copy_n(given.data(), length, field.data());
    }
}

// Reads leading digits and ignores what follows: "3x" gives 3. Null and text without a number both
// give 0, so callers cannot tell these from a real zero.
int32_t decimal(const char* text)
{
    return text != nullptr ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0;
}

}  // namespace

// Null keeps the earlier name instead of clearing it; stm_setStringValue treats its value the same
// way.
void STM_CupsOption::stm_setOpName(const char* name)
{
    if (name != nullptr) {
        opName = name;
    }
}

void STM_CupsOption::stm_setStringValue(const char* value)
{
    if (value != nullptr) {
        stringValue = value;
    }
}

int32_t STM_CupsAccess::stm_needsOption2(const char* name)
{
    return optionCode(kOptionNames2, name);
}

int32_t STM_CupsAccess::stm_needsOption(const char* name)
{
    return optionCode(kOptionNames, name);
}

// Ensures a live connection in cups_server, reusing the present one while it is connected. The
// queue is only checked for null, not looked up. On failure last_error holds the reason; on
// success it keeps its earlier value.
bool STM_CupsAccess::stm_cupsServerConnect(const char* queue)
{
    if (queue == nullptr) {
        last_error = kNoResponse;
        return false;
    }
    if (!cups_server || !cups_server->connected()) {
        cups_server.emplace();
    }
    if (!cups_server->connected()) {
        // Dropping the dead connection leaves cups_server empty, so the next call tries afresh.
        cups_server.reset();
        last_error = kNoConnection;
        return false;
    }
    return true;
}

std::optional<std::vector<platform::printcore::JobAttribute>> STM_CupsAccess::stm_ippGetJobAttribute(const char* queue,
                                                                                                     int32_t jobId)
{
    if (!stm_cupsServerConnect(queue)) {
        return std::nullopt;
    }
    // The request goes by job ID alone. The status is saved even when no attributes come back,
    // because the caller checks both.
    std::optional<std::vector<platform::printcore::JobAttribute>> attributes = cups_server->jobAttributes(jobId);
    last_error = cups_server->lastError();
    return attributes;
}

// Lists the active jobs, then asks for the attributes of each and turns them into one option list
// per job in iJobList. Returns the status of the listing, or an error.
int64_t STM_CupsAccess::stm_MakeJobOptionList(const char* queue)
{
    // A null queue means every queue here, so an empty text stands in to pass the null check of
    // the connection; listActiveJobs still gets the null.
    if (!stm_cupsServerConnect(queue != nullptr ? queue : "")) {
        return last_error;
    }
    const std::optional<std::vector<platform::printcore::ActiveJob>> jobs = listActiveJobs(*cups_server, queue);
    // Taken before the loop, since the attribute requests below use the same connection and change
    // its last error.
    const int32_t listed = cups_server->lastError();
    if (!jobs) {
        // Without a job list, a status below kListingFailed would not read as a failure to the
        // caller, so an internal error replaces it.
        return listed >= kListingFailed ? listed : IPP_STATUS_ERROR_INTERNAL;
    }
    // Cleared only once a listing has arrived; after a failed one the earlier lists stay.
    iJobList.clear();
    for (const platform::printcore::ActiveJob& job : *jobs) {
        const auto attributes = stm_ippGetJobAttribute(job.queue.c_str(), job.id);
        // A job whose attributes cannot be read, for instance because it ended after the listing,
        // is left out without failing the rest.
        if (attributes && stm_cupsLastError() < kListingFailed) {
            stm_MakeJobOptionListSub(*attributes);
        }
    }
    return listed;
}

// Keeps the attributes codeFor knows and adds them as one list to iJobList. A job without known
// attributes still adds an empty list.
int32_t STM_CupsAccess::stm_MakeJobOptionListSub(const std::vector<platform::printcore::JobAttribute>& attributes)
{
    const bool newer = osVersion() >= kOS105;
    STM_CupsOptionList options;
    for (const platform::printcore::JobAttribute& attribute : attributes) {
        const int32_t code = codeFor(attribute.name.c_str());
        if (code == 0) {
            continue;
        }
        STM_CupsOption option;
        option.stm_setOpName(attribute.name.c_str());
        option.stm_setStringValue(attribute.text.c_str());
        // From 10.5 on, the job name gets its text only and its integer value is not set.
        if (!newer || code != kOptionJobName) {
            option.stm_setIntValue(attribute.integer);
        }
        options.push_back(std::move(option));
    }
    iJobList.push_back(std::move(options));
    return 0;
}

// Works on a connection of its own and leaves cups_server and last_error alone. The job must
// appear among the active jobs first; an ID not listed returns IPP_STATUS_ERROR_NOT_FOUND and no
// cancel request is sent.
int64_t STM_CupsAccess::stm_spoolJobCancelWithCupsJobid(int32_t jobId, const char* queue)
{
    platform::printcore::Scheduler scheduler;
    if (!scheduler.connected()) {
        return kNoConnection;
    }
    const std::optional<std::vector<platform::printcore::ActiveJob>> jobs = listActiveJobs(scheduler, queue);
    if (!jobs) {
        return scheduler.lastError() >= kListingFailed ? scheduler.lastError() : IPP_STATUS_ERROR_INTERNAL;
    }
    const auto job = std::find_if(jobs->begin(), jobs->end(),
                                  [jobId](const platform::printcore::ActiveJob& j) { return j.id == jobId; });
    if (job == jobs->end()) {
        return IPP_STATUS_ERROR_NOT_FOUND;
    }
    return scheduler.cancelJob(jobId);
}

void STM_SpoolJobData::stm_setHostName(const char* text)
{
    copyText(iHostName, text);
}

void STM_SpoolJobData::stm_setUserName(const char* text)
{
    copyText(iUserName, text);
}

void STM_SpoolJobData::stm_setReserveUserName(const char* text)
{
    copyText(iReserveUserName, text);
}

void STM_SpoolJobData::stm_setReserveJobName(const char* text)
{
    copyText(iReserveJobName, text);
}

void STM_SpoolJobData::stm_setDocumentName(const char* text)
{
    copyText(iDocumentName, text);
}

// Copies the full size of iSubmissionID without looking for a terminator, so the caller must
// supply that many bytes. Null keeps the earlier ID.
void STM_SpoolJobData::stm_setSubmissionID(const uint8_t* id)
{
    if (id != nullptr) {
        std::copy_n(id, iSubmissionID.size(), iSubmissionID.begin());
    }
}

// Maps the option's number to the job type kept here: 1 becomes 3, 2 becomes 4, 3 becomes 2 and 4
// becomes 5. Anything else, including null or text without a number, becomes 1.
void STM_SpoolJobData::stm_setJobType(const char* text)
{
    switch (decimal(text)) {
    case 1:
        iJobType = 3;
        break;
    case 2:
        iJobType = 4;
        break;
    case 3:
        iJobType = 2;
        break;
    case 4:
        iJobType = 5;
        break;
    default:
        iJobType = 1;
        break;
    }
}

// Stores the number as given rather than reducing it to 0 or 1.
void STM_SpoolJobData::stm_setIsReserveJob(const char* text)
{
    iIsReserveJob = decimal(text);
}

void STM_SpoolJobData::stm_setIsPasswordJob(const char* text)
{
    iIsPasswordJob = decimal(text);
}

// Rebuilds the list from the scheduler's jobs. It is emptied first, so after a failed listing it
// holds nothing.
int32_t STM_SpoolJobInfo::stm_MakeSpoolJobList(const char* queue)
{
    iSpoolJobList.clear();
    const auto result = static_cast<int32_t>(icupsAccess.stm_MakeJobOptionList(queue));
    if (result >= kListingFailed) {
        return result;
    }
    for (const STM_CupsOptionList& options : icupsAccess.stm_JobList()) {
        // Supplies reports and unnamed jobs are no print jobs.
        const bool skipped = std::any_of(options.begin(), options.end(), [](const STM_CupsOption& o) {
            // The second table serves on every system version here, because "job-name" is spelled
            // alike in both.
            if (STM_CupsAccess::stm_needsOption2(o.stm_getOpName()) != kOptionJobName) {
                return false;
            }
            const char* value = o.stm_getStringValue();
            return value == nullptr || *value == '\0' || std::strcmp(value, "Supplies Levels") == 0;
        });
        if (skipped) {
            continue;
        }
        STM_SpoolJobData job;
        // Stays empty when the job has no long printer name; such a job then passes the check
        // below only for a null or empty queue.
        std::array<char, kWorkBytes> queueName{};
        for (const STM_CupsOption& option : options) {
            // A fresh copy for each option, because CharToHex works on the buffer it is given and
            // the stored option must keep its text.
            std::array<char, kWorkBytes> work = workCopy(option.stm_getStringValue());
            switch (codeFor(option.stm_getOpName())) {
            case kOptionJobId:
                job.stm_setCupsJobId(option.stm_getIntValue());
                break;
            case kOptionMachineName:
                CharToHex(work.data());
                job.stm_setHostName(work.data());
                break;
            case kOptionUserName:
                CharToHex(work.data());
                job.stm_setUserName(work.data());
                break;
            case kOptionJobName:
                job.stm_setDocumentName(work.data());
                break;
            case kOptionReserveJobMode:
                job.stm_setJobType(work.data());
                break;
            case kOptionReserveJobUserName:
                // The reserve and password options fill the same two name fields. Skipping empty
                // values keeps one from blanking a name the other has set; if both have text, the
                // later option wins.
                if (work[0] != '\0') {
                    job.stm_setReserveUserName(work.data());
                }
                break;
            case kOptionReserveJobJobName:
                if (work[0] != '\0') {
                    job.stm_setReserveJobName(work.data());
                }
                break;
            case kOptionPasswordUserName:
                CharToHex(work.data());
                if (work[0] != '\0') {
                    job.stm_setReserveUserName(work.data());
                }
                break;
            case kOptionPasswordJobName:
                CharToHex(work.data());
                if (work[0] != '\0') {
                    job.stm_setReserveJobName(work.data());
                }
                break;
            case kOptionReserveJobSwitch:
                job.stm_setIsReserveJob(work.data());
                break;
            case kOptionPasswordPrint:
                job.stm_setIsPasswordJob(work.data());
                break;
            case kOptionLongPrinterName:
                queueName = work;
                break;
            default:
                break;
            }
        }
        // Compares whole names, since queueName is terminated within its 256 bytes: "lp1" does not
        // accept "lp10". A null queue keeps every job.
        if (queue == nullptr || std::strncmp(queueName.data(), queue, queueName.size()) == 0) {
            iSpoolJobList.push_back(job);
        }
    }
    return result;
}

}  // namespace statora
