// The colour pane with its colour-correction host over the reference
// model's variants, on the recording views.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialog/model/pref_access.h"
#include "dialog/panes/pane_registry.h"
#include "dialog/panes/pde_color_view.h"
#include "model_fixture.h"
#include "test_support/recording_preview.h"
#include "test_support/recording_views.h"
#include "view_lookups.h"

namespace dialog::panes {
namespace {

using platform::cf::Value;
using Lines = std::vector<std::string>;

// Builds the colour pane for one model variant at a time and checks it through the log of the
// recording views. Each test hands make the model keys to change and the choices to store first;
// make then creates the model, the store, the hub and the tab view, in that order, and finds the
// pane. Tests read back the last logged state of a control, the sub-pane shown or a stored choice.
// The log and the pane pointer outlive one build, so a test that calls make in a loop clears both
// before each round and drops the tab view after it.
constexpr int32_t kVariant = 5113;

class ColourPane : public ::testing::Test {
protected:
    // Model keys go in when the model is created and choices before the views exist, so the first
    // layout already reflects both. It returns void because the fatal ASSERT macros need that;
    // results are left in the members.
    void make(platform::cf::Dict changes, const std::map<std::string, std::string>& before = {})
    {
        model_ = harness_.createModel(kVariant, changes);
        ASSERT_NE(model_, nullptr);
        if (appColourMatching_) {
            harness_.host().settings()->setValue("AP_ColorMatchingMode", Value("AP_ApplicationColorMatching"));
        }
        // A map iterates in key order, not in the order a test writes: KlxpageColorCorrection is
        // stored before KlxpageColorMode even when the mode is listed first.
        for (const auto& [keyword, choice] : before) {
            model_->setObjectForDataDict(choice, keyword);
        }
        store_ = std::make_unique<model::PDEPrefAccess>(2, "Model", "Queue", dialog_test::kReferenceModel);
        hub_ = std::make_unique<shell::PDEBase>(*model_, *store_);
        tabView_ = PDETabView::initWithUIManager(
            *hub_, {views_, standardLayouts(), registry_, test_support::RecordingPreview::maker(preview_)});
        // Stops at the first colour pane. The search runs only while pane_ is null, so a pointer
        // left from an earlier round would skip it and stay stale.
        for (size_t i = 0; i < tabView_->paneCount() && pane_ == nullptr; ++i) {
            pane_ = dynamic_cast<PDEColorView*>(tabView_->pane(i));
        }
        ASSERT_NE(pane_, nullptr);
        ASSERT_NE(pane_->advancedSetting(), nullptr);
        // As the dialog's hub does once the panes are built.
        tabView_->setupControlRange();
        tabView_->updateUI();
    }
    // Gives "(none)" for a keyword without a choice, which keeps a missing value distinct from an
    // empty one in a failure message.
    std::string choice(std::string_view keyword) const { return model_->choiceFromKeyword(keyword).value_or("(none)"); }
    // The last "on" or "off" the views logged for the state of the
    // control ("popup ColorCorrection: hidden"); "" when never set.
    std::string last(const std::string& prefix) const
    {
        std::string state;
        for (const std::string& line : views_.lines()) {
            // The added space ends the state name. For "popup ColorCorrection: hidden" the line
            // "popup ColorCorrection: hidden on" matches, and skipping the prefix plus one
            // character leaves "on". Later matches overwrite earlier ones.
            if (line.starts_with(prefix + " ")) {
                state = line.substr(prefix.size() + 1);
            }
        }
        return state;
    }

