// The application delegate: launch records, finding and creating windows, the
// printer list, the start-up and auto-terminate timers, ending windows.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/launch_event.h"
#include "common/launch_params.h"
#include "monitor/app/stm_menu.h"
#include "platform/printcore/fake_print_core.h"
#include "simulated_loop.h"
#include "statora_test_util.h"
#include "test_support/recording_views.h"

namespace {

using statora::STM_LaunchPrefInfo;
using statora::STM_Menu;

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

// Calls are written to a log that belongs to the host, so window calls and host calls end up in
// one list and a test can check their order across both. The log is held by reference, so the host
// has to outlive its windows.
class FakeWindow final : public statora::STM_StatusWindow {
public:
    FakeWindow(statora::STM_ManagerRequest request, std::vector<std::string>& log)
        : request_(std::move(request)), log_(log)
    {}
    bool stm_SameSTMWindow(int32_t ioType, const char* queue, const char* entity) const override
    {
        // Queue, entity and I/O type together identify a window; the display name and window ID
        // play no part. The same queue over I/O type 1 instead of 4 is therefore a different
        // window. Both names are compared as text and must not be null.
        return ioType == request_.ioType && request_.queueName == queue && request_.entityName == entity;
    }
    void stm_showWindowAndStaus() override { note("show"); }
    void stm_shiftWindow(int16_t count) override { note("shift " + std::to_string(count)); }
    void stm_terminateWindow() override { note("terminateWindow"); }
    void stm_writePlistData() override { note("writePlist"); }
    const char* stm_DispPrinterName() const override { return request_.displayName.c_str(); }
    const char* stm_PrinterName() const override { return request_.queueName.c_str(); }
    int32_t stm_PIOXType() const override { return request_.ioType; }
    int32_t stm_windowID() const override { return request_.windowID; }
    void stm_stopTimer() override { note("stopTimer"); }
    void stm_resetLastTickEndStatus() override { note("resetLastTickEndStatus"); }
    // What the menus ask.
    int32_t stm_getJobMode() const override { return 0; }
    bool stm_showsReplacementParts() const override { return false; }
    bool stm_StmComErrpOrNoStatus() const override { return false; }
    bool stm_simpleWindowVisible() const override { return false; }
    bool stm_detailsWindowVisible() const override { return true; }
    bool stm_isKeyDetailsWindow() const override { return false; }
    bool stm_isKeySimpleWindow() const override { return false; }
    bool stm_isKeyEndJobWindow() const override { return false; }
    std::string stm_detailsWindowTitle() const override { return request_.displayName; }
    void stm_setTabInfo(int16_t tab) override { note("tab " + std::to_string(tab)); }
    void stm_showStatusWindow() override { note("simple"); }
    void stm_closeStatusWindow() override { note("closeSimple"); }
    void stm_closeDetailsWindow() override { note("closeDetails"); }
    void stm_Status() override { note("status"); }
    void stm_notifiedJobUpdate() override { note("jobUpdate"); }
    void stm_notifiedJobSort() override { note("jobSort"); }

private:
    // Puts the queue name in front, so that with several windows open the log shows which one was
    // called, as in "A stopTimer".
    void note(const std::string& what) { log_.push_back(request_.queueName + " " + what); }
    statora::STM_ManagerRequest request_;
    std::vector<std::string>& log_;
};

class FakeHost final : public statora::STM_MenuHost {
public:
    std::unique_ptr<statora::STM_StatusWindow> stm_Manager(const statora::STM_ManagerRequest& r) override
    {
        // The order is window ID, user or auto, printer ID, I/O type, queue, display name, entity.
        // The brackets keep names that contain spaces apart, as in "create 0 user 198 1 B [Printer
        // B] [entity]".
        log.push_back("create " + std::to_string(r.windowID) + " " + (r.launchedByUser ? "user" : "auto") + " " +
                      std::to_string(r.printerID) + " " + std::to_string(r.ioType) + " " + r.queueName + " [" +
                      r.displayName + "] [" + r.entityName + "]");
        return std::make_unique<FakeWindow>(r, log);
    }
    bool stm_noticeWindowVisible() const override { return noticeVisible; }
    bool stm_noticeWindowIsKey() const override { return false; }
    void stm_showNoticeWindow() override { log.push_back("notice"); }
    void stm_addPopupList(const char* name) override { log.push_back(std::string("addPopup ") + name); }
    void stm_removePopupList(const char* name) override { log.push_back(std::string("removePopup ") + name); }
    void stm_activate() override { log.push_back("activate"); }
    // Only logs, so the test goes on running after the program would have ended and can check what
    // happens next.
    void stm_terminateApplication() override { log.push_back("terminate"); }

