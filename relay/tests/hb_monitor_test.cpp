// The status monitor's part in the two-way protocol: generation 02's monitor
// loop, the toner-counter reset, the copy-error flag reset and the wait for
// a monitor being launched, against the simulated printer on the simulated
// clock.

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/app_state_files.h"
#include "hb_flow.h"
#include "hb_protocol.h"
#include "hb_test_link.h"
#include "platform/core/clock.h"
#include "relay_state.h"
#include "results.h"
#include "test_support/temp_root.h"

namespace {

using namespace ferlay;
using hb_test::Link;
using test_support::HostBasedPrinter;
using test_support::PrinterKind;

constexpr const char* kQueue = "hb_monitor";
constexpr int16_t kMonitorIoType = 1;
constexpr const char* kHost = "thishost";

std::string packet(const unsigned char* entry)
{
    // The first byte of an entry is its length and is not part of the packet: {3, a, b, c} gives
    // the three bytes a, b, c.
    return std::string(reinterpret_cast<const char*>(entry + 1), entry[0]);
}

size_t count(const Link& link, const unsigned char* entry)
{
    // Only whole commands that equal the packet count; one that merely contains its bytes does
    // not.
    return static_cast<size_t>(std::count(link.commands.begin(), link.commands.end(), packet(entry)));
}

// The monitor's answer still waiting, if any (consumed by the look).
std::optional<int32_t> pendingAnswer()
{
    int32_t value = 0;
    return readAndDeleteVPWFile(kQueue, &value) == 0 ? std::optional<int32_t>(value) : std::nullopt;
}

class HBMonitor : public ::testing::Test {
protected:
    // The cancel flag is shared by the whole process, so it is cleared on both sides of a test and
    // a cancel cannot leak into the next one.
    void SetUp() override { flags().gIsCancelJob.store(0); }
    void TearDown() override { flags().gIsCancelJob.store(0); }

