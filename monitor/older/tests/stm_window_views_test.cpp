// The older monitor's status window views under their controller, on the
// recording views and the simulated clock, over the evaluator of a written
// model: a status read reaching the window, the details opening and closing
// with the top edge kept, and the end-of-job notices.

#include "monitor/older/stm_window_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "monitor/older/stm_window_controller.h"
#include "older_check_rig.h"
#include "older_window_doubles.h"
#include "platform/locale/localized_strings.h"
#include "simulated_loop.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"

namespace {

using namespace statora3;
using platform::gfx::Rect;
using statora3_test::Rig;
using Lines = std::vector<std::string>;

class WindowViewsTest : public ::testing::Test {
protected:
    WindowViewsTest() { root_.setOSVersion("10.9.5"); }
    ~WindowViewsTest() override
    {
        window_.reset();
        kernova::resetOSVersionCache();
    }

    // A window for printer 160 on a network queue, opened by the user or
    // not, with the job control mode given.
    void open(bool byUser, int32_t jobMode = 0)
    {
        rig_ = std::make_unique<Rig>(root_, 160, 1, platform::cf::Dict{});
        views_.stm_setInformation(statora3_test::windowState(*rig_, 4, jobMode));
        views_.tab2().stm_setInformation(rig_->tabrix, rig_->check, rig_->zrk, "Q", worker_, [](TonerResetResult) {});
        STM_WindowRequest request;
        request.windowID = 1;
        request.launchedByUser = byUser;
        request.printerID = 160;
        request.ioType = 4;
        request.queueName = "Q";
        request.displayName = "Office";
        window_ = std::make_unique<STM_MainWindow>(sim_.loop, printer_, views_, request, jobMode, 0, 0);
    }
    // The notifications the delegate would pass back to this window.
    void post(std::string_view name)
    {
        posted_.emplace_back(name);
        if (name == "vpw_resizeWindow_notify") {
            window_->vpw_resizeWindow();
        } else if (name == "vpw_endJobWindowRemove_notify") {
            views_.vpw_EndJobWindowRemove();
        }
    }
    void check()
    {
        sim_.runUntil([&] { return rig_->zrk.stm_ZRKStatus()->statusCode == printer_.code; });
    }
    bool logged(const std::string& line) const
    {
        return std::ranges::find(recording_.lines(), line) != recording_.lines().end();
    }
    double top() const { return views_.frame().origin.y + views_.frame().size.height; }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    statora_test::SimulatedLoop sim_;
    platform::ui::SerialWorker worker_{sim_.loop};
    std::unique_ptr<Rig> rig_;
    test_support::RecordingViews recording_;
    platform::locale::LocalizedStrings strings_;
    std::vector<std::string> posted_;
    STM_StatusWindowViews views_{recording_, strings_, nullptr, nullptr, [this](std::string_view name) { post(name); }};
    statora3_test::AnsweringPrinter printer_;
    std::unique_ptr<STM_MainWindow> window_;
};

TEST_F(WindowViewsTest, AStatusReadReachesTheWindowAndAUserOpenedWindowShowsItsDetails)
{
    open(true);
    EXPECT_EQ(views_.frame(), Rect::make(0, 0, STM_StatusWindowViews::kWidth,
                                         STM_StatusWindowViews::kStatusHeight + STM_StatusWindowViews::kDetailsHeight));
    recording_.clear();
    window_->stm_start();
    // The host-based row is taken away at set-up, the top edge kept.
    const double resize = views_.resizeVal();
    EXPECT_GT(resize, 0);
    EXPECT_EQ(views_.frame().size.height,
              STM_StatusWindowViews::kStatusHeight + STM_StatusWindowViews::kDetailsHeight - resize);
    // Shown at once, connecting, with no status: no tabs yet.
    EXPECT_TRUE(views_.isVisible());
    EXPECT_TRUE(logged("label outlineMessage: text Connecting"));
    EXPECT_TRUE(views_.noStatus());
    check();

    EXPECT_EQ(rig_->check.stm_IsThisStatus(), 1000);
    EXPECT_TRUE(views_.isVisible());
    EXPECT_EQ(views_.vpw_ArrowBtn(), 1);
    // No job monitoring: the consumables sit in the box, the tab view hides.
    EXPECT_TRUE(logged("window STM_MainWindow: center"));
    EXPECT_TRUE(logged("window STM_MainWindow: show"));
    EXPECT_TRUE(logged("box noTab: content column [box STM_Tab2View]"));
    EXPECT_TRUE(logged("box details: hidden off"));
    EXPECT_TRUE(logged("tabs tabs: hidden on"));
    EXPECT_EQ(window_->stm_StatusInterval(), 30);
}

TEST_F(WindowViewsTest, TheDetailsCloseAndOpenOnTheTriangleWithTheTopEdgeKept)
{
    open(true);
    window_->stm_start();
    check();
    const Rect open = views_.frame();
    // The triangle toggles on the release of the left button.
    views_.tab1().triangle().pointerPressed({5, 5}, {});
    views_.tab1().triangle().pointerReleased({5, 5}, {});
    EXPECT_EQ(views_.vpw_ArrowBtn(), 0);
    EXPECT_EQ(views_.frame().size.height, open.size.height - STM_StatusWindowViews::kDetailsHeight);
    EXPECT_EQ(top(), open.origin.y + open.size.height);
    EXPECT_TRUE(logged("box details: hidden on"));

    views_.tab1().triangle().pointerPressed({5, 5}, {});
    views_.tab1().triangle().pointerReleased({5, 5}, {});
    EXPECT_EQ(views_.frame(), open);
    EXPECT_EQ(std::ranges::count(posted_, std::string("vpw_resizeWindow_notify")), 2);
}

TEST_F(WindowViewsTest, ABlinkThatShowsTheSamePicturesSetsNothingAgain)
{
    open(true);
    window_->stm_start();
    check();
    views_.blink(1);
    recording_.clear();
    views_.blink(1);
    EXPECT_EQ(recording_.takeLines(), Lines{});
}

TEST_F(WindowViewsTest, AFinishedJobShowsItsOwnNoticeWindowUntilItIsClosed)
{
    open(false, 1);
    STM_DocInfo& notices = views_.shownJobs().stm_DocInfoClass();
    notices.stm_initDocInfo("Q", 4, 1, "myhost", "me", nullptr, nullptr);
    notices.stm_vAddCopyJobEndWindow(STM_STMJobInfo(), 5);
    STM_DocInfoData& record = *notices.stm_DocInfoList().back();
    record.stm_setJobTitle("Quarterly report");
    record.stm_setLastStatus(kNoticeToShow);
    notices.stm_CreateDocIifoList();

    window_->stm_CreateEndJobWindow();
    ASSERT_EQ(views_.noticeWindowCount(), 1u);
    EXPECT_TRUE(logged("window STM_EndJobWindow: show"));
    auto* notice = recording_.find<platform::ui::Window>("STM_EndJobWindow");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(views_.keyKind(notice), STM_KeyKind::EndJob);
    EXPECT_EQ(views_.keyKind(&views_.window()), STM_KeyKind::Main);

    recording_.close("STM_EndJobWindow");
    EXPECT_TRUE(notices.stm_DocInfoList().empty());
    EXPECT_EQ(views_.noticeWindowCount(), 0u);
}

}  // namespace
