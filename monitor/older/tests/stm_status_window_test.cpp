// A whole status window of the older monitor set up from a request, on the
// recording views and the simulated clock: a usable model gives a shown
// window after its first check, missing model data the end alert and an
// end request.

#include "monitor/older/stm_status_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/os_version.h"
#include "older_check_rig.h"
#include "simulated_loop.h"
#include "test_support/model_files.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"

namespace {

using namespace statora3;

class OlderStatusWindowTest : public ::testing::Test {
protected:
    OlderStatusWindowTest()
    {
        root_.setOSVersion("10.9.5");
        for (const char* name : {"stm_thisWindowEnd_notify", "stm_nowDisplayingEndAlert"}) {
            receivers_.push_back(
                center_.addObserver(name, [this, name](const void* object) { posted_.emplace_back(name, object); }));
        }
    }
    ~OlderStatusWindowTest() override { kernova::resetOSVersionCache(); }

    static STM_WindowRequest request()
    {
        STM_WindowRequest r;
        r.windowID = 1;
        r.launchedByUser = true;
        r.printerID = 160;
        r.ioType = 1;
        r.queueName = "Q";
        r.displayName = "Office";
        r.entityName = "Q";
        return r;
    }
    std::unique_ptr<STM_OlderStatusWindow> open()
    {
        return std::make_unique<STM_OlderStatusWindow>(request(), context_);
    }
    bool logged(const std::string& line) const
    {
        return std::ranges::find(recording_.lines(), line) != recording_.lines().end();
    }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    statora_test::SimulatedLoop sim_;
    test_support::RecordingViews recording_;
    platform::ui::NotificationCenter center_;
    platform::locale::LocalizedStrings strings_;
    STM_WindowContext context_{sim_.loop, recording_, center_, strings_, {}};
    std::vector<platform::ui::NotificationCenter::Registration> receivers_;
    std::vector<std::pair<std::string, const void*>> posted_;
};

TEST_F(OlderStatusWindowTest, AUserRequestIsShownWithItsDetailsAfterTheFirstCheck)
{
    statora3_test::Rig model(root_, 160, 1, platform::cf::Dict{});
    root_.writeFile(test_support::modelStringsFile(160, "English"), "");
    std::unique_ptr<STM_OlderStatusWindow> window = open();
    EXPECT_TRUE(logged("window STM_MainWindow: title  Office  USB")) << recording_.text();
    sim_.runUntil([&] { return window->views().isVisible(); });
    EXPECT_EQ(window->views().vpw_ArrowBtn(), 1);
    EXPECT_TRUE(logged("box noTab: content column [box STM_Tab2View]"));
    EXPECT_TRUE(posted_.empty());
    EXPECT_TRUE(window->stm_SameSTMWindow(1, "Q", "Q"));
}

TEST_F(OlderStatusWindowTest, MissingModelDataShowsTheEndAlertAndAsksForTheWindowsEnd)
{
    recording_.answerAlert("beforeQuit", 0);
    std::unique_ptr<STM_OlderStatusWindow> window = open();
    const statora::STM_StatusWindow* self = window.get();
    EXPECT_EQ(posted_, (std::vector<std::pair<std::string, const void*>>{{"stm_nowDisplayingEndAlert", self},
                                                                         {"stm_thisWindowEnd_notify", self}}));
    EXPECT_FALSE(window->views().isVisible());
    // The menus ask it until it ends: it has no status. Nothing is read for
    // it, and its settings are never written.
    EXPECT_TRUE(window->stm_StmComErrpOrNoStatus());
    EXPECT_FALSE(window->stm_IsShowErrBtn());
    sim_.advance(60000);
    window->stm_writePlistData();
    EXPECT_FALSE(window->views().isVisible());
}

}  // namespace