    // A protocol of the generation that believes what the printer reports.
    void start(int32_t type, const HostBasedPrinter& printer)
    {
        resetProtocol(type, 0, Link::write);
        HBProtocol& p = protocol();
        p.queue = kQueue;
        // This is a copy: what a test changes in the printer's status after start() does not show
        // here by itself. Tests set the status first, or set a late change in both places.
        p.status = printer.printer.status;
        std::strncpy(p.hostName, kHost, sizeof p.hostName - 1);
        // The tests put the same name into the printer's jobHostName to make the job count as this
        // host's own.
        p.hostNameLength = std::strlen(kHost);
    }

    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_;
    // Declared after the clock it installs, so it is built later and destroyed first, and the
    // installed clock outlives its use.
    platform::core::ScopedClock scoped_{clock_};
};

// Each case holds the printer on an error code with the monitor's answer already written, then
// runs PeriodicalCheck02 once. The same answer 4 leads to a reprint, a wait or a continue,
// depending on the error code and the resend request, which is why the table varies all three.
TEST_F(HBMonitor, Generation02AsksTheMonitorAboutAContinuableErrorOfItsOwnJob)
{
    const struct {
        const char* name;
        int16_t code;
        int32_t answer;
        bool resendRequest;
        bool operatorClears;  // the error goes at the printer's panel after some polls
        int32_t result;
        size_t continues, jobResets, printerResets;
    } cases[] = {
        {"4226, answer 2: continue", 4226, kMonitorContinue, false, false, kRelayNoErr, 1, 0, 0},
        {"4226, answer 4 with a resend request: reprint", 4226, kMonitorReprint, true, false, kReprintNeeded, 0, 1, 0},
        {"4226, answer 4 without one: wait, no continue", 4226, kMonitorReprint, false, true, kRelayNoErr, 0, 0, 0},
        {"3000, answer 4: continue", 3000, kMonitorReprint, true, false, kRelayNoErr, 1, 0, 0},
        {"4226, answer 3: reset the printer, end the job", 4226, kMonitorReset, false, false, kRelayFailed, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostBasedPrinter printer(PrinterKind::HostBased02);
        _ZRKStatus& s = printer.printer.status;
        // holdCode keeps the simulated printer in the error until something releases it, while
        // statusCode is what it reports at the start.
        printer.holdCode = c.code;
        s.statusCode = c.code;
        s.jobRunning = 1;
        s.reSendRequest = c.resendRequest ? 1 : 0;
        s.printedPaperNum = 2;
        std::memcpy(s.jobHostName, kHost, std::strlen(kHost));
        Link link(printer, clock_);
        size_t polls = 0;
        link.onCommand = [&](const std::string& command) {
            // The order of the tests matters: polls rises only for status requests, and only in
            // the case where the operator clears the error. The third request releases the hold,
            // so the check must keep polling to get out.
            if (c.operatorClears && command == packet(kREQSTATUS02) && ++polls == 3) {
                printer.holdCode = 0;
            }
        };
        start(kHostBased02, printer);
        // The monitor is registered and its answer written before the check starts, so no second
        // thread is needed to play the monitor.
        ASSERT_EQ(setVpwPrologue(kQueue, kMonitorIoType), 0);
        ASSERT_EQ(writeVPWFileForHostBase(c.answer, kQueue), 0);

        EXPECT_EQ(PeriodicalCheck02(), c.result);
        // Counted at both ends: the printer's own count shows that the continue took effect, the
        // link's count that exactly that packet was sent.
        EXPECT_EQ(printer.continues, c.continues);
        EXPECT_EQ(count(link, kCONTINUE02), c.continues);
        EXPECT_EQ(printer.jobResets, c.jobResets);
        EXPECT_EQ(printer.printerResets, c.printerResets);
        // The answer must have been consumed, or it would be taken for the reply to a later error.
        EXPECT_EQ(pendingAnswer(), std::nullopt);
        EXPECT_FALSE(protocol().suppressUpdates);
        if (c.jobResets != 0) {
            // The reprint starts after the pages the printer reported printed.
            EXPECT_EQ(protocol().lastPrintedPage, 2);
        }
        if (c.operatorClears) {
            EXPECT_GE(polls, 3u);
        }
        // Takes the monitor away again, so the next case starts from the same state.
        ASSERT_EQ(setVpwTerminate(kQueue, kMonitorIoType), 0);
    }
}

// The monitor's answer is looked at only when toner is near its end. An answer other than 7 is
// then consumed without a reset, while with toner fine even a 7 stays unread for later.
TEST_F(HBMonitor, Generation00ResetsTheTonerCounterWhenTheMonitorAnswersSevenOnNearEnd)
{
    const struct {
        const char* name;
        bool nearEnd;
        int32_t answer;
        size_t resets;
        std::optional<int32_t> left;
    } cases[] = {
        {"near end, answer 7", true, kMonitorResetToner, 1, std::nullopt},
        {"near end, another answer", true, kMonitorContinue, 0, std::nullopt},
        {"toner fine, answer 7 kept", false, kMonitorResetToner, 0, kMonitorResetToner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostBasedPrinter printer(PrinterKind::HostBased00);
        printer.printer.status.tonerNearEndError = c.nearEnd ? 1 : 0;
        // The job counts as started and the printer reports that it is no longer running, which
        // sets up a wait for a job that has already ended.
        printer.printer.status.jobRunning = 0;
        Link link(printer, clock_);
        start(kHostBased00, printer);
        protocol().jobStartSent = true;
        ASSERT_EQ(writeVPWFileForHostBase(c.answer, kQueue), 0);

        EXPECT_EQ(WaitPrintComplete00(), kRelayNoErr);
        EXPECT_EQ(statusCode(), c.nearEnd ? 2010 : 1000);
        EXPECT_EQ(count(link, kRESETTONER00), c.resets);
        EXPECT_EQ(pendingAnswer(), c.left);
    }
}

TEST_F(HBMonitor, Generation02ClearsAPrintersCopyErrorAfterFiveSeconds)
{
    // The flag's reset is expected only when the copy error is reported, the job is running, and
    // the earlier steps neither end the job, ask for a reprint nor return early with a plain
    // continue.
    const struct {
        const char* name;
        int16_t code;
        bool copyError, running, otherHost, resendRequest;
        int32_t monitorAnswer;  // 0: no monitor
        int32_t result;
        size_t resets, continues;
    } cases[] = {
        {"copy error", 1001, true, true, false, false, 0, kRelayNoErr, 1, 0},
        {"no copy error", 1001, false, true, false, false, 0, kRelayNoErr, 0, 0},
        {"copy error, job not running", 1001, true, false, false, false, 0, kRelayNoErr, 0, 0},
        {"copy error during a jam without a resend request", 4031, true, true, false, false, 0, kRelayNoErr, 1, 0},
        // The plain continue returns at once.
        {"copy error, another host's continuable error", 3000, true, true, true, false, 0, kRelayNoErr, 0, 1},
        // What the steps before decided is not lost to the flag's reset.
        {"copy error during a jam with a resend request", 4031, true, true, false, true, 0, kReprintNeeded, 0, 0},
        {"copy error, the monitor resets the printer", 3000, true, true, false, false, kMonitorReset, kRelayFailed, 0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostBasedPrinter printer(PrinterKind::HostBased02);
        _ZRKStatus& s = printer.printer.status;
        s.statusCode = c.code;
        s.jobRunning = c.running ? 1 : 0;
        s.reSendRequest = c.resendRequest ? 1 : 0;
        // The name is copied without its terminator: 9 is the length of "otherhost". A name other
        // than kHost makes the job another host's.
        std::memcpy(s.jobHostName, c.otherHost ? "otherhost" : kHost, c.otherHost ? 9 : std::strlen(kHost));
        Link link(printer, clock_);
        start(kHostBased02, printer);
        // The printer reports the copy error all along, and holds a
        // continuable error until it is continued or reset.
        printer.printer.status.multiCopyError = c.copyError ? 1 : 0;
        // start() has already copied the printer's status, so the copy error is set in the
        // protocol's copy as well.
        protocol().status.multiCopyError = c.copyError ? 1 : 0;
        // Only 3000 is held, as the continuable error of this table; the other codes are simply
        // reported in the status.
        printer.holdCode = c.code == 3000 ? c.code : 0;
        if (c.monitorAnswer != 0) {
            ASSERT_EQ(setVpwPrologue(kQueue, kMonitorIoType), 0);
            ASSERT_EQ(writeVPWFileForHostBase(c.monitorAnswer, kQueue), 0);
        }
        const uint64_t begin = clock_.nowMillis();

        EXPECT_EQ(PeriodicalCheck02(), c.result);
        EXPECT_EQ(count(link, kRSTCOPYERRFLG02), c.resets);
        EXPECT_EQ(count(link, kCONTINUE02), c.continues);
        if (c.resets != 0) {
            const uint64_t took = clock_.nowMillis() - begin;
            // The time passes on the simulated clock. The lower bound proves that the settling
            // time was waited out before the check returned, and the upper one leaves less than a
            // second for everything else.
            EXPECT_GE(took, kCopyErrorSettleMs);
            EXPECT_LT(took, kCopyErrorSettleMs + 1000);
        }
        ASSERT_EQ(setVpwTerminate(kQueue, kMonitorIoType), 0);
    }
}

// A simulated clock on which something happens (the monitor comes up, the
// job is cancelled) once a set time has passed.
class EventClock final : public platform::core::Clock {
public:
    EventClock(uint64_t at, std::function<void()> event) : at_(at), event_(std::move(event)) {}
    uint64_t nowMillis() override { return now_; }
    void sleepMillis(uint64_t ms) override
    {
        now_ += ms;
        if (event_ && now_ >= at_) {
            // The exchange empties event_ before the call, so the event runs once, even if it
            // sleeps on this clock itself. It fires on the first sleep that reaches the set time:
            // with 3000 and sleeps of 400 ms, at 3200.
            std::exchange(event_, nullptr)();
        }
    }

private:
    // Time starts at 0 and moves only through sleepMillis, so nowMillis() is also the total time
    // waited.
    uint64_t now_ = 0;
    uint64_t at_;
    std::function<void()> event_;
};

// monitorHolds may wait for a monitor only while one is being launched. The wait ends when the
// monitor comes up, when the job is cancelled or when kMonitorLaunchMs has passed, and a shared
// queue gets false without waiting even with a monitor up.
TEST_F(HBMonitor, AMonitorBeingLaunchedIsWaitedForOncePerJob)
{
    enum class Event { None, MonitorUp, Cancel };
    const struct {
        const char* name;
        bool launching, sharing, upBefore;
        Event event;
        uint64_t eventAt;
        bool holds;
        // The upper bounds leave 499 ms for the step of the wait: an event at 3000 ms must be
        // noticed by 3499 ms. Where both are 0, no sleep at all is allowed.
        uint64_t tookMin, tookMax;
    } cases[] = {
        {"not being launched", false, false, false, Event::MonitorUp, 3000, false, 0, 0},
        {"comes up after 3 s", true, false, false, Event::MonitorUp, 3000, true, 3000, 3499},
        {"never comes", true, false, false, Event::None, 0, false, kMonitorLaunchMs, kMonitorLaunchMs + 499},
        {"comes up too late", true, false, false, Event::MonitorUp, 12000, false, kMonitorLaunchMs,
         kMonitorLaunchMs + 499},
        {"cancelled during the wait", true, false, false, Event::Cancel, 2000, false, 2000, 2499},
        {"already up", true, false, true, Event::None, 0, true, 0, 0},
        {"shared queue", true, true, true, Event::None, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        flags().gIsCancelJob.store(0);
        // Each case begins without a monitor, whatever the case before registered through its
        // event.
        ASSERT_EQ(setVpwTerminate(kQueue, kMonitorIoType), 0);
        if (c.upBefore) {
            ASSERT_EQ(setVpwPrologue(kQueue, kMonitorIoType), 0);
        }
        std::function<void()> event;
        if (c.event == Event::MonitorUp) {
            event = [] { setVpwPrologue(kQueue, kMonitorIoType); };
        } else if (c.event == Event::Cancel) {
            event = [] { flags().gIsCancelJob.store(1); };
        }
        // A new clock for each case stands in for the fixture's, so the time read below belongs to
        // this case alone.
        EventClock clock(c.eventAt, event);
        const platform::core::ScopedClock scoped(clock);
        resetProtocol(kHostBased02, 0, nullptr);
        protocol().queue = kQueue;
        protocol().launchMonitor = c.launching;
        protocol().printSharing = c.sharing;

        EXPECT_EQ(monitorHolds(), c.holds);
        const uint64_t took = clock.nowMillis();
        EXPECT_GE(took, c.tookMin);
        EXPECT_LE(took, c.tookMax);
        // Only cases that ended without a monitor on an unshared queue are asked again. The cancel
        // flag is cleared and any monitor removed first, so the unchanged clock shows that the
        // wait was used up and not cut short by a cancel.
        if (!c.holds && !c.sharing) {
            // The wait is spent: a later question looks once, without waiting.
            flags().gIsCancelJob.store(0);
            ASSERT_EQ(setVpwTerminate(kQueue, kMonitorIoType), 0);
            EXPECT_FALSE(monitorHolds());
            EXPECT_EQ(clock.nowMillis(), took);
        }
    }
    ASSERT_EQ(setVpwTerminate(kQueue, kMonitorIoType), 0);
}

}  // namespace
