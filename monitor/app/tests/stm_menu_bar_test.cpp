// The monitor's menus on the recording views: the Window menu per status
// window, the enabling rules, the End title, the Printers menu in the tray
// or the Window menu, and the notification receivers.

#include "monitor/app/stm_menu_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "fake_menu_window.h"
#include "platform/bundle/bundle.h"
#include "platform/gfx/image.h"
#include "statora_test_util.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

namespace ui = platform::ui;
using statora::STM_MenuBar;
using statora::STM_MenuWindow;
using statora_test::FakeWindow;

// Runs a real menu bar against fake windows. Each FakeWindow records the calls it gets in its own
// list, while requests to the host land in events_. The menu bar is declared last and so destroyed
// first, before the views, strings and notification center it was given.
class MenuBarTest : public ::testing::Test {
protected:
    // Without a tray the Printers menu belongs to the Window menu. Tests that want a tray switch
    // it on before the first use of menus().
    void SetUp() override { views_.setTrayAvailable(false); }

    // Call this before menus() or open(): the menu bar is given strings_ when it is created. The
    // table is loaded through a minimal bundle under the temporary root.
    void useStrings(const std::string& table)
    {
        root_.writeFile("/App.app/Contents/Info.plist",
                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                        "<string>x.app</string></dict></plist>");
        root_.writeFile("/App.app/Contents/Resources/English.lproj/Localizable.strings", table);
        const auto bundle = platform::bundle::Bundle::open(root_.path("/App.app").string());
        ASSERT_TRUE(bundle);
        strings_ = platform::locale::LocalizedStrings::load(*bundle);
    }

    // Created on first use, so a test can choose its strings and tray first. The host's callbacks
    // read the fixture when called, so later changes to the windows or noticeKey_ count without
    // building the bar anew.
    STM_MenuBar& menus()
    {
        if (!menus_) {
            statora::STM_MenuBarHost host;
            // Collected afresh at each call, so the list follows open() and end(). The pointers
            // are borrowed; windows_ owns the objects.
            host.windows = [this] {
                std::vector<STM_MenuWindow*> list;
                for (const auto& window : windows_) {
                    list.push_back(window.get());
                }
                return list;
            };
            host.printers = [this] { return printers_; };
            // Needs an index below the number of printers. Choosing printer:3 with three printers
            // must therefore be dropped before it gets here.
            host.launchPrinter = [this](size_t index) { events_.push_back("launch " + printers_[index]); };
            host.endWindow = [this](STM_MenuWindow* window) { end(window); };
            host.noticeWindowIsKey = [this] { return noticeKey_; };
            host.openNotice = [this] { events_.push_back("notice"); };
            host.terminate = [this] { events_.push_back("quit"); };
            host.setIsShowAlert = [this] { events_.push_back("alert"); };
            menus_ = std::make_unique<STM_MenuBar>(strings_, views_, center_, std::move(host));
        }
        return *menus_;
    }

    // The window joins windows_ before its menu is added, so the host already lists it when the
    // menus are built. The returned reference survives further calls, since the vector holds
    // pointers, but not the ending of that window.
    FakeWindow& open(int32_t id, const std::string& name)
    {
        windows_.push_back(std::make_unique<FakeWindow>(id, name));
        menus().stm_addWindowMenu(windows_.back().get());
        return *windows_.back();
    }

    // Plays the application's part when a window ends: it records the event, destroys the window
    // and then removes its menu. A null window is only recorded, as "end none".
    void end(STM_MenuWindow* window)
    {
        events_.push_back(window != nullptr ? "end " + std::string(window->stm_DispPrinterName()) : "end none");
        if (window == nullptr) {
            return;
        }
        // Copied now, because the next line destroys the window. The menu is removed last, when
        // the host no longer lists the window.
        const int32_t id = window->stm_windowID();
        std::erase_if(windows_, [window](const auto& each) { return each.get() == window; });
        menus().stm_removeWindowMenu(id);
    }

