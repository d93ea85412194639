// The how-to window against the recording views, with a printer data
// bundle holding the trouble's texts and pictures, and on the staged
// sample's jam.

#include "monitor/older/vpw_how_to_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "how_to_bundle.h"
#include "monitor/older/stm_check_status.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_zrk_status.h"
#include "monitor/older/vpw_plist.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using statora3::VPW_HowToWindow;
using statora3_test::trouble;
using Lines = std::vector<std::string>;

class HowToWindowTest : public ::testing::Test {
protected:
    // show() dereferences data_.pictures, so a test must not go on when the bundle could not be
    // made.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(data_.make(root_)); }

    void show(const _TroubleInfo* table)
    {
        window_.vpw_showWindow(
            table, &data_.strings, &*data_.pictures, [this](std::string_view name) { posted_.emplace_back(name); },
            "Office printer");
    }
    // The log lines of one view.
    Lines linesOf(const std::string& prefix)
    {
        // takeLines empties the log, so the lines of other views are lost too, and a second call
        // sees only what was logged after the first.
        Lines out;
        for (const std::string& line : views_.takeLines()) {
            if (line.starts_with(prefix)) {
                out.push_back(line);
            }
        }
        return out;
    }

    test_support::ScopedEnv lang_{"LANGUAGE", "en"};
    test_support::TempRoot root_;
    statora3_test::HowToBundle data_;
    test_support::RecordingViews views_;
    VPW_HowToWindow window_{views_};
    Lines posted_;
};

TEST_F(HowToWindowTest, AJamShowsItsPagesInOrder)
{
    // The second argument is the page count; each item then holds a picture number, a count of
    // texts and the text numbers. Page 1 joins texts 1 and 2 with picture 7. Page 2 names texts 3
    // and 5, but 5 adds nothing to the label.
    const _TroubleInfo jam = trouble(3, 2, {{1, 7, 2, {1, 2}}, {2, 8, 2, {3, 5}}});
    views_.clear();
    show(&jam);
    // The log keeps the calls in order: both buttons are switched on for each page, then the one
    // that leads nowhere goes off, back on page 1 and next on page 2.
    EXPECT_EQ(views_.takeLines(), (Lines{
                                      "window VPW_HowToWindow: title Paper jam",
                                      "label text: text Open the cover. Take the paper out.",
                                      "button back: enabled on",
                                      "button next: enabled on",
                                      "button back: enabled off",
                                      "label page: text Page 1 of 2",
                                      "image picture: image <2x1 #5d845d85>",
                                      "window VPW_HowToWindow: show",
                                  }));
    views_.click("VPW_HowToWindow/next");
    EXPECT_EQ(views_.takeLines(), (Lines{
                                      "> click next",
                                      "window VPW_HowToWindow: title Paper jam",
                                      "label text: text Close the cover.",
                                      "button back: enabled on",
                                      "button next: enabled on",
                                      "button next: enabled off",
                                      "label page: text Page 2 of 2",
                                      "image picture: image <1x1 #de8d4d85>",
                                  }));
    views_.click("VPW_HowToWindow/back");
    EXPECT_EQ(window_.currentPage(), 1);
    views_.click("VPW_HowToWindow/close");
    // Exactly one entry: turning pages posts nothing, and closing posts the notice once.
    EXPECT_EQ(posted_, Lines{"vpw_enableTroubleBtn_notify"});
}

TEST_F(HowToWindowTest, ATroubleWithoutPicturesOpensTheMessageWindow)
{
    // With no picture the message window opens in place of the page window, titled with the
    // printer's name. Of texts 2 and 9 only 2 adds words.
    const _TroubleInfo message = trouble(0, 1, {{1, 0, 2, {2, 9}}});
    views_.clear();
    show(&message);
    EXPECT_EQ(views_.takeLines(), (Lines{
                                      "window VPW_HowToMessage: title Office printer",
                                      "label message: text Take the paper out.",
                                      "window VPW_HowToMessage: show",
                                  }));
    views_.click("VPW_HowToMessage/close");
    EXPECT_EQ(posted_, Lines{"vpw_enableTroubleBtn_notify"});
}

TEST_F(HowToWindowTest, OnePageDisablesBackAndNext)
{
    // The single page is first and last at once, so both buttons go off again, next before back.
    const _TroubleInfo one = trouble(3, 1, {{1, 7, 1, {3}}});
    views_.clear();
    show(&one);
    EXPECT_EQ(linesOf("button"), (Lines{"button back: enabled on", "button next: enabled on",
                                        "button next: enabled off", "button back: enabled off"}));
}

