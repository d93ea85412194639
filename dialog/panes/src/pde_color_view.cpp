// The colour pane, its colour-correction host and the host's graphics-mode
// and colour-adjustment sub-panes (the photo sub-pane has its own file).

#include "dialog/panes/pde_color_view.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/panes/pde_lumafix.h"
#include "pane_util.h"
#include "platform/ui/layout.h"

namespace dialog::panes {

namespace {

// Builds the colour pane as nested panes: the pane itself, a colour-correction host inside it, and
// sub-panes of which the host shows one at a time. Range setup and refresh run downwards from the
// pane through the host to the sub-panes, with ranges set before values. User input goes the other
// way: a listener reads its control, requests the choice under a keyword from the shared settings,
// and the tab view is usually told next. Those settings are the link between panes, so a choice
// made in one changes what another enables or hides. The layout functions at the end create the
// controls that the methods then use through each pane's outlets.
constexpr std::string_view kColorMode = "KlxpageColorMode";
constexpr std::string_view kResolution = "KlxpageResolution";
constexpr std::string_view kColorCorrection = "KlxpageColorCorrection";
constexpr std::string_view kModeMono = "KlxpageModeMono";
constexpr std::string_view kImageQuality = "KlxpageImageQuality";
constexpr std::string_view kImageCorrection = "KlxpageImageCorrection";
constexpr std::string_view kLightDarkness = "KlxpageLightDarkness";
constexpr std::string_view kGamma = "KlxpageGamma";
constexpr std::string_view kMatchingMethod = "KlxpageMatchingMethod";
constexpr std::string_view kPrintingMode = "KlxpagePrintingMode";
constexpr std::string_view kPresetColor = "KlxpagePresetColor";
// The order matters. The layout pairs these entries by index with its control names and gives
// icons from index 3 on, and PDEColorAdjustment::updateColorCorrection leaves indexes 0 and 1
// alone outside colour mode 1.
constexpr std::array<std::string_view, 6> kTuningKeywords{"KlxpageBrightness", "KlxpageContrast", "KlxpageChroma",
                                                          "KlxpageCyan",       "KlxpageMagenta",  "KlxpageYellow"};
// These are compared with getPrinerKind(). Any other kind takes the general branch wherever they
// are tested.
constexpr uint16_t kKindMonoHostBased = 4;
constexpr uint16_t kKindColourS04 = 5;
constexpr uint16_t kKindMonoS04 = 6;

// Enables or disables the items whose choice is the value, keeping the
// chosen item.
template <class Items>
void enableItemsOf(Items& control, std::string_view value, bool enabled)
{
    // The list is changed as a copy and handed back only if an item really changes, so a refresh
    // that finds everything in place does not rebuild the control.
    std::vector<ui::MenuItem> items = control.items();
    bool changed = false;
    for (ui::MenuItem& item : items) {
        if (item.represented == value && item.enabled != enabled) {
            item.enabled = enabled;
            changed = true;
        }
    }
    if (changed) {
        // The selection is read before setItems replaces the list and put back by index
        // afterwards. The index still fits because items are neither added, removed nor reordered.
        // A chosen item therefore stays chosen even when it has just been disabled.
        const int chosen = control.selectedIndex();
        control.setItems(std::move(items));
        // The two control types name their selection call differently. With if constexpr the
        // branch not taken is discarded, so each type needs only its own call.
        if constexpr (std::is_same_v<Items, ui::Popup>) {
            control.selectIndex(chosen);
        } else {
            control.select(chosen);
        }
    }
}

// The colour-tuning reset shared by the host and the colour adjustment.
void colorTuningReset(model::PDEDataManager& settings)
{
    // In colour mode 0 the stored tuning is left as it is, so it is still there when a colour mode
    // is chosen again.
    if (numberOf(settings.choiceFromKeyword(kColorMode)) == 0) {
        return;
    }
    // Tuning values survive only with correction "1" and a matching method other than "5".
    // Correction "1" with method "5" resets them, and so does correction "0" or "2" with any
    // method.
    if (settings.choiceFromKeyword(kColorCorrection) != "1" || settings.choiceFromKeyword(kMatchingMethod) == "5") {
        settings.resetColorTuning();
    }
}

}  // namespace

// Graphics mode.

PDEGraphicsMode::PDEGraphicsMode(PDETabView& tabView)
    : PDEUIManager(tabView.choices()), iTabView(tabView), depend_(tabView.dataManager().dependAccess())
{
    // Only the controls are created here. Ranges and values follow when the host passes on
    // setupControlRange and updateUI, unlike the colour adjustment, which runs both in its
    // constructor.
    if (depend_ != nullptr) {
        loadNib(tabView.views(), tabView.layouts());
    }
}

std::string PDEGraphicsMode::pdeName() const
{
    return iTabView.choices().localizedString("graphicsMode");
}

void PDEGraphicsMode::myAction(const Choice& choice, std::string_view keyword)
{
    // The choice is requested before the tab view is told, so whatever the tab view does in
    // response can read the new settings.
    settings().requestNewChoice(choice, keyword);
    iTabView.myAction(choice, keyword);
}

void PDEGraphicsMode::setQualityLabels(int32_t mode)
{
    // The quality slider and its three labels change together. The casts give the list one element
    // type, since sliders and labels are different classes.
    for (ui::View* v : {static_cast<ui::View*>(o_.iQuality.get()), static_cast<ui::View*>(o_.iQualityTitle.get()),
                        static_cast<ui::View*>(o_.iQualityPriorityTitle.get()),
                        static_cast<ui::View*>(o_.iSpeedPriorityTitle.get())}) {
        settingControl(v, mode);
    }
}

int32_t PDEGraphicsMode::setupControlRange()
{
    // Without dependAccess() or a loaded view the outlets cannot be used, and everything below
    // dereferences them. The result is 0 in both cases, so a caller cannot tell that the setup was
    // skipped.
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    setupRadioButtonRange2(*o_.iGraphicsMode, kModeMono);
    setupNumberSliderRange(*o_.iQuality, nullptr, kImageQuality);
    setupNumberSliderRange(*o_.iImageAdjust, nullptr, kImageCorrection);
    setupTickMarksSlider(*o_.iImageAdjust, kImageCorrection);
    setupNumberSliderRange(*o_.iBrightnessAdjust, nullptr, kLightDarkness);
    // This kind starts with the quality controls hidden. Every refresh then decides again in
    // updateImageQuality.
    if (depend_->getPrinerKind() == kKindMonoHostBased) {
        setQualityLabels(model::kControlHide);
    }
    return 0;
}

int32_t PDEGraphicsMode::updateUI()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    // The constraint comes before the value for each control, so the value is set on items and
    // ranges that already fit the current settings.
    constraintRadioButton2(*o_.iGraphicsMode, kModeMono);
    setUIValueToRadioButton2(*o_.iGraphicsMode, settings().choiceFromKeyword(kModeMono));
    for (auto [slider, keyword] :
         {std::pair{o_.iQuality.get(), kImageQuality}, std::pair{o_.iImageAdjust.get(), kImageCorrection},
          std::pair{o_.iBrightnessAdjust.get(), kLightDarkness}}) {
        constraintNumberSlider(*slider, nullptr, keyword);
        setUIValueToNumberSlider(*slider, settings().choiceFromKeyword(keyword));
    }
    // These rules follow the general constraints because they adjust the same controls further.
    // updateResolution may rewrite the resolution last, but it only turns 5 or 4 into 2 or 1. It
    // never reads or yields 3 as a case, the one value updateModeMono tests, so that item's state
    // stays right.
    updateModeMono();
    updateImageQuality();
    updateModeImageAndBrightness();
    updateResolution();
    return 0;
}