    // Hands over the log and leaves it empty, so that each comparison covers just the calls since
    // the last one. The vector object itself stays in place, which keeps the windows' references
    // to it valid.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    bool noticeVisible = false;
};

// A queue as the common library describes it.
struct QueueModel {
    int32_t id = 197;
    int16_t ioType = 4;
    uint32_t signature = STM_Menu::kMonitorSignature;
    // Makes the launch record lookup fail for a queue that the print core still lists.
    bool prefFails = false;
};

QueueModel model(int32_t id, int16_t ioType = 4, uint32_t signature = STM_Menu::kMonitorSignature)
{
    QueueModel queue;
    queue.id = id;
    queue.ioType = ioType;
    queue.signature = signature;
    return queue;
}

class Menu : public ::testing::Test {
protected:
    // Fills the services with lambdas that answer from models_ and write to the host's log. They
    // read both at call time, so queues added later are seen too.
    Menu()
    {
        services_.launchPrefInfo = [this](const char* queue, _LaunchPrefInfo* info) -> int32_t {
            const auto it = models_.find(queue);
            // A queue the test never added gets the same failure as one marked prefFails. That is
            // why launch events for "Office" work without any model: their details come from the
            // event alone.
            if (it == models_.end() || it->second.prefFails) {
                return -1;
            }
            info->LaunchParamInfo.ID = it->second.id;
            info->LaunchParamInfo.PIOXType = it->second.ioType;
            // The same text as the default entity of launch(), so a window opened from the list
            // and one requested by an event can match.
            std::strcpy(reinterpret_cast<char*>(info->LaunchParamInfo.EntityName), "entity");
            return 0;
        };
        services_.dependEnvironment = [this](int32_t id, _TabrixEnvironment* env) -> int32_t {
            EXPECT_EQ(env->mMajorVersion, 1);
            // The lookup is by printer ID, in order of queue name, and stops at the first match.
            // Two queues sharing an ID therefore get the signature of the first, so queues that
            // need different signatures must have different IDs.
            for (const auto& [queue, model] : models_) {
                if (model.id == id) {
                    env->mSTMSignature = model.signature;
                    return 0;
                }
            }
            return -1;
        };
        services_.readStatusFile = [this](_ZRKStatus* record, const char* queue, int16_t ioType) -> int32_t {
            // Logged so that a test can tell for which queues the status file was consulted. The
            // record then reports I/O type 1, which differs from the model's default of 4 and so
            // shows where a resolved type came from.
            host_.log.push_back(std::string("readStatus ") + queue + " " + std::to_string(ioType));
            record->pIOXType = 1;
            return statusFileResult_;
        };
        services_.markTerminated = [this](const char* queue, int16_t ioType) -> int32_t {
            host_.log.push_back(std::string("setVpwTerminate ") + queue + " " + std::to_string(ioType));
            return 0;
        };
        services_.pdfViewerExists = [] { return true; };
        // The one service taken from the real system set, so the tests apply the monitor's own
        // rule for which signatures it serves unless they replace it.
        services_.servesSignature = statora::STM_MenuServices::system().servesSignature;
    }

    // Registers the queue twice under one name: in the print core, whose info text becomes the
    // displayed name, and in models_, which answers the launch record and signature lookups.
    void addQueue(const std::string& name, const std::string& info, QueueModel model)
    {
        platform::printcore::FakeQueue queue;
        queue.info = info;
        printCore_.addQueue(name, queue);
        models_[name] = model;
    }

