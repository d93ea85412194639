// The connection to the scheduler and its requests, over IPP with the CUPS
// client library.

#include "platform/printcore/scheduler.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/core/unique_fd.h"
#include "platform/printcore/queue_name.h"

namespace platform::printcore {
namespace {

// Carries out print requests over one HTTP connection, opened on construction and kept for the
// object's life. A failed connection is not reported there; it leaves a null handle, which is
// tested before a request is sent. Queue names are checked before they become part of a URI or
// path. Requests are handed over to CUPS, which frees them, while the answers are owned here and
// their strings copied out before they go. Failures come back as empty results, and some job calls
// also record the status in lastError_.
constexpr const char* kCommandFormat = "application/vnd.cups-command";
// Bounds only the opening of the connection, at thirty seconds; it is not applied to the requests
// that follow.
constexpr int kConnectTimeoutMs = 30000;

bool succeeded(ipp_t* response)
{
    // The success codes form a range that ends here, so an answer that merely notes ignored
    // attributes still succeeds. Null means that no answer came.
    return response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Every value of the attribute as text; empty when absent.
std::vector<std::string> allValues(ipp_t* response, const char* name)
{
    std::vector<std::string> values;
    if (ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        for (int i = 0; i < ippGetCount(attr); ++i) {
            const char* text = ippGetString(attr, i, nullptr);
            // A value without text still takes its place as an empty string, so that index i keeps
            // its meaning in lists read side by side, such as the marker ones.
            values.emplace_back(text != nullptr ? text : "");
        }
    }
    return values;
}

// Every value of the attribute as text, joined by ','; nullopt when absent.
std::optional<std::string> joinedValues(ipp_t* response, const char* name)
{
    // Tested separately because allValues returns an empty list for an absent attribute, and
    // callers need to tell that from an empty text.
    if (ippFindAttribute(response, name, IPP_TAG_ZERO) == nullptr) {
        return std::nullopt;
    }
    std::string joined;
    const std::vector<std::string> values = allValues(response, name);
    for (size_t i = 0; i < values.size(); ++i) {
        // The comma goes before every value but the first: "a" and "b" become "a,b".
        joined += i > 0 ? "," : "";
        joined += values[i];
    }
    return joined;
}

// The string belongs to the response, so it must be copied before the response is deleted. An
// attribute of another type than tag counts as absent.
const char* firstString(ipp_t* response, const char* name, ipp_tag_t tag)
{
    ipp_attribute_t* attr = ippFindAttribute(response, name, tag);
    return attr != nullptr ? ippGetString(attr, 0, nullptr) : nullptr;
}

// The whole descriptor from its start, at most limit bytes; nullopt on a
// read error or more bytes than that.
std::optional<std::string> readAll(int fd, size_t limit)
{
    // The descriptor comes here just after being written, with its offset at the end.
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        return std::nullopt;
    }
    std::string data;
    std::array<char, 8192> block{};
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Tested before appending, so data never grows beyond limit. Exactly limit bytes are
        // accepted, since the closing read of 0 adds nothing.
        if (got < 0 || data.size() + static_cast<size_t>(got) > limit) {
            return std::nullopt;
        }
        if (got == 0) {
            return data;
        }
        data.append(block.data(), static_cast<size_t>(got));
    }
}

// A request of the operation for one job, as the current user.
IppPtr jobRequest(ipp_op_t operation, int jobId)
{
    const std::string uri = jobURI(jobId, ippPort());
    // ippNewRequest has already put in the charset and language, which IPP wants first; the target
    // URI follows them. The strings are copied into the request, so the local uri may go.
    IppPtr request(ippNewRequest(operation));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

}  // namespace

void HttpClose::operator()(http_t* http) const noexcept
{
    httpClose(http);
}

void IppDelete::operator()(ipp_t* ipp) const noexcept
{
    ippDelete(ipp);
}

Scheduler::Scheduler(std::string_view server)
{
    // An empty name means the server from the CUPS client settings. The port and encryption come
    // from those settings in either case.
    const std::string host = server.empty() ? std::string(cupsServer()) : std::string(server);
    // Any address family will do, and the connection is blocking. On failure http_ stays null and
    // the methods return their failure values.
    http_.reset(
        httpConnect2(host.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs, nullptr));
}

// The common query behind queueStatus, markers, queueFacts and deviceURI. Null stands for a
// refused name, no connection or an unsuccessful answer alike.
IppPtr Scheduler::printerAttributes(std::string_view queue, std::initializer_list<const char*> wanted)
{
    const std::optional<std::string> uri = printerURI(queue, ippPort());
    if (!uri || !http_) {
        return nullptr;
    }
    IppPtr request(ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri->c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // Names the attributes to send back, which spares the scheduler from sending the printer's
    // full description.
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(wanted.size()), nullptr, wanted.begin());
    // CUPS frees the request whether or not it succeeds, so ownership is released here; keeping it
    // would free it twice.
    IppPtr response(cupsDoRequest(http_.get(), request.release(), "/"));
    if (!succeeded(response.get())) {
        return nullptr;
    }
    return response;
}

std::optional<int> Scheduler::submitCommandFile(std::string_view queue, const std::vector<std::string>& lines,
                                                std::string_view jobName)
{
    // The first line marks the data as a CUPS command file. One command "Clean all" gives
    // "#CUPS-COMMAND", then "Clean all", each ended by a newline.
    std::string file = "#CUPS-COMMAND\n";
    for (const std::string& line : lines) {
        file += line;
        file += '\n';
    }
    // The command file goes from memory: no temporary file to leave behind.
    const platform::core::UniqueFd fd(::memfd_create("command", MFD_CLOEXEC));
    // A write that takes only part of the file counts as failure, so a cut-off command is never
    // sent. The rewind is needed because sending starts at the current offset.
    if (fd.get() < 0 || ::write(fd.get(), file.data(), file.size()) != static_cast<ssize_t>(file.size()) ||
        ::lseek(fd.get(), 0, SEEK_SET) != 0) {
        return std::nullopt;
    }
    return submitDescriptor(queue, fd.get(), kCommandFormat, jobName, {});
}

std::optional<int> Scheduler::submitFile(std::string_view queue, const std::string& path, std::string_view format,
                                         std::string_view jobName, const std::vector<JobOption>& options)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; links in
    // the directories before it are still followed.
    const platform::core::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        return std::nullopt;
    }
    return submitDescriptor(queue, fd.get(), format, jobName, options);
}

