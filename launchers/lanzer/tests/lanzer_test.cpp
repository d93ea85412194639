// The status-monitor launcher on the simulated clock: its cycles, its end,
// and launch files handed to recording receivers that stand in for the
// monitors.

#include "lanzer.h"

#include <poll.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/app_state_files.h"
#include "common/launch_event.h"
#include "common/launch_params.h"
#include "common/pref_records.h"
#include "common/preference_files.h"
#include "platform/core/clock.h"
#include "platform/events/launch.h"
#include "test_support/model_files.h"
#include "test_support/recording_receiver.h"
#include "test_support/temp_root.h"

namespace {

namespace ev = platform::events;
namespace fs = std::filesystem;
namespace launch = kernova::launch;
using platform::cf::Value;

constexpr const char* kStatora3 = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora3.app";
constexpr const char* kStatora = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora.app";
// Records with this ID are delivered without the test writing any model data for it.
constexpr int32_t kSampleModel = 181;
// The tests write the model data for this ID themselves; the test of refused names also uses the
// three IDs after it.
constexpr int32_t kOwnMonitorModel = 9500;
// Must agree with the "Ezbw" that the receivers for the model's own monitor are installed with:
// the bytes 45 7A 62 77 are those letters.
constexpr uint32_t kOwnMonitorSignature = 0x457A6277;
constexpr uint64_t kSecond = 1000;

// A simulated clock that keeps every wait on a descriptor and runs the
// test's actions when their time comes within a wait.
class ScriptedClock final : public platform::core::Clock {
public:
    struct Wait {
        uint64_t start;
        uint64_t end;
        bool full;  // nothing came: it ran its whole time
    };

    uint64_t nowMillis() override { return now_; }
    // Moves the time on without running actions; one that falls due meanwhile runs in the next
    // descriptor wait.
    void sleepMillis(uint64_t ms) override { now_ += ms; }

    // Time is simulated but the descriptor is real. The loop looks at the descriptor, runs the
    // next action due within the wait, then looks again, so an event sent by an action ends the
    // wait at that action's time. With a wait from 5000 to 6000 and a quit sent at 5500, the clock
    // stops at 5500 and the wait is kept as not full.
    bool waitDescriptor(int fd, short events, uint64_t ms) override
    {
        const uint64_t start = now_;
        const uint64_t end = start + ms;
        for (;;) {
            if (ready(fd, events)) {
                waits_.push_back({start, now_, false});
                return true;
            }
            auto due = actions_.begin();
            // An action due exactly at the end of the wait still runs in it.
            if (due == actions_.end() || due->first > end) {
                break;
            }
            // An action may be overdue, for instance after sleepMillis; the maximum keeps the
            // clock from going back.
            now_ = std::max(now_, due->first);
            // Taken out of the map before it is called, so an action can schedule others with at()
            // and cannot run twice.
            const std::function<void()> action = std::move(due->second);
            actions_.erase(due);
            action();
        }
        now_ = end;
        waits_.push_back({start, end, true});
        return false;
    }

    // The time is absolute on this clock, not counted from the call. Actions with the same time
    // run in the order they were added.
    void at(uint64_t millis, std::function<void()> action) { actions_.emplace(millis, std::move(action)); }

    // The cycles' times: the ends of the waits that ran their whole time.
    std::vector<uint64_t> cycles() const
    {
        std::vector<uint64_t> times;
        // A wait cut short by an event is left out because the launcher then waits on towards the
        // same deadline. An open event at 100 s splits one cycle into 96 to 100 and 100 to 101;
        // only the second part is full, so the cycle counts once, at 101 s.
        for (const Wait& wait : waits_) {
            if (wait.full) {
                times.push_back(wait.end);
            }
        }
        return times;
    }

private:
    static bool ready(int fd, short events)
    {
        pollfd waiting{fd, events, 0};
        // A timeout of 0 only looks and spends no real time. An error, -1, counts as not ready,
        // just as 0 does.
        return ::poll(&waiting, 1, 0) > 0;
    }

