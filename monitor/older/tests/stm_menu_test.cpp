// The older monitor's application delegate: its printers, the start without
// delay, windows that stay in place, the eleven notifications, key windows
// and menu rules, and the end by the system.

#include "monitor/older/stm_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/launch_event.h"
#include "common/launch_params.h"
#include "platform/bundle/bundle.h"
#include "platform/printcore/fake_print_core.h"
#include "simulated_loop.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using statora3::STM_KeyKind;
using statora3::STM_MenuItemKind;
using Lines = std::vector<std::string>;

// Windows are told apart by these addresses only.
const int kMainWindow[4] = {};
const int kStatusWindow[4] = {};
const int kEndJobWindow[4] = {};
const int kHowToWindow[4] = {};
const int kSettingsWindow = 0;

// A status window that acts only by writing "<queue> <action>" lines to a shared log. Tests
// compare these lines to learn which window was reached and in what order. Visibility and error
// buttons are plain fields that a test sets before it asks for a menu state.
class OlderWindow final : public statora3::STM_StatusWindow {
public:
    OlderWindow(statora::STM_ManagerRequest request, Lines& log) : request_(std::move(request)), log_(log) {}

    bool stm_SameSTMWindow(int32_t ioType, const char* queue, const char* entity) const override
    {
        // All three parts must match. The names are compared by content, because the strings meet
        // C pointers here, so the pointers must not be null.
        return ioType == request_.ioType && request_.queueName == queue && request_.entityName == entity;
    }
    void stm_showWindowAndStaus() override { note("show"); }
    void stm_terminateWindow() override { note("order out"); }
    void stm_writePlistData() override { note("settings"); }
    const char* stm_DispPrinterName() const override { return request_.displayName.c_str(); }
    const char* stm_PrinterName() const override { return request_.queueName.c_str(); }
    int32_t stm_PIOXType() const override { return request_.ioType; }
    int32_t stm_windowID() const override { return request_.windowID; }
    void stm_stopTimer() override { note("stop"); }
    void stm_resetLastTickEndStatus() override { note("no end pending"); }

    STM_KeyKind stm_keyKind(const void* key) const override
    {
        // A key is recognised either by its address in the constant arrays, at this window's slot,
        // or by one of the real windows made in showWindows. A key that belongs to another
        // window's slot falls through to None, which is how the delegate can ask each window in
        // turn.
        const size_t i = slot();
        // The null test matters: until showWindows runs, shown_ holds null pointers, and a null
        // key would otherwise compare equal and be taken for the main window.
        if (key == &kMainWindow[i] || (key != nullptr && key == shown_[0].get())) {
            return STM_KeyKind::Main;
        }
        if (key == &kStatusWindow[i]) {
            return STM_KeyKind::Status;
        }
        if (key == &kEndJobWindow[i] || (key != nullptr && key == shown_[1].get())) {
            return STM_KeyKind::EndJob;
        }
        return key == &kHowToWindow[i] || (key != nullptr && key == shown_[2].get()) ? STM_KeyKind::HowTo
                                                                                     : STM_KeyKind::None;
    }
    // Its main window, an end-of-job notice and the how-to window on the
    // views, shown: "main-<queue>", "notice-<queue>", "howto-<queue>".
    void showWindows(platform::ui::ViewFactory& views)
    {
        // The order of this list fixes the indexes that stm_keyKind reads: 0 for the main window,
        // 1 for the notice, 2 for the how-to window.
        size_t i = 0;
        for (const char* kind : {"main-", "notice-", "howto-"}) {
            shown_[i] = views.window(kind + request_.queueName, platform::ui::WindowKind::Normal, quiet_);
            shown_[i++]->show();
        }
    }
    // One flag answers for every kind of window, so hiding the main window in a test hides the
    // status window too.
    bool stm_isVisible(STM_KeyKind) const override { return visible; }
    bool stm_IsShowErrBtn() const override { return errorButtons; }
    void stm_closeDetailsWindow() override { note("close details"); }
    void stm_showStatusWindow() override { note("show status"); }
    void stm_closeStatusWindow() override { note("close status"); }
    int32_t stm_getJobMode() const override { return 0; }
    bool stm_StmComErrpOrNoStatus() const override { return false; }
    void stm_Status() override { note("status"); }
    void stm_setTabInfo(int16_t tab) override { note("tab " + std::to_string(tab)); }
    void vpw_resizeWindow() override { note("resize"); }
    void vpw_EndJobWindowRemove() override { note("notice removed"); }
    void vpw_sendHostBase() override { note("host-based command"); }
    void vpw_enableTroubleBtn() override { note("trouble button"); }
    void stm_notifiedJobUpdate() override { note("job update"); }
    void stm_notifiedJobSort() override { note("job sort"); }

