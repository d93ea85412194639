// Statora and Statora3 side by side on the printer road, both in process on
// Qt's offscreen platform as their programs wire them: each with its own
// signature's event socket, each listing only the printers of its own kind
// from one private scheduler whose queues lead through our backend to a
// printer simulator per queue, each opening its own window from the launch
// event sent to it, and each ending with its last window.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/launch_event.h"
#include "common/os_version.h"
#include "monitor/app/stm_application.h"
#include "monitor/older/stm_application.h"
#include "monitor/older/stm_status_window.h"
#include "monitor/status/stm_bundle.h"
#include "own_resources.h"
#include "platform/bundle/bundle.h"
#include "platform/events/launch.h"
#include "platform/events/receiver.h"
#include "platform/locale/localized_strings.h"
#include "platform/printcore/printer.h"
#include "platform/ui/bundle_images.h"
#include "road_scheduler.h"
#include "test_support/harness_rule.h"
#include "test_support/preferred_languages.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"

namespace {

namespace ev = platform::events;
using ui_qt_testing::application;

constexpr const char* kStatoraApp = "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora.app";
// Statora's sample, ready, and Statora3's network host-based sample, jammed.
constexpr int16_t kNewerModel = 197;
constexpr const char* kNewerQueue = "c6100";
constexpr int16_t kOlderModel = 167;
constexpr const char* kOlderQueue = "c3500";
constexpr int32_t kReady = 1000;
constexpr int32_t kJam = 4030;

std::filesystem::path privateRuntime(const test_support::TempRoot& root)
{
    const std::filesystem::path runtime = root.dir() / "run";
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    return runtime;
}

void says(test_support::PrinterSim& printer, int16_t model, test_support::PrinterKind kind, int32_t status)
{
    test_support::PrinterState state;
    state.kind = kind;
    state.status.printerID = model;
    state.status.statusCode = status;
    printer.reportStatus(state);
}

std::vector<std::string> listed(const statora::STM_Menu& menu)
{
    std::vector<std::string> queues;
    for (const statora::STM_LaunchPrefInfo& entry : menu.printers()) {
        queues.emplace_back(entry.stm_Info_PrinterName());
    }
    return queues;
}

class TwoMonitorsRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.setOSVersion("10.5.8");
        kernova::resetOSVersionCache();
        languages_.set({"en"});
        ASSERT_TRUE(newerPrinter_.running()) << newerPrinter_.error();
        ASSERT_TRUE(olderPrinter_.running()) << olderPrinter_.error();
        if (!scheduler_.running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << scheduler_.cupsd().error());
        }
        says(newerPrinter_, kNewerModel, test_support::PrinterKind::PageLanguage, kReady);
        says(olderPrinter_, kOlderModel, test_support::PrinterKind::HostBased02, kJam);
        std::string error;
        ASSERT_TRUE(scheduler_.addQueue(kNewerQueue, kNewerModel,
                                        "tcpipvorna://127.0.0.1:" + std::to_string(newerPrinter_.port()), &error))
            << error;
        ASSERT_TRUE(scheduler_.addQueue(kOlderQueue, kOlderModel,
                                        "tcpipvorna://127.0.0.1:" + std::to_string(olderPrinter_.port()), &error))
            << error;
    }
    void TearDown() override
    {
        newer_.reset();
        older_.reset();
        ui_qt_testing::settle();
        kernova::resetOSVersionCache();
    }

    // Statora as its program makes it, over Statora.app's own resources.
    void startNewer()
    {
        statoraBundle_ = platform::bundle::Bundle::open(root_.path(kStatoraApp).string());
        ASSERT_TRUE(statoraBundle_);
        statoraStrings_ = platform::locale::LocalizedStrings::load(*statoraBundle_);
        statoraImages_.emplace(*statoraBundle_);
        statoraOwn_ = statora::STM_Bundle::open(statoraBundle_->path());
        statora::STM_WindowEnvironment environment{.loop = application().loop(),
                                                   .views = application().views(),
                                                   .strings = statoraStrings_,
                                                   .images = &*statoraImages_,
                                                   .applicationBundle = statoraOwn_ ? &*statoraOwn_ : nullptr};
        environment.bundleVersion = std::string(statoraBundle_->version());
        environment.measure = [](std::string_view text) { return 6.0 * static_cast<double>(text.size()); };
        newer_ = std::make_unique<statora::STM_Application>(environment, platform::printcore::printCore(),
                                                            [this] { newerEnded_ = true; });
    }

    // Statora3 as its program makes it, over Statora3.app's own resources.
    void startOlder()
    {
        older_ = std::make_unique<statora3::STM_Application>(
            statora3::STM_WindowContext{
                application().loop(), application().views(), center_, resources_.strings, {}, &resources_.bundle},
            platform::printcore::printCore(), [] {}, [this] { olderEnded_ = true; });
    }

    // Turns the main loop (the windows' workers answering meanwhile) until
    // done holds or the window budget runs out.
    ::testing::AssertionResult turnUntil(std::string_view what, const std::function<bool()>& done) const
    {
        return ui_qt_testing::turnUntil(what, done,
                                        [&] { return newerPrinter_.describe() + "; " + olderPrinter_.describe(); });
    }

    test_support::TempRoot root_;
    test_support::ScopedEnv runtime_{"XDG_RUNTIME_DIR", privateRuntime(root_).string()};
    test_support::PreferredLanguages languages_{root_};
    statora3_test::OwnResources resources_{root_};
    test_support::PrinterSim newerPrinter_;
    test_support::PrinterSim olderPrinter_;
    road_scheduler::RoadScheduler scheduler_{root_};
    platform::ui::NotificationCenter center_;
    std::optional<platform::bundle::Bundle> statoraBundle_;
    platform::locale::LocalizedStrings statoraStrings_;
    std::optional<platform::ui::BundleImages> statoraImages_;
    std::optional<statora::STM_Bundle> statoraOwn_;
    std::unique_ptr<statora::STM_Application> newer_;
    std::unique_ptr<statora3::STM_Application> older_;
    bool newerEnded_ = false;
    bool olderEnded_ = false;
};

