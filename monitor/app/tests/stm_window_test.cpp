// A whole status window over the recording views and the simulated clock:
// its set-up, a status read reaching the tabs, the jobs tab's operations on
// the window's worker and what the window tells the delegate.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "argv_stub.h"
#include "common/launch_event.h"
#include "common/launch_params.h"
#include "common/os_version.h"
#include "monitor/app/stm_application.h"
#include "monitor/app/stm_menu_bar.h"
#include "monitor/app/stm_window.h"
#include "platform/core/root.h"
#include "platform/printcore/fake_print_core.h"
#include "ready_printer.h"
#include "scripted_printer.h"
#include "simulated_loop.h"
#include "stalling_printer.h"
#include "statora_test_util.h"
#include "test_support/listener_spy.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"
#include "user_request.h"

namespace {

using namespace statora;
using statora_test::ScriptedPrinter;

constexpr int32_t kSample = 197;
// The sample whose notices come one window per job.
constexpr int32_t kPerJobSample = 198;
constexpr int32_t kJobs = kJobControlSNMP | kJobControlSpooler | kJobControlReserve;
constexpr int32_t kUSB = 1;

// The printer side on the worker: a ready printer and one spooler job,
// merged the way the real side does; the tab's operations are recorded with
// the thread they ran on.
class Printer : public statora_test::ReadyPrinter {
public:
    Printer()
    {
        jobs_.stm_setInformation(kIOTypeNetwork, STM_DocInfoModel{true, 0}, &scripted_, kJobs, false,
                                 statora_test::kMyHost, statora_test::kMyUser, statora_test::kMyOS, "Office", {});
        spool_.resize(1);
        spool_[0].stm_setCupsJobId(70000);
    }

    std::unique_ptr<STM_CheckJobInfo> mergeJobs(const STM_JobEdits& edits, const STM_JobMergeOptions&) override
    {
        jobs_.stm_applyEdits(edits);
        jobs_.stm_checkJobInfo(0, spool_, 0, 0, 0);
        // The records read are the notices of jobs that ended.
        STM_DocInfo& docs = jobs_.stm_DocInfoClass();
        for (const STM_DocInfoData& record : docs.stm_DocInfoList()) {
            docs.stm_setLastIndex(record.stm_ListID(), kDocNoticePending);
        }
        docs.stm_CreateDocIifoList();
        return jobs_.stm_copyForDisplay();
    }
    std::unique_ptr<STM_CheckJobInfo> clearJobs(const STM_JobEdits& edits, bool) override
    {
        jobs_.stm_applyEdits(edits);
        jobs_.stm_removeAllJobList();
        return jobs_.stm_copyForDisplay();
    }
    void readDocInfo() override { jobs_.stm_ReadDocInfoFile(false); }

    int64_t spoolJobCancel(int32_t cupsJobId, const char* queue) override
    {
        record("spool cancel " + std::to_string(cupsJobId) + " " + queue);
        return 0;
    }
    int32_t SNMPJobCancel(uint32_t job) override
    {
        record("cancel " + std::to_string(job));
        return 0;
    }

    std::vector<std::string> operations() const
    {
        const std::lock_guard lock(mutex_);
        return operations_;
    }
    bool ranOnMainThread() const
    {
        const std::lock_guard lock(mutex_);
        return onMainThread_;
    }

private:
    void record(std::string line)
    {
        const std::lock_guard lock(mutex_);
        onMainThread_ = onMainThread_ || std::this_thread::get_id() == mainThread_;
        operations_.push_back(std::move(line));
    }

    ScriptedPrinter scripted_;
    STM_CheckJobInfo jobs_;
    std::vector<STM_SpoolJobData> spool_;
    mutable std::mutex mutex_;
    std::vector<std::string> operations_;
    bool onMainThread_ = false;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.setOSVersion("10.6.8");
        kernova::resetOSVersionCache();
    }

