// The first-generation trust-mark pane over sample models, on the
// recording views: the switch, the long-paper refusal, the colour rules of
// enabling and the localization name it records.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dialog/markpanes/pde_tint_block_function.h"
#include "mark_pane_fixture.h"
#include "model_fixture.h"
#include "test_support/recording_views.h"

namespace dialog::markpanes {
namespace {

using platform::cf::Value;

// The host over the recording views.
struct Host : test_support::RecordingViews, MarkPaneHostFixture {
    // RecordingViews is the first base and so is fully built before the fixture base receives a
    // reference to it. Swapping the two bases would pass on an object that does not exist yet.
    Host(model::PDEDataManager& m, int32_t id)
        : MarkPaneHostFixture(m, id, static_cast<test_support::RecordingViews&>(*this),
                              {{"PDETintBlockFunction", tintBlockFunctionLayout()}})
    {}
    // Returns the views part under its own type, so tests reach its methods without naming the
    // second base.
    test_support::RecordingViews& recording() { return *this; }
};

// The pane over a model, with a localization answer written by the test.
struct Fixture {
    // Builds the model, then the host over it, then the pane over the host. The changes are passed
    // on to the harness when it creates the model.
    explicit Fixture(int32_t id, const platform::cf::Dict& changes = {}) : model(harness.createModel(id, changes))
    {
        // A constructor cannot use a fatal assertion, so a missing model leaves host and pane
        // null. Tests therefore assert on f.model before they touch either.
        if (model == nullptr) {
            return;
        }
        host = std::make_unique<Host>(*model, id);
        // The callback notes what it was asked and returns the text held at that moment, so a test
        // can change localization between refreshes. It captures this, so the fixture must stay
        // where it was built.
        pane = std::make_unique<PDETintBlockFunction>(*host, [this](int32_t printerID, const std::string& pattern) {
            asked.emplace_back(printerID, pattern);
            return localization;
        });
        host->pane = pane.get();
    }

    // Whether the view was last set enabled (views start enabled).
    bool enabled(const std::string& kindAndName) const { return lastOnOff(kindAndName, "enabled", true); }
    // A view that has never been recorded as hidden counts as shown.
    bool hidden(const std::string& kindAndName) const { return lastOnOff(kindAndName, "hidden", false); }
    // Searches the record backwards, because the newest line holds the present state. For "popup
    // TintBlockColor" and "hidden" it looks for a line starting "popup TintBlockColor: hidden "
    // and returns whether that line ends in " on". With no match it returns the initial value.
    bool lastOnOff(const std::string& kindAndName, const std::string& what, bool initial) const
    {
        const auto& lines = host->recording().lines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->rfind(kindAndName + ": " + what + " ", 0) == 0) {
                return it->ends_with(" on");
            }
        }
        return initial;
    }
    std::string setting(std::string_view keyword) const { return model->choiceFromKeyword(keyword).value_or("<none>"); }
    bool colorPrinter() const { return model->dependAccess()->getColorPrinter(); }

    // The order of the members matters: the harness comes first because the model is created from
    // it, and the pane comes last so that it is destroyed before the host, the model and the
    // strings its callback uses.
    dialog_test::ModelHarness harness;
    std::unique_ptr<model::PDEDataManager> model;
    std::unique_ptr<Host> host;
    std::string localization = "English";
    std::vector<std::pair<int32_t, std::string>> asked;
    std::unique_ptr<PDETintBlockFunction> pane;
};

// These views follow the switch alone on the samples below. The colour popup is left out because
// the printer and the colour mode also decide its state.
const std::vector<std::string> kPopups = {"popup TintBlockString", "label TintBlockStringTitle",
                                          "popup TintBlockAlignment", "label TintBlockAlignmentTitle"};

