// The pane base's four families: filling, constraining, reading and
// showing a control bound to a keyword.

#include "dialog/panes/pde_ui_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "common/number_text.h"
#include "pane_util.h"

namespace dialog::panes {

namespace {

constexpr std::string_view kPaperType = "KlxpagePaperType";
constexpr std::string_view kPaperSize = "KlxpagePaperSizeCode";
// This popup is enabled item by item from the resolution, so setupPopupButtonRange sends it down
// its own path.
constexpr std::string_view kDotCorrection = "KlxpageDotCorrectionMulti";
constexpr std::string_view kResolution = "KlxpageResolution";
constexpr std::string_view kOutputDirection = "KlxpageOutputDirection";

// Numbers travel through the settings as text; this is the one place in the file that turns them
// into 32-bit integers.
int32_t intValue(std::string_view text)
{
    return static_cast<int32_t>(model::choiceInteger(text));
}

// Smallest and largest number of a choice list; 0 and 0 when it is empty.
std::pair<int32_t, int32_t> numericRange(const std::vector<std::string>& choices)
{
    // Without this the two seed values below would come back as a reversed range.
    if (choices.empty()) {
        return {0, 0};
    }
    // The seeds are the opposite extremes, so the first number replaces both. The list -50, 0, 50
    // gives -50 and 50 in any order.
    int32_t low = std::numeric_limits<int32_t>::max();
    int32_t high = std::numeric_limits<int32_t>::min();
    for (const std::string& c : choices) {
        low = std::min(low, intValue(c));
        high = std::max(high, intValue(c));
    }
    return {low, high};
}

// Enables each top-level item by the rule, keeping the chosen item.
void enableItems(ui::Popup& popup, const std::function<bool(size_t index, const ui::MenuItem&)>& rule)
{
    // The items are changed in a copy and handed back as a whole, so the selection is noted first
    // and set again afterwards.
    std::vector<ui::MenuItem> items = popup.items();
    const int chosen = popup.selectedIndex();
    for (size_t i = 0; i < items.size(); ++i) {
        // The rule is called once for each item, in list order. InstallableOptionsPopupButtonRange
        // depends on that, as its rule remembers what it has passed.
        items[i].enabled = rule(i, items[i]);
    }
    popup.setItems(std::move(items));
    // A negative index means nothing was selected, and then nothing is restored. A chosen item
    // stays chosen even if the rule has just disabled it.
    if (chosen >= 0) {
        popup.selectIndex(chosen);
    }
}

std::string decimal(int32_t value)
{
    return std::to_string(value);
}

}  // namespace

// The state is noted here as well as applied, because the view itself is not asked for it.
void ViewControl::setHidden(bool hidden)
{
    hidden_ = hidden;
    view_.setHidden(hidden);
}

void ViewControl::setEnabled(bool enabled)
{
    enabled_ = enabled;
    view_.setEnabled(enabled);
}

void PDEUIManager::settingControl(ui::View* view, int32_t mode)
{
    if (view == nullptr) {
        return;
    }
    // Views are not asked back, and the pane base also sets them directly:
    // the adapter starts from the opposite of the state asked for, so the
    // utility always applies it.
    ViewControl control(*view, mode == model::kControlShow, mode != model::kControlEnable);
    // For the show mode the adapter claims to be hidden, for the enable mode disabled. For other
    // modes it claims to be shown and enabled.
    model::PDEUtil::settingControl(&control, mode);
}

// Loads the choices for a keyword and returns whether the popup has any items afterwards, which
// the setup methods use to hide an empty one.
bool PDEUIManager::fillPopup(ui::Popup& popup, std::string_view keyword, const Icons* icons)
{
    if (keyword == kPaperType) {
        std::vector<std::string> choices;
        std::vector<std::string> titles;
        // Paper types come from their own call, which fills both lists. If it fails, two missing
        // lists are passed on so that old items are cleared as well.
        if (!iDataManager.paperTypes(choices, titles)) {
            return fillPopupFrom(popup, std::nullopt, std::nullopt, icons);
        }
        return fillPopupFrom(popup, choices, titles, icons);
    }
    return fillPopupFrom(popup, iDataManager.allChoices(keyword), iDataManager.allTitles(keyword), icons);
}

bool PDEUIManager::fillPopupFrom(ui::Popup& popup, const std::optional<std::vector<std::string>>& choices,
                                 const std::optional<std::vector<std::string>>& titles, const Icons* icons)
{
    std::vector<ui::MenuItem> items;
    // Choices and titles are paired by position, so lists of different length cannot be used.
    // Three choices with two titles empty the popup and return false.
    if (choices && titles && choices->size() == titles->size()) {
        for (size_t i = 0; i < choices->size(); ++i) {
            ui::MenuItem item;
            item.title = (*titles)[i];
            // The title is what the user sees. The represented value is the stored choice, and it
            // is what the constraint and selection methods compare.
            item.represented = (*choices)[i];
            // Icons may be fewer than choices; the items past the last icon simply have none.
            if (icons != nullptr && i < icons->size()) {
                item.icon = (*icons)[i];
            }
            items.push_back(std::move(item));
        }
    }
    // Must be read before the move, after which the content of items is unspecified.
    const bool empty = items.empty();
    popup.setItems(std::move(items));
    return !empty;
}

void PDEUIManager::setupPopupButtonRange(ui::Popup& popup, std::string_view keyword)
{
    if (keyword == kDotCorrection) {
        setupDotCorrectionPopup(popup);
        return;
    }
    // Hiding is set both ways, so a popup hidden for lack of choices returns once there are some.
    popup.setHidden(!fillPopup(popup, keyword, nullptr));
}

void PDEUIManager::setupIconPopupButtonRange(ui::Popup& popup, std::string_view keyword, const Icons& icons)
{
    popup.setHidden(!fillPopup(popup, keyword, &icons));
}

// Works like the plain popup setup but takes choices and titles from the dependent lists.
void PDEUIManager::setupStaplePopupButtonRange(ui::Popup& popup, std::string_view keyword)
{
    popup.setHidden(
        !fillPopupFrom(popup, iDataManager.dependChoices(keyword), iDataManager.dependTitles(keyword), nullptr));
}

// Fills the popup and then enables its first three items by resolution. It does not hide an empty
// popup, unlike the other popup setups.
void PDEUIManager::setupDotCorrectionPopup(ui::Popup& popup)
{
    const int32_t resolution = intValue(iDataManager.currentChoice(kResolution).value_or(""));
    const std::array<int32_t, 9> flags = iDataManager.dotCorrectionEnable();
    fillPopup(popup, kDotCorrection, nullptr);
    const int32_t group = dotCorrectionGroup(resolution);
    enableItems(popup, [&](size_t i, const ui::MenuItem&) {
        // The nine flags are three groups of three: group 1, item 2 reads flags[5]. The limit on i
        // keeps an item from reading the next group, and a resolution without a group disables the
        // whole list.
        return group != kNoDotCorrectionGroup && i < 3 && flags[group * 3 + i] != 0;
    });
}

// Stacks the choices in one column. Missing or unequal lists leave the nib's own items, while two
// empty lists clear the matrix and so hide it.
void PDEUIManager::setupRadioButtonRange(ui::RadioGroup& matrix, std::string_view keyword)
{
    auto choices = iDataManager.allChoices(keyword);
    auto titles = iDataManager.allTitles(keyword);
    if (choices && titles && choices->size() == titles->size()) {
        // Rows come and go at the top, so the remaining nib rows are the
        // bottom ones; each is retitled.
        std::vector<ui::MenuItem> items;
        for (size_t i = 0; i < choices->size(); ++i) {
            items.push_back({.title = (*titles)[i], .represented = (*choices)[i]});
        }
        matrix.setColumns(1);
        matrix.setItems(std::move(items));
    }
    matrix.setHidden(matrix.items().empty());
}

// Lays the choices out side by side, one column for each, so three choices make a row of three.
void PDEUIManager::setupRadioButtonRange2(ui::RadioGroup& matrix, std::string_view keyword)
{
    auto choices = iDataManager.allChoices(keyword);
    auto titles = iDataManager.allTitles(keyword);
    // Empty lists are ruled out here as well, since the column count would be 0. The matrix then
    // keeps the items it had.
    if (choices && titles && !choices->empty() && choices->size() == titles->size()) {
        std::vector<ui::MenuItem> items;
        for (size_t i = 0; i < choices->size(); ++i) {
            items.push_back({.title = (*titles)[i], .represented = (*choices)[i]});
        }
        matrix.setColumns(static_cast<int>(choices->size()));
        matrix.setItems(std::move(items));
    }
    matrix.setHidden(matrix.items().empty());
}

// The slider runs in stored units and the field in units of fieldDivisor. With choices from -100
// to 100 and a divisor of 10, the slider covers -100 to 100 and the field -10 to 10. Nothing is
// enabled again here; rangeSliderConstraint does that.
void PDEUIManager::rangeSliderSetup(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword,
                                    int32_t fieldDivisor)
{
    const auto choices = iDataManager.allChoices(keyword);
    const auto disable = [&] {
        slider.setEnabled(false);
        if (text != nullptr) {
            text->view().setEnabled(false);
        }
    };
    // A keyword without a list leaves the old ranges in place. An empty list, handled below, sets
    // them to 0 first.
    if (!choices) {
        disable();
        return;
    }
    const auto [low, high] = numericRange(*choices);
    slider.setRange(low, high);
    if (text != nullptr) {
        // Integer division drops the remainder toward zero, so a limit of 155 becomes 15 and one
        // of -155 becomes -15.
        text->formatter().setMinimum(low / fieldDivisor);
        text->formatter().setMaximum(high / fieldDivisor);
    }
    if (choices->empty()) {
        disable();
    }
}

void PDEUIManager::setupNumberSliderRange(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword)
{
    rangeSliderSetup(slider, text, keyword, 1);
}

void PDEUIManager::setupOffsetSliderRange(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword)
{
    if (text != nullptr) {
        // The field is told whether decimals are allowed before its limits are set.
        text->setDecimalPointSupport(decimalSupport());
    }
    // Offsets are stored in tenths of the unit the field shows, hence the divisor of 10.
    rangeSliderSetup(slider, text, keyword, 10);
}

void PDEUIManager::setupNumberEditTextRange(shell::PDETextField& text, std::string_view keyword)
{
    const std::vector<std::string> choices = iDataManager.allChoices(keyword).value_or(std::vector<std::string>{});
    const auto [low, high] = numericRange(choices);
    // The density field keeps its own lower bound.
    if (keyword != "KlxpageTrustMarkDensity") {
        text.formatter().setMinimum(low);
    }
    text.formatter().setMaximum(high);
    // With no choices the upper limit is 0, and the field is disabled rather than left to accept
    // only that.
    if (choices.empty()) {
        text.view().setEnabled(false);
    }
}

// A missing list counts as an empty one: the range becomes 0 to 0 and the stepper is disabled.
void PDEUIManager::setupNumberStepperRange(ui::Stepper& stepper, std::string_view keyword)
{
    const std::vector<std::string> choices = iDataManager.allChoices(keyword).value_or(std::vector<std::string>{});
    const auto [low, high] = numericRange(choices);
    stepper.setRange(low, high);
    if (choices.empty()) {
        stepper.setEnabled(false);
    }
}

// The slider runs over positions in the list, not over the values, so choices need not be numbers
// or evenly spaced. The caller must keep choiceArray, as reading and showing the slider both need
// the same list.
void PDEUIManager::setupChoiceSliderRange(ui::Slider& slider, std::vector<std::string>& choiceArray,
                                          std::string_view keyword)
{
    choiceArray = iDataManager.allChoices(keyword).value_or(std::vector<std::string>{});
    // Five choices give 0 to 4. The lower bound of 0 stops an empty list from giving -1.
    slider.setRange(0, std::max(0, static_cast<int>(choiceArray.size()) - 1));
    if (choiceArray.empty()) {
        slider.setEnabled(false);
    }
}

void PDEUIManager::setupTickMarksSlider(ui::Slider& slider, std::string_view keyword)
{
    const std::vector<std::string> choices = iDataManager.allChoices(keyword).value_or(std::vector<std::string>{});
    // Only the sign of the largest number counts: choices from 0 to 5 give an interval of 1, while
    // an empty list or one that ends at 0 gives none.
    const int32_t marks = choices.empty() ? 0 : numericRange(choices).second;
    // The sliders that take marks run over their choices, one mark a value;
    // the view spaces marks by interval, not by count.
    slider.setTicks(marks > 0 ? 1 : 0, false);
}

// This only hides. A box hidden here is not shown again when choices appear.
void PDEUIManager::setupCheckBoxRange(ui::CheckBox& box, std::string_view keyword)
{
    const auto choices = iDataManager.allChoices(keyword);
    if (!choices || choices->empty()) {
        box.setHidden(true);
    }
}

// Goes by the current choice, not the list: a control whose keyword has no value is hidden. It is
// not shown again here.
void PDEUIManager::setupControlRange(ui::View& control, std::string_view keyword)
{
    if (!iDataManager.currentChoice(keyword)) {
        control.setHidden(true);
    }
}

void PDEUIManager::setupControlTitle(ui::Button& button, std::string_view key)
{
    button.setTitle(iDataManager.localizedString(key));
}

void PDEUIManager::setupTitleString(ui::Label& label, std::string_view keyword, bool colon)
{
    std::optional<std::string> title = iDataManager.keywordTitle(keyword);
    if (!title) {
        return;
    }
    // "Size" becomes "Size:", and a title that already ends in a colon is left as it is. The empty
    // test must come first, because back() needs at least one character.
    if (colon && (title->empty() || title->back() != ':')) {
        title->push_back(':');
    }
    label.setText(*title);
}

void PDEUIManager::setupStringEditTextRange(shell::PDEStringTextField& text, int64_t length, std::string_view)
{
    // The limit comes from the caller, since free text has no choice list to derive it from.
    text.setMaxLength(length);
}

void PDEUIManager::constraintPopupButton(ui::Popup& popup, std::string_view keyword)
{
    // Undoes an earlier disabling, so each call starts afresh from the current settings.
    popup.setEnabled(true);
    // For some paper sizes the paper type cannot be chosen at all. The popup is then disabled as a
    // whole and its items keep their last state.
    if (keyword == kPaperType && contains(iDataManager.inactivePaperSizes(), iDataManager.currentChoice(kPaperSize))) {
        popup.setEnabled(false);
        return;
    }
    const std::vector<std::string> valid = iDataManager.validChoices(keyword);
    // Items that are not valid now stay visible but disabled, so the list keeps its length and
    // positions.
    enableItems(popup, [&](size_t, const ui::MenuItem& item) { return contains(valid, item.represented); });
    if (valid.empty()) {
        popup.setEnabled(false);
    }
}

// Picks one of three rules for the paper sources: only source "1", each source but "1", or those
// up to the installed option. Output direction and paper size decide which.
void PDEUIManager::constraintPaperSourcePopupButton(ui::Popup& popup, std::string_view keyword,
                                                    std::string_view installableKeyword)
{
    popup.setEnabled(true);
    const Choice size = iDataManager.currentChoice(kPaperSize);
    const int32_t direction = intValue(iDataManager.currentChoice(kOutputDirection).value_or(""));
    // Direction 3 is enough by itself, while direction 2 counts only if the direction mode is not
    // 1.
    const bool directionRule = direction == 3 || (direction == 2 && iDataManager.outputPaperDirectionMode() != 1);
    // Goes by the stored value "1" and not by the position in the popup. The custom-size branch
    // uses the same test reversed.
    const auto onlyFirstSource = [](size_t, const ui::MenuItem& item) { return item.represented == "1"; };
    const auto installableRule = [&] {
        InstallableOptionsPopupButtonRange(popup, installableKeyword);
        InstallableOptionsForPaperSource();
    };
    if (directionRule && contains(iDataManager.outputPaperDirectionSizes(), size)) {
        // With direction 2, a paper type from this list falls back to the installed options
        // instead of being tied to source "1".
        if (direction == 2 && contains(iDataManager.notCassettePaperTypes(), iDataManager.currentChoice(kPaperType))) {
            installableRule();
        } else {
            enableItems(popup, onlyFirstSource);
        }
    } else if (intValue(size.value_or("")) == -1 && iDataManager.customPaperFeedCassette() == 1) {
        enableItems(popup, [&](size_t i, const ui::MenuItem& item) { return !onlyFirstSource(i, item); });
    } else {
        installableRule();
    }
    // This overrules the branches above: without a valid choice the popup is disabled, whatever
    // its items say.
    if (iDataManager.validChoices(keyword).empty()) {
        popup.setEnabled(false);
    }
}

void PDEUIManager::constraintRadioButton(ui::RadioGroup& matrix, std::string_view keyword)
{
    matrix.setEnabled(true);
    const std::vector<std::string> valid = iDataManager.validChoices(keyword);
    const std::vector<ui::MenuItem>& items = matrix.items();
    for (size_t i = 0; i < items.size(); ++i) {
        // Items are switched one at a time, so the list is not replaced and the selection needs no
        // restoring, unlike in a popup.
        matrix.setItemEnabled(static_cast<int>(i), contains(valid, items[i].represented));
    }
    if (valid.empty()) {
        matrix.setEnabled(false);
    }
}

// Narrows the slider and its field to the choices valid now. It is meant to be called repeatedly,
// so it first enables both and then takes back what does not apply.
void PDEUIManager::rangeSliderConstraint(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword,
                                         int32_t fieldDivisor)
{
    const auto [low, high] = numericRange(iDataManager.validChoices(keyword));
    slider.setEnabled(true);
    if (text != nullptr) {
        text->view().setEnabled(true);
    }
    // One valid value leaves nothing to slide: a list with only 5 gives 5 and 5. An empty list
    // gives 0 and 0 and ends here too. The slider keeps its old range, and the field is hidden,
    // not just disabled.
    if (low >= high) {
        slider.setEnabled(false);
        if (text != nullptr) {
            text->view().setHidden(true);
        }
        return;
    }
    slider.setRange(low, high);
    if (text != nullptr) {
        text->formatter().setMinimum(low / fieldDivisor);
        text->formatter().setMaximum(high / fieldDivisor);
        // Brings back a field hidden by an earlier call that found no usable range.
        text->view().setHidden(false);
    }
}

void PDEUIManager::constraintNumberSlider(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword)
{
    rangeSliderConstraint(slider, text, keyword, 1);
}

void PDEUIManager::constraintOffsetSlider(ui::Slider& slider, shell::PDETextField* text, std::string_view keyword)
{
    rangeSliderConstraint(slider, text, keyword, 10);
}

void PDEUIManager::constraintCheckBox(ui::CheckBox& box, std::string_view keyword)
{
    const Choice current = iDataManager.currentChoice(keyword);
    // A box whose keyword has no value keeps its state. Otherwise it is enabled only while its
    // current choice is among the valid ones.
    if (current) {
        box.setEnabled(contains(iDataManager.validChoices(keyword), current));
    }
}

// Enables the items up to and including the installed one. With items 1, 2, 3, 4 and 2 installed,
// 1 and 2 are enabled and 3 and 4 disabled. If the installed value is not in the list, each item
// is enabled.
void PDEUIManager::InstallableOptionsPopupButtonRange(ui::Popup& popup, std::string_view keyword)
{
    const Choice installed = iDataManager.currentChoice(keyword);
    if (!installed || popup.items().empty()) {
        return;
    }
    bool reached = false;
    enableItems(popup, [&](size_t, const ui::MenuItem& item) {
        // Read before reached changes, so that the matching item itself is still enabled.
        const bool enabled = !reached;
        reached = reached || item.represented == *installed;
        return enabled;
    });
}

void PDEUIManager::InstallableOptionsCheckBox(ui::CheckBox& box, std::string_view keyword)
{
    const Choice installed = iDataManager.currentChoice(keyword);
    if (installed) {
        // Only the text "1" counts as installed; any other value disables the box, and a missing
        // value leaves it alone.
        box.setEnabled(*installed == "1");
    }
}

std::string PDEUIManager::uiValueFromControl(const shell::PDETextField& text)
{
    // Going through a number brings the typed text into plain decimal form; an empty field gives
    // "0".
    return decimal(intValue(text.stringValue()));
}

std::string PDEUIManager::uiFloatValueFromControl(const shell::PDETextField& text)
{
    char out[64];
    // One digit after the point is always written, so "3" becomes "3.0". Text that does not start
    // with a number gives "0.0".
    std::snprintf(out, sizeof out, "%3.1f", std::strtod(text.stringValue().c_str(), nullptr));
    return out;
}

// Turns the slider's position back into the choice it stands for, using the list that
// setupChoiceSliderRange filled. A position outside the list gives an empty string.
std::string PDEUIManager::uiValueFromChoiceSlider(const ui::Slider& slider, const std::vector<std::string>& choiceArray)
{
    const int index = slider.value();
    return index >= 0 && static_cast<size_t>(index) < choiceArray.size() ? choiceArray[index] : std::string();
}

std::string PDEUIManager::uiValueFromOffsetSlider(const ui::Slider& slider)
{
    const int32_t value = slider.value();
    // Without decimal support the value is cut to whole units toward zero: 47 becomes 40 and -47
    // becomes -40.
    return decimal(decimalSupport() ? roundValue(value) : value / 10 * 10);
}

std::string PDEUIManager::uiValueFromOffsetControl(const shell::PDETextField& text)
{
    const std::string t = text.stringValue();
    // Text that fails the check is passed on unchanged rather than turned into a number.
    if (!model::PDEUtil::checkOffsetValueFromString(t)) {
        return t;
    }
    if (decimalSupport()) {
        return model::PDEUtil::getOffsetValueString(t);
    }
    // The field shows whole units and the setting holds tenths, so "12" is stored as "120".
    // setUIValueToOffsetText divides by 10 to go back.
    return decimal(intValue(t) * 10);
}

// Selects the first item that stands for the choice. With a missing or unlisted choice the
// selection stays, and a disabled item can still be selected.
void PDEUIManager::setUIValueToPopupButton(ui::Popup& popup, const Choice& choice)
{
    if (!choice) {
        return;
    }
    const std::vector<ui::MenuItem>& items = popup.items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].separator && items[i].represented == *choice) {
            popup.selectIndex(static_cast<int>(i));
            return;
        }
    }
}