    dialog_test::ModelHarness harness_;
    test_support::RecordingViews views_;
    std::shared_ptr<Lines> preview_ = std::make_shared<Lines>();
    PaneRegistry registry_{{PaneKind::Colour, [](PDETabView& t) { return std::make_unique<PDEColorView>(t); }}};
    // Members are destroyed in reverse order, so the tab view goes first, then the hub, the store
    // and the model it was built on, and the views last.
    std::unique_ptr<model::PDEDataManager> model_;
    std::unique_ptr<model::PDEPrefAccess> store_;
    std::unique_ptr<shell::PDEBase> hub_;
    std::unique_ptr<PDETabView> tabView_;
    // Not owned: it points into tabView_ and dangles once that is reset.
    PDEColorView* pane_ = nullptr;
    // Read only inside make, so a test must set it before the call.
    bool appColourMatching_ = false;
};

TEST_F(ColourPane, AMonochromeModelShowsTheGraphicsModeWithoutModeRowOrCorrectionPopup)
{
    struct Case {
        int hostBased, s04;
        size_t subPanes;
    };
    // Kind 6 (monochrome host-based S04) also holds the colour adjustment.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 2}}) {
        SCOPED_TRACE(c.s04);
        // last searches the whole log, so an "on" from the previous round would otherwise satisfy
        // this one.
        views_.clear();
        pane_ = nullptr;
        make({{"ColorPrinter", Value(0)}, {"HostbasedPrinter", Value(c.hostBased)}, {"S04Printer", Value(c.s04)}},
             {{"KlxpageColorMode", "0"}, {"KlxpagePrintingMode", "3"}});
        EXPECT_EQ(last("radio ColorMode: hidden"), "on");
        EXPECT_EQ(last("label ColorModeText: hidden"), "on");
        EXPECT_EQ(last("popup ColorCorrection: hidden"), "on");
        EXPECT_EQ(pane_->advancedSetting()->subPaneCount(), c.subPanes);
        // Index 0 is expected even with two sub-panes: printing mode 3 keeps the kind 6 model on
        // the first, while mode 2 in the kind 6 test below leads to index 1.
        EXPECT_EQ(pane_->advancedSetting()->shownSubPane(), 0U);
        // The next make replaces the model first, so the tab view built on the old one has to go
        // before that.
        tabView_.reset();
    }
}

TEST_F(ColourPane, TheDisclosureButtonClosesAndOpensTheAdvancedArea)
{
    make({{"ColorPrinter", Value(1)}});
    EXPECT_TRUE(views_.find<platform::ui::CheckBox>("AdvancedButton")->isChecked());
    // Compares against "on" rather than for "off", because a box that starts out visible may have
    // no logged state, and last then returns "".
    EXPECT_NE(last("box AdvancedView: hidden"), "on");
    views_.click("AdvancedButton");
    EXPECT_EQ(last("box AdvancedView: hidden"), "on");
    views_.click("AdvancedButton");
    EXPECT_EQ(last("box AdvancedView: hidden"), "off");
}

TEST_F(ColourPane, PhotoCorrectionWithoutThePhotoSubPaneFallsBackToTheColourAdjustment)
{
    // Correction 2 selects the photo sub-pane, but with QWDVersion 0 only two sub-panes are built.
    // The pane must then show index 1, the colour adjustment, and keep the popup visible.
    make({{"ColorPrinter", Value(1)}, {"QWDVersion", Value(0)}},
         {{"KlxpageColorMode", "1"}, {"KlxpageColorCorrection", "2"}});
    EXPECT_EQ(pane_->advancedSetting()->subPaneCount(), 2U);
    EXPECT_EQ(pane_->advancedSetting()->shownSubPane(), 1U);
    EXPECT_NE(last("popup ColorCorrection: hidden"), "on");
}

TEST_F(ColourPane, ATuningSliderStoresAndEchoesWithoutRefreshingOtherPanes)
{
    make({{"ColorPrinter", Value(1)}}, {{"KlxpageColorMode", "1"}, {"KlxpageColorCorrection", "1"}});
    // Drops the lines logged while building, so what remains comes from the slider move alone.
    views_.clear();
    views_.slide("CyanSlider", 7);
    EXPECT_EQ(choice("KlxpageCyan"), "7");
    EXPECT_EQ(views_.find<platform::ui::TextField>("CyanTextBox")->text(), "7");
    // Only the slider and its box were touched.
    for (const std::string& line : views_.lines()) {
        // The substring covers both CyanSlider and CyanTextBox; a line for another control means
        // the move refreshed more than its own pair.
        EXPECT_TRUE(line.find("Cyan") != std::string::npos) << line;
    }
}

TEST_F(ColourPane, ChangingTheColourModeReappliesThePresetAndRefreshes)
{
    make({{"ColorPrinter", Value(1)}}, {{"KlxpageColorMode", "1"}});
    std::string mono;
    // choose takes the title the user sees, so the title of the item that represents "0" is looked
    // up rather than written out here.
    for (const auto& item : views_.find<platform::ui::RadioGroup>("ColorMode")->items()) {
        if (item.represented == "0") {
            mono = item.title;
        }
    }
    ASSERT_FALSE(mono.empty());
    views_.choose("ColorMode", mono);
    EXPECT_EQ(choice("KlxpageColorMode"), "0");
    // From colour mode 1 to 0 the pane must switch to the first sub-pane and hide the correction
    // popup.
    EXPECT_EQ(pane_->advancedSetting()->shownSubPane(), 0U);
    EXPECT_EQ(last("popup ColorCorrection: hidden"), "on");
}

TEST_F(ColourPane, ApplicationColourMatchingDisablesTheCorrectionAndEveryAdjustment)
{
    appColourMatching_ = true;
    make({{"ColorPrinter", Value(1)}}, {{"KlxpageColorMode", "1"}, {"KlxpageColorCorrection", "1"}});
    for (const char* control :
         {"popup ColorCorrection", "popup GammaRevision", "label GammaRevisionTitle", "popup MatchingMethod",
          "slider BrightnessSlider", "field ContrastTextBox", "slider CyanSlider", "image YellowIcon"}) {
        SCOPED_TRACE(control);
        // Requires an explicit "off": a control whose enabled state was never logged yields "" and
        // fails.
        EXPECT_EQ(last(std::string(control) + ": enabled"), "off");
    }
}

TEST_F(ColourPane, BitmapPrintingDisablesOnlyThePhotoCorrectionItem)
{
    make({{"ColorPrinter", Value(1)}, {"QWDVersion", Value(1)}},
         {{"KlxpageColorMode", "1"}, {"KlxpagePrintingMode", "4"}, {"KlxpageColorCorrection", "1"}});
    const auto* photo = popupItem(views_, "ColorCorrection", "2");
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(photo->enabled);
    // The other half of the rule: with printing mode 4, item "2" is disabled and each other item
    // must stay selectable.
    for (const auto& item : views_.find<platform::ui::Popup>("ColorCorrection")->items()) {
        if (item.represented != "2") {
            EXPECT_TRUE(item.enabled) << item.represented;
        }
    }
}

TEST_F(ColourPane, TheTuningValuesResetUnlessCorrectionOneWithAnotherMethod)
{
    struct Case {
        const char* correction;
        const char* method;
        bool kept;
    };
    // Cyan starts at 7 in each round. Correction 1 with method 1 keeps it; method 5 resets it, and
    // so does correction 0 even with method 1.
    for (const Case& c : {Case{"1", "1", true}, Case{"1", "5", false}, Case{"0", "1", false}}) {
        SCOPED_TRACE(std::string(c.correction) + "/" + c.method);
        views_.clear();
        pane_ = nullptr;
        make({{"ColorPrinter", Value(1)}, {"IsColorTuningResetMode", Value(1)}},
             {{"KlxpageColorMode", "1"},
              {"KlxpageColorCorrection", c.correction},
              {"KlxpageMatchingMethod", c.method},
              {"KlxpageCyan", "7"}});
        // Checks only whether the 7 survived, not which value a reset writes; the streamed choice
        // shows that value on failure.
        EXPECT_EQ(choice("KlxpageCyan") == "7", c.kept) << choice("KlxpageCyan");
        tabView_.reset();
    }
}

TEST_F(ColourPane, KindSixInAdvancedModeShowsTheAdjustmentWithGammaBrightnessAndContrastOnly)
{
    make({{"ColorPrinter", Value(0)}, {"HostbasedPrinter", Value(1)}, {"S04Printer", Value(1)}},
         {{"KlxpageColorMode", "0"}, {"KlxpagePrintingMode", "2"}});
    // A precondition: the expectations below hold only when printing mode 2 puts this model into
    // advanced mode.
    ASSERT_TRUE(model_->isAdvancedSettingMode());
    EXPECT_EQ(pane_->advancedSetting()->shownSubPane(), 1U);
    // The correction popup stays visible but disabled here, unlike in printing mode 3, where it is
    // hidden.
    EXPECT_EQ(last("popup ColorCorrection: enabled"), "off");
    EXPECT_NE(last("popup ColorCorrection: hidden"), "on");
    EXPECT_NE(last("popup GammaRevision: hidden"), "on");
    for (const char* control : {"popup MatchingMethod", "slider ChromaSlider", "slider CyanSlider",
                                "field MagentaTextBox", "image YellowIcon"}) {
        SCOPED_TRACE(control);
        EXPECT_EQ(last(std::string(control) + ": hidden"), "on");
    }
    EXPECT_NE(last("slider BrightnessSlider: hidden"), "on");
    EXPECT_NE(last("slider ContrastSlider: hidden"), "on");
}

TEST_F(ColourPane, TheGraphicsModeFollowsModeResolutionAndKind)
{
    struct Case {
        int hostBased;
        const char* mode;
        const char* resolution;
        const char* imageAdjust;  // enabled state
        const char* quality;      // hidden state on kind 4, enabled state otherwise
        bool pgiEnabled;
    };
    // Without host-based printing, mode 1 turns the two adjust sliders and Quality off; mode 3
    // turns them all on; mode 2 at resolution 3 keeps the adjust sliders but disables Quality and
    // item "3" of the graphics mode.
    const Case cases[] = {
        {0, "1", "2", "off", "off", true},
        {0, "3", "2", "on", "on", true},
        {0, "2", "3", "on", "off", false},
        {1, "3", "2", "on", "on", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.resolution + "/" + std::to_string(c.hostBased));
        views_.clear();
        pane_ = nullptr;
        make({{"ColorPrinter", Value(0)}, {"HostbasedPrinter", Value(c.hostBased)}, {"AvoidMemorySupport", Value(0)}},
             {{"KlxpageColorMode", "0"}, {"KlxpageModeMono", c.mode}, {"KlxpageResolution", c.resolution}});
        EXPECT_EQ(last("slider ImageAdjust: enabled"), c.imageAdjust);
        EXPECT_EQ(last("slider BrightnessAdjust: enabled"), c.imageAdjust);
        // The same column is read in two ways: "on" in the second row means Quality is enabled,
        // while "on" in the host-based row means it is hidden.
        EXPECT_EQ(last(c.hostBased != 0 ? "slider Quality: hidden" : "slider Quality: enabled"), c.quality);
        bool pgi = false;
        for (const auto& item : views_.find<platform::ui::RadioGroup>("GraphicsMode")->items()) {
            // True only if item "3" is both present and enabled, so a missing item counts as
            // disabled.
            pgi = pgi || (item.represented == "3" && item.enabled);
        }
        EXPECT_EQ(pgi, c.pgiEnabled);
        tabView_.reset();
    }
}

}  // namespace
}  // namespace dialog::panes
