// The notice settings window and its poll-interval dialog over the Qt views
// on the offscreen platform: the window without and with the order-online
// group and the interval dialog, each compared with its reviewed picture in
// screenshots/ (after a reviewed change, rerun with VORNA_UPDATE_GOLDEN=1 to
// write them anew), and a value typed into the dialog.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "fake_notice_printer.h"
#include "monitor/app/stm_notice_window.h"
#include "statora_test_util.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"

namespace {

using statora::STM_NoticeWindow;
using ui_qt_testing::application;

const char kStrings[] =
    "\"Notice\" = \"Notice Settings\";\n\"PrintMonitor\" = \"Show the print monitor\";\n"
    "\"NotifyError\" = \"Notify errors\";\n\"NotifyWarning\" = \"Notify warnings\";\n\"Sounds\" = \"Play sounds\";\n"
    "\"JobEnd\" = \"Notify the end of jobs\";\n\"Troubleshooting\" = \"Show the troubleshooting guide\";\n"
    "\"GuideFolder\" = \"Guide folder:\";\n\"UsersGuide\" = \"User's Guide\";\n\"Open\" = \"Open\";\n"
    "\"Choose\" = \"Choose...\";\n\"Interval\" = \"Poll Interval...\";\n\"OrderOnline\" = \"Order online\";\n"
    "\"OrderOnlinePopupAllParts\" = \"When every part runs low\";\n"
    "\"OrderOnlinePopupAtOneParts\" = \"When one part runs low\";\n"
    "\"OrderOnlineConnectAlert\" = \"Warn before connecting\";\n\"OK\" = \"OK\";\n\"Save\" = \"Save\";\n"
    "\"Cancel\" = \"Cancel\";\n\"Default\" = \"Default\";\n"
    "\"PDF_Description\" = \"Show the manual's page for a problem\";\n";

class NoticeQt : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.setOSVersion("10.6.8");
        kernova::resetOSVersionCache();
        strings_ = statora_test::statoraStrings(root_, kStrings);
        printer_.settings.stm_setNoticeInterval(-1);  // not set: the dialog shows the default
        printer_.settings.stm_setNoticeQGuidePath("/Library/Printers/VORNA/ZavadEduzero/Guides/C6100");
        notice_ = std::make_unique<STM_NoticeWindow>(
            application().views(), strings_,
            statora::STM_NoticeServices{[this] { ++beeps_; }, [](const std::string&) { return true; }});
        notice_->stm_addPopupList("Office Printer");
    }
    void TearDown() override
    {
        notice_.reset();
        ui_qt_testing::settle();
    }

    // Runs the window; whileShown runs once it is laid out and painted,
    // then the window is closed.
    void run(const std::function<void()>& whileShown)
    {
        application().loop().post([&] {
            ui_qt_testing::settle();
            whileShown();
            notice_->stm_isWindow()->endModal(STM_NoticeWindow::kNoticeClose);
        });
        notice_->stm_ShowWindow({&printer_}, true);
    }
    // Runs action on the main loop once ready holds: a window's modal run
    // starts after the click that opens it and ends after the one that
    // closes it. Asked every 10 ms of the loop's timers, so that a nested
    // run can end in between; at most 5 s.
    void when(std::function<bool()> ready, std::function<void()> action)
    {
        const size_t index = timers_.size();
        timers_.push_back(application().loop().startTimer(
            10, true, [this, index, ready = std::move(ready), action = std::move(action), turns = 500]() mutable {
                if (ready()) {
                    timers_[index].cancel();
                    ui_qt_testing::settle();
                    action();
                } else if (--turns == 0) {
                    timers_[index].cancel();
                    ADD_FAILURE() << "the window did not come or go";
                }
            }));
    }
    static std::string pinned(const std::string& name) { return std::string(VORNA_STATORA_SCREENSHOTS) + "/" + name; }

    test_support::TempRoot root_;
    platform::locale::LocalizedStrings strings_;
    statora_test::FakePrinter printer_;
    int beeps_ = 0;
    std::unique_ptr<STM_NoticeWindow> notice_;
    std::deque<platform::ui::Timer> timers_;
};

TEST_F(NoticeQt, TheWindowWithAndWithoutTheOrderOnlineGroup)
{
    const struct {
        int32_t orderOnline;
        const char* picture;
    } cases[] = {{0, "notice-settings.png"}, {1, "notice-settings-order-online.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        printer_.orderOnline = c.orderOnline;
        run([&] {
            const platform::ui::Element* window = ui_qt_testing::findView("notice");
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(ui_qt_testing::compareScreenshot(*window, pinned(c.picture)), "");
        });
    }
}

TEST_F(NoticeQt, TheIntervalDialogTakesATypedValueWithinTheConnectionsRange)
{
    const auto intervalShown = [] { return ui_qt_testing::findView("interval") != nullptr; };
    application().loop().post([&] {
        ui_qt_testing::settle();
        when(intervalShown, [&] {
            const platform::ui::Element* dialog = ui_qt_testing::findView("interval");
            EXPECT_EQ(ui_qt_testing::compareScreenshot(*dialog, pinned("notice-interval.png")), "");
            const auto* field =
                dynamic_cast<const platform::ui::TextField*>(ui_qt_testing::findView("interval", "value"));
            ASSERT_NE(field, nullptr);
            // USB: 6 to 60 s; 5 shows 6 with a beep, 20 is taken.
            EXPECT_TRUE(ui_qt_testing::typeText(*field, "5"));
            EXPECT_EQ(field->text(), "6");
            EXPECT_EQ(beeps_, 1);
            EXPECT_TRUE(ui_qt_testing::typeText(*field, "20", false));
            // Then the notice window saves and closes (its own "ok" shares
            // the dialog's name: the dialog is its child).
            when([] { return ui_qt_testing::findView("interval") == nullptr; },
                 [] {
                     EXPECT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("notice", "save")));
                     EXPECT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("notice", "close")));
                 });
            EXPECT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("interval", "ok")));
        });
        EXPECT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("notice", "intervalButton")));
    });
    EXPECT_EQ(notice_->stm_ShowWindow({&printer_}, true), STM_NoticeWindow::kNoticeClose);
    EXPECT_EQ(printer_.settings.stm_NoticeInterval(), 20);
}

}  // namespace