    uint64_t now_ = 0;
    std::multimap<uint64_t, std::function<void()>> actions_;
    std::vector<Wait> waits_;
};

// Cycle times from..to seconds, every step seconds.
std::vector<uint64_t> secondsFrom(uint64_t from, uint64_t to, uint64_t step)
{
    std::vector<uint64_t> times;
    for (uint64_t t = from; t <= to; t += step) {
        times.push_back(t * kSecond);
    }
    return times;
}

// Strings the lists together in the order given, without sorting, so the parts must be passed in
// order of time.
std::vector<uint64_t> joined(std::initializer_list<std::vector<uint64_t>> parts)
{
    std::vector<uint64_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Gives each test a private root and a simulated clock that is already in force when the test body
// starts. The launcher runs inside the test's own process, so actions set on the clock run during
// its waits.
class LanzerTest : public ::testing::Test {
protected:
    LanzerTest() : clockGuard_(clock_) {}

    ~LanzerTest() override
    {
        // Ends the stand-ins a test started (or a failed test left).
        EXPECT_TRUE(test_support::quitRecordingReceiver(root_.path(kStatora3), launch::kStatusMonitorSignature));
        EXPECT_TRUE(test_support::quitRecordingReceiver(root_.path(kStatora), kOwnMonitorSignature));
    }

    // The relay's record for the queue, as it writes it: big-endian.
    static _LaunchParam fileRecord(const char* queue, int32_t mode = launch::kModeJob, int32_t id = kSampleModel,
                                   uint32_t signature = launch::kStatusMonitorSignature)
    {
        _LaunchParam record;
        // Clears the bytes the strings and fields below leave unset, because the tests compare
        // whole records byte for byte.
        std::memset(&record, 0, sizeof record);
        record.Mode = mode;
        record.ID = id;
        std::strcpy(reinterpret_cast<char*>(record.PrinterName), queue);
        std::strcpy(reinterpret_cast<char*>(record.PrinterNameIOType), "Office printer");
        std::strcpy(reinterpret_cast<char*>(record.EntityName), "laser.local");
        std::strcpy(reinterpret_cast<char*>(record.ModelName), "ZEC5100");
        record.PIOXType = 4;
        record.Signature = signature;
        // Comes last: the fields above are filled in host order and turned into the file's order
        // in one step.
        LaunchParamSwap(&record);
        return record;
    }

    // The event a monitor receives for a file record: the 784 bytes and 8
    // zero bytes, with the signature the launcher chose.
    static std::string expectedEvent(const _LaunchParam& file, std::optional<uint32_t> signature = std::nullopt)
    {
        _LaunchParam2 record;
        std::memset(&record, 0, sizeof record);
        std::memcpy(&record, &file, sizeof file);
        // The launcher swaps a record twice, which cancels out, so without a changed signature the
        // event holds the file's bytes as they are. A new signature has to be set between two
        // swaps here as well, to land in the same byte order.
        if (signature) {
            LaunchParam2Swap(&record);
            record.Signature = *signature;
            LaunchParam2Swap(&record);
        }
        return test_support::recordLine(launch::launchEvent(&record, sizeof record));
    }

    // A failed ASSERT leaves only this function; the calling test is marked as failed but goes on.
    void writeFile(const _LaunchParam& record) const { ASSERT_EQ(writeLaunchFile(&record), 0); }

    // Runs the launcher to its end; the time it ended.
    uint64_t runLanzer()
    {
        EXPECT_EQ(lanzer::lanzerMain(), 0);
        return clock_.nowMillis();
    }

    std::vector<std::string> lines(const char* app) const { return test_support::recordedLines(root_.path(app)); }

    // Has to be called before the launcher runs: it creates the folder and the settings file that
    // send the dropped-record messages to the log read by debugLog().
    void logDroppedRecords() const
    {
        fs::create_directories(root_.path("/logs"));
        root_.writeFile("/Users/Shared/k9Rt4XbvPq3NzLw", "PUT_LOGFILE:1\nPUT_PATH:/logs\n");
    }
    std::string debugLog() const { return root_.readFile("/logs/Debug.log"); }

    test_support::TempRoot root_;
    // The clock is declared before its guard, so it is built first and destroyed last; the guard
    // never refers to a clock that is gone.
    ScriptedClock clock_;
    platform::core::ScopedClock clockGuard_;
};

TEST_F(LanzerTest, WithoutALaunchFileItCyclesFastThenSlowAndEndsAfter300Seconds)
{
    // The end is at 301 and not 300 because the limit is tested only after a wait and must be
    // exceeded. The slow cycles fall at 16, 21 and so on to 296, which is 17760 ticks and within
    // 18000; the next is at 301.
    EXPECT_EQ(runLanzer(), 301 * kSecond);
    EXPECT_EQ(clock_.cycles(), joined({secondsFrom(1, 11, 1), secondsFrom(16, 301, 5)}));
}

TEST_F(LanzerTest, AnOpenEventMakesTheCyclesFastAgainButGivesNoMoreTime)
{
    clock_.at(100 * kSecond,
              [] { ASSERT_EQ(ev::sendEvent(launch::kLanzerSocketSignature, ev::openApplicationEvent()), 0); });
    EXPECT_EQ(runLanzer(), 301 * kSecond);
    // The event at 100 s comes within the wait from 96 to 101, which still ends at 101. That cycle
    // counts as the first after the event, so ten waits of 1 s follow, to 111, before the count
    // passes ten and the 5 s waits return.
    EXPECT_EQ(clock_.cycles(), joined({secondsFrom(1, 11, 1), secondsFrom(16, 101, 5), secondsFrom(102, 111, 1),
                                       secondsFrom(116, 301, 5)}));
}

TEST_F(LanzerTest, RecordsReachTheRunningMonitorAsEventsOneEach)
{
    test_support::installRecordingReceiver(root_.path(kStatora3), "Ezaw");
    // Running before the launcher starts, so both records have to arrive as sent events and not by
    // a start.
    ASSERT_TRUE(test_support::startRecordingReceiver(root_.path(kStatora3)));
    const _LaunchParam first = fileRecord("Office");
    const _LaunchParam second = fileRecord("Annex", launch::kModeJob, 384);
    writeFile(first);
    // Written between two looks at the file, so the cycle at 3 s takes it; the first record has
    // gone at 1 s.
    clock_.at(2500, [&] { writeFile(second); });
    runLanzer();
    ASSERT_TRUE(test_support::waitForRecord(root_.path(kStatora3), "event ", 2));
    const std::vector<std::string> got = lines(kStatora3);
    // One line for the start and one for each of the two events; a second start by the launcher
    // would add another.
    ASSERT_EQ(got.size(), 3u);
    // Started once, by the test.
    EXPECT_TRUE(got[0].starts_with("started "));
    EXPECT_EQ(got[1], expectedEvent(first));
    EXPECT_EQ(got[2], expectedEvent(second));
    _LaunchParam left;
    // A result of -1 means there was nothing to read, so both files were consumed.
    EXPECT_EQ(readAndDeleteLaunchFile(&left), -1) << "a file was left";
}

TEST_F(LanzerTest, AStoppedMonitorIsStartedWithTheRecord)
{
    // Installed but not started: the launcher finds no receiver for the signature and has to open
    // the application with the event.
    test_support::installRecordingReceiver(root_.path(kStatora3), "Ezaw");
    const _LaunchParam record = fileRecord("Office");
    writeFile(record);
    // The record is taken at 1 s, so the quit at 1.5 s comes after the hand-over and spares the
    // run its remaining cycles.
    clock_.at(1500, [] { ASSERT_EQ(ev::sendEvent(launch::kLanzerSocketSignature, ev::quitApplicationEvent()), 0); });
    runLanzer();
    ASSERT_TRUE(test_support::waitForRecord(root_.path(kStatora3), "event "));
    const std::vector<std::string> got = lines(kStatora3);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].starts_with("started "));
    EXPECT_EQ(got[1], expectedEvent(record));
    // The 792 bytes: class, id, keyword 'fmsc' and type 'appa'.
    EXPECT_TRUE(got[1].starts_with("event 6170706C 4949444D 666D7363 61707061 792 "));
}

