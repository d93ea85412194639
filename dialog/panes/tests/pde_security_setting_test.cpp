// The security pane with its sub-panes and the reserved-job pane, in the
// standard tab view over variants of the reference model, with the
// recording tiling model.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialog/model/pref_access.h"
#include "dialog/panes/pane_registry.h"
#include "dialog/panes/pde_header_footer.h"
#include "dialog/panes/pde_security_panes.h"
#include "dialog/panes/pde_security_setting.h"
#include "model_fixture.h"
#include "test_support/recording_marks.h"
#include "test_support/recording_preview.h"
#include "test_support/recording_views.h"
#include "view_lookups.h"

namespace dialog::panes {
namespace {

using platform::cf::Value;
using Lines = std::vector<std::string>;
using Choices = std::map<std::string, std::string>;

// The variant of the reference model that make() builds; each test's changes are laid over it.
constexpr int32_t kVariant = 5115;
// The store's modes: the printer information with the tiling model.
constexpr int32_t kWithTiling = 2 | 12;
// Trust-mark support modes: mode 1 (tint block), mode 2 (stamps only),
// no confidential print, tiled marks, the pane named "security".
constexpr int32_t kMode1 = 0x1;
constexpr int32_t kMode2 = 0x2;
// This bit and the two below are or-ed onto a mode: kMode1 | kNoPassword is 0x9, kMode1 | kTiled
// is 0x11 and kMode2 | kSecurityTitle is 0x22.
constexpr int32_t kNoPassword = 0x8;
constexpr int32_t kTiled = 0x10;
constexpr int32_t kSecurityTitle = 0x20;

// Builds model, store, hub and tab view in that order, each from the ones before it. Tests then
// work the recording views by name and read the result from the model through choice() or from the
// view log through state(). The members are public because the case checks are lambdas that reach
// them through a SecurityPanes reference, which protected access would not allow.
class SecurityPanes : public ::testing::Test {
public:
    // May run several times in one test, each time replacing the whole dialog. The changes come by
    // value because one more is added to them here.
    void make(platform::cf::Dict changes, const Choices& before)
    {
        // The old tab view goes first, since the model, store and hub it was built over are
        // replaced below.
        tabView_.reset();
        // The reserved-job pane is wanted in each test here, so this overrides whatever value a
        // caller passed for the same key.
        changes.insert_or_assign("ReserveJobSupport", Value(1));
        model_ = harness_.createModel(kVariant, changes);
        // A failure here returns from make() only; the calling test goes on.
        ASSERT_NE(model_, nullptr);
        // Stored before the tab view exists, so a check made straight after make() sees what
        // building the panes made of these choices. Note the argument order: the choice comes
        // before the keyword.
        for (const auto& [keyword, choice] : before) {
            model_->setObjectForDataDict(choice, keyword);
        }
        store_ =
            std::make_unique<model::PDEPrefAccess>(kWithTiling, "Model", "Queue", dialog_test::kReferenceModel, marks_);
        hub_ = std::make_unique<shell::PDEBase>(*model_, *store_);
        // Empties the log, so that state() and logged() cannot match lines from a dialog built
        // earlier in the same test.
        views_.clear();
        tabView_ = PDETabView::initWithUIManager(
            *hub_, {views_, standardLayouts(), registry_, test_support::RecordingPreview::maker(preview_)});
    }
    // Shows the reserved-job pane (the second menu row here), or the
    // security pane's sub-pane with the title.
    void showReserveJob() { views_.click("MenuButton1"); }
    void showSubPane(const std::string& title)
    {
        // The registry below has makers for the security and reserved-job panes only, so the
        // security pane takes the first menu row.
        views_.click("MenuButton0");
        views_.choose("SecurityItemTab", title);
    }
    // The view's property as it was set last: on or off.
    bool state(const std::string& view, const std::string& property) const
    {
        // The colon ends the view's name, so "checkbox ReserveJob" does not match lines of
        // "checkbox ReserveJobPreview".
        const std::string prefix = view + ": " + property + " ";
        const auto& lines = views_.lines();
        // Searched from the end because a property may be set more than once while a pane is
        // built; the last line is the one that holds.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->starts_with(prefix)) {
                return it->substr(prefix.size()) == "on";
            }
        }
        // A view that was not logged is a failure of its own. Without this, a misspelt name would
        // answer false and let an EXPECT_FALSE pass.
        ADD_FAILURE() << "no " << prefix;
        return false;
    }
    // A keyword without a choice reads as "(none)", so a comparison fails with readable text and
    // no empty optional is dereferenced.
    std::string choice(std::string_view keyword) const { return model_->choiceFromKeyword(keyword).value_or("(none)"); }
    // Finds the first pane of the type, looking at each pane of the tab view and, for a security
    // pane, at its sub-panes too. Gives nullptr when there is none. Do not keep the pointer across
    // make(), which replaces the tab view.
    template <class Pane>
    Pane* find() const
    {
        for (size_t i = 0; i < tabView_->paneCount(); ++i) {
            if (auto* pane = dynamic_cast<Pane*>(tabView_->pane(i))) {
                return pane;
            }
            if (auto* security = dynamic_cast<PDESecuritySetting*>(tabView_->pane(i))) {
                for (size_t j = 0; j < security->subPaneCount(); ++j) {
                    if (auto* sub = dynamic_cast<Pane*>(security->subPane(j))) {
                        return sub;
                    }
                }
            }
        }
        return nullptr;
    }
    // The nib names in sub-pane order, which lets one comparison check both which sub-panes exist
    // and their order. Empty without a security pane.
    Lines subPaneNibs() const
    {
        Lines nibs;
        if (auto* security = find<PDESecuritySetting>()) {
            for (size_t j = 0; j < security->subPaneCount(); ++j) {
                nibs.push_back(security->subPane(j)->getNibName());
            }
        }
        return nibs;
    }

