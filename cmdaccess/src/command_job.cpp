// The senders of command jobs and the waits for their answers.

#include "cmdaccess/command_job.h"

#include <cups/ipp.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cmdaccess/status_text_parse.h"
#include "command_job_readers.h"
#include "command_job_wait.h"
#include "common/cupsora_calls.h"
#include "common/hex_text.h"
#include "model_flags.h"
#include "modeltables/tabrix.h"
#include "platform/core/clock.h"
#include "reply_writers_text.h"
#include "results.h"

namespace {

using namespace cmdaccess::jobroad;
using platform::printcore::QueueStatus;
using platform::printcore::Scheduler;
namespace reply = cmdaccess::reply;

constexpr uint64_t kAnswerWaitMillis = 10000;
constexpr uint64_t kDefaultValueWaitMillis = 5000;
constexpr size_t kAnswerBytes = 1024;
constexpr size_t kMaxCommandBytes = 189;

uint64_t nowMillis()
{
    return platform::core::clock().nowMillis();
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// A command file holds one command per line: a line break in a caller's
// text would add lines of its own.
bool isOneLine(std::string_view text)
{
    return text.find_first_of("\r\n") == std::string_view::npos;
}

void copyAnswer(char* answer, std::string_view text)
{
    if (answer == nullptr) {
        return;
    }
    const size_t count = std::min(text.size(), kAnswerBytes - 1);
    std::memcpy(answer, text.data(), count);
    answer[count] = '\0';
}

constexpr std::string_view kCommandFormat = "application/vnd.cups-command";

// A command job a request submitted. When the request is done with it
// (its answer read, or nobody waiting for it any more) it leaves the queue
// and the job history (the scheduler's purge): requests every few seconds
// would otherwise fill a user's view of the queue, and a job that waits
// behind a print job would wait on for nobody.
class SubmittedJob {
public:
    SubmittedJob(Scheduler& connection, std::optional<int> id) : connection_(connection), id_(id) {}
    ~SubmittedJob()
    {
        if (id_) {
            connection_.purgeJob(*id_);
        }
    }
    SubmittedJob(const SubmittedJob&) = delete;
    SubmittedJob& operator=(const SubmittedJob&) = delete;

    const std::optional<int>& id() const { return id_; }

private:
    Scheduler& connection_;
    std::optional<int> id_;
};

// A command job of the queue that waits to run or runs: its reply is on
// its way. (A held one brings none.)
bool commandJobPending(Scheduler& connection, const char* queue)
{
    const std::optional<std::vector<platform::printcore::ActiveJob>> jobs = connection.activeJobs(queue);
    return jobs && std::any_of(jobs->begin(), jobs->end(), [](const platform::printcore::ActiveJob& job) {
               return job.format == kCommandFormat &&
                      (job.state == IPP_JSTATE_PENDING || job.state == IPP_JSTATE_PROCESSING);
           });
}

int32_t submitOnly(const char* queue, const std::vector<std::string>& lines, std::string_view jobName)
{
    if (queue == nullptr) {
        return cmdaccess::kUnusableArgument;
    }
    Scheduler connection;
    if (!connection.connected()) {
        return cmdaccess::kSchedulerFailed;
    }
    return connection.submitCommandFile(queue, lines, jobName) ? 0 : cmdaccess::kSchedulerFailed;
}

// Submits a command job and waits for its answer: -1 when it cannot be
// submitted, nullopt when no verdict came within the wait.
std::optional<int32_t> submitAndWait(const char* queue, const std::vector<std::string>& lines, uint64_t waitMillis,
                                     const std::function<PollVerdict(const QueueStatus&)>& evaluate,
                                     int32_t* printerState)
{
    Scheduler connection;
    if (!connection.connected()) {
        return cmdaccess::kSchedulerFailed;
    }
    const SubmittedJob job(connection, connection.submitCommandFile(queue, lines, ""));
    if (!job.id()) {
        return cmdaccess::kSchedulerFailed;
    }
    return waitForAnswer(connection, queue, job.id(), nowMillis() + waitMillis, evaluate, printerState);
}

// The same for answers that the marker message carries: an error reply ends
// the wait with its number, every other text goes to onText.
std::optional<int32_t> submitForMarker(const char* queue, const std::vector<std::string>& lines, uint64_t waitMillis,
                                       const std::function<PollVerdict(const std::string&)>& onText,
                                       int32_t* printerState)
{
    const auto evaluate = [&](const QueueStatus& state) -> PollVerdict {
        const std::optional<std::string> text = marker(state);
        if (!text) {
            return {};
        }
        if (const std::optional<int32_t> number = errorReplyNumber(*text)) {
            return {true, *number};
        }
        return onText(*text);
    };
    return submitAndWait(queue, lines, waitMillis, evaluate, printerState);
}

const char* requesterTag(_ModuleType requester)
{
    switch (requester) {
    case kModuleTypeStatusMonitor:
        return "STM";
    case kModuleTypeRemotePanel:
        return "RCP";
    case kModuleTypeStatusReader:
        return "STMONTOR";
    case kModuleTypeOther:
        return "OTHER";
    // Without a tag of its own the supplies tool could take no reply and
    // would never print a list.
    case kModuleTypeSupplyTool:
        return "SUPPLY";
    default:
        return nullptr;
    }
}

// The status monitors submit too: nothing else asks an idle printer, so a
// monitor that only read would wait out every request and show no status.
bool submitsStatusJob(_ModuleType requester)
{
    return requester == kModuleTypeStatusMonitor || requester == kModuleTypeRemotePanel ||
           requester == kModuleTypeOther || requester == kModuleTypeSupplyTool;
}

uint64_t statusWaitMillis(_ModuleType requester)
{
    // The entrance asks twice when the first request fails.
    return requester == kModuleTypeStatusMonitor ? kStatusMonitorRequestMillis / 2 : kAnswerWaitMillis;
}

bool onlyReads(_ModuleType requester)
{
    return requester == kModuleTypeStatusMonitor || requester == kModuleTypeStatusReader;
}

void parseStatusText(const std::string& text, _TabrixEnvironment* env, uint8_t s04, _ZRKStatus* status)
{
    const auto length = static_cast<int32_t>(text.size());
    if (env != nullptr && env->mHostbasedPrinter == 1 && env->mKLXPAGES03Support == 0 && s04 == 0) {
        parseStatusHB(text.c_str(), length, status, 1);
    } else {
        parseStatus(text.c_str(), length, status);
    }
}

// The queue may not take a status job: stopped, offline, or a Bonjour
// queue still looking for its printer.
bool statusPrecheckFails(Scheduler& connection, const char* queue, const QueueStatus& state)
{
    if (state.printerState == 5) {
        return true;
    }
    if (!state.stateMessage) {
        return false;
    }
    if (*state.stateMessage == "Printer is offline.") {
        return true;
    }
    const std::optional<std::string> uri = connection.deviceURI(queue);
    const bool bonjour = uri && (uri->find("dnssd") != std::string::npos || uri->find("mdns") != std::string::npos ||
                                 uri->find("dns-sd") != std::string::npos);
    return bonjour && !state.reasons.empty() && state.reasons.front() == "connecting-to-device";
}

int32_t readTotalStatus(const char* queue, const char* command, TotalStatusRecord* out, int32_t* printerState)
{
    if (queue == nullptr || out == nullptr) {
        return cmdaccess::kUnusableArgument;
    }
    const auto onText = [&](const std::string& text) -> PollVerdict {
        const std::string_view value = std::string_view(text).substr(0, 515);
        if (!value.empty()) {
            uint8_t byte = 0;
            if (value.size() >= 4) {
                const std::array<char, 3> digits{value[2], value[3], '\0'};
                getCharFromHexstr(&byte, digits.data());
            }
            int16_t printerID = -1;
            const bool known = c_CupsoraGetPrinterID(queue, &printerID) == 0 && printerID != -1;
            if (known && printerID != byte) {
                return {};
            }
            if (known) {
                const size_t held = ::strnlen(out->text, sizeof out->text - 1);
                const size_t room = sizeof out->text - 1 - held;
                const size_t count = std::min({value.size(), size_t{512}, room});
                std::memcpy(out->text + held, value.data(), count);
                out->text[held + count] = '\0';
                out->length = static_cast<int32_t>(held + count);
            }
        }
        return {true, 0};
    };
    return submitForMarker(queue, {command}, kAnswerWaitMillis, onText, printerState).value_or(-1);
}

int32_t readDefaultValue(const char* queue, const char* command, const char* request, char* answer,
                         int32_t* printerState, bool copyEveryMessage)
{
    if (queue == nullptr || request == nullptr || !isOneLine(request)) {
        return cmdaccess::kUnusableArgument;
    }
    const auto onText = [&](const std::string& text) -> PollVerdict {
        const bool isReply = startsWith(text, "@ZRK DEFAULTVALUE");
        if (isReply || copyEveryMessage) {
            copyAnswer(answer, text);
        }
        return {isReply, 0};
    };
    return submitForMarker(queue, {std::string(command) + " " + request}, kDefaultValueWaitMillis, onText, printerState)
        .value_or(-1);
}

}  // namespace

extern "C" {

int32_t sendCommandToCommandFilter(const char* queue, const char* commandLine, const char* /*ignored*/)
{
    if (commandLine == nullptr || !isOneLine(commandLine)) {
        return cmdaccess::kUnusableArgument;
    }
    return submitOnly(queue, {commandLine}, "");
}

int32_t getPrinterStatusFromCommandFilter(_TabrixEnvironment* env, const char* queue, _ModuleType requester,
                                          _ZRKStatus* status, int32_t* printerState)
{
    if (queue == nullptr || status == nullptr) {
        return cmdaccess::kUnusableArgument;
    }
    uint8_t s04 = 0;
    if (env != nullptr) {
        s04 = cmdaccess::modelFlags(env->mPrinterID).s04Printer;
    }
    const uint64_t deadline = nowMillis() + statusWaitMillis(requester);
    Scheduler connection;
    if (!connection.connected()) {
        return cmdaccess::kSchedulerFailed;
    }
    const std::optional<QueueStatus> first = connection.queueStatus(queue);
    if (!first || statusPrecheckFails(connection, queue, *first)) {
        return cmdaccess::kSchedulerFailed;
    }
    const char* tag = requesterTag(requester);
    // A status monitor asks again every few seconds: while a command job of
    // the queue waits (behind a print job, or its printer slow), it adds
    // none and reads what that one brings.
    const bool submits =
        submitsStatusJob(requester) && !(requester == kModuleTypeStatusMonitor && commandJobPending(connection, queue));
    const SubmittedJob submitted(
        connection,
        submits ? connection.submitCommandFile(queue, {"com.vorna.page.status", tag}, "") : std::optional<int>());
    const std::optional<int>& job = submitted.id();
    if (submits && !job) {
        return cmdaccess::kSchedulerFailed;
    }
    StatusPoll last;
    int32_t lastState = 0;
    const auto evaluate = [&](const QueueStatus& state) -> PollVerdict {
        last = evaluateStatus(state, tag, status);
        lastState = state.printerState;
        if (last.error) {
            return {true, *last.error};
        }
        if (last.work == 0 && !last.text.empty()) {
            parseStatusText(last.text, env, s04, status);
            return {true, 0};
        }
        return {};
    };
    OwnReplyWatch watch;
    const std::optional<int32_t> result =
        waitForAnswer(connection, queue, job, deadline, evaluate, printerState, &watch);
    if (result) {
        return *result;
    }
    if (job && !connection.jobEnded(*job)) {
        // A job can post its reply and still run (its backend slow to let
        // go); the reply is taken when no earlier job's can be there.
        const std::optional<int32_t> late =
            watch.repliesAreOwn() ? evaluateOnce(connection, queue, evaluate, nullptr) : std::nullopt;
        if (late) {
            // The queue was processing this status job alone: without it,
            // it is idle.
            if (*late == 0 && printerState != nullptr) {
                *printerState = IPP_PSTATE_IDLE;
            }
            return *late;
        }
    }
    if (last.found && onlyReads(requester)) {
        parseStatusText(last.text, env, s04, status);
        if (printerState != nullptr && !last.text.empty()) {
            *printerState = lastState;
        }
        return 0;
    }
    return cmdaccess::kNoAnswer;
}

int32_t isPrinterWorkingSub(const char* queue)
{
    if (queue == nullptr) {
        return cmdaccess::kUnusableArgument;
    }
    Scheduler connection;
    const std::optional<QueueStatus> state = connection.connected() ? connection.queueStatus(queue) : std::nullopt;
    return state ? state->printerState : cmdaccess::kSchedulerFailed;
}

int32_t sendStatusSheetCmdToCommandFilerSub(const char* queue, uint32_t sheet)
{
    const char* command = "com.vorna.page.status";
    switch (sheet) {
    case 1:
    case 2:
        command = "com.vorna.page.ConfigurationSheet";
        break;
    case 3:
        command = "com.vorna.page.SuppliesSheet";
        break;
    case 4:
        command = "com.vorna.page.UsageHistorySheet";
        break;
    default:
        break;
    }
    return submitOnly(queue, {command}, "StatusSheet");
}

int32_t getInquireCommandFromCommandFilter(const char* queue, const char* question, char* answer, int32_t* printerState)
{
    if (queue == nullptr || question == nullptr || !isOneLine(question)) {
        return cmdaccess::kUnusableArgument;
    }
    const auto onText = [&](const std::string& text) -> PollVerdict {
        if (startsWith(text, " ANSWER TOTALSTATUS")) {
            copyAnswer(answer, text);
            return {true, 0};
        }
        return {};
    };
    return submitForMarker(queue, {"com.vorna.page.InquireCmd", question}, kAnswerWaitMillis, onText, printerState)
        .value_or(-1);
}

int32_t getTotalStatusMibFromCommandFilter(const char* queue, TotalStatusRecord* out, int32_t* printerState)
{
    return readTotalStatus(queue, "com.vorna.page.TotalStatusMib", out, printerState);
}

int32_t getTotalStatusMib2FromCommandFilter(const char* queue, TotalStatusRecord* out, int32_t* printerState)
{
    return readTotalStatus(queue, "com.vorna.page.TotalStatusMib2", out, printerState);
}

int32_t sendPrinterCommandToCommandFilter(const char* queue, const char* command)
{
    if (queue == nullptr || command == nullptr) {
        return cmdaccess::kUnusableArgument;
    }
    const size_t length = ::strnlen(command, kMaxCommandBytes + 1);
    if (length > kMaxCommandBytes) {
        return cmdaccess::kUnusableArgument;
    }
    std::array<char, 256> encoded{};
    const auto* bytes = reinterpret_cast<const unsigned char*>(command);
    char* end = Base64Enclode(bytes, bytes + length, encoded.data(), 1);
    *end = '\0';
    const auto evaluate = [&](const QueueStatus& state) -> PollVerdict {
        const std::optional<std::string> text = marker(state);
        const std::optional<int32_t> number = text ? errorReplyNumber(*text) : std::nullopt;
        return number ? PollVerdict{true, *number} : PollVerdict{};
    };
    return submitAndWait(queue, {std::string("com.vorna.page.SendCmdToPrinter ") + encoded.data()}, kAnswerWaitMillis,
                         evaluate, nullptr)
        .value_or(0);
}

int32_t execHBPrinterCommandToCommandFilter(_TabrixEnvironment* /*env*/, _ZRKStatus* /*status*/, const char* queue,
                                            const char* encodedCommands)
{
    if (encodedCommands == nullptr || !isOneLine(encodedCommands)) {
        return cmdaccess::kUnusableArgument;
    }
    return submitOnly(queue, {"com.vorna.page.HBCmdUSB", encodedCommands}, "");
}

int32_t getDefaultStatusFromCommandFilterSub(const char* queue, const char* request, char* answer,
                                             int32_t* printerState)
{
    return readDefaultValue(queue, "com.vorna.page.GetDefault", request, answer, printerState, true);
}

int32_t getMibInfoFromCommandFilterSub(const char* queue, void* /*ignored1*/, void* /*ignored2*/, const char* request,
                                       char* answer, int32_t* printerState)
{
    return readDefaultValue(queue, "com.vorna.page.GetMibInfo", request, answer, printerState, false);
}
}