TEST_F(TwoMonitorsRoad, EachMonitorTakesItsOwnPrintersAndEventsAndEndsWithItsLastWindow)
{
    // Both sockets at once: the programs run side by side.
    int32_t error = 0;
    std::optional<ev::EventReceiver> newerEvents =
        ev::EventReceiver::open(statora::STM_Menu::kMonitorSignature, kernova::launch::monitorKinds(), &error);
    ASSERT_TRUE(newerEvents) << error;
    std::optional<ev::EventReceiver> olderEvents =
        ev::EventReceiver::open(kernova::launch::kStatusMonitorSignature, kernova::launch::monitorKinds(), &error);
    ASSERT_TRUE(olderEvents) << error;
    ASSERT_NO_FATAL_FAILURE(startNewer());
    startOlder();

    // Each lists only the printers of its own kind.
    newer_->delegate().stm_SetupPSUList();
    older_->menu().menu().stm_SetupPSUList();
    EXPECT_EQ(listed(newer_->delegate()), std::vector<std::string>{kNewerQueue});
    EXPECT_EQ(listed(older_->menu().menu()), std::vector<std::string>{kOlderQueue});

    // The user's request for Statora's queue and the relay's job event for
    // Statora3's, each sent to its own signature, reach that socket only.
    const std::optional<ev::Event> newerRequest = statora::stm_userRequestEvent(kNewerQueue, &error);
    ASSERT_TRUE(newerRequest) << error;
    const std::optional<ev::Event> olderRequest =
        statora3::stm_userRequestEvent(kOlderQueue, kernova::launch::kModeJob);
    ASSERT_TRUE(olderRequest);
    ASSERT_EQ(ev::sendEvent(statora::STM_Menu::kMonitorSignature, *newerRequest), 0);
    ASSERT_EQ(ev::sendEvent(kernova::launch::kStatusMonitorSignature, *olderRequest), 0);
    const ev::EventReceiver::Received toNewer = newerEvents->receive(0);
    const ev::EventReceiver::Received toOlder = olderEvents->receive(0);
    ASSERT_EQ(toNewer.outcome, ev::EventReceiver::Outcome::Event);
    ASSERT_EQ(toOlder.outcome, ev::EventReceiver::Outcome::Event);
    EXPECT_TRUE(toNewer.event == *newerRequest);
    EXPECT_TRUE(toOlder.event == *olderRequest);
    EXPECT_EQ(newerEvents->receive(0).outcome, ev::EventReceiver::Outcome::TimedOut);
    EXPECT_EQ(olderEvents->receive(0).outcome, ev::EventReceiver::Outcome::TimedOut);

    ASSERT_TRUE(newer_->delegate().stm_myEventHandler(toNewer.event));
    ASSERT_TRUE(older_->menu().stm_myEventHandler(toOlder.event));
    ASSERT_EQ(newer_->delegate().windows().size(), 1u);
    ASSERT_EQ(older_->menu().menu().windows().size(), 1u);
    auto* newerWindow = dynamic_cast<statora::STM_Window*>(newer_->delegate().windows()[0].get());
    auto* olderWindow = dynamic_cast<statora3::STM_OlderStatusWindow*>(older_->menu().menu().windows()[0].get());
    ASSERT_NE(newerWindow, nullptr);
    ASSERT_NE(olderWindow, nullptr);
    EXPECT_STREQ(newerWindow->stm_PrinterName(), kNewerQueue);
    EXPECT_STREQ(olderWindow->stm_PrinterName(), kOlderQueue);

    // Both watch their printers at once: Statora's details show the ready
    // printer, Statora3's window pops up by itself for the jam.
    ASSERT_TRUE(turnUntil("both windows to show their printers", [&] {
        return newerWindow->stm_detailsWindowVisible() && !newerWindow->stm_StmComErrpOrNoStatus() &&
               olderWindow->stm_isVisible(statora3::STM_KeyKind::Main) && olderWindow->views().thisStatus() == kJam;
    }));

    // Statora's last window ends: Statora ends at once, Statora3 runs on.
    newer_->delegate().stm_thisWindowEnd(newerWindow);
    EXPECT_TRUE(newerEnded_);
    EXPECT_FALSE(olderEnded_);
    EXPECT_EQ(older_->menu().menu().windows().size(), 1u);
    older_->menu().menu().stm_thisWindowEnd(olderWindow);
    EXPECT_TRUE(olderEnded_);
}

}  // namespace