// Sends the descriptor's content from its current offset to its end as one Print-Job request and
// returns the new job's id. The descriptor remains the caller's to close.
std::optional<int> Scheduler::submitDescriptor(std::string_view queue, int fd, std::string_view format,
                                               std::string_view jobName, const std::vector<JobOption>& options)
{
    const std::optional<std::string> uri = printerURI(queue, ippPort());
    // The URI carries the name percent-encoded, the resource as it stands: for "a+b" they end in
    // "/printers/a%2Bb" and "/printers/a+b".
    const std::optional<std::string> resource = printerResource(queue);
    if (!uri || !resource || !http_) {
        return std::nullopt;
    }
    // A string_view need not end in a null byte, which the CUPS calls expect, hence the copies.
    const std::string name(jobName);
    const std::string documentFormat(format);
    IppPtr request(ippNewRequest(IPP_OP_PRINT_JOB));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri->c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 documentFormat.c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.c_str());
    cups_option_t* list = nullptr;
    int count = 0;
    for (const JobOption& option : options) {
        // A name that occurs twice in options keeps its last value. CUPS may move the list as it
        // grows, so it takes the pointer's address.
        count = cupsAddOption(option.name.c_str(), option.value.c_str(), count, &list);
    }
    // Adds only the options that belong in the job group. This comes after the operation
    // attributes because IPP wants that group first.
    cupsEncodeOptions2(request.get(), count, list, IPP_TAG_JOB);
    cupsFreeOptions(count, list);
    // Posts the request and then the document read from fd; -1 means there is no descriptor for
    // returned data. The request is freed by CUPS.
    const IppPtr response(cupsDoIORequest(http_.get(), request.release(), resource->c_str(), fd, -1));
    if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return std::nullopt;
    }
    // An accepted request whose answer lacks an id is reported as a failure, since the caller
    // could not follow the job.
    ipp_attribute_t* id = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    if (id == nullptr) {
        return std::nullopt;
    }
    return ippGetInteger(id, 0);
}

