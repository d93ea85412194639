// What the two tiling mark panes share: the current mark, the action chain,
// the font menu, the line table and the actions both panes take alike.

#include "dialog/markpanes/tiling_mark_pane.h"

#include "dialog/markpanes/font_menu.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/security/tiling_security_info.h"
#include "tiling_pane_support.h"

namespace dialog::markpanes {

// Holds the behaviour common to two tiling mark panes, from a control's new value to the change
// being passed on. A new density or line spacing is written to the current mark, then
// setTilingSecurityInfoChoiceDict runs, and myAction relays the value with its keyword. The
// current mark may be absent; writing to it is then skipped, but the rest of the chain still runs.
// The line table and its picks share iMenuListArray, so reloadTable has to fill it before
// tableCellChose can look up what was picked.
TilingMarkPane::TilingMarkPane(MarkPaneHost& host, const Keywords& keywords)
    : PDEUIManager(host.choices()), iTabView(host), keywords_(keywords)
{}

security::PDETilingSecurityInfo* TilingMarkPane::tiling() const
{
    return tiling::tilingModel(iTabView);
}

// A keyword with no choice and one whose choice is empty both give an empty string, so callers
// can't tell them apart.
std::string TilingMarkPane::choice(std::string_view keyword) const
{
    return iTabView.dataManager().choiceFromKeyword(keyword).value_or("");
}

bool TilingMarkPane::colorPrinter() const
{
    const model::TabrixAccess* depend = iTabView.dataManager().dependAccess();
    return depend != nullptr && depend->getColorPrinter();
}

// Gives -1 when nothing is selected, and the first row when several are.
int32_t TilingMarkPane::selectedRow() const
{
    const std::vector<int> selected = controls().lines->selection();
    return selected.empty() ? -1 : selected.front();
}

void TilingMarkPane::refresh()
{
    // Goes straight to the host's myAction, so unlike the pane's own it neither checks the density
    // text nor clears textInput.
    iTabView.myAction(std::nullopt, {});
}

void TilingMarkPane::showMarkFont()
{
    security::PDETilingSecurityInfo* info = tiling();
    if (info != nullptr) {
        if (const std::optional<std::string> font = info->getCurrentStampmarkforFontName()) {
            selectMarkFont(*controls().fontMenu, *font);
        }
    }
}

void TilingMarkPane::setupFontMenu(const std::vector<std::string>& families)
{
    // A menu filled after the pane last showed its mark shows the font now.
    const bool filling = iIsStart;
    // The copy taken above keeps the value iIsStart had before this call, so the test below does
    // not depend on what the call does to it.
    setupMarkFontMenu(iIsStart, *controls().fontMenu, families);
    if (filling) {
        showMarkFont();
    }
}

void TilingMarkPane::checkDensityText(std::string_view keyword)
{
    // The choice dictionary is set again only when the clamp reports true. The keyword of the
    // action under way goes along with the density keyword.
    if (tiling::clampDensityField(iTabView, *controls().densityText, keywords_.density, keyword)) {
        setTilingSecurityInfoChoiceDict();
    }
}

void TilingMarkPane::myAction(const Choice& choice, std::string_view keyword)
{
    textInput = false;
    // Comes before the relay so that a density still standing in the text field is dealt with
    // before the new choice is proposed.
    checkDensityText(keyword);
    tiling::proposeAndRelay(iTabView, choice, keyword);
}

void TilingMarkPane::recordDensity(const std::string& value)
{
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        info->setCurrentStampmarkforDensity(value);
    }
    setTilingSecurityInfoChoiceDict();
    myAction(value, keywords_.density);
}

void TilingMarkPane::densityTyped()
{
    security::PDETilingSecurityInfo* info = tiling();
    const std::string text = controls().densityText->stringValue();
    // A typed value below the mark's minimum is not recorded: with a minimum of 5, "3" is passed
    // over and "12" goes through. A mark without a minimum counts as 0. No upper bound is tested
    // here.
    if (info != nullptr &&
        model::choiceInteger(text) >= model::choiceInteger(info->getCurrentStampmakforMinDensity().value_or("0"))) {
        recordDensity(text);
    }
}

