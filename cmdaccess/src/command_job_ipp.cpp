// Print-Job requests of command files and the state reads, over IPP.

#include "command_job_ipp.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>

#include "platform/core/unique_fd.h"

namespace cmdaxa::jobroad {
namespace {

// Builds each IPP request by hand and sends it over the one HTTP connection the object holds. A
// command job goes out as a Print-Job whose document is put together in memory; the id that submit
// returns is what jobEnded asks about, and queueState reads what the queue then shows. Queue names
// are turned into a URI first, and a name refused there ends the call before a request exists.
// Requests are freed by the CUPS call that sends them, responses by IppPtr.
constexpr std::string_view kCommandFormat = "application/vnd.cups-command";
// httpConnect2 takes milliseconds, so this is 30 seconds.
constexpr int kConnectTimeoutMs = 30000;

struct IppDeleter {
    void operator()(ipp_t* ipp) const noexcept { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

// The limit of 127 counts bytes, not characters. '/', '#' and '?' are refused because they would
// end or split the path part of the URI that the name is put into.
bool isQueueName(std::string_view name)
{
    if (name.empty() || name.size() > 127) {
        return false;
    }
    for (const char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fall under the
        // 0x20 test; the cast keeps non-ASCII names usable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '#' || c == '?') {
            return false;
        }
    }
    return true;
}

// The name goes in as it stands, so it must have passed isQueueName; submit sees to that by
// calling printerURI first.
std::string resourceOf(std::string_view queue)
{
    return "/printers/" + std::string(queue);
}

std::optional<std::string> stringValue(ipp_t* response, const char* name)
{
    // IPP_TAG_ZERO matches a value of whatever type, so text, keyword and URI attributes can all
    // be read here.
    ipp_attribute_t* attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
    if (attr == nullptr) {
        return std::nullopt;
    }
    std::string joined;
    for (int i = 0; i < ippGetCount(attr); ++i) {
        const char* text = ippGetString(attr, i, nullptr);
        if (i > 0) {
            joined += ',';
        }
        // A value that is not a string adds an empty piece but keeps its comma: "a", null, "b"
        // gives "a,,b".
        joined += text != nullptr ? text : "";
    }
    return joined;
}

}  // namespace

std::optional<std::string> printerURI(std::string_view queue)
{
    if (!isQueueName(queue)) {
        return std::nullopt;
    }
    std::array<char, 1024> uri{};
    const std::string name(queue);
    // The coding flag percent-encodes the name, so "My Queue" ends in "/printers/My%20Queue". Even
    // 127 bytes encoded as three characters each take 381, well within the buffer.
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr, "localhost",
                         ippPort(), "/printers/%s", name.c_str()) != HTTP_URI_STATUS_OK) {
        return std::nullopt;
    }
    return std::string(uri.data());
}

// A failed connect throws nothing: httpConnect2 returns null, http_ stays empty and connected()
// tells the caller.
SchedulerConnection::SchedulerConnection()
    : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs,
                         nullptr))
{
}

