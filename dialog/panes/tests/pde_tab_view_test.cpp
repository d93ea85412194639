// The tab view over the reference model and its variants, with stand-in
// panes in every registry entry and the recording preview.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialog/model/pref_access.h"
#include "dialog/panes/pane_registry.h"
#include "dialog/panes/pde_tab_view.h"
#include "model_fixture.h"
#include "test_support/recording_marks.h"
#include "test_support/recording_preview.h"
#include "test_support/recording_views.h"
#include "view_lookups.h"

namespace dialog::panes {
namespace {

using platform::cf::Value;
using Lines = std::vector<std::string>;

// The store's modes: the printer information with the tiling model or
// with the first-generation stamp model.
constexpr int32_t kWithTiling = 2 | 12;
// 2 | 1 is 3: the same printer information, with the other mark model.
constexpr int32_t kWithStamps = 2 | 1;

// A pane that logs what the tab view asks of it and answers updateUI from
// the test.
class StandInPane final : public PDEUIManager {
public:
    // Makes its box at once, as the tab view needs a view for each pane it shows.
    StandInPane(PDETabView& tabView, std::string name, std::shared_ptr<Lines> log)
        : PDEUIManager(tabView.choices()), name_(std::move(name)), log_(std::move(log))
    {
        // The "StandIn" layout asks for pdeName(), so name_ has to be set by now. The virtual
        // calls reach this class's overrides because its own constructor is running.
        loadNib(tabView.views(), tabView.layouts());
    }
    std::string getNibName() const override { return "StandIn"; }
    std::string pdeName() const override { return name_; }
    int32_t updateUI() override
    {
        // Logged before answering, so a pane that stops the round still appears in the log.
        log_->push_back(name_ + " updateUI");
        return answer;
    }
    int32_t setupControlRange() override
    {
        log_->push_back(name_ + " setupControlRange");
        // The length of the name tells the panes' answers apart: Basic 5, Colour 6, Extended 8.
        return static_cast<int32_t>(name_.size());
    }
    void cleanUP() override { log_->push_back(name_ + " cleanUP"); }

    // Zero lets the tab view go on to the next pane; a test sets another value to stop the round.
    int32_t answer = 0;

private:
    std::string name_;
    std::shared_ptr<Lines> log_;
};

class TabViewTest : public ::testing::Test {
protected:
    // The model (a variant with the changes) with its store, hub and tab
    // view; KlxpageMenuSelect stored beforehand when given.
    void make(const platform::cf::Dict& changes = {}, std::optional<std::string> menuSelect = std::nullopt,
              int32_t storeModes = kWithTiling)
    {
        // Without changes the reference model itself is built; with changes, variant 5108 carries
        // them.
        model_ = harness_.createModel(changes.empty() ? dialog_test::kReferenceModel : 5108, changes);
        ASSERT_NE(model_, nullptr);
        // Has to come before the tab view is built, because building it changes this selection.
        if (menuSelect) {
            model_->setObjectForDataDict(*menuSelect, "KlxpageMenuSelect");
        }
        store_ =
            std::make_unique<model::PDEPrefAccess>(storeModes, "Model", "Queue", dialog_test::kReferenceModel, marks_);
        hub_ = std::make_unique<shell::PDEBase>(*model_, *store_);
        tabView_ = PDETabView::initWithUIManager(
            *hub_, {views_, layouts_, registry_, RecordingPreview::maker(preview_, markFilesWritten_)});
    }
    std::string menuSelect() const { return model_->choiceFromKeyword("KlxpageMenuSelect").value_or("(none)"); }
    StandInPane& pane(size_t index) { return dynamic_cast<StandInPane&>(*tabView_->pane(index)); }
    // The panes' names in tab view order, for comparing the whole set at once.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < tabView_->paneCount(); ++i) {
            out.push_back(tabView_->pane(i)->pdeName());
        }
        return out;
    }

