// The first-generation trust-mark pane: a switch and three pop-ups bound
// to keywords, a long-paper refusal, and the colour rules of enabling.

#include "dialog/markpanes/pde_tint_block_function.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "dialog/model/alert_panel.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/tabrix_access.h"
#include "platform/ui/layout.h"

namespace dialog::markpanes {
namespace {

// Shows the trust-mark switch and its text, colour and alignment pop-ups, and passes the user's
// choices on to the settings model. An action goes to the settings model first and then to the tab
// view; updateUI works the other way, reading the model's choices into the controls and then
// deciding which are enabled. The three enabling steps build on each other and must run in the
// order updateUI gives them. Turning the mark on for a long paper is refused before it reaches
// that path.
constexpr std::string_view kSwitch = "KlxpageTrustMarkSwitch";
constexpr std::string_view kString = "KlxpageTrustMarkString";
constexpr std::string_view kColor = "KlxpageTrustMarkColor";
constexpr std::string_view kAlignment = "KlxpageTrustMarkAlignment";
constexpr std::string_view kLocalizeName = "KlxpageTrustMarkLocalizeName";
constexpr std::string_view kPaperSizeCode = "KlxpagePaperSizeCode";
constexpr std::string_view kPaperSource = "KlxpagePaperSource";
constexpr std::string_view kColorMode = "KlxpageColorMode";
constexpr int32_t kAlertLongPaperTrustMark = 8109;

// The names travel as ASCII; anything else counts as no name.
bool isAscii(std::string_view text)
{
    // The cast matters: where char is signed, bytes from 0x80 up are negative and would pass the
    // comparison.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// The controls exist only once the layout has run, so setup and refresh are skipped when loading
// fails; both dereference them unchecked. The ranges come first because the refresh selects values
// in the pop-ups.
PDETintBlockFunction::PDETintBlockFunction(MarkPaneHost& host, LocaleFolderName localeFolder)
    : PDEUIManager(host.choices()), iTabView(host), localeFolder_(std::move(localeFolder))
{
    if (loadNib(host.views(), host.layouts())) {
        setupControlRange();
        updateUI();
    }
}

std::string PDETintBlockFunction::pdeName() const
{
    return iTabView.dataManager().getLocalizedString("tintBlockFunction");
}

int32_t PDETintBlockFunction::setupControlRange()
{
    setupCheckBoxRange(*o_.iTintBlockMode, kSwitch);
    setupPopupButtonRange(*o_.iTintBlockString, kString);
    setupPopupButtonRange(*o_.iTintBlockColor, kColor);
    setupPopupButtonRange(*o_.iTintBlockAlignment, kAlignment);
    return 0;
}

// The model is asked before the tab view is told, so whatever the tab view does next sees the
// model's answer to the request.
void PDETintBlockFunction::myAction(const Choice& choice, std::string_view keyword)
{
    iTabView.dataManager().requestNewChoice(choice, keyword);
    iTabView.myAction(choice, keyword);
}

void PDETintBlockFunction::popupChose(ui::Popup& sender)
{
    const std::string value = uiValueFromPopupButton(sender);
    if (&sender == o_.iTintBlockString.get()) {
        myAction(value, kString);
    } else if (&sender == o_.iTintBlockColor.get()) {
        myAction(value, kColor);
    } else if (&sender == o_.iTintBlockAlignment.get()) {
        myAction(value, kAlignment);
    }
}

void PDETintBlockFunction::checkBoxToggled(ui::CheckBox& sender)
{
    if (&sender == o_.iTintBlockMode.get()) {
        aTintBlockMode();
    }
}

// Only switching on is checked against the paper size; switching off goes straight through.
void PDETintBlockFunction::aTintBlockMode()
{
    const std::string value = uiValueFromCheckBox(*o_.iTintBlockMode);
    model::PDEDataManager& settings = iTabView.dataManager();
    if (value == "1" && model::PDEDataManager::isLongPaperSize(settings.choiceFromKeyword(kPaperSizeCode))) {
        settings.alertPanel(kAlertLongPaperTrustMark, model::kAlertOK, getTryName(), std::nullopt, std::nullopt,
                            std::nullopt);
        // The switch is put back to off in the model and the box unticked by hand, because this
        // return skips myAction and with it the tab view.
        settings.requestNewChoice("0", kSwitch);
        o_.iTintBlockMode->setChecked(false);
        return;
    }
    myAction(value, kSwitch);
}

std::string PDETintBlockFunction::getTryName()
{
    return feederTrayName(iTabView.dataManager());
}

// The feeder's tray number, written as a decimal string, is looked up as a paper source choice:
// tray 2 is looked up as "2". Without printer access, or when the choice has no text, the name is
// empty.
std::string feederTrayName(model::PDEDataManager& settings)
{
    const model::TabrixAccess* depend = settings.dependAccess();
    if (depend == nullptr) {
        return {};
    }
    return settings.dataStringFromKeyword(kPaperSource, std::to_string(depend->getFeederTrayNo())).value_or("");
}

// Values are set before enabling is worked out. The alignment pop-up's range is set up again on
// each refresh, before its value is selected, while the other two keep the range from
// setupControlRange.
int32_t PDETintBlockFunction::updateUI()
{
    model::PDEDataManager& settings = iTabView.dataManager();
    PDEUIManager::constraintCheckBox(*o_.iTintBlockMode, kSwitch);
    setUIValueToCheckBox(*o_.iTintBlockMode, settings.choiceFromKeyword(kSwitch));

    std::string localeName;
    if (const model::TabrixAccess* depend = settings.dependAccess(); depend != nullptr && localeFolder_) {
        const std::string pattern = depend->getPatternName().value_or("");
        // A missing pattern name becomes an empty string, which passes this check and is still
        // handed to the callback; a name with any byte outside ASCII skips the lookup and leaves
        // the folder name empty.
        if (isAscii(pattern)) {
            localeName = localeFolder_(depend->getPrinterID(), pattern);
        }
    }
    // Written on every refresh, even when empty, so a name from an earlier pattern does not
    // linger.
    settings.setObjectForDataDict(isAscii(localeName) ? localeName : std::string(), kLocalizeName);

    setUIValueToPopupButton(*o_.iTintBlockString, settings.choiceFromKeyword(kString));
    setUIValueToPopupButton(*o_.iTintBlockColor, settings.choiceFromKeyword(kColor));
    setupPopupButtonRange(*o_.iTintBlockAlignment, kAlignment);
    setUIValueToPopupButton(*o_.iTintBlockAlignment, settings.choiceFromKeyword(kAlignment));

    updateTintBlockMode();
    updateTrustMarkColor();
    updateTintBlockAlignment();
    return 0;
}

bool PDETintBlockFunction::colorPrinter()
{
    const model::TabrixAccess* depend = iTabView.dataManager().dependAccess();
    return depend != nullptr && depend->getColorPrinter();
}

bool PDETintBlockFunction::colorMode()
{
    // Only the exact choice "1" counts as colour; any other value, including an empty one, counts
    // as not colour.
    return iTabView.dataManager().choiceFromKeyword(kColorMode) == "1";
}

// Gives all three pop-ups and their titles the switch's state as a starting point; the two steps
// after it narrow this, so running it last would undo them.
void PDETintBlockFunction::updateTintBlockMode()
{
    const bool on = markOn();
    for (ui::View* view : std::initializer_list<ui::View*>{
             o_.iTintBlockString.get(), o_.iTintBlockStringTitle.get(), o_.iTintBlockColor.get(),
             o_.iTintBlockColorTitle.get(), o_.iTintBlockAlignment.get(), o_.iTintBlockAlignmentTitle.get()}) {
        view->setEnabled(on);
    }
}

// Hiding follows the printer and enabling follows the switch and the colour mode. With the mark on
// and colour mode "0" on a colour printer, the pop-up stays visible but is disabled, overriding
// the step before.
void PDETintBlockFunction::updateTrustMarkColor()
{
    const bool color = colorPrinter();
    const bool enabled = markOn() && colorMode();
    o_.iTintBlockColor->setHidden(!color);
    o_.iTintBlockColorTitle->setHidden(!color);
    o_.iTintBlockColor->setEnabled(enabled);
    o_.iTintBlockColorTitle->setEnabled(enabled);
}

// This step only ever disables. It relies on updateTintBlockMode having enabled the alignment pair
// in the same refresh; otherwise the pair would stay disabled after a return to colour mode.
void PDETintBlockFunction::updateTintBlockAlignment()
{
    const model::TabrixAccess* depend = iTabView.dataManager().dependAccess();
    const bool hostBased = depend != nullptr && depend->getPrinerKind() == model::kKindColorHostBased;
    if (markOn() && colorPrinter() && hostBased && !colorMode()) {
        o_.iTintBlockAlignment->setEnabled(false);
        o_.iTintBlockAlignmentTitle->setEnabled(false);
    }
}

panes::LayoutFunction tintBlockFunctionLayout()
{
    return [](ui::ViewFactory& views, panes::PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        // The layout fills this pane's own outlets, so any other kind of owner gets no view.
        auto* pane = dynamic_cast<PDETintBlockFunction*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        PDETintBlockFunction::Outlets& o = pane->outlets();
        panes::PaneChoices& choices = pane->dataManager();
        const auto title = [&](std::string_view keyword) {
            return choices.keywordTitle(keyword).value_or(std::string());
        };
        // A keyword without a title gives a label holding only the colon.
        const auto label = [&](const char* name, std::string_view keyword) {
            auto made = views.label(name);
            made->setText(title(keyword) + ":");
            return made;
        };
        o.iTintBlockMode = views.checkBox("TintBlockMode", pane->checkBoxListener());
        o.iTintBlockMode->setTitle(title(kSwitch));
        o.iTintBlockStringTitle = label("TintBlockStringTitle", kString);
        o.iTintBlockString = views.popup("TintBlockString", pane->popupListener());
        o.iTintBlockColorTitle = label("TintBlockColorTitle", kColor);
        o.iTintBlockColor = views.popup("TintBlockColor", pane->popupListener());
        o.iTintBlockAlignmentTitle = label("TintBlockAlignmentTitle", kAlignment);
        o.iTintBlockAlignment = views.popup("TintBlockAlignment", pane->popupListener());

        auto view = views.box("PDETintBlockFunction", ui::BoxStyle::Plain);
        view->setContent(ui::column({
            o.iTintBlockMode,
            ui::grid(2, {o.iTintBlockStringTitle, o.iTintBlockString, o.iTintBlockColorTitle, o.iTintBlockColor,
                         o.iTintBlockAlignmentTitle, o.iTintBlockAlignment}),
            ui::stretch(),
        }));
        return view;
    };
}

}  // namespace dialog::markpanes