    bool visible = true;
    bool errorButtons = false;

private:
    // Keeps the index inside the four-element address arrays. IDs 0 to 3 have their own slot,
    // while ID 5 would share slot 1 with ID 1, so a test must not keep both open.
    size_t slot() const { return static_cast<size_t>(request_.windowID) % 4; }
    // Declared before shown_, so the windows that refer to this listener are destroyed before it.
    struct Quiet final : platform::ui::Window::Listener {
        void windowShouldClose(platform::ui::Window&) override {}
    } quiet_;
    std::unique_ptr<platform::ui::Window> shown_[3];
    void note(const std::string& what) { log_.push_back(request_.queueName + " " + what); }
    statora::STM_ManagerRequest request_;
    // Refers to the host's log, so the host must outlive each window it made.
    Lines& log_;
};

// Stands in for the program around the delegate. It makes the windows, answers for the settings
// window through two flags, and puts its own actions in the same log as the windows', so the order
// between the two can be checked.
class Host final : public statora::STM_MenuHost {
public:
    std::unique_ptr<statora::STM_StatusWindow> stm_Manager(const statora::STM_ManagerRequest& r) override
    {
        log.push_back("create " + std::to_string(r.windowID) + " " + r.queueName);
        auto window = std::make_unique<OlderWindow>(r, log);
        // The caller owns the window; this list keeps plain pointers in order of creation. An
        // entry dangles once its window has ended, so tests use only entries whose window is still
        // open.
        windows.push_back(window.get());
        // The hook runs before the window is returned, at a moment when the caller does not own it
        // yet. A window that fails during its own set-up is imitated this way.
        if (onCreate) {
            onCreate(*window);
        }
        return window;
    }
    bool stm_noticeWindowVisible() const override { return noticeVisible; }
    void stm_addPopupList(const char*) override {}
    void stm_removePopupList(const char*) override {}
    bool stm_noticeWindowIsKey() const override { return noticeKey; }
    void stm_showNoticeWindow() override {}
    void stm_activate() override { log.push_back("activate"); }
    void stm_terminateApplication() override { log.push_back("terminate"); }

    // Hands over the lines so far and leaves the log empty, so each check sees only what happened
    // since the last one.
    Lines take() { return std::exchange(log, {}); }

    Lines log;
    std::vector<OlderWindow*> windows;
    std::function<void(OlderWindow&)> onCreate;
    bool noticeVisible = false;
    bool noticeKey = false;
};

