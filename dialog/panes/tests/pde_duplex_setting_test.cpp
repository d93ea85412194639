// The duplex sub-pane inside the basic pane over the reference model's
// variants, with scripted alert answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialog/model/pref_access.h"
#include "dialog/panes/pane_registry.h"
#include "dialog/panes/pde_duplex_setting.h"
#include "model_fixture.h"
#include "test_support/recording_preview.h"
#include "test_support/recording_views.h"
#include "view_lookups.h"

namespace dialog::panes {
namespace {

using platform::cf::Value;
using Lines = std::vector<std::string>;
using Choices = std::map<std::string, std::string>;

// Opens the duplex sub-pane inside the basic pane and checks how it reacts to stored choices,
// clicks and alert answers. make builds a duplex-capable model, stores the choices of the test,
// creates the views and selects the sub-pane's tab. Alerts raised up to that point are set aside,
// so a test sees only those its own actions cause. Results are read from the log of the views,
// from the alert numbers and from the choices left in the model.
constexpr int32_t kVariant = 5116;
// PDEItemDisplayMode2: bit 0 binding titles, bit 1 left and right swapped.
constexpr int32_t kBindTitlesSwapped = 0x03;

class DuplexPane : public ::testing::Test {
protected:
    void make(platform::cf::Dict changes, const Choices& before)
    {
        harness_.alerts().shown.clear();
        // Overrides a DuplexSupport value passed by the caller, so each test here runs on a model
        // with duplex.
        changes.insert_or_assign("DuplexSupport", Value(1));
        model_ = harness_.createModel(kVariant, changes);
        ASSERT_NE(model_, nullptr);
        model_->setObjectForDataDict("1", "InstallableDuplex");
        // These defaults are stored before the choices of the test, so a case can replace them:
        // the uncollated case sets copies to 3.
        model_->setObjectForDataDict("1", "copies");
        for (const auto& [keyword, choice] : before) {
            model_->setObjectForDataDict(choice, keyword);
        }
        store_ = std::make_unique<model::PDEPrefAccess>(2, "Model", "Queue", dialog_test::kReferenceModel);
        hub_ = std::make_unique<shell::PDEBase>(*model_, *store_);
        tabView_ = PDETabView::initWithUIManager(
            *hub_, {views_, standardLayouts(), registry_, test_support::RecordingPreview::maker(preview_)});
        // Checked before the tab is chosen, since the steps below need the sub-pane to exist.
        ASSERT_TRUE(views_.has("PDEDuplexSetting"));
        // The advanced sheet is the first sub-pane; the user opens this one.
        views_.choose("SubItemTab", model_->getLocalizedString("duplexSetting"));
        // Keeps the numbers of the alerts raised while building, then empties the list so that
        // alerts() starts from nothing.
        built_ = harness_.alerts().numbers();
        harness_.alerts().shown.clear();
    }
    std::string choice(std::string_view keyword) const { return model_->choiceFromKeyword(keyword).value_or("(none)"); }
    std::vector<int32_t> alerts() { return harness_.alerts().numbers(); }

