// The advanced settings sheet of the basic pane.

#include "dialog/panes/pde_advanced.h"

#include <algorithm>
#include <array>

#include "basic_setting_keywords.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "pane_util.h"
#include "platform/ui/layout.h"

namespace dialog::panes {

namespace {

using basic::kMXTech;
using basic::kPaperSize;
using basic::kPaperType;
using basic::kPrintingMode;
using basic::kResolution;
using basic::kStacker;
using basic::kStaplePos;
using basic::kStapleSwitch;
constexpr std::string_view kColorMode = "KlxpageColorMode";
constexpr std::string_view kScreen = "KlxpageScreen";
constexpr std::string_view kTonerSave = "KlxpageTonerSave";
// The value behind this box comes from a two-entry range, so it is read and written through
// lutPair() and aLutOutRate() and not through the plain check box path of the other flags.
constexpr std::string_view kLUTOutRate = "KlxpageLUTOutRate";
constexpr std::string_view kMirror = "KlxpageMirror";
constexpr std::string_view kWebSmoothing = "KlxpageWebSmoothingMode";
// Dot correction has two forms, this on/off flag and the level below it. For support codes 0 to 3,
// updateDotCorrection() shows the control of one form at most.
constexpr std::string_view kDotCorrection = "KlxpageDotCorrection";
constexpr std::string_view kDotCorrectionMulti = "KlxpageDotCorrectionMulti";
constexpr std::string_view kTextPrintedBlack = "KlxpageTextPrintedBlack";
constexpr std::string_view kPanelPriority = "KlxpagePanelPriority";
constexpr std::string_view kCharacterClear = "KlxpageCharacterClear";
constexpr std::string_view kColorCorrection = "KlxpageColorCorrection";
// The output tray that staples.
constexpr std::string_view kStaplingStacker = "4";
// A printer ID: on this model toner saving is disabled at resolution code 3, whatever the model's
// own toner-save flag says.
constexpr int32_t kTonerSaveRestrictedPrinter = 69;
// This one only informs, and stapling is then turned off. The next one is a question whose answer
// decides whether stapling stays.
constexpr int32_t kAlertNoStapleSize = 8055;
constexpr int32_t kAlertStapleStacker = 8050;

void show(ui::View* view, bool shown)
{
    // Showing and enabling are separate codes of the same call, so a refresh step that needs both
    // has to make two calls.
    PDEUIManager::settingControl(view, shown ? model::kControlShow : model::kControlHide);
}

}  // namespace

// Without the model's access object no layout is loaded. Set-up and refresh both test depend_ and
// the view first, so the sheet then stays inert.
PDEAdvanced::PDEAdvanced(PDETabView& tabView)
    : PDEUIManager(tabView.choices()), iTabView(tabView), depend_(tabView.dataManager().dependAccess())
{
    // Loading runs nothing more: the basic pane sets the sheet up.
    if (depend_ != nullptr) {
        loadNib(tabView.views(), tabView.layouts());
    }
}

std::string PDEAdvanced::pdeName() const
{
    return iTabView.choices().localizedString("advancedSetting");
}

void PDEAdvanced::myAction(const Choice& choice, std::string_view keyword)
{
    // The request goes to the model before the tab view hears of it, so whatever the tab view does
    // next works on the updated settings.
    settings().requestNewChoice(choice, keyword);
    iTabView.myAction(choice, keyword);
}

void PDEAdvanced::storeAndRefresh(const Choice& choice, std::string_view keyword)
{
    // Writes the value straight into the settings instead of requesting it, then refreshes the
    // whole tab view. It suits values whose rules were already applied by the caller, as in
    // aStaplePos().
    settings().setObjectForDataDict(choice, keyword);
    iTabView.updateUI();
}

bool PDEAdvanced::colourSetting()
{
    return settings().isColorModeSetting();
}

bool PDEAdvanced::kindS04() const
{
    // Reads depend_ without a test, so callers must have checked it. setupControlRange() and
    // updateUI() do so before they or their helpers come here.
    const uint16_t kind = depend_->getPrinerKind();
    return kind == model::kKindColorS04 || kind == model::kKindMonochromeS04;
}

std::vector<std::string> PDEAdvanced::lutPair()
{
    // The check box stands for one of two values; any other list leaves
    // it hidden and inert.
    std::vector<std::string> list = settings().allDataRangeArrayFromKeyword(kLUTOutRate);
    // Entry 0 means off and entry 1 means on. A range of one or three values gives an empty list,
    // which callers take as "no check box".
    if (list.size() != 2) {
        list.clear();
    }
    return list;
}

// Set-up.

int32_t PDEAdvanced::setupControlRange()
{
    // Returning 0 here is the normal result too, so the caller cannot tell a sheet that was never
    // loaded from one that was set up.
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    // The S04 kinds offer no choice of printing mode here, so the popup and its title are hidden
    // together. updatePrintingMode() may still fill the popup later and hides it again.
    if (kindS04()) {
        show(o_.iPrintingMode.get(), false);
        show(o_.iPrintingModeTitle.get(), false);
    } else {
        setupPopupButtonRange(*o_.iPrintingMode, kPrintingMode);
        setupTitleString(*o_.iPrintingModeTitle, kPrintingMode, true);
    }
    setupPopupButtonRange(*o_.iHalftone, kScreen);
    setupRadioButtonRange2(*o_.iColorMode, kColorMode);
    if (kindS04()) {
        show(o_.iUseMXT.get(), false);
    } else {
        setupCheckBoxRange(*o_.iUseMXT, kMXTech);
    }
    // Pairs each box with its keyword. A new plain flag also needs an entry in checkBoxToggled()
    // and a line in updateUI(), or it shows but neither stores nor refreshes.
    for (auto [box, keyword] :
         {std::pair{o_.iTonerSave.get(), kTonerSave}, std::pair{o_.iLUTOutRate.get(), kLUTOutRate},
          std::pair{o_.iFlipHorizontal.get(), kMirror}, std::pair{o_.iWebSmoothing.get(), kWebSmoothing},
          std::pair{o_.iDotCorrection.get(), kDotCorrection},
          std::pair{o_.iTextPrintedBlack.get(), kTextPrintedBlack}}) {
        setupCheckBoxRange(*box, keyword);
    }
    for (auto [box, keyword] :
         {std::pair{o_.iLUTOutRate.get(), kLUTOutRate}, std::pair{o_.iDotCorrection.get(), kDotCorrection}}) {
        // These two titles may come from the settings. When there is no string for the keyword,
        // the box keeps the title it already has.
        if (const auto title = settings().stringFromKeyword(keyword)) {
            box->setTitle(*title);
        }
    }
    // Runs after the loop above has set the box up like the others. updateLUTOutRate() makes the
    // same test at every refresh.
    if (lutPair().empty()) {
        show(o_.iLUTOutRate.get(), false);
    }
    setupPopupButtonRange(*o_.iDotCorrectionMulti, kDotCorrectionMulti);
    setupStaplePopupButtonRange(*o_.iStaplePos, kStaplePos);
    // Every set-up starts without stapling (the model's default).
    settings().setObjectForDataDict(settings().getDefaultData(kStaplePos), kStaplePos);
    setupPopupButtonRange(*o_.iCharacterClear, kCharacterClear);
    // The only outlet tested for null here: advancedLayout() does not create it, while a layout
    // that does gets the box on S04 kinds only.
    if (o_.iPanelPriority) {
        show(o_.iPanelPriority.get(), kindS04());
        setupCheckBoxRange(*o_.iPanelPriority, kPanelPriority);
    }
    return 0;
}

// Refresh.

void PDEAdvanced::updateCheckBox(ui::CheckBox* box, std::string_view keyword)
{
    // The null test lets updateUI() pass the optional panel-priority box without checking it
    // first.
    if (box != nullptr) {
        constraintCheckBox(*box, keyword);
        setUIValueToCheckBox(*box, settings().choiceFromKeyword(keyword));
    }
}

int32_t PDEAdvanced::updateUI()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    // Must come before the loop below: it can drop items from the popup and replace the stored
    // mode, and the loop then selects the stored mode among the items that are left.
    updatePrintingMode();
    for (auto [popup, keyword] :
         {std::pair{o_.iPrintingMode.get(), kPrintingMode}, std::pair{o_.iHalftone.get(), kScreen}}) {
        constraintPopupButton(*popup, keyword);
        setUIValueToPopupButton(*popup, settings().choiceFromKeyword(keyword));
    }
    constraintRadioButton2(*o_.iColorMode, kColorMode);
    setUIValueToRadioButton2(*o_.iColorMode, settings().choiceFromKeyword(kColorMode));
    updateCheckBox(o_.iUseMXT.get(), kMXTech);
    updateCheckBox(o_.iTonerSave.get(), kTonerSave);
    constraintCheckBox(*o_.iLUTOutRate, kLUTOutRate);
    // The generic setter is not enough for this box, since its two values come from the range. The
    // pair tells the setter which value stands for ticked.
    setUIArrayValueToCheckBox(*o_.iLUTOutRate, settings().choiceFromKeyword(kLUTOutRate), lutPair());
    updateCheckBox(o_.iFlipHorizontal.get(), kMirror);
    updateCheckBox(o_.iWebSmoothing.get(), kWebSmoothing);