    ui::Menu menu(size_t index) { return menus().stm_menus().at(index); }
    // Searches the menus for the item with this represented string, submenus included. The result
    // points into current_, so the next call to find() or enabled() invalidates it.
    const ui::MenuItem* find(const std::string& represented)
    {
        current_ = menus().stm_menus();
        for (const ui::Menu& each : current_) {
            if (const ui::MenuItem* item = ui::findRepresented(each.items, represented)) {
                return item;
            }
        }
        return nullptr;
    }
    // A missing item fails the test by name and counts as disabled, instead of dereferencing null.
    bool enabled(const std::string& represented)
    {
        const ui::MenuItem* item = find(represented);
        EXPECT_NE(item, nullptr) << represented;
        return item != nullptr && item->enabled;
    }

    test_support::TempRoot root_;
    test_support::RecordingViews views_;
    platform::locale::LocalizedStrings strings_;
    ui::NotificationCenter center_;
    std::vector<std::unique_ptr<FakeWindow>> windows_;
    std::vector<std::string> printers_{"Office", "Lab", "Hall"};
    std::vector<std::string> events_;
    std::vector<ui::Menu> current_;
    bool noticeKey_ = false;
    std::unique_ptr<STM_MenuBar> menus_;
};

// Separators become "-", so one comparison covers both the titles and the grouping.
std::vector<std::string> titles(const std::vector<ui::MenuItem>& items)
{
    std::vector<std::string> out;
    for (const ui::MenuItem& item : items) {
        out.push_back(item.separator ? "-" : item.title);
    }
    return out;
}

TEST_F(MenuBarTest, EachWindowHasItsItemAndEndingOneRemovesOnlyIt)
{
    FakeWindow& a = open(1, "Office");
    FakeWindow& b = open(2, "Lab");
    // With these settings Lab gets a job item, and "Replacement Parts" where Office has
    // "Consumables".
    b.ioType = 3;
    b.jobMode = 4;
    b.parts = true;
    const ui::Menu window = menu(2);
    EXPECT_EQ(titles(window.items), (std::vector<std::string>{"Office", "Lab", "-", "Printers"}));
    EXPECT_EQ(titles(window.items[0].submenu), (std::vector<std::string>{"Status", "Consumables", "Simple"}));
    EXPECT_EQ(titles(window.items[1].submenu),
              (std::vector<std::string>{"Status", "Replacement Parts", "Job Infomation", "Simple"}));
    // The represented string holds the window's ID and the item's place in the submenu. Simple is
    // fourth for Lab, which has the job item, and third for Office, so the strings are simple:2:4
    // and simple:1:3.
    EXPECT_NE(find("simple:2:4"), nullptr);
    EXPECT_NE(find("simple:1:3"), nullptr);
    EXPECT_TRUE(views_.has("menubar-1"));

    // Destroys Office, so a must not be used after this.
    end(&a);
    EXPECT_EQ(titles(menu(2).items), (std::vector<std::string>{"Lab", "-", "Printers"}));
    EXPECT_FALSE(views_.has("menubar-1"));
    // Lab's own menu bar must have been updated too, not only the list that stm_menus() returns.
    EXPECT_EQ(views_.find<ui::MenuBar>("menubar-2")->menus().at(2).items.at(0).title, "Lab");
}

TEST_F(MenuBarTest, ACommunicationErrorLeavesStatusAndAVisibleSimpleItem)
{
    FakeWindow& a = open(7, "Office");
    a.comError = true;
    const struct {
        bool simpleVisible;
        bool simple;
    } cases[] = {{false, false}, {true, true}};
    // Status stays enabled in both rows and the second tab stays disabled; only the simple item
    // follows its window's visibility.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.simpleVisible);
        a.simpleVisible = c.simpleVisible;
        EXPECT_TRUE(enabled("tab:7:1"));
        EXPECT_FALSE(enabled("tab:7:2"));
        EXPECT_EQ(enabled("simple:7:3"), c.simple);
    }
    // Ending the error brings the second tab back but not the simple item, which still depends on
    // visibility.
    a.comError = false;
    a.simpleVisible = false;
    EXPECT_TRUE(enabled("tab:7:2"));
    EXPECT_FALSE(enabled("simple:7:3"));
}

