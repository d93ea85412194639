// The command filter's run: its start-up, the command loop with its
// vocabulary, and its end.

#include "command_filter.h"

#include <strings.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/cupsora_calls.h"
#include "common/hex_text.h"
#include "messages.h"
#include "modeltables/tabrix.h"
#include "platform/printcore/job_options.h"
#include "platform/printcore/job_ppd.h"
#include "platform/printcore/scheduler.h"

namespace cmdfilt {

namespace {

// Carries a command job from its arguments to the exit code: start-up reads the PPD, opens the
// command file and settles the relay mode, then each line read is dispatched through a table to
// its handler. Handlers may read further lines through the same readLine, so the line buffer holds
// only the latest line. The cancel flag joins the signal handler, the reading and the relay's end.
// It must be lock-free, because a lock taken in a signal handler could wait for the very thread it
// interrupted.
static_assert(std::atomic<int32_t>::is_always_lock_free, "the cancel flag is set from a signal handler");

// Sets flags only: the relay cancels its device on its own thread.
void onTerminate(int)
{
    cancelFlag().store(1);
    setFerlayCancelJob();
}

void installCancelHandler()
{
    struct sigaction action {};
    action.sa_handler = onTerminate;
    // Interrupted system calls resume instead of failing, so it is the flag, not a read error,
    // that ends the command loop.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

// Started by the scheduler (DEVICE_URI set), the queue's backend owns the
// connection that carries print data, whatever its scheme: the relay hands
// them on through standard output, as the job filter does.
bool underScheduler()
{
    const char* device = std::getenv("DEVICE_URI");
    return device != nullptr && *device != '\0';
}

}  // namespace

std::atomic<int32_t>& cancelFlag()
{
    static std::atomic<int32_t> flag{0};
    return flag;
}

// Tag and text are joined without a separator. The cut comes last: a 3-byte tag and 260 bytes of
// text make 264 with the line feed, so exactly the line feed is lost.
std::string statusReplyText(std::optional<std::string_view> tag, std::string_view statusText)
{
    std::string text;
    if (tag) {
        text = std::string(*tag) + std::string(statusText) + "\n";
    } else {
        text = statusText;
    }
    if (text.size() > kStatusReplyBytes) {
        text.resize(kStatusReplyBytes);
    }
    return text;
}

// The extra three bytes make room for an incomplete last group and keep the buffer non-empty for
// empty input: 6 characters get 6 / 4 * 3 + 3 = 6 bytes. The length limit applies before the
// search for a zero byte; without one, substr takes the whole string.
std::string commandBytes(std::string_view base64)
{
    // Every four characters give at most three bytes.
    std::vector<unsigned char> decoded(base64.size() / 4 * 3 + 3);
    const unsigned char* end = Base64Decode(base64.data(), base64.data() + base64.size(), decoded.data());
    std::string bytes(reinterpret_cast<const char*>(decoded.data()), static_cast<size_t>(end - decoded.data()));
    bytes.resize(std::min(bytes.size(), kSendCommandBytes));
    return bytes.substr(0, bytes.find('\0'));
}

// At least one digit must follow the prefix: "TicketInfo12" passes, "TicketInfo" and
// "TicketInfo1a" do not. Case counts here, unlike in the command words.
bool isTicketInfoKey(std::string_view key)
{
    constexpr std::string_view kChunk = "TicketInfo";
    if (key == "TicketInfoDevision") {
        return true;
    }
    if (!key.starts_with(kChunk) || key.size() == kChunk.size()) {
        return false;
    }
    return key.substr(kChunk.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

// An empty value passes. The spelled-out ranges do not depend on the locale, as isalnum would.
bool isTicketInfoValue(std::string_view value)
{
    return std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '%';
    });
}

// Searched from the top without regard to case; a word found in no row goes to unknownCommand.
const CommandFilter::Command CommandFilter::kCommands[] = {
    {"com.vorna.page.ConfigurationSheet", &CommandFilter::configurationSheet},
    {"com.vorna.page.SuppliesSheet", &CommandFilter::suppliesSheet},
    {"com.vorna.page.UsageHistorySheet", &CommandFilter::usageHistorySheet},
    {"ReportLevels", &CommandFilter::reportLevels},
    {"com.vorna.page.userDefault", &CommandFilter::userDefault},
    {"com.vorna.page.status", &CommandFilter::status},
    {"com.vorna.page.InquireCmd", &CommandFilter::inquireCmd},
    {"com.vorna.page.TotalStatusMib", &CommandFilter::totalStatusMib},
    {"com.vorna.page.TotalStatusMib2", &CommandFilter::totalStatusMib2},
    {"com.vorna.page.SendCmdToPrinter", &CommandFilter::sendCmdToPrinter},
    {"com.vorna.page.HBCmdUSB", &CommandFilter::hbCmdUSB},
    {"com.vorna.page.GetDefault", &CommandFilter::getDefault},
    {"com.vorna.page.GetMibInfo", &CommandFilter::getMibInfo},
};

CommandFilter::CommandFilter(int argc, char** argv, const RelaySystem& relaySystem)
    : argc_(argc), argv_(argv), relaySystem_(relaySystem), environment_(std::make_unique<_TabrixEnvironment>())
{
    std::memset(environment_.get(), 0, sizeof(_TabrixEnvironment));
}

CommandFilter::~CommandFilter()
{
    relay_.reset();
    // Only a file that startUp opened by name is closed here; with six arguments the handle is
    // that of standard input.
    if (file_ != nullptr && argc_ == 7) {
        cupsFileClose(file_);
    }
}

int CommandFilter::run()
{
    // The count includes the program name. It is checked first because startUp reads argv_[5] and,
    // with seven, argv_[6].
    if (argc_ != 6 && argc_ != 7) {
        std::fprintf(stderr, "Usage: %s job user title copies options [filename]\n",
                     argc_ > 0 && argv_[0] != nullptr ? argv_[0] : "Cmdfilt");
        return 1;
    }
    // The languages are set before the strings are loaded, and the strings before startUp, which
    // reports its failures through them.
    SetLocale();
    strings_ = programStrings();
    if (!startUp()) {
        return 1;
    }
    // Cleared before the handler is installed; the other way round, a SIGTERM that had just
    // arrived would be wiped out.
    cancelFlag().store(0);
    installCancelHandler();
    // A job that answers nothing leaves no earlier job's reply.
    std::fputs("ATTR: marker-message=''\n", stderr);
    dropFormerReplyReasons();
    std::fflush(stderr);

    // One dispatch may use up several lines, since handlers call readLine too. A handler that sets
    // abandoned_ ends the run with lines still unread.
    while (!abandoned_ && readLine()) {
        dispatch();
    }
    if (relay_) {
        relay_->resetRelay(cancelFlag().load() != 0);
    }
    return 0;
}

void CommandFilter::dropFormerReplyReasons() const
{
    // Earlier versions carried replies in reasons, which no reason may be:
    // those left on the queue go, every other reason stays.
    platform::printcore::Scheduler scheduler;
    // Without a connection or a status for the queue nothing is written, and the run goes on.
    const std::optional<platform::printcore::QueueStatus> state =
        scheduler.connected() ? scheduler.queueStatus(queue_) : std::nullopt;
    if (!state) {
        return;
    }
    for (const std::string& reason : state->reasons) {
        // A blank, comma or line break inside a reason would break up the STATE line, so such a
        // reason is left alone.
        if (reason.starts_with("com.vorna.page.") &&
            reason.find_first_of(" ,\r\n") == std::string::npos) {
            std::fprintf(stderr, "STATE: -%s\n", reason.c_str());
        }
    }
}

// The PPD comes first because its model number selects the environment record. Only a PPD or
// command file that does not open ends the run; the other lookups may fail and the run continues.
bool CommandFilter::startUp()
{
    queue_ = argv_[0] != nullptr ? argv_[0] : "";
    const std::unique_ptr<platform::printcore::JobPpd> ppd = platform::printcore::JobPpd::fromFile(std::getenv("PPD"));
    if (!ppd) {
        LogMessage(strings_, "Unable to open PPD file: %@", {std::strerror(errno)});
        return false;
    }
    // The options are marked as the scheduler gave them; nothing reads the
    // marks.
    ppd->markDefaults();
    const platform::printcore::JobOptions options(argv_[5]);
    for (int i = 0; i < options.count(); ++i) {
        ppd->mark(options.nameAt(i), options.valueAt(i));
    }
    file_ = argc_ == 7 ? cupsFileOpen(argv_[6], "r") : cupsFileStdin();
    if (file_ == nullptr) {
        LogMessage(strings_, "Unable to open command file: %@", {std::strerror(errno)});
        return false;
    }
    // The queue's PPD is the one the scheduler names.
    printerID_ = static_cast<int16_t>(ppd->modelNumber());
    if (const int32_t result = c_CupsoraGetInterfaceTypeFromQueueName(queue_.c_str(), &interfaceType_); result != 0) {
        LogMessage(strings_, "c_CupsoraGetInterfaceTypeFromQueueName error: %@", {std::to_string(result)});
        // Type 0 is neither 1 nor 2, so a failed lookup turns the relay mode on below.
        interfaceType_ = 0;
    }
    environment_->mMajorVersion = 1;
    // A failure is only kept: inquireCmd passes over its lines while lastResult_ is not 0.
    lastResult_ = PPGetDependEnvironment(printerID_, environment_.get());
    // The title counts in any case of letters. Type 4 always relays; type 1 does so only under the
    // title "StatusSheet".
    relayMode_ = strcasecmp(argv_[3] != nullptr ? argv_[3] : "", "StatusSheet") == 0 ||
                 (interfaceType_ != 1 && interfaceType_ != 2);
    return true;
}

// Every reading loop passes through here, so the flag stops handlers as well as run.
// cupsFileGetConf skips comments and blank lines and points value_ into line_, so a value must be
// copied before the next call.
bool CommandFilter::readLine()
{
    if (cancelFlag().load() != 0) {
        return false;
    }
    return cupsFileGetConf(file_, line_, sizeof line_, &value_, &lineNumber_) != nullptr;
}

std::string_view CommandFilter::value() const
{
    // A word without a value leaves value_ null, from which a string_view must not be built.
    return value_ != nullptr ? std::string_view(value_) : std::string_view();
}

void CommandFilter::dispatch()
{
    for (const Command& command : kCommands) {
        if (strcasecmp(line_, command.word) == 0) {
            (this->*command.handler)();
            return;
        }
    }
    unknownCommand();
}

_ZRKStatus CommandFilter::presetStatus() const
{
    _ZRKStatus status;
    std::memset(&status, 0, sizeof status);
    status.printerID = printerID_;
    status.pIOXType = interfaceType_;
    return status;
}

// At most one relay is started in a run. With ConfigurationSheet followed by SuppliesSheet, the
// second call returns null and printSheet drops the second sheet's bytes. Callers must test the
// result.
RelayJob* CommandFilter::startRelay()
{
    if (!relayMode_ || relayStarted_) {
        return nullptr;
    }
    relayStarted_ = true;
    relay_.emplace(*environment_, queue_, underScheduler(), relaySystem_);
    // A SIGTERM before the relay's flags were reset must still reach it.
    if (cancelFlag().load() != 0) {
        setFerlayCancelJob();
    }
    return &*relay_;
}

void CommandFilter::startRelayWithOpening()
{
    if (RelayJob* relay = startRelay()) {
        relay->writeKLXPage();
    }
}

void CommandFilter::printSheet(std::string_view bytes)
{
    if (RelayJob* relay = startRelay()) {
        relay->writeKLXPAGEData(bytes);
    }
}

int commandFilterMain(int argc, char** argv, const RelaySystem& relaySystem)
{
    CommandFilter filter(argc, argv, relaySystem);
    return filter.run();
}

}  // namespace cmdfilt