bool Scheduler::jobEnded(int jobId)
{
    if (!http_) {
        // Without a connection nothing is known about the job, so it is not declared ended.
        return false;
    }
    IppPtr request = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, jobId);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    const IppPtr response(cupsDoRequest(http_.get(), request.release(), "/"));
    if (!succeeded(response.get())) {
        // "Not found" means the scheduler no longer keeps the job, which counts as ended. Other
        // errors return false, so a caller that polls goes on waiting. The library's status is
        // used because there may be no response to ask.
        return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
    }
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    // IPP orders the states so that the final ones come last: canceled 7, aborted 8, completed 9.
    // A stopped job, 6, has not ended. A good answer without a state counts as ended.
    return state == nullptr || ippGetInteger(state, 0) >= IPP_JSTATE_CANCELED;
}

std::optional<std::vector<std::string>> Scheduler::jobSheets(int jobId)
{
    if (!http_) {
        return std::nullopt;
    }
    IppPtr request = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, jobId);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-sheets");
    const IppPtr response(cupsDoRequest(http_.get(), request.release(), "/"));
    if (!succeeded(response.get())) {
        return std::nullopt;
    }
    ipp_attribute_t* sheets = ippFindAttribute(response.get(), "job-sheets", IPP_TAG_ZERO);
    // Only name values are taken as banner names; an attribute of another type gives nullopt, as
    // an absent one does.
    if (sheets == nullptr || (ippGetValueTag(sheets) != IPP_TAG_NAME && ippGetValueTag(sheets) != IPP_TAG_NAMELANG)) {
        return std::nullopt;
    }
    std::vector<std::string> values;
    for (int i = 0; i < ippGetCount(sheets); ++i) {
        const char* value = ippGetString(sheets, i, nullptr);
        values.emplace_back(value != nullptr ? value : "");
    }
    return values;
}

// An empty queue name asks for the jobs of all queues. Whatever the outcome, lastError_ is set, so
// a caller can tell a refused name from a scheduler that cannot be reached.
std::optional<std::vector<ActiveJob>> Scheduler::activeJobs(std::string_view queue)
{
    if (!http_) {
        lastError_ = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        return std::nullopt;
    }
    if (!queue.empty() && !isQueueName(queue)) {
        lastError_ = IPP_STATUS_ERROR_NOT_FOUND;
        return std::nullopt;
    }
    const std::string name(queue);
    cups_job_t* jobs = nullptr;
    const int count =
        cupsGetJobs2(http_.get(), &jobs, queue.empty() ? nullptr : name.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    lastError_ = cupsLastError();
    // A negative count signals failure, while 0 is a valid empty list. The status is tested as
    // well, so that a failed request does not pass for an idle queue.
    if (count < 0 || lastError_ > IPP_STATUS_OK_EVENTS_COMPLETE) {
        cupsFreeJobs(count, jobs);
        return std::nullopt;
    }
    std::vector<ActiveJob> listed;
    for (int i = 0; i < count; ++i) {
        // The texts must be copied before cupsFreeJobs releases them; missing ones become empty.
        listed.push_back({jobs[i].id, jobs[i].dest != nullptr ? jobs[i].dest : "",
                          jobs[i].format != nullptr ? jobs[i].format : "", static_cast<int>(jobs[i].state)});
    }
    cupsFreeJobs(count, jobs);
    return listed;
}

std::optional<std::vector<JobAttribute>> Scheduler::jobAttributes(int jobId)
{
    if (!http_) {
        lastError_ = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        return std::nullopt;
    }
    // No requested-attributes is added, so the scheduler decides which attributes it sends.
    IppPtr request = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, jobId);
    const IppPtr response(cupsDoRequest(http_.get(), request.release(), "/"));
    lastError_ = cupsLastError();
    if (!succeeded(response.get())) {
        return std::nullopt;
    }
    std::vector<JobAttribute> attributes;
    for (ipp_attribute_t* a = ippFirstAttribute(response.get()); a != nullptr; a = ippNextAttribute(response.get())) {
        const char* name = ippGetName(a);
        // Attributes without a name only separate groups, and those outside the job group, such as
        // the answer's charset, say nothing about the job.
        if (name == nullptr || ippGetGroupTag(a) != IPP_TAG_JOB) {
            continue;
        }
        JobAttribute attribute{name, {}, 0};
        const ipp_tag_t tag = ippGetValueTag(a);
        // Only the first value is kept. Integers and enums fill the number, strings the text; any
        // other type, a boolean for instance, is still listed, with empty text and 0.
        if (ippGetCount(a) > 0) {
            if (tag == IPP_TAG_INTEGER || tag == IPP_TAG_ENUM) {
                attribute.integer = ippGetInteger(a, 0);
            } else if (const char* text = ippGetString(a, 0, nullptr)) {
                attribute.text = text;
            }
        }
        attributes.push_back(std::move(attribute));
    }
    return attributes;
}