    // Checks the stored position before the popup shows it. With a clash this may raise an alert
    // and put the position back to "0", which the two lines below then pick up.
    checkStapleMode(settings().choiceFromKeyword(kStaplePos));
    setupStaplePopupButtonRange(*o_.iStaplePos, kStaplePos);
    setUIValueToPopupButton(*o_.iStaplePos, settings().choiceFromKeyword(kStaplePos));

    updateCheckBox(o_.iDotCorrection.get(), kDotCorrection);
    setupPopupButtonRange(*o_.iDotCorrectionMulti, kDotCorrectionMulti);
    setUIValueToPopupButton(*o_.iDotCorrectionMulti, settings().choiceFromKeyword(kDotCorrectionMulti));
    updateCheckBox(o_.iTextPrintedBlack.get(), kTextPrintedBlack);
    updateCheckBox(o_.iPanelPriority.get(), kPanelPriority);
    setupPopupButtonRange(*o_.iCharacterClear, kCharacterClear);
    setUIValueToPopupButton(*o_.iCharacterClear, settings().choiceFromKeyword(kCharacterClear));

    // From here on the steps decide which controls are visible or enabled. They follow the value
    // updates because some of them overrule a value just shown, such as web smoothing and the
    // dot-correction level.
    updateMXT();
    updateTonerSave();
    updateStaple();
    updateColorMode();
    updateScreen();
    updateLUTOutRate();
    updateFlipHorizontal();
    updateWebSmoothing();
    updateDotCorrection();
    updatekPDETextPrintedBlack();
    updateiCharacterClear();
    return 0;
}

