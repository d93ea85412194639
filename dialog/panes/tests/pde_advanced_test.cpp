// The basic pane's advanced settings sheet over the reference model's
// variants, on the recording views, with scripted alert answers.

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialog/model/pref_access.h"
#include "dialog/panes/pane_registry.h"
#include "dialog/panes/pde_advanced.h"
#include "model_fixture.h"
#include "test_support/recording_preview.h"
#include "test_support/recording_views.h"
#include "view_lookups.h"

namespace dialog::panes {
namespace {

using platform::cf::Dict;
using platform::cf::Value;
using Lines = std::vector<std::string>;
using Choices = std::map<std::string, std::string>;

// Drives the advanced sheet through recorded views and compares what the model stores, what the
// controls show and which alerts were raised. The fixture's make builds a model variant, stores
// starting choices, creates the tab view and runs setupControlRange and then updateUI. A test then
// picks popup items, clicks boxes or writes to the model directly; after a direct write it calls
// updateUI before looking at the result.
constexpr int32_t kVariant = 5111;

// Member order carries the lifetimes: the tab view is built on the hub, and the hub on the model
// and the store. tabView_ is therefore declared last and destroyed first, while the harness and
// views outlive them all.
class AdvancedSheet : public ::testing::Test {
protected:
    // The tab view with the basic pane and its sub-panes over the variant,
    // with the choices stored first.
    void make(const Dict& changes, const Choices& before = {}, int32_t id = kVariant, std::string ppd = {})
    {
        // Tests call make several times, so the old tab view is destroyed before its views are
        // cleared and its model is replaced.
        tabView_.reset();
        views_.clear();
        model_ = harness_.createModel(id, changes, std::move(ppd));
        ASSERT_NE(model_, nullptr);
        for (const auto& [keyword, choice] : before) {
            // Stored before the tab view exists, so set-up already works with these choices. It
            // may still change them: setupControlRange puts KlxpageStaplePos back to its default,
            // so a staple position has to be chosen after make.
            model_->setObjectForDataDict(choice, keyword);
        }
        store_ = std::make_unique<model::PDEPrefAccess>(2, "Model", "Queue", dialog_test::kReferenceModel);
        hub_ = std::make_unique<shell::PDEBase>(*model_, *store_);
        tabView_ = PDETabView::initWithUIManager(
            *hub_, {views_, layouts_, registry_, test_support::RecordingPreview::maker(preview_)});
        ASSERT_TRUE(views_.has("PDEAdvanced"));
        tabView_->setupControlRange();
        tabView_->updateUI();
        // Drops the alerts raised during set-up, so alerts() lists just what the test itself
        // causes.
        harness_.alerts().shown.clear();
    }
    // A missing choice reads as "(none)" while the tests read a missing default as "?", so two
    // absent values do not compare equal.
    std::string choice(std::string_view keyword) const { return model_->choiceFromKeyword(keyword).value_or("(none)"); }
    std::vector<int32_t> alerts() { return harness_.alerts().numbers(); }
    // The last state the views logged for the control ("popup StaplePos:
    // hidden" gives "on" or "off"); "" when never set.
    std::string last(const std::string& prefix) const
    {
        std::string state;
        for (const std::string& line : views_.lines()) {
            // Lines are read in order, so the latest match wins. For the prefix "popup StaplePos:
            // hidden", the line "popup StaplePos: hidden on" leaves "on".
            if (line.starts_with(prefix + " ")) {
                state = line.substr(prefix.size() + 1);
            }
        }
        return state;
    }
    // A control with no logged state gives an empty string and so counts as shown; disabled
    // likewise takes it as enabled.
    bool hidden(const std::string& control) const { return last(control + ": hidden") == "on"; }
    bool disabled(const std::string& control) const { return last(control + ": enabled") == "off"; }
    bool checked(std::string_view box) { return views_.find<platform::ui::CheckBox>(box)->isChecked(); }
    void choose(std::string_view popup, std::string_view value)
    {
        views_.choose(popup, itemTitle(views_, popup, value));
    }