void PDEGraphicsMode::updateModeMono()
{
    // Mode "3" cannot be picked at resolution 3 and is enabled at any other. When
    // getAvoidMemorySupport() is not 0 the item keeps the state the general constraint gave it.
    if (depend_->getAvoidMemorySupport() == 0) {
        enableItemsOf(*o_.iGraphicsMode, "3", numberOf(settings().choiceFromKeyword(kResolution)) != 3);
    }
}

void PDEGraphicsMode::updateImageQuality()
{
    // For other kinds only the slider is touched, and it is enabled just in mono mode 3. For the
    // host-based mono kind the slider and its labels move together and depend on
    // getAvoidMemorySupport() alone, whatever the mono mode.
    if (depend_->getPrinerKind() != kKindMonoHostBased) {
        settingControl(o_.iQuality.get(), enableIf(numberOf(settings().choiceFromKeyword(kModeMono)) == 3));
    } else {
        setQualityLabels(depend_->getAvoidMemorySupport() != 0 ? model::kControlHide : model::kControlEnable);
    }
}

void PDEGraphicsMode::updateModeImageAndBrightness()
{
    // Mono mode 1 disables both sliders; every other mode enables them. Their stored values are
    // not changed.
    const int32_t mode = enableIf(numberOf(settings().choiceFromKeyword(kModeMono)) != 1);
    settingControl(o_.iImageAdjust.get(), mode);
    settingControl(o_.iBrightnessAdjust.get(), mode);
}