void PDEAdvanced::updatePrintingMode()
{
    // The allowed modes and the default mode both depend on whether colour is chosen, so this is
    // read once and used for both.
    const bool colour = colourSetting();
    if (!depend_->getColorPrinter() || !depend_->isPrintModeSupport(colour)) {
        return;
    }
    // Refilled each time, so that modes removed under the previous colour setting come back before
    // the list is cut down again.
    setupPopupButtonRange(*o_.iPrintingMode, kPrintingMode);
    if (kindS04()) {
        show(o_.iPrintingMode.get(), false);
    }
    const std::vector<std::string> allowed = depend_->getPrintingModeList(colour);
    std::vector<ui::MenuItem> items = o_.iPrintingMode->items();
    // Equal counts are taken to mean that nothing has to go, and the popup keeps its full list.
    if (allowed.size() == items.size()) {
        return;
    }
    // Menu items cannot hide: the ones the model does not allow go.
    std::string lastHidden;
    std::erase_if(items, [&](const ui::MenuItem& item) {
        const bool gone = std::find(allowed.begin(), allowed.end(), item.represented) == allowed.end();
        if (gone) {
            lastHidden = item.represented;
        }
        return gone;
    });
    o_.iPrintingMode->setItems(std::move(items));
    // A stored mode that has just left the list must not stay. If the items are 0, 1 and 2, only 0
    // and 1 are allowed and "2" is stored, the default for the current colour setting replaces it.
    if (!lastHidden.empty() && settings().choiceFromKeyword(kPrintingMode) == lastHidden) {
        settings().setObjectForDataDict(std::to_string(depend_->getPrintingModeDefault(colour)), kPrintingMode);
    }
}

void PDEAdvanced::updateMXT()
{
    if (depend_->getMXTUnsupport() == 1) {
        show(o_.iUseMXT.get(), false);
        return;
    }
    // At resolution code 3 the box stays in place but is disabled. A missing resolution counts as
    // 0 and leaves it enabled.
    settingControl(o_.iUseMXT.get(), enableIf(numberOf(settings().choiceFromKeyword(kResolution)) != 3));
}

