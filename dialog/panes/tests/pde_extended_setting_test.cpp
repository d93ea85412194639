// The extended settings pane in the standard tab view over the reference
// model and its variants, on the recording views.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialog/model/pref_access.h"
#include "dialog/panes/pane_registry.h"
#include "dialog/panes/pde_extended_setting.h"
#include "model_fixture.h"
#include "test_support/recording_preview.h"
#include "test_support/recording_views.h"
#include "view_lookups.h"

namespace dialog::panes {
namespace {

using platform::cf::Value;
using Lines = std::vector<std::string>;

// Drives the extended settings pane over recording views and compares three things after each
// click, slide or typed text: the choice held by the model, the state of the controls, and the
// lines that the views and the preview logged. The fixture builds a chain of model, store, hub and
// tab view in which the later objects refer to the earlier ones, so a test with several cases
// drops the tab view before it builds the next model. The logs only grow until they are cleared,
// so stale lines are removed before the action or case whose lines are checked.
constexpr int32_t kPrinterInfo = 2;
constexpr int32_t kVariant = 5112;

class ExtendedPane : public ::testing::Test {
protected:
    // The tab view over the model; it holds the pane unless the model is
    // of the S04 family.
    void make(const platform::cf::Dict& changes = {}, bool withPane = true)
    {
        // With no changes the reference model itself is built; with at least one change the model
        // gets the variant number, so an altered model does not go under the reference number.
        model_ = harness_.createModel(changes.empty() ? dialog_test::kReferenceModel : kVariant, changes);
        ASSERT_NE(model_, nullptr);
        store_ = std::make_unique<model::PDEPrefAccess>(kPrinterInfo, "Model", "Queue", dialog_test::kReferenceModel);
        hub_ = std::make_unique<shell::PDEBase>(*model_, *store_);
        tabView_ = PDETabView::initWithUIManager(
            *hub_, {views_, standardLayouts(), standardPanes(), test_support::RecordingPreview::maker(preview_)});
        if (!withPane) {
            return;
        }
        // The extended pane comes after the basic one; its menu button
        // shows it.
        for (size_t i = 0; i < tabView_->paneCount() && pane_ == nullptr; ++i) {
            // The pane is found by its type, and its index gives the name of the menu button, so
            // the search does not depend on how many panes come before it. The loop runs only
            // while pane_ is null: a pointer left over from an earlier case would end it at once.
            pane_ = dynamic_cast<PDEExtendedSetting*>(tabView_->pane(i));
            if (pane_ != nullptr) {
                views_.click("MenuButton" + std::to_string(i));
            }
        }
        ASSERT_NE(pane_, nullptr);
        // Drops what building and showing the pane logged, so that a test can compare the log with
        // exactly one "update". The log of the views is kept, because the page protection test
        // reads lines written during this set-up.
        preview_->clear();
    }
    // A keyword without a choice reads as "(none)", so a comparison fails with a readable text.
    std::string choice(std::string_view keyword) const { return model_->choiceFromKeyword(keyword).value_or("(none)"); }
    std::string text(std::string_view field) { return views_.find<platform::ui::TextField>(field)->text(); }

