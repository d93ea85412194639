// Statora on the printer road, in process on Qt's offscreen platform: a
// private scheduler whose queue leads through our backend to the printer
// simulator, the application taking the user's request for the queue as the
// program does, with Statora.app's own strings and pictures in the user's
// preferred language; its details window shows the toner-low status the
// printer reports, and the compact window the same in both blink phases,
// and the no-status box and the compact window
// once the printer stops answering, pinned as reviewed pictures per
// language; it follows the printer through a page
// printed with lp while it watches. On the HTML-guide sample a jam's
// trouble button hands the guide's page to the desktop's opener; an
// interval saved in the notice settings sets the rhythm of the polls the
// printer sees. The window's time is simulated: its first read, which looks
// for the queue's status file a while before it asks the printer, and its
// polls come within moments.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blinking_icon.h"
#include "common/os_version.h"
#include "common/status_files.h"
#include "monitor/app/stm_application.h"
#include "monitor/app/stm_main_window.h"
#include "pdf_files.h"
#include "platform/ui/text_field.h"
#include "road_scheduler.h"
#include "statora_road_app.h"
#include "test_support/harness_rule.h"
#include "test_support/preferred_languages.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"
#include "window_time.h"

namespace {

using namespace statora;
using ui_qt_testing::application;

constexpr int16_t kSample = 197;
constexpr int16_t kHtmlGuideSample = 198;
constexpr int32_t kReady = 1000;
constexpr int32_t kPrinting = 1001;
constexpr int32_t kTonerLow = 2010;
constexpr int32_t kJam = 4030;
constexpr const char* kQueue = "c6100";

std::string pinned(const std::string& name)
{
    return std::string(VORNA_STATORA_SCREENSHOTS) + "/" + name;
}

class StatoraRoadBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The status is read at the printer itself on this system.
        root_.setOSVersion("10.5.8");
        kernova::resetOSVersionCache();
        ASSERT_TRUE(printer_.running()) << printer_.error();
        if (!scheduler_.running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << scheduler_.cupsd().error());
        }
        std::string error;
        ASSERT_TRUE(
            scheduler_.addQueue(queue_, model_, "tcpipvorna://127.0.0.1:" + std::to_string(printer_.port()), &error))
            << error;
    }
    void TearDown() override
    {
        app_.end();
        ui_qt_testing::settle();
        kernova::resetOSVersionCache();
    }

    void printerSays(int32_t status, const std::function<void(_ZRKStatus&)>& more = {})
    {
        test_support::PrinterState state;
        state.kind = test_support::PrinterKind::PageLanguage;
        state.status.printerID = model_;
        state.status.statusCode = status;
        if (more) {
            more(state.status);
        }
        printer_.reportStatus(state);
    }

    // The record the window's last read kept in the queue's status file.
    _ZRKStatus stored(const STM_Window& window) const
    {
        _ZRKStatus record{};
        readZRKStatusFromDF(&record, queue_, window.stm_PIOXType());
        return record;
    }

    // Turns the main loop (the window's worker answering meanwhile) until
    // done holds or the window budget runs out.
    ::testing::AssertionResult turnUntil(std::string_view what, const std::function<bool()>& done) const
    {
        return ui_qt_testing::turnUntil(what, done, [&] { return printer_.describe(); });
    }

    // Turns the loop until the window's worker has done what was queued on
    // it before.
    ::testing::AssertionResult workerCaughtUp(STM_Window& window) const
    {
        return window_time::workerCaughtUp(window.controller()->stm_worker(), [&] { return printer_.describe(); });
    }

    // The queue's details window as the program opens it for the user, its
    // environment first changed by adjust, once it shows the status the
    // printer reports.
    STM_Window* open(int32_t status, const std::function<void(STM_WindowEnvironment&)>& adjust = {})
    {
        STM_Window* window = app_.load(root_) ? app_.open(queue_, adjust) : nullptr;
        const bool shown = window != nullptr && turnUntil("the printer's status", [&] {
                               return window->statusRead() && !window->stm_StmComErrpOrNoStatus() &&
                                      stored(*window).statusCode == status;
                           });
        EXPECT_TRUE(shown);
        return shown ? window : nullptr;
    }

    window_time::WindowTime time_;
    // The sample and its queue; a fixture may change them before SetUp.
    int16_t model_ = kSample;
    const char* queue_ = kQueue;
    test_support::TempRoot root_;
    test_support::PreferredLanguages languages_{root_};
    test_support::PrinterSim printer_;
    road_scheduler::RoadScheduler scheduler_{root_};
    statora_test::StatoraRoadApp app_;
};