void PDEAdvanced::updateTonerSave()
{
    // Two things bring the resolution into play: the one restricted printer ID, or the model's
    // flag. Printers with neither keep the box enabled at every resolution.
    bool enabled = true;
    if (depend_->isPrinterID(kTonerSaveRestrictedPrinter) || depend_->getNotTonerSaveFor1200dpi()) {
        enabled = numberOf(settings().choiceFromKeyword(kResolution)) != 3;
    }
    settingControl(o_.iTonerSave.get(), enableIf(enabled));
}

void PDEAdvanced::updateStaple()
{
    // The item test relies on updateUI() having refilled the popup just before. A finisher with no
    // stapling positions for the current settings hides the popup and its title.
    const bool shown = depend_->getFinisherSupport() != 0 && settings().getInstallableFinisherMode() == 2 &&
                       !o_.iStaplePos->items().empty();
    show(o_.iStaplePos.get(), shown);
    show(o_.iStaplePosTitle.get(), shown);
}

void PDEAdvanced::updateColorMode()
{
    if (!depend_->getColorPrinter()) {
        show(o_.iColorMode.get(), false);
        show(o_.iColorModeTitle.get(), false);
    }
}

void PDEAdvanced::updateScreen()
{
    const int64_t resolution = numberOf(settings().choiceFromKeyword(kResolution));
    bool shown = false;
    // This test comes first and overrules the S04 rule: with the model's flag set, the popup
    // appears at resolution code 3 only, and even there the rules below still apply.
    if (depend_->getIsAAMScreenNotDisplayedByPDE() != 0 && resolution != 3) {
        shown = false;
    } else if (kindS04()) {
        shown = true;
    } else {
        const bool colour = colourSetting();
        // All three conditions must hold. A host-based printer of the colour host-based kind
        // printing without colour passes the first but fails the third, so its popup is hidden.
        // Paper type 9 hides it even in colour.
        shown = (depend_->getPrinerKind() == model::kKindColorHostBased || colour) &&
                numberOf(settings().choiceFromKeyword(kPaperType)) != 9 &&
                (depend_->getHostbasedPrinter() == 0 || colour);
    }
    show(o_.iHalftone.get(), shown);
    show(o_.iHalftoneTitle.get(), shown);
}

void PDEAdvanced::updateLUTOutRate()
{
    ui::View* box = o_.iLUTOutRate.get();
    const bool colour = colourSetting();
    if (lutPair().empty()) {
        show(box, false);
        return;
    }
    // Mode 1 keeps the box visible and enables it in colour only. Mode 2 is the reverse case: it
    // shows the box without colour, and on the colour S04 kind only while printing mode is 3.
    switch (depend_->getLUTOutRateSupportMode()) {
    case 1:
        show(box, true);
        settingControl(box, enableIf(colour));
        break;
    case 2:
        show(box, !colour && !(depend_->getPrinerKind() == model::kKindColorS04 &&
                               numberOf(settings().choiceFromKeyword(kPrintingMode)) != 3));
        break;
    default:
        show(box, false);
        break;
    }
}

void PDEAdvanced::updateFlipHorizontal()
{
    // On the plain colour kind mirroring is offered in colour only; other kinds with mirror
    // support do not depend on the colour setting.
    if (depend_->getMirrorSupport() == 0 || (depend_->getPrinerKind() == model::kKindColor && !colourSetting())) {
        show(o_.iFlipHorizontal.get(), false);
        return;
    }
    show(o_.iFlipHorizontal.get(), true);
    const int64_t mode = numberOf(settings().choiceFromKeyword(kPrintingMode));
    // Printing modes 1, 3 and 4 leave the box visible but disabled. A missing mode reads as 0 and
    // keeps it enabled.
    settingControl(o_.iFlipHorizontal.get(), enableIf(mode != 1 && mode != 3 && mode != 4));
}

