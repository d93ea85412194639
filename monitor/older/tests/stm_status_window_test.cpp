// A whole status window of the older monitor set up from a request, on the
// recording views and the simulated clock: a usable model gives a shown
// window after its first check, missing model data the end alert and an
// end request.

#include "monitor/older/stm_status_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/os_version.h"
#include "monitor/older/stm_application.h"
#include "monitor/older/stm_menu.h"
#include "older_check_rig.h"
#include "older_window_doubles.h"
#include "older_window_host.h"
#include "platform/printcore/fake_print_core.h"
#include "simulated_loop.h"
#include "test_support/model_files.h"
#include "test_support/recording_views.h"
#include "test_support/run_command.h"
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
    STM_WindowContext context_{sim_.loop, recording_, center_, strings_, {}, nullptr};
    std::vector<platform::ui::NotificationCenter::Registration> receivers_;
    std::vector<std::pair<std::string, const void*>> posted_;
};

TEST_F(OlderStatusWindowTest, AUserRequestIsShownWithItsDetailsAfterTheFirstCheck)
{
    statora3_test::Rig model(root_, 160, 1, platform::cf::Dict{});
    root_.writeFile(test_support::modelStringsFile(160, "English"), "");
    std::unique_ptr<STM_OlderStatusWindow> window = open();
    EXPECT_TRUE(logged("window STM_MainWindow: title  Office  USB"));
    // At once, connecting; the details follow the first check.
    EXPECT_TRUE(window->views().isVisible());
    EXPECT_TRUE(logged("label outlineMessage: text Connecting"));
    sim_.runUntil([&] { return window->views().comErr(); });
    EXPECT_EQ(window->views().vpw_ArrowBtn(), 1);
    EXPECT_TRUE(logged("box noTab: content column [box STM_Tab2View]"));
    EXPECT_TRUE(posted_.empty());
    EXPECT_TRUE(window->stm_SameSTMWindow(1, "Q", "Q"));
}

// The simple-status tab shows the texts of the model's printer data bundle
// (English here), not their keys.
TEST_F(OlderStatusWindowTest, TheModelBundlesStringsAreShown)
{
    statora3_test::Rig model(root_, 160, 1, platform::cf::Dict{});
    root_.writeFile(test_support::modelStringsFile(160, "English"),
                    "\"STR_7000\" = \"The printer does not answer.\";\n"
                    "\"TEXT_7001\" = \"Check that it is on and connected.\";\n"
                    "\"STR_1999\" = \"No status yet.\";\n\"TEXT_11999\" = \"Waiting for the printer.\";\n");
    std::unique_ptr<STM_OlderStatusWindow> window = open();
    sim_.runUntil([&] { return window->views().comErr(); });
    std::string outline;
    std::string detail;
    for (const std::string& line : recording_.lines()) {
        if (line.starts_with("label outlineMessage: text ")) {
            outline = line;
        } else if (line.starts_with("label mainMessage: text ")) {
            detail = line;
        }
    }
    // No printer answers here: the texts of a communication error.
    EXPECT_EQ(outline, "label outlineMessage: text The printer does not answer.");
    EXPECT_EQ(detail, "label mainMessage: text Check that it is on and connected.");
}

// Shift and Alt held in the window check it at once and every 0.1 s while
// held; letting go, or another window becoming key, stops the key check.
TEST_F(OlderStatusWindowTest, ShiftAndAltHeldInTheWindowCheckItUntilLetGo)
{
    statora3_test::Rig model(root_, 160, 1, platform::cf::Dict{});
    root_.writeFile(test_support::modelStringsFile(160, "English"), "");
    std::unique_ptr<STM_OlderStatusWindow> window = open();
    sim_.runUntil([&] { return window->views().isVisible(); });
    const STM_MainWindow& controller = window->controller();
    EXPECT_FALSE(controller.keyTimer().isActive());

    using platform::ui::Modifier;
    const platform::ui::Modifiers chord = Modifier::Shift | Modifier::Alt;
    recording_.focus("STM_MainWindow");
    recording_.holdModifiers("STM_MainWindow", chord);
    EXPECT_TRUE(controller.keyTimer().isActive());
    // The check is due at once.
    EXPECT_EQ(controller.statusTimer().intervalMillis(), 0u);
    recording_.holdModifiers("STM_MainWindow", Modifier::Shift);
    EXPECT_FALSE(controller.keyTimer().isActive());

    recording_.holdModifiers("STM_MainWindow", chord);
    EXPECT_TRUE(controller.keyTimer().isActive());
    struct Quiet final : platform::ui::Window::Listener {
        void windowShouldClose(platform::ui::Window&) override {}
    } quiet;
    const auto other = recording_.window("other", platform::ui::WindowKind::Normal, quiet);
    other->show();
    recording_.focus("other");
    EXPECT_FALSE(controller.keyTimer().isActive());
}