void PDEGraphicsMode::updateResolution()
{
    // The rewrite applies only when getPrinerPlace() is 4 and the mono mode is not 3.
    if (depend_->getPrinerPlace() != 4 || numberOf(settings().choiceFromKeyword(kModeMono)) == 3) {
        return;
    }
    // Resolution 5 becomes "2" and 4 becomes "1"; other values stay. The result is written
    // straight into the data dictionary, without requestNewChoice and without telling the tab
    // view, as this runs in the middle of a refresh.
    const int64_t resolution = numberOf(settings().choiceFromKeyword(kResolution));
    if (resolution == 5) {
        settings().setObjectForDataDict("2", kResolution);
    } else if (resolution == 4) {
        settings().setObjectForDataDict("1", kResolution);
    }
}

void PDEGraphicsMode::radioChose(ui::RadioGroup& sender)
{
    // This pane's layout creates a single radio group, so the sender needs no check.
    myAction(uiValueFromRadioButton(sender), kModeMono);
}

void PDEGraphicsMode::sliderMoved(ui::Slider& sender)
{
    // All three sliders share one listener, so the sender's address selects the keyword. An
    // unknown slider is ignored.
    if (&sender == o_.iQuality.get()) {
        myAction(uiValueFromControl(sender), kImageQuality);
    } else if (&sender == o_.iImageAdjust.get()) {
        myAction(uiValueFromControl(sender), kImageCorrection);
    } else if (&sender == o_.iBrightnessAdjust.get()) {
        myAction(uiValueFromControl(sender), kLightDarkness);
    }
}

// Colour adjustment.

PDEColorAdjustment::PDEColorAdjustment(PDETabView& tabView)
    : PDEUIManager(tabView.choices()), iTabView(tabView), depend_(tabView.dataManager().dependAccess())
{
    // The outlets exist only after loadNib has succeeded, so setup and refresh depend on its
    // result. During construction both calls resolve to this class's own versions, even if a class
    // derives from it.
    if (depend_ != nullptr && loadNib(tabView.views(), tabView.layouts())) {
        setupControlRange();
        updateUI();
    }
}

std::string PDEColorAdjustment::pdeName() const
{
    return iTabView.choices().localizedString("colorAdjustment");
}

void PDEColorAdjustment::myAction(const Choice& choice, std::string_view keyword)
{
    settings().requestNewChoice(choice, keyword);
    iTabView.myAction(choice, keyword);
}

int32_t PDEColorAdjustment::setupControlRange()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    setupPopupButtonRange(*o_.iGammaRevision, kGamma);
    setupPopupButtonRange(*o_.iMatchingMethod, kMatchingMethod);
    for (Tuning& t : o_.tunings) {
        setupNumberSliderRange(*t.slider, t.text.get(), t.keyword);
    }
    return 0;
}

int32_t PDEColorAdjustment::updateUI()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    // The reset has to come before the tuning values are read below. Otherwise the sliders and
    // boxes would show values that the settings no longer hold.
    colorTuningReset(settings());
    for (auto [popup, keyword] :
         {std::pair{o_.iGammaRevision.get(), kGamma}, std::pair{o_.iMatchingMethod.get(), kMatchingMethod}}) {
        constraintPopupButton(*popup, keyword);
        setUIValueToPopupButton(*popup, settings().choiceFromKeyword(keyword));
    }
    for (Tuning& t : o_.tunings) {
        constraintNumberSlider(*t.slider, t.text.get(), t.keyword);
        const Choice current = settings().choiceFromKeyword(t.keyword);
        setUIValueToNumberSlider(*t.slider, current);
        setUIValueToEditText(*t.text, current);
    }
    // Gamma is shown or hidden first, because updateColorCorrection may then disable the same two
    // controls.
    updateGammaRevision();
    updateColorCorrection();
    return 0;
}

