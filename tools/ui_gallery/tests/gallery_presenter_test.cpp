// The gallery's presenter on the recording views: one session touching
// every view kind, pinned as a reviewed log.

#include "gallery_presenter.h"

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"

namespace gallery {
namespace {

constexpr uint64_t kBound = 10000;  // real milliseconds the worker's answer may take at most

// Members initialise in declaration order: the clock before the scope that installs it, LANGUAGE
// before the strings load, and the bundle before the strings and images made from it.
class GalleryPresenterTest : public ::testing::Test {
protected:
    platform::core::SimulatedClock clock_{0};
    platform::core::ScopedClock scoped_{clock_};
    test_support::ScopedEnv language_{"LANGUAGE", "en"};
    std::optional<platform::bundle::Bundle> bundle_ = platform::bundle::Bundle::open(VORNA_GALLERY_BUNDLE);
    platform::locale::LocalizedStrings strings_ = platform::locale::LocalizedStrings::load(*bundle_);
    ui::BundleImages images_{*bundle_};
    ui::MainLoop loop_;
    test_support::RecordingViews views_;
    std::vector<int> quits_;
};

TEST_F(GalleryPresenterTest, ASessionTouchingEveryKindMatchesItsReviewedLog)
{
    // Exit codes go into a list, so the check at the end sees both how often quit ran and with
    // what.
    GalleryPresenter gallery(views_, loop_, strings_, images_, [this](int code) { quits_.push_back(code); });
    views_.choose("Paper", "A5");
    views_.choose("Mode", "Black and white");
    views_.slide("Brightness", 5);
    views_.step("CopiesStepper", 2);
    views_.type("Copies", "12");
    views_.type("Copies", "");  // nothing typed: the stepper's number comes back
    views_.type("JobName", "Quarterly");
    views_.type("Password", "s3cret");
    views_.click("Duplex");
    views_.click("Apply", ui::Modifier::Alt);
    views_.choose("Tabs", "Jobs");
    views_.sortBy("Jobs", "no", ui::SortOrder::Ascending);
    views_.sortBy("Jobs", "document", ui::SortOrder::Descending);
    views_.selectRows("Jobs", {0});
    views_.choose("Tabs", "Pictures");
    // The answer is set up before the menu choice that raises the alert; true is the "do not ask
    // again" tick, which the second choice relies on.
    views_.answerAlert("StopAlert", 1, true);
    views_.chooseMenu("Menus", "alert");
    views_.chooseMenu("Menus", "alert");  // suppressed: answered without asking
    views_.answerFileChooser("Open", "/home/user/report.pdf");
    views_.chooseMenu("Menus", "open");
    // Handed over ahead of the menu choice that opens the sheet, since these steps must run while
    // it is modal.
    views_.whileModal("TraySheet", [this] {
        views_.choose("Trays", "Lower tray");
        views_.click("SheetOK");
    });
    views_.chooseMenu("Menus", "sheet");
    views_.chooseMenu("Menus", "notify");
    views_.chooseTrayItem("Tray", "printer:P2");
    views_.chooseMenu("Menus", "progress");
    // The worker's answer arrives through the loop, so wait for it and run it before closing, or
    // the log would lack it.
    ASSERT_TRUE(loop_.waitForWork(kBound));
    loop_.runPending();
    views_.close("Gallery");
    EXPECT_EQ(quits_, std::vector<int>{0});
    // Compared while the presenter still lives, so nothing its destructor does can show in this
    // text.
    test_support::expectReviewedLog(views_.text(), std::string(VORNA_GALLERY_TESTS) + "/gallery.log");
}

}  // namespace
}  // namespace gallery