TEST(TintBlockPane, TheSwitchEnablesTheChoicesOnEverySample)
{
    std::vector<bool> colours;
    for (const int32_t id : {165, 186, 179, 196}) {
        SCOPED_TRACE(id);
        Fixture f(id);
        ASSERT_NE(f.model, nullptr);
        ASSERT_NE(f.pane->getView(), nullptr);
        EXPECT_EQ(f.pane->getNibName(), "PDETintBlockFunction");
        EXPECT_EQ(f.pane->pdeName(), "Security Pattern");
        colours.push_back(f.colorPrinter());
        // Each sample starts from off, so the first click switches the mark on and the second
        // switches it off again.
        f.model->requestNewChoice("0", "KlxpageTrustMarkSwitch");
        f.pane->updateUI();
        for (const auto& view : kPopups) {
            EXPECT_FALSE(f.enabled(view)) << view;
        }
        EXPECT_FALSE(f.enabled("popup TintBlockColor"));

        f.host->recording().click("TintBlockMode");
        // Exactly one pair is relayed for one click, with the value first and the keyword second;
        // the refresh before it relayed nothing.
        ASSERT_EQ(f.host->relayed.size(), 1u);
        EXPECT_EQ(f.host->relayed[0], (std::pair<std::string, std::string>{"1", "KlxpageTrustMarkSwitch"}));
        EXPECT_EQ(f.setting("KlxpageTrustMarkSwitch"), "1");
        for (const auto& view : kPopups) {
            EXPECT_TRUE(f.enabled(view)) << view;
        }
        // On a printer without colour the popup and its title are hidden altogether, not just
        // disabled.
        EXPECT_EQ(f.hidden("popup TintBlockColor"), !f.colorPrinter());
        EXPECT_EQ(f.hidden("label TintBlockColorTitle"), !f.colorPrinter());

        f.host->recording().click("TintBlockMode");
        EXPECT_EQ(f.setting("KlxpageTrustMarkSwitch"), "0");
        EXPECT_FALSE(f.enabled("popup TintBlockString"));
    }
    // Both a colour and a mono printer were seen.
    EXPECT_EQ(std::count(colours.begin(), colours.end(), true), 2);
}

TEST(TintBlockPane, PopupsProposeTheirChoicesAndTellTheTabView)
{
    Fixture f(179);
    ASSERT_NE(f.model, nullptr);
    // The popups are disabled while the mark is off, so the switch is clicked before they are
    // used.
    f.host->recording().click("TintBlockMode");
    for (const auto& [name, keyword] : std::vector<std::pair<std::string, std::string>>{
             {"TintBlockString", "KlxpageTrustMarkString"}, {"TintBlockAlignment", "KlxpageTrustMarkAlignment"}}) {
        SCOPED_TRACE(name);
        auto* popup = f.host->recording().find<platform::ui::Popup>(name);
        ASSERT_NE(popup, nullptr);
        // With two or more items, the last one can differ from the first.
        ASSERT_GE(popup->items().size(), 2u);
        // The item is copied, so the expected value stays valid even if the choice refills the
        // popup. The title is what the user picks and the represented string is what gets stored.
        const platform::ui::MenuItem last = popup->items().back();
        f.host->recording().choose(name, last.title);
        // Only the newest pair is compared, since the click on the switch was relayed before it.
        EXPECT_EQ(f.host->relayed.back(), (std::pair<std::string, std::string>{last.represented, keyword}));
        EXPECT_EQ(f.setting(keyword), last.represented);
        EXPECT_EQ(popup->selectedRepresented(), last.represented);
    }
}

TEST(TintBlockPane, ALongPaperKeepsTheMarkOffWithAlert8109)
{
    for (const char* size : {"40", "47"}) {
        SCOPED_TRACE(size);
        Fixture f(165);
        ASSERT_NE(f.model, nullptr);
        f.model->requestNewChoice("0", "KlxpageTrustMarkSwitch");
        f.model->setObjectForDataDict(size, "KlxpagePaperSizeCode");
        // The refresh unticks the box, so the click that follows is an attempt to switch on.
        f.pane->updateUI();
        f.host->recording().click("TintBlockMode");

        ASSERT_EQ(f.harness.alerts().numbers(), std::vector<int32_t>{8109});
        // The name is checked for being non-empty first, because an empty string would be found in
        // every message.
        const std::string tray = f.pane->getTryName();
        EXPECT_FALSE(tray.empty());
        EXPECT_NE(f.harness.alerts().shown[0].message.find(tray), std::string::npos)
            << f.harness.alerts().shown[0].message;
        EXPECT_EQ(f.setting("KlxpageTrustMarkSwitch"), "0");
        EXPECT_FALSE(f.host->recording().find<platform::ui::CheckBox>("TintBlockMode")->isChecked());
        // The refusal comes before the host is told, so the tab view never hears of a value that
        // was not taken.
        EXPECT_TRUE(f.host->relayed.empty());
    }

    SCOPED_TRACE("turning the mark off is always accepted");
    Fixture f(165);
    ASSERT_NE(f.model, nullptr);
    f.model->requestNewChoice("1", "KlxpageTrustMarkSwitch");
    // The box is ticked by this refresh while the paper is still accepted. The long paper is
    // written afterwards, so the click meets it while switching off.
    f.pane->updateUI();
    f.model->setObjectForDataDict("40", "KlxpagePaperSizeCode");
    f.host->recording().click("TintBlockMode");
    EXPECT_TRUE(f.harness.alerts().shown.empty());
    EXPECT_EQ(f.setting("KlxpageTrustMarkSwitch"), "0");
}