    dialog_test::ModelHarness harness_;
    // Shared with marks_, which writes its calls here; declared first because marks_ is
    // constructed from it.
    std::shared_ptr<test_support::MarkModelRecord> record_ = std::make_shared<test_support::MarkModelRecord>();
    test_support::RecordingMarkModels marks_{record_};
    test_support::RecordingViews views_;
    std::shared_ptr<Lines> preview_ = std::make_shared<Lines>();
    std::shared_ptr<Lines> fontMenus_ = std::make_shared<Lines>();
    // Without makers for the two mark panes by default. The two family names are what the font
    // family test counts.
    SecuritySubPanes subPanes_{.tintBlock = {}, .stampMark = {}, .fontFamilies = [] { return Lines{"Sans", "Serif"}; }};
    // The security maker reads subPanes_ when it is called, so a test can still set makers there
    // before it calls make().
    PaneRegistry registry_{
        {PaneKind::Security, [this](PDETabView& t) { return std::make_unique<PDESecuritySetting>(t, subPanes_); }},
        {PaneKind::ReserveJob, [](PDETabView& t) { return std::make_unique<PDEReserveJob>(t); }},
    };
    // These four are declared in build order. Destruction runs backwards, from the tab view to the
    // model, while the views, registry and mark models above still exist.
    std::unique_ptr<model::PDEDataManager> model_;
    std::unique_ptr<model::PDEPrefAccess> store_;
    std::unique_ptr<shell::PDEBase> hub_;
    std::unique_ptr<PDETabView> tabView_;
};

