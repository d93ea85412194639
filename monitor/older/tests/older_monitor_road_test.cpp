// The older monitor on the whole printer road, in process on Qt's offscreen
// platform: a private scheduler whose queues lead through our backend to
// the printer simulator, Statora3's application taking the user's request
// for a queue as the program does, and its window showing what the printer
// says there. A job printed with lp goes through the filter to the same
// printer while the window watches.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/os_version.h"
#include "monitor/older/stm_application.h"
#include "monitor/older/stm_status_window.h"
#include "own_resources.h"
#include "pdf_files.h"
#include "platform/gfx/image.h"
#include "platform/printcore/printer.h"
#include "road_scheduler.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"
#include "window_time.h"

namespace {

using namespace statora3;
using ui_qt_testing::application;

constexpr int kJobCancelled = 7;  // job-state

std::string pinned(const char* name)
{
    return std::string(VORNA_OLDER_TESTS) + "/screenshots/" + name;
}

class OlderMonitorRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.setOSVersion(osVersion());
        kernova::resetOSVersionCache();
        if (asksThePrinter()) {
            time_.emplace();
        }
        ASSERT_TRUE(printer_.running()) << printer_.error();
        if (!scheduler_.running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << scheduler_.cupsd().error());
        }
    }
    void TearDown() override
    {
        application_.reset();
        ui_qt_testing::settle();
        kernova::resetOSVersionCache();
    }

    // Before 10.6 the window asks the printer itself.
    virtual const char* osVersion() const { return "10.5.8"; }
    // Then its time is simulated: its first read, which looks for the
    // queue's status file a while before it asks the printer, comes within
    // moments. From 10.6 its reads wait for the scheduler's command jobs, on
    // the real clock.
    virtual bool asksThePrinter() const { return true; }

    // The printer reports the sample model in the status.
    void printerSays(int16_t model, test_support::PrinterKind kind, int32_t status,
                     const std::function<void(_ZRKStatus&)>& more = {})
    {
        test_support::PrinterState state;
        state.kind = kind;
        state.status.printerID = model;
        state.status.statusCode = status;
        if (more) {
            more(state.status);
        }
        printer_.reportStatus(state);
    }

    // The queue of the sample model on the simulator, asked for by the user
    // as `Statora3 -P queue` does; its window once it has shown a status
    // that done() accepts, or nullptr (a failure recorded) when none did.
    STM_OlderStatusWindow* open(const std::string& queue, int model,
                                const std::function<bool(STM_OlderStatusWindow&)>& done,
                                int32_t mode = kernova::launch::kModeUser)
    {
        std::string error;
        EXPECT_TRUE(
            scheduler_.addQueue(queue, model, "tcpipvorna://127.0.0.1:" + std::to_string(printer_.port()), &error))
            << error;
        application_ = std::make_unique<STM_Application>(
            STM_WindowContext{
                application().loop(), application().views(), center_, resources_.strings, {}, &resources_.bundle},
            platform::printcore::printCore(), [] {}, [] {});
        const std::optional<platform::events::Event> request = stm_userRequestEvent(queue, mode);
        EXPECT_TRUE(request);
        if (request) {
            application_->menu().stm_myEventHandler(*request);
        }
        const auto window = [&]() -> STM_OlderStatusWindow* {
            const auto& windows = application_->menu().menu().windows();
            return windows.empty() ? nullptr : dynamic_cast<STM_OlderStatusWindow*>(windows.front().get());
        };
        const ::testing::AssertionResult shown = ui_qt_testing::turnUntil(
            "the window to show the printer's status",
            [&] {
                STM_OlderStatusWindow* shown = window();
                return shown != nullptr && shown->stm_isVisible(STM_KeyKind::Main) && done(*shown);
            },
            [&] {
                STM_OlderStatusWindow* shown = window();
                return shown == nullptr ? std::string("no window")
                                        : "status " + std::to_string(shown->views().thisStatus()) +
                                              (shown->stm_isVisible(STM_KeyKind::Main) ? ", shown" : ", not shown") +
                                              "; " + printer_.describe();
            });
        if (!shown) {
            ADD_FAILURE() << shown.message();
            return nullptr;
        }
        return window();
    }

    // The queue of the page-language sample model, its window once it shows
    // the printer ready.
    STM_OlderStatusWindow* openReady(const std::string& queue, int16_t model)
    {
        printerSays(model, test_support::PrinterKind::PageLanguage, 1000);
        return open(queue, model, [](STM_OlderStatusWindow& w) { return w.views().thisStatus() == 1000; });
    }

    // Turns the main loop (the window's worker answering meanwhile) until
    // done holds or the window budget runs out.
    static void turnUntil(std::string_view what, const std::function<bool()>& done,
                          const std::function<std::string()>& lastSeen = {})
    {
        ASSERT_TRUE(ui_qt_testing::turnUntil(what, done, lastSeen));
    }

    // Prints a page with lp to the queue and waits for the job's end.
    ::testing::AssertionResult printAPage(const std::string& queue)
    {
        const std::filesystem::path pdf = root_.dir() / "page.pdf";
        pdf_files::onePage("0 0 1 rg 72 600 200 120 re f").write(pdf);
        std::string error;
        const int job = scheduler_.submit(queue, pdf, {}, &error);
        if (job == 0) {
            return ::testing::AssertionFailure() << error;
        }
        if (::testing::AssertionResult completed = scheduler_.cupsd().waitForCompletion(job); !completed) {
            return completed;
        }
        return ::testing::AssertionSuccess();
    }

    // The state of each of the queue's jobs in order ("9 9 7": a 7 is a job
    // the read gave up on and cancelled, before or after its reply), those
    // in the state leftOut left out.
    std::string commandJobStates(const std::string& queue, std::optional<int> leftOut = std::nullopt)
    {
        std::string states;
        const int count = scheduler_.cupsd().jobCount(queue);
        for (int job = 1; job <= count; ++job) {
            const std::optional<test_support::Cupsd::JobStatus> status = scheduler_.cupsd().jobStatus(job);
            if (status && leftOut == status->state) {
                continue;
            }
            states += (states.empty() ? "" : " ") + (status ? std::to_string(status->state) : std::string("?"));
        }
        return states.empty() ? "none" : states;
    }

    std::optional<window_time::WindowTime> time_;
    test_support::TempRoot root_;
    statora3_test::OwnResources resources_{root_};
    test_support::PrinterSim printer_;
    road_scheduler::RoadScheduler scheduler_{root_};
    platform::ui::NotificationCenter center_;
    std::unique_ptr<STM_Application> application_;
};