TEST_F(OlderStatusWindowTest, MissingModelDataShowsTheEndAlertAndAsksForTheWindowsEnd)
{
    recording_.answerAlert("beforeQuit", 0);
    // The sample's printer data bundle is missing.
    std::filesystem::remove_all(
        root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/VPWPrinterData/Printer160Data.bundle"));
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

// The delegate's tray over whole windows: the Printers menu lists the
// older models' queues, and choosing one opens its window as the user's.
class OlderTrayTest : public OlderStatusWindowTest {
protected:
    OlderTrayTest()
    {
        services_.launchPrefInfo = [](const char* queue, _LaunchPrefInfo* info) -> int32_t {
            std::snprintf(info->QueueName, sizeof info->QueueName, "%s", queue);
            std::snprintf(info->PrinterName, sizeof info->PrinterName, "%s", "Office");
            _LaunchParam2& record = info->LaunchParamInfo;
            record.ID = 160;
            record.PIOXType = 1;
            std::memcpy(record.PrinterName, queue, std::strlen(queue));
            std::memcpy(record.PrinterNameIOType, "Office", 6);
            return 0;
        };
        services_.dependEnvironment = [](int32_t, _TabrixEnvironment* env) -> int32_t {
            env->mSTMSignature = 0;
            return 0;
        };
        services_.readStatusFile = [](_ZRKStatus*, const char*, int16_t) { return -1; };
        services_.markTerminated = [](const char*, int16_t) { return 0; };
        services_.pdfViewerExists = [] { return false; };
        platform::printcore::FakeQueue queue;
        queue.info = "Office";
        printCore_.addQueue("Q", queue);
    }

    platform::printcore::FakePrintCore printCore_;
    statora::STM_MenuServices services_;
    statora3_test::WholeWindowHost host_{context_};
};

TEST_F(OlderTrayTest, ThePrintersMenuInTheTrayOpensTheOlderWindowAsTheUsers)
{
    statora3_test::Rig model(root_, 160, 1, platform::cf::Dict{});
    root_.writeFile(test_support::modelStringsFile(160, "English"), "");
    statora3::STM_Menu menu(sim_.loop, host_, printCore_, strings_, recording_, center_, services_);
    menu.menu().stm_SetupPSUList();
    ASSERT_NE(recording_.find<platform::ui::TrayIcon>("tray"), nullptr);
    recording_.chooseTrayItem("tray", "printer:0");
    ASSERT_NE(host_.made, nullptr);
    sim_.runUntil([&] { return host_.made->views().isVisible(); });
    EXPECT_EQ(host_.made->views().vpw_ArrowBtn(), 1);
    ASSERT_EQ(menu.menu().windows().size(), 1u);
    // A second choice brings the same window forward.
    recording_.chooseTrayItem("tray", "printer:0");
    EXPECT_EQ(menu.menu().windows().size(), 1u);
}

// Every window the delegate opens carries its own menu bar, as the newer
// monitor's windows do.
TEST_F(OlderTrayTest, EachOlderWindowShowsItsOwnMenuBar)
{
    statora3_test::Rig model(root_, 160, 1, platform::cf::Dict{});
    root_.writeFile(test_support::modelStringsFile(160, "English"), "");
    platform::printcore::FakeQueue second;
    second.info = "Office";
    printCore_.addQueue("R", second);
    statora3::STM_Menu menu(sim_.loop, host_, printCore_, strings_, recording_, center_, services_);
    menu.menu().stm_SetupPSUList();
    for (const char* chosen : {"printer:0", "printer:1"}) {
        recording_.chooseTrayItem("tray", chosen);
    }
    ASSERT_EQ(menu.menu().windows().size(), 2u);
    EXPECT_TRUE(logged("window STM_MainWindow: menubar menubar-0")) << recording_.text();
    EXPECT_TRUE(logged("window STM_MainWindow: menubar menubar-1"));
    ASSERT_NE(recording_.find<platform::ui::MenuBar>("menubar-1"), nullptr);
}

// A window becoming key rebuilds the menus: its bar enables Close and End
// for it, and Close orders it out.
TEST_F(OlderTrayTest, TheMenuBarFollowsTheWindowThatBecomesKey)
{
    statora3_test::Rig model(root_, 160, 1, platform::cf::Dict{});
    root_.writeFile(test_support::modelStringsFile(160, "English"), "");
    statora3::STM_Menu menu(sim_.loop, host_, printCore_, strings_, recording_, center_, services_);
    menu.menu().stm_SetupPSUList();
    recording_.chooseTrayItem("tray", "printer:0");
    ASSERT_NE(host_.made, nullptr);
    sim_.runUntil([&] { return host_.made->views().isVisible(); });
    const auto enabled = [&](std::string_view represented) {
        for (const platform::ui::Menu& each : recording_.find<platform::ui::MenuBar>("menubar-0")->menus()) {
            if (const platform::ui::MenuItem* item = platform::ui::findRepresented(each.items, represented)) {
                return item->enabled;
            }
        }
        ADD_FAILURE() << represented;
        return false;
    };
    EXPECT_FALSE(enabled("close"));
    EXPECT_FALSE(enabled("end"));
    recording_.focus("STM_MainWindow");
    EXPECT_TRUE(enabled("close"));
    EXPECT_TRUE(enabled("end"));
    recording_.chooseMenu("menubar-0", "close");
    EXPECT_FALSE(host_.made->views().isVisible());
    EXPECT_EQ(menu.menu().windows().size(), 1u);
}

// The program's host runs the monitoring settings window over its whole
// windows: their popup items, their settings stored on Save, no window
// ended while it shows (only the pending end cleared).
TEST_F(OlderTrayTest, TheMonitoringSettingsWindowRunsOverTheOpenWindows)
{
    statora3_test::Rig model(root_, 160, 1, platform::cf::Dict{});
    root_.writeFile(test_support::modelStringsFile(160, "English"), "");
    statora3::STM_Application application(context_, printCore_, {}, {}, services_);
    application.menu().menu().stm_SetupPSUList();
    recording_.chooseTrayItem("tray", "printer:0");
    ASSERT_EQ(application.menu().menu().windows().size(), 1u);
    const statora::STM_StatusWindow* window = application.menu().menu().windows().front().get();
    const auto popupItems = [&] {
        std::string last;
        for (const std::string& line : recording_.lines()) {
            if (line.starts_with("popup printer: items")) {
                last = line;
            }
        }
        return last;
    };
    EXPECT_NE(popupItems().find("Office"), std::string::npos) << popupItems();
    EXPECT_FALSE(application.stm_noticeWindowVisible());

    const size_t before = recording_.lines().size();
    recording_.whileModal("monitor", [&] {
        EXPECT_TRUE(application.stm_noticeWindowVisible());
        EXPECT_TRUE(application.stm_noticeWindowIsKey());
        center_.post("stm_thisWindowEnd_notify", window);
        EXPECT_EQ(application.menu().menu().windows().size(), 1u);
        recording_.click("sound");
        recording_.click("monitor/ok");
    });
    application.stm_showNoticeWindow();
    EXPECT_FALSE(application.stm_noticeWindowVisible());
    EXPECT_EQ(application.menu().menu().windows().size(), 1u);
    EXPECT_GT(recording_.lines().size(), before);
    const test_support::CommandResult read = test_support::runCommand(
        {"python3", "-c",
         "import plistlib,sys\nprint(plistlib.load(open(sys.argv[1], 'rb'))['Office']['MonitorSound'])",
         root_.path("/Users/tester/Library/Preferences/VORNALaser/Statora3.plist").string()});
    EXPECT_EQ(read.out, "1\n") << read.err;

    // Ending the window takes its item out of the settings window's popup.
    center_.post("stm_thisWindowEnd_notify", window);
    EXPECT_TRUE(application.menu().menu().windows().empty());
    EXPECT_EQ(popupItems().find("Office"), std::string::npos) << popupItems();
}

// A status read the window's end cannot wait for: held until the test lets
// it go; its end is told through a promise.
class HeldRead final : public statora3_test::AnsweringPrinter {
public:
    HeldRead(std::shared_future<void> release, std::promise<void>& started, std::promise<void>& gone)
        : release_(std::move(release)), started_(started), gone_(gone)
    {}
    ~HeldRead() override { gone_.set_value(); }
    int16_t readStatus(_ZRKStatus& record) override
    {
        started_.set_value();
        release_.wait();
        record.statusCode = 1000;
        return 0;
    }

private:
    std::shared_future<void> release_;
    std::promise<void>& started_;
    std::promise<void>& gone_;
};

// The worker waits a bound (real time) for a running task at the window's
// end and then leaves it: the task still finds its printer side, which goes
// with the task.
TEST(OlderWindowEnd, AReadTheWindowsEndCouldNotWaitForStillFindsItsPrinter)
{
    statora_test::SimulatedLoop sim;
    statora3_test::HostDouble host;
    std::promise<void> release;
    std::promise<void> started;
    std::promise<void> gone;
    auto printer = std::make_shared<HeldRead>(release.get_future().share(), started, gone);
    STM_WindowRequest request;
    request.ioType = 1;
    request.queueName = "Q";
    auto window = std::make_unique<STM_MainWindow>(sim.loop, *printer, host, request, 0, 0, 0);
    window->keepWhileWorking(printer);
    printer.reset();
    window->stm_start();
    sim.loop.runPending();
    ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    window.reset();
    release.set_value();
    EXPECT_EQ(gone.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