    using RecordingPreview = test_support::RecordingPreview;
    dialog_test::ModelHarness harness_;
    std::shared_ptr<test_support::MarkModelRecord> record_ = std::make_shared<test_support::MarkModelRecord>();
    test_support::RecordingMarkModels marks_{record_};
    test_support::RecordingViews views_;
    std::shared_ptr<Lines> paneLog_ = std::make_shared<Lines>();
    std::shared_ptr<Lines> preview_ = std::make_shared<Lines>();
    // Shared with the preview, so a test can change the preview's answer after it has been made.
    std::shared_ptr<bool> markFilesWritten_ = std::make_shared<bool>(true);
    // The box is named after its pane, such as StandInBasic, which keeps the names of the five
    // apart in the recording views.
    LayoutTable layouts_{{"PDETabView", tabViewLayout()},
                         {"StandIn", [](platform::ui::ViewFactory& v, PDENibControl& o) {
                              return v.box("StandIn" + dynamic_cast<PDEUIManager&>(o).pdeName(),
                                           platform::ui::BoxStyle::Plain);
                          }}};
    // A maker for each kind used here, so a pane missing from titles() was left out because of the
    // model, unless the test erased its maker.
    PaneRegistry registry_{
        {PaneKind::Basic, [this](PDETabView& t) { return std::make_unique<StandInPane>(t, "Basic", paneLog_); }},
        {PaneKind::Colour, [this](PDETabView& t) { return std::make_unique<StandInPane>(t, "Colour", paneLog_); }},
        {PaneKind::Extended, [this](PDETabView& t) { return std::make_unique<StandInPane>(t, "Extended", paneLog_); }},
        {PaneKind::Security, [this](PDETabView& t) { return std::make_unique<StandInPane>(t, "Security", paneLog_); }},
        {PaneKind::ReserveJob, [this](PDETabView& t) { return std::make_unique<StandInPane>(t, "Reserve", paneLog_); }},
    };
    // Declared in build order, so the tab view is destroyed first and the model last.
    std::unique_ptr<model::PDEDataManager> model_;
    std::unique_ptr<model::PDEPrefAccess> store_;
    std::unique_ptr<shell::PDEBase> hub_;
    std::unique_ptr<PDETabView> tabView_;
};

TEST_F(TabViewTest, PanesReachTheWindowTheHostShowsThePanelIn)
{
    make();
    ASSERT_NE(tabView_, nullptr);
    // Asked through the PaneHost interface, the way a pane would.
    PaneHost& host = *tabView_;
    EXPECT_EQ(host.window(), nullptr);
    // The window needs a listener; closing plays no part in this test.
    struct NoClose : platform::ui::Window::Listener {
        void windowShouldClose(platform::ui::Window&) override {}
    } listener;
    const auto window = views_.window("Print", platform::ui::WindowKind::Normal, listener);
    tabView_->setWindow(window.get());
    EXPECT_EQ(host.window(), window.get());
    // The tab view is a fixture member and outlives this local window, so the pointer is taken
    // back before the window goes.
    tabView_->setWindow(nullptr);
    EXPECT_EQ(host.window(), nullptr);
}

TEST_F(TabViewTest, AnS04ModelWithoutSecurityGetsTwoButtons)
{
    // With no trust marks and no reserved jobs there are two panes fewer; the S04 flag accounts
    // for the missing Extended.
    make({{"S04Printer", Value(1)}, {"TrustMarkSupportMode", Value(0)}, {"ReserveJobSupport", Value(0)}});
    EXPECT_EQ(titles(), (Lines{"Basic", "Colour"}));
    EXPECT_TRUE(logged(views_, "button MenuButton0: title Basic"));
    EXPECT_TRUE(logged(views_, "button MenuButton1: title Colour"));
    // The third row was not shown at any time, so no line unhides it.
    EXPECT_FALSE(logged(views_, "button MenuButton2: hidden off"));
    EXPECT_EQ(menuSelect(), "1");
    views_.click("MenuButton1");
    // The colour pane's number replaces the basic pane's 1, and there is no sub-selection to keep.
    EXPECT_EQ(menuSelect(), "1024");
    // The second button leads to tab 2, so a button's row and its tab position are not the same
    // number.
    EXPECT_EQ(views_.find<platform::ui::TabView>("ItemTabView")->selectedTab(), 2);
}