    // Windows made from here on get the printer double.
    void usePrinterDouble(std::string version = "5.10")
    {
        environment_.bundleVersion = std::move(version);
        environment_.makePrinter = [this](STM_StatusHandOff&, STM_WindowPrinterSetup) {
            auto printer = std::make_unique<Printer>();
            printer_ = printer.get();
            return printer;
        };
    }
    std::unique_ptr<STM_Window> open(int32_t printerID, int32_t ioType, bool byUser, std::string version = "5.10")
    {
        usePrinterDouble(std::move(version));
        return std::make_unique<STM_Window>(environment_, request(printerID, ioType, byUser));
    }
    STM_ManagerRequest request(int32_t printerID, int32_t ioType, bool byUser) const
    {
        STM_ManagerRequest request;
        request.windowID = 3;
        request.launchedByUser = byUser;
        request.printerID = printerID;
        request.ioType = ioType;
        request.queueName = "Office";
        request.displayName = "Office Printer";
        request.pdfViewerExists = pdfViewerExists_;
        return request;
    }
    // The program's side over the printer double; ended_ tells that it
    // asked to end.
    STM_Application& startApplication()
    {
        usePrinterDouble();
        application_ = std::make_unique<STM_Application>(
            environment_, printCore_, [this] { ended_ = true; }, services());
        return *application_;
    }
    static STM_MenuServices services()
    {
        STM_MenuServices services = STM_MenuServices::system();
        services.pdfViewerExists = [] { return false; };
        return services;
    }
    // The user's request for "Office" on USB as a launch event.
    static platform::events::Event userRequest(int32_t printerID) { return statora_test::userRequest(printerID, kUSB); }
    // What the window posted, by name.
    std::vector<std::string> posted(const STM_Window& window) const
    {
        std::vector<std::string> names;
        for (const auto& [name, object] : posts_) {
            if (object == static_cast<const STM_MenuWindow*>(&window)) {
                names.push_back(name);
            }
        }
        return names;
    }
    bool logged(const std::string& line) const
    {
        const auto& lines = views_.lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    platform::ui::NotificationCenter::Registration listen(const char* name)
    {
        return center_.addObserver(name, [this, name](const void* object) { posts_.emplace_back(name, object); });
    }

    test_support::TempRoot root_;
    statora_test::SimulatedLoop sim_;
    test_support::RecordingViews views_;
    const platform::locale::LocalizedStrings strings_;
    platform::ui::NotificationCenter center_;
    STM_WindowEnvironment environment_{.loop = sim_.loop,
                                       .views = views_,
                                       .strings = strings_,
                                       .center = &center_,
                                       .measure = [](std::string_view text) { return 6.0 * text.size(); }};
    Printer* printer_ = nullptr;
    std::vector<std::pair<std::string, const void*>> posts_;
    platform::printcore::FakePrintCore printCore_;
    bool ended_ = false;
    // Whether windows made by open() are told the viewer is installed.
    bool pdfViewerExists_ = false;
    std::unique_ptr<STM_Application> application_;
};

TEST_F(WindowTest, AStatusReadShowsInTheTabsOfTheWindowTheUserOpened)
{
    const auto window = open(kSample, kUSB, true);
    ASSERT_FALSE(window->stm_setUpFailed());
    EXPECT_EQ(window->stm_getJobMode(), 0);
    EXPECT_EQ(window->stm_detailsWindowTitle(), "Detailed Status Office Printer  USB");
    sim_.runUntil([&] { return window->stm_detailsWindowVisible(); });

    // The first poll shows the details window with the simple-status tab,
    // the status texts filled in; a printer without job control has no
    // jobs tab.
    EXPECT_FALSE(window->stm_StmComErrpOrNoStatus());
    EXPECT_TRUE(logged("window details: show"));
    EXPECT_NE(statora_test::lastLineWith(views_, "label outlineMessage: text"), "label outlineMessage: text \"\"");
    EXPECT_TRUE(logged("button detailsClose: hidden off"));
    EXPECT_TRUE(logged("box noStatus: hidden on")) << views_.text();
    EXPECT_TRUE(logged("tabs tabs: hidden off"));
    EXPECT_NE(statora_test::lastLineWith(views_, "tabs tabs: tabs"), "");
    EXPECT_EQ(statora_test::lastLineWith(views_, "tabs tabs: tabs").find("Job Infomation"), std::string::npos);

    // The menus choose the consumables tab; the settings keep it, and the
    // next poll shows it with its page buttons: the model has parts pages,
    // and the stored page sliding in as the window opened does not hide
    // them.
    views_.focus("details");
    window->stm_setTabInfo(2);
    EXPECT_EQ(window->stm_PlistClass()->stm_TabInfo(), 2);
    window->stm_Status();
    sim_.runUntil([&] { return logged("tabs tabs: select Replacement Parts"); });
    EXPECT_EQ(statora_test::lastLineWith(views_, "canvas prevPage: hidden"), "canvas prevPage: hidden off");

    // No answer from the printer: the no-status box replaces the tabs at the
    // next poll, and the simple-status view moves into it.
    views_.clear();
    printer_->result = -1;
    window->stm_Status();
    sim_.runUntil([&] { return logged("box noStatus: hidden off"); });
    EXPECT_TRUE(logged("tabs tabs: hidden on"));
    EXPECT_EQ(window->stm_PlistClass()->stm_TabInfo(), 2);
}

// The details window opens where the settings keep it, brought onto the
// screen's area for windows; a window asked for again among others moves
// 20 points right and down per window, and its place is what is kept.
TEST_F(WindowTest, TheDetailsWindowOpensAtItsStoredPlaceOnTheScreenAndShiftsFromIt)
{
    // A 1440 × 900 screen with a 24-point bar on top and a 40-point dock.
    views_.setAvailableArea(platform::gfx::Rect::make(0, 40, 1440, 836));
    struct Case {
        float left;
        float bottom;
        const char* opened;
        int16_t shift;
        const char* shifted;
        double keptLeft;
        double keptBottom;
    };
    for (const Case& c : {
             Case{100, 300, "frame 100,300 520x420", 2, "frame 140,260 520x420", 140, 260},
             // Past the right and top edges, then below the dock.
             Case{1300, 800, "frame 920,456 520x420", 1, "frame 920,436 520x420", 920, 436},
             Case{-50, 0, "frame 0,40 520x420", 1, "frame 20,40 520x420", 20, 40},
         }) {
        SCOPED_TRACE(c.opened);
        views_.clear();
        const auto window = open(kSample, kUSB, true);
        ASSERT_FALSE(window->stm_setUpFailed());
        window->stm_PlistClass()->stm_setDetailsWindowPosition(c.left, c.bottom);
        window->stm_showWindowAndStaus();
        EXPECT_EQ(statora_test::lastLineWith(views_, "window details: frame"),
                  std::string("window details: ") + c.opened);
        EXPECT_FALSE(logged("window details: center"));
        window->stm_shiftWindow(c.shift);
        EXPECT_EQ(statora_test::lastLineWith(views_, "window details: frame"),
                  std::string("window details: ") + c.shifted);
        window->stm_writePlistData();
        EXPECT_EQ(window->stm_PlistClass()->stm_DetailsWindowLeftPosition(), c.keptLeft);
        EXPECT_EQ(window->stm_PlistClass()->stm_DetailsWindowBottomPosition(), c.keptBottom);
    }

    // Nothing kept: centred at its size.
    views_.clear();
    const auto window = open(kSample, kUSB, true);
    window->stm_PlistClass()->stm_setDetailsWindowPosition(kNoStoredPosition, kNoStoredPosition);
    window->stm_showWindowAndStaus();
    EXPECT_TRUE(statora_test::lastLineWith(views_, "window details: frame").ends_with(" 520x420"));
    EXPECT_TRUE(logged("window details: center"));
}

// The page buttons are two overlays in the details window beside its
// consumables pages, at their place from its bottom-left corner wherever
// the window goes.
TEST_F(WindowTest, ThePageButtonsAreOverlaysInTheDetailsWindow)
{
    const auto window = open(kSample, kUSB, true);
    ASSERT_FALSE(window->stm_setUpFailed());
    ASSERT_TRUE(window->stm_showsReplacementParts());
    EXPECT_TRUE(logged("window details: overlays prevPage 37,177 22x58; nextPage 438,177 22x58"));
    ASSERT_NE(window->pageButtonPanel(false), nullptr);
    EXPECT_EQ(window->pageButtonPanel(true)->view().name(), "nextPage");
    views_.clear();
    window->stm_PlistClass()->stm_setDetailsWindowPosition(100, 300);
    window->stm_showWindowAndStaus();
    window->stm_shiftWindow(1);
    EXPECT_EQ(statora_test::lastLineWith(views_, "overlays"), "");
    // A click turns the page through the front end, which shows the buttons
    // again with the indicator: the sample has parts pages.
    views_.clear();
    window->pageButtonPanel(true)->pointerReleased({10, 50}, {});
    EXPECT_EQ(statora_test::lastLineWith(views_, "canvas nextPage: hidden"), "canvas nextPage: hidden off");
}

// While the printer holds a status read, the window goes on: its timers
// run, the user's windows and tabs answer, and neither a poll nor the
// user's refresh waits for the read or starts a second one; after 1.5 s
// the window says the printer does not answer, and the answer shows when
// it comes.
TEST_F(WindowTest, AStalledPrinterNeverHoldsUpTheWindow)
{
    statora_test::StallingPrinter* printer = nullptr;
    environment_.bundleVersion = "5.10";
    environment_.makePrinter = [&](STM_StatusHandOff&, STM_WindowPrinterSetup) {
        auto made = std::make_unique<statora_test::StallingPrinter>();
        printer = made.get();
        return made;
    };
    const auto window = std::make_unique<STM_Window>(environment_, request(kSample, kUSB, true));
    ASSERT_FALSE(window->stm_setUpFailed());
    ASSERT_NE(printer, nullptr);

    const auto count = [&](const std::string& line) {
        return std::count(views_.lines().begin(), views_.lines().end(), line);
    };
    views_.clear();
    // A minute of polls, blinks and job polls, and the user at work.
    for (int second = 0; second < 60; ++second) {
        for (int half = 0; half < 2; ++half) {
            sim_.advance(500);
        }
        window->stm_Status();
    }
    window->stm_showWindowAndStaus();
    views_.focus("details");
    views_.close("details");
    window->stm_showWindowAndStaus();
    // No status yet: the no-status box at the bound, no tabs.
    EXPECT_FALSE(logged("tabs tabs: hidden off"));
    EXPECT_TRUE(logged("box noStatus: hidden off"));
    EXPECT_GE(std::ranges::count_if(views_.lines(),
                                    [](const std::string& line) { return line.starts_with("image printerAlert: "); }),
              100);
    // The bound's first decision, then the user's two.
    EXPECT_EQ(count("window details: show"), 3);
    EXPECT_EQ(count("window details: hide"), 1);

    printer->release();
    sim_.runUntil([&] { return logged("tabs tabs: hidden off"); });
    EXPECT_EQ(printer->reads(), 1);
    EXPECT_FALSE(printer->heldTooLong()) << "the main thread waited for the printer";
    // The box goes before the tabs come: the window never holds both, which
    // would grow it for good.
    const auto at = [&](const std::string& line) {
        return std::find(views_.lines().rbegin(), views_.lines().rend(), line) - views_.lines().rbegin();
    };
    EXPECT_GT(at("box noStatus: hidden on"), at("tabs tabs: hidden off"));
    // The next poll reads again.
    sim_.advance(6000);
    sim_.runUntil([&] { return printer->reads() == 2; });
}

// A status read the window's end cannot wait for: held until the test lets
// it go; its end is told through a promise.
class HeldRead final : public statora_test::ReadyPrinter {
public:
    HeldRead(std::shared_future<void> release, std::promise<void>& started, std::promise<void>& gone)
        : release_(std::move(release)), started_(started), gone_(gone)
    {}
    ~HeldRead() override { gone_.set_value(); }
    int32_t readStatus(_ZRKStatus& record) override
    {
        started_.set_value();
        release_.wait();
        return ReadyPrinter::readStatus(record);
    }

private:
    std::shared_future<void> release_;
    std::promise<void>& started_;
    std::promise<void>& gone_;
};

// The window ends while its printer holds the first read (the worker waits
// a bound, then leaves the read): the read still finds its printer side,
// which goes with the read, and its answer reaches no window.
TEST_F(WindowTest, AWindowEndedDuringAStatusReadLeavesThePrinterSideToTheRead)
{
    std::promise<void> release;
    std::promise<void> started;
    std::promise<void> gone;
    std::future<void> goneFuture = gone.get_future();
    environment_.bundleVersion = "5.10";
    environment_.makePrinter = [&](STM_StatusHandOff&, STM_WindowPrinterSetup) {
        return std::make_unique<HeldRead>(release.get_future().share(), started, gone);
    };
    auto window = std::make_unique<STM_Window>(environment_, request(kSample, kUSB, true));
    ASSERT_FALSE(window->stm_setUpFailed());
    sim_.loop.runPending();
    ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    window.reset();
    EXPECT_EQ(goneFuture.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(goneFuture.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    sim_.loop.runPending();
}

TEST_F(WindowTest, TheJobsTabsCancelRunsOnTheWindowsWorker)
{
    const auto listen = this->listen(kNotifyJobUpdate);
    const auto window = open(kSample, kIOTypeNetwork, true);
    ASSERT_FALSE(window->stm_setUpFailed());
    ASSERT_TRUE(stm_isJobMonitoring(window->stm_getJobMode()));
    // The first job poll lists the spooler's job in the jobs tab.
    window->stm_setTabInfo(3);
    window->stm_Status();
    sim_.runUntil([&] { return logged("tabs tabs: select Job Infomation"); });
    sim_.runUntil([&] { return logged("table JobList: row styles [JobSpooling]"); });

    views_.selectRows("JobList", {0});
    views_.click("CancelJob");
    sim_.runUntil([&] { return !posted(*window).empty(); });
    EXPECT_EQ(printer_->operations(), std::vector<std::string>{"spool cancel 70000 Office"});
    EXPECT_FALSE(printer_->ranOnMainThread());
    // The tab's change reaches the delegate as the window's job update.
    EXPECT_EQ(posted(*window), std::vector<std::string>{kNotifyJobUpdate});
}

TEST_F(WindowTest, AFailedSetUpAlertsAsksToBeEndedAndWritesNothing)
{
    struct Case {
        int32_t printerID;
        const char* version;
    };
    // An unknown model; an application older than the model needs.
    for (const Case& c : {Case{9999, "5.10"}, Case{kSample, "1.00"}}) {
        SCOPED_TRACE(c.printerID);
        posts_.clear();
        const auto announced = listen(kNotifyShowAlert);
        const auto ended = listen(kNotifyWindowEnd);
        views_.answerAlert("beforeQuit", 0);
        const auto window = open(c.printerID, kIOTypeNetwork, true, c.version);
        EXPECT_TRUE(window->stm_setUpFailed());
        // Heard once the delegate has listed it: on the next turn.
        EXPECT_TRUE(posted(*window).empty());
        sim_.loop.runPending();
        EXPECT_EQ(posted(*window), (std::vector<std::string>{kNotifyShowAlert, kNotifyWindowEnd}));
        EXPECT_NE(views_.text().find("alert beforeQuit"), std::string::npos);
        EXPECT_FALSE(sim_.loop.nextDeadline()) << "no timer runs";
        window->stm_writePlistData();
        window->stm_showWindowAndStaus();
        EXPECT_FALSE(window->stm_detailsWindowVisible());
        views_.clear();
    }
    EXPECT_FALSE(std::filesystem::exists(root_.path("/Users"))) << "no settings written";
}

// The program's side of the delegate over a real window: a user's launch
// event makes the window with its own menu bar; Notice… runs the notice
// window over it, whose beep and interval reach the window's polls.
TEST_F(WindowTest, TheApplicationMakesWindowsAndRunsTheNoticeWindowOverThem)
{
    STM_Application& application = startApplication();

    ASSERT_TRUE(application.delegate().stm_myEventHandler(userRequest(kSample)));
    ASSERT_EQ(application.delegate().windows().size(), 1u);
    auto* window = dynamic_cast<STM_Window*>(application.delegate().windows()[0].get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(logged("window details: menubar menubar-0"));
    // The first status sets the polls' interval.
    sim_.runUntil([&] { return window->statusRead(); });
    EXPECT_EQ(window->controller()->timers().status().intervalMillis(), 6000u);

    // 70 s is above what the notices allow: a beep, and 60 s is saved.
    views_.whileModal("notice", [&] {
        views_.whileModal("interval", [&] {
            views_.type("interval/value", "70");
            views_.click("interval/ok");
            views_.click("interval/ok");
        });
        views_.click("intervalButton");
        views_.click("notice/ok");
    });
    views_.chooseMenu("menubar-0", "notice");
    EXPECT_TRUE(logged("beep"));
    EXPECT_EQ(window->stm_PlistClass()->stm_NoticeInterval(), 60);
    window->stm_Status();
    sim_.runUntil([&] { return window->controller()->timers().status().intervalMillis() == 60000u; });

    // Ending the last window ends the program.
    application.delegate().stm_thisWindowEnd(application.delegate().windows()[0].get());
    EXPECT_TRUE(application.delegate().windows().empty());
    EXPECT_TRUE(ended_);
}

// The notice window's guide requests: the user's guide in the viewer with
// its four arguments, page 1; a folder over 255 bytes starts nothing; a
// folder without a guide for the printer is refused when no register names
// one.
TEST_F(WindowTest, TheUsersGuideOpensInTheViewerFromTheChosenFolder)
{
    std::filesystem::remove(root_.path("/Library/Preferences/TPMANUAL.plist"));
    const auto window = open(kSample, kUSB, false);
    ASSERT_FALSE(window->stm_setUpFailed());
    const statora_test::ArgvStub viewer(platform::core::path(kPDFViewerProgram), root_.path("/args"));
    EXPECT_FALSE(window->stm_OpenTopPDFFile(std::string(256, 'g').c_str()));
    EXPECT_FALSE(window->stm_ChangeQuickGuidePath("/Guides/none"));
    EXPECT_FALSE(window->stm_ChangeQuickGuidePath(std::string(256, 'g')));

    ASSERT_TRUE(window->stm_OpenTopPDFFile("/Guides; id"));
    const std::string written = viewer.written();
    EXPECT_EQ(written.substr(0, 14), "4|/Guides; id/");
    EXPECT_EQ(written.substr(written.size() - 3), "|1|");
}

// The sample guide in the root: a paper jam shows the trouble button, which
// starts the viewer with the troubleshooting manual, its title and the
// jam's page.
TEST_F(WindowTest, AJamOpensTheSampleGuidesPageInTheViewer)
{
    pdfViewerExists_ = true;
    const auto window = open(kSample, kUSB, true);
    ASSERT_FALSE(window->stm_setUpFailed());
    printer_->statusCode = 4030;
    sim_.runUntil([&] { return logged("button troubleButton: hidden off"); });

    const statora_test::ArgvStub viewer(platform::core::path(kPDFViewerProgram), root_.path("/args"));
    views_.click("troubleButton");
    EXPECT_EQ(viewer.written(),
              "4|" + root_.path("/Library/Printers/VORNA/ZavadEduzero/Guides/C6100/Troubleshooting.pdf").string() +
                  "|ZE C6100|ZE C6100 (MNU002)|5|");
}

// The HTML sample guide: a paper jam on the M4800 sample shows the trouble
// button, which hands the jam's page to the desktop's opener.
TEST_F(WindowTest, AJamOpensTheSampleHtmlGuidesPage)
{
    std::vector<std::string> opened;
    environment_.openDocument = [&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    };
    pdfViewerExists_ = true;
    const auto window = open(kPerJobSample, kUSB, true);
    ASSERT_FALSE(window->stm_setUpFailed());
    printer_->statusCode = 4030;
    sim_.runUntil([&] { return logged("button troubleButton: hidden off"); });
    views_.click("troubleButton");
    EXPECT_EQ(opened, (std::vector<std::string>{
                          root_.path("/Library/Printers/VORNA/ZavadEduzero/Guides/M4800/S4030.HTM").string()}));
}

// HTML pages go to the desktop's opener as its one argument.
TEST(DocumentOpener, TakesThePathAsItsOneArgument)
{
    test_support::TempRoot root;
    EXPECT_FALSE(stm_openDocument(root.path("/opener").string(), "/G/page.htm"));
    const statora_test::ArgvStub opener(root.path("/opener"), root.path("/args"));
    ASSERT_TRUE(stm_openDocument(root.path("/opener").string(), "/G/My Page.htm; $(id)"));
    EXPECT_EQ(opener.written(), "1|/G/My Page.htm; $(id)|");
}

// A per-job end-of-job notice the user closes is dropped, as it asks.
TEST_F(WindowTest, AClosedEndOfJobNoticeIsDropped)
{
    DocInformation stored{};
    stored.jobID = 7;
    std::snprintf(stored.documentName, sizeof stored.documentName, "report");
    stored.jobType = 1;
    ASSERT_EQ(writeDocInformationXML("Office", -1, &stored), 0);
    const auto window = open(kPerJobSample, kIOTypeNetwork, false);
    ASSERT_FALSE(window->stm_setUpFailed());
    window->stm_showWindowAndStaus();
    // The document poll reads the record; the next job poll shows it.
    sim_.advance(2000);
    window->stm_notifiedJobUpdate();
    sim_.runUntil([&] { return logged("window EndJob: show"); });
    // The menus tell it as the key window's kind.
    views_.focus("EndJob");
    EXPECT_TRUE(window->stm_isKeyEndJobWindow());
    EXPECT_FALSE(window->stm_isKeyDetailsWindow());
    views_.focus("details");
    EXPECT_FALSE(window->stm_isKeyEndJobWindow());
    EXPECT_TRUE(window->stm_isKeyDetailsWindow());

    views_.close("EndJob");
    sim_.runUntil([&] { return logged("window EndJob: destroyed"); });
}

// A window opened automatically pops up its compact window when the printer
// stops answering; its buttons ask the delegate for the details window or
// the compact window's end.
TEST_F(WindowTest, TheCompactWindowPopsUpWhenThePrinterStopsAnswering)
{
    const auto shown = listen(kNotifyShowWindow);
    const auto closed = listen(kNotifyCloseStatus);
    const auto window = open(kSample, kUSB, false);
    ASSERT_FALSE(window->stm_setUpFailed());
    sim_.runUntil([&] { return logged("window details: title Detailed Status Office Printer  USB"); });
    sim_.runUntil([&] { return statora_test::lastLineWith(views_, "label outlineMessage: text") != ""; });
    EXPECT_FALSE(window->stm_simpleWindowVisible());

    printer_->result = -1;
    window->stm_Status();
    sim_.runUntil([&] { return window->stm_simpleWindowVisible(); });
    EXPECT_FALSE(window->stm_detailsWindowVisible());
    EXPECT_TRUE(logged("window simple: title Simple Status Office Printer  USB"));
    EXPECT_TRUE(logged("box popupView: content column [row [image popupStatusIcon, label popupOutlineMessage], "
                       "row [stretch, button popupClose, button popupDetails]]"));
    views_.click("popupDetails");
    views_.click("popupClose");
    EXPECT_EQ(posted(*window), (std::vector<std::string>{kNotifyShowWindow, kNotifyCloseStatus}));
}

// A window whose model cannot be watched shows its alert and is ended; the
// program ends with its last window.
TEST_F(WindowTest, AWindowThatFailsItsSetUpEndsTheProgram)
{
    STM_Application& application = startApplication();
    views_.answerAlert("beforeQuit", 0);
    ASSERT_TRUE(application.delegate().stm_myEventHandler(userRequest(9999)));
    EXPECT_EQ(application.delegate().windows().size(), 1u);
    sim_.loop.runPending();
    EXPECT_NE(views_.text().find("alert beforeQuit"), std::string::npos);
    EXPECT_TRUE(application.delegate().windows().empty());
    EXPECT_TRUE(ended_);
}

// A window opened automatically that nobody looks at ends itself a minute
// after it went idle, from inside its own poll; the program ends with it.
TEST_F(WindowTest, AnIdleAutomaticWindowEndsAfterAMinute)
{
    STM_Application& application = startApplication();
    platform::events::Event automatic = userRequest(kSample);
    automatic.data[3] = 1;  // mode 1, big-endian
    ASSERT_TRUE(application.delegate().stm_myEventHandler(automatic));
    ASSERT_EQ(application.delegate().windows().size(), 1u);
    const auto polls = [&] {
        return std::count(views_.lines().begin(), views_.lines().end(), "button detailsClose: hidden off");
    };
    // Every 6 s a poll; the countdown starts at the first idle one.
    for (int n = 1; n <= 13 && !ended_; ++n) {
        sim_.runUntil([&] { return polls() >= n || ended_; });
        sim_.advance(6000);
    }
    EXPECT_TRUE(ended_);
    EXPECT_TRUE(application.delegate().windows().empty());
    EXPECT_FALSE(logged("window details: show"));
}

}  // namespace
