// The basic settings pane's paper source, paper type, paper size and
// output tray rules over the reference model and its variants, with
// scripted alert answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialog/model/pref_access.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/panes/pde_basic_setting.h"
#include "lexwrin/dialog_strings.h"
#include "model_fixture.h"
#include "test_support/recording_preview.h"
#include "test_support/recording_views.h"
#include "view_lookups.h"

namespace dialog::panes {
namespace {

using platform::cf::Array;
using platform::cf::Value;
using Lines = std::vector<std::string>;
using Choices = std::map<std::string, std::string>;
using Icons = std::vector<std::shared_ptr<const platform::gfx::Image>>;

// Printer id that make passes to createModel when a case names none. A model created under it
// reports this same number from getPrinterID, which the tray shift cases check.
constexpr int32_t kVariant = 5109;

// The text with the PPD line that starts with the choice ("*Keyword
// choice/", whatever its words) given to edit.
std::string replacedChoice(std::string text, const std::string& choice,
                           const std::function<std::string(const std::string&)>& edit)
{
    // The newline put before the choice ties the match to the start of a PPD line, so the same
    // words further along a line are not taken. It also means that a choice on the very first line
    // of the text is not found.
    const size_t at = text.find("\n" + choice);
    EXPECT_NE(at, std::string::npos) << choice;
    // EXPECT_NE records the failure but does not stop, so this guard keeps npos out of the
    // arithmetic below and the text goes back unedited.
    if (at != std::string::npos) {
        const size_t end = text.find('\n', at + 1);
        // The length end - at takes in the closing newline. With at = 10 and end = 15 the line is
        // characters 11 to 15, the last being the newline. An edit that returns an empty string
        // therefore removes the whole line, and one that appends text starts a new line.
        const std::string line = text.substr(at + 1, end - at);
        text.replace(at + 1, line.size(), edit(line));
    }
    return text;
}

// Each test gets a fresh fixture, and make fills it. The members are declared in the order they
// depend on one another, so destruction runs backwards: the tab view goes first, then the hub, the
// store and the model. Tests that call make more than once reset tabView_ in between, so that no
// tab view is alive while the model and the hub under it are replaced.
class BasicPane : public ::testing::Test {
protected:
    // The tab view with the basic pane alone over the model (the variant
    // with the changes, over the PPD as edited), with the choices stored
    // first.
    void make(const platform::cf::Dict& changes, const Choices& before = {},
              const std::function<std::string(std::string)>& ppdEdit = {}, int32_t id = kVariant)
    {
        // Alerts left from an earlier make in the same test are dropped first, so that built_ ends
        // up with those of this building alone.
        harness_.alerts().shown.clear();
        std::string ppd = dialog_test::samplePpd(dialog_test::kReferenceModel);
        if (ppdEdit) {
            ppd = ppdEdit(ppd);
        }
        model_ = harness_.createModel(id, changes, ppd);
        // The ASSERT macros return from the function they stand in and need it to be void, so make
        // hands its results over in members instead of returning them.
        ASSERT_NE(model_, nullptr);
        // The choices go in before the tab view exists. The building therefore sees them as stored
        // settings and may already correct them or raise alerts, which several tests rely on.
        for (const auto& [keyword, choice] : before) {
            model_->setObjectForDataDict(choice, keyword);
        }
        store_ = std::make_unique<model::PDEPrefAccess>(2, "Model", "Queue", dialog_test::kReferenceModel);
        hub_ = std::make_unique<shell::PDEBase>(*model_, *store_);
        tabView_ = PDETabView::initWithUIManager(
            *hub_, {views_, layouts_, registry_, test_support::RecordingPreview::maker(preview_)});
        ASSERT_EQ(tabView_->paneCount(), 1u);
        // A borrowed pointer to the pane inside the tab view. It is good until tabView_ is reset
        // or make runs again.
        pane_ = dynamic_cast<PDEBasicSetting*>(tabView_->pane(0));
        ASSERT_NE(pane_, nullptr);
        // The alerts of the building are set aside and the log emptied, so that alerts() in a test
        // body reports what the test itself caused and can be compared for exact equality.
        built_ = alerts();
        harness_.alerts().shown.clear();
    }
    // A keyword without a choice reads as "(none)", so a comparison fails with a readable value
    // instead of an exception from an empty optional.
    std::string choice(std::string_view keyword) const { return model_->choiceFromKeyword(keyword).value_or("(none)"); }
    // The feeder's tray number as text, the form in which the choices are stored, so that the two
    // can be compared directly.
    std::string feeder() const { return std::to_string(model_->dependAccess()->getFeederTrayNo()); }
    std::vector<int32_t> alerts() { return harness_.alerts().numbers(); }