    // Builds the delegate on first use, so a test can add queues and change services beforehand.
    // Later calls return the same object.
    STM_Menu& menu()
    {
        if (!menu_) {
            menu_ = std::make_unique<STM_Menu>(loop_, host_, printCore_, strings_, views_, services_);
        }
        return *menu_;
    }

    // Moves the simulated clock, so the timers of one and five seconds run without real waiting.
    void advance(uint64_t ms) { sim_.advance(ms); }

    statora_test::SimulatedLoop sim_;
    // Refers into sim_, which therefore has to be declared first.
    platform::ui::MainLoop& loop_ = sim_.loop;
    FakeHost host_;
    platform::printcore::FakePrintCore printCore_;
    platform::locale::LocalizedStrings strings_;
    test_support::RecordingViews views_;
    statora::STM_MenuServices services_;
    std::map<std::string, QueueModel> models_;
    int32_t statusFileResult_ = 0;
    // Declared last and so destroyed first, while the loop, host, print core and views it was
    // given still exist.
    std::unique_ptr<STM_Menu> menu_;
};

// A launch record in event byte order.
platform::events::Event launch(int32_t mode, int32_t id, const std::string& queue, int16_t ioType,
                               const std::string& display = "Shown", const std::string& entity = "entity")
{
    // Starts zeroed, so a name shorter than 256 bytes ends in a NUL, while one of 256 bytes or
    // more fills its field without any.
    _LaunchParam2 record{};
    record.Mode = mode;
    record.ID = id;
    std::memcpy(record.PrinterName, queue.data(), std::min<size_t>(queue.size(), 256));
    std::memcpy(record.PrinterNameIOType, display.data(), std::min<size_t>(display.size(), 256));
    std::memcpy(record.EntityName, entity.data(), std::min<size_t>(entity.size(), 256));
    record.PIOXType = ioType;
    // Has to follow the last field assignment, since it converts the whole record from host order
    // to event order.
    LaunchParam2Swap(&record);
    return kernova::launch::launchEvent(&record, sizeof record);
}

TEST_F(Menu, LaunchEventsFindOrCreateTheQueuesWindow)
{
    struct Step {
        platform::events::Event event;
        std::vector<std::string> expected;
    };
    // The steps share one delegate and depend on the windows left by those before them, so their
    // order matters. The first ID is 0x10000 + 197 = 65733, yet the window is made for 197: the
    // upper part of the number is dropped.
    const Step steps[] = {
        // Mode 1: a new window, nothing brought forward.
        {launch(1, 0x10000 + 197, "Office", 4), {"create 0 auto 197 4 Office [Shown] [entity]", "addPopup Shown"}},
        // The same queue again automatically: nothing at all.
        {launch(1, 197, "Office", 4), {}},
        // The user's request shows it and activates the application.
        {launch(2, 197, "Office", 4), {"Office show", "activate"}},
        // Mode 5 leaves the user's flag as it was.
        {launch(5, 197, "Office", 4), {"Office show", "activate"}},
        // The same queue over another I/O type is another window.
        {launch(1, 197, "Office", 1), {"create 4 auto 197 1 Office [Shown] [entity]", "addPopup Shown"}},
        // With two windows the one brought forward moves one step.
        {launch(2, 197, "Office", 4), {"Office show", "Office shift 1", "activate"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(joined(step.expected));
        // True means the record was accepted, not that something visible followed: the second step
        // returns true with an empty log.
        EXPECT_TRUE(menu().stm_myEventHandler(step.event));
        EXPECT_EQ(host_.take(), step.expected);
    }
    EXPECT_EQ(menu().windows().size(), 2u);
    // The number grows with each accepted event, not with each window. It starts at -1, the first
    // event makes window 0, the fifth makes window 4, and after six events it stands at 5 with two
    // windows open.
    EXPECT_EQ(menu().windowID(), 5);

    // Behind the visible notice window the window is not shown, only moved.
    host_.noticeVisible = true;
    EXPECT_TRUE(menu().stm_myEventHandler(launch(2, 197, "Office", 1)));
    EXPECT_EQ(host_.take(), (std::vector<std::string>{"Office shift 1", "activate"}));
}

TEST_F(Menu, LaunchRecordsAreOutsideInput)
{
    // Another length, another kind: refused without a trace.
    platform::events::Event shortRecord = launch(2, 197, "Office", 4);
    shortRecord.data.resize(784);
    platform::events::Event otherKeyword = launch(2, 197, "Office", 4);
    otherKeyword.keyword = platform::events::fourCharCode("prdt");
    EXPECT_FALSE(menu().stm_myEventHandler(shortRecord));
    EXPECT_FALSE(menu().stm_myEventHandler(otherKeyword));
    // Still the starting value, so a refused event uses up no window ID.
    EXPECT_EQ(menu().windowID(), -1);
    EXPECT_TRUE(host_.take().empty());

    // Names filling their fields without a NUL are cut at 255 bytes, on a
    // character boundary; the scheduler's name of the queue wins.
    const std::string queue = std::string(254, 'q') + "\xC3\xA9";
    const std::string entity(256, 'e');
    EXPECT_TRUE(menu().stm_myEventHandler(launch(1, 197, queue, 4, "Shown", entity)));
    ASSERT_EQ(menu().windows().size(), 1u);
    EXPECT_EQ(std::string(menu().windows()[0]->stm_PrinterName()), std::string(254, 'q'));
    // The window does not expose its entity, so the stored length is found by comparing: 256 bytes
    // do not match, 255 do.
    EXPECT_FALSE(menu().windows()[0]->stm_SameSTMWindow(4, std::string(254, 'q').c_str(), entity.c_str()));
    EXPECT_TRUE(
        menu().windows()[0]->stm_SameSTMWindow(4, std::string(254, 'q').c_str(), std::string(255, 'e').c_str()));

    // Added after the delegate was built, which shows that the scheduler's name is picked up for
    // an event even then.
    addQueue("Desk", "Desk printer", {});
    EXPECT_TRUE(menu().stm_myEventHandler(launch(1, 197, "Desk", 4, "Record's name")));
    EXPECT_EQ(std::string(menu().windows()[1]->stm_DispPrinterName()), "Desk printer");
}

TEST_F(Menu, TheDefaultPrinterOpensAfterOneSecond)
{
    addQueue("A", "Printer A", model(197));
    addQueue("B", "Printer B", model(198, 1000));
    addQueue("C", "Printer C", model(30, 4, 0x12345678));
    // Keeps the default ID 197, the same as A. This does no harm, as the failing launch record
    // means the ID is never handed out for D.
    QueueModel failing;
    failing.prefFails = true;
    addQueue("D", "Printer D", failing);
    printCore_.setDefaultQueue("B");
    menu().applicationDidFinishLaunching();
    // Checks both sides of the limit: nothing at 999 ms, everything at 1000 ms.
    advance(999);
    EXPECT_TRUE(host_.log.empty());
    advance(1);
    // B's I/O type 1000 is resolved from its status file; C (another
    // monitor's) and D (no record) are not listed.
    EXPECT_EQ(host_.take(), (std::vector<std::string>{"readStatus B 1000", "create 0 user 198 1 B [Printer B] [entity]",
                                                      "addPopup Printer B", "activate"}));
    ASSERT_EQ(menu().printers().size(), 2u);
    EXPECT_FALSE(menu().printers()[0].stm_LaunchFlag());
    EXPECT_TRUE(menu().printers()[1].stm_LaunchFlag());
    // The resolved type replaces the 1000 in the list entry itself, so the window and the list
    // agree on 1.
    EXPECT_EQ(menu().printers()[1].stm_Info_Dummy_PIOXType(), 1);

    // Re-activation reopens the current request's window once it was ended.
    menu().stm_thisWindowEnd(menu().windows()[0].get());
    // Drops the calls made by the ending, so that the creation is the first entry in the next
    // check.
    host_.take();
    menu().applicationWillBecomeActive();
    EXPECT_EQ(host_.take().front(), "create 0 user 198 1 B [Printer B] [entity]");
}

TEST_F(Menu, TheListTakesTheModelsOfTheMonitorsOwnRule)
{
    addQueue("Older", "Older", model(160, 4, 0x457A6177));
    addQueue("None", "None", model(161, 4, 0));
    addQueue("Newer", "Newer", model(197));
    // Replaced before menu() is first called, because the delegate receives the services when it
    // is built. Under this rule the monitor's own signature is not served, which leaves "Newer"
    // out.
    services_.servesSignature = [](uint32_t signature) { return signature == 0 || signature == 0x457A6177; };
    menu().stm_SetupPSUList();
    std::vector<int32_t> ids;
    for (const STM_LaunchPrefInfo& entry : menu().printers()) {
        ids.push_back(entry.stm_Info_ID());
    }
    // "None" comes before "Older" although it was added second, so the result does not follow the
    // order of adding.
    EXPECT_EQ(ids, (std::vector<int32_t>{161, 160}));
}

TEST_F(Menu, ALaunchEventBeforeTheFirstSecondWinsOverTheDefault)
{
    addQueue("A", "Printer A", {});
    printCore_.setDefaultQueue(std::nullopt);
    menu().applicationDidFinishLaunching();
    EXPECT_TRUE(menu().stm_myEventHandler(launch(1, 197, "A", 4)));
    // Discards the event's own create and addPopup calls, so the empty log at the end speaks for
    // the timer alone.
    host_.take();
    advance(1000);
    // Without a default the first entry is flagged, but a request came first.
    ASSERT_EQ(menu().printers().size(), 1u);
    EXPECT_TRUE(menu().printers()[0].stm_LaunchFlag());
    EXPECT_TRUE(host_.take().empty());
}

TEST_F(Menu, AnEmptyListEndsTheProgramAtFiveSeconds)
{
    menu().applicationDidFinishLaunching();
    advance(4999);
    EXPECT_TRUE(host_.log.empty());
    advance(1);
    EXPECT_EQ(host_.take(), (std::vector<std::string>{"terminate"}));
    // The fake host keeps running after "terminate", so a timer that fired again would show up
    // here as a second entry.
    advance(5000);
    EXPECT_TRUE(host_.log.empty());
}

TEST_F(Menu, OnlyUnsupportedPrintersAlertAndEnd)
{
    addQueue("Old", "Old printer", model(60, 4, 0));
    // The answer is set up in advance because the alert appears inside advance(), where the test
    // cannot step in. With it given, the program ends at one second instead of waiting for the
    // fifth.
    views_.answerAlert("beforeQuit", 0);
    menu().applicationDidFinishLaunching();
    advance(1000);
    EXPECT_EQ(host_.take(), (std::vector<std::string>{"terminate"}));
    EXPECT_NE(views_.text().find("beforeQuit"), std::string::npos) << views_.text();
    // After the alert no window is made.
    EXPECT_TRUE(menu().stm_myEventHandler(launch(2, 197, "Office", 4)));
    EXPECT_TRUE(menu().windows().empty());
}

TEST_F(Menu, EndingWindows)
{
    EXPECT_TRUE(menu().stm_myEventHandler(launch(1, 197, "A", 4)));
    EXPECT_TRUE(menu().stm_myEventHandler(launch(1, 197, "B", 4)));
    host_.take();

    // Behind the visible notice window a window only resets its end status.
    host_.noticeVisible = true;
    menu().stm_thisWindowEnd(menu().windows()[0].get());
    EXPECT_EQ(host_.take(), (std::vector<std::string>{"A resetLastTickEndStatus"}));
    host_.noticeVisible = false;

    // The same call as above, now with the notice window hidden, really ends the window. The full
    // sequence is fixed: close, write the property list, take the name out of the pop-up, mark the
    // queue terminated, stop the timer.
    menu().stm_thisWindowEnd(menu().windows()[0].get());
    EXPECT_EQ(host_.take(), (std::vector<std::string>{"A terminateWindow", "A writePlist", "removePopup Shown",
                                                      "setVpwTerminate A 4", "A stopTimer"}));
    ASSERT_EQ(menu().windows().size(), 1u);
    // Takes the remaining window through the same steps and ends the application only afterwards,
    // so its data is written first.
    menu().stm_terminate();
    EXPECT_EQ(host_.take(), (std::vector<std::string>{"B terminateWindow", "B writePlist", "removePopup Shown",
                                                      "setVpwTerminate B 4", "B stopTimer", "terminate"}));
}

// The delegate's menus: one Window-menu entry per window, the Printers
// items open printers as user requests, the windows' notifications and
// the Notice and Quit items reach the delegate.
TEST_F(Menu, TheMenusFollowTheWindowsAndReachTheDelegate)
{
    addQueue("A", "Printer A", model(197));
    addQueue("B", "Printer B", model(197));
    menu().stm_SetupPSUList();
    // Collects the titles of the window entries from a freshly fetched menu bar. Both the windows
    // and the printer list have submenus in the Window menu, so the printer list is left out by
    // its represented value.
    const auto windowEntries = [this] {
        std::vector<std::string> titles;
        const std::vector<platform::ui::Menu> menus = menu().menuBar().stm_menus();
        for (const platform::ui::MenuItem& item : menus[2].items) {
            if (!item.submenu.empty() && item.represented != "printers") {
                titles.push_back(item.title);
            }
        }
        return titles;
    };
    EXPECT_EQ(menu().menuBar().applicationDockMenu().size(), 2u);
    // The number is the zero-based place in the printer list, so 1 is B. No event is involved, yet
    // the window is created as a user request.
    menu().menuBar().stm_chooseItem("printer:1");
    EXPECT_EQ(host_.take().front(), "create 0 user 197 4 B [Printer B] [entity]");
    EXPECT_TRUE(menu().stm_myEventHandler(launch(1, 197, "A", 4, "Printer A")));
    EXPECT_EQ(windowEntries(), (std::vector<std::string>{"Printer B", "Printer A"}));
    host_.take();

    // A stranger's notification changes nothing; a window's ends only it.
    const int stranger = 0;
    menu().center().post(statora::kNotifyWindowEnd, &stranger);
    EXPECT_EQ(menu().windows().size(), 2u);
    // Taken before posting and used only as the sender's identity, since the window is gone once
    // the notification has been handled.
    const statora::STM_MenuWindow* first = menu().windows()[0].get();
    menu().center().post(statora::kNotifyWindowEnd, first);
    EXPECT_EQ(host_.take(), (std::vector<std::string>{"B terminateWindow", "B writePlist", "removePopup Printer B",
                                                      "setVpwTerminate B 4", "B stopTimer"}));
    EXPECT_EQ(windowEntries(), (std::vector<std::string>{"Printer A"}));
    // The remaining window's bar was rebuilt without the ended one.
    const std::string bar = statora_test::lastLineWith(views_, "menubar menubar-1: menus");
    // The entry is still window:1 although Printer A is now first in the list, so the number does
    // not shift when an earlier window ends.
    EXPECT_NE(bar.find("Window [Printer A=window:1 > ["), std::string::npos) << bar;
    EXPECT_EQ(bar.find("Printer B"), std::string::npos) << bar;

    menu().menuBar().stm_chooseItem("notice");
    EXPECT_EQ(host_.take(), (std::vector<std::string>{"notice"}));
    menu().menuBar().stm_chooseItem("quit");
    // Quitting first ends the open window, which logs its own steps, so only the last entry is
    // compared.
    EXPECT_EQ(host_.take().back(), "terminate");
    EXPECT_TRUE(menu().windows().empty());
}

}  // namespace
