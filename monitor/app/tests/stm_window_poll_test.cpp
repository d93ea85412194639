// A status window's version check, evaluator choice, poll interval and poll
// timer on the simulated clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "monitor/app/stm_window_poll.h"
#include "monitor/status/stm_check_status2.h"
#include "monitor/status/stm_printer_data.h"
#include "platform/cf/value.h"
#include "platform/core/root.h"
#include "simulated_loop.h"
#include "test_support/model_files.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;

TEST(WindowSetUp, BundleVersionsReadAsHundredths)
{
    // The fraction counts in hundredths, so "5.1" is 510 and not 501. 327.67 is the largest value
    // that an int16_t holds, 32767. A dot needs digits on both sides, at most two after it, and
    // signs, exponents and trailing letters give no value at all.
    const std::pair<const char*, std::optional<int16_t>> cases[] = {
        {"5.10", 510},
        {"5.1", 510},
        {"5.01", 501},
        {"5", 500},
        {"0.00", 0},
        {"327.67", 32767},
        {"327.68", std::nullopt},
        {"1e9", std::nullopt},
        {"5.001", std::nullopt},
        {"", std::nullopt},
        {".5", std::nullopt},
        {"5.", std::nullopt},
        {"-5.00", std::nullopt},
        {"5.0a", std::nullopt},
        {"nan", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(stm_bundleVersionHundredths(text), expected);
    }
    // The needed version is a lower bound that is itself accepted: 510 and 501 pass against 501,
    // 500 does not.
    EXPECT_TRUE(stm_versionAccepted(501, "5.10"));
    EXPECT_TRUE(stm_versionAccepted(501, "5.01"));
    EXPECT_FALSE(stm_versionAccepted(501, "5.00"));
    // A version that cannot be read is refused even when the model needs nothing above 0, so it is
    // not treated as version 0.
    EXPECT_FALSE(stm_versionAccepted(0, "five"));
}

TEST(WindowSetUp, TheModelsVersionChoosesTheEvaluator)
{
    test_support::TempRoot root;
    // The two sample models lie on either side of the choice: 198 has the version 5 that calls for
    // the list evaluator, 197 has not.
    for (const int16_t model : {197, 198}) {
        SCOPED_TRACE(model);
        STM_Tabrix tabrix;
        tabrix.stm_Tabrix(model);
        ASSERT_TRUE(tabrix.stm_IsOK());
        const auto evaluator = stm_makeEvaluator(tabrix);
        // The factory returns a common base, so the cast tells which evaluator was made; it gives
        // null for the other one.
        const bool byList = dynamic_cast<STM_CheckStatus2*>(evaluator.get()) != nullptr;
        EXPECT_EQ(byList, tabrix.stm_VPWVersion() == 5);
        // The line above ties the choice to the model's version. This one ties it to the model, so
        // the test cannot pass with both models choosing alike.
        EXPECT_EQ(byList, model == 198);
    }
}

TEST(WindowSetUp, JobModesOfTheConnectionAndTheModel)
{
    using platform::cf::Dict;
    using platform::cf::Value;
    constexpr int32_t kModel = 9500;
    // With each of these keys at 1 a network model reaches mode 15, the sum of four bits. The
    // variants below copy this set and change one key at a time, so a different result comes from
    // that key.
    const Dict everything{{"JobControlSupport", Value(1)},
                          {"STMSpoolJobSupport", Value(1)},
                          {"ReserveJobSupport", Value(1)},
                          {"TrustMarkSupportMode", Value(1)}};
    struct Case {
        const char* name;
        Dict keys;
        int32_t ioType;
        int32_t expected;
    };
    Dict atUnsupported = everything;
    atUnsupported["STMAttribute2"] = Value(1);
    Dict passwordBit3 = everything;
    // 9 is bit 3 on top of the 1 from before. It costs the model its confidential jobs, worth 8 in
    // the mode: 15 becomes 7.
    passwordBit3["TrustMarkSupportMode"] = Value(9);
    Dict hostBased = everything;
    hostBased["HostbasedPrinter"] = Value(1);
    // Built on the host-based copy, so both keys are present: the added one makes the model kind
    // 3, which keeps its job modes.
    Dict hostBasedKind3 = hostBased;
    hostBasedKind3["KLXPAGES03Support"] = Value(1);
    Dict spoolOnly{{"STMSpoolJobSupport", Value(1)}};
    const Case cases[] = {
        {"network, everything", everything, 4, 15},
        {"AppleTalk, everything", everything, 3, 15},
        {"USB has none", everything, 1, 0},
        {"I/O type 10 has none", everything, 10, 0},
        {"AppleTalk without job control there", atUnsupported, 3, 0},
        {"the network keeps it", atUnsupported, 4, 15},
        {"confidential jobs only without bit 3", passwordBit3, 4, 7},
        {"a host-based kind other than 3 or 4 has none", hostBased, 4, 0},
        {"host-based kind 3", hostBasedKind3, 4, 15},
        {"spooler jobs alone are not job monitoring", spoolOnly, 4, 2},
    };
    // Each case writes the same model number with other keys, so it needs a root and a model
    // object of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempRoot root;
        test_support::writeModel(root, kModel, c.keys);
        STM_Tabrix tabrix;
        tabrix.stm_Tabrix(kModel);
        ASSERT_TRUE(tabrix.stm_IsOK());
        EXPECT_EQ(stm_getJobMode(tabrix, c.ioType), c.expected);
    }
    // Mode 2, spooler jobs alone, does not count as job monitoring although it is not 0. Mode 4,
    // reserve jobs alone, does.
    EXPECT_FALSE(stm_isJobMonitoring(2));
    EXPECT_TRUE(stm_isJobMonitoring(4));
}