TEST_F(LanzerTest, RecordsThatEndTheLauncher)
{
    struct Case {
        const char* name;
        int32_t mode;
        bool monitorWanted;
    };
    for (const Case& c :
         {Case{"the monitor is not wanted", launch::kModeJob, false}, Case{"a stop record", launch::kModeStop, true}}) {
        SCOPED_TRACE(c.name);
        // Each case has its own root and clock, which hide the fixture's, so neither files nor
        // simulated time pass from one case to the next.
        test_support::TempRoot root;
        test_support::installRecordingReceiver(root.path(kStatora3), "Ezaw");
        // The stop record is tried with the monitor wanted, so that its mode alone can be what
        // ends the launcher.
        ASSERT_EQ(setVPWPrintMonitorFlag("Office", c.monitorWanted ? 1 : 0), 0);
        ScriptedClock clock;
        const platform::core::ScopedClock guard(clock);
        writeFile(fileRecord("Office", c.mode));
        // A record that would follow is never read.
        clock.at(1500, [&] { writeFile(fileRecord("Annex")); });
        EXPECT_EQ(lanzer::lanzerMain(), 0);
        // Ending at 1 s means the first look at the file was also the last; a dropped or delivered
        // record would have let the cycles go on.
        EXPECT_EQ(clock.nowMillis(), 1 * kSecond);
        EXPECT_TRUE(test_support::recordedLines(root.path(kStatora3)).empty());
        _LaunchParam left;
        EXPECT_EQ(readAndDeleteLaunchFile(&left), -1) << "the second record was read";
    }
}