TEST_F(TabViewTest, TheBasicPaneIsShownOnBuildingAndSubSelectionsStay)
{
    // 80: the security pane with its trust-mark sub-pane; on a tiling model
    // choosing the security pane again points the tiling model at the
    // trust mark.
    make({{"TrustMarkSupportMode", Value(0x12)}, {"ReserveJobSupport", Value(1)}}, "80");
    ASSERT_EQ(titles(), (Lines{"Basic", "Colour", "Extended", "Security", "Reserve"}));
    // Building shows the basic pane: of 80 = 16 + 64 the 16 gives way to 1 and the sub-selection
    // 64 stays, which makes 65.
    EXPECT_EQ(menuSelect(), "65");
    model_->setObjectForDataDict("7", "KlxpageTrustMarkString");
    // Drops the calls made while building, so only those of the click are compared.
    record_->calls.clear();
    views_.click("MenuButton3");
    // The way back: 65 loses the 1 and gains the security pane's 16, and the 64 it kept gives 80
    // again.
    EXPECT_EQ(menuSelect(), "80");
    EXPECT_EQ(record_->calls, (Lines{"tiling setCurrentTarget TintBlock", "tiling setCurrentMarkNo 7"}));

    // The security pane with its stamp-mark sub-pane, then the colour pane.
    model_->setObjectForDataDict("144", "KlxpageMenuSelect");
    model_->setObjectForDataDict("3", "KlxpageStampMarkNo");
    record_->calls.clear();
    views_.click("MenuButton3");
    // Now 128 is set in place of 64, so the target is the stamp mark and the number comes from
    // KlxpageStampMarkNo.
    EXPECT_EQ(record_->calls, (Lines{"tiling setCurrentTarget StampMark", "tiling setCurrentMarkNo 3"}));
    views_.click("MenuButton1");
    // 1024 for the colour pane plus the kept 128.
    EXPECT_EQ(menuSelect(), "1152");
}

TEST_F(TabViewTest, WithoutTiledMarksThePreviewTakesTheStampModelAndNoTargetIsSet)
{
    // Mode 0x02 lacks the 0x10 of the tiled models, and the store is opened with the stamp model
    // to match.
    make({{"TrustMarkSupportMode", Value(0x02)}}, "80", kWithStamps);
    EXPECT_EQ(preview_->front(), "init stamp");
    record_->calls.clear();
    views_.click("MenuButton3");
    EXPECT_EQ(menuSelect(), "80");
    // The same click with the same sub-selection 64 set a target in the test above; here the mark
    // model is left alone.
    EXPECT_TRUE(record_->calls.empty());
}

// The first anchor is "StampmarkFunction" in mode 0x02 unless bit 0x20 is added, as in 0x22. The
// second needs isOverseas as well: mode 0x02 gives it with 1 but not with 0.
TEST_F(TabViewTest, HelpAnchorsOfTheSecurityPaneFollowTheSecurityMode)
{
    struct Case {
        int32_t trustMarkMode;
        int8_t overseas;
        const char* anchor;
        const char* anchor2;
    };
    const Case cases[] = {
        {0x01, 0, "SecuritySetting", "SecuritySetting"}, {0x02, 0, "StampmarkFunction", "SecuritySetting"},
        {0x22, 0, "SecuritySetting", "SecuritySetting"}, {0x02, 1, "StampmarkFunction", "StampmarkFunction"},
        {0x01, 1, "SecuritySetting", "SecuritySetting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trustMarkMode);
        SCOPED_TRACE(c.overseas);
        make({{"TrustMarkSupportMode", Value(c.trustMarkMode)}, {"isOverseas", Value(c.overseas)}});
        // Building has selected the basic pane, so the security pane's 16 is written afterwards;
        // the anchors follow the stored selection without a click.
        model_->setObjectForDataDict("16", "KlxpageMenuSelect");
        EXPECT_EQ(tabView_->getHelpFileAnchor(), c.anchor);
        EXPECT_EQ(tabView_->getHelpFileAnchor2(), c.anchor2);
    }
}

TEST_F(TabViewTest, SupportedKeysLeaveOutTheInternalKeywords)
{
    make();
    const auto& order = model_->getOrderArray();
    // Makes sure that the model has an internal keyword at all; otherwise the count of zero below
    // would prove nothing.
    ASSERT_NE(std::find(order.begin(), order.end(), "_StampTypeInd"), order.end());
    // An entry already in the list shows that the keys are appended and the caller's own are kept.
    std::vector<std::string> keys{"Before"};
    tabView_->addSupportedKeys(keys);
    EXPECT_EQ(keys.front(), "Before");
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const std::string& k) { return k.starts_with('_'); }), 0);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "KlxpageFTopOffset"), keys.end());

    std::map<std::string, std::string> summary;
    tabView_->addSummaryInfo(summary);
    // The summary is keyed by the keyword's title, not by the keyword, so the title is looked up
    // first.
    const auto title = model_->stringFromKeyword("KlxpageFTopOffset");
    ASSERT_TRUE(title);
    EXPECT_EQ(summary[*title], model_->choiceFromKeyword("KlxpageFTopOffset"));
}