    dialog_test::ModelHarness harness_;
    test_support::RecordingViews views_;
    std::shared_ptr<Lines> preview_ = std::make_shared<Lines>();
    // The sheet's layout with a panel-priority box, which the standard one
    // leaves to the extended pane.
    std::vector<std::unique_ptr<platform::ui::Box>> sheets_;
    // Not owned; set whenever the layout builder below runs, so it points at the sheet built last.
    PDEAdvanced* sheet_ = nullptr;
    // Replaces just the PDEAdvanced entry of the standard table. The builder runs the standard
    // layout first, then adds one check box and fills its outlet, so the sheet has a
    // panel-priority control to show or hide.
    LayoutTable layouts_ = [this] {
        LayoutTable table = standardLayouts();
        table.insert_or_assign("PDEAdvanced", [this](platform::ui::ViewFactory& views, PDENibControl& owner) {
            auto& sheet = dynamic_cast<PDEAdvanced&>(owner);
            sheet_ = &sheet;
            // The column below receives a plain pointer, so sheets_ must own the standard box
            // beyond this call. Boxes from earlier make calls stay here until the fixture ends.
            sheets_.push_back(advancedLayout()(views, owner));
            sheet.outlets().iPanelPriority = views.checkBox("SheetPanelPriority", sheet.checkBoxListener());
            auto view = views.box("SheetWithPanelPriority", platform::ui::BoxStyle::Plain);
            view->setContent(platform::ui::column({sheets_.back().get(), sheet.outlets().iPanelPriority}));
            return view;
        });
        return table;
    }();
    PaneRegistry registry_{
        {PaneKind::Basic, [](PDETabView& t) { return std::make_unique<PDEBasicSetting>(t, standardSubPanes()); }}};
    std::unique_ptr<model::PDEDataManager> model_;
    std::unique_ptr<model::PDEPrefAccess> store_;
    std::unique_ptr<shell::PDEBase> hub_;
    std::unique_ptr<PDETabView> tabView_;
};

// The printing mode and resolution improvement rows are hidden exactly where panel priority is
// shown. Both cases that hide them set the host-based and S04 flags, once with colour and once
// without; the third sets colour alone.
TEST_F(AdvancedSheet, KindsFiveAndSixHaveNoPrintingModeOrResolutionImprovementButPanelPriority)
{
    struct Case {
        int colour, hostBased, s04;
        bool s04Rows;
    };
    for (const Case& c : {Case{1, 1, 1, true}, Case{0, 1, 1, true}, Case{1, 0, 0, false}}) {
        SCOPED_TRACE(c.colour * 100 + c.hostBased * 10 + c.s04);
        make({{"ColorPrinter", Value(c.colour)},
              {"HostbasedPrinter", Value(c.hostBased)},
              {"S04Printer", Value(c.s04)}});
        EXPECT_EQ(hidden("popup PrintingMode"), c.s04Rows);
        EXPECT_EQ(hidden("label PrintingModeTitle"), c.s04Rows);
        EXPECT_EQ(hidden("checkbox UseMXT"), c.s04Rows);
        EXPECT_EQ(hidden("checkbox SheetPanelPriority"), !c.s04Rows);
    }
}

// Starts with correction 2 and printing mode 2 stored. Picking mode 4 must store the mode and also
// rewrite the correction to the model's default.
TEST_F(AdvancedSheet, PrintingModeFourPutsThePhotoCorrectionBackFirst)
{
    make({{"ColorPrinter", Value(1)}, {"QWDVersion", Value(1)}},
         {{"KlxpageColorMode", "1"}, {"KlxpageColorCorrection", "2"}, {"KlxpagePrintingMode", "2"}});
    ASSERT_NE(popupItem(views_, "PrintingMode", "4"), nullptr);
    choose("PrintingMode", "4");
    EXPECT_EQ(choice("KlxpagePrintingMode"), "4");
    EXPECT_EQ(choice("KlxpageColorCorrection"), model_->getDefaultData("KlxpageColorCorrection").value_or("?"));
}

// With stacker 1 stored, picking a staple position raises alert 8050. Answer 1 keeps the stapling
// and moves the stacker to 4; answer 0 leaves the stacker at 1 and sets switch and position to 0.
TEST_F(AdvancedSheet, StaplingAsksToSwitchToTheStaplingTray)
{
    struct Case {
        int64_t answer;
        const char* stapleSwitch;
        const char* staplePos;
        const char* stacker;
    };
    for (const Case& c : {Case{1, "1", "1", "4"}, Case{0, "0", "0", "1"}}) {
        SCOPED_TRACE(c.answer);
        make({{"FinisherSupport", Value(1)}},
             {{"InstallableFinisherMode", "2"}, {"KlxpagePaperSizeCode", "9"}, {"KlxpageStacker", "1"}});
        ASSERT_FALSE(hidden("popup StaplePos"));
        // Scripted after make, so an alert during set-up cannot use up the answer.
        harness_.alerts().answers = {c.answer};
        choose("StaplePos", "1");
        EXPECT_EQ(alerts(), std::vector<int32_t>{8050});
        EXPECT_EQ(choice("KlxpageStapleSwitch"), c.stapleSwitch);
        EXPECT_EQ(choice("KlxpageStaplePos"), c.staplePos);
        EXPECT_EQ(choice("KlxpageStacker"), c.stacker);
        // Stapling is off or the tray is right: a refresh asks nothing.
        harness_.alerts().shown.clear();
        tabView_->updateUI();
        EXPECT_TRUE(alerts().empty());
    }
}

TEST_F(AdvancedSheet, APaperSizeThatCannotBeStapledTurnsStaplingOffAtTheNextRefresh)
{
    make({{"FinisherSupport", Value(1)}},
         {{"InstallableFinisherMode", "2"}, {"KlxpagePaperSizeCode", "9"}, {"KlxpageStacker", "4"}});
    choose("StaplePos", "1");
    EXPECT_TRUE(alerts().empty());
    ASSERT_EQ(choice("KlxpageStapleSwitch"), "1");
    // Written straight to the model, so no popup action runs and the refresh has to notice that
    // size 19 does not go with stapling. It raises 8055 and clears both the switch and the
    // position.
    model_->setObjectForDataDict("19", "KlxpagePaperSizeCode");
    tabView_->updateUI();
    EXPECT_EQ(alerts(), std::vector<int32_t>{8055});
    EXPECT_EQ(choice("KlxpageStapleSwitch"), "0");
    EXPECT_EQ(choice("KlxpageStaplePos"), "0");
}

// Stacker 4 lets stapling be chosen without a question, yet a second setupControlRange returns the
// position to the model's default. Code that runs set-up again loses the user's staple position.
TEST_F(AdvancedSheet, EverySetUpStartsWithoutStapling)
{
    make({{"FinisherSupport", Value(1)}},
         {{"InstallableFinisherMode", "2"}, {"KlxpagePaperSizeCode", "9"}, {"KlxpageStacker", "4"}});
    choose("StaplePos", "1");
    ASSERT_EQ(choice("KlxpageStaplePos"), "1");
    tabView_->setupControlRange();
    EXPECT_EQ(choice("KlxpageStaplePos"), model_->getDefaultData("KlxpageStaplePos").value_or("?"));
}

// Follows one forbidden level through the popup and the model. Resolution 2 uses the 600 dpi
// flags, bytes 3 to 5 in the order OFF2, OFF, ON, and a level reads byte 3 plus its index.
// Clearing OFF alone therefore disables levels[1] and leaves levels[0] and levels[2] allowed.
TEST_F(AdvancedSheet, ADisallowedDotCorrectionLevelBecomesTheResolutionsDefault)
{
    const Dict off{{"OFF", Value(1)}, {"OFF2", Value(1)}, {"ON", Value(1)}};
    Dict at600 = off;
    at600.insert_or_assign("OFF", Value(0));
    const Dict dotCorrection{{"DotCorrectionDrvSupport", Value(3)},
                             {"DotCorrectionEnable", Dict{{"dotCorrectionEnableFor300dpi", off},
                                                          {"dotCorrectionEnableFor600dpi", at600},
                                                          {"dotCorrectionEnableFor1200dpi", off}}}};
    make(dotCorrection, {{"KlxpageResolution", "2"}});
    EXPECT_TRUE(hidden("checkbox DotCorrection"));
    EXPECT_FALSE(hidden("popup DotCorrectionMulti"));
    const std::vector<std::string> levels = model_->allDataRangeArrayFromKeyword("KlxpageDotCorrectionMulti");
    ASSERT_GE(levels.size(), 3u);
    const std::string wanted = model_->dependAccess()->getDotCorrectionDefaultListWithResolution(2).value_or("?");
    // If the default were the forbidden level itself, the replacement below could not be told from
    // no change.
    ASSERT_NE(wanted, levels[1]);
    // Level 2 reads flag byte 4, which forbids it.
    EXPECT_FALSE(popupItem(views_, "DotCorrectionMulti", levels[1])->enabled);
    EXPECT_TRUE(popupItem(views_, "DotCorrectionMulti", levels[0])->enabled);
    // A level stored while another resolution was chosen.
    model_->setObjectForDataDict(levels[1], "KlxpageDotCorrectionMulti");
    tabView_->updateUI();
    // The refresh must correct the stored choice and the popup together, or the sheet would show
    // one level while the model kept another.
    EXPECT_EQ(choice("KlxpageDotCorrectionMulti"), wanted);
    EXPECT_EQ(views_.find<platform::ui::Popup>("DotCorrectionMulti")->selectedRepresented(), wanted);
    // An allowed level stays.
    model_->setObjectForDataDict(levels[2], "KlxpageDotCorrectionMulti");
    tabView_->updateUI();
    EXPECT_EQ(choice("KlxpageDotCorrectionMulti"), levels[2]);
}

// Either of two conditions disables toner save at resolution 3: printer id 69, even with display
// mode 0, or bit 6 of the display mode (0x40) on another id. At resolution 2 the box stays enabled
// on 69 too.
TEST_F(AdvancedSheet, TonerSaveIsDisabledAtResolutionThreeOnlyWhereTheModelSaysSo)
{
    struct Case {
        const char* name;
        int32_t id;
        int displayMode;  // bit 6: no toner save at 1200 dpi
        const char* resolution;
        bool disabled;
    };
    const Case cases[] = {
        {"printer 69 at 3", 69, 0, "3", true},
        {"printer 69 at 2", 69, 0, "2", false},
        {"1200-dpi flag at 3", kVariant, 0x40, "3", true},
        {"other model at 3", kVariant, 0, "3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make({{"PDEItemDisplayMode", Value(c.displayMode)}}, {{"KlxpageResolution", c.resolution}}, c.id);
        EXPECT_EQ(disabled("checkbox TonerSave"), c.disabled);
    }
}

// Monochrome, printing mode 4 and photo correction each rule smoothing out. The box then stays
// visible but is disabled and unchecked, and the stored 1 is rewritten to 0.
TEST_F(AdvancedSheet, WebSmoothingIsStoredOffWhereItCannotApply)
{
    struct Case {
        const char* name;
        Choices before;
        bool enabled;
    };
    const Case cases[] = {
        {"colour", {{"KlxpageColorMode", "1"}}, true},
        {"monochrome", {{"KlxpageColorMode", "0"}}, false},
        {"printing mode 4", {{"KlxpageColorMode", "1"}, {"KlxpagePrintingMode", "4"}}, false},
        {"photo correction", {{"KlxpageColorMode", "1"}, {"KlxpageColorCorrection", "2"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choices before = c.before;
        // emplace leaves an existing key alone; no case sets this one, so each starts from a
        // stored 1 and an expected 0 proves a rewrite.
        before.emplace("KlxpageWebSmoothingMode", "1");
        make({{"ColorPrinter", Value(1)}, {"QWDVersion", Value(1)}, {"WebSmoothingMode", Value(1)}}, before);
        EXPECT_FALSE(hidden("checkbox WebSmoothing"));
        EXPECT_EQ(disabled("checkbox WebSmoothing"), !c.enabled);
        EXPECT_EQ(choice("KlxpageWebSmoothingMode"), c.enabled ? "1" : "0");
        EXPECT_EQ(checked("WebSmoothing"), c.enabled);
    }
}

// Support level 0 removes item 4 but keeps item 3. The stored 4 then has no item to select, and by
// the end of make the model holds 3 instead.
TEST_F(AdvancedSheet, PrintingModesTheModelLacksGoAndTheLastOneChosenFallsBackToItsDefault)
{
    make({{"ColorPrinter", Value(1)}, {"CMXSupportLevel", Value(0)}},
         {{"KlxpageColorMode", "1"}, {"KlxpagePrintingMode", "4"}});
    EXPECT_EQ(popupItem(views_, "PrintingMode", "4"), nullptr);
    EXPECT_NE(popupItem(views_, "PrintingMode", "3"), nullptr);
    EXPECT_EQ(choice("KlxpagePrintingMode"), "3");
}

// Hiding and disabling are separate outcomes. The mirror box is disabled in printing mode 3 but
// hidden in monochrome, and the LUT box is disabled in monochrome for mode 1 but hidden in colour
// for mode 2.
TEST_F(AdvancedSheet, RowsFollowTheModelAndTheOtherSettings)
{
    struct Case {
        const char* name;
        Dict changes;
        Choices before;
        const char* control;
        bool hidden, disabled;
    };
    const Case cases[] = {
        {"resolution improvement at resolution 3",
         {{"MXTUnsupport", Value(0)}},
         {{"KlxpageResolution", "3"}},
         "checkbox UseMXT",
         false,
         true},
        {"no resolution improvement", {{"MXTUnsupport", Value(1)}}, {}, "checkbox UseMXT", true, false},
        {"mirror in printing mode 3",
         {{"ColorPrinter", Value(1)}},
         {{"KlxpageColorMode", "1"}, {"KlxpagePrintingMode", "3"}},
         "checkbox FlipHorizontal",
         false,
         true},
        {"mirror in monochrome on kind 1",
         {{"ColorPrinter", Value(1)}},
         {{"KlxpageColorMode", "0"}},
         "checkbox FlipHorizontal",
         true,
         false},
        {"halftone for paper type 9",
         {{"ColorPrinter", Value(1)}},
         {{"KlxpageColorMode", "1"}, {"KlxpagePaperType", "9"}},
         "popup Halftone",
         true,
         false},
        {"halftone the model leaves out below 1200 dpi",
         {{"ColorPrinter", Value(1)}, {"IsAAMScreenNotDisplayedByPDE", Value(1)}},
         {{"KlxpageColorMode", "1"}, {"KlxpageResolution", "2"}},
         "popup Halftone",
         true,
         false},
        {"LUT mode 1 in monochrome",
         {{"ColorPrinter", Value(1)}, {"LUTOutRateSupportMode", Value(1)}},
         {{"KlxpageColorMode", "0"}},
         "checkbox LUTOutRate",
         false,
         true},
        {"LUT mode 2 in colour",
         {{"ColorPrinter", Value(1)}, {"LUTOutRateSupportMode", Value(2)}},
         {{"KlxpageColorMode", "1"}},
         "checkbox LUTOutRate",
         true,
         false},
        {"LUT mode 2 on kind 5 outside printing mode 3",
         {{"ColorPrinter", Value(1)},
          {"HostbasedPrinter", Value(1)},
          {"S04Printer", Value(1)},
          {"LUTOutRateSupportMode", Value(2)}},
         {{"KlxpageColorMode", "0"}, {"KlxpagePrintingMode", "2"}},
         "checkbox LUTOutRate",
         true,
         false},
        {"no text printed black", {{"TextPrintedBlack", Value(0)}}, {}, "checkbox TextPrintedBlack", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.changes, c.before);
        EXPECT_EQ(hidden(c.control), c.hidden);
        // For a hidden row the disabled value in the table is only a filler and is not compared.
        if (!c.hidden) {
            EXPECT_EQ(disabled(c.control), c.disabled);
        }
    }
}

// Checked means the second value, whatever it is: in mode 2 the list starts with "1", so a checked
// box stores the other one. The test goes both ways, from click to stored choice and from stored
// choice to box.
TEST_F(AdvancedSheet, TheLutCheckBoxStandsForTheSecondOfTwoValues)
{
    // Mode 1: the model's rate and "90"; mode 2: on and off, "1" first.
    struct Case {
        int mode;
        Choices before;
    };
    for (const Case& c :
         {Case{1, {{"KlxpageColorMode", "1"}}}, Case{2, {{"KlxpageColorMode", "0"}, {"KlxpageLUTOutRate", "1"}}}}) {
        SCOPED_TRACE(c.mode);
        // Taking the option out of the PPD leaves the model to supply the two values itself.
        make({{"ColorPrinter", Value(1)}, {"LUTOutRateSupportMode", Value(c.mode)}}, c.before, kVariant,
             dialog_test::withoutOption(dialog_test::samplePpd(dialog_test::kReferenceModel), "KlxpageLUTOutRate"));
        const std::vector<std::string> pair = model_->allDataRangeArrayFromKeyword("KlxpageLUTOutRate");
        ASSERT_EQ(pair.size(), 2u);
        EXPECT_FALSE(hidden("checkbox LUTOutRate"));
        // Two clicks visit both states, whichever one the box started in.
        views_.click("LUTOutRate");
        EXPECT_EQ(choice("KlxpageLUTOutRate"), checked("LUTOutRate") ? pair[1] : pair[0]);
        views_.click("LUTOutRate");
        EXPECT_EQ(choice("KlxpageLUTOutRate"), checked("LUTOutRate") ? pair[1] : pair[0]);
        model_->setObjectForDataDict(pair[1], "KlxpageLUTOutRate");
        tabView_->updateUI();
        EXPECT_TRUE(checked("LUTOutRate"));
    }
}

// With a single value there is no second one for a checked box to stand for, so the box is hidden
// and a toggle must leave the choice unchanged.
TEST_F(AdvancedSheet, ALutListOfOneValueHidesTheCheckBoxAndLeavesItInert)
{
    // A PPD offering one rate only.
    std::string ppd = dialog_test::samplePpd(dialog_test::kReferenceModel);
    const std::string second = "*KlxpageLUTOutRate 1/1: \"\"\n";
    // Without a match, find would give npos and the erase below would throw std::out_of_range.
    ASSERT_NE(ppd.find(second), std::string::npos);
    ppd.erase(ppd.find(second), second.size());
    make({{"ColorPrinter", Value(1)}, {"LUTOutRateSupportMode", Value(1)}}, {{"KlxpageColorMode", "1"}}, kVariant, ppd);
    ASSERT_EQ(model_->allDataRangeArrayFromKeyword("KlxpageLUTOutRate").size(), 1u);
    EXPECT_TRUE(hidden("checkbox LUTOutRate"));
    const std::string before = choice("KlxpageLUTOutRate");
    // Toggled all the same, as a stray action would.
    auto* box = views_.find<platform::ui::CheckBox>("LUTOutRate");
    box->setChecked(!box->isChecked());
    // The box is flipped first and its listener called directly, so the handler runs with a
    // changed state even though the box is hidden.
    sheet_->checkBoxListener().checkBoxToggled(*box);
    EXPECT_EQ(choice("KlxpageLUTOutRate"), before);
    EXPECT_TRUE(hidden("checkbox LUTOutRate"));
}

}  // namespace
}  // namespace dialog::panes