struct RoadCase {
    const char* language;
    const char* suffix;  // of the pictures' names
};

class StatoraRoad : public StatoraRoadBase, public ::testing::WithParamInterface<RoadCase> {
protected:
    void SetUp() override
    {
        languages_.set({GetParam().language});
        StatoraRoadBase::SetUp();
    }

    static std::string picture(const std::string& name) { return pinned(name + GetParam().suffix + ".png"); }
};

INSTANTIATE_TEST_SUITE_P(Languages, StatoraRoad, ::testing::Values(RoadCase{"en", ""}, RoadCase{"ja", "-ja"}),
                         [](const auto& info) { return std::string(info.param.language); });

TEST_P(StatoraRoad, TheDetailsWindowShowsTheTonerLowStatusOfThePrinter)
{
    printerSays(kTonerLow, [](_ZRKStatus& s) {
        s.restOfToner = 5;
        s.restOfCToner = 60;
        s.restOfMToner = 45;
        s.restOfYToner = 80;
    });
    STM_Window* window = open(kTonerLow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(stored(*window).restOfToner, 5);
    // Toner low's status icon blinks: the timers stopped (only the phases
    // drawn here show), the details window in the phase that shows it.
    STM_MainWindow& controller = *window->controller();
    controller.stm_stopTimer();
    statora_test::showBlinkingIcon(controller);
    ui_qt_testing::settle();
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window->detailsWindow(), picture("road-toner-low")), "");

    // The compact window, in both blink phases: the icon shown in one and
    // left out in the other.
    window->stm_showStatusWindow();
    for (const int16_t phase : {0, 1}) {
        SCOPED_TRACE(phase);
        statora_test::drawBlinkPhase(controller, phase);
        EXPECT_EQ(ui_qt_testing::compareScreenshot(
                      window->statusWindow(),
                      picture(phase == 0 ? "road-toner-low-compact-blink" : "road-toner-low-compact")),
                  "");
    }
}

// The printer stops answering: the details window shows the no-status box,
// and the compact window the same.
TEST_P(StatoraRoad, TheNoStatusBoxAndTheCompactWindowOfAPrinterThatStopsAnswering)
{
    printerSays(kReady);
    STM_Window* window = open(kReady);
    ASSERT_NE(window, nullptr);
    printer_.setDropping(true);
    window->stm_Status();
    ASSERT_TRUE(turnUntil("the no-status box", [&] { return window->stm_StmComErrpOrNoStatus(); }));
    window->controller()->stm_stopTimer();
    statora_test::showBlinkingIcon(*window->controller());
    ui_qt_testing::settle();
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window->detailsWindow(), picture("road-no-status")), "");
    window->stm_showStatusWindow();
    ui_qt_testing::settle();
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window->statusWindow(), picture("road-compact")), "");
}

class StatoraPrintRoad : public StatoraRoadBase {
protected:
    void SetUp() override
    {
        languages_.set({"en"});
        StatoraRoadBase::SetUp();
    }