TEST(TintBlockPane, TheColourPopupFollowsTheColourMode)
{
    struct Case {
        const char* colorMode;
        bool enabled;
    };
    for (const Case c : {Case{"1", true}, Case{"0", false}}) {
        SCOPED_TRACE(c.colorMode);
        Fixture f(179);
        ASSERT_NE(f.model, nullptr);
        // On a mono printer the popup would be hidden, and its enabled state would say nothing
        // about the colour mode.
        ASSERT_TRUE(f.colorPrinter());
        f.model->setObjectForDataDict(c.colorMode, "KlxpageColorMode");
        f.model->requestNewChoice("1", "KlxpageTrustMarkSwitch");
        f.pane->updateUI();
        // In mono the popup of a colour printer stays visible and is only disabled.
        EXPECT_FALSE(f.hidden("popup TintBlockColor"));
        EXPECT_EQ(f.enabled("popup TintBlockColor"), c.enabled);
        EXPECT_EQ(f.enabled("label TintBlockColorTitle"), c.enabled);
        // Only a host-based printer loses the alignment in mono.
        EXPECT_TRUE(f.enabled("popup TintBlockAlignment"));
    }
}

TEST(TintBlockPane, AHostBasedColourPrinterInMonoKeepsTheAlignmentDisabled)
{
    // The changed description entry turns the sample into a host-based printer; the kind is
    // asserted below so that the test cannot pass on an ordinary one.
    Fixture f(5179, {{"HostbasedPrinter", Value(1)}});
    ASSERT_NE(f.model, nullptr);
    ASSERT_EQ(f.model->dependAccess()->getPrinerKind(), model::kKindColorHostBased);
    f.model->requestNewChoice("1", "KlxpageTrustMarkSwitch");
    f.model->setObjectForDataDict("0", "KlxpageColorMode");
    f.pane->updateUI();
    EXPECT_FALSE(f.enabled("popup TintBlockAlignment"));
    EXPECT_FALSE(f.enabled("label TintBlockAlignmentTitle"));
    EXPECT_TRUE(f.enabled("popup TintBlockString"));

    // Going back to colour must enable the alignment again, so the disabling is not a one-way
    // step.
    f.model->setObjectForDataDict("1", "KlxpageColorMode");
    f.pane->updateUI();
    EXPECT_TRUE(f.enabled("popup TintBlockAlignment"));
}

TEST(TintBlockPane, EachRefreshRecordsThePatternLocalization)
{
    Fixture f(179);
    ASSERT_NE(f.model, nullptr);
    const auto* depend = f.model->dependAccess();
    // Building the pane has already asked once, before any explicit updateUI().
    ASSERT_FALSE(f.asked.empty());
    EXPECT_EQ(f.asked.back(),
              (std::pair<int32_t, std::string>{depend->getPrinterID(), depend->getPatternName().value_or("")}));
    EXPECT_EQ(f.setting("KlxpageTrustMarkLocalizeName"), "English");

    struct Case {
        const char* answer;
        const char* stored;
    };
    // A name with a letter outside ASCII is stored as empty, just like an empty answer. The
    // literal is split because a hex escape takes in every hex digit after it, and the "a" of
    // "ais" is one.
    for (const Case c : {Case{"Japanese", "Japanese"}, Case{"", ""},
                         Case{"Fran\xC3\xA7"
                              "ais",
                              ""}}) {
        SCOPED_TRACE(c.answer);
        f.localization = c.answer;
        f.pane->updateUI();
        // An absent setting and an empty one are treated alike here.
        EXPECT_EQ(f.model->choiceFromKeyword("KlxpageTrustMarkLocalizeName").value_or(""), c.stored);
    }
}

TEST(TintBlockPane, AMissingInterfaceLeavesThePaneWithoutAView)
{
    dialog_test::ModelHarness harness;
    const auto model = harness.createModel(165);
    ASSERT_NE(model, nullptr);
    Host host(*model, 165);
    // The table must be emptied before the pane is built, because the pane looks for its layout
    // during construction.
    host.table.clear();
    // Calling an empty std::function throws, so this also shows that a pane without a view does
    // not ask for a localization.
    PDETintBlockFunction pane(host, {});
    EXPECT_EQ(pane.getView(), nullptr);
    EXPECT_TRUE(host.recording().lines().empty());
}

}  // namespace
}  // namespace dialog::markpanes
