// The pane base's binding rules on the recording views, over choice tables
// written by the tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dialog/panes/pde_ui_manager.h"
#include "platform/gfx/image.h"
#include "test_support/listener_spy.h"
#include "test_support/recording_views.h"
#include "view_lookups.h"

namespace dialog::panes {
namespace {

using Strings = std::vector<std::string>;

// A settings model of tables: choices, titles, valid choices and current
// choices by keyword; a keyword without valid choices listed takes all.
struct TableChoices : PaneChoices {
    // std::less<> lets find() take a string_view without building a string for each lookup.
    std::map<std::string, Strings, std::less<>> choices;
    std::map<std::string, Strings, std::less<>> titles;
    // An empty list stored here means that no choice is valid, which is not the same as having no
    // entry.
    std::map<std::string, Strings, std::less<>> valid;
    std::map<std::string, std::string, std::less<>> current;
    int32_t decimal = 0;
    std::array<int32_t, 9> dotFlags{};
    Strings directionSizes;
    int32_t directionMode = 0;
    Strings notCassette;
    int32_t customCassette = 0;

    std::optional<Strings> allChoices(std::string_view k) override
    {
        // No entry gives nullopt, an entry without items gives an empty list. The pane treats the
        // two differently, as the slider test shows.
        auto it = choices.find(k);
        return it == choices.end() ? std::nullopt : std::optional<Strings>(it->second);
    }
    std::optional<Strings> allTitles(std::string_view k) override
    {
        auto it = titles.find(k);
        return it == titles.end() ? std::nullopt : std::optional<Strings>(it->second);
    }
    Strings validChoices(std::string_view k) override
    {
        // Falls back to all choices only when the keyword has no entry; without choices either,
        // the result is empty.
        auto it = valid.find(k);
        return it != valid.end() ? it->second : allChoices(k).value_or(Strings{});
    }
    std::optional<std::string> currentChoice(std::string_view k) override
    {
        auto it = current.find(k);
        return it == current.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // Reports that there are no paper types and leaves both lists untouched.
    bool paperTypes(Strings&, Strings&) override { return false; }
    std::optional<Strings> dependChoices(std::string_view k) override
    {
        // Staple has a list of its own here, different from what a test puts in choices, so it
        // shows which of the two the pane used.
        return k == "KlxpageStaple" ? std::optional<Strings>(Strings{"0", "5"}) : std::nullopt;
    }
    std::optional<Strings> dependTitles(std::string_view k) override
    {
        return k == "KlxpageStaple" ? std::optional<Strings>(Strings{"None", "Corner"}) : std::nullopt;
    }
    std::optional<std::string> keywordTitle(std::string_view k) override
    {
        return k == "KlxpageToner" ? std::optional<std::string>("Toner") : std::nullopt;
    }
    // The brackets mark a text that came through this lookup, such as <Default Button>.
    std::string localizedString(std::string_view key) override { return "<" + std::string(key) + ">"; }
    int32_t decimalPointSupport() override { return decimal; }
    std::array<int32_t, 9> dotCorrectionEnable() override { return dotFlags; }
    Strings inactivePaperSizes() override { return {}; }
    Strings outputPaperDirectionSizes() override { return directionSizes; }
    int32_t outputPaperDirectionMode() override { return directionMode; }
    Strings notCassettePaperTypes() override { return notCassette; }
    int32_t customPaperFeedCassette() override { return customCassette; }
};

// Both ends are included: range(1, 9) has nine entries and range(-90, 90) has 181. Empty when low
// is above high.
Strings range(int low, int high)
{
    Strings out;
    for (int v = low; v <= high; ++v) {
        out.push_back(std::to_string(v));
    }
    return out;
}

// The items' enabled flags in order, so that one comparison covers a whole popup.
std::vector<bool> enables(const std::vector<platform::ui::MenuItem>& items)
{
    std::vector<bool> out;
    for (const auto& item : items) {
        out.push_back(item.enabled);
    }
    return out;
}

// The model is declared before the pane that is constructed from it. Tests fill the tables
// afterwards, and the pane sees the entries because it asks the model on each call.
struct Fixture {
    TableChoices model;
    PDEUIManager pane{model};
    test_support::RecordingViews views;
    test_support::ListenerSpy spy;
};

// Choices and titles are paired by position: "High" is the third title, so choosing it reads back
// as the third choice, "2".
TEST(PaneBase, PopupShowsTheTitlesAndReadsTheChosenChoice)
{
    Fixture f;
    f.model.choices["KlxpageToner"] = {"0", "1", "2"};
    f.model.titles["KlxpageToner"] = {"Off", "Low", "High"};
    auto popup = f.views.popup("Toner", f.spy);
    f.pane.setupPopupButtonRange(*popup, "KlxpageToner");
    ASSERT_EQ(popup->items().size(), 3u);
    EXPECT_EQ(popup->items()[2].title, "High");
    f.views.choose("Toner", "High");
    EXPECT_EQ(PDEUIManager::uiValueFromPopupButton(*popup), "2");

    SCOPED_TRACE("lists of different lengths fill nothing and hide the popup");
    // Two titles for three choices cannot be paired, so the three items from before go as well.
    f.model.titles["KlxpageToner"] = {"Off", "Low"};
    f.pane.setupPopupButtonRange(*popup, "KlxpageToner");
    EXPECT_TRUE(popup->items().empty());
    // Hiding is the last thing logged by the call.
    EXPECT_EQ(f.views.lines().back(), "popup Toner: hidden on");
}

TEST(PaneBase, IconPopupGivesNoImageToItemsPastTheImages)
{
    Fixture f;
    f.model.choices["KlxpageStaple"] = {"0", "1", "2"};
    f.model.titles["KlxpageStaple"] = {"None", "One", "Two"};
    // One red pixel in four bytes, which is also the row length passed to fromPixels.
    const uint8_t red[4] = {255, 0, 0, 255};
    auto image = platform::gfx::Image::fromPixels(red, 1, 1, 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);
    ASSERT_NE(image, nullptr);
    auto popup = f.views.popup("Staple", f.spy);
    // Two images for three items: the third item is still made, but without an icon.
    f.pane.setupIconPopupButtonRange(*popup, "KlxpageStaple", Icons{image, image});
    ASSERT_EQ(popup->items().size(), 3u);
    EXPECT_EQ(popup->items()[0].icon, image);
    EXPECT_EQ(popup->items()[1].icon, image);
    EXPECT_EQ(popup->items()[2].icon, nullptr);
}

TEST(PaneBase, RowMatrixKeepsItsBottomRowsForFewerChoices)
{
    Fixture f;
    f.model.choices["KlxpageSide"] = {"1", "2"};
    f.model.titles["KlxpageSide"] = {"Front", "Back"};
    auto matrix = f.views.radioGroup("Side", f.spy);
    // Four rows meet two choices: two rows are left, and they take the titles and choices of the
    // model in place of their own.
    matrix->setItems({{.title = "r0", .represented = "a"},
                      {.title = "r1", .represented = "b"},
                      {.title = "r2", .represented = "c"},
                      {.title = "r3", .represented = "d"}});
    f.pane.setupRadioButtonRange(*matrix, "KlxpageSide");
    ASSERT_EQ(matrix->items().size(), 2u);
    EXPECT_EQ(matrix->items()[0].title, "Front");
    EXPECT_EQ(matrix->items()[1].represented, "2");

    SCOPED_TRACE("no choices remove every row and hide the matrix");
    // Lists that exist but are empty, which is another case than a keyword without lists.
    f.model.choices["KlxpageSide"] = {};
    f.model.titles["KlxpageSide"] = {};
    f.pane.setupRadioButtonRange(*matrix, "KlxpageSide");
    EXPECT_TRUE(matrix->items().empty());
    EXPECT_EQ(f.views.lines().back(), "radio Side: hidden on");
}

// The choices are tenths of a millimetre. With decimal 1 the values move in half millimetres, so
// slider 17 becomes 15 and choice -7 is shown as -0.5. With decimal 0 they move in whole
// millimetres towards zero: 17 becomes 10, -17 becomes -10, and -7 is shown as 0 without a minus
// sign.
TEST(PaneBase, OffsetsAreTenthsOnTheSliderAndMillimetresInTheField)
{
    struct Case {
        int32_t decimal;
        int slider;
        std::string fromSlider;
        std::string text;
        std::string fromText;
        std::string choice;
        std::string shown;
    };
    const Case cases[] = {
        {1, 17, "15", "1.5", "15", "-7", "-0.5"},
        {1, -17, "-15", "-2", "-20", "25", "2.5"},
        {0, 17, "10", "1", "10", "-7", "0"},
        {0, -17, "-10", "-3", "-30", "90", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("decimal " + std::to_string(c.decimal) + " slider " + std::to_string(c.slider));
        Fixture f;
        f.model.decimal = c.decimal;
        f.model.choices["KlxpageFrontTopOffset"] = range(-90, 90);
        auto slider = f.views.slider("Top", f.spy);
        shell::PDETextField field(f.views, "TopText");
        f.pane.setupOffsetSliderRange(*slider, &field, "KlxpageFrontTopOffset");
        // The slider keeps the tenths of the choices, while the field's limits are the same range
        // divided by ten.
        EXPECT_TRUE(logged(f.views, "slider Top: range -90..90"));
        EXPECT_EQ(field.formatter().minimum(), -9);
        EXPECT_EQ(field.formatter().maximum(), 9);
        slider->setValue(c.slider);
        EXPECT_EQ(f.pane.uiValueFromOffsetSlider(*slider), c.fromSlider);
        field.setStringValue(c.text);
        // From millimetres back to tenths: "1.5" gives "15" and "-2" gives "-20".
        EXPECT_EQ(f.pane.uiValueFromOffsetControl(field), c.fromText);
        f.pane.setUIValueToOffsetText(field, c.choice);
        EXPECT_EQ(field.stringValue(), c.shown);
    }
}

// An empty field, or a lone minus, is what stands there while a number is still being typed. Both
// directions leave it alone; turning it into 0 would overwrite the user's typing.
TEST(PaneBase, OffsetTextsThatAreNoNumberPassUnchanged)
{
    for (const char* text : {"", "-"}) {
        SCOPED_TRACE(std::string("text \"") + text + "\"");
        Fixture f;
        f.model.decimal = 1;
        shell::PDETextField field(f.views, "TopText");
        field.setStringValue(text);
        EXPECT_EQ(f.pane.uiValueFromOffsetControl(field), text);
        f.pane.setUIValueToOffsetText(field, std::string(text));
        EXPECT_EQ(field.stringValue(), text);
    }
}

TEST(PaneBase, SliderWithoutChoicesIsDisabled)
{
    Fixture f;
    f.model.choices["KlxpageEmpty"] = {};
    auto slider = f.views.slider("S", f.spy);
    shell::PDETextField field(f.views, "T");
    // Empties the log so that the exact comparison covers the setup call alone.
    f.views.clear();
    f.pane.setupNumberSliderRange(*slider, &field, "KlxpageEmpty");
    // An empty list sets the range 0..0 before disabling; a missing keyword, below, disables
    // without touching the range.
    EXPECT_EQ(f.views.lines(), (Strings{"slider S: range 0..0", "slider S: enabled off", "field T: enabled off"}));
    f.views.clear();
    f.pane.setupNumberSliderRange(*slider, &field, "KlxpageMissing");
    EXPECT_EQ(f.views.lines(), (Strings{"slider S: enabled off", "field T: enabled off"}));
}

TEST(PaneBase, SingleValidChoiceDisablesTheSliderAndHidesItsField)
{
    Fixture f;
    f.model.choices["KlxpageCopies"] = range(1, 9);
    // Nine choices exist but only one is valid, so there is nothing to slide between.
    f.model.valid["KlxpageCopies"] = {"4"};
    auto slider = f.views.slider("Copies", f.spy);
    shell::PDETextField field(f.views, "CopiesText");
    f.views.clear();
    f.pane.constraintNumberSlider(*slider, &field, "KlxpageCopies");
    // The order is part of the check: both controls are enabled first, then the single choice
    // disables the slider and hides the field. The other way round, the slider would end up
    // enabled.
    EXPECT_EQ(f.views.lines(), (Strings{"slider Copies: enabled on", "field CopiesText: enabled on",
                                        "slider Copies: enabled off", "field CopiesText: hidden on"}));

    SCOPED_TRACE("a real range shows the field again with the slider's range");
    f.views.clear();
    // Two valid choices make a range again, from the lower to the higher: 2..7 within the 1..9 of
    // all choices.
    f.model.valid["KlxpageCopies"] = {"2", "7"};
    f.pane.constraintNumberSlider(*slider, &field, "KlxpageCopies");
    EXPECT_TRUE(logged(f.views, "slider Copies: range 2..7"));
    EXPECT_EQ(f.views.lines().back(), "field CopiesText: hidden off");
    // The field's limit follows the valid choices too, so 9 can no longer be entered.
    EXPECT_EQ(field.formatter().maximum(), 7);
}

TEST(PaneBase, EditTextKeepsAFieldShowingTheSameNumber)
{
    Fixture f;
    shell::PDETextField field(f.views, "Count");
    // "05" and "5" are the same number, so the field keeps the text as it was typed; only a
    // different number replaces it.
    field.setStringValue("05");
    PDEUIManager::setUIValueToEditText(field, "5");
    EXPECT_EQ(field.stringValue(), "05");
    PDEUIManager::setUIValueToEditText(field, "6");
    EXPECT_EQ(field.stringValue(), "6");
    // No value leaves the field as it is.
    PDEUIManager::setUIValueToEditText(field, std::nullopt);
    EXPECT_EQ(field.stringValue(), "6");
    // An empty field does not show 0.
    field.setStringValue("");
    PDEUIManager::setUIValueToEditText(field, "0");
    EXPECT_EQ(field.stringValue(), "0");
}

TEST(PaneBase, ArrayCheckBoxIsOnOnlyForTheSecondEntry)
{
    const std::pair<const char*, bool> cases[] = {{"1", true}, {"2", false}, {"3", false}};
    Fixture f;
    auto box = f.views.checkBox("Box", f.spy);
    for (const auto& [choice, on] : cases) {
        SCOPED_TRACE(choice);
        // Set to the opposite of the expected state, so that a call which did nothing would fail.
        box->setChecked(!on);
        // The second entry is "1". The first entry "2" turns the box off, and so does "3", which
        // is in neither place.
        PDEUIManager::setUIArrayValueToCheckBox(*box, std::string(choice), {"2", "1"});
        EXPECT_EQ(box->isChecked(), on);
    }
    SCOPED_TRACE("an array of another length changes nothing");
    box->setChecked(true);
    // With a single entry there is no second one to compare with, so the box stays on.
    PDEUIManager::setUIArrayValueToCheckBox(*box, std::string("2"), {"2"});
    EXPECT_TRUE(box->isChecked());
}

TEST(PaneBase, DotCorrectionItemsFollowTheResolutionGroup)
{
    struct Case {
        std::string resolution;
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        {"4", {true, false, true, false}},  {"2", {true, false, true, false}},   {"1", {false, true, true, false}},
        {"5", {false, false, true, false}}, {"6", {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("resolution " + c.resolution);
        Fixture f;
        // The nine flags act as three groups of three, one flag for each of the first three items.
        // Resolution 1 uses 0, 1, 1, resolutions 2 and 4 use 1, 0, 1, and resolution 5 uses 0, 0,
        // 1. Resolution 6 belongs to no group and leaves everything off, and the fourth item has
        // no flag and stays off.
        f.model.dotFlags = {0, 1, 1, 1, 0, 1, 0, 0, 1};
        f.model.current["KlxpageResolution"] = c.resolution;
        f.model.choices["KlxpageDotCorrectionMulti"] = {"0", "1", "2", "3"};
        f.model.titles["KlxpageDotCorrectionMulti"] = {"A", "B", "C", "D"};
        auto popup = f.views.popup("Dot", f.spy);
        f.pane.setupPopupButtonRange(*popup, "KlxpageDotCorrectionMulti");
        EXPECT_EQ(enables(popup->items()), c.enabled);
        // Even with each item disabled the popup stays visible, unlike a popup whose lists cannot
        // be paired.
        EXPECT_FALSE(logged(f.views, "popup Dot: hidden on"));
    }
}

// Directions 3 and 2 with mode 0 leave only the first item, provided the size is listed for output
// direction and the type is not exempt. With mode 1, type "7" or size "9", the installed cassettes
// decide instead and the hook is called. Size "-1" is a case of its own: the first item is off and
// the other three are on.
TEST(PaneBase, PaperSourceFollowsTheOutputDirection)
{
    struct Case {
        std::string direction;
        int32_t mode;
        std::string size;
        std::string type;
        std::vector<bool> enabled;
        bool installableSent;
    };
    // Items "1", "2", "3", "4"; the installed choice "3" enables up to it.
    const Case cases[] = {
        {"3", 0, "4", "0", {true, false, false, false}, false}, {"2", 0, "4", "0", {true, false, false, false}, false},
        {"2", 1, "4", "0", {true, true, true, false}, true},    {"2", 0, "4", "7", {true, true, true, false}, true},
        {"3", 0, "9", "0", {true, true, true, false}, true},    {"0", 0, "-1", "0", {false, true, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("direction " + c.direction + " size " + c.size + " type " + c.type);
        struct Pane : PDEUIManager {
            using PDEUIManager::PDEUIManager;
            // Replaces the base's hook to record that the pane called it.
            void InstallableOptionsForPaperSource() override { sent = true; }
            bool sent = false;
        };
        Fixture f;
        Pane pane(f.model);
        f.model.current = {{"KlxpageOutputDirection", c.direction},
                           {"KlxpagePaperSizeCode", c.size},
                           {"KlxpagePaperType", c.type},
                           {"KlxpageCassettes", "3"}};
        // The lists are the same for each case: sizes 4 and 5 follow the output direction and type
        // 7 is exempt from it, so size "9" and type "7" in the table each break one condition.
        f.model.directionMode = c.mode;
        f.model.directionSizes = {"4", "5"};
        f.model.notCassette = {"7"};
        f.model.customCassette = 1;
        f.model.choices["KlxpagePaperSource"] = {"1", "2", "3", "4"};
        f.model.titles["KlxpagePaperSource"] = {"Tray", "C1", "C2", "C3"};
        auto popup = f.views.popup("Source", f.spy);
        // The items have to exist first; the constraint call only enables or disables them.
        pane.setupPopupButtonRange(*popup, "KlxpagePaperSource");
        pane.constraintPaperSourcePopupButton(*popup, "KlxpagePaperSource", "KlxpageCassettes");
        EXPECT_EQ(enables(popup->items()), c.enabled);
        EXPECT_EQ(pane.sent, c.installableSent);
    }
}

TEST(PaneBase, ConstraintEnablesItemsByTheValidChoices)
{
    Fixture f;
    f.model.choices["KlxpageToner"] = {"0", "1", "2"};
    f.model.titles["KlxpageToner"] = {"Off", "Low", "High"};
    f.model.valid["KlxpageToner"] = {"0", "2"};
    auto popup = f.views.popup("Toner", f.spy);
    auto matrix = f.views.radioGroup("TonerRadio", f.spy);
    f.pane.setupPopupButtonRange(*popup, "KlxpageToner");
    f.pane.setupRadioButtonRange(*matrix, "KlxpageToner");
    // Selected beforehand to show that the constraint leaves a valid selection alone.
    PDEUIManager::setUIValueToPopupButton(*popup, std::string("2"));
    f.pane.constraintPopupButton(*popup, "KlxpageToner");
    f.pane.constraintRadioButton(*matrix, "KlxpageToner");
    EXPECT_EQ(enables(popup->items()), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(PDEUIManager::uiValueFromPopupButton(*popup), "2");
    // The radio group numbers its items from 0, so item 1 is the choice "1" that is not valid.
    EXPECT_TRUE(logged(f.views, "radio TonerRadio: item 1 enabled off"));

    SCOPED_TRACE("no valid choice disables the whole control");
    // An empty entry, not a missing one: a missing entry would fall back to all three choices.
    f.model.valid["KlxpageToner"] = {};
    f.pane.constraintPopupButton(*popup, "KlxpageToner");
    EXPECT_EQ(f.views.lines().back(), "popup Toner: enabled off");
}

// ViewControl wraps a view so that PDEUtil, which works on controls, can act on it. Disabling and
// hiding are separate: each call leaves one line, and both states hold at the end.
TEST(PaneBase, ViewControlLetsTheUtilityHideAndDisableAView)
{
    Fixture f;
    auto box = f.views.checkBox("Box", f.spy);
    ViewControl control(*box);
    model::PDEUtil::settingControl(&control, model::kControlDisable);
    model::PDEUtil::settingControl(&control, model::kControlHide);
    EXPECT_FALSE(control.isEnabled());
    EXPECT_TRUE(control.isHidden());
    EXPECT_EQ(f.views.lines(), (Strings{"checkbox Box: enabled off", "checkbox Box: hidden on"}));
}

TEST(PaneBase, NumberControlsTakeTheNumericRangeOfAllChoices)
{
    Fixture f;
    // Unsorted on purpose: the limits -2 and 12 are found by comparing numbers. Compared as text,
    // "7" would come out above "12".
    f.model.choices["KlxpageCopies"] = {"3", "12", "-2", "7"};
    f.model.choices["KlxpageTrustMarkDensity"] = {"10", "20"};
    auto stepper = f.views.stepper("Step", f.spy);
    shell::PDETextField copies(f.views, "Copies");
    shell::PDETextField density(f.views, "Density");
    // This minimum is still there after the setup although the lowest density choice is 10; only
    // the maximum is taken from the choices.
    density.formatter().setMinimum(1);
    f.pane.setupNumberStepperRange(*stepper, "KlxpageCopies");
    f.pane.setupNumberEditTextRange(copies, "KlxpageCopies");
    f.pane.setupNumberEditTextRange(density, "KlxpageTrustMarkDensity");
    EXPECT_TRUE(logged(f.views, "stepper Step: range -2..12"));
    EXPECT_EQ(copies.formatter().minimum(), -2);
    EXPECT_EQ(copies.formatter().maximum(), 12);
    EXPECT_EQ(density.formatter().minimum(), 1);
    EXPECT_EQ(density.formatter().maximum(), 20);

    SCOPED_TRACE("no choices disable them");
    f.views.clear();
    // A keyword without choices gives no range, so the controls are switched off.
    f.pane.setupNumberStepperRange(*stepper, "KlxpageNone");
    f.pane.setupNumberEditTextRange(copies, "KlxpageNone");
    EXPECT_TRUE(logged(f.views, "stepper Step: enabled off"));
    EXPECT_TRUE(logged(f.views, "field Copies: enabled off"));
}

TEST(PaneBase, ChoiceSliderHasOnePositionPerChoice)
{
    Fixture f;
    f.model.choices["KlxpageLevel"] = {"a", "b", "c"};
    auto slider = f.views.slider("Level", f.spy);
    // Filled by the setup call and passed back in below, since a slider position means something
    // only together with this list.
    Strings kept;
    f.pane.setupChoiceSliderRange(*slider, kept, "KlxpageLevel");
    EXPECT_EQ(kept, (Strings{"a", "b", "c"}));
    // Three choices give the positions 0 to 2, so "c" is position 2.
    EXPECT_TRUE(logged(f.views, "slider Level: range 0..2"));
    PDEUIManager::setUIValueToChoiceSlider(*slider, kept, std::string("c"));
    EXPECT_EQ(PDEUIManager::uiValueFromChoiceSlider(*slider, kept), "c");
    // "z" is not in the list, so the slider stays where "c" had put it.
    PDEUIManager::setUIValueToChoiceSlider(*slider, kept, std::string("z"));
    EXPECT_EQ(slider->value(), 2);
}

TEST(PaneBase, StaplePopupUsesTheModelsOwnList)
{
    Fixture f;
    f.model.choices["KlxpageStaple"] = {"0", "1", "2"};
    f.model.titles["KlxpageStaple"] = {"a", "b", "c"};
    auto popup = f.views.popup("Staple", f.spy);
    // Shows the model's two staple entries None and Corner, not the three choices stored above.
    f.pane.setupStaplePopupButtonRange(*popup, "KlxpageStaple");
    ASSERT_EQ(popup->items().size(), 2u);
    EXPECT_EQ(popup->items()[1].title, "Corner");
    // The model has no such list for another keyword, so the popup is hidden.
    f.pane.setupStaplePopupButtonRange(*popup, "KlxpageOther");
    EXPECT_EQ(f.views.lines().back(), "popup Staple: hidden on");
}

TEST(PaneBase, TitlesComeFromTheModel)
{
    Fixture f;
    auto label = f.views.label("Title");
    auto button = f.views.button("Defaults", f.spy);
    // The colon after "Toner" is added by the pane; the model's title has none.
    f.pane.setupTitleString(*label, "KlxpageToner", true);
    // Without a title nothing is written, so the label keeps "Toner:" and the log has only two
    // lines.
    f.pane.setupTitleString(*label, "KlxpageNone", true);
    f.pane.setupControlTitle(*button, "Default Button");
    // The button's text went through localizedString, as its brackets show.
    EXPECT_EQ(f.views.lines(), (Strings{"label Title: text Toner:", "button Defaults: title <Default Button>"}));
}

// Eight calls leave only four lines, first two that hide and then two that disable. The comparison
// is exact, so a call that logs something unexpected fails the test as well.
TEST(PaneBase, CheckBoxesAndControlsHideWithoutChoicesAndFollowTheValidChoice)
{
    Fixture f;
    auto box = f.views.checkBox("Box", f.spy);
    f.model.choices["KlxpageOn"] = {"0", "1"};
    f.model.valid["KlxpageOn"] = {"0"};
    f.model.current["KlxpageOn"] = "1";
    f.model.current["KlxpageInstalled"] = "0";
    f.pane.setupCheckBoxRange(*box, "KlxpageOn");
    f.pane.setupCheckBoxRange(*box, "KlxpageNone");
    f.pane.setupControlRange(*box, "KlxpageOn");
    f.pane.setupControlRange(*box, "KlxpageNone");
    f.pane.constraintCheckBox(*box, "KlxpageOn");
    f.pane.constraintCheckBox(*box, "KlxpageNone");
    f.pane.InstallableOptionsCheckBox(*box, "KlxpageInstalled");
    f.pane.InstallableOptionsCheckBox(*box, "KlxpageNone");
    EXPECT_EQ(f.views.lines(), (Strings{"checkbox Box: hidden on", "checkbox Box: hidden on",
                                        "checkbox Box: enabled off", "checkbox Box: enabled off"}));
}

TEST(PaneBase, ReadsNumbersFromControls)
{
    Fixture f;
    shell::PDETextField field(f.views, "Number");
    field.setStringValue("12.34");
    // The whole part only; the float variant below keeps one decimal, so 12.34 reads as 12.3.
    EXPECT_EQ(PDEUIManager::uiValueFromControl(field), "12");
    EXPECT_EQ(PDEUIManager::uiFloatValueFromControl(field), "12.3");
    auto slider = f.views.slider("S", f.spy);
    slider->setRange(0, 10);
    slider->setValue(7);
    EXPECT_EQ(PDEUIManager::uiValueFromControl(*slider), "7");
}

struct NamedPane : PDEUIManager {
    using PDEUIManager::PDEUIManager;
    // The base's name is empty, so a pane needs this override for loadNib to find a layout.
    std::string getNibName() const override { return "Named"; }
};

TEST(PaneBase, InterfaceLoadsFromItsLayoutFunction)
{
    Fixture f;
    NamedPane pane(f.model);
    EXPECT_EQ(f.pane.getNibName(), "");
    EXPECT_EQ(pane.getView(), nullptr);

    // No layout under the pane's name: loading fails and the pane is left without a view.
    const LayoutTable none;
    EXPECT_FALSE(pane.loadNib(f.views, none));
    EXPECT_EQ(pane.getView(), nullptr);

    // The layout is found but returns no box, which counts as a failure just the same.
    const LayoutTable empty{
        {"Named", [](platform::ui::ViewFactory&, PDENibControl&) { return std::unique_ptr<platform::ui::Box>(); }}};
    EXPECT_FALSE(pane.loadNib(f.views, empty));
    EXPECT_EQ(pane.getView(), nullptr);

    PDENibControl* owner = nullptr;
    // The layout is handed the pane itself as owner; keeping the address lets the last check
    // compare the two. The box it returns becomes the pane's view.
    const LayoutTable named{{"Named", [&](platform::ui::ViewFactory& views, PDENibControl& o) {
                                 owner = &o;
                                 return views.box("NamedView", platform::ui::BoxStyle::Plain);
                             }}};
    EXPECT_TRUE(pane.loadNib(f.views, named));
    ASSERT_NE(pane.getView(), nullptr);
    EXPECT_EQ(pane.getView()->name(), "NamedView");
    EXPECT_EQ(owner, &pane);
}

}  // namespace
}  // namespace dialog::panes