    // Polls now and turns the loop until the window has taken the answer. A
    // read already under way when the printer changed skips one poll, so the
    // second is read after the change.
    ::testing::AssertionResult pollNow(STM_Window& window) const
    {
        for (int round = 0; round < 2; ++round) {
            window.stm_Status();
            ui_qt_testing::settle();
            if (::testing::AssertionResult polled = workerCaughtUp(window); !polled) {
                return polled;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // One page printed with lp, once the scheduler has completed it and the
    // printer has read all of it.
    ::testing::AssertionResult printAPage()
    {
        const std::filesystem::path pdf = root_.dir() / "page.pdf";
        pdf_files::onePage("0 0 1 rg 72 600 200 120 re f").write(pdf);
        std::string error;
        const int job = scheduler_.submit(kQueue, pdf, {}, &error);
        if (job == 0) {
            return ::testing::AssertionFailure() << error;
        }
        if (::testing::AssertionResult completed = scheduler_.cupsd().waitForCompletion(job); !completed) {
            return completed;
        }
        return printer_.waitForHangUps();
    }
};

// The window watches while a page goes through the scheduler, our filter and
// backend to the printer; the printer prints it, and the window shows that
// until the printer is ready again.
TEST_F(StatoraPrintRoad, TheWindowFollowsAPagePrintedWithLp)
{
    printerSays(kReady);
    STM_Window* window = open(kReady);
    ASSERT_NE(window, nullptr);

    ASSERT_TRUE(printAPage());
    EXPECT_EQ(printer_.printed().pages, 1u) << printer_.describe();

    const size_t asked = printer_.connections();
    printerSays(kPrinting);
    ASSERT_TRUE(pollNow(*window));
    EXPECT_GT(printer_.connections(), asked) << "the window did not ask the printer";
    EXPECT_FALSE(window->stm_StmComErrpOrNoStatus());
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window->detailsWindow(), pinned("road-printing.png")), "");

    printerSays(kReady);
    ASSERT_TRUE(pollNow(*window));
    EXPECT_TRUE(window->stm_detailsWindowVisible());
    EXPECT_EQ(ui_qt_testing::compareScreenshot(window->detailsWindow(), pinned("road-ready.png")), "");
}

// The HTML guide of the M4800 sample: a jam shows the trouble button, which
// hands the guide's page for the jam to the desktop's opener.
class StatoraHtmlGuideRoad : public StatoraRoadBase {
protected:
    void SetUp() override
    {
        languages_.set({"en"});
        model_ = kHtmlGuideSample;
        queue_ = "m4800";
        StatoraRoadBase::SetUp();
    }
};

TEST_F(StatoraHtmlGuideRoad, AJamsTroubleButtonHandsTheGuidesPageToTheOpener)
{
    printerSays(kJam);
    std::vector<std::string> opened;
    STM_Window* window = open(kJam, [&opened](STM_WindowEnvironment& environment) {
        environment.openDocument = [&opened](const std::string& path) {
            opened.push_back(path);
            return true;
        };
    });
    ASSERT_NE(window, nullptr);
    // The button shows once the window has looked the jam up in the guide;
    // it is pressed once.
    bool pressed = false;
    ASSERT_TRUE(turnUntil("the trouble button pressed", [&pressed] {
        const platform::ui::Element* button = ui_qt_testing::findView("details", "troubleButton");
        pressed = pressed || (button != nullptr && ui_qt_testing::click(*button));
        return pressed;
    }));
    EXPECT_EQ(opened, std::vector<std::string>{
                          root_.path("/Library/Printers/VORNA/ZavadEduzero/Guides/M4800/S4030.HTM").string()});
}

class StatoraNoticeRoad : public StatoraRoadBase {
protected:
    void SetUp() override
    {
        languages_.set({"en"});
        StatoraRoadBase::SetUp();
    }

    // Moves the clock on a second at a time, each time until the window has
    // taken the answer of a poll that came due; when the printer was asked.
    std::vector<uint64_t> pollsDuring(STM_Window& window, int seconds)
    {
        std::vector<uint64_t> asked;
        for (int second = 0; second < seconds; ++second) {
            const size_t before = printer_.connections();
            EXPECT_TRUE(time_.step(window.controller()->stm_worker()));
            if (printer_.connections() != before) {
                asked.push_back(time_.nowMillis());
            }
        }
        return asked;
    }
};

// Notice… saves 20 s for the network printer: the poll the old 15 s had set
// comes, and from it the printer is asked every 20 s.
TEST_F(StatoraNoticeRoad, AnIntervalSavedInTheNoticeSettingsSetsThePollsRhythm)
{
    printerSays(kReady);
    STM_Window* window = open(kReady);
    ASSERT_NE(window, nullptr);
    const std::vector<uint64_t> before = pollsDuring(*window, 31);
    ASSERT_EQ(before.size(), 2u) << printer_.describe();
    EXPECT_EQ(before[1] - before[0], 15000u);

    ui_qt_testing::whenShown("notice", [] {
        ui_qt_testing::whenShown("interval", [] {
            const auto* field =
                dynamic_cast<const platform::ui::TextField*>(ui_qt_testing::findView("interval", "value"));
            ASSERT_NE(field, nullptr);
            EXPECT_TRUE(ui_qt_testing::typeText(*field, "20", false));
            EXPECT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("interval", "ok")));
        });
        EXPECT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("notice", "intervalButton")));
        EXPECT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("notice", "save")));
        EXPECT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("notice", "close")));
    });
    app_.application()->delegate().menuBar().stm_chooseItem("notice");
    EXPECT_EQ(window->stm_PlistClass()->stm_NoticeInterval(), 20);

    const std::vector<uint64_t> after = pollsDuring(*window, 55);
    ASSERT_EQ(after.size(), 3u) << printer_.describe();
    EXPECT_EQ(after[0] - before[1], 15000u);
    EXPECT_EQ(after[1] - after[0], 20000u);
    EXPECT_EQ(after[2] - after[1], 20000u);
}

}  // namespace