void PDEColorAdjustment::updateGammaRevision()
{
    // Two rules decide in turn, and the second replaces the first. Colour mode 0 hides gamma
    // except on the S04 mono kind. On the S04 colour kind only the printing mode counts: with
    // colour mode 0 and printing mode 1, shown becomes false and then true again, while printing
    // mode 3 hides gamma in every colour mode.
    const uint16_t kind = depend_->getPrinerKind();
    bool shown = true;
    if (numberOf(settings().choiceFromKeyword(kColorMode)) == 0 && kind != kKindMonoS04) {
        shown = false;
    }
    if (kind == kKindColourS04) {
        shown = numberOf(settings().choiceFromKeyword(kPrintingMode)) != 3;
    }
    const int32_t mode = shown ? model::kControlShow : model::kControlHide;
    settingControl(o_.iGammaRevision.get(), mode);
    settingControl(o_.iGammaRevisionTitle.get(), mode);
}

void PDEColorAdjustment::setTuningMode(const Tuning& tuning, int32_t mode)
{
    // Brightness, contrast and chroma have no icon, so settingControl is called with a null view
    // for them. The text box is not a view itself; its inner view is passed, or null if there is
    // no box.
    settingControl(tuning.icon.get(), mode);
    settingControl(tuning.title.get(), mode);
    settingControl(tuning.text ? &tuning.text->view() : nullptr, mode);
    settingControl(tuning.slider.get(), mode);
}

void PDEColorAdjustment::updateColorCorrection()
{
    // In any colour mode but 1 the matching method, chroma and the three inks have no use. They
    // are hidden on the S04 mono kind and disabled on the others.
    if (numberOf(settings().choiceFromKeyword(kColorMode)) != 1) {
        const int32_t mode = depend_->getPrinerKind() == kKindMonoS04 ? model::kControlHide : model::kControlDisable;
        settingControl(o_.iMatchingMethodTitle.get(), mode);
        settingControl(o_.iMatchingMethod.get(), mode);
        // Brightness and contrast stay as they are.
        for (size_t i = 2; i < o_.tunings.size(); ++i) {
            setTuningMode(o_.tunings[i], mode);
        }
        return;
    }
    // Correction "0" disables the matching method and all tuning. With "1" tuning is enabled
    // unless the method is "5", which is read from the popup, so updateUI must have filled the
    // popup first. Any other correction leaves tuning enabled.
    const Choice correction = settings().choiceFromKeyword(kColorCorrection);
    int32_t mode = model::kControlEnable;
    if (correction == "0") {
        mode = model::kControlDisable;
        settingControl(o_.iMatchingMethodTitle.get(), mode);
        settingControl(o_.iMatchingMethod.get(), mode);
    } else if (correction == "1") {
        mode = enableIf(uiValueFromPopupButton(*o_.iMatchingMethod) != "5");
    }
    // This test comes last because it overrides the result above: without the vendor colour mode
    // gamma, matching method and all six tunings are disabled whatever the correction is.
    if (!settings().getVendorColorMode()) {
        for (ui::View* v :
             {static_cast<ui::View*>(o_.iGammaRevision.get()), static_cast<ui::View*>(o_.iGammaRevisionTitle.get()),
              static_cast<ui::View*>(o_.iMatchingMethodTitle.get()),
              static_cast<ui::View*>(o_.iMatchingMethod.get())}) {
            settingControl(v, model::kControlDisable);
        }
        mode = model::kControlDisable;
    }
    for (const Tuning& t : o_.tunings) {
        setTuningMode(t, mode);
    }
}

void PDEColorAdjustment::popupChose(ui::Popup& sender)
{
    if (&sender == o_.iGammaRevision.get()) {
        myAction(uiValueFromPopupButton(sender), kGamma);
    } else if (&sender == o_.iMatchingMethod.get()) {
        myAction(uiValueFromPopupButton(sender), kMatchingMethod);
    }
}

