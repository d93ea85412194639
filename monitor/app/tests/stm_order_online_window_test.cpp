// The order-online window and the toner-collection panel on the recording
// views over the sample model: the rows, the text, the popup box, the
// order button with its warning and the sites opened.

#include "monitor/app/stm_order_online_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "fake_menu_window.h"
#include "statora_test_util.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using statora::STM_OrderOnlineWindow;
using statora::STM_URLManager;

constexpr int32_t kSample = 197;

// The settings are read from the loaded model, then window() builds the window under test over
// them. Clicks go through views_, addresses meant for the browser land in opened_, and calls to
// the status window are kept by status_window_.
class OrderOnlineWindowTest : public ::testing::Test {
protected:
    OrderOnlineWindowTest()
    {
        root_.setOSVersion("10.9.5");
        kernova::resetOSVersionCache();
        tabrix_.stm_Tabrix(kSample);
        EXPECT_TRUE(tabrix_.stm_IsOK());
        settings_.stm_readPlistData(&tabrix_, 1, 0, "Queue", "Office");
    }
    ~OrderOnlineWindowTest() override { kernova::resetOSVersionCache(); }

    // Call this after storing the settings a test needs, since the boxes are already set from them
    // when it returns, even without a show. The model, settings and part numbers are handed over
    // before initWithPrinterName, and the printer's name ends up in the outline text.
    STM_OrderOnlineWindow& window(const char* strings = "")
    {
        strings_ = statora_test::statoraStrings(root_, strings);
        window_ = std::make_unique<STM_OrderOnlineWindow>(
            views_, strings_, urls_, [this](const std::string& address) { opened_.push_back(address); });
        window_->stm_setinfomation(status_window_, tabrix_, status_, partNumber_, settings_, center_);
        window_->initWithPrinterName("Office");
        return *window_;
    }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    statora::STM_Tabrix tabrix_;
    statora::STM_ZRKStatus status_;
    statora::STM_Plist settings_;
    statora_test::FakeWindow status_window_{3, "Office"};
    platform::ui::NotificationCenter center_;
    test_support::RecordingViews views_;
    platform::locale::LocalizedStrings strings_;
    // Answers a request with an address that ends in its PRN value, so tests can recognize it by
    // its beginning. The request must hold PRN as a string. The released pointer leaves the
    // receiver to free the value.
    STM_URLManager urls_{[](platform::cf::Value* request) {
        return std::make_unique<platform::cf::Value>("https://order.example/" + *request->find("PRN")->asString())
            .release();
    }};
    // Cuts the 22 characters of "VPST_SUPPLIES_MODELID_" off the key, so the black toner becomes
    // "P-KTONER". A key shorter than that would make substr throw. The oil roller gets "none",
    // which the window takes as having no part number.
    STM_OrderOnlineWindow::PartNumber partNumber_ = [](std::string_view key) {
        return key == "VPST_SUPPLIES_MODELID_OILROLL" ? std::string("none") : "P-" + std::string(key.substr(22));
    };
    std::vector<std::string> opened_;
    std::unique_ptr<STM_OrderOnlineWindow> window_;
};

TEST_F(OrderOnlineWindowTest, RowsTextAndBoxesComeFromTheModelAndTheSettings)
{
    settings_.stm_setOrderOnline_PopupAtOneParts(1);
    settings_.stm_setOrderOnline_ConnectAlert(0);
    STM_OrderOnlineWindow& order = window("\"OrderOnlineOutline\" = \"Order supplies for ^0 here.\";\n"
                                          "\"VPST_SUPPLIES_MODELID_KTONER\" = \"Black toner\";");
    ASSERT_GE(order.numberOfRowsInTableView(), 2);
    EXPECT_EQ(order.objectValue("partsName", 0), "Black toner");
    EXPECT_EQ(order.objectValue("partsNumber", 0), "P-KTONER");
    // An unknown column gives an empty text, and so does the row just past the end on the next
    // line.
    EXPECT_EQ(order.objectValue("other", 0), "");
    EXPECT_EQ(order.objectValue("partsName", order.numberOfRowsInTableView()), "");
    // The oil roller has no part number: no row.
    for (int row = 0; row < order.numberOfRowsInTableView(); ++row) {
        // No string is given for the oil roller, so a row for it would show the key itself, which
        // is what the loop looks for.
        EXPECT_NE(order.objectValue("partsName", row), "VPST_SUPPLIES_MODELID_OILROLL");
    }
    EXPECT_EQ(views_.find<platform::ui::TableView>("items")->rowCount(), order.numberOfRowsInTableView());
    EXPECT_EQ(statora_test::lastLineWith(views_, "label outline: text"),
              "label outline: text Order supplies for Office here.");
    EXPECT_TRUE(views_.find<platform::ui::CheckBox>("popupOrder")->isChecked());
    EXPECT_FALSE(views_.find<platform::ui::CheckBox>("connectAlert")->isChecked());
}