void PDEAdvanced::updateWebSmoothing()
{
    if (!depend_->isWebSmoothingMode() || !depend_->getQWDSupport()) {
        show(o_.iWebSmoothing.get(), false);
        return;
    }
    // Smoothing needs colour, and it clashes with printing mode 4 and with colour correction "2".
    // One clash is enough to reach the reset below.
    if (colourSetting() && numberOf(settings().choiceFromKeyword(kPrintingMode)) != 4 &&
        settings().choiceFromKeyword(kColorCorrection) != "2") {
        settingControl(o_.iWebSmoothing.get(), model::kControlEnable);
        return;
    }
    // The stored value is cleared and not just the box disabled, or a hidden "on" would still be
    // printed with. The box is unticked by hand because updateUI() has already shown the old
    // value.
    settings().setObjectForDataDict("0", kWebSmoothing);
    o_.iWebSmoothing->setChecked(false);
    settingControl(o_.iWebSmoothing.get(), model::kControlDisable);
}

void PDEAdvanced::updateDotCorrection()
{
    // Code 0 has no dot correction, 1 and 2 use the check box, and 3 uses the popup of levels. An
    // unknown code leaves the controls as they are.
    switch (depend_->getDotCorrectionDrvSupport()) {
    case 0:
        show(o_.iDotCorrection.get(), false);
        show(o_.iDotCorrectionMultiTitle.get(), false);
        show(o_.iDotCorrectionMulti.get(), false);
        break;
    case 1:
    case 2:
        show(o_.iDotCorrection.get(), true);
        show(o_.iDotCorrectionMultiTitle.get(), false);
        show(o_.iDotCorrectionMulti.get(), false);
        break;
    case 3:
        show(o_.iDotCorrection.get(), false);
        show(o_.iDotCorrectionMultiTitle.get(), true);
        show(o_.iDotCorrectionMulti.get(), true);
        checkDotCorrectionLevel();
        break;
    default:
        break;
    }
}

void PDEAdvanced::checkDotCorrectionLevel()
{
    const std::vector<std::string> levels = settings().allDataRangeArrayFromKeyword(kDotCorrectionMulti);
    // The level's index is used to pick a flag below, which only works while the current range is
    // as long as the keyword's full list of strings. Otherwise the level is left alone.
    if (levels.size() != settings().allDataStringsFromKeyword(kDotCorrectionMulti).size()) {
        return;
    }
    const int64_t resolution = numberOf(settings().choiceFromKeyword(kResolution));
    const int32_t group = dotCorrectionGroup(resolution);
    if (group != kNoDotCorrectionGroup) {
        // Level i of the list reads the group's flag i, as the popup does.
        const Choice current = settings().choiceFromKeyword(kDotCorrectionMulti);
        const auto at = current ? std::find(levels.begin(), levels.end(), *current) : levels.end();
        const auto index = static_cast<size_t>(at - levels.begin());
        const std::array<int32_t, 9> flags = dataManager().dotCorrectionEnable();
        // The nine flags are three groups of three levels. Resolution 4 belongs to group 1, so its
        // level at index 2 reads flag 1 * 3 + 2 = 5. A zero flag means the level is not available
        // there, and the default below takes over.
        if (index < 3 && flags[static_cast<size_t>(group) * 3 + index] != 0) {
            return;
        }
    }
    // No default exists outside resolutions 1 to 5: the level stays.
    if (const auto level = depend_->getDotCorrectionDefaultListWithResolution(resolution)) {
        // Both the setting and the popup are changed, since updateUI() selected the old level
        // before this check ran.
        settings().setObjectForDataDict(*level, kDotCorrectionMulti);
        setUIValueToPopupButton(*o_.iDotCorrectionMulti, *level);
    }
}

void PDEAdvanced::updatekPDETextPrintedBlack()
{
    show(o_.iTextPrintedBlack.get(), depend_->getTextPrintedBlackSupport() >= 1);
}

void PDEAdvanced::updateiCharacterClear()
{
    const bool shown = depend_->getCharacterClearCount() >= 1;
    show(o_.iCharacterClear.get(), shown);
    show(o_.iCharacterClearTitle.get(), shown);
}

// Stapling.

int32_t PDEAdvanced::checkStaplePaperSize()
{
    const std::vector<std::string> sizes = depend_->getNotStaplePaperSize();
    // Returns 1 for a size that cannot be stapled, after an alert with no choice. A missing size
    // is in no list and passes.
    if (!contains(sizes, settings().choiceFromKeyword(kPaperSize))) {
        return 0;
    }
    iTabView.pdeBase().okAlertPanel(kAlertNoStapleSize);
    return 1;
}