TEST_F(MenuBarTest, TheEndTitleFollowsTheKeyWindow)
{
    // The first ^0 takes the name and the second is removed: "Stop ^0 now^0" with Lab gives "Stop
    // Lab now".
    useStrings("\"TEXT_9011\" = \"Stop ^0 now^0\";\n\"TEXT_9050\" = \"Statora\";\n");
    FakeWindow& a = open(1, "Office");
    FakeWindow& b = open(2, "Lab");
    center_.post(statora::kNotifyMenuEndTitle, &b);
    EXPECT_EQ(find("end")->title, "Stop Lab now");
    center_.post(statora::kNotifyMenuEndTitle, &a);
    EXPECT_EQ(find("end")->title, "Stop Office now");
    // Quit fills the same template, with TEXT_9050 in place of a printer name.
    EXPECT_EQ(find("quit")->title, "Stop Statora now");
}

TEST_F(MenuBarTest, ATemplateWithoutTheMarkIsUsedWhole)
{
    useStrings("\"TEXT_9011\" = \"End monitoring\";\n");
    FakeWindow& a = open(1, "Office");
    center_.post(statora::kNotifyMenuEndTitle, &a);
    EXPECT_EQ(find("end")->title, "End monitoring");
    // The text without a mark is used for End only; Quit keeps its plain title.
    EXPECT_EQ(find("quit")->title, "Quit");
    // Only two marks are handled: the first becomes x, the second vanishes and the third stays,
    // giving "x^0". Without a mark the result is nullopt, so a caller can tell that nothing was
    // filled in.
    EXPECT_EQ(statora::stm_fillTemplate("^0^0^0", "x"), "x^0");
    EXPECT_EQ(statora::stm_fillTemplate("none", "x"), std::nullopt);
}