TEST_F(LanzerTest, ARecordNotForTheStatusMonitorStartsTheModelsOwnMonitor)
{
    // The record's own signature, 0x41424344, is not the status monitor's, so the launcher takes
    // both path and signature from this model data.
    test_support::writeModel(
        root_, kOwnMonitorModel,
        {{"STMSignature", Value(static_cast<int64_t>(kOwnMonitorSignature))}, {"STMName", Value("Statora.app")}});
    test_support::installRecordingReceiver(root_.path(kStatora), "Ezbw");
    // Both monitors are installed, so a wrong choice would show as a line in the other one's
    // record.
    test_support::installRecordingReceiver(root_.path(kStatora3), "Ezaw");
    const _LaunchParam record = fileRecord("Office", launch::kModeJob, kOwnMonitorModel, 0x41424344);
    writeFile(record);
    clock_.at(1500, [] { ASSERT_EQ(ev::sendEvent(launch::kLanzerSocketSignature, ev::quitApplicationEvent()), 0); });
    runLanzer();
    ASSERT_TRUE(test_support::waitForRecord(root_.path(kStatora), "event "));
    // It carries the model's signature.
    EXPECT_EQ(lines(kStatora).back(), expectedEvent(record, kOwnMonitorSignature));
    EXPECT_TRUE(lines(kStatora3).empty());
}

// Three records meet three ends: Office at 1 s finds no application, Lab at 2 s has no model data,
// and Annex at 3 s is delivered because the monitor was installed at 2.5 s. The quit at 3.5 s then
// ends the run.
TEST_F(LanzerTest, ARecordThatCannotBeDeliveredIsDroppedAndPollingGoesOn)
{
    logDroppedRecords();
    // The staged tree carries the monitor: it comes only at 2.5 s here.
    fs::remove_all(root_.path(kStatora3));
    const _LaunchParam absent = fileRecord("Office");
    const _LaunchParam unknownModel = fileRecord("Lab", launch::kModeJob, 4711);
    const _LaunchParam later = fileRecord("Annex");
    writeFile(absent);
    clock_.at(1500, [&] { writeFile(unknownModel); });
    clock_.at(2500, [&] {
        test_support::installRecordingReceiver(root_.path(kStatora3), "Ezaw");
        writeFile(later);
    });
    clock_.at(3500, [] { ASSERT_EQ(ev::sendEvent(launch::kLanzerSocketSignature, ev::quitApplicationEvent()), 0); });
    EXPECT_EQ(runLanzer(), 3500);
    ASSERT_TRUE(test_support::waitForRecord(root_.path(kStatora3), "event "));
    EXPECT_EQ(lines(kStatora3).back(), expectedEvent(later));
    // The log shows the path under the private root, since the launcher maps the path before it
    // checks for the application. Lab's line names the printer ID instead: the model lookup comes
    // before the application check, so the absent monitor plays no part.
    EXPECT_EQ(debugLog(), "Lanzer: the launch record of \"Office\" is dropped: " + root_.path(kStatora3).string() +
                              " is not installed\n"
                              "Lanzer: the launch record of \"Lab\" is dropped: no model data for printer ID 4711\n");
}

TEST_F(LanzerTest, MonitorNamesThatLeaveTheUtilitiesFolderAreRefused)
{
    logDroppedRecords();
    // Where "../x.app" would lead.
    const char* outside = "/Library/Printers/VORNA/ZavadEduzero/x.app";
    // A receiver really stands at the place the first name leads to, so accepting that name would
    // start it and leave a line.
    test_support::installRecordingReceiver(root_.path(outside), "Ezbw");
    int32_t id = kOwnMonitorModel;
    uint64_t at = 1500;
    // Each name gets its own model ID, from 9500 to 9503, and its record is written at 1.5, 2.5,
    // 3.5 and 4.5 s, so that each cycle from 2 s to 5 s meets one name.
    for (const char* name : {"../x.app", "", "x", "a/x.app"}) {
        test_support::writeModel(
            root_, id, {{"STMSignature", Value(static_cast<int64_t>(kOwnMonitorSignature))}, {"STMName", Value(name)}});
        // Signature 0 is not the status monitor's, which sends the launcher to the model's monitor
        // name.
        const _LaunchParam record = fileRecord("Office", launch::kModeJob, id, 0);
        // The record is captured by value because the action runs long after this pass of the loop
        // has ended.
        clock_.at(at, [this, record] { writeFile(record); });
        ++id;
        at += 1000;
    }
    // By now the time has moved on to 5.5 s, after the cycle that takes the last record.
    clock_.at(at, [] { ASSERT_EQ(ev::sendEvent(launch::kLanzerSocketSignature, ev::quitApplicationEvent()), 0); });
    runLanzer();
    EXPECT_TRUE(test_support::recordedLines(root_.path(outside)).empty());
    const std::string refused = "Lanzer: the launch record of \"Office\" is dropped: the model names no usable monitor "
                                "application\n";
    EXPECT_EQ(debugLog(), refused + refused + refused + refused);
    // No receiver answers to the signature, so none of the names got a monitor started.
    EXPECT_EQ(ev::sendEvent(kOwnMonitorSignature, ev::quitApplicationEvent()), ev::kProcNotFound);
}