TEST(WindowSetUp, ThePrinterDataBundleOrApplication)
{
    test_support::TempRoot root;
    EXPECT_EQ(stm_dependFileBundlePath(9501), std::nullopt);
    const std::string bundle = printerDataBundlePath(9501);
    // The application has the bundle's path with the last seven characters, its extension,
    // replaced by ".app".
    const std::string application = bundle.substr(0, bundle.size() - 7) + ".app";
    root.writeFile(application + "/Contents/Info.plist", "<plist version=\"1.0\"><dict/></plist>");
    // With no bundle there yet, the application is taken in its place.
    EXPECT_EQ(stm_dependFileBundlePath(9501), platform::core::path(application));
    root.writeFile(bundle + "/Contents/Info.plist", "<plist version=\"1.0\"><dict/></plist>");
    // Both exist now and the bundle wins, so the application is no more than a fallback.
    EXPECT_EQ(stm_dependFileBundlePath(9501), platform::core::path(bundle));
}

TEST(WindowSetUp, AModelAWindowCannotServeFailsTheSetUp)
{
    test_support::TempRoot root;
    constexpr int32_t kWritten = 9502;
    // The model asks for 501, that is version 5.01, which the versions in the cases are measured
    // against.
    test_support::writeModel(root, kWritten, {{"STMCompatibleVersion", platform::cf::Value(501)}});
    struct Case {
        const char* name;
        int32_t id;
        const char* version;
        bool bundle;
        bool accepted;
    };
    // Each refused case fails for one reason. The unknown model still gets its data bundle and a
    // good version, and the case without a bundle has a known model and a good version.
    const Case cases[] = {
        {"the application is new enough", kWritten, "5.10", true, true},
        {"exactly the version needed", kWritten, "5.01", true, true},
        {"5.00 against 501", kWritten, "5.00", true, false},
        {"an unreadable version", kWritten, "5.1x", true, false},
        {"an unknown model", 9999, "5.10", true, false},
        {"no printer data bundle", kWritten, "5.10", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bundle = printerDataBundlePath(static_cast<uint32_t>(c.id));
        // The root is shared by the cases, and most of them use the same model. A bundle left by
        // an earlier case would let the last one pass the set-up.
        std::filesystem::remove_all(platform::core::path(bundle));
        if (c.bundle) {
            root.writeFile(bundle + "/Contents/Info.plist", "<plist version=\"1.0\"><dict/></plist>");
        }
        const auto model = stm_setUpModel(c.id, 4, c.version);
        EXPECT_EQ(model != nullptr, c.accepted);
        if (model) {
            EXPECT_EQ(model->dependFile, platform::core::path(bundle));
            EXPECT_NE(model->evaluator, nullptr);
        }
    }
}

// The callback stores each notification's name together with the number of lines the views had
// recorded by then. That count shows on which side of the alert the notification was posted.
TEST(WindowSetUp, TheFailedSetUpAnnouncesTheAlertThenAsksForTheEnd)
{
    test_support::RecordingViews views;
    views.answerAlert("beforeQuit", 0);
    std::vector<std::string> posted;
    stm_failedSetUp(platform::locale::LocalizedStrings{}, views, [&](const char* name) {
        posted.push_back(name);
        posted.push_back(std::to_string(views.lines().size()));
    });
    // Two notifications with two entries each. The test must stop here on any other number,
    // because the entries are read by index below.
    ASSERT_EQ(posted.size(), 4u);
    EXPECT_EQ(posted[0], "stm_nowDisplayingEndAlert");
    EXPECT_EQ(posted[1], "0");
    EXPECT_EQ(posted[2], "stm_thisWindowEnd_notify");
    EXPECT_NE(posted[3], "0");  // the alert came between
}

TEST(WindowPoll, NoticesNeedTheMonitorsSettingBeforeLion)
{
    struct Case {
        const char* os;
        int16_t notice;
        int16_t monitor;
        bool on;
    };
    // From 10.7 on the window's own notice setting decides alone. Before it the monitor's setting
    // must be on as well: on 10.6.8 the pair 1 and 0 is off, 1 and 1 is on. A notice of 0 is off
    // on both sides.
    const Case cases[] = {
        {"10.7.0", 1, 0, true},  {"13.0", 1, 1, true},   {"10.7.0", 0, 1, false},
        {"10.6.8", 1, 0, false}, {"10.6.8", 1, 1, true}, {"10.5.8", 0, 1, false},
    };
    test_support::TempRoot root;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.os << " " << c.notice << c.monitor);
        root.setOSVersion(c.os);
        kernova::resetOSVersionCache();
        EXPECT_EQ(stm_isNoticeOn(c.notice, c.monitor), c.on);
    }
    // The last simulated version must not stay cached for the tests that follow.
    kernova::resetOSVersionCache();
}