void PDEColorAdjustment::sliderMoved(ui::Slider& sender)
{
    // Stored and echoed in the box; the other panes are not refreshed.
    for (Tuning& t : o_.tunings) {
        if (&sender == t.slider.get()) {
            const std::string value = uiValueFromControl(sender);
            settings().requestNewChoice(value, t.keyword);
            setUIValueToEditText(*t.text, value);
            return;
        }
    }
}

// The colour-correction host.

PDEAdvancedSetting::PDEAdvancedSetting(PDETabView& tabView)
    : PDEUIManager(tabView.choices()), iTabView(tabView), depend_(tabView.dataManager().dependAccess())
{
    // The sub-panes are created only once the host's own view is loaded. If loading fails, the
    // list stays empty.
    if (depend_ != nullptr && loadNib(tabView.views(), tabView.layouts())) {
        awakeFromNib();
    }
}

PDEAdvancedSetting::~PDEAdvancedSetting() = default;

std::string PDEAdvancedSetting::pdeName() const
{
    return iTabView.choices().localizedString("advancedSetting");
}

void PDEAdvancedSetting::awakeFromNib()
{
    // The position in this list is the page number that updateColorCorrection uses: 0 for
    // graphics, 1 for colour adjustment, 2 for photo. A new sub-pane must keep this order. The
    // photo pane's condition includes getColorPrinter(), which also adds the colour adjustment, so
    // photo can never slip to position 1.
    iSubViewArray.push_back(std::make_unique<PDEGraphicsMode>(iTabView));
    if (depend_->getColorPrinter() || depend_->getPrinerKind() == kKindMonoS04) {
        iSubViewArray.push_back(std::make_unique<PDEColorAdjustment>(iTabView));
    }
    if (depend_->getColorPrinter() && depend_->getQWDSupport()) {
        auto photo = std::make_unique<PDELumafix>(iTabView);
        // The list owns the photo pane, and lumafix_ is only a borrowed pointer, taken before the
        // move empties the unique_ptr. It stays valid as the list grows because the pane itself
        // does not move. On models without this pane myAction must find it null.
        lumafix_ = photo.get();
        iSubViewArray.push_back(std::move(photo));
    }
}

void PDEAdvancedSetting::cleanUP()
{
    for (auto& sub : iSubViewArray) {
        sub->cleanUP();
    }
}

void PDEAdvancedSetting::myAction(const Choice& choice, std::string_view keyword)
{
    // The photo preview is corrected before its sub-pane shows.
    if (keyword == kColorCorrection && choice == "2" && lumafix_ != nullptr) {
        lumafix_->procQWDUI();
    }
    settings().requestNewChoice(choice, keyword);
    iTabView.myAction(choice, keyword);
}

int32_t PDEAdvancedSetting::setupControlRange()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    setupPopupButtonRange(*o_.iColorCorrection, kColorCorrection);
    // The sub-panes are set up whether shown or not, so switching pages later needs no further
    // setup.
    for (auto& sub : iSubViewArray) {
        sub->setupControlRange();
    }
    return 0;
}

int32_t PDEAdvancedSetting::updateUI()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    constraintPopupButton(*o_.iColorCorrection, kColorCorrection);
    setUIValueToPopupButton(*o_.iColorCorrection, settings().choiceFromKeyword(kColorCorrection));
    // The reset runs before the sub-panes refresh, so they read values that are already reset.
    colorTuningReset(settings());
    settingControl(o_.iColorCorrection.get(), enableIf(settings().getVendorColorMode()));
    // Correction "2" is taken out of reach in printing mode 4. This follows the general constraint
    // on the same popup, so that the constraint does not overwrite it.
    if (numberOf(settings().choiceFromKeyword(kPrintingMode)) == 4 && depend_->getQWDSupport()) {
        enableItemsOf(*o_.iColorCorrection, "2", false);
    }
    // The page is chosen before the sub-panes refresh. All of them are refreshed, including those
    // not on show.
    updateColorCorrection();
    for (auto& sub : iSubViewArray) {
        sub->updateUI();
    }
    return 0;
}