// A page goes through to the printer while the window shows it ready; then
// the paper jams: the next check shows the jam with the trouble button,
// which opens the jam's how-to pages.
TEST_F(OlderMonitorRoad, AJamAfterAJobOpensItsHowToPages)
{
    constexpr int16_t kModel = 179;
    STM_OlderStatusWindow* const opened = openReady("c7900", kModel);
    ASSERT_NE(opened, nullptr);
    STM_OlderStatusWindow& window = *opened;
    EXPECT_FALSE(window.views().tab1().troubleButtonShown());
    // The tray takes the picture of the status shown.
    const std::shared_ptr<const platform::gfx::Image> ready = window.stm_statusPicture();
    EXPECT_NE(ready, nullptr);

    ASSERT_TRUE(printAPage("c7900"));
    ASSERT_TRUE(printer_.waitForHangUps());
    EXPECT_EQ(printer_.printed().pages, 1u);

    printerSays(kModel, test_support::PrinterKind::PageLanguage, 4030, [](_ZRKStatus& s) {
        s.restOfToner = 80;
        s.restOfCToner = 60;
        s.restOfMToner = 40;
        s.restOfYToner = 20;
    });
    window.stm_Status();
    turnUntil("the jam", [&] { return window.views().thisStatus() == 4030; });
    ASSERT_TRUE(window.views().tab1().troubleButtonShown());
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window.views().window(), pinned("road-179-jam.png")), "");
    const std::shared_ptr<const platform::gfx::Image> jam = window.stm_statusPicture();
    ASSERT_NE(jam, nullptr);
    EXPECT_NE(jam->rgba(), ready->rgba());

    platform::ui::Element* trouble = ui_qt_testing::findView("STM_MainWindow", "trouble");
    ASSERT_NE(trouble, nullptr);
    ASSERT_TRUE(ui_qt_testing::click(*trouble));
    ui_qt_testing::settle();
    ASSERT_TRUE(window.views().tab1().stm_isHowToWindow().isVisible());
    EXPECT_EQ(
        ui_qt_testing::compareScreenshot(window.views().tab1().stm_isHowToWindow(), pinned("road-179-how-to.png")), "");
}