// The popup box has no OK to wait for: a click changes the setting at once, and the reset clears
// the setting and the box together.
TEST_F(OrderOnlineWindowTest, ThePopupBoxIsStoredAtOnceAndResetClearsIt)
{
    settings_.stm_setOrderOnline_PopupAtOneParts(0);
    STM_OrderOnlineWindow& order = window();
    order.showOrderWindow();
    views_.click("popupOrder");
    EXPECT_EQ(settings_.stm_OrderOnline_PopupAtOneParts(), 1);
    order.resetPopupBehavior();
    EXPECT_EQ(settings_.stm_OrderOnline_PopupAtOneParts(), 0);
    EXPECT_FALSE(views_.find<platform::ui::CheckBox>("popupOrder")->isChecked());
    // Shown again while visible: the box is left as it is.
    settings_.stm_setOrderOnline_PopupAtOneParts(1);
    // The setting was changed behind the window's back, so an unchecked box proves that a second
    // show does not load it again. showOrderWindow_Action does load it, and the box turns on.
    order.showOrderWindow();
    EXPECT_FALSE(views_.find<platform::ui::CheckBox>("popupOrder")->isChecked());
    order.showOrderWindow_Action();
    EXPECT_TRUE(views_.find<platform::ui::CheckBox>("popupOrder")->isChecked());
    views_.click("closeOrder");
    EXPECT_EQ(statora_test::lastLineWith(views_, "window order: "), "window order: hide");
}

TEST_F(OrderOnlineWindowTest, TheWarningComesBeforeTheBrowserUntilTurnedOffAndIsStoredOnlyOnAccept)
{
    settings_.stm_setOrderOnline_ConnectAlert(0);
    STM_OrderOnlineWindow& order = window();
    // A model whose order-online value is 2 gets its site from the urls_ callback, others from
    // makeURL directly. Only the beginning is compared below, as the opened address may go on
    // after it.
    const std::string site =
        tabrix_.stm_OrderOnline() == 2 ? "https://order.example/" : *urls_.makeURL("OrderOnline", "");
    order.showOrderWindow();
    // The warning runs inside the click on orderOnline, so its script has to be set first. Its box
    // is ticked and then cancelled, which must neither open a site nor store the tick.
    views_.whileModal("connectWarning", [&] {
        views_.click("connectAlert");
        views_.click("cancelConnect");
    });
    views_.click("orderOnline");
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(settings_.stm_OrderOnline_ConnectAlert(), 0);

    views_.whileModal("connectWarning", [&] {
        // The box starts unchecked again: the tick from the cancelled warning was not carried
        // over.
        EXPECT_FALSE(views_.find<platform::ui::CheckBox>("connectAlert")->isChecked());
        views_.click("connectAlert");
        views_.click("accept");
    });
    views_.click("orderOnline");
    EXPECT_EQ(settings_.stm_OrderOnline_ConnectAlert(), 1);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_TRUE(opened_[0].starts_with(site)) << opened_[0];

    // Turned off: straight to the browser.
    views_.click("orderOnline");
    // The stored 1 means that the warning is skipped, so this click needs no script and adds the
    // second address directly.
    EXPECT_EQ(opened_.size(), 2u);
}

TEST_F(OrderOnlineWindowTest, WithoutAuthorityTheWarningsBoxIsDisabledButTheWarningShows)
{
    root_.setOSVersion("10.6.8");
    kernova::resetOSVersionCache();
    // The disabled box can be seen only by a user without authority. Where the check succeeds, the
    // test is skipped rather than failed. The older system version is set first so that the check
    // is made under it.
    if (statora::STM_Plist::stm_checkAuthority()) {
        GTEST_SKIP() << "the machine-wide folder is writable here";
    }
    settings_.stm_setOrderOnline_ConnectAlert(0);
    window().showOrderWindow();
    views_.whileModal("connectWarning", [&] {
        EXPECT_EQ(statora_test::lastLineWith(views_, "checkbox connectAlert: enabled"),
                  "checkbox connectAlert: enabled off");
        views_.click("cancelConnect");
    });
    views_.click("orderOnline");
}

TEST_F(OrderOnlineWindowTest, ThePartsButtonTurnsTheStatusWindowToItsConsumables)
{
    std::vector<const void*> shown;
    auto registration =
        center_.addObserver(statora::kNotifyShowWindow, [&](const void* object) { shown.push_back(object); });
    window().showOrderWindow();
    views_.click("showParts");
    EXPECT_EQ(status_window_.calls, std::vector<std::string>{"tab 2"});
    // The observer receives a plain void pointer, so the expected address is taken after the cast
    // to STM_MenuWindow. The address of the derived object could differ from that of its base.
    EXPECT_EQ(shown, std::vector<const void*>{static_cast<statora::STM_MenuWindow*>(&status_window_)});
}

TEST_F(OrderOnlineWindowTest, TheTonerPanelOpensTheGuidanceSiteAndCloses)
{
    statora::STM_TonerCollectGuidancePanel panel(views_, strings_, urls_,
                                                 [this](const std::string& address) { opened_.push_back(address); });
    panel.showPanel();
    views_.click("closePanel");
    EXPECT_TRUE(opened_.empty());
    // The panel can be shown again after being closed, and closing it opened nothing. Asking for
    // the guidance opens exactly one address and then hides the panel.
    panel.showPanel();
    views_.click("showGuidance");
    EXPECT_EQ(opened_, std::vector<std::string>{*urls_.makeURL("TonerCollectGuidance", "")});
    EXPECT_EQ(statora_test::lastLineWith(views_, "window tonerGuidance: "), "window tonerGuidance: hide");
}

}  // namespace