TEST_F(MenuBarTest, ClosingAndEndingFollowTheKeyWindowsKind)
{
    FakeWindow& a = open(1, "Office");
    FakeWindow& b = open(2, "Lab");
    // Close needs a key window of a kind that can close and that is visible: key 1 goes with the
    // simple window, key 2 with the details window. Keys 0 and 4 close nothing even with both
    // visible. A key notice enables Close by itself, but Lab then gets no call.
    const struct {
        int key;
        bool simpleVisible;
        bool detailsVisible;
        bool notice;
        bool close;
        const char* call;
    } cases[] = {
        {0, true, true, false, false, nullptr},         {1, false, true, false, false, nullptr},
        {1, true, false, false, true, "close simple"},  {2, true, false, false, false, nullptr},
        {2, false, true, false, true, "close details"}, {4, true, true, false, false, nullptr},
        {0, true, true, true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " notice " << c.notice);
        b.key = c.key;
        b.simpleVisible = c.simpleVisible;
        b.detailsVisible = c.detailsVisible;
        noticeKey_ = c.notice;
        EXPECT_EQ(enabled("close"), c.close);
        // End is enabled under the same conditions as Close, while Notice is disabled only when
        // the notice is already the key window.
        EXPECT_EQ(enabled("end"), c.close);
        EXPECT_EQ(enabled("notice"), !c.notice);
        b.calls.clear();
        a.calls.clear();
        // Chosen in the disabled rows as well, where Lab must get no call.
        menus().stm_chooseItem("close");
        EXPECT_EQ(b.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
    // A key notice window answers the first window.
    int32_t kind = 0;
    // The last row left noticeKey_ set, so the answer is the first window, although it is not
    // itself key.
    EXPECT_EQ(menus().stm_getKeyWindow(&kind), &a);
    EXPECT_EQ(kind, statora::kKeyNotice);
    noticeKey_ = false;
    b.key = 2;
    // Chosen from Office's menu bar, yet Lab ends: End follows the key window, not the bar it was
    // chosen from. Lab is destroyed here.
    views_.chooseMenu("menubar-1", "end");
    EXPECT_EQ(events_.back(), "end Lab");
    // Ending the window whose own menu bar was used.
    a.key = 2;
    a.detailsVisible = true;
    menus().stm_updateMenus();  // as when the menu opens
    // Office and its menu bar are removed while a choice from that same bar is being handled.
    views_.chooseMenu("menubar-1", "end");
    EXPECT_EQ(events_.back(), "end Office");
    EXPECT_TRUE(windows_.empty());
}

TEST_F(MenuBarTest, NoticeIsDisabledWithoutAWindow)
{
    // No window is open yet, so the menus are built from an empty list; Quit must work even then.
    EXPECT_FALSE(enabled("notice"));
    EXPECT_FALSE(enabled("close"));
    EXPECT_TRUE(enabled("quit"));
    open(1, "Office");
    EXPECT_TRUE(enabled("notice"));
    menus().stm_chooseItem("notice");
    menus().stm_chooseItem("quit");
    EXPECT_EQ(events_, (std::vector<std::string>{"notice", "quit"}));
}

TEST_F(MenuBarTest, SubmenuItemsReachTheirWindow)
{
    FakeWindow& a = open(1, "Office");
    FakeWindow& b = open(2, "Lab");
    b.simpleVisible = true;
    // The target comes from the represented string, not from the bar used: tab:1:2 in Lab's bar
    // selects tab 2 of window 1, then shows that window.
    views_.chooseMenu("menubar-2", "tab:1:2");
    views_.chooseMenu("menubar-2", "simple:2:3");
    menus().stm_chooseItem("tab:9:1");  // a window that has gone
    // Has no window number to read; like the unknown ID above, it must reach neither window.
    menus().stm_chooseItem("tab:x");
    EXPECT_EQ(a.calls, (std::vector<std::string>{"tab 2", "show"}));
    EXPECT_EQ(b.calls, (std::vector<std::string>{"simple"}));
    // The window is found by a title that contains more than its printer name. Office's call count
    // stays at two, so only Lab was shown.
    menus().stm_FrontWindowDockMenu("Lab details");
    EXPECT_EQ(b.calls.back(), "show");
    EXPECT_EQ(a.calls.size(), 2U);
}

TEST_F(MenuBarTest, PrintersSitInTheWindowMenuWithoutATray)
{
    open(1, "Office");
    const ui::Menu window = menu(2);
    // ASSERT, because the lines below index the third item. The three are Office, the separator
    // and Printers.
    ASSERT_EQ(window.items.size(), 3U);
    EXPECT_EQ(window.items[2].title, "Printers");
    EXPECT_EQ(titles(window.items[2].submenu), printers_);
    // Indices start at zero, so 2 is Hall, and 3 is one past the end and launches nothing.
    views_.chooseMenu("menubar-1", "printer:2");
    menus().stm_chooseItem("printer:3");
    EXPECT_EQ(events_, (std::vector<std::string>{"launch Hall"}));
}

TEST_F(MenuBarTest, PrintersSitInTheTrayWhereThereIsOne)
{
    // Must come before open(), which creates the menu bar.
    views_.setTrayAvailable(true);
    open(1, "Office");
    EXPECT_EQ(titles(menu(2).items), (std::vector<std::string>{"Office"}));
    ASSERT_NE(views_.find<ui::TrayIcon>("tray"), nullptr);
    views_.chooseTrayItem("tray", "printer:1");
    EXPECT_EQ(events_, (std::vector<std::string>{"launch Lab"}));
}

// The tray shows the picture of the status a window showed last; a status
// without a picture, or a stranger's notice, leaves the picture it has.
TEST_F(MenuBarTest, TheTrayShowsThePictureOfTheLastStatusShown)
{
    views_.setTrayAvailable(true);
    FakeWindow& office = open(1, "Office");
    FakeWindow& lab = open(2, "Lab");
    // A single opaque pixel. Different red values give the two windows pictures that can be told
    // apart in the recorded lines.
    const auto square = [](uint8_t red) {
        return std::make_shared<const platform::gfx::Image>(1, 1, std::vector<uint8_t>{red, 0, 0, 255}, false);
    };
    office.picture = square(200);
    lab.picture = square(100);
    const int stranger = 0;
    const auto trayIcon = [this] { return statora_test::lastLineWith(views_, "tray tray: icon"); };
    center_.post(statora::kNotifyStatusPicture, static_cast<const STM_MenuWindow*>(&office));
    const std::string officeIcon = trayIcon();
    EXPECT_TRUE(officeIcon.starts_with("tray tray: icon <1x1 ")) << officeIcon;
    center_.post(statora::kNotifyStatusPicture, static_cast<const STM_MenuWindow*>(&lab));
    const std::string labIcon = trayIcon();
    EXPECT_TRUE(labIcon.starts_with("tray tray: icon <1x1 ")) << labIcon;
    EXPECT_NE(labIcon, officeIcon);
    // Comparing the number of recorded lines shows that the next two notices draw nothing at all;
    // the icon text alone would miss a redraw of the same picture.
    const size_t lines = views_.lines().size();
    office.picture = nullptr;
    center_.post(statora::kNotifyStatusPicture, static_cast<const STM_MenuWindow*>(&office));
    center_.post(statora::kNotifyStatusPicture, &stranger);
    EXPECT_EQ(views_.lines().size(), lines);
    EXPECT_EQ(trayIcon(), labIcon);
}

TEST_F(MenuBarTest, NotificationsReachTheirWindowAndStrangersChangeNothing)
{
    FakeWindow& a = open(1, "Office");
    FakeWindow& b = open(2, "Lab");
    // Its address belongs to no open window, so each notification posted with it has to be
    // ignored.
    const int stranger = 0;
    for (const char* name :
         {statora::kNotifyMenuEndTitle, statora::kNotifyWindowEnd, statora::kNotifyCloseDetails,
          statora::kNotifyNtcUpdate, statora::kNotifyWritePlist, statora::kNotifyShowWindow,
          statora::kNotifyCloseStatus, statora::kNotifyJobUpdate, statora::kNotifyJobSort, statora::kNotifyShowAlert}) {
        SCOPED_TRACE(name);
        // Copied as a string, because the later find() replaces the menus the item lives in.
        const std::string before = find("end")->title;
        center_.post(name, &stranger);
        EXPECT_TRUE(a.calls.empty());
        EXPECT_TRUE(b.calls.empty());
        EXPECT_TRUE(events_.empty());
        EXPECT_EQ(find("end")->title, before);
    }
    // Expected calls when Lab is the sender. Most notices reach Lab alone. Writing the settings
    // reaches both windows, but only Lab refreshes its jobs, and the Ntc update asks both for
    // their status.
    const struct {
        const char* name;
        std::vector<std::string> a;
        std::vector<std::string> b;
    } cases[] = {
        {statora::kNotifyCloseDetails, {}, {"close details"}},
        {statora::kNotifyWritePlist, {"write"}, {"write", "jobs"}},
        {statora::kNotifyShowWindow, {}, {"show"}},
        {statora::kNotifyCloseStatus, {}, {"close simple"}},
        {statora::kNotifyJobUpdate, {}, {"jobs"}},
        {statora::kNotifyJobSort, {}, {"sort"}},
        {statora::kNotifyNtcUpdate, {"status"}, {"status"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        a.calls.clear();
        b.calls.clear();
        center_.post(c.name, &b);
        EXPECT_EQ(a.calls, c.a);
        EXPECT_EQ(b.calls, c.b);
    }
    // A notice without a sender must leave events_ untouched, as the list below shows.
    center_.post(statora::kNotifyNtcUpdate, nullptr);
    center_.post(statora::kNotifyShowAlert, &a);
    // Destroys Office through the host's endWindow, so it comes after the last use of a.
    center_.post(statora::kNotifyWindowEnd, &a);
    EXPECT_EQ(events_, (std::vector<std::string>{"alert", "end Office"}));
    EXPECT_EQ(titles(menu(2).items), (std::vector<std::string>{"Lab", "-", "Printers"}));
}

}  // namespace