// The classic colour printer's levels as its replies carry them (toner,
// photoconductor, MP tray and first cassette), at the window's first check
// and after a change.
TEST_F(OlderMonitorRoad, TheLevelsFollowThePrinter)
{
    constexpr int16_t kModel = 160;
    struct Levels {
        int16_t toner, photoconductor, tray, cassette;
        bool operator==(const Levels&) const = default;
    };
    const auto says = [&](const Levels& l) {
        printerSays(kModel, test_support::PrinterKind::HostBased00, 1000, [&](_ZRKStatus& s) {
            s.restOfToner = l.toner;
            s.lifeOfExposureUnit = l.photoconductor;
            s.restOfTray = l.tray;
            s.restOfCassette1 = l.cassette;
        });
    };
    const auto shown = [](STM_OlderStatusWindow& window) {
        const STM_Tab2View& tab = window.views().tab2();
        return Levels{tab.barLevel(STM_Tab2View::kTonerBar), tab.barLevel(STM_Tab2View::kPhotoBar),
                      tab.barLevel(STM_Tab2View::kSourceBar), tab.barLevel(STM_Tab2View::kSourceBar + 1)};
    };
    const auto seen = [&](STM_OlderStatusWindow& window) {
        const Levels l = shown(window);
        return "levels " + std::to_string(l.toner) + " " + std::to_string(l.photoconductor) + " " +
               std::to_string(l.tray) + " " + std::to_string(l.cassette);
    };
    const Levels first{90, 70, 50, 100};
    says(first);
    STM_OlderStatusWindow* const opened =
        open("c2000", kModel, [&](STM_OlderStatusWindow& w) { return shown(w) == first; });
    ASSERT_NE(opened, nullptr);
    STM_OlderStatusWindow& window = *opened;

    const Levels later{8, 65, 0, 75};
    says(later);
    window.stm_Status();
    turnUntil(
        "the new levels", [&] { return shown(window) == later; }, [&] { return seen(window); });
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window.views().window(), pinned("road-160-levels.png")), "");
}

// The relay's launch event for a network host-based printer: the window
// pops up by itself for the jam the printer reports.
TEST_F(OlderMonitorRoad, TheRelaysEventOpensTheWindowOfAJammedPrinter)
{
    constexpr int16_t kModel = 167;
    printerSays(kModel, test_support::PrinterKind::HostBased02, 4030);
    EXPECT_NE(open(
                  "c3500", kModel, [](STM_OlderStatusWindow& w) { return w.views().thisStatus() == 4030; },
                  kernova::launch::kModeJob),
              nullptr);
}

// From 10.6 the window's reads are command jobs of the queue, which the
// scheduler runs through the command filter to the printer.
class OlderMonitorThroughTheCommandFilter : public OlderMonitorRoad {
protected:
    const char* osVersion() const override { return "10.15.7"; }
    bool asksThePrinter() const override { return false; }
};

TEST_F(OlderMonitorThroughTheCommandFilter, TheWindowShowsTheStatusAndAJamOfThePrinter)
{
    constexpr int16_t kModel = 179;
    STM_OlderStatusWindow* const opened = openReady("c7900", kModel);
    ASSERT_NE(opened, nullptr);
    STM_OlderStatusWindow& window = *opened;
    EXPECT_GT(printer_.connections(), 0u);
    // The reads were command jobs, and none of them stays in the history
    // but one a read gave up on while it ran (on a loaded machine), which
    // the scheduler keeps as cancelled.
    EXPECT_NE(scheduler_.cupsd().errorLog().find("application/vnd.cups-command"), std::string::npos);
    EXPECT_EQ(commandJobStates("c7900", kJobCancelled), "none");
    EXPECT_FALSE(window.views().tab1().troubleButtonShown());

    printerSays(kModel, test_support::PrinterKind::PageLanguage, 4030);
    window.stm_Status();
    // On a loaded machine a command job can outlast the read's two tries:
    // while the last read failed, the window is asked again, as the user's
    // refresh does.
    turnUntil(
        "the jam",
        [&] {
            if (window.views().thisStatus() == -1) {
                window.stm_Status();
            }
            return window.views().thisStatus() == 4030;
        },
        [&] {
            return "status " + std::to_string(window.views().thisStatus()) + ", command jobs " +
                   commandJobStates("c7900") + "; " + printer_.describe();
        });
    EXPECT_TRUE(window.views().tab1().troubleButtonShown());
}

}  // namespace