// Each case builds its own dialog from a changed model and stored choices, then runs its check on
// the fixture.
TEST_F(SecurityPanes, EdgeCases)
{
    struct Case {
        const char* name;
        platform::cf::Dict model;
        Choices before;
        // An ASSERT inside a check leaves only that lambda, so the cases after it still run.
        std::function<void(SecurityPanes&)> check;
    };
    // A disk and nothing else stored, for the cases whose outcome comes from the model's changes.
    const Choices disk{{"InstallableHDDUnit", "1"}};
    const Case cases[] = {
        {"no disk installed: both switches off and disabled",
         {{"TrustMarkSupportMode", Value(kMode1)}},
         {{"InstallableHDDUnit", "0"}, {"KlxpagePasswordPrint", "1"}, {"KlxpageReserveJobSwitch", "1"}},
         [](SecurityPanes& t) {
             // Both switches were stored as "1" and nothing has been clicked, so building the
             // panes alone has put them back to "0".
             EXPECT_EQ(t.choice("KlxpagePasswordPrint"), "0");
             EXPECT_EQ(t.choice("KlxpageReserveJobSwitch"), "0");
             EXPECT_FALSE(t.state("checkbox PasswordPrint", "enabled"));
             EXPECT_FALSE(t.state("checkbox ReserveJob", "enabled"));
             EXPECT_FALSE(t.state("checkbox ReserveJob", "checked"));
             EXPECT_FALSE(t.state("field PasswordUserName", "enabled"));
         }},
        {"reserved mode 4: preview off, password on",
         {{"TrustMarkSupportMode", Value(kMode1)}},
         {{"InstallableHDDUnit", "1"}, {"KlxpageReserveJobSwitch", "1"}, {"KlxpageReserveJobMode", "4"}},
         [](SecurityPanes& t) {
             // In mode 4 the password field is on and the preview box off; choosing mode 1 below
             // swaps the two.
             EXPECT_TRUE(t.state("checkbox ReserveJob", "enabled"));
             EXPECT_FALSE(t.state("checkbox ReserveJobPreview", "enabled"));
             EXPECT_TRUE(t.state("secure ReserveJobPass", "enabled"));
             EXPECT_TRUE(t.state("label ReserveJobPassTitle", "enabled"));
             t.showReserveJob();
             // The popup is worked by title, so itemTitle looks up the title of the item that
             // stands for choice "1".
             t.views_.choose("ReserveJobMode", itemTitle(t.views_, "ReserveJobMode", "1"));
             EXPECT_EQ(t.choice("KlxpageReserveJobMode"), "1");
             EXPECT_TRUE(t.state("checkbox ReserveJobPreview", "enabled"));
             EXPECT_FALSE(t.state("secure ReserveJobPass", "enabled"));
         }},
        {"digit mode 2: digits 1-4, at most 4444, the label of mode 2",
         {{"TrustMarkSupportMode", Value(kMode1)}, {"ReserveJobPasswordDigitMode", Value(2)}},
         {{"InstallableHDDUnit", "1"}, {"KlxpageReserveJobSwitch", "1"}, {"KlxpageReserveJobMode", "4"}},
         [](SecurityPanes& t) {
             auto* pane = t.find<PDEReserveJob>();
             ASSERT_NE(pane, nullptr);
             // Four digits of at most 4 each give 4444 as the upper limit.
             EXPECT_EQ(pane->outlets().iPassowrdText->formatter().maximum(), 4444);
             // The expected text is looked up through the dialog's own string table, so the check
             // does not depend on its wording.
             EXPECT_TRUE(logged(t.views_, "label ReserveJobPassTitle: text " +
                                              t.tabView_->choices().localizedString("Reserve Job Password_title_2")));
             t.showReserveJob();
             t.views_.type("ReserveJobPass", "1234");
             EXPECT_EQ(t.choice("KlxpageReserveJobJobPass"), "1234");
             // 5 is not among the digits 1 to 4. Nothing usable is left of the input, and the
             // stored password stays 1234.
             t.views_.type("ReserveJobPass", "5");
             EXPECT_EQ(t.choice("KlxpageReserveJobJobPass"), "1234");
             // Only the 5 is dropped here: 1254 is stored as 124.
             t.views_.type("ReserveJobPass", "1254");
             EXPECT_EQ(t.choice("KlxpageReserveJobJobPass"), "124");
         }},
        {"changed code filter: 13 characters, symbols but no space",
         {{"TrustMarkSupportMode", Value(kMode1)},
          {"ColorPrinter", Value(0)},
          {"PasswordPrintCharacterLength", Value(0)}},
         disk,
         [](SecurityPanes& t) {
             auto* pane = t.find<PDEPasswordFunction>();
             ASSERT_NE(pane, nullptr);
             // ColorPrinter 0 together with PasswordPrintCharacterLength 0 gives 13; the next
             // case, with ColorPrinter 1, gives 14.
             EXPECT_EQ(pane->outlets().iUserNameText->formatter().getLength(), 13);
             t.showSubPane("Confidential Print");
             // Switches confidential print on before the user name is typed.
             t.views_.click("PasswordPrint");
             t.views_.type("PasswordUserName", "ab!#12");
             EXPECT_EQ(t.choice("KlxpagePasswordUserName"), "ab!#12");
             // The space is taken out and the rest kept, whereas "!" and "#" went through above.
             t.views_.type("PasswordUserName", "ab cd");
             EXPECT_EQ(t.choice("KlxpagePasswordUserName"), "abcd");
             // Fourteen letters against a limit of 13: the final n is cut off.
             t.views_.type("PasswordUserName", "abcdefghijklmn");
             EXPECT_EQ(t.choice("KlxpagePasswordUserName"), "abcdefghijklm");
         }},
        {"without the filter: 14 characters",
         {{"TrustMarkSupportMode", Value(kMode1)}, {"ColorPrinter", Value(1)}},
         disk,
         [](SecurityPanes& t) {
             EXPECT_EQ(t.find<PDEPasswordFunction>()->outlets().iUserNameText->formatter().getLength(), 14);
         }},
        {"security mode 2: stamp and header sub-panes only",
         {{"TrustMarkSupportMode", Value(kMode2)}},
         disk,
         [](SecurityPanes& t) {
             // Neither the tint block nor the confidential print sub-pane is made in this mode,
             // and the pane is called "Stamp" unless bit 0x20 is set, as the last case shows.
             EXPECT_EQ(t.subPaneNibs(), (Lines{"PDEWatermarkSetting", "PDEHeaderFooter"}));
             EXPECT_EQ(t.find<PDESecuritySetting>()->pdeName(), "Stamp");
         }},
        {"mode 1 with bit 0x8: no confidential sub-pane",
         {{"TrustMarkSupportMode", Value(kMode1 | kNoPassword)}},
         disk,
         [](SecurityPanes& t) {
             EXPECT_EQ(t.subPaneNibs(), (Lines{"PDETintBlockFunction", "PDEWatermarkSetting", "PDEHeaderFooter"}));
         }},
        {"16 + 64 choosing the stamp tab: 16 + 128, tiling model at the stamp",
         {{"TrustMarkSupportMode", Value(kMode1 | kTiled)}},
         {{"InstallableHDDUnit", "1"}, {"KlxpageStampMarkNo", "3"}},
         [](SecurityPanes& t) {
             // Tiled marks switch the two mark panes to the nibs ending in 2; the header and
             // confidential panes keep theirs.
             EXPECT_EQ(t.subPaneNibs(), (Lines{"PDETintBlockFunction2", "PDEWatermarkSetting2", "PDEHeaderFooter",
                                               "PDEPasswordFunction"}));
             t.model_->setObjectForDataDict("80", "KlxpageMenuSelect");
             // Building may already have set a target, so only calls caused by choosing the tab
             // are to be left.
             t.record_->calls.clear();
             t.views_.choose("SecurityItemTab", "Stamp Mark");
             // The 16 of the security pane stays and the sub-pane's 64 gives way to 128: 16 + 128
             // = 144.
             EXPECT_EQ(t.choice("KlxpageMenuSelect"), "144");
             // The 3 is the KlxpageStampMarkNo stored before building.
             EXPECT_EQ(t.record_->calls, (Lines{"tiling setCurrentTarget StampMark", "tiling setCurrentMarkNo 3"}));
         }},
        {"the pane name for bit 0x20",
         {{"TrustMarkSupportMode", Value(kMode2 | kSecurityTitle)}},
         disk,
         [](SecurityPanes& t) { EXPECT_EQ(t.find<PDESecuritySetting>()->pdeName(), "Security"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.model, c.before);
        c.check(*this);
    }
}

// subPanes_ has no makers here, so a label stands in for the mark panes, and the first tab is
// still the selected one.
TEST_F(SecurityPanes, MarkPanesWaitingForTheirMakersSayTheyCannotBeEditedYet)
{
    make({{"TrustMarkSupportMode", Value(kMode1)}}, {});
    EXPECT_TRUE(logged(views_, "label MarkPaneNotEditable: text These settings cannot be edited here yet."));
    const auto* tabs = views_.find<platform::ui::TabView>("SecurityItemTab");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->selectedTab(), 0);
}

TEST_F(SecurityPanes, MadeMarkPanesTakeTheFontFamilies)
{
    // A mark pane that only logs the font families it is handed.
    class FontPane final : public PDEUIManager {
    public:
        FontPane(PDETabView& t, std::string nib, std::shared_ptr<Lines> log)
            : PDEUIManager(t.choices()), nib_(std::move(nib)), log_(std::move(log))
        {}
        std::string getNibName() const override { return nib_; }
        void setupFontMenu(const std::vector<std::string>& families) override
        {
            // Nib name, then number of families: "PDETintBlockFunction2 2" is the second nib with
            // two families.
            log_->push_back(nib_ + " " + std::to_string(families.size()));
        }

    private:
        std::string nib_;
        std::shared_ptr<Lines> log_;
    };
    // Gives a maker for one nib. The inner lambda copies the pointer, which stays valid because it
    // points to a string literal; second picks the nib ending in 2.
    const auto maker = [this](const char* nib) {
        return [this, nib](PDETabView& t, bool second) {
            return std::make_unique<FontPane>(t, second ? std::string(nib) + "2" : nib, fontMenus_);
        };
    };
    // Set before make(), because the sub-panes are made while the tab view is built.
    subPanes_.tintBlock = maker("PDETintBlockFunction");
    subPanes_.stampMark = maker("PDEWatermarkSetting");
    make({{"TrustMarkSupportMode", Value(kMode1)}}, {});
    // Without tiled marks only the stamp pane is given the families; with them, below, the tint
    // block pane is too.
    EXPECT_EQ(*fontMenus_, (Lines{"PDEWatermarkSetting 2"}));
    // The log outlives the dialog, so the first round's line has to go before the second.
    fontMenus_->clear();
    make({{"TrustMarkSupportMode", Value(kMode1 | kTiled)}}, {});
    EXPECT_EQ(*fontMenus_, (Lines{"PDETintBlockFunction2 2", "PDEWatermarkSetting2 2"}));
}

TEST_F(SecurityPanes, PasswordsAreStoredAsTypedAndNeverShownOrTraced)
{
    make({{"TrustMarkSupportMode", Value(kMode1)}},
         {{"InstallableHDDUnit", "1"}, {"KlxpageReserveJobSwitch", "1"}, {"KlxpageReserveJobMode", "4"}});
    showSubPane("Confidential Print");
    views_.click("PasswordPrint");
    EXPECT_EQ(choice("KlxpagePasswordPrint"), "1");
    views_.edit("PasswordPass", "0");
    EXPECT_EQ(choice("KlxpagePasswordPass"), "0");
    // The leading zero shows that the text itself is stored; as a number it would come back as
    // 907.
    views_.edit("PasswordPass", "0907");
    EXPECT_EQ(choice("KlxpagePasswordPass"), "0907");
    showReserveJob();
    views_.type("ReserveJobPass", "0815");
    EXPECT_EQ(choice("KlxpageReserveJobJobPass"), "0815");
    // Looks through the whole view log up to here, so a password in any view's line fails the
    // test; the harness's own log is searched after it.
    for (const std::string& line : views_.lines()) {
        EXPECT_EQ(line.find("0907"), std::string::npos) << line;
        EXPECT_EQ(line.find("0815"), std::string::npos) << line;
    }
    EXPECT_TRUE(harness_.logLinesWith("0907").empty());
    EXPECT_TRUE(harness_.logLinesWith("0815").empty());

    // A stored all-zero password shows again when the dialog opens.
    make({{"TrustMarkSupportMode", Value(kMode1)}},
         {{"InstallableHDDUnit", "1"}, {"KlxpagePasswordPrint", "1"}, {"KlxpagePasswordPass", "0000"}});
    EXPECT_EQ(find<PDEPasswordFunction>()->outlets().iPasswordText->stringValue(), "0000");
}

TEST_F(SecurityPanes, HeaderPopupsFollowTheSwitch)
{
    make({{"TrustMarkSupportMode", Value(kMode2)}}, {{"KlxpagePrintHeader", "0"}, {"KlxpageFooterCenter", "3"}});
    const char* popups[] = {"HeaderLeft", "HeaderCenter", "HeaderRight", "FooterLeft", "FooterCenter", "FooterRight"};
    for (const char* popup : popups) {
        EXPECT_FALSE(state(std::string("popup ") + popup, "enabled")) << popup;
    }
    // The stored choice is shown although the popup is disabled, so switching the header on does
    // not lose it.
    EXPECT_EQ(views_.find<platform::ui::Popup>("FooterCenter")->selectedRepresented(), "3");
    showSubPane("Header and Footer");
    // The switch was stored as "0", so this one click turns it on, and all six popups follow.
    views_.click("HeaderFooterMode");
    EXPECT_EQ(choice("KlxpagePrintHeader"), "1");
    for (const char* popup : popups) {
        EXPECT_TRUE(state(std::string("popup ") + popup, "enabled")) << popup;
    }
    views_.choose("FooterCenter", itemTitle(views_, "FooterCenter", "1"));
    EXPECT_EQ(choice("KlxpageFooterCenter"), "1");
}

}  // namespace
}  // namespace dialog::panes