TEST_F(HowToWindowTest, CountsPastTheTableAreLimited)
{
    // Asks for 25 pages of 9 texts, where the window takes 20 pages of 6. The items all have 1 as
    // their first field, yet the last label reads 20 of 20, so the page shown is not taken from
    // that field.
    _TroubleInfo wide = trouble(3, 25, {});
    for (_TroubleItem& item : wide.items) {
        item = {1, 7, 9, {1, 1, 1, 1, 1, 1}};
    }
    views_.clear();
    show(&wide);
    EXPECT_EQ(window_.pageCount(), 20);
    const Lines first = linesOf("label");
    ASSERT_FALSE(first.empty());
    // The blank at the end belongs to text 1 itself: it stays after the sixth copy, where a
    // separator between texts would not.
    std::string sixTimes = "label text: text ";
    for (int i = 0; i < 6; ++i) {
        sixTimes += "Open the cover. ";
    }
    EXPECT_EQ(first.front(), sixTimes);
    for (int i = 0; i < 30; ++i) {
        // Called directly, past the disabled button. From page 1, 19 calls reach page 20, and the
        // other 11 must not move on.
        window_.stm_NextBtn();
    }
    EXPECT_EQ(window_.currentPage(), 20);
    EXPECT_EQ(linesOf("label page").back(), "label page: text Page 20 of 20");
}

TEST_F(HowToWindowTest, WithoutATableThePageWindowComesForwardAsItIs)
{
    views_.clear();
    // A null table is allowed: title, texts, picture and buttons are left alone, and no message
    // window opens.
    show(nullptr);
    EXPECT_EQ(views_.takeLines(), Lines{"window VPW_HowToWindow: show"});
}

// The staged page-language sample: its status table names the jam's
// trouble, whose three pages its data bundle holds.
TEST(HowToWindowOfTheSample, AJamOpensItsPagesInOrder)
{
    // The same number stands in the bundle path below, so the two change together.
    constexpr int16_t kSample = 179;
    test_support::ScopedEnv lang{"LANGUAGE", "en"};
    test_support::TempRoot root;
    statora3::STM_Tabrix tabrix;
    tabrix.stm_Tabrix(kSample);
    ASSERT_TRUE(tabrix.stm_IsOK());
    statora3::STM_ZRKStatus zrk;
    zrk.stm_setInformation("Office", 4, &tabrix);
    statora3::VPW_Plist settings;
    settings.stm_readPlistData(&tabrix, 4, nullptr, "Office");
    statora3::STM_CheckStatus check;
    // check is given the addresses of tabrix, zrk and settings, so they are declared before it and
    // outlive it.
    check.stm_setInformation([](const char*) {}, 4, &tabrix, &zrk, &settings);
    // Written straight into the record in place of a refresh. stm_CheckStatus turns it into the
    // list of troubles, and vpw_setTroubleTable picks one before vpw_TroubleTable is asked for it;
    // with a count of 1, index 0 is the only one.
    zrk.stm_ZRKStatus()->statusCode = 4030;
    check.stm_CheckStatus(0, 0);
    ASSERT_EQ(check.vpw_TroubleCount(), 1);
    check.vpw_setTroubleTable(0);
    const _TroubleInfo* jam = check.vpw_TroubleTable();
    ASSERT_NE(jam, nullptr);

    const std::optional<platform::bundle::Bundle> data = platform::bundle::Bundle::open(
        root.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/VPWPrinterData/Printer179Data.bundle")
            .string());
    ASSERT_TRUE(data);
    const platform::locale::LocalizedStrings strings = platform::locale::LocalizedStrings::load(*data);
    platform::ui::BundleImages pictures(*data);
    test_support::RecordingViews views;
    VPW_HowToWindow window{views};
    views.clear();
    window.vpw_showWindow(
        jam, &strings, &pictures, [](std::string_view) {}, "Office printer");
    Lines pages;
    for (int page = 0; page < 3; ++page) {
        // Each pass drains the log of one page before the click fills it for the next, and no
        // click follows the third page. The filter leaves four lines a page, 12 in all, without
        // the button, click and show lines.
        for (const std::string& line : views.takeLines()) {
            if (line.starts_with("window VPW_HowToWindow: title") || line.starts_with("label") ||
                line.starts_with("image")) {
                pages.push_back(line);
            }
        }
        if (page < 2) {
            views.click("VPW_HowToWindow/next");
        }
    }
    // The label reads 1 / 3 here and Page 1 of 2 above, as its wording comes from the strings
    // handed to the window.
    EXPECT_EQ(pages,
              (Lines{
                  "window VPW_HowToWindow: title Removing jammed paper",
                  "label text: text Open the front cover.",
                  "label page: text 1 / 3",
                  "image picture: image <150x150 #4973861b>",
                  "window VPW_HowToWindow: title Removing jammed paper",
                  "label text: text Take the jammed paper out slowly with both hands. Do not touch the fuser: it "
                  "is hot.",
                  "label page: text 2 / 3",
                  "image picture: image <150x150 #9650dc16>",
                  "window VPW_HowToWindow: title Removing jammed paper",
                  "label text: text Close the front cover. Printing goes on.",
                  "label page: text 3 / 3",
                  "image picture: image <150x150 #f2f40c93>",
              }));
    EXPECT_EQ(window.currentPage(), 3);
}

}  // namespace