std::optional<int> SchedulerConnection::submit(std::string_view queue, const std::vector<std::string>& lines,
                                               std::string_view jobName)
{
    const std::optional<std::string> uri = printerURI(queue);
    if (!uri || !http_) {
        return std::nullopt;
    }
    // With the single line "Clean all" the document is "#CUPS-COMMAND\nClean all\n"; with no lines
    // it is the header line alone.
    std::string file = "#CUPS-COMMAND\n";
    for (const std::string& line : lines) {
        file += line;
        file += '\n';
    }
    // A string_view need not end in NUL, which the C call below relies on, hence the copy.
    const std::string name(jobName);
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri->c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // ippAddString copies the value, so the temporary string may die with this statement.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 std::string(kCommandFormat).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.c_str());

    // The command file goes from memory: no temporary file to leave behind.
    const platform::core::UniqueFd fd(::memfd_create("command", MFD_CLOEXEC));
    // The write leaves the offset at the end, so without the seek back to 0 the upload would find
    // no bytes to read. A short write counts as failure, too. The request has not been handed over
    // yet, so this path must delete it itself.
    if (fd.get() < 0 || ::write(fd.get(), file.data(), file.size()) != static_cast<ssize_t>(file.size()) ||
        ::lseek(fd.get(), 0, SEEK_SET) != 0) {
        ippDelete(request);
        return std::nullopt;
    }
    const std::string resource = resourceOf(queue);
    // cupsDoIORequest frees the request.
    const IppPtr response(cupsDoIORequest(http_.get(), request, resource.c_str(), fd.get(), -1));
    // IPP success codes run from 0 up to this one, so a job accepted with some attributes ignored
    // or substituted still counts as submitted.
    if (!response || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return std::nullopt;
    }
    ipp_attribute_t* id = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    if (id == nullptr) {
        return std::nullopt;
    }
    return ippGetInteger(id, 0);
}

bool SchedulerConnection::jobEnded(int jobId)
{
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    std::array<char, 1024> uri{};
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr, "localhost",
                     ippPort(), "/jobs/%d", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.data());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    const IppPtr response(cupsDoRequest(http_.get(), request, "/"));
    // No usable answer means "not ended" unless the scheduler says the job is not found. A passing
    // failure thus keeps a caller polling instead of making it read the reply too early.
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
    }
    ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM);
    // Job states are ordered: 5 is processing, 6 stopped, 7 canceled, 8 aborted, 9 completed. A
    // stopped job can still go on and so is not ended; an answer without a state counts as ended.
    return state == nullptr || ippGetInteger(state, 0) >= IPP_JSTATE_CANCELED;
}

std::optional<QueueState> SchedulerConnection::queueState(std::string_view queue)
{
    const std::optional<std::string> uri = printerURI(queue);
    if (!uri || !http_) {
        return std::nullopt;
    }
    static const char* const kWanted[] = {"printer-state", "printer-state-reasons", "printer-state-message",
                                          "marker-message"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri->c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kWanted)), nullptr, kWanted);
    const IppPtr response(cupsDoRequest(http_.get(), request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return std::nullopt;
    }
    ipp_attribute_t* state = ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM);
    // The state number is the one attribute that must be there; the others may be missing and
    // leave their fields unset.
    if (state == nullptr) {
        return std::nullopt;
    }
    QueueState result;
    result.printerState = ippGetInteger(state, 0);
    if (ipp_attribute_t* reasons = ippFindAttribute(response.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
        // Set apart from the list, because the keyword "none" is dropped below: a queue reporting
        // just "none" gives hasReasons true with no reasons, a queue without the attribute gives
        // false.
        result.hasReasons = true;
        for (int i = 0; i < ippGetCount(reasons); ++i) {
            const char* reason = ippGetString(reasons, i, nullptr);
            if (reason != nullptr && std::string_view(reason) != "none") {
                result.reasons.emplace_back(reason);
            }
        }
    }
    result.stateMessage = stringValue(response.get(), "printer-state-message");
    // An empty state message is treated like a missing one. The marker message below is not:
    // there, empty and absent stay distinct.
    if (result.stateMessage && result.stateMessage->empty()) {
        result.stateMessage.reset();
    }
    result.markerMessage = stringValue(response.get(), "marker-message");
    return result;
}

std::optional<std::string> SchedulerConnection::deviceURI(std::string_view queue)
{
    const std::optional<std::string> uri = printerURI(queue);
    if (!uri || !http_) {
        return std::nullopt;
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri->c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "device-uri");
    const IppPtr response(cupsDoRequest(http_.get(), request, "/"));
    if (!response) {
        return std::nullopt;
    }
    // The status code is not looked at; an answer that lacks the attribute gives nullopt here.
    return stringValue(response.get(), "device-uri");
}

}  // namespace cmdaxa::jobroad