// Follows the same rule as the popup: the first match is selected, and without one the matrix
// stays as it is.
void PDEUIManager::setUIValueToRadioButton(ui::RadioGroup& matrix, const Choice& choice)
{
    if (!choice) {
        return;
    }
    const std::vector<ui::MenuItem>& items = matrix.items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].represented == *choice) {
            matrix.select(static_cast<int>(i));
            return;
        }
    }
}

void PDEUIManager::setUIValueToNumberSlider(ui::Slider& slider, const Choice& choice)
{
    if (choice) {
        slider.setValue(intValue(*choice));
    }
}

// The reverse of uiValueFromChoiceSlider: the slider gets the position of the choice in the list.
// A choice not in the list leaves it where it is.
void PDEUIManager::setUIValueToChoiceSlider(ui::Slider& slider, const std::vector<std::string>& choiceArray,
                                            const Choice& choice)
{
    if (!choice) {
        return;
    }
    const auto it = std::find(choiceArray.begin(), choiceArray.end(), *choice);
    if (it != choiceArray.end()) {
        slider.setValue(static_cast<int>(it - choiceArray.begin()));
    }
}

// Compares as numbers, so text that already reads as the stored value is not rewritten in another
// form.
void PDEUIManager::setUIValueToEditText(shell::PDETextField& text, const Choice& choice)
{
    // An empty field reads as 0 but shows nothing.
    if (choice && (text.stringValue().empty() || intValue(text.stringValue()) != intValue(*choice))) {
        text.setStringValue(*choice);
    }
}