int32_t PDEAdvanced::checkStapleStacker()
{
    // No question is needed without a stapling finisher or when the stapling tray is already
    // chosen. Otherwise 0 means the user agreed to change the tray and 1 means the user declined.
    if (depend_->getFinisherSupport() == 0 || settings().getInstallableFinisherMode() != 2 ||
        settings().choiceFromKeyword(kStacker) == kStaplingStacker) {
        return 0;
    }
    return iTabView.pdeBase().openAlertPanel(kAlertStapleStacker, 2) == 1 ? 0 : 1;
}

int32_t PDEAdvanced::checkStapleMode(const Choice& position)
{
    // Position 0, or none, means no stapling, so there is nothing to check and the tray is not
    // touched.
    if (depend_ == nullptr || numberOf(position) == 0) {
        return 0;
    }
    // The size is checked first: when it already rules out stapling, the user is not asked about
    // the tray. Once accepted, the stored tray is "4", so the next refresh does not ask again.
    if (checkStaplePaperSize() == 0 && checkStapleStacker() == 0) {
        settings().setObjectForDataDict(std::string(kStaplingStacker), kStacker);
        return 0;
    }
    // The switch and the position must agree, so a refusal clears both. aStaplePos() reads the
    // position back after this.
    settings().setObjectForDataDict("0", kStapleSwitch);
    settings().setObjectForDataDict("0", kStaplePos);
    return 1;
}

// Actions.

void PDEAdvanced::aPrintingMode(const std::string& value)
{
    // Mode 4 and colour correction "2" do not go together. The correction returns to its default
    // before the mode is requested, so the two are not stored together.
    if (numberOf(value) == 4 && settings().choiceFromKeyword(kColorCorrection) == "2") {
        settings().setObjectForDataDict(settings().getDefaultData(kColorCorrection), kColorCorrection);
    }
    myAction(value, kPrintingMode);
}

void PDEAdvanced::aLutOutRate(bool on)
{
    // The range is read again at the click. If it no longer has two entries, the click changes
    // nothing.
    const std::vector<std::string> pair = lutPair();
    if (!pair.empty()) {
        myAction(pair[on ? 1 : 0], kLUTOutRate);
    }
}

void PDEAdvanced::aStaplePos(std::string value)
{
    // On a refusal checkStapleMode() has already stored "0", so reading the position back turns
    // value into "0" and the switch below follows. An accepted "3" stays "3" and sets the switch
    // to "1".
    if (numberOf(value) != 0 && checkStapleMode(value) == 1) {
        value = settings().choiceFromKeyword(kStaplePos).value_or("0");
    }
    settings().setObjectForDataDict(numberOf(value) != 0 ? "1" : "0", kStapleSwitch);
    storeAndRefresh(value, kStaplePos);
}

void PDEAdvanced::popupChose(ui::Popup& sender)
{
    // The sender is told apart by its address. Settings that other rules depend on go through
    // myAction(), while the three that need no request are stored and refreshed; an unknown popup
    // is ignored.
    const std::string value = uiValueFromPopupButton(sender);
    if (&sender == o_.iPrintingMode.get()) {
        aPrintingMode(value);
    } else if (&sender == o_.iHalftone.get()) {
        myAction(value, kScreen);
    } else if (&sender == o_.iStaplePos.get()) {
        aStaplePos(value);
    } else if (&sender == o_.iDotCorrectionMulti.get()) {
        storeAndRefresh(value, kDotCorrectionMulti);
    } else if (&sender == o_.iCharacterClear.get()) {
        storeAndRefresh(value, kCharacterClear);
    }
}

void PDEAdvanced::radioChose(ui::RadioGroup& sender)
{
    if (&sender == o_.iColorMode.get()) {
        // Unlike the other requests this one skips the tab view's myAction() and only refreshes,
        // which makes every colour-dependent control follow at once.
        settings().requestNewChoice(uiValueFromRadioButton(sender), kColorMode);
        iTabView.updateUI();
    }
}