void PDEAdvancedSetting::updateColorCorrection()
{
    // Page 0 with the popup hidden is the result for colour mode 0. In any other mode correction
    // "2" gives page 2 and the rest page 1. The advanced setting mode goes first and gives page 1
    // whatever the colour mode and correction.
    size_t wanted = 0;
    int32_t popupMode = model::kControlShow;
    if (settings().isAdvancedSettingMode()) {
        wanted = 1;
        settingControl(o_.iColorCorrection.get(), model::kControlDisable);
    } else if (numberOf(settings().choiceFromKeyword(kColorMode)) != 0) {
        wanted = settings().choiceFromKeyword(kColorCorrection) == "2" ? 2 : 1;
    } else {
        popupMode = model::kControlHide;
    }
    settingControl(o_.iColorCorrection.get(), popupMode);
    // A sub-pane the model lacks: the colour adjustment, then graphics.
    wanted = std::min(wanted, iSubViewArray.size() - 1);
    // The content is replaced only when the page changes, so an ordinary refresh does not rebuild
    // the area under the user's hands.
    if (wanted != shown_) {
        shown_ = wanted;
        o_.iColorCorrectionView->setContent(ui::column({iSubViewArray[shown_]->getView()}));
    }
}

void PDEAdvancedSetting::popupChose(ui::Popup& sender)
{
    if (&sender == o_.iColorCorrection.get()) {
        myAction(uiValueFromPopupButton(sender), kColorCorrection);
    }
}

// The colour pane.

PDEColorView::PDEColorView(PDETabView& tabView)
    : PDEUIManager(tabView.choices()), iTabView(tabView), depend_(tabView.dataManager().dependAccess())
{
    if (depend_ != nullptr && loadNib(tabView.views(), tabView.layouts())) {
        awakeFromNib();
    }
}

PDEColorView::~PDEColorView() = default;

std::string PDEColorView::pdeName() const
{
    // The name can be asked for even when the constructor found no dependAccess(), so the pointer
    // is tested and the mono name is the fallback.
    const bool colour = depend_ != nullptr && depend_->getColorPrinter();
    return iTabView.choices().localizedString(colour ? "panelNameColor" : "panelNameMono");
}

PDEAdvancedSetting* PDEColorView::advancedSetting() const
{
    // The list is empty until awakeFromNib has run, and stays so if the view was not loaded, so
    // callers must expect null.
    return iAdvancedViewArray.empty() ? nullptr : iAdvancedViewArray.front().get();
}

void PDEColorView::awakeFromNib()
{
    // The host must be in the list before advancedSetting() is used on the next line. Creating it
    // also creates its sub-panes.
    iAdvancedViewArray.push_back(std::make_unique<PDEAdvancedSetting>(iTabView));
    o_.iAdvancedView->setContent(ui::column({advancedSetting()->getView()}));
    o_.iAdvancedButton->setChecked(true);
    showAdvanced(true);
    // Like the other panes: set up and shown before the first refresh.
    setupControlRange();
    updateUI();
}

void PDEColorView::showAdvanced(bool flag)
{
    // The layouts size the pane: hiding the area gives its height back.
    settingControl(o_.iAdvancedView.get(), flag ? model::kControlShow : model::kControlHide);
}

void PDEColorView::cleanUP()
{
    for (auto& sub : iAdvancedViewArray) {
        sub->cleanUP();
    }
}

void PDEColorView::myAction(const Choice& choice, std::string_view keyword)
{
    settings().requestNewChoice(choice, keyword);
    iTabView.myAction(choice, keyword);
}

int32_t PDEColorView::setupControlRange()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    setupRadioButtonRange2(*o_.iColorMode, kColorMode);
    // Setting up the ranges ticks the box again, but the area itself is not shown here;
    // showAdvanced does that.
    o_.iAdvancedButton->setChecked(true);
    setupColorMode();
    for (auto& sub : iAdvancedViewArray) {
        sub->setupControlRange();
    }
    return 0;
}

void PDEColorView::setupColorMode()
{
    // On a mono printer the colour choice and its label disappear, while the advanced area stays
    // and offers the graphics mode.
    if (!depend_->getColorPrinter()) {
        settingControl(o_.iColorMode.get(), model::kControlHide);
        settingControl(o_.iColorModeText.get(), model::kControlHide);
    }
}

