// The how-to window against the recording views, with a printer data
// bundle holding the trouble's texts and pictures.

#include "monitor/older/vpw_how_to_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "how_to_bundle.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using statora3::VPW_HowToWindow;
using statora3_test::trouble;
using Lines = std::vector<std::string>;

class HowToWindowTest : public ::testing::Test {
protected:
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
    const _TroubleInfo jam = trouble(3, 2, {{1, 7, 2, {1, 2}}, {2, 8, 2, {3, 5}}});
    views_.clear();
    show(&jam);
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
    EXPECT_EQ(posted_, Lines{"vpw_enableTroubleBtn_notify"});
}

TEST_F(HowToWindowTest, ATroubleWithoutPicturesOpensTheMessageWindow)
{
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
    const _TroubleInfo one = trouble(3, 1, {{1, 7, 1, {3}}});
    views_.clear();
    show(&one);
    EXPECT_EQ(linesOf("button"), (Lines{"button back: enabled on", "button next: enabled on",
                                        "button next: enabled off", "button back: enabled off"}));
}

TEST_F(HowToWindowTest, CountsPastTheTableAreLimited)
{
    _TroubleInfo wide = trouble(3, 25, {});
    for (_TroubleItem& item : wide.items) {
        item = {1, 7, 9, {1, 1, 1, 1, 1, 1}};
    }
    views_.clear();
    show(&wide);
    EXPECT_EQ(window_.pageCount(), 20);
    const Lines first = linesOf("label");
    ASSERT_FALSE(first.empty());
    std::string sixTimes = "label text: text ";
    for (int i = 0; i < 6; ++i) {
        sixTimes += "Open the cover. ";
    }
    EXPECT_EQ(first.front(), sixTimes);
    for (int i = 0; i < 30; ++i) {
        window_.stm_NextBtn();
    }
    EXPECT_EQ(window_.currentPage(), 20);
    EXPECT_EQ(linesOf("label page").back(), "label page: text Page 20 of 20");
}

TEST_F(HowToWindowTest, WithoutATableThePageWindowComesForwardAsItIs)
{
    views_.clear();
    show(nullptr);
    EXPECT_EQ(views_.takeLines(), Lines{"window VPW_HowToWindow: show"});
}

}  // namespace