TEST_F(TabViewTest, RefreshesReachEveryPaneInOrderThenThePreview)
{
    // Leaves the three panes Basic, Colour and Extended, enough to see a round stop in the middle.
    make({{"ReserveJobSupport", Value(0)}, {"TrustMarkSupportMode", Value(0)}});
    ASSERT_EQ(tabView_->paneCount(), 3u);
    // Building has written to both logs; they are emptied so that each round can be compared in
    // full.
    paneLog_->clear();
    preview_->clear();
    EXPECT_EQ(tabView_->updateUI(), 0);
    EXPECT_EQ(*paneLog_, (Lines{"Basic updateUI", "Colour updateUI", "Extended updateUI"}));
    EXPECT_EQ(*preview_, (Lines{"update"}));

    // A pane that answers non-zero stops the round; the preview still follows.
    pane(1).answer = 3;
    paneLog_->clear();
    preview_->clear();
    EXPECT_EQ(tabView_->updateUI(), 3);
    EXPECT_EQ(*paneLog_, (Lines{"Basic updateUI", "Colour updateUI"}));
    EXPECT_EQ(*preview_, (Lines{"update"}));

    // myAction stores unchecked, then refreshes.
    pane(1).answer = 0;
    paneLog_->clear();
    // The text is none of the keyword's choices, yet it is stored as given. The three log lines
    // afterwards are one full round.
    tabView_->myAction("not a choice", "KlxpageFTopOffset");
    EXPECT_EQ(model_->choiceFromKeyword("KlxpageFTopOffset"), "not a choice");
    EXPECT_EQ(paneLog_->size(), 3u);

    // Once printing has begun nothing is touched.
    model_->setObjectForDataDict("1", "_PrintStart");
    paneLog_->clear();
    preview_->clear();
    EXPECT_EQ(tabView_->updateUI(), 0);
    EXPECT_TRUE(paneLog_->empty());
    EXPECT_TRUE(preview_->empty());

    paneLog_->clear();
    // The answer is the last pane's 8, not the sum 5 + 6 + 8. _PrintStart is still "1" here, so
    // neither this call nor cleanUP is held back by printing.
    EXPECT_EQ(tabView_->setupControlRange(), static_cast<int32_t>(std::string("Extended").size()));
    tabView_->cleanUP();
    EXPECT_EQ(*paneLog_, (Lines{"Basic setupControlRange", "Colour setupControlRange", "Extended setupControlRange",
                                "Basic cleanUP", "Colour cleanUP", "Extended cleanUP"}));
}