// Writes a small application bundle under the temporary root and loads its strings the way a real
// bundle's are loaded. The Hide text has no "^0" on purpose, and the Quit text has two, to reach
// both special cases of the title rule.
platform::locale::LocalizedStrings appStrings(const test_support::TempRoot& root)
{
    root.writeFile("/App.app/Contents/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                   "<string>x.app</string></dict></plist>");
    root.writeFile("/App.app/Contents/Resources/English.lproj/Localizable.strings",
                   "\"TEXT_9011\" = \"Quit ^0 (^0)\";\n\"TEXT_9050\" = \"Statora3\";\n"
                   "\"TEXT_9051\" = \"Hide\";\n\"TEXT_9052\" = \"About ^0\";\n");
    const auto bundle = platform::bundle::Bundle::open(root.path("/App.app").string());
    // A bundle that does not open gives an empty string table, which would show up as wrong titles
    // in the tests and not as a crash.
    return bundle ? platform::locale::LocalizedStrings::load(*bundle) : platform::locale::LocalizedStrings();
}

struct Queue {
    int32_t id;
    uint32_t signature;
};

// The item, a submenu's title among them, with that represented value.
const platform::ui::MenuItem* itemOf(const std::vector<platform::ui::MenuItem>& items, std::string_view represented)
{
    // Searches depth first: an item is compared before its submenu, and the first match in menu
    // order wins. The pointer is into the given list and is good only until that list is rebuilt.
    for (const platform::ui::MenuItem& item : items) {
        if (item.represented == represented) {
            return &item;
        }
        if (const platform::ui::MenuItem* inner = itemOf(item.submenu, represented)) {
            return inner;
        }
    }
    return nullptr;
}

// Builds the delegate over fakes: a simulated loop, a recording host and views, and printer
// services that answer from queues_. Tests put queues and hooks in place first, then call menu(),
// which creates the delegate.
class OlderMenu : public ::testing::Test {
protected:
    OlderMenu()
    {
        // The lookups read queues_ when they are called, so a queue added after the constructor is
        // still found. An unknown name gives -1 and leaves the record untouched.
        services_.launchPrefInfo = [this](const char* queue, _LaunchPrefInfo* info) -> int32_t {
            const auto it = queues_.find(queue);
            if (it == queues_.end()) {
                return -1;
            }
            info->LaunchParamInfo.ID = it->second.id;
            info->LaunchParamInfo.PIOXType = 4;
            return 0;
        };
        services_.dependEnvironment = [this](int32_t id, _TabrixEnvironment* env) -> int32_t {
            // The environment is asked for by model ID, not by queue, so the first queue in name
            // order with that ID decides the signature. Queues with different signatures therefore
            // need different IDs.
            for (const auto& [name, queue] : queues_) {
                if (queue.id == id) {
                    env->mSTMSignature = queue.signature;
                    return 0;
                }
            }
            return -1;
        };
        services_.readStatusFile = [](_ZRKStatus*, const char*, int16_t) { return -1; };
        services_.markTerminated = [](const char*, int16_t) { return 0; };
        services_.pdfViewerExists = [] { return false; };
        // The newer monitor's rule, which the older delegate replaces.
        services_.servesSignature = [](uint32_t signature) { return signature == 0x457A6277; };
    }

    void addQueue(const std::string& name, int32_t id, uint32_t signature)
    {
        // A queue has to be known in both places: the print core lists it, and queues_ supplies
        // its model ID and signature.
        platform::printcore::FakeQueue queue;
        queue.info = name;
        printCore_.addQueue(name, queue);
        queues_[name] = Queue{id, signature};
    }

    statora3::STM_Menu& menu()
    {
        // Created on first use, so that a test can still change queues and hooks. Later calls
        // return the same delegate.
        if (!menu_) {
            menu_ = std::make_unique<statora3::STM_Menu>(sim_.loop, host_, printCore_, strings_, views_, center_,
                                                         services_);
        }
        return *menu_;
    }

    // Two windows from launch events: 0 "A" and 1 "B".
    void twoWindows()
    {
        // The queues are not registered with addQueue: the launch record alone is enough to open a
        // window. IDs follow the order of the launches, and the creation lines are dropped so that
        // tests start from an empty log.
        for (const char* queue : {"A", "B"}) {
            menu().stm_myEventHandler(launch(1, queue));
        }
        host_.take();
    }

    static platform::events::Event launch(int32_t mode, const std::string& queue)
    {
        // Zeroing the record leaves a NUL after each copied name, which the copies themselves do
        // not add. The queue name must be shorter than both name fields.
        _LaunchParam2 record{};
        record.Mode = mode;
        record.ID = 160;
        record.PIOXType = 4;
        std::memcpy(record.PrinterName, queue.data(), queue.size());
        std::memcpy(record.PrinterNameIOType, queue.data(), queue.size());
        // The record is filled in native form and swapped last; setting a field after this step
        // would leave it in the wrong byte order.
        LaunchParam2Swap(&record);
        return kernova::launch::launchEvent(&record, sizeof record);
    }

    statora_test::SimulatedLoop sim_;
    Host host_;
    platform::printcore::FakePrintCore printCore_;
    test_support::TempRoot root_;
    // Uses root_ in its initializer, so root_ has to stay declared above it.
    platform::locale::LocalizedStrings strings_ = appStrings(root_);
    test_support::RecordingViews views_;
    platform::ui::NotificationCenter center_;
    statora::STM_MenuServices services_;
    std::map<std::string, Queue> queues_;
    // Declared last so that it is destroyed first, while the loop, host, views and notification
    // center it was given still exist.
    std::unique_ptr<statora3::STM_Menu> menu_;
};

TEST_F(OlderMenu, AStartWithoutAnEventOpensTheCurrentServedPrinterAtOnce)
{
    addQueue("Newer", 197, 0x457A6277);
    addQueue("NoMonitor", 170, 0);
    addQueue("Older", 160, 0x457A6177);
    // The default queue is the last one added, so a delegate that simply took the first served
    // printer would open "NoMonitor" and fail here.
    printCore_.setDefaultQueue("Older");
    menu().applicationDidFinishLaunching();
    // Signature 0 and 'Ezaw' are served, the newer monitor's are not.
    ASSERT_EQ(menu().menu().printers().size(), 2u);
    EXPECT_STREQ(menu().menu().printers()[0].stm_Info_PrinterName(), "NoMonitor");
    EXPECT_STREQ(menu().menu().printers()[1].stm_Info_PrinterName(), "Older");
    // No start-up delay: the window is there before the loop turns.
    EXPECT_EQ(host_.take(), (Lines{"create 0 Older", "activate"}));
}

TEST_F(OlderMenu, ASecondLaunchMakesNoWindowAndAUserRequestFrontsItInPlace)
{
    twoWindows();
    // Mode 1 for a queue that already has a window does nothing, while mode 2 shows that window
    // and activates the application. Neither adds a window.
    menu().stm_myEventHandler(launch(1, "A"));
    EXPECT_TRUE(host_.take().empty());
    menu().stm_myEventHandler(launch(2, "A"));
    EXPECT_EQ(host_.take(), (Lines{"A show", "activate"}));
    EXPECT_EQ(menu().menu().windows().size(), 2u);
}

TEST_F(OlderMenu, LaunchRecordsAreTakenWholeAndTheirNamesCutOnACharacter)
{
    platform::events::Event shortRecord = launch(1, "A");
    // One byte short of a full record is enough for the handler to refuse the event and open
    // nothing.
    shortRecord.data.pop_back();
    EXPECT_FALSE(menu().stm_myEventHandler(shortRecord));
    EXPECT_TRUE(host_.take().empty());

    // A name filling its field without a NUL: 255 bytes at most, never half
    // a character.
    _LaunchParam2 record{};
    record.Mode = 1;
    record.PIOXType = 4;
    // The name is 254 letters and a two-byte character, 256 bytes in all. A plain cut at 255 would
    // keep the first byte of that character, so the whole character goes and 254 letters remain.
    const std::string name = std::string(254, 'a') + "\xC3\xA9";
    std::memcpy(record.PrinterName, name.data(), sizeof record.PrinterName);
    LaunchParam2Swap(&record);
    EXPECT_TRUE(menu().stm_myEventHandler(kernova::launch::launchEvent(&record, sizeof record)));
    EXPECT_EQ(host_.take(), Lines{"create 0 " + std::string(254, 'a')});
}

// Each notification carries its sender's address, and the delegate finds the window by it. Here
// window B sends, so any line from A would mean a wrong target, except for the notice update,
// which goes to all windows.
TEST_F(OlderMenu, NotificationsReachTheirWindowAndNoOther)
{
    twoWindows();
    const void* b = host_.windows[1];
    const struct {
        const char* name;
        Lines expected;
    } cases[] = {
        {"stm_closeDetailsWindow_notify", {"B close details"}},
        {"vpw_resizeWindow_notify", {"B resize"}},
        {"vpw_endJobWindowRemove_notify", {"B notice removed"}},
        {"vpw_sendHostBase_notify", {"B host-based command"}},
        {"vpw_enableTroubleBtn_notify", {"B trouble button"}},
        {"notified_update", {"B job update"}},
        {"notified_jobsort", {"B job sort"}},
        {"notified_NtcUpdate", {"A status", "B status"}},
        {"stm_MenuEndTitle_notify", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        center_.post(c.name, b);
        EXPECT_EQ(host_.take(), c.expected);
        // From anything else: nothing, but for the settings window's
        // notice update.
        const int stranger = 0;
        // The address of a local that is no window, so a lookup by sender finds nothing.
        center_.post(c.name, &stranger);
        if (std::string(c.name) != "notified_NtcUpdate") {
            EXPECT_TRUE(host_.take().empty());
        }
        // Drops the lines that the notice update causes even from a stranger, so the next case
        // starts with an empty log.
        host_.take();
    }
    // The End title names the window that became key, on every bar.
    EXPECT_EQ(menu().stm_endTitle(), "Quit B (^0)");
    for (const char* bar : {"menubar-0", "menubar-1"}) {
        const platform::ui::MenuItem* end = nullptr;
        for (const platform::ui::Menu& each : views_.find<platform::ui::MenuBar>(bar)->menus()) {
            // Keeps the first match and skips the search in the remaining menus.
            end = end != nullptr ? end : itemOf(each.items, "end");
        }
        ASSERT_NE(end, nullptr) << bar;
        EXPECT_EQ(end->title, "Quit B (^0)") << bar;
    }

    // A window ending itself while the settings window is open only loses
    // its pending end.
    host_.noticeVisible = true;
    center_.post("stm_thisWindowEnd_notify", b);
    EXPECT_EQ(host_.take(), Lines{"B no end pending"});
    host_.noticeVisible = false;
    center_.post("stm_thisWindowEnd_notify", b);
    // The window is ordered out, stores its settings and then stops its timer, before the delegate
    // drops it from the list. A is still open, so no "terminate" line follows.
    EXPECT_EQ(host_.take(), (Lines{"B order out", "B settings", "B stop"}));
    EXPECT_EQ(menu().menu().windows().size(), 1u);

    // A quitting alert stops every later window.
    center_.post("stm_nowDisplayingEndAlert", host_.windows[0]);
    // "C" has no window yet, so without the alert this launch would log a creation.
    menu().stm_myEventHandler(launch(1, "C"));
    EXPECT_TRUE(host_.take().empty());
}

TEST_F(OlderMenu, AWindowThatFailsItsSetUpIsEndedOnTheNextTurn)
{
    // Both posts arrive while the host is still creating the window. Ending it right there would
    // destroy an object still in use by its creator, so the end has to wait for the loop.
    host_.onCreate = [this](OlderWindow& window) {
        center_.post("stm_nowDisplayingEndAlert", &window);
        center_.post("stm_thisWindowEnd_notify", &window);
    };
    menu().stm_myEventHandler(launch(1, "A"));
    // The handler has returned and the window is still listed, which shows that the end is pending
    // and not lost.
    EXPECT_EQ(menu().menu().windows().size(), 1u);
    host_.take();
    sim_.loop.runPending();
    EXPECT_TRUE(menu().menu().windows().empty());
    // The ended window was the last one, and the expected log closes with "terminate".
    EXPECT_EQ(host_.take(), (Lines{"A order out", "A settings", "A stop", "terminate"}));
}

TEST_F(OlderMenu, KeyWindowsDecideWhatTheMenuItemsAllow)
{
    twoWindows();
    OlderWindow& b = *host_.windows[1];
    // Each row sets the state of window B and names the key window by address; the last five flags
    // are the expected answers. The settings window is recognised by comparing the key with the
    // address passed as the last argument.
    struct Case {
        const char* name;
        const void* key;
        bool visible, errorButtons;
        bool closeEnd, quit, notice, itemA, itemB;
    };
    const Case cases[] = {
        {"no key window", nullptr, true, false, false, true, true, true, true},
        {"a main window", &kMainWindow[1], true, false, true, true, true, true, false},
        {"a main window with error buttons", &kMainWindow[1], true, true, false, false, true, true, false},
        {"a hidden main window", &kMainWindow[1], false, false, false, true, true, true, true},
        {"a status window", &kStatusWindow[1], true, false, true, true, true, true, true},
        {"the settings window", &kSettingsWindow, true, false, true, true, false, true, true},
        {"an end-of-job notice", &kEndJobWindow[1], true, false, false, true, true, true, true},
        {"the how-to window", &kHowToWindow[1], true, false, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b.visible = c.visible;
        b.errorButtons = c.errorButtons;
        // Reads b's flags through the delegate at the time of the call, so they must be set before
        // it is used. The tag matters here for window items, where it is the window ID.
        const auto valid = [&](STM_MenuItemKind item, int32_t tag = 0) {
            return menu().validateMenuItem(item, tag, c.key, &kSettingsWindow);
        };
        EXPECT_EQ(valid(STM_MenuItemKind::Close), c.closeEnd);
        EXPECT_EQ(valid(STM_MenuItemKind::End), c.closeEnd);
        EXPECT_EQ(valid(STM_MenuItemKind::Quit), c.quit);
        EXPECT_EQ(valid(STM_MenuItemKind::Notice), c.notice);
        EXPECT_EQ(valid(STM_MenuItemKind::WindowItem, 0), c.itemA);
        // B's item is refused only while B's visible main window is key. Once that window is
        // hidden the item is allowed again, so the user can bring it back.
        EXPECT_EQ(valid(STM_MenuItemKind::WindowItem, 1), c.itemB);
        EXPECT_TRUE(valid(STM_MenuItemKind::Other));
    }
    menu().stm_terminate();
    // The same question, with no key window, was answered yes in the first row of the table; after
    // termination it is refused.
    EXPECT_FALSE(menu().validateMenuItem(STM_MenuItemKind::Notice, 0, nullptr, &kSettingsWindow));
}

// The rules reach the menu bar each window carries, for the window that
// takes keys when the menus are rebuilt; every bar shows the same.
TEST_F(OlderMenu, EveryMenuBarFollowsTheRulesForTheWindowThatTakesKeys)
{
    twoWindows();
    OlderWindow& b = *host_.windows[1];
    b.showWindows(views_);
    struct Quiet final : platform::ui::Window::Listener {
        void windowShouldClose(platform::ui::Window&) override {}
    } quiet;
    // Belongs to no status window, so focusing it gives the same result as having no monitor
    // window key. Its listener is declared first and so outlives it.
    const auto elsewhere = views_.window("elsewhere", platform::ui::WindowKind::Normal, quiet);
    elsewhere->show();
    struct Case {
        const char* name;
        const char* key;  // the window focused; nullptr: the settings window
        bool visible, errorButtons;
        // close and end, quit, notice, window items A and B, B's tab item
        const char* enabled;
    };
    // Error buttons count for the window as a whole: with them shown, Quit is off even when B's
    // notice has the focus, although a notice alone leaves Quit on. Item A stays on in all rows,
    // as A is never key.
    const Case cases[] = {
        {"another window", "elsewhere", true, false, "-+++++"},
        {"B's main window", "main-B", true, false, "++++-+"},
        {"B's main window with error buttons", "main-B", true, true, "--++-+"},
        {"B's main window ordered out", "main-B", false, false, "-+++++"},
        {"B's end-of-job notice", "notice-B", true, false, "-+++++"},
        {"B's notice with error buttons", "notice-B", true, true, "--++++"},
        {"B's how-to window", "howto-B", true, false, "-+++++"},
        {"the settings window", nullptr, true, false, "++-+++"},
    };
    const std::vector<std::string> items = {"close", "end", "quit", "notice", "window:0", "window:1", "tab:1:2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b.visible = c.visible;
        b.errorButtons = c.errorButtons;
        // The row without a window name stands for the settings window. The focus is still on B's
        // how-to window from the row before, so the expected Close and End also show that the
        // settings window takes precedence.
        host_.noticeKey = c.key == nullptr;
        if (c.key != nullptr) {
            views_.focus(c.key);
        }
        // The items keep the state of the last rebuild, so focus and flags have to be set before
        // this call.
        menu().menu().menuBar().stm_updateMenus();
        // Close and End go together.
        const std::string expected = std::string(1, c.enabled[0]) + c.enabled;
        for (const char* bar : {"menubar-0", "menubar-1"}) {
            std::string shown;
            for (const std::string& represented : items) {
                const platform::ui::MenuItem* found = nullptr;
                for (const platform::ui::Menu& each : views_.find<platform::ui::MenuBar>(bar)->menus()) {
                    if (found == nullptr) {
                        found = itemOf(each.items, represented);
                    }
                }
                // Stops here if an item is missing, since the next line reads through the pointer.
                ASSERT_NE(found, nullptr) << represented;
                shown += found->enabled ? '+' : '-';
            }
            EXPECT_EQ(shown, expected) << bar;
        }
    }
    host_.noticeKey = false;

    // Close and End act on the key window, as the rules allow.
    b.visible = true;
    b.errorButtons = false;
    views_.focus("main-B");
    menu().menu().menuBar().stm_updateMenus();
    views_.chooseMenu("menubar-0", "close");
    EXPECT_EQ(host_.take(), Lines{"B close details"});
    views_.focus("notice-B");
    // No stm_updateMenus call follows the focus change, and the item is chosen directly on the
    // menu bar object. End must still do nothing, because a notice is not a window it may end.
    menu().menu().menuBar().stm_chooseItem("end");
    EXPECT_TRUE(host_.take().empty());
    views_.focus("main-B");
    menu().menu().menuBar().stm_updateMenus();
    views_.chooseMenu("menubar-0", "end");
    EXPECT_EQ(host_.take(), (Lines{"B order out", "B settings", "B stop"}));
    EXPECT_EQ(menu().menu().windows().size(), 1u);
}

TEST_F(OlderMenu, CloseEndAndTheWindowMenuActOnTheirWindow)
{
    twoWindows();
    // Close has no effect with a status window as key, although the item is enabled for that kind.
    // Only the main window gets its details closed.
    menu().stm_closeWindow(&kStatusWindow[1], &kSettingsWindow);
    EXPECT_TRUE(host_.take().empty());
    menu().stm_closeWindow(&kMainWindow[1], &kSettingsWindow);
    EXPECT_EQ(host_.take(), Lines{"B close details"});
    menu().vpw_windowMenuAction(0);
    EXPECT_EQ(host_.take(), Lines{"A show"});
    // The tab is set before the window is shown, so the window comes up with the chosen tab. The
    // first argument is the window ID, the second the tab.
    menu().stm_tabAction(1, 3);
    EXPECT_EQ(host_.take(), (Lines{"B tab 3", "B show"}));

    // With the settings window open, End only clears the pending end.
    host_.noticeVisible = true;
    // B survives this call, which is why the same End can be repeated below with the settings
    // window closed.
    menu().stm_endWindow(&kMainWindow[1], &kSettingsWindow);
    EXPECT_EQ(host_.take(), Lines{"B no end pending"});
    host_.noticeVisible = false;
    menu().stm_endWindow(&kMainWindow[1], &kSettingsWindow);
    EXPECT_EQ(host_.take(), (Lines{"B order out", "B settings", "B stop"}));
}

TEST_F(OlderMenu, TheSystemsEndSparesWindowsShowingErrorButtonsQuitDoesNot)
{
    twoWindows();
    // Only A shows error buttons. The system's end therefore closes B alone and logs no
    // "terminate", and the later Quit ends A in spite of its buttons and then terminates.
    host_.windows[0]->errorButtons = true;
    menu().applicationWillTerminate();
    EXPECT_EQ(host_.take(), (Lines{"B order out", "B settings", "B stop"}));
    ASSERT_EQ(menu().menu().windows().size(), 1u);
    menu().stm_terminate();
    EXPECT_EQ(host_.take(), (Lines{"A order out", "A settings", "A stop", "terminate"}));
}

TEST_F(OlderMenu, TheApplicationItemsTakeTheApplicationsName)
{
    // Needs only the strings, so no delegate is created here. The second mark in "Quit ^0 (^0)" is
    // removed, which leaves the empty brackets.
    const statora3::STM_ApplicationTitles titles = statora3::STM_Menu::stm_applicationTitles(strings_);
    EXPECT_EQ(titles.app, "Statora3");
    EXPECT_EQ(titles.quit, "Quit Statora3 ()");
    EXPECT_EQ(titles.about, "About Statora3");
    // Without "^0" the menu keeps its own title.
    EXPECT_FALSE(titles.hide.has_value());
}

}  // namespace