// Both ends come at 5.5 s, in the middle of the wait from 5 to 6 s. The quit event makes the
// socket readable and so ends the wait at once; the signal puts nothing on the socket, so its flag
// is seen only when the wait is over, at 6 s. The second case also needs lanzerMain to clear the
// flag the first one left.
TEST_F(LanzerTest, SigintAndTheQuitEventEndItWithinOneCycle)
{
    struct Case {
        const char* name;
        std::function<void()> end;
        uint64_t endsAt;
    };
    const Case cases[] = {
        // The signal does not cut a wait short: the cycle ends first.
        {"SIGINT", [] { ::raise(SIGINT); }, 6 * kSecond},
        {"quit", [] { ASSERT_EQ(ev::sendEvent(launch::kLanzerSocketSignature, ev::quitApplicationEvent()), 0); }, 5500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedClock clock;
        const platform::core::ScopedClock guard(clock);
        clock.at(5500, c.end);
        EXPECT_EQ(lanzer::lanzerMain(), 0);
        EXPECT_EQ(clock.nowMillis(), c.endsAt);
    }
    // The handler was the launcher's only while it ran.
    struct sigaction now {};
    ::sigaction(SIGINT, nullptr, &now);
    // lanzerMain puts the earlier handler back before it returns.
    EXPECT_NE(now.sa_handler, &lanzer::sigHandler);
}

TEST_F(LanzerTest, BeforeTenSevenTheMonitorFlagComesFromThePrinterInformation)
{
    // Set before the launcher runs, as it picks the source of the flag by the system version.
    root_.setOSVersion("10.6.8");
    test_support::installRecordingReceiver(root_.path(kStatora3), "Ezaw");
    ASSERT_TRUE(test_support::startRecordingReceiver(root_.path(kStatora3)));
    // The newer systems' flag is not looked at.
    ASSERT_EQ(setVPWPrintMonitorFlag("Office", 0), 0);
    _PrinterInfo info{};
    info.printMonitorFlag = 1;
    // Only Annex and Lab get printer information. Office has none, so the launcher falls back to
    // wanting the monitor, although its newer flag was just set to 0.
    ASSERT_EQ(writePrinterInfoPref("Annex", &info), 0);
    info.printMonitorFlag = 0;
    ASSERT_EQ(writePrinterInfoPref("Lab", &info), 0);

    const _LaunchParam office = fileRecord("Office");
    const _LaunchParam annex = fileRecord("Annex");
    writeFile(office);
    clock_.at(1500, [&] { writeFile(annex); });
    clock_.at(2500, [&] { writeFile(fileRecord("Lab")); });
    // Office is delivered at 1 s and Annex at 2 s; Lab's flag of 0 ends the launcher at 3 s.
    EXPECT_EQ(runLanzer(), 3 * kSecond);
    ASSERT_TRUE(test_support::waitForRecord(root_.path(kStatora3), "event ", 2));
    const std::vector<std::string> got = lines(kStatora3);
    // The first line is the start made by the test, so only the lines after it are compared.
    EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end()),
              (std::vector<std::string>{expectedEvent(office), expectedEvent(annex)}));
}

TEST_F(LanzerTest, OneLauncherAtATime)
{
    int32_t error = 0;
    // This launcher holds the socket until the test ends, which is what makes both later attempts
    // fail.
    std::optional<lanzer::Lanzer> first = lanzer::Lanzer::initAEStuff(&error);
    ASSERT_TRUE(first);
    EXPECT_FALSE(lanzer::Lanzer::initAEStuff(&error));
    EXPECT_EQ(error, ev::kAlreadyRunning);
    // Without the socket lanzerMain returns 1 and never enters the loop.
    EXPECT_EQ(lanzer::lanzerMain(), 1);
}

}  // namespace