TEST(WindowPoll, IntervalsFollowTheSettingsAndTheConnection)
{
    struct Case {
        bool comErr;
        int16_t notice;
        int32_t ioType;
        int16_t expected;
    };
    // A communication error gives 30 seconds whatever the setting. Without a setting, types 3 and
    // 4 poll every 30 seconds and types 1 and 1000 every 10. A setting is held between 6 and 60
    // for type 1 and between 15 and 60 for type 4, so 3 becomes 6, -5 becomes 15 and 61 becomes
    // 60.
    const Case cases[] = {
        {true, 6, 1, 30}, {false, 0, 4, 30},  {false, 0, 3, 30},     {false, 0, 1, 10},  {false, 0, 1000, 10},
        {false, 6, 1, 6}, {false, 6, 4, 15},  {false, 15, 4, 15},    {false, 60, 4, 60}, {false, 61, 1, 60},
        {false, 3, 1, 6}, {false, -5, 4, 15}, {false, 32767, 4, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.comErr) + " " + std::to_string(c.notice) + " " + std::to_string(c.ioType));
        EXPECT_EQ(stm_statusIntervalSeconds(c.comErr, c.notice, c.ioType), c.expected);
    }
}

class PollTimer : public ::testing::Test {
protected:
    void advance(uint64_t ms) { sim_.advance(ms); }

    // The references below are bound to parts of sim_, so it has to be declared before them.
    statora_test::SimulatedLoop sim_;
    platform::core::SimulatedClock& clock_ = sim_.clock;
    platform::ui::MainLoop& loop_ = sim_.loop;
    std::vector<uint64_t> polls_;
};