    dialog_test::ModelHarness harness_;
    test_support::RecordingViews views_;
    std::shared_ptr<Lines> preview_ = std::make_shared<Lines>();
    SubPaneRegistry subPanes_;
    // The interfaces by name. The last test erases the pane's entry to make its interface fail, so
    // the table is a member that can be changed before make.
    LayoutTable layouts_{{"PDETabView", tabViewLayout()}, {"PDEBasicSetting", basicSettingLayout()}};
    // Basic is the one kind registered, which is why make can insist on exactly one pane and take
    // it at index 0. The factory captures the fixture and reads subPanes_ when the pane is built.
    PaneRegistry registry_{
        {PaneKind::Basic, [this](PDETabView& t) { return std::make_unique<PDEBasicSetting>(t, subPanes_); }}};
    std::unique_ptr<model::PDEDataManager> model_;
    std::unique_ptr<model::PDEPrefAccess> store_;
    std::unique_ptr<shell::PDEBase> hub_;
    std::unique_ptr<PDETabView> tabView_;
    PDEBasicSetting* pane_ = nullptr;
    std::vector<int32_t> built_;  // the alerts of the building
};

std::string withPaperTypeTwo(std::string ppd)
{
    // The edit receives the type 1 line with its newline, so the added type 2 entry lands on the
    // line below it and must bring a newline of its own.
    return replacedChoice(std::move(ppd), "*KlxpagePaperType 1/",
                          [](const std::string& line) { return line + "*KlxpagePaperType 2/2: \"\"\n"; });
}

TEST_F(BasicPane, PlainPaperFromSourceOneBecomesTypeTwo)
{
    // No type is listed as free of feeding control and the American rules are off. Going from
    // source 3 to source 1 with type 1 must then change the type to 2 as well, without asking.
    make({{"FeedingIsNotControlledList", Array{}}, {"AmericanSpecification", Value(0)}},
         {{"KlxpagePaperType", "1"}, {"KlxpagePaperSource", "3"}}, withPaperTypeTwo);
    views_.choose("PaperSource", itemTitle(views_, "PaperSource", "1"));
    EXPECT_EQ(choice("KlxpagePaperSource"), "1");
    EXPECT_EQ(choice("KlxpagePaperType"), "2");
    EXPECT_TRUE(alerts().empty());
}

TEST_F(BasicPane, AnInactiveSizeTakesAnySourceAndLeavesTheType)
{
    // The same move from source 3 to 1 with type 1, but with size 9 stored and listed as inactive.
    // The source changes as before while the type stays 1, so the size list is what switches the
    // type rule off.
    make({{"InactivePaperSizeList", Array{Value(9)}}, {"AmericanSpecification", Value(0)}},
         {{"KlxpagePaperSizeCode", "9"}, {"KlxpagePaperType", "1"}, {"KlxpagePaperSource", "3"}}, withPaperTypeTwo);
    views_.choose("PaperSource", itemTitle(views_, "PaperSource", "1"));
    EXPECT_EQ(choice("KlxpagePaperSource"), "1");
    EXPECT_EQ(choice("KlxpagePaperType"), "1");
}

TEST_F(BasicPane, TheAmericanSpecificationRefusesEverySourceChange)
{
    make({{"AmericanSpecification", Value(1)}}, {{"KlxpagePaperSource", "3"}});
    views_.choose("PaperSource", itemTitle(views_, "PaperSource", "4"));
    EXPECT_EQ(choice("KlxpagePaperSource"), "3");
    // The popup is checked besides the stored choice. A refusal that restored only one of them
    // would leave the window showing a source that the model does not hold.
    EXPECT_EQ(views_.find<platform::ui::Popup>("PaperSource")->selectedRepresented(), "3");
}

TEST_F(BasicPane, LongPaperChecks)
{
    // The alerts are expected twice, from the building and from the repeated check. The flag moved
    // is the answer of that repeated check, not whether the source changed: the last case goes to
    // the feeder in the building and still answers false.
    struct Case {
        const char* name;
        platform::cf::Dict changes;
        Choices before;
        bool moved;
        std::vector<int32_t> alerts;
        Choices after;
    };
    // In the first case a user size at resolution 2 raises 8064 and comes out at resolution 1 on
    // the feeder. The second starts where the first ends, at resolution 1 and source 2, so nothing
    // is raised. The other cases turn the long-paper support off and reach the trust mark,
    // super-fine and cassette rules one at a time.
    const Case cases[] = {
        {"long-paper model, user size, resolution 2",
         {{"LongPaperSupport", Value(1)}, {"LongPaperChangeSize", Value(100)}},
         {{"KlxpagePaperSizeCode", "-1"}, {"KlxpageResolution", "2"}},
         true,
         {8064},
         {{"KlxpageResolution", "1"}}},
        {"long-paper model at resolution 1 from the feeder",
         {{"LongPaperSupport", Value(1)}, {"LongPaperChangeSize", Value(100)}},
         {{"KlxpagePaperSizeCode", "-1"}, {"KlxpageResolution", "1"}, {"KlxpagePaperSource", "2"}},
         false,
         {},
         {{"KlxpageResolution", "1"}}},
        {"long size with the trust mark on",
         {{"LongPaperSupport", Value(0)}, {"TrustMarkSupportMode", Value(0x02)}},
         {{"KlxpagePaperSizeCode", "40"}, {"KlxpageTrustMarkSwitch", "1"}},
         true,
         {8109},
         {{"KlxpageTrustMarkSwitch", "0"}}},
        {"long size off the feeder without super-fine",
         {{"LongPaperSupport", Value(0)}, {"TrustMarkSupportMode", Value(0)}, {"SuperFineSupport", Value(0)}},
         {{"KlxpagePaperSizeCode", "47"}, {"KlxpagePaperSource", "1"}},
         true,
         {8115},
         {}},
        {"user size from source 1 fed from the feeder",
         {{"LongPaperSupport", Value(0)}, {"CustomPaperFeedCassette", Value(1)}},
         {{"KlxpagePaperSizeCode", "-1"}, {"KlxpagePaperSource", "1"}},
         false,
         {8129},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The building checks the stored source; the feeder is "2".
        make(c.changes, c.before);
        // The second case writes the feeder as a literal "2", so its setting has the intended
        // meaning only while the model reports that number.
        ASSERT_EQ(feeder(), "2");
        EXPECT_EQ(built_, c.alerts);
        // Every case with an alert also ends on the feeder. The quiet case is left out here
        // because it starts there.
        if (!c.alerts.empty()) {
            EXPECT_EQ(choice("KlxpagePaperSource"), feeder());
        }
        for (const auto& [keyword, value] : c.after) {
            EXPECT_EQ(choice(keyword), value) << keyword;
        }
        // The same check once more: the settings fit, or the model still
        // feeds user sizes from the feeder and answers NO all the same.
        model_->setObjectForDataDict(c.before.contains("KlxpagePaperSource") ? c.before.at("KlxpagePaperSource") : "1",
                                     "KlxpagePaperSource");
        // The building has already moved the source, so the starting source is put back first,
        // with "1" where the case names none. Otherwise the check would begin on the feeder and
        // have nothing to correct.
        EXPECT_EQ(pane_->longPaperCheck(choice("KlxpagePaperSource")), c.moved);
        EXPECT_EQ(alerts(), c.alerts);
        tabView_.reset();
    }
}

TEST_F(BasicPane, ATypeThatNeedsTheFeederAsksFirst)
{
    // A type fed under control; from source 1 the model's check answers 7,
    // which asks 8067.
    make({});
    // The type is looked up in a plainly built popup instead of being written down. It has to be
    // one that this model offers and enables, and the first such item other than type 1 is taken.
    std::string controlled;
    for (const auto& i : views_.find<platform::ui::Popup>("PaperType")->items()) {
        if (i.represented != "1" && i.enabled && controlled.empty()) {
            controlled = i.represented;
        }
    }
    ASSERT_FALSE(controlled.empty()) << views_.text();
    tabView_.reset();
    struct Case {
        int64_t answer;
        std::string source;
        std::string type;
    };
    // Answer 0 leaves source 1 and type 1 as they were. Answer 1 accepts the move, so the source
    // becomes 2 and the chosen type is stored. Source and type change together or not at all.
    for (const Case& c : {Case{0, "1", "1"}, Case{1, "2", controlled}}) {
        SCOPED_TRACE(c.answer);
        make(
            {{"FeedingIsControlledList", Array{Value(std::stoi(controlled))}}, {"FeedingIsNotControlledList", Array{}}},
            {{"KlxpagePaperSource", "1"}, {"KlxpagePaperType", "1"}});
        // The answer is scripted after make, so that an alert during the building cannot use it
        // up.
        harness_.alerts().answers = {c.answer};
        views_.choose("PaperType", itemTitle(views_, "PaperType", controlled));
        EXPECT_EQ(alerts(), std::vector<int32_t>{8067});
        EXPECT_EQ(choice("KlxpagePaperSource"), c.source);
        EXPECT_EQ(choice("KlxpagePaperType"), c.type);
        // After answer 0 the popup must be back on type 1, in step with the stored choice.
        EXPECT_EQ(views_.find<platform::ui::Popup>("PaperType")->selectedRepresented(), c.type);
        tabView_.reset();
    }
}

TEST_F(BasicPane, TrayShiftByPrinterAndFinisher)
{
    struct Case {
        int32_t printerID;
        const char* finisher;
        const char* tray;
        bool shown;
    };
    // The pairs differ in one value at a time. Printer 14 shows the shift with finisher 3 but not
    // 2, printer 13 shows it for tray 1 but not 4, and 179 shows it for tray 4 with finisher 2 but
    // not 1. The 179 rows are run under kVariant.
    const Case cases[] = {
        {14, "2", "1", false}, {14, "3", "1", true},  {13, "0", "1", true},   {13, "0", "4", false},
        {19, "2", "1", true},  {179, "2", "4", true}, {179, "1", "4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.printerID) + " finisher " + c.finisher + " tray " + c.tray);
        make({{"ShiftPrintSupport", Value(1)}}, {{"InstallableFinisherMode", c.finisher}, {"KlxpageStacker", c.tray}},
             {}, c.printerID == 179 ? kVariant : c.printerID);
        ASSERT_EQ(model_->dependAccess()->getPrinterID(), c.printerID == 179 ? kVariant : c.printerID);
        // Emptying the view log just before updateShift lets the comparison below take the whole
        // log, so one line more or less from the method fails too.
        views_.clear();
        pane_->updateShift();
        // The log speaks of hiding, so the flag is turned round: a case with shown set expects
        // "hidden off".
        EXPECT_EQ(views_.lines(), Lines{std::string("checkbox TrayShiftMode: hidden ") + (c.shown ? "off" : "on")});
        tabView_.reset();
    }
}

TEST_F(BasicPane, FinisherThreeWithoutMultiBinOptionTitlesTheMailBinsByIndex)
{
    make({{"MultibinCount", Value(3)}}, {{"InstallableFinisherMode", "3"}, {"InstallableMailbin", "0"}},
         [](std::string ppd) { return dialog_test::withoutOption(std::move(ppd), "InstallableMultiBinMode"); });
    const auto& items = views_.find<platform::ui::Popup>("OutputTray")->items();
    // The loop below reads the items at 1 to 3, so at least four must be there before it indexes.
    ASSERT_GE(items.size(), 4u);
    const std::string format = model_->getLocalizedString("Stacker Item_3");
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        // The expected title is built from the model's own localized format, so the test holds in
        // any language. For k = 2 the first "%@" becomes "2"; a format without the mark is
        // expected unchanged.
        std::string expected = format;
        if (const size_t at = expected.find("%@"); at != std::string::npos) {
            expected.replace(at, 2, std::to_string(k));
        }
        EXPECT_EQ(items[static_cast<size_t>(k)].title, expected);
    }
}

TEST_F(BasicPane, MoreMailBinsThanItemsRetitleOnlyTheItemsThere)
{
    // Without tray 3 in the model's list the mail bins are not items of
    // their own: 40 bins, six items.
    make({{"MultibinCount", Value(40)}, {"OutputTrayList", Array{Value(1), Value(2), Value(4)}}},
         {{"InstallableFinisherMode", "3"}, {"InstallableMailbin", "0"}},
         [](std::string ppd) { return dialog_test::withoutOption(std::move(ppd), "InstallableMultiBinMode"); });
    const auto& items = views_.find<platform::ui::Popup>("OutputTray")->items();
    // With 40 bins and six items, the last index that may be retitled is 5. A loop running to the
    // bin count would read past the end of the list.
    ASSERT_EQ(items.size(), 6u);
    // The last item must carry a real title and not just its raw value, while the first keeps the
    // title of tray 1. Retitling thus reaches the end of the list without touching index 0.
    EXPECT_NE(items[5].title, items[5].represented);
    EXPECT_EQ(items[0].title, itemTitle(views_, "OutputTray", "1"));
}

TEST_F(BasicPane, InstalledCassettesDisableTheMissingSources)
{
    // The edit returns an empty string, which takes the choice for five cassettes out of the PPD
    // together with its newline and leaves 4 as the stored choice.
    make({}, {{"InstallableCassettes", "4"}, {"InstallableOptMPTray", "0"}}, [](std::string ppd) {
        return replacedChoice(std::move(ppd), "*InstallableCassettes 5/", [](const std::string&) { return ""; });
    });
    pane_->InstallableOptionsForPaperSource();
    for (const auto& i : views_.find<platform::ui::Popup>("PaperSource")->items()) {
        SCOPED_TRACE(i.represented);
        // The equality works in both directions: sources 5, 6 and 18 must be disabled, and all
        // others must stay enabled.
        EXPECT_EQ(i.enabled, !(i.represented == "5" || i.represented == "6" || i.represented == "18"));
    }
}

TEST_F(BasicPane, AnOutputTrayOtherThanTheStaplerTurnsStaplingOff)
{
    // Finisher 1 with the first multi-bin option leaves tray 3 enabled.
    make({}, {{"KlxpageStapleSwitch", "1"},
              {"KlxpageStaplePos", "3"},
              {"KlxpageStacker", "4"},
              {"InstallableFinisherMode", "1"},
              {"InstallableMultiBinMode", "1"}});
    const platform::ui::MenuItem* three = popupItem(views_, "OutputTray", "3");
    ASSERT_NE(three, nullptr);
    // The tray must be enabled beforehand, or the choice below would not exercise the stapling
    // rule.
    ASSERT_TRUE(three->enabled);
    views_.choose("OutputTray", three->title);
    // Stapling gives way to the tray and not the reverse. One alert is shown, the switch and the
    // position both drop to 0, and the move from tray 4 to tray 3 still goes through.
    EXPECT_EQ(alerts(), std::vector<int32_t>{8051});
    EXPECT_EQ(choice("KlxpageStapleSwitch"), "0");
    EXPECT_EQ(choice("KlxpageStaplePos"), "0");
    EXPECT_EQ(choice("KlxpageStacker"), "3");
}

TEST_F(BasicPane, AUserPaperAtOrBelowTheFaceDownLimitGoesToTheFaceUpTray)
{
    // One dimension within its limit is enough for the face-up tray. With 2500 x 2900 the width
    // 2100 fits, with 2000 x 3000 the height 2970 fits, and with 2000 x 2900 neither does. A
    // height limit of 0 turns the rule off even though the width would fit, and size 9 is not a
    // user size, so the limits do not apply to it.
    struct Case {
        const char* size;
        int width, height;  // the face-down limit, tenths of a millimetre
        bool faceUp;
    };
    // The page is A4, 2100 x 2970 tenths of a millimetre.
    const Case cases[] = {
        {"-1", 2500, 2900, true}, {"-1", 2000, 3000, true}, {"-1", 2000, 2900, false},
        {"-1", 2500, 0, false},   {"9", 2500, 3000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " limit " + std::to_string(c.width) + " x " + std::to_string(c.height));
        // The list of sizes barred from face-down output is emptied, so that the two custom limits
        // alone decide the outcome.
        make({{"CustomNotFaceDownWidth", Value(c.width)},
              {"CustomNotFaceDownHeight", Value(c.height)},
              {"NotFaceDownPaperSizeList", Array{}}},
             {{"KlxpagePaperSizeCode", c.size}, {"KlxpageStacker", "2"}});
        views_.choose("OutputTray", itemTitle(views_, "OutputTray", "1"));
        EXPECT_EQ(alerts(), c.faceUp ? std::vector<int32_t>{8075} : std::vector<int32_t>{});
        // The pane starts on tray 2 and tray 1 is chosen, so a face-up case shows as the stored
        // choice staying at 2.
        EXPECT_EQ(choice("KlxpageStacker"), c.faceUp ? "2" : "1");
        tabView_.reset();
    }
}

TEST_F(BasicPane, SetUpFollowsTheModel)
{
    // Both lists hold "hidden on" lines. Those in hidden must occur in the log, and those in shown
    // must be missing from it.
    struct Case {
        const char* name;
        platform::cf::Dict changes;
        Lines hidden;
        Lines shown;
    };
    const Case cases[] = {
        {"one output tray, no short-edge feed",
         {{"OutputTrayList", Array{Value(1)}}, {"ShortEdgeFeedSupport", Value(0)}},
         {"label OutputTrayText: hidden on", "popup OutputDirection: hidden on",
          "label OutputDirectionText: hidden on"},
         {}},
        {"trays and short-edge feed",
         {{"OutputTrayList", Array{Value(1), Value(2)}}, {"ShortEdgeFeedSupport", Value(1)}},
         {},
         {"label OutputTrayText: hidden on", "popup OutputDirection: hidden on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied before make and not after, because the lines looked for are written
        // while the pane is being built.
        views_.clear();
        make(c.changes);
        const auto& lines = views_.lines();
        for (const std::string& line : c.hidden) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
        for (const std::string& line : c.shown) {
            EXPECT_EQ(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
        }
        const model::FrameworkText word(getPaperTypeString(0, 0));
        ASSERT_TRUE(word);
        // The label's expected text is the framework's own word with a colon added, so no language
        // is fixed here.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "label PaperTypeText: text " + std::string(word.get()) + ":"),
                  lines.end());
        tabView_.reset();
    }
}

TEST_F(BasicPane, DirectionThreeWithUncollatedCopiesIsRefusedOnEveryRefresh)
{
    // Three uncollated copies are what get direction 3 refused. Size 9 is in the direction list
    // and the list of sizes without separate mode is empty, so those two rules stay out of the
    // way.
    make({{"CollateSeparateMode", Value(1)},
          {"ShortEdgeFeedSupport", Value(1)},
          {"OutputPaperDirectionSizeList", Array{Value(9)}},
          {"NotSeparateModePaperSizeList", Array{}}},
         {{"KlxpagePaperSizeCode", "9"},
          {"KlxpagePaperSource", "1"},
          {"KlxpageOutputDirection", "1"},
          {"copies", "3"},
          {"collated", "0"}});
    // Direction 3 has to be in the popup, so that the refusal below comes from the copies and not
    // from a direction the model does not offer.
    ASSERT_NE(popupItem(views_, "OutputDirection", "3"), nullptr);
    EXPECT_FALSE(pane_->checkOutputDirectionMenu("3", true));
    EXPECT_EQ(alerts(), std::vector<int32_t>{8124});
    EXPECT_EQ(choice("KlxpageOutputDirection"), "1");

    // A stored 3 under the same conditions: each refresh says so again and
    // leaves it.
    model_->setObjectForDataDict("3", "KlxpageOutputDirection");
    // The 3 was stored straight into the model, past the pane's check. Two rounds with the log
    // emptied in between show that the alert comes back with every refresh and is not raised just
    // once.
    for (int round = 0; round < 2; ++round) {
        harness_.alerts().shown.clear();
        tabView_->updateUI();
        EXPECT_EQ(alerts(), std::vector<int32_t>{8124});
        EXPECT_EQ(choice("KlxpageOutputDirection"), "3");
    }
    // Collated, the direction stands with 8123.
    model_->setObjectForDataDict("1", "collated");
    harness_.alerts().shown.clear();
    EXPECT_TRUE(pane_->checkOutputDirectionMenu("3", true));
    EXPECT_EQ(alerts(), std::vector<int32_t>{8123});
}

TEST_F(BasicPane, AChangedDefaultDirectionShowsAndStoresTheOtherOfOneAndTwo)
{
    // The first building serves to learn which size the model takes when none is stored. The
    // second then names that size in the list that changes the default direction.
    make({});
    const std::string size = choice("KlxpagePaperSizeCode");
    tabView_.reset();
    make({{"SeparateModeSEFDefaultPaperSizeList", Array{Value(std::stoi(size))}},
          {"ShortEdgeFeedSupport", Value(1)},
          {"CollateSeparateMode", Value(0)},
          {"NotLEFCassette2PaperSizeList", Array{}}});
    // The swap below depends on this state, so the test stops here if the changes did not bring it
    // about.
    ASSERT_TRUE(model_->getChangeDefaultOutputDirection());
    model_->setObjectForDataDict("1", "KlxpageOutputDirection");
    tabView_->updateUI();
    auto* popup = views_.find<platform::ui::Popup>("OutputDirection");
    // With the default changed, the popup and the model hold opposite values of the pair. A stored
    // 1 is shown as 2, and choosing 1 stores 2 while the popup shows 1.
    EXPECT_EQ(popup->selectedRepresented(), "2");
    views_.choose("OutputDirection", itemTitle(views_, "OutputDirection", "1"));
    EXPECT_EQ(choice("KlxpageOutputDirection"), "2");
    EXPECT_EQ(popup->selectedRepresented(), "1");
}

TEST_F(BasicPane, LongEdgeFromASecondCassetteTakesTheSecondDirection)
{
    make({{"CollateSeparateMode", Value(0)},
          {"OutputPaperDirectionSizeList", Array{Value(9)}},
          {"NotLEFCassette2PaperSizeList", Array{Value(9)}}},
         {{"KlxpagePaperSizeCode", "9"}, {"KlxpagePaperSource", "5"}});
    const auto* depend = model_->dependAccess();
    const std::string first = std::to_string(depend->getOutputDirectionMenuDefault());
    const std::string second = std::to_string(depend->getOutputDirectionMenuSecond());
    EXPECT_FALSE(pane_->checkOutputDirectionMenu("1", true));
    EXPECT_EQ(alerts(), std::vector<int32_t>{8131});
    // Direction 1 has just been refused, so the default direction is taken unless it is 1 itself,
    // in which case the second one is. The numbers come from the model, so the rule holds whatever
    // its default is.
    EXPECT_EQ(choice("KlxpageOutputDirection"), first == "1" ? second : first);
}

TEST_F(BasicPane, DirectionImagesByTheModelsDirection)
{
    struct Case {
        int32_t direction;
        Lines files;
    };
    // The model's direction number picks the suffix of the three names, so 2 gives L_2, P_2 and
    // S_2. A direction without pictures, here 5, gives an empty list instead of an error.
    const Case cases[] = {{2, {"L_2.tif", "P_2.tif", "S_2.tif"}}, {4, {"L_4.tif", "P_4.tif", "S_4.tif"}}, {5, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        make({{"OutputPaperDirection", Value(c.direction)}});
        EXPECT_EQ(pane_->getOutputDirectionImageFiles(), c.files);
        // Each item gets the plug-in's picture.
        const Icons images = pane_->getOutputDirectionImages();
        // There must be one image for each file name, which for direction 5 means none. A file
        // that failed to load would show as a lower count or as a null entry.
        EXPECT_EQ(images.size(), c.files.size());
        for (const auto& image : images) {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->width(), 32);
        }
        tabView_.reset();
    }
}

TEST_F(BasicPane, DuplexOffWithTheBookletAsksFirst)
{
    struct Case {
        int64_t answer;
        const char* duplex;
        const char* booklet;
    };
    // Answer 0 cancels the click, so duplex and booklet both stay on. Answer 1 turns both off,
    // since the booklet is not left on without duplex.
    for (const Case c : {Case{0, "1", "1"}, Case{1, "0", "0"}}) {
        SCOPED_TRACE(c.answer);
        make({{"DuplexSupport", Value(1)}, {"NotDuplexPaperSizeList", Array{}}},
             {{"KlxpageDuplex", "1"}, {"KlxpageBookletSwitch", "1"}, {"copies", "1"}, {"InstallableDuplex", "1"}});
        // The click toggles the box, so it must start checked for the click to mean switching
        // duplex off.
        ASSERT_TRUE(views_.find<platform::ui::CheckBox>("DuplexMode")->isChecked());
        harness_.alerts().answers = {c.answer};
        views_.click("DuplexMode");
        EXPECT_EQ(alerts(), std::vector<int32_t>{8043});
        EXPECT_EQ(choice("KlxpageDuplex"), c.duplex);
        EXPECT_EQ(choice("KlxpageBookletSwitch"), c.booklet);
        tabView_.reset();
    }
}

TEST_F(BasicPane, TheBookletFixesTheBindingPosition)
{
    struct Case {
        const char* orientation;
        const char* openForm;
        const char* location;
    };
    // IPP orientations: 3 portrait, 4 landscape.
    for (const Case c : {Case{"3", "0", "0"}, Case{"3", "1", "2"}, Case{"4", "0", "1"}}) {
        // No control is touched here: building the pane is enough to store the position. Portrait
        // gives 0 with open form 0 and 2 with open form 1, and landscape with open form 0 gives 1.
        SCOPED_TRACE(std::string(c.orientation) + " " + c.openForm);
        make({{"DuplexSupport", Value(1)}}, {{"KlxpageDuplex", "1"},
                                             {"KlxpageBookletSwitch", "1"},
                                             {"KlxpageBookletOpenForm", c.openForm},
                                             {"orientation-requested", c.orientation},
                                             {"copies", "1"},
                                             {"InstallableDuplex", "1"}});
        // Confirms that the stored orientation reached the model, as the expected position depends
        // on it.
        ASSERT_EQ(model_->isPortrait(), std::string(c.orientation) == "3");
        EXPECT_EQ(choice("KlxpageDuplicateLocation"), c.location);
        tabView_.reset();
    }
}

TEST_F(BasicPane, DuplexAndBookletWithUncollatedCopiesDropTheBookletOnRefresh)
{
    make({{"DuplexSupport", Value(1)}},
         {{"KlxpageDuplex", "1"}, {"KlxpageBookletSwitch", "1"}, {"copies", "2"}, {"collated", "0"}});
    // Two uncollated copies conflict with the stored booklet, and the refresh during the building
    // already settles it. The alert is therefore found in built_ and not in alerts().
    EXPECT_EQ(built_, std::vector<int32_t>{8040});
    EXPECT_EQ(choice("KlxpageBookletSwitch"), "0");
}

TEST_F(BasicPane, ResolutionFourOnMonoTurnsOnTheImprovement)
{
    make({{"ColorPrinter", Value(0)}}, {{"KlxpageResolution", "2"}, {"KlxpageColorMode", "0"}});
    // The mono rule is called directly below, so the model must not be in a colour setting.
    ASSERT_FALSE(model_->isColorModeSetting());
    // Resolution 4 is stored after the building, so that resolutionModeMono is the first to meet
    // it.
    model_->setObjectForDataDict("4", "KlxpageResolution");
    EXPECT_FALSE(pane_->resolutionModeMono());
    // Resolution 4 is not kept as such. It is stored as resolution 1 with the improvement switch
    // on, mono mode 3 and preset 15, and the method answers false although it changed the
    // settings.
    EXPECT_EQ(choice("KlxpageResolution"), "1");
    EXPECT_EQ(choice("KlxpageMXTech"), "1");
    EXPECT_EQ(choice("KlxpageModeMono"), "3");
    EXPECT_EQ(choice("KlxpagePresetColor"), "15");
}

TEST_F(BasicPane, PlaceFourShowsTheImprovedResolutions)
{
    // Printer place 4: a mono model of the overseas set.
    make({{"ColorPrinter", Value(0)}, {"isOverseas", Value(1)}},
         {{"KlxpageResolution", "1"}, {"KlxpageMXTech", "1"}, {"KlxpageModeMono", "3"}});
    // The rule under test belongs to this place, which follows from the two model changes above.
    ASSERT_EQ(model_->dependAccess()->getPrinerPlace(), 4);
    tabView_->updateUI();
    // This is the reverse of the mono rule in the test before: resolution 1 with the improvement
    // on becomes 4 on refresh. Once the improvement is switched off, the next refresh takes it
    // back to 1.
    EXPECT_EQ(choice("KlxpageResolution"), "4");
    model_->setObjectForDataDict("0", "KlxpageMXTech");
    tabView_->updateUI();
    EXPECT_EQ(choice("KlxpageResolution"), "1");
}

TEST_F(BasicPane, ALongPaperPresetIsRefused)
{
    make({{"PresetList", Array{Value(0), Value(1), Value(2), Value(20)}}},
         {{"KlxpagePaperSizeCode", "40"}, {"KlxpagePresetColor", "1"}, {"KlxpageResolution", "3"}});
    harness_.alerts().shown.clear();
    const platform::ui::MenuItem* longPreset = nullptr;
    // Which of these presets is offered depends on the model, so all three are tried. The loop
    // does not stop at a hit, so the last enabled one wins, 13 before 17 before 20.
    for (const char* value : {"20", "17", "13"}) {
        if (const platform::ui::MenuItem* found = popupItem(views_, "PresetMenu", value);
            found != nullptr && found->enabled) {
            longPreset = found;
        }
    }
    ASSERT_NE(longPreset, nullptr) << views_.text();
    views_.choose("PresetMenu", longPreset->title);
    // The refusal shows one alert and leaves preset 1 stored. The resolution ends at 2, not at the
    // 3 stored at the start.
    EXPECT_EQ(alerts(), std::vector<int32_t>{8109});
    EXPECT_EQ(choice("KlxpageResolution"), "2");
    EXPECT_EQ(choice("KlxpagePresetColor"), "1");
}

TEST_F(BasicPane, PresetItemsWithoutVendorModeOrTuningReset)
{
    make({}, {{"KlxpagePresetColor", "2"}});
    for (const auto& i : views_.find<platform::ui::Popup>("PresetMenu")->items()) {
        // std::stoi throws on an empty string, so an item without a value counts as 0, which is
        // not among the presets checked below.
        const int v = std::stoi(i.represented.empty() ? "0" : i.represented);
        if (v == 3 || v == 4 || v == 5 || v == 6 || v == 9 || v == 10 || v == 11) {
            EXPECT_FALSE(i.enabled) << v;
        }
    }
    // An empty popup would pass the loop above without checking anything, and the next line reads
    // the first item.
    ASSERT_FALSE(views_.find<platform::ui::Popup>("PresetMenu")->items().empty());
    // The first item is enabled exactly when preset 1 is stored. The choice is read back instead
    // of being assumed to be still 2, as the building may have changed it.
    EXPECT_EQ(views_.find<platform::ui::Popup>("PresetMenu")->items()[0].enabled, choice("KlxpagePresetColor") == "1");
}

TEST_F(BasicPane, ThePaperSourceCarriesTheToolTipWhereTheModelHasTips)
{
    const model::FrameworkText tip(getTipPaperSourceStr());
    ASSERT_TRUE(tip);
    for (const int tips : {1, 0}) {
        SCOPED_TRACE(tips);
        // The tip is set while the pane is built, so the log is emptied before make. The line must
        // then be there with tips and missing without them.
        views_.clear();
        make({{"SupportOfToolTip", Value(tips)}});
        EXPECT_EQ(logged(views_, "popup PaperSource: tool tip " + std::string(tip.get())), tips == 1);
        const auto& items = views_.find<platform::ui::Popup>("PaperSource")->items();
        ASSERT_FALSE(items.empty());
        // The tip goes on the popup and on its items alike, the last one standing for them here.
        // Without tips the item's text must be empty.
        EXPECT_EQ(items.back().toolTip, tips == 1 ? std::string(tip.get()) : std::string());
        tabView_.reset();
    }
}

TEST_F(BasicPane, EachRuleRaisesItsAlert)
{
    // An empty after means that the alert, and where act checks it the return value, is all the
    // case asks for. The act runs after the building, so its method sees settings that the
    // building may already have corrected.
    struct Case {
        int32_t alert;
        platform::cf::Dict changes;
        Choices before;
        std::function<void(PDEBasicSetting&)> act;
        Choices after;
    };
    // Size 9 is the common ground of the cases. The size lists in the changes either name 9 to
    // trigger a rule or leave it out.
    const Choices a4{{"KlxpagePaperSizeCode", "9"}};
    // Every paper type the popup could offer.
    Array everyType;
    // One case bars every type from the cassettes, so that no type is left to fall back on. That
    // gives 8116, where barring type 3 alone gives 8068.
    for (int type = 0; type <= 30; ++type) {
        everyType.push_back(Value(type));
    }
    const auto with = [&](Choices extra) {
        // Insert on a map keeps an entry that is already there, so a case that named its own paper
        // size would win over the common one.
        extra.insert(a4.begin(), a4.end());
        return extra;
    };
    // Neighbouring cases often differ in one value. With size 9 missing from the direction list,
    // asking for direction 3 gives 8125. Asking for direction 2 gives 8127 when the model's
    // direction is 1, and 8131 when it is 3. The 8113 case warns without changing anything: the
    // resolution stays 3.
    const Case cases[] = {
        {8072,
         {{"NotFaceUpPaperSizeList", Array{Value(9)}}},
         with({{"KlxpageStacker", "2"}}),
         [](PDEBasicSetting& p) { EXPECT_TRUE(p.checkOutputTray("2", true)); },
         {{"KlxpageStacker", "1"}}},
        {8073,
         {{"NotFaceUpPaperTypeList", Array{Value(3)}}},
         with({{"KlxpageStacker", "2"}}),
         [](PDEBasicSetting& p) { p.checkOutputTrayForPaperType("3"); },
         {{"KlxpageStacker", "1"}}},
        {8108,
         {{"CantSuperFineSizeList", Array{Value(9)}}},
         with({{"KlxpageResolution", "3"}}),
         [](PDEBasicSetting& p) { EXPECT_TRUE(p.checkResolutionModeFromPaperSize()); },
         {{"KlxpageResolution", "2"}}},
        {8107,
         {{"CantSuperFineTypeList", Array{Value(3)}}},
         with({{"KlxpageResolution", "3"}, {"KlxpagePaperType", "3"}}),
         [](PDEBasicSetting& p) { EXPECT_TRUE(p.checkResolutionModeFromPaperType()); },
         {{"KlxpageResolution", "2"}}},
        {8113,
         {{"isOverseas", Value(1)}},
         with({{"KlxpageResolution", "3"}}),
         [](PDEBasicSetting& p) { EXPECT_TRUE(p.checkMoreFineSupportFromColorOverseas()); },
         {{"KlxpageResolution", "3"}}},
        {8125,
         {{"CollateSeparateMode", Value(1)}, {"OutputPaperDirectionSizeList", Array{Value(2)}}},
         a4,
         [](PDEBasicSetting& p) { EXPECT_FALSE(p.checkOutputDirectionMenu("3", true)); },
         {}},
        {8127,
         {{"CollateSeparateMode", Value(1)},
          {"OutputPaperDirectionSizeList", Array{Value(2)}},
          {"OutputPaperDirection", Value(1)}},
         a4,
         [](PDEBasicSetting& p) { EXPECT_FALSE(p.checkOutputDirectionMenu("2", true)); },
         {}},
        {8131,
         {{"CollateSeparateMode", Value(1)},
          {"OutputPaperDirectionSizeList", Array{Value(2)}},
          {"OutputPaperDirection", Value(3)}},
         a4,
         [](PDEBasicSetting& p) { EXPECT_FALSE(p.checkOutputDirectionMenu("2", true)); },
         {}},
        {8081,
         {{"DuplexSupport", Value(1)}, {"NotDuplexPaperSizeList", Array{Value(9)}}},
         with({{"KlxpageDuplex", "1"}, {"InstallableDuplex", "1"}}),
         // The refresh of the building finds it.
         [](PDEBasicSetting&) {},
         {{"KlxpageDuplex", "0"}}},
        {8136,
         {{"FeedingIsControlledList", Array{Value(3)}}, {"FeedingIsNotControlledList", Array{}}},
         with({{"KlxpagePaperType", "3"}, {"KlxpagePaperSource", "3"}}),
         [](PDEBasicSetting& p) { EXPECT_FALSE(p.checkPaperSource("1")); },
         {{"KlxpagePaperType", "3"}}},
        {8068,
         {{"NotCassettePaperTypeList", Array{Value(3)}},
          {"FeedingIsNotControlledList", Array{}},
          {"OutputTrayList", Array{Value(1), Value(2)}}},
         with({{"KlxpagePaperType", "3"}, {"KlxpagePaperSource", "1"}}),
         [](PDEBasicSetting& p) { EXPECT_FALSE(p.checkPaperSource("3")); },
         {}},
        {8137,
         {{"NotCassette2PaperTypeList", Array{Value(3)}},
          {"FeedingIsNotControlledList", Array{}},
          {"NotCassettePaperTypeList", Array{}}},
         with({{"KlxpagePaperType", "3"}, {"KlxpagePaperSource", "1"}}),
         [](PDEBasicSetting& p) { EXPECT_FALSE(p.checkPaperSource("5")); },
         {}},
        {8116,
         {{"NotCassettePaperTypeList", everyType}, {"FeedingIsNotControlledList", Array{}}},
         with({{"KlxpagePaperType", "3"}, {"KlxpagePaperSource", "1"}}),
         [](PDEBasicSetting& p) { EXPECT_FALSE(p.checkPaperSource("3")); },
         {}},
        {8075,
         {{"NotFaceDownPaperSizeList", Array{Value(9)}}},
         with({{"KlxpageStacker", "1"}}),
         [](PDEBasicSetting& p) { EXPECT_TRUE(p.checkOutputTray("1", true)); },
         {{"KlxpageStacker", "2"}}},
        {8076,
         {{"NotFaceDownPaperTypeList", Array{Value(3)}}, {"FeedingIsNotControlledList", Array{Value(3)}}},
         with({{"KlxpageStacker", "1"}, {"KlxpagePaperType", "3"}}),
         [](PDEBasicSetting& p) { EXPECT_TRUE(p.checkOutputTray("1", false)); },
         {{"KlxpageStacker", "2"}}},
        // Paper kept from the cassettes and from face-down output asks for the
        // feeder and the face-up tray.
        {8069,
         {{"NotCassettePaperTypeList", Array{Value(3)}},
          {"NotFaceDownPaperTypeList", Array{Value(3)}},
          {"FeedingIsNotControlledList", Array{}}},
         with({{"KlxpageStacker", "1"}, {"KlxpagePaperSource", "1"}}),
         [](PDEBasicSetting& p) { p.checkPaperType(std::string("3")); },
         {}},
        // ... and from face-up output asks for the feeder and the face-down tray.
        {8119,
         {{"NotCassettePaperTypeList", Array{Value(3)}},
          {"NotFaceUpPaperTypeList", Array{Value(3)}},
          {"NotFaceDownPaperTypeList", Array{}},
          {"FeedingIsNotControlledList", Array{}}},
         with({{"KlxpageStacker", "2"}, {"KlxpagePaperSource", "1"}}),
         [](PDEBasicSetting& p) { p.checkPaperType(std::string("3")); },
         {}},
        // Face-down only paper in the separate mode cannot go out in direction 3.
        {8118,
         {{"CollateSeparateMode", Value(1)},
          {"OutputPaperDirectionSizeList", Array{Value(9)}},
          {"NotFaceDownPaperTypeList", Array{Value(3)}},
          {"FeedingIsNotControlledList", Array{Value(3)}}},
         with({{"KlxpagePaperType", "3"}}),
         [](PDEBasicSetting& p) { EXPECT_FALSE(p.checkOutputDirectionMenu("3", true)); },
         {}},
        {8087,
         {{"DuplexSupport", Value(1)}, {"NotDuplexPaperTypeList", Array{Value(3)}}},
         with({{"KlxpageDuplex", "1"}, {"InstallableDuplex", "1"}}),
         [](PDEBasicSetting& p) { EXPECT_TRUE(p.checkDuplexPaperType("3")); },
         {{"KlxpageDuplex", "0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        make(c.changes, c.before);
        c.act(*pane_);
        // A rule may fire in the building or in act; the 8081 case has an empty act and relies on
        // the building alone. Both sets of alerts are joined before the search.
        std::vector<int32_t> shown = built_;
        for (const int32_t code : alerts()) {
            shown.push_back(code);
        }
        // Searched for and not compared as a whole, because the stored settings of a case may
        // raise other alerts on the way.
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.alert), shown.end()) << ::testing::PrintToString(shown);
        for (const auto& [keyword, value] : c.after) {
            EXPECT_EQ(choice(keyword), value) << keyword;
        }
        tabView_.reset();
    }
}

TEST_F(BasicPane, ManualDuplexAlerts)
{
    // Manual duplex: the model prints both sides without a duplex unit.
    const platform::cf::Dict manual{
        {"ManualDuplexMode", Value(1)}, {"DuplexSupport", Value(1)}, {"OutputTrayList", Array{Value(1), Value(2)}}};
    // Unlike the table of the test before, act returns the check's answer, and true here means
    // that a conflict was found.
    struct Case {
        int32_t alert;
        Choices before;
        std::function<bool(PDEBasicSetting&)> act;
    };
    // The check for 8094 judges the tray it is given, the others the stored settings. Alerts 8095
    // and 8097 come from the same method: tray 2 gives the first, while with tray 1 the manual
    // feed setting gives the second.
    const Case cases[] = {
        {8094, {{"KlxpageDuplex", "1"}}, [](PDEBasicSetting& p) { return p.checkManualDplexOutputTray("2"); }},
        {8095,
         {{"KlxpageDuplex", "1"}, {"KlxpageStacker", "2"}},
         [](PDEBasicSetting& p) { return p.checkDuplexStacker(); }},
        {8097,
         {{"KlxpageDuplex", "1"}, {"KlxpageStacker", "1"}, {"KlxpageManualFeed", "1"}},
         [](PDEBasicSetting& p) { return p.checkDuplexStacker(); }},
        {8096,
         {{"KlxpageDuplex", "1"}, {"KlxpageManualFeed", "1"}},
         [](PDEBasicSetting& p) { return p.checkManualFeedManualDplex(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        make(manual, c.before);
        ASSERT_TRUE(model_->isManualDuplexMode());
        EXPECT_TRUE(c.act(*pane_));
        // Exactly one alert is expected from the call, which works because make has moved those of
        // the building into built_.
        EXPECT_EQ(alerts(), std::vector<int32_t>{c.alert});
        tabView_.reset();
    }
}

TEST_F(BasicPane, AnAdditionalPaperTypeIsOfferedOnlyWithTheCoatingOption)
{
    make({});
    const auto& items = views_.find<platform::ui::Popup>("PaperType")->items();
    ASSERT_GE(items.size(), 2u);
    // Copied as a string, since items refers to the popup's own list and the pane is rebuilt
    // below. The last type offered by the plain model serves as the additional one.
    const std::string added = items.back().represented;
    tabView_.reset();
    for (const char* coating : {"1", "0"}) {
        SCOPED_TRACE(coating);
        make({{"AdditionPaperType", Value(1)}, {"AdditionPaperTypeList", Array{Value(std::stoi(added))}}},
             {{"KlxpageAddCoatMode", coating}});
        // The type is in the additional list in both rounds, so the coating choice alone decides
        // whether the popup has it.
        EXPECT_EQ(popupItem(views_, "PaperType", added) != nullptr, std::string(coating) == "1");
        tabView_.reset();
    }
}

TEST_F(BasicPane, AFailedInterfaceLeavesAPaneWithoutSubPanes)
{
    // The layout goes before make, so the pane is created but finds no interface. The checks in
    // make still pass, because the tab view holds the pane even when it has no view.
    layouts_.erase("PDEBasicSetting");
    make({});
    EXPECT_EQ(pane_->getView(), nullptr);
    EXPECT_EQ(pane_->subPaneCount(), 0u);
    // Without a view both methods must return 0 and must not reach for controls that were not
    // created.
    EXPECT_EQ(pane_->setupControlRange(), 0);
    EXPECT_EQ(pane_->updateUI(), 0);
}

}  // namespace
}  // namespace dialog::panes