// Returns 0 on success and an IPP status otherwise.
int Scheduler::cancelJob(int jobId)
{
    if (!http_) {
        lastError_ = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        return lastError_;
    }
    IppPtr request = jobRequest(IPP_OP_CANCEL_JOB, jobId);
    const IppPtr response(cupsDoRequest(http_.get(), request.release(), "/jobs/"));
    lastError_ = cupsLastError();
    // Success is turned into 0 explicitly because some successful statuses are not 0, and a caller
    // would take them for errors. lastError_ keeps the exact one.
    return succeeded(response.get()) ? 0 : lastError_;
}

int Scheduler::purgeJob(int jobId)
{
    if (!http_) {
        lastError_ = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        return lastError_;
    }
    IppPtr request = jobRequest(IPP_OP_CANCEL_JOB, jobId);
    // Asks the scheduler to remove the job altogether instead of keeping it on record as canceled.
    // It is an operation attribute, so it joins the group jobRequest has just filled.
    ippAddBoolean(request.get(), IPP_TAG_OPERATION, "purge-job", 1);
    const IppPtr response(cupsDoRequest(http_.get(), request.release(), "/jobs/"));
    lastError_ = cupsLastError();
    return succeeded(response.get()) ? 0 : lastError_;
}

// Searches the active jobs of all users and queues. 0 is no IPP job state, since those start at 3,
// so it stands for a job that is not active as well as for a failed query.
int Scheduler::activeJobState(int jobId)
{
    if (!http_) {
        return 0;
    }
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(http_.get(), &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    int state = 0;
    // A failed query returns a negative count, which skips the loop and leaves state at 0.
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id == jobId) {
            state = jobs[i].state;
        }
    }
    cupsFreeJobs(count, jobs);
    return state;
}

std::optional<QueueStatus> Scheduler::queueStatus(std::string_view queue)
{
    const IppPtr response =
        printerAttributes(queue, {"printer-state", "printer-state-reasons", "printer-state-message", "marker-message"});
    ipp_attribute_t* state = response ? ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM) : nullptr;
    // Covers a failed query and an answer without a state; the other fields are optional, this one
    // is not.
    if (state == nullptr) {
        return std::nullopt;
    }
    QueueStatus status;
    status.printerState = ippGetInteger(state, 0);
    if (ipp_attribute_t* reasons = ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
        // Tells a printer that reports no problem from one that sent no reasons at all: a lone
        // "none" gives true with an empty list.
        status.hasReasons = true;
        for (int i = 0; i < ippGetCount(reasons); ++i) {
            const char* reason = ippGetString(reasons, i, nullptr);
            if (reason != nullptr && std::string_view(reason) != "none") {
                status.reasons.emplace_back(reason);
            }
        }
    }
    status.stateMessage = joinedValues(response.get(), "printer-state-message");
    // An empty state message is treated as absent. The marker message below is passed on even when
    // empty.
    if (status.stateMessage && status.stateMessage->empty()) {
        status.stateMessage.reset();
    }
    status.markerMessage = joinedValues(response.get(), "marker-message");
    return status;
}

// The lists run in parallel, entry i of each describing the same supply. One the printer does not
// report stays empty, so their lengths may differ and need checking before they are indexed
// together.
std::optional<QueueMarkers> Scheduler::markers(std::string_view queue)
{
    const IppPtr response =
        printerAttributes(queue, {"marker-colors", "marker-levels", "marker-names", "marker-types"});
    if (!response) {
        return std::nullopt;
    }
    QueueMarkers markers;
    markers.colors = allValues(response.get(), "marker-colors");
    markers.names = allValues(response.get(), "marker-names");
    markers.types = allValues(response.get(), "marker-types");
    if (ipp_attribute_t* levels = ippFindAttribute(response.get(), "marker-levels", IPP_TAG_INTEGER)) {
        for (int i = 0; i < ippGetCount(levels); ++i) {
            markers.levels.push_back(ippGetInteger(levels, i));
        }
    }
    return markers;
}