    dialog_test::ModelHarness harness_;
    test_support::RecordingViews views_;
    std::shared_ptr<Lines> preview_ = std::make_shared<Lines>();
    PaneRegistry registry_{
        {PaneKind::Basic, [](PDETabView& t) { return std::make_unique<PDEBasicSetting>(t, standardSubPanes()); }}};
    // Destruction runs upwards from the last member, so the tab view goes before the hub, the
    // store and the model.
    std::unique_ptr<model::PDEDataManager> model_;
    std::unique_ptr<model::PDEPrefAccess> store_;
    std::unique_ptr<shell::PDEBase> hub_;
    std::unique_ptr<PDETabView> tabView_;
    std::vector<int32_t> built_;
};

TEST_F(DuplexPane, WithoutDuplexTheMarginsAndTheBookletAreDisabled)
{
    make({{"BookletSupport", Value(1)}}, {{"KlxpageDuplex", "0"}});
    // Each string is a full log line, control and state together, and the log still holds the
    // lines written while building.
    for (const char* line : {"popup BindingFThread: enabled off", "label BindingFThreadTitle: enabled off",
                             "popup BindingBThread: enabled off", "radio BindingFirstFace: enabled off",
                             "checkbox BookletMode: enabled off"}) {
        EXPECT_TRUE(logged(views_, line)) << line;
    }
}

TEST_F(DuplexPane, TickingTheBooklet)
{
    // answers holds the button for each alert in the order they appear, 1 for OK and 0 for Cancel;
    // alerts lists the numbers expected in that same order.
    struct Case {
        const char* name;
        Choices before;
        std::deque<int64_t> answers;
        std::vector<int32_t> alerts;
        Choices after;
    };
    // With a front margin of 5, alert 8044 comes first. OK sets both margins to 0 and leads on to
    // 8039, whose OK switches the booklet on. Cancel on 8044 ends it there: 8039 is not raised,
    // the margin stays 5 and the switch stays 0. Three uncollated copies raise 8040 alone and
    // leave the booklet off.
    const Case cases[] = {
        {"default binding, OK", {}, {1}, {8039}, {{"KlxpageBookletSwitch", "1"}, {"KlxpageDuplicateFromMode", "1"}}},
        {"front margin 5, OK on both",
         {{"KlxpageDuplicateForeWidth", "5"}},
         {1, 1},
         {8044, 8039},
         {{"KlxpageBookletSwitch", "1"},
          {"KlxpageDuplicateForeWidth", "0"},
          {"KlxpageDuplicateBackWidth", "0"},
          {"KlxpageDuplicateFromMode", "1"}}},
        {"front margin 5, Cancel on the first",
         {{"KlxpageDuplicateForeWidth", "5"}},
         {0},
         {8044},
         {{"KlxpageBookletSwitch", "0"}, {"KlxpageDuplicateForeWidth", "5"}}},
        {"default binding, Cancel", {}, {0}, {8039}, {{"KlxpageBookletSwitch", "0"}}},
        {"three uncollated copies", {{"copies", "3"}, {"collated", "0"}}, {}, {8040}, {{"KlxpageBookletSwitch", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choices before = c.before;
        // emplace adds a key only if it is absent, so a value set by the case itself would win
        // over these defaults.
        before.emplace("KlxpageDuplex", "1");
        before.emplace("KlxpageBookletSwitch", "0");
        make({{"BookletSupport", Value(1)}}, before);
        // Scripted after make, so an alert raised while building cannot use up an answer meant for
        // the click.
        harness_.alerts().answers = c.answers;
        views_.click("BookletMode");
        EXPECT_EQ(alerts(), c.alerts);
        for (const auto& [keyword, value] : c.after) {
            EXPECT_EQ(choice(keyword), value) << keyword;
        }
        tabView_.reset();
    }
}

TEST_F(DuplexPane, TheBindingCellsStoreTheSideAndTheLocation)
{
    struct Case {
        const char* orientation;
        const char* cell;
        const char* openForm;
        const char* location;
    };
    // With orientation 3, the left cell stores form 0 and location 0, the right cell form 1 and
    // location 2. With orientation 4, the top cell stores form 0 and location 1.
    const Case cases[] = {
        {"3", "Booklet Bind Left", "0", "0"},
        {"3", "Booklet Bind Right", "1", "2"},
        {"4", "Booklet Bind Top", "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        make({{"BookletSupport", Value(1)}, {"PDEItemDisplayMode2", Value(kBindTitlesSwapped)}},
             {{"KlxpageDuplex", "1"},
              {"KlxpageBookletSwitch", "1"},
              {"orientation-requested", c.orientation},
              {"KlxpageBookletOpenForm", "1"}});
        // The radio group is driven by its visible title, so the cell's key is first translated
        // through the model.
        const std::string title = model_->getLocalizedString(c.cell);
        // Portrait (3) uses the BookletOpenForm matrix and landscape (4) uses BookletOpenForm2.
        views_.choose(std::string(c.orientation) == "3" ? "BookletOpenForm" : "BookletOpenForm2", title);
        EXPECT_EQ(choice("KlxpageBookletOpenForm"), c.openForm);
        EXPECT_EQ(choice("KlxpageDuplicateLocation"), c.location);
        tabView_.reset();
    }
}

TEST_F(DuplexPane, WithoutBookletSupportEveryBookletControlIsHidden)
{
    make({{"BookletSupport", Value(0)}}, {{"KlxpageDuplex", "1"}});
    // BookletSupport 0 must hide these controls, not merely disable them, even though duplex
    // itself is on.
    for (const char* line : {"checkbox BookletMode: hidden on", "box BookletBox: hidden on",
                             "label BookletOpenFormTitle: hidden on", "checkbox BookletSeparate: hidden on",
                             "popup BookletSeparateSheet: hidden on", "radio BookletOpenForm: hidden on"}) {
        EXPECT_TRUE(logged(views_, line)) << line;
    }
}

TEST_F(DuplexPane, TurningToLandscapeWithTheBookletShowsTheOneCellMatrix)
{
    make({{"BookletSupport", Value(1)}}, {{"KlxpageDuplex", "1"},
                                          {"KlxpageBookletSwitch", "1"},
                                          {"KlxpageBookletOpenForm", "1"},
                                          {"orientation-requested", "3"}});
    // Not among the stored choices above: building the pane with the booklet switched on sets it.
    EXPECT_EQ(choice("KlxpageDuplicateFromMode"), "1");
    // Ensures that the two lines checked below come from the turn and not from the first layout.
    views_.clear();
    model_->setObjectForDataDict("4", "orientation-requested");
    // The orientation was changed directly in the model, so the test asks for the refresh itself.
    tabView_->updateUI();
    EXPECT_TRUE(logged(views_, "radio BookletOpenForm2: hidden off"));
    EXPECT_TRUE(logged(views_, "radio BookletOpenForm: hidden on"));
    // Form 1 was stored for portrait; the landscape matrix has a single cell, so the refresh moves
    // the choice to 0.
    EXPECT_EQ(choice("KlxpageBookletOpenForm"), "0");
}

}  // namespace
}  // namespace dialog::panes