void PDEAdvanced::checkBoxToggled(ui::CheckBox& sender)
{
    // Handled before the loop, because the ticked state must be turned into one of the range's own
    // two values.
    if (&sender == o_.iLUTOutRate.get()) {
        aLutOutRate(sender.isChecked());
        return;
    }
    for (auto [box, keyword] :
         {std::pair{o_.iUseMXT.get(), kMXTech}, std::pair{o_.iTonerSave.get(), kTonerSave},
          std::pair{o_.iFlipHorizontal.get(), kMirror}, std::pair{o_.iWebSmoothing.get(), kWebSmoothing},
          std::pair{o_.iDotCorrection.get(), kDotCorrection}, std::pair{o_.iTextPrintedBlack.get(), kTextPrintedBlack},
          std::pair{o_.iPanelPriority.get(), kPanelPriority}}) {
        // An outlet that was not created is null and never equals the sender's address, so the
        // optional panel-priority entry needs no test.
        if (&sender == box) {
            myAction(uiValueFromCheckBox(sender), keyword);
            return;
        }
    }
}

// The interface.

LayoutFunction advancedLayout()
{
    // No panel-priority box: the extended pane carries that setting.
    return [](ui::ViewFactory& views, PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        // The loader passes a general owner. One of another type gets no view, since there are no
        // outlets here to fill.
        auto* pane = dynamic_cast<PDEAdvanced*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        PDEAdvanced::Outlets& o = pane->outlets();
        PaneChoices& choices = pane->dataManager();
        const auto title = [&](std::string_view keyword) { return keywordTitleOf(choices, keyword); };
        // Every label and box takes its title from its keyword, so a keyword without a title shows
        // its own name instead of an empty text.
        const auto label = [&](const char* name, std::string_view keyword) {
            return titledLabel(views, choices, name, keyword);
        };
        const auto checkBox = [&](const char* name, std::string_view keyword) {
            auto made = views.checkBox(name, pane->checkBoxListener());
            made->setTitle(title(keyword));
            return made;
        };
        // Set-up and refresh use these outlets without null tests, panel priority aside. Each must
        // be created here before the view is returned.
        o.iColorModeTitle = label("ColorModeTitle", kColorMode);
        o.iColorMode = views.radioGroup("ColorMode", pane->radioListener());
        o.iColorMode->setColumns(2);
        o.iPrintingModeTitle = label("PrintingModeTitle", kPrintingMode);
        o.iPrintingMode = views.popup("PrintingMode", pane->popupListener());
        o.iHalftoneTitle = label("HalftoneTitle", kScreen);
        o.iHalftone = views.popup("Halftone", pane->popupListener());
        o.iStaplePosTitle = label("StaplePosTitle", kStaplePos);
        o.iStaplePos = views.popup("StaplePos", pane->popupListener());
        o.iDotCorrectionMultiTitle = label("DotCorrectionMultiTitle", kDotCorrectionMulti);
        o.iDotCorrectionMulti = views.popup("DotCorrectionMulti", pane->popupListener());
        o.iCharacterClearTitle = label("CharacterClearTitle", kCharacterClear);
        o.iCharacterClear = views.popup("CharacterClear", pane->popupListener());
        o.iUseMXT = checkBox("UseMXT", kMXTech);
        o.iTonerSave = checkBox("TonerSave", kTonerSave);
        o.iLUTOutRate = checkBox("LUTOutRate", kLUTOutRate);
        o.iFlipHorizontal = checkBox("FlipHorizontal", kMirror);
        o.iWebSmoothing = checkBox("WebSmoothing", kWebSmoothing);
        o.iDotCorrection = checkBox("DotCorrection", kDotCorrection);
        o.iTextPrintedBlack = checkBox("TextPrintedBlack", kTextPrintedBlack);
        auto view = views.box("PDEAdvanced", ui::BoxStyle::Plain);
        // In the first grid titles and popups alternate, so a new setting has to be added as a
        // pair to keep the rest aligned.
        view->setContent(ui::column({
            ui::row({o.iColorModeTitle, o.iColorMode, ui::stretch()}),
            ui::grid(2, {o.iPrintingModeTitle, o.iPrintingMode, o.iHalftoneTitle, o.iHalftone, o.iStaplePosTitle,
                         o.iStaplePos, o.iDotCorrectionMultiTitle, o.iDotCorrectionMulti, o.iCharacterClearTitle,
                         o.iCharacterClear}),
            ui::grid(2, {o.iUseMXT, o.iTonerSave, o.iLUTOutRate, o.iFlipHorizontal, o.iWebSmoothing, o.iDotCorrection,
                         o.iTextPrintedBlack}),
            ui::stretch(),
        }));
        return view;
    };
}

}  // namespace dialog::panes