// Compares the exact text, which suits fields that do not hold numbers. Equal text is not set
// again.
void PDEUIManager::setUIStringToEditText(shell::PDEFieldBase& text, const Choice& choice)
{
    if (choice && text.stringValue() != *choice) {
        text.setStringValue(*choice);
    }
}

void PDEUIManager::setUIValueToOffsetText(shell::PDETextField& text, const Choice& choice)
{
    if (!choice) {
        return;
    }
    // A value that fails the check is shown as stored, just as uiValueFromOffsetControl passes
    // such text on.
    if (!model::PDEUtil::checkOffsetValueFromString(*choice)) {
        text.setStringValue(*choice);
    } else if (decimalSupport()) {
        text.setStringValue(model::PDEUtil::getOffsetValueFormat(roundValue(intValue(*choice))));
    } else {
        // Tenths are dropped here: a stored 125 is shown as "12".
        text.setStringValue(decimal(intValue(*choice) / 10));
    }
}

// Any value other than "1" clears the box, but a missing one leaves it unchanged.
void PDEUIManager::setUIValueToCheckBox(ui::CheckBox& box, const Choice& choice)
{
    if (choice) {
        box.setChecked(*choice == "1");
    }
}

// For settings whose off and on values are not "0" and "1"; offOn holds them in that order. With
// "0" and "2", the choice "2" checks the box and others clear it. A list not exactly two long
// changes nothing.
void PDEUIManager::setUIArrayValueToCheckBox(ui::CheckBox& box, const Choice& choice,
                                             const std::vector<std::string>& offOn)
{
    if (!choice || offOn.size() != 2) {
        return;
    }
    // The second test matters only if both entries are equal; the box is then cleared.
    box.setChecked(*choice == offOn[1] && *choice != offOn[0]);
}

}  // namespace dialog::panes