TEST_F(PollTimer, AResetPollsOnceAtOnceThenTheIntervalHolds)
{
    // Each poll notes the simulated time. The clock starts at 1000, so the times expected below
    // are 1000 plus what has been advanced.
    STM_PollTimer timer(loop_, [this] { polls_.push_back(clock_.nowMillis()); });
    // start() takes milliseconds while change() below takes seconds.
    timer.start(30000);
    timer.reset();
    advance(0);
    EXPECT_EQ(polls_, (std::vector<uint64_t>{1000}));
    // A poll that sets no interval: the earlier one resumes, not a poll on
    // every turn of the loop.
    advance(0);
    // One millisecond short of the interval, so still the single poll; the next millisecond brings
    // the second at 1000 + 30000 = 31000.
    advance(29999);
    EXPECT_EQ(polls_.size(), 1u);
    advance(1);
    EXPECT_EQ(polls_.back(), 31000u);

    // The poll sets its interval; a steady interval does not move the next poll.
    timer.change(10);
    advance(6000);
    // Set again at 37000 with the same value. Had this restarted the timer, the next poll would
    // come at 47000 instead of 41000.
    timer.change(10);
    advance(4000);
    EXPECT_EQ(polls_.back(), 41000u);
    // A new interval replaces the timer, counted from now.
    advance(3000);
    // Set at 44000, so the next poll is due at 74000. The 10 second timer it replaces would have
    // fired at 51000.
    timer.change(30);
    advance(29999);
    EXPECT_EQ(polls_.back(), 41000u);
    advance(1);
    EXPECT_EQ(polls_.back(), 74000u);
    // An interval of 0 is one poll at once.
    timer.change(0);
    advance(0);
    EXPECT_EQ(polls_.back(), 74000u);
    // The five polls are those at 1000, 31000 and 41000 and the two at 74000.
    EXPECT_EQ(polls_.size(), 5u);
    timer.stop();
    advance(60000);
    EXPECT_EQ(polls_.size(), 5u);
}

TEST_F(PollTimer, TheSixTimersOfAWindow)
{
    std::vector<std::string> ran;
    // The name is captured by value, as the callback outlives this call; ran is captured by
    // reference so that the timers share one list.
    auto note = [&](const char* name) { return [&ran, name] { ran.push_back(name); }; };
    for (const bool jobMonitoring : {false, true}) {
        SCOPED_TRACE(jobMonitoring);
        // The callbacks are given by position, so their order here has to match the order in which
        // the timers take them.
        STM_WindowTimers timers(
            loop_, {note("status"), note("job"), note("docInfo"), note("spool"), note("blink"), note("key")});
        timers.start(jobMonitoring);
        // Whatever ran during the start is dropped, so the counts cover just the time advanced
        // afterwards.
        ran.clear();
        advance(30000);
        auto count = [&](const std::string& name) { return std::count(ran.begin(), ran.end(), name); };
        // One late turn of the loop runs each due timer once.
        EXPECT_EQ(count("status"), 1);
        EXPECT_EQ(count("job"), jobMonitoring ? 1 : 0);
        EXPECT_EQ(count("spool"), jobMonitoring ? 1 : 0);
        ran.clear();
        // Thirty seconds in steps of 100 ms, short enough for each timer to run as often as it is
        // due. The counts give the intervals: 300 runs are 100 ms, 60 are 500 ms, 15 are 2
        // seconds, 6 are 5 seconds and 1 is 30 seconds.
        for (int step = 0; step < 300; ++step) {
            advance(100);
        }
        EXPECT_EQ(count("key"), 300);
        EXPECT_EQ(count("blink"), 60);
        EXPECT_EQ(count("docInfo"), 15);
        EXPECT_EQ(count("spool"), jobMonitoring ? 6 : 0);
        EXPECT_EQ(count("status"), 1);
        EXPECT_EQ(count("job"), jobMonitoring ? 1 : 0);

        // A reset polls the status (and the jobs with job monitoring) at once.
        ran.clear();
        timers.stm_ResetStatusInterval();
        advance(0);
        EXPECT_EQ(count("status"), 1);
        EXPECT_EQ(count("spool"), jobMonitoring ? 1 : 0);
        EXPECT_EQ(count("job"), jobMonitoring ? 1 : 0);
        // A job update polls the jobs at once either way.
        ran.clear();
        // Unlike the reset above, this runs the spool and job polls even in the round where job
        // monitoring is off and neither had run so far.
        timers.stm_notifiedJobUpdate();
        advance(0);
        EXPECT_EQ(count("spool"), 1);
        EXPECT_EQ(count("job"), 1);
        // Polling at once leaves the spool timer with its regular 5 seconds.
        EXPECT_EQ(timers.spool().intervalMillis(), 5000u);

        // Stopping ends the job and spool timers too, which the update just before had set going:
        // a full minute brings no callback.
        timers.stm_stopTimer();
        ran.clear();
        advance(60000);
        EXPECT_TRUE(ran.empty());
    }
}

}  // namespace