    dialog_test::ModelHarness harness_;
    test_support::RecordingViews views_;
    // Shared with the preview maker, so the test reads the same list that the previews write to.
    std::shared_ptr<Lines> preview_ = std::make_shared<Lines>();
    std::unique_ptr<model::PDEDataManager> model_;
    std::unique_ptr<model::PDEPrefAccess> store_;
    std::unique_ptr<shell::PDEBase> hub_;
    std::unique_ptr<PDETabView> tabView_;
    // Not owned: it points into tabView_ and has to be set to null whenever the tab view is reset.
    PDEExtendedSetting* pane_ = nullptr;
};

// The colour and host-based flags together select the layout, and extension UI 2 moves a
// host-based colour printer from layout 03 to 05. The pane's view must be the very box that
// carries the layout's name.
TEST_F(ExtendedPane, TheLayoutFollowsThePrinterKind)
{
    struct Case {
        int8_t colour;
        int8_t hostBased;
        int8_t s04;
        int16_t extensionUI;
        const char* layout;
    };
    const Case cases[] = {
        {1, 0, 0, 0, "PDEExtendedSetting01"}, {0, 0, 0, 0, "PDEExtendedSetting02"},
        {1, 1, 0, 0, "PDEExtendedSetting03"}, {1, 1, 0, 2, "PDEExtendedSetting05"},
        {0, 1, 0, 0, "PDEExtendedSetting04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        make({{"ColorPrinter", Value(c.colour)},
              {"HostbasedPrinter", Value(c.hostBased)},
              {"S04Printer", Value(c.s04)},
              {"ExtensionUINo", Value(c.extensionUI)}});
        EXPECT_EQ(pane_->getNibName(), c.layout);
        ASSERT_NE(pane_->getView(), nullptr);
        EXPECT_EQ(views_.find<platform::ui::Box>(c.layout), pane_->getView());
        // The next make() replaces the model first, so the tab view over the old one has to go
        // before that.
        tabView_.reset();
        pane_ = nullptr;
    }
}

TEST_F(ExtendedPane, AKindWithoutLayoutLeavesThePaneWithoutViewAndEveryOperationIdle)
{
    // An S04 flag on a printer that is not host-based is of no kind; the
    // tab view makes no such pane, a caller may.
    make({{"S04Printer", Value(1)}, {"HostbasedPrinter", Value(0)}}, false);
    // Built by hand on the tab view. Set-up and refresh return 0 without a view, and after
    // myAction the keyword reads "1" all the same.
    PDEExtendedSetting pane(*tabView_);
    EXPECT_EQ(pane.getNibName(), "");
    EXPECT_EQ(pane.getView(), nullptr);
    EXPECT_EQ(pane.setupControlRange(), 0);
    EXPECT_EQ(pane.updateUI(), 0);
    pane.myAction("1", "KlxpageSkipBlankPage");
    EXPECT_EQ(choice("KlxpageSkipBlankPage"), "1");
}

// Slider positions and stored offsets are in tenths. With decimal support 17 snaps to 15, shown as
// 1.5; without it 17 goes down to 10, shown as 1, and not up to the nearer 20.
TEST_F(ExtendedPane, OffsetSlidersSnapByDecimalSupport)
{
    struct Case {
        int32_t decimal;
        const char* stored;
        const char* shown;
    };
    for (const Case c : {Case{1, "15", "1.5"}, Case{0, "10", "1"}}) {
        SCOPED_TRACE(c.decimal);
        make({{"DecimalPointSupport", Value(c.decimal)}});
        views_.slide("TopOffsetSlider", 17);
        EXPECT_EQ(choice("KlxpageFTopOffset"), c.stored);
        EXPECT_EQ(text("TopOffsetText"), c.shown);
        EXPECT_FALSE(pane_->isTextInput());
        tabView_.reset();
        pane_ = nullptr;
    }
}

TEST_F(ExtendedPane, TypingAnOffsetStoresTenthsAndLeavesTheBoxAlone)
{
    make({{"DecimalPointSupport", Value(1)}});
    preview_->clear();
    // Cleared just before typing, so that a text line for the box could only come from the edit
    // itself.
    views_.clear();
    views_.edit("TopOffsetText", "2.5");
    EXPECT_EQ(choice("KlxpageFTopOffset"), "25");
    EXPECT_TRUE(pane_->isTextInput());
    // The panes were refreshed, the box was not rewritten.
    ASSERT_FALSE(preview_->empty());
    EXPECT_EQ(preview_->back(), "update");
    for (const std::string& line : views_.lines()) {
        EXPECT_FALSE(line.starts_with("field TopOffsetText: text")) << line;
    }
    EXPECT_EQ(text("TopOffsetText"), "2.5");
    // The printer information holds it.
    model_->setObjectForDataDict("0", "KlxpageFTopOffset");
    // The model's own copy was set to "0" just before, so the 25 read next can only have come back
    // through this call.
    hub_->getPrintInfoParam();
    EXPECT_EQ(choice("KlxpageFTopOffset"), "25");
    // A slider move leaves the guard set; a check box clears it.
    views_.slide("TopOffsetSlider", 5);
    EXPECT_TRUE(pane_->isTextInput());
    views_.click("SkipBlankPage");
    EXPECT_FALSE(pane_->isTextInput());
}

// An empty box and a lone minus are unfinished numbers, so the stored 10 stays while typing goes
// on. Ending the edit with "-" in the box turns both the text and the stored offset into 0.
TEST_F(ExtendedPane, AnEmptyOrMinusOffsetBoxStoresNothingUntilTheEditEnds)
{
    make({{"DecimalPointSupport", Value(1)}});
    // Starts from 10, because a kept value of 0 could not be told from a reset one.
    views_.slide("LeftOffsetSlider", 10);
    ASSERT_EQ(choice("KlxpageFLeftOffset"), "10");
    for (const char* typed : {"", "-"}) {
        SCOPED_TRACE(typed);
        views_.edit("LeftOffsetText", typed);
        EXPECT_EQ(choice("KlxpageFLeftOffset"), "10");
    }
    views_.commit("LeftOffsetText");
    EXPECT_EQ(text("LeftOffsetText"), "0");
    EXPECT_EQ(choice("KlxpageFLeftOffset"), "0");
}

TEST_F(ExtendedPane, AutomaticDetectionOffTurnsMonochromePriorityOffAndDisablesIt)
{
    make({{"MonochromePriority", Value(1)}, {"2PassSupportLevel", Value(1)}});
    model_->setObjectForDataDict("1", "KlxpageAutoDiscrim");
    model_->setObjectForDataDict("1", "KlxpageMonoPriority");
    // The two choices were put straight into the model; this refresh brings them to the check
    // boxes before the click.
    tabView_->updateUI();
    EXPECT_TRUE(views_.find<platform::ui::CheckBox>("MonoPriority")->isChecked());
    views_.clear();
    // One click edits two keywords: detection goes from 1 to 0 and takes monochrome priority with
    // it.
    views_.click("ColorMonoAuto");
    EXPECT_EQ(choice("KlxpageAutoDiscrim"), "0");
    EXPECT_EQ(choice("KlxpageMonoPriority"), "0");
    EXPECT_FALSE(views_.find<platform::ui::CheckBox>("MonoPriority")->isChecked());
    EXPECT_TRUE(logged(views_, "checkbox MonoPriority: enabled off"));
}

TEST_F(ExtendedPane, CompressionFormOneTurnsLuminosityConversionOff)
{
    make({{"BrightnessConversionSupport", Value(1)}});
    struct Case {
        const char* form;
        const char* luminosity;
    };
    // Form 1 comes again after form 2, so the last step shows a stored 25 going back to 0 and not
    // just a 0 that was there from the start.
    for (const Case c : {Case{"1", "0"}, Case{"2", "25"}, Case{"1", "0"}}) {
        SCOPED_TRACE(c.form);
        views_.choose("DataCompressForm", itemTitle(views_, "DataCompressForm", c.form));
        EXPECT_EQ(choice("KlxpageDataComressForm"), c.form);
        EXPECT_EQ(choice("KlxpageLuminosityConv"), c.luminosity);
    }
}

TEST_F(ExtendedPane, PanelPriorityGreysOutByPrinterKind)
{
    struct Case {
        const char* name;
        platform::cf::Dict changes;
        Lines disabled;
        Lines untouched;
    };
    // The disabled lines must appear when panel priority goes on, and the untouched ones must not.
    // On kind 2 the back left slider is greyed while its title is not; with extension UI 2 only
    // two check boxes are greyed.
    const Case cases[] = {
        {"kind 2",
         {{"ColorPrinter", Value(0)}, {"BackOffsetSupport", Value(1)}},
         {"slider TopOffsetSlider: enabled off", "field LeftOffsetText: enabled off",
          "label BackTopOffsetTitle: enabled off", "slider BackLeftOffsetSlider: enabled off",
          "popup DensityLevel: enabled off", "label DensityLevelTitle: enabled off",
          "checkbox PaperSizeFree: enabled off", "checkbox SkipBlankPage: enabled off"},
         {"label BackLeftOffsetTitle: enabled off", "checkbox AutoDiscrim: enabled off"}},
        {"kind 3 with extension UI 2",
         {{"HostbasedPrinter", Value(1)}, {"ExtensionUINo", Value(2)}, {"BackOffsetSupport", Value(1)}},
         {"checkbox PaperSizeFree: enabled off", "checkbox AutoDiscrim: enabled off"},
         {"slider TopOffsetSlider: enabled off", "checkbox SkipBlankPage: enabled off",
          "popup DensityLevel: enabled off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.changes);
        // Stored as "0" and shown first, so that the first click turns the priority on and the
        // second turns it off.
        model_->setObjectForDataDict("0", "KlxpagePanelPriority");
        tabView_->updateUI();
        views_.clear();
        views_.click("PanelPriority");
        ASSERT_EQ(choice("KlxpagePanelPriority"), "1");
        for (const std::string& line : c.disabled) {
            EXPECT_TRUE(logged(views_, line)) << line;
        }
        for (const std::string& line : c.untouched) {
            EXPECT_FALSE(logged(views_, line)) << line;
        }
        // Turned off, the labels and titles come back with the controls.
        views_.clear();
        views_.click("PanelPriority");
        EXPECT_EQ(choice("KlxpagePanelPriority"), "0");
        EXPECT_FALSE(logged(views_, "checkbox PaperSizeFree: enabled off"));
        // Tells the cases apart by length: the kind 2 list has eight lines, the other only two,
        // and there the offset and density controls were not greyed and need not come back.
        if (c.disabled.size() > 2) {
            EXPECT_TRUE(logged(views_, "label BackTopOffsetTitle: enabled on"));
            EXPECT_TRUE(logged(views_, "label DensityLevelTitle: enabled on"));
            EXPECT_TRUE(logged(views_, "slider TopOffsetSlider: enabled on"));
        }
        tabView_.reset();
        pane_ = nullptr;
    }
}

TEST_F(ExtendedPane, TheDefaultButtonResetsThePrinterInformationAndTheGuard)
{
    make();
    // Read before anything is changed, so the test does not fix what the model's default is.
    const std::string defaultSkip = choice("KlxpageSkipBlankPage");
    views_.click("SkipBlankPage");
    // If the click changed nothing, the comparison after the reset would prove nothing.
    ASSERT_NE(choice("KlxpageSkipBlankPage"), defaultSkip);
    views_.edit("TopOffsetText", "1");
    ASSERT_EQ(choice("KlxpageFTopOffset"), "10");
    ASSERT_TRUE(pane_->isTextInput());
    preview_->clear();
    views_.click("DefaultButton");
    EXPECT_EQ(choice("KlxpageSkipBlankPage"), defaultSkip);
    EXPECT_EQ(choice("KlxpageFTopOffset"), "0");
    EXPECT_EQ(text("TopOffsetText"), "0");
    EXPECT_FALSE(pane_->isTextInput());
    EXPECT_EQ(*preview_, Lines{"update"});
}

TEST_F(ExtendedPane, PageProtectOnKindTwoOnlyForExtensionUISixAndSeven)
{
    for (const int16_t extensionUI : {0, 5, 6, 7}) {
        SCOPED_TRACE(extensionUI);
        make({{"ColorPrinter", Value(0)}, {"ExtensionUINo", Value(extensionUI)}});
        const bool offered = extensionUI == 6 || extensionUI == 7;
        // Compares the two truth values, so a box missing on 6 or 7 fails as well as one offered
        // on 0 or 5.
        EXPECT_EQ(logged(views_, "checkbox PageProtect: hidden on"), !offered);
        tabView_.reset();
        pane_ = nullptr;
        // make() does not clear this log; without this line the hidden entry of extension UI 5
        // would still be found for 6.
        views_.clear();
    }
}

TEST_F(ExtendedPane, AChoiceTheModelRefusesIsNotStored)
{
    make();
    const std::string before = choice("KlxpageSkipBlankPage");
    preview_->clear();
    // Calls the action directly with a choice the model does not accept for this keyword.
    pane_->myAction("7", "KlxpageSkipBlankPage");
    EXPECT_EQ(choice("KlxpageSkipBlankPage"), before);
    // The panes are refreshed all the same.
    EXPECT_EQ(*preview_, Lines{"update"});
}

// The box AutoDiscrim edits KlxpageAutoContinue, and the box ColorMonoAuto edits
// KlxpageAutoDiscrim. Starting from 0 and 1, each click flips one keyword while the other must
// stay, which would show a mix-up of the two.
TEST_F(ExtendedPane, TheCrossedCheckBoxesEditTheirKeywords)
{
    make({{"2PassSupportLevel", Value(1)}, {"AutoContinueUnsupport", Value(0)}});
    model_->setObjectForDataDict("0", "KlxpageAutoContinue");
    model_->setObjectForDataDict("1", "KlxpageAutoDiscrim");
    tabView_->updateUI();
    views_.click("AutoDiscrim");
    EXPECT_EQ(choice("KlxpageAutoContinue"), "1");
    EXPECT_EQ(choice("KlxpageAutoDiscrim"), "1");
    views_.click("ColorMonoAuto");
    EXPECT_EQ(choice("KlxpageAutoDiscrim"), "0");
    EXPECT_EQ(choice("KlxpageAutoContinue"), "1");
}

}  // namespace
}  // namespace dialog::panes