int32_t PDEColorView::updateUI()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    constraintRadioButton2(*o_.iColorMode, kColorMode);
    setUIValueToRadioButton2(*o_.iColorMode, settings().choiceFromKeyword(kColorMode));
    for (auto& sub : iAdvancedViewArray) {
        sub->updateUI();
    }
    return 0;
}

void PDEColorView::radioChose(ui::RadioGroup& sender)
{
    if (&sender != o_.iColorMode.get()) {
        return;
    }
    // The colour mode must be requested first, since the preset requested next is judged against
    // it. The tab view is refreshed once at the end, after both requests, instead of being told
    // about each.
    settings().requestNewChoice(uiValueFromRadioButton(sender), kColorMode);
    // The preset is asked for again so that it fits the new mode.
    settings().requestNewChoice(settings().choiceFromKeyword(kPresetColor), kPresetColor);
    iTabView.updateUI();
}

void PDEColorView::checkBoxToggled(ui::CheckBox& sender)
{
    if (&sender == o_.iAdvancedButton.get()) {
        // Only the visibility changes. No choice is requested, so the advanced settings keep their
        // values while hidden.
        showAdvanced(sender.isChecked());
        iTabView.updateUI();
    }
}

// The interfaces.

namespace {

// The layout table passes each owner as its base class. The cast gives null if a layout is paired
// with the wrong pane, and the layout functions then return null without creating a control.
template <class Pane>
Pane* paneOf(PDENibControl& owner)
{
    return dynamic_cast<Pane*>(&owner);
}

std::unique_ptr<ui::Box> colorViewLayout(ui::ViewFactory& views, PDENibControl& owner)
{
    auto* pane = paneOf<PDEColorView>(owner);
    if (pane == nullptr) {
        return nullptr;
    }
    PDEColorView::Outlets& o = pane->outlets();
    o.iColorModeText = titledLabel(views, pane->dataManager(), "ColorModeText", kColorMode);
    o.iColorMode = views.radioGroup("ColorMode", pane->radioListener());
    o.iColorMode->setColumns(2);
    o.iAdvancedButton = views.checkBox("AdvancedButton", pane->checkBoxListener());
    o.iAdvancedButton->setTitle(pane->dataManager().localizedString("advancedSetting"));
    o.iAdvancedView = views.box("AdvancedView", ui::BoxStyle::Plain);
    auto view = views.box("PDEColorView", ui::BoxStyle::Plain);
    view->setContent(ui::column(
        {ui::row({o.iColorModeText, o.iColorMode, ui::stretch()}), o.iAdvancedButton, o.iAdvancedView, ui::stretch()}));
    return view;
}

std::unique_ptr<ui::Box> advancedSettingLayout(ui::ViewFactory& views, PDENibControl& owner)
{
    auto* pane = paneOf<PDEAdvancedSetting>(owner);
    if (pane == nullptr) {
        return nullptr;
    }
    PDEAdvancedSetting::Outlets& o = pane->outlets();
    o.iColorCorrection = views.popup("ColorCorrection", pane->popupListener());
    o.iColorCorrectionView = views.box("ColorCorrectionView", ui::BoxStyle::Plain);
    auto view = views.box("PDEAdvancedSetting", ui::BoxStyle::Titled);
    view->setTitle(pane->dataManager().localizedString("advancedSetting"));
    view->setContent(ui::column({o.iColorCorrection, o.iColorCorrectionView}));
    return view;
}

std::unique_ptr<ui::Box> graphicsModeLayout(ui::ViewFactory& views, PDENibControl& owner)
{
    auto* pane = paneOf<PDEGraphicsMode>(owner);
    if (pane == nullptr) {
        return nullptr;
    }
    PDEGraphicsMode::Outlets& o = pane->outlets();
    PaneChoices& choices = pane->dataManager();
    o.iGraphicsMode = views.radioGroup("GraphicsMode", pane->radioListener());
    o.iGraphicsMode->setColumns(3);
    o.iQualityTitle = titledLabel(views, choices, "QualityTitle", kImageQuality);
    o.iQualityPriorityTitle = views.label("QualityPriorityTitle");
    o.iQualityPriorityTitle->setText(choices.localizedString("qualityPriority"));
    o.iSpeedPriorityTitle = views.label("SpeedPriorityTitle");
    o.iSpeedPriorityTitle->setText(choices.localizedString("speedPriority"));
    o.iQuality = views.slider("Quality", pane->sliderListener());
    o.iImageAdjust = views.slider("ImageAdjust", pane->sliderListener());
    o.iBrightnessAdjust = views.slider("BrightnessAdjust", pane->sliderListener());
    o.iImageAdjustTitle = titledLabel(views, choices, "ImageAdjustTitle", kImageCorrection);
    o.iBrightnessAdjustTitle = titledLabel(views, choices, "BrightnessAdjustTitle", kLightDarkness);
    auto view = views.box("PDEGraphicsMode", ui::BoxStyle::Plain);
    // In the two-column grid the null cell leaves the title column empty, so the quality and speed
    // captions stand under the slider at its two ends, pushed apart by the stretch.
    view->setContent(ui::column({
        o.iGraphicsMode,
        ui::grid(2, {o.iQualityTitle, o.iQuality, nullptr,
                     ui::row({o.iQualityPriorityTitle, ui::stretch(), o.iSpeedPriorityTitle}), o.iImageAdjustTitle,
                     o.iImageAdjust, o.iBrightnessAdjustTitle, o.iBrightnessAdjust}),
    }));
    return view;
}

std::unique_ptr<ui::Box> colorAdjustmentLayout(ui::ViewFactory& views, PDENibControl& owner)
{
    auto* pane = paneOf<PDEColorAdjustment>(owner);
    if (pane == nullptr) {
        return nullptr;
    }
    PDEColorAdjustment::Outlets& o = pane->outlets();
    PaneChoices& choices = pane->dataManager();
    o.iGammaRevisionTitle = titledLabel(views, choices, "GammaRevisionTitle", kGamma);
    o.iGammaRevision = views.popup("GammaRevision", pane->popupListener());
    o.iMatchingMethodTitle = titledLabel(views, choices, "MatchingMethodTitle", kMatchingMethod);
    o.iMatchingMethod = views.popup("MatchingMethod", pane->popupListener());
    // Icon, title, control, box: the popups stand in the sliders' column.
    std::vector<ui::LayoutItem> cells{nullptr, o.iGammaRevisionTitle,  o.iGammaRevision,  nullptr,
                                      nullptr, o.iMatchingMethodTitle, o.iMatchingMethod, nullptr};
    // These names run parallel to kTuningKeywords. A change of order or length in one list needs
    // the same change in the other, or a slider would store its value under another tuning's
    // keyword.
    constexpr std::array<const char*, 6> kNames{"Brightness", "Contrast", "Chroma", "Cyan", "Magenta", "Yellow"};
    o.tunings.reserve(kTuningKeywords.size());
    for (size_t i = 0; i < kTuningKeywords.size(); ++i) {
        const std::string name = kNames[i];
        PDEColorAdjustment::Tuning& t = o.tunings.emplace_back();
        t.keyword = kTuningKeywords[i];
        // Only the three inks have an icon.
        if (i >= 3) {
            t.icon = views.imageView(name + "Icon");
        }
        t.title = titledLabel(views, choices, name + "Title", t.keyword);
        t.slider = views.slider(name + "Slider", pane->sliderListener());
        t.text = std::make_unique<shell::PDETextField>(views, name + "TextBox");
        // Each row must add exactly four cells. For the first three tunings the icon is null and
        // still takes its cell, which keeps titles, sliders and boxes in their columns.
        cells.insert(cells.end(), {t.icon.get(), t.title, t.slider, &t.text->view()});
    }
    auto view = views.box("PDEColorAdjustment", ui::BoxStyle::Plain);
    view->setContent(ui::column({ui::Layout(ui::Layout::Kind::Grid, std::move(cells), 4)}));
    return view;
}

}  // namespace

void addColorViewLayouts(LayoutTable& table)
{
    table.emplace("PDEColorView", colorViewLayout);
    table.emplace("PDEAdvancedSetting", advancedSettingLayout);
    table.emplace("PDEGraphicsMode", graphicsModeLayout);
    table.emplace("PDEColorAdjustment", colorAdjustmentLayout);
    // The photo layout comes from its own file, so lumafixLayout() is called here to obtain it,
    // while the others are entered directly as functions.
    table.emplace("PDELumafix", lumafixLayout());
}

}  // namespace dialog::panes