TEST_F(TabViewTest, ThePanelsRequestsReachThePreview)
{
    make();
    preview_->clear();
    // Each request below leaves one line in the preview's log, in the order of the calls;
    // isShouldHide() is answered without one. A missing text is logged as nil.
    tabView_->setShouldHide(true);
    EXPECT_TRUE(tabView_->isShouldHide());
    tabView_->shouldHide();
    tabView_->initializeFrameRect();
    EXPECT_TRUE(tabView_->makeUserTextStampMarkPDFFile(std::nullopt));
    EXPECT_TRUE(tabView_->makeUserImageStampMarkPDFFile("/tmp/mark.pdf"));
    tabView_->checkPaperSizeCode();
    tabView_->getMarkDefRect();
    EXPECT_EQ(*preview_,
              (Lines{"setShouldHide YES", "shouldHide", "initializeFrameRect", "makeUserTextStampMarkPDFFile nil",
                     "makeUserImageStampMarkPDFFile /tmp/mark.pdf", "checkPaperSizeCode", "getMarkDefRect"}));
    // A mark file the preview could not write is the tab view's answer too.
    *markFilesWritten_ = false;
    EXPECT_FALSE(tabView_->makeUserTextStampMarkPDFFile(std::nullopt));
    EXPECT_FALSE(tabView_->makeUserImageStampMarkPDFFile("/tmp/mark.pdf"));
}

TEST_F(TabViewTest, AKindWithoutMakerGetsNoPaneAndNoButton)
{
    // Erased before make(), as the panes are made while the tab view is built.
    registry_.erase(PaneKind::Colour);
    make({{"TrustMarkSupportMode", Value(0)}, {"ReserveJobSupport", Value(0)}});
    EXPECT_EQ(titles(), (Lines{"Basic", "Extended"}));
    // Extended moves up into the second row, so the rows have no gap where Colour would have been.
    EXPECT_TRUE(logged(views_, "button MenuButton1: title Extended"));
    views_.click("MenuButton1");
    EXPECT_EQ(menuSelect(), "8");
    EXPECT_EQ(tabView_->getMenuButtonObject(1), tabView_->pane(1));
    // A row without a pane gives nullptr.
    EXPECT_EQ(tabView_->getMenuButtonObject(4), nullptr);
}

TEST_F(TabViewTest, AFailedInterfaceLeavesATabViewWithoutPanes)
{
    layouts_.erase("PDETabView");
    make();
    EXPECT_EQ(tabView_->paneCount(), 0u);
    // Not even the preview's init line is logged, so no preview was made.
    EXPECT_TRUE(preview_->empty());
    EXPECT_EQ(tabView_->updateUI(), 0);
    EXPECT_EQ(tabView_->setupControlRange(), 0);
    EXPECT_TRUE(paneLog_->empty());
    // With no preview to ask, the width of the rectangle is zero.
    EXPECT_EQ(tabView_->getMarkDefRect().size.width, 0);
    platform::ui::View* shown = &tabView_->getView();
    // There is still a view to hand to the host: a box under the tab view's own name.
    EXPECT_EQ(shown, views_.find<platform::ui::Box>("PDETabView"));
}

TEST(BlankSheetPreview, ShowsTheCurrentPaperAtItsAspectRatio)
{
    dialog_test::ModelHarness harness;
    const auto model = harness.createModel(dialog_test::kReferenceModel);
    ASSERT_NE(model, nullptr);
    test_support::RecordingViews views;
    BlankSheetPreview preview(views, *model);
    preview.update();
    const platform::gfx::Size paper = model->get72dpiPaperRect().size;
    // The expected size takes the height as the longer side, so the paper must be upright.
    ASSERT_GT(paper.height, paper.width);
    // The height is fixed and the width follows the paper, rounded to whole pixels. At a height of
    // 150, a sheet of 595 by 842 points would be 106 wide, from 105.998.
    const int width = static_cast<int>(std::lround(paper.width * BlankSheetPreview::kSheetPixels / paper.height));
    const std::string prefix = "image Preview: image <" + std::to_string(width) + "x150 ";
    const auto& lines = views.lines();
    // One image line of exactly this size; on failure the whole view log is printed.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }), 1)
        << views.text();
    // The same paper again draws nothing anew.
    preview.update();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }),
              1);
}

}  // namespace
}  // namespace dialog::panes