std::optional<std::vector<std::string>> Scheduler::queueNames()
{
    if (!http_) {
        return std::nullopt;
    }
    IppPtr request(ippNewRequest(IPP_OP_CUPS_GET_PRINTERS));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    const IppPtr response(cupsDoRequest(http_.get(), request.release(), "/"));
    // A scheduler without queues answers "not found".
    if (response && ippGetStatusCode(response.get()) == IPP_STATUS_ERROR_NOT_FOUND) {
        return std::vector<std::string>{};
    }
    if (!succeeded(response.get())) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    // The answer holds one group per queue, each with its own "printer-name". Looking the
    // attribute up by name would find only the first, so all attributes are walked.
    for (ipp_attribute_t* a = ippFirstAttribute(response.get()); a != nullptr; a = ippNextAttribute(response.get())) {
        const char* name = ippGetName(a);
        if (name != nullptr && std::string_view(name) == "printer-name" && ippGetValueTag(a) == IPP_TAG_NAME) {
            if (const char* value = ippGetString(a, 0, nullptr)) {
                names.emplace_back(value);
            }
        }
    }
    return names;
}

std::optional<QueueFacts> Scheduler::queueFacts(std::string_view queue)
{
    const IppPtr response = printerAttributes(queue, {"printer-name", "printer-info", "printer-type"});
    if (!response) {
        return std::nullopt;
    }
    QueueFacts facts;
    const char* name = firstString(response.get(), "printer-name", IPP_TAG_NAME);
    // Prefers the scheduler's own spelling of the name and falls back to the one asked for.
    facts.name = name != nullptr ? std::string(name) : std::string(queue);
    const char* info = firstString(response.get(), "printer-info", IPP_TAG_TEXT);
    facts.info = info != nullptr ? info : "";
    ipp_attribute_t* type = ippFindAttribute(response.get(), "printer-type", IPP_TAG_ENUM);
    // printer-type is a set of bits, of which only the remote one matters here. Without the
    // attribute the queue counts as local.
    facts.remote = type != nullptr && (ippGetInteger(type, 0) & CUPS_PRINTER_REMOTE) != 0;
    return facts;
}

std::optional<std::string> Scheduler::defaultQueue()
{
    if (!http_) {
        return std::nullopt;
    }
    IppPtr request(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    const IppPtr response(cupsDoRequest(http_.get(), request.release(), "/"));
    // The status is checked first, so a name is read only from a successful answer; a null
    // response also ends up as null here.
    const char* name = succeeded(response.get()) ? firstString(response.get(), "printer-name", IPP_TAG_NAME) : nullptr;
    if (name == nullptr || *name == '\0') {
        return std::nullopt;
    }
    return std::string(name);
}

std::optional<std::string> Scheduler::deviceURI(std::string_view queue)
{
    const IppPtr response = printerAttributes(queue, {"device-uri"});
    const char* uri = response ? firstString(response.get(), "device-uri", IPP_TAG_URI) : nullptr;
    if (uri == nullptr) {
        return std::nullopt;
    }
    // The copy is made while response still owns the characters behind uri.
    return std::string(uri);
}

std::optional<std::string> Scheduler::ppd(std::string_view queue)
{
    const std::optional<std::string> resource = printerResource(queue);
    if (!resource || !http_) {
        return std::nullopt;
    }
    // Fetched into memory: no temporary file is left behind.
    const platform::core::UniqueFd fd(::memfd_create("ppd", MFD_CLOEXEC));
    if (fd.get() < 0) {
        return std::nullopt;
    }
    // The scheduler serves a queue's PPD under its resource path: "office" gives
    // "/printers/office.ppd".
    const std::string file = *resource + ".ppd";
    // CUPS writes the body straight into the memory file. Any status other than OK gives nullopt,
    // so whatever was written by then is not taken for a PPD.
    if (cupsGetFd(http_.get(), file.c_str(), fd.get()) != HTTP_STATUS_OK) {
        return std::nullopt;
    }
    // Rewinds and reads the file back; a PPD of more than kMaxPPDBytes gives nullopt instead of a
    // shortened text.
    return readAll(fd.get(), kMaxPPDBytes);
}

}  // namespace platform::printcore