void TilingMarkPane::recordBetweenLine(const std::string& value)
{
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        info->setCurrentStampmarkforStrBlank(value);
    }
    setTilingSecurityInfoChoiceDict();
    myAction(value, keywords_.betweenLine);
}

void TilingMarkPane::showDensity()
{
    security::PDETilingSecurityInfo* info = tiling();
    const Controls c = controls();
    // The slider, the text field and the stepper show one value. Without a mark or a density the
    // first two are handed an empty choice, while the stepper, which needs a number, goes to 0.
    const Choice density = info != nullptr ? info->getCurrentStampmarkforDensity() : std::nullopt;
    setUIValueToNumberSlider(*c.densitySlider, density);
    setUIValueToEditText(*c.densityText, density);
    c.densityStep->setValue(static_cast<int>(model::choiceInteger(density.value_or("0"))));
}

void TilingMarkPane::showBetweenLine()
{
    const Controls c = controls();
    // Read from the data manager by keyword, whereas showDensity asks the current mark.
    const Choice between = iTabView.dataManager().choiceFromKeyword(keywords_.betweenLine);
    setUIValueToNumberSlider(*c.betweenSlider, between);
    setUIValueToEditText(*c.betweenText, between);
    c.betweenStep->setValue(static_cast<int>(model::choiceInteger(between.value_or("0"))));
}

void TilingMarkPane::validateTextOrderChange()
{
    // A single string has no order to change, so a ticked box is answered with "0" in both the
    // data dictionary and the mark. The box itself is not altered here.
    if (tiling::currentStringCount(tiling()) == 1 && controls().orderChange->isChecked()) {
        iTabView.dataManager().setObjectForDataDict("0", keywords_.orderChange);
        if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
            info->setCurrentStampmarkforChangeString("0");
        }
    }
}

void TilingMarkPane::sliderMoved(ui::Slider& sender)
{
    const std::string value = uiValueFromControl(sender);
    // The sender is recognised by its address, so a slider that is neither of these two changes
    // nothing.
    if (&sender == controls().densitySlider) {
        recordDensity(value);
    } else if (&sender == controls().betweenSlider) {
        recordBetweenLine(value);
    }
}

void TilingMarkPane::aChangeMarkName()
{
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        tiling::renameCurrentMark(iTabView, *info, keywords_.mark);
    }
    setTilingSecurityInfoChoiceDict();
    // Passes no value and no keyword, which runs the action chain without naming a particular
    // choice.
    myAction(std::nullopt, {});
}

void TilingMarkPane::reloadTable()
{
    tiling::fillLineTable(
        *controls().lines, numberOfRowsInTableView(), [this](int32_t row) { return objectValue(row); },
        [this](int32_t row) {
            return tiling::lineChoices(iTabView, tiling(), keywords_.securityString, markOn(), row);
        },
        iMenuListArray);
}

void TilingMarkPane::tableSelectionChanged(ui::TableView&)
{}

void TilingMarkPane::tableCellChose(ui::TableView& sender, int row, const std::string& columnId, int index)
{
    if (columnId != tiling::kPopupColumn) {
        return;
    }
    // The row and index are looked up in the lists from the last reloadTable. A pick that yields
    // no number ends here, before the selection changes.
    const std::optional<std::string> number =
        tiling::pickedNumber(iMenuListArray, row, index, dataManager().localizedString("Security String_900"));
    if (!number) {
        return;
    }
    // Selecting the row first makes selectedRow() answer the row that was picked, not an earlier
    // one, when the action below runs.
    sender.setSelection({row});
    // This item is a marker and not a string's number, so it must not reach aSecurityStringAction.
    if (*number == kUserTextItem) {
        aChangeUserText();
    } else {
        aSecurityStringAction(*number);
    }
}

}  // namespace dialog::markpanes
