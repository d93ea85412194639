// The extended settings pane: its layouts, the set-up and refresh of its
// controls by the model's capabilities, and its actions.

#include "dialog/panes/pde_extended_setting.h"

#include <array>

#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "platform/ui/layout.h"

namespace dialog::panes {

namespace {

// Each keyword names a stored choice behind this pane's controls. The printer kind picks a layout,
// the layout builds some of the outlets and leaves the others null, and set-up and refresh then
// show, hide, constrain and fill whatever exists. Actions go through myAction, or through
// storeDirectly when the model is not to be asked. kLuminosityConv has no control of its own and
// is stored along with the compression popup.
constexpr std::string_view kPanelPriority = "KlxpagePanelPriority";
constexpr std::string_view kTopOffset = "KlxpageFTopOffset";
constexpr std::string_view kLeftOffset = "KlxpageFLeftOffset";
constexpr std::string_view kBackTopOffset = "KlxpageBTopOffset";
constexpr std::string_view kBackLeftOffset = "KlxpageBLeftOffset";
constexpr std::string_view kAddCoated = "KlxpageAddCoatMode";
constexpr std::string_view kAutoContinue = "KlxpageAutoContinue";
constexpr std::string_view kMemoryProtect = "KlxpageMemoryProtect";
constexpr std::string_view kAutoDiscrim = "KlxpageAutoDiscrim";
constexpr std::string_view kMonoPriority = "KlxpageMonoPriority";
constexpr std::string_view kPageProtect = "KlxpagePageProtect";
constexpr std::string_view kPaperSizeFree = "KlxpagePaperSizeFree";
constexpr std::string_view kSkipBlankPage = "KlxpageSkipBlankPage";
constexpr std::string_view kDataCompressForm = "KlxpageDataComressForm";
constexpr std::string_view kDensityLevel = "KlxpageDensityLevel";
constexpr std::string_view kLuminosityConv = "KlxpageLuminosityConv";

using Outlets = PDEExtendedSetting::Outlets;
using CheckBoxOutlet = std::unique_ptr<ui::CheckBox> Outlets::*;

// A pointer to member lets one constant table serve the outlets of any pane. The outlet it leads
// to may be null, since not every layout builds every box, so set-up tests it before use.
struct CheckBoxRow {
    CheckBoxOutlet outlet;
    std::string_view keyword;
    const char* name;
};

// Every check box with its keyword (the crossed names kept).
constexpr std::array<CheckBoxRow, 9> kCheckBoxes{{
    {&Outlets::iPanelPriority, kPanelPriority, "PanelPriority"},
    {&Outlets::iColorMonoAuto, kAutoDiscrim, "ColorMonoAuto"},
    {&Outlets::iMonoPriority, kMonoPriority, "MonoPriority"},
    {&Outlets::iPageProtect, kPageProtect, "PageProtect"},
    {&Outlets::iPaperSizeFree, kPaperSizeFree, "PaperSizeFree"},
    {&Outlets::iSkipBlankPage, kSkipBlankPage, "SkipBlankPage"},
    {&Outlets::iAddCoated, kAddCoated, "AddCoated"},
    {&Outlets::iAutoDiscrim, kAutoContinue, "AutoDiscrim"},
    {&Outlets::iAvoidMemory, kMemoryProtect, "AvoidMemory"},
}};

// Covers both S04 kinds as well as the two host-based ones. For these four, updatePanelPriority
// shows the blank page box only under extra conditions.
bool hostBased(uint16_t kind)
{
    return kind == model::kKindColorHostBased || kind == model::kKindMonochromeHostBased ||
           kind == model::kKindColorS04 || kind == model::kKindMonochromeS04;
}

// True only for kKindColorHostBased with extension 1, 2 or 4. It decides both the layout in
// getNibName and which controls panel priority disables, so the two stay in step.
bool colourHostWithPanel(uint16_t kind, int32_t extensionUI)
{
    return kind == model::kKindColorHostBased && (extensionUI == 1 || extensionUI == 2 || extensionUI == 4);
}

// The view may be null: the second layout has no iColorMonoAuto, yet set-up passes that outlet
// here without a test.
void setting(ui::View* view, bool condition, int32_t whenTrue, int32_t whenFalse)
{
    PDEUIManager::settingControl(view, condition ? whenTrue : whenFalse);
}

// Turns outlets of different control classes into plain view pointers so that they can stand in
// one list.
template <class V>
ui::View* viewOf(const std::unique_ptr<V>& v)
{
    return v.get();
}

// A text field is not itself a view but holds one, hence the separate overload. The null test is
// needed because the field must be dereferenced to reach its view.
ui::View* viewOf(const std::unique_ptr<shell::PDETextField>& text)
{
    return text ? &text->view() : nullptr;
}

}  // namespace

// The defaults are what the pane works with when there is no access to the model's data. The
// fields ending in Unsupport are negative: true means the function is missing, so their tests run
// the other way round.
struct PDEExtendedSetting::ModelFacts {
    uint16_t kind = 0;
    int32_t extensionUI = 0;
    bool backOffset = false;
    bool conserveColour = false;
    bool monoPriority = false;
    int32_t twoPass = 0;
    bool additionPaperType = false;
    bool autoContinueUnsupport = false;
    bool avoidMemory = false;
    bool brightness = false;
    bool thicknessUnsupport = false;
    bool paperSizeCheckUnsupport = false;
    bool skipBlankPage = false;
};

// Asks the model again at each call and keeps nothing between calls. Some answers count only when
// they equal 1 and others whenever they are not 0: a 2 from getBackOffsetSupport gives false, a 2
// from getAvoidMemorySupport gives true. The two-pass level is kept as a number because later
// tests compare it.
PDEExtendedSetting::ModelFacts PDEExtendedSetting::facts() const
{
    ModelFacts f;
    const model::TabrixAccess* d = iTabView.dataManager().dependAccess();
    if (d == nullptr) {
        return f;
    }
    f.kind = d->getPrinerKind();
    f.extensionUI = d->getExtensionUINo();
    f.backOffset = d->getBackOffsetSupport() == 1;
    f.conserveColour = d->getConserveColorConsumables() == 1;
    f.monoPriority = d->getMonochromePriority() == 1;
    f.twoPass = d->get2PassSupportLevel();
    f.additionPaperType = d->getAdditionPaperType() != 0;
    f.autoContinueUnsupport = d->getAutoContinueUnsupport() != 0;
    f.avoidMemory = d->getAvoidMemorySupport() != 0;
    f.brightness = d->getBrightnessConversionSupport() != 0;
    f.thicknessUnsupport = d->getThicknessUnsupport() != 0;
    f.paperSizeCheckUnsupport = d->getPaperSizeCheckUnsupport() != 0;
    f.skipBlankPage = d->getSkipBlankPage() == 1;
    return f;
}

PDEExtendedSetting::PDEExtendedSetting(PDETabView& tabView) : PDEUIManager(tabView.choices()), iTabView(tabView)
{
    // iTabView has to be set by now, since the layout calls getNibName, which reads the model
    // through it.
    if (loadNib(tabView.views(), tabView.layouts())) {
        awakeFromNib();
    }
}

// The names must match the keys registered in addExtendedSettingLayouts. A colour host-based
// printer with extension 2 gets layout 05 and with extension 3 layout 03. A kind not listed gives
// an empty name, under which no layout is registered.
std::string PDEExtendedSetting::getNibName() const
{
    const ModelFacts f = facts();
    switch (f.kind) {
    case model::kKindColor:
        return "PDEExtendedSetting01";
    case model::kKindMonochrome:
    case model::kKindMonochromeS04:
        return "PDEExtendedSetting02";
    case model::kKindColorHostBased:
        return colourHostWithPanel(f.kind, f.extensionUI) ? "PDEExtendedSetting05" : "PDEExtendedSetting03";
    case model::kKindMonochromeHostBased:
        return "PDEExtendedSetting04";
    case model::kKindColorS04:
        return "PDEExtendedSetting05";
    default:
        return {};
    }
}

std::string PDEExtendedSetting::pdeName() const
{
    return iTabView.choices().localizedString("extendedSetting");
}

void PDEExtendedSetting::awakeFromNib()
{
    setupControlRange();
    updateUI();
}

// Applies what depends on the model: ranges, titles and which controls are visible. Each outlet
// that is dereferenced here is tested first, because the layouts differ in what they build.
int32_t PDEExtendedSetting::setupControlRange()
{
    const ModelFacts f = facts();
    const auto offsetRange = [&](Offset& offset, std::string_view keyword) {
        if (offset.slider) {
            setupOffsetSliderRange(*offset.slider, offset.text.get(), keyword);
        }
    };
    offsetRange(o_.top, kTopOffset);
    offsetRange(o_.left, kLeftOffset);
    // Without support the back offsets get no range here and no value in updateUI; the loop
    // further down hides them.
    if (f.backOffset) {
        offsetRange(o_.backTop, kBackTopOffset);
        offsetRange(o_.backLeft, kBackLeftOffset);
    }
    // The popup and its title are tested separately, and the title goes to the overload of
    // setupControlRange that takes a label.
    const auto popupRange = [&](ui::Popup* popup, ui::Label* title, std::string_view keyword) {
        if (popup != nullptr) {
            setupPopupButtonRange(*popup, keyword);
        }
        if (title != nullptr) {
            setupControlRange(*title, keyword);
        }
    };
    popupRange(o_.iDataCompressForm.get(), o_.iDataCompressFormTitle.get(), kDataCompressForm);
    popupRange(o_.iDensityLeve.get(), o_.iDensityLevelTitle.get(), kDensityLevel);
    if (o_.iPanelPriority) {
        // The condition picks hiding, not showing: extension 7 is the one value that removes the
        // panel priority box.
        setting(o_.iPanelPriority.get(), f.extensionUI == 7, model::kControlHide, model::kControlShow);
    }
    for (const CheckBoxRow& row : kCheckBoxes) {
        if (const auto& box = o_.*row.outlet) {
            setupCheckBoxRange(*box, row.keyword);
        }
    }

    for (Offset* back : {&o_.backTop, &o_.backLeft}) {
        // Title and unit are hidden together with the slider and the text, so no lone label is
        // left behind. Only the back offsets keep these two in their outlets.
        for (ui::View* v : {viewOf(back->unit), viewOf(back->slider), viewOf(back->text), viewOf(back->title)}) {
            setting(v, f.backOffset, model::kControlShow, model::kControlHide);
        }
    }
    // The same box serves two purposes. A model that conserves colour consumables shows it under
    // another title, whatever its other abilities. Otherwise it stays only with both monochrome
    // priority and two-pass support: priority true with level 0 hides it.
    if (f.conserveColour) {
        if (o_.iMonoPriority) {
            o_.iMonoPriority->setTitle(dataManager().localizedString("Conserve color consumables"));
        }
    } else if (!(f.monoPriority && f.twoPass != 0)) {
        settingControl(o_.iMonoPriority.get(), model::kControlHide);
    }
    setting(o_.iColorMonoAuto.get(), f.twoPass >= 1, model::kControlShow, model::kControlHide);
    setting(o_.iAddCoated.get(), f.additionPaperType, model::kControlShow, model::kControlHide);
    // Show and hide change places against the neighbouring lines because this fact is a negative
    // one.
    setting(o_.iAutoDiscrim.get(), f.autoContinueUnsupport, model::kControlHide, model::kControlShow);
    setting(o_.iAvoidMemory.get(), f.avoidMemory, model::kControlShow, model::kControlHide);
    setting(o_.iDataCompressForm.get(), f.brightness, model::kControlShow, model::kControlHide);
    setting(o_.iDataCompressFormTitle.get(), f.brightness, model::kControlShow, model::kControlHide);
    return 0;
}

// Applies the constraint first and then the current value. An offset the layout did not build has
// no slider and is skipped.
void PDEExtendedSetting::updateOffset(Offset& offset, std::string_view keyword)
{
    if (!offset.slider) {
        return;
    }
    const Choice current = dataManager().currentChoice(keyword);
    constraintOffsetSlider(*offset.slider, offset.text.get(), keyword);
    setUIValueToOffsetSlider(*offset.slider, current);
    // While the user is typing, the text box is left alone. Otherwise the refresh started by
    // offsetTyped would rewrite the text under the cursor, for instance after the "1" of an
    // intended "12".
    if (offset.text && !textInput) {
        setUIValueToOffsetText(*offset.text, current);
    }
}

// The null test lets updateUI name every box without regard to the layout in use.
void PDEExtendedSetting::updateCheckBox(ui::CheckBox* box, std::string_view keyword)
{
    if (box != nullptr) {
        constraintCheckBox(*box, keyword);
        setUIValueToCheckBox(*box, dataManager().currentChoice(keyword));
    }
}

void PDEExtendedSetting::updatePopup(ui::Popup* popup, std::string_view keyword)
{
    if (popup != nullptr) {
        constraintPopupButton(*popup, keyword);
        setUIValueToPopupButton(*popup, dataManager().currentChoice(keyword));
    }
}

// Constraints and values come first for all controls. The rules that join several controls follow,
// since they must override what the single updates have set.
int32_t PDEExtendedSetting::updateUI()
{
    const ModelFacts f = facts();
    updatePopup(o_.iDataCompressForm.get(), kDataCompressForm);
    updatePopup(o_.iDensityLeve.get(), kDensityLevel);
    if (f.thicknessUnsupport) {
        settingControl(o_.iDensityLevelTitle.get(), model::kControlHide);
    }

    updateOffset(o_.top, kTopOffset);
    updateOffset(o_.left, kLeftOffset);
    if (f.backOffset) {
        updateOffset(o_.backTop, kBackTopOffset);
        updateOffset(o_.backLeft, kBackLeftOffset);
    }

    updateCheckBox(o_.iPanelPriority.get(), kPanelPriority);
    updateCheckBox(o_.iColorMonoAuto.get(), kAutoDiscrim);
    updateCheckBox(o_.iMonoPriority.get(), kMonoPriority);

    // For kKindMonochrome only the extension counts: 6 or 7 keeps the box and 5 hides it, whatever
    // the brightness support. For the other kinds the box is there only without brightness
    // conversion.
    const bool pageProtect =
        f.kind == model::kKindMonochrome ? (f.extensionUI == 6 || f.extensionUI == 7) : !f.brightness;
    if (pageProtect) {
        updateCheckBox(o_.iPageProtect.get(), kPageProtect);
    } else {
        settingControl(o_.iPageProtect.get(), model::kControlHide);
    }

    updateCheckBox(o_.iPaperSizeFree.get(), kPaperSizeFree);
    updateCheckBox(o_.iSkipBlankPage.get(), kSkipBlankPage);
    updateCheckBox(o_.iAddCoated.get(), kAddCoated);
    updateCheckBox(o_.iAutoDiscrim.get(), kAutoContinue);
    updateCheckBox(o_.iAvoidMemory.get(), kMemoryProtect);

    // Has to follow the check box updates: it reads the panel priority tick from the control and
    // disables controls that were updated above.
    updatePanelPriority();
    updateMonoPriority();

    // The layout for this kind does build the compression popup, and set-up may have shown it, so
    // it is hidden here again at each refresh.
    if (f.kind == model::kKindMonochrome) {
        settingControl(o_.iDataCompressForm.get(), model::kControlHide);
        settingControl(o_.iDataCompressFormTitle.get(), model::kControlHide);
    }
    return 0;
}

// Collects the controls that panel priority takes over and disables them in one pass. With the box
// missing or not ticked, the labels are enabled again instead.
void PDEExtendedSetting::updatePanelPriority()
{
    const ModelFacts f = facts();
    std::vector<ui::View*> disabled;
    // Despite its name this also collects the back offsets, all but the title of the left one,
    // which the colour branch adds itself.
    const auto frontOffsets = [&] {
        for (ui::View* v :
             {viewOf(o_.top.slider), viewOf(o_.top.text), viewOf(o_.left.slider), viewOf(o_.left.text),
              viewOf(o_.backTop.unit), viewOf(o_.backTop.slider), viewOf(o_.backTop.text), viewOf(o_.backTop.title),
              viewOf(o_.backLeft.unit), viewOf(o_.backLeft.slider), viewOf(o_.backLeft.text)}) {
            disabled.push_back(v);
        }
    };
    if (o_.iPanelPriority && o_.iPanelPriority->isChecked()) {
        if (f.kind == model::kKindColor) {
            frontOffsets();
            disabled.push_back(viewOf(o_.backLeft.title));
        } else if (f.kind == model::kKindMonochrome) {
            frontOffsets();
            disabled.push_back(viewOf(o_.iDensityLeve));
            disabled.push_back(viewOf(o_.iDensityLevelTitle));
        }
        if (f.kind == model::kKindColor || f.kind == model::kKindMonochrome) {
            disabled.push_back(viewOf(o_.iPaperSizeFree));
            disabled.push_back(viewOf(o_.iSkipBlankPage));
        } else if (colourHostWithPanel(f.kind, f.extensionUI)) {
            disabled.push_back(viewOf(o_.iPaperSizeFree));
            disabled.push_back(viewOf(o_.iAutoDiscrim));
        }
        for (ui::View* v : disabled) {
            settingControl(v, model::kControlDisable);
        }
    } else {
        // The labels and titles no constraint covers come back with panel
        // priority off.
        for (ui::View* v : {viewOf(o_.backTop.unit), viewOf(o_.backTop.title), viewOf(o_.backLeft.unit),
                            viewOf(o_.backLeft.title), viewOf(o_.iDensityLevelTitle)}) {
            settingControl(v, model::kControlEnable);
        }
    }

    // Comes after the enabling and disabling above, so a model without the paper size check has
    // the box hidden whatever panel priority says.
    if (f.paperSizeCheckUnsupport) {
        settingControl(o_.iPaperSizeFree.get(), model::kControlHide);
    }
    // Printers that are not host-based show the box in any case. Host-based ones need the support
    // flag and a two-pass level of at least 1: with the flag set and level 0 the box is hidden.
    const bool skipShown = !hostBased(f.kind) || (f.skipBlankPage && f.twoPass >= 1);
    setting(o_.iSkipBlankPage.get(), skipShown, model::kControlShow, model::kControlHide);
}

// Monochrome priority depends on automatic detection. With detection at anything but "1" the
// choice is stored as "0", the tick removed and the box disabled, so an old "1" cannot remain
// behind a disabled box.
void PDEExtendedSetting::updateMonoPriority()
{
    if (!o_.iMonoPriority) {
        return;
    }
    if (dataManager().currentChoice(kAutoDiscrim) != "1") {
        // Stored directly because this runs during a refresh, and myAction can call the tab view's
        // updateUI and so start another one.
        storeDirectly("0", kMonoPriority);
        setUIValueToCheckBox(*o_.iMonoPriority, "0");
        settingControl(o_.iMonoPriority.get(), model::kControlDisable);
    } else {
        settingControl(o_.iMonoPriority.get(), model::kControlEnable);
    }
}

// Writes the data without asking the model, refreshing the panes or passing on the print settings.
// Callers that need any of these do it themselves afterwards.
void PDEExtendedSetting::storeDirectly(std::string_view choice, std::string_view keyword)
{
    iTabView.dataManager().setObjectForDataDict(choice, keyword);
}

void PDEExtendedSetting::myAction(const Choice& choice, std::string_view keyword)
{
    // Ends the typing state, so the next refresh writes the offset boxes again.
    textInput = false;
    model::PDEDataManager& settings = iTabView.dataManager();
    settings.requestNewChoice(choice, keyword);
    // A value the model refused is not stored behind its back; the panes
    // are refreshed all the same.
    if (choice && settings.choiceFromKeyword(keyword) == choice) {
        iTabView.myAction(choice, keyword);
    } else {
        iTabView.updateUI();
    }
    // Done on both paths and last, when the stored choices are settled.
    iTabView.pdeBase().setPrintInfoParam();
}

// Finds the offset by the address of its slider. An offset that was not built holds a null slider,
// which cannot equal the address of an existing one.
PDEExtendedSetting::Offset* PDEExtendedSetting::offsetOf(const ui::Slider& slider)
{
    for (Offset* offset : {&o_.top, &o_.left, &o_.backTop, &o_.backLeft}) {
        if (offset->slider.get() == &slider) {
            return offset;
        }
    }
    return nullptr;
}

namespace {

// Compares addresses, so the offset must be a member of the very outlets passed in. Any other
// pointer ends at the last line and is taken for the left back offset.
std::string_view offsetKeyword(const PDEExtendedSetting::Outlets& o, const PDEExtendedSetting::Offset* offset)
{
    if (offset == &o.top) {
        return kTopOffset;
    }
    if (offset == &o.left) {
        return kLeftOffset;
    }
    if (offset == &o.backTop) {
        return kBackTopOffset;
    }
    return kBackLeftOffset;
}

}  // namespace

// Does not go through myAction: the model is asked, but the tab view is neither told nor
// refreshed. Only the text box beside the slider is brought up to date.
void PDEExtendedSetting::sliderMoved(ui::Slider& sender)
{
    Offset* offset = offsetOf(sender);
    if (offset == nullptr) {
        return;
    }
    const std::string_view keyword = offsetKeyword(o_, offset);
    model::PDEDataManager& settings = iTabView.dataManager();
    settings.requestNewChoice(uiValueFromOffsetSlider(sender), keyword);
    // The box shows what was stored (the value, unless the model refused
    // it).
    if (offset->text) {
        setUIValueToOffsetText(*offset->text, settings.choiceFromKeyword(keyword));
    }
    iTabView.pdeBase().setPrintInfoParam();
}

void PDEExtendedSetting::bindOffsetText(Offset& offset)
{
    if (offset.text) {
        // The action keeps a reference to the offset and to the pane. That holds because the
        // offset is a member of the pane's outlets and owns the text field itself; the outlets
        // must not be moved once this is bound.
        offset.text->setAction([this, &offset] { offsetTyped(offset); });
    }
}

void PDEExtendedSetting::offsetTyped(Offset& offset)
{
    // Set before the refresh at the end, so that updateOffset moves the slider but leaves the
    // typed text as it is. It stays set until myAction or the default button clears it.
    textInput = true;
    const std::string value = uiValueFromOffsetControl(*offset.text);
    // A box left empty or holding only "-" stores nothing until the edit
    // ends, when the field writes the number anew.
    if (value.empty() || value == "-") {
        return;
    }
    // Typing "-5" first gives "-", which stops above, and then "-5", which is stored here without
    // a request to the model.
    storeDirectly(value, offsetKeyword(o_, &offset));
    iTabView.pdeBase().setPrintInfoParam();
    iTabView.updateUI();
}

void PDEExtendedSetting::checkBoxToggled(ui::CheckBox& sender)
{
    for (const CheckBoxRow& row : kCheckBoxes) {
        if ((o_.*row.outlet).get() != &sender) {
            continue;
        }
        const std::string value = uiValueFromCheckBox(sender);
        // Switching automatic detection off also takes monochrome priority back. This is stored
        // before myAction, so the refresh that follows already finds "0".
        if (row.keyword == kAutoDiscrim && value == "0" && facts().monoPriority) {
            storeDirectly("0", kMonoPriority);
        }
        myAction(value, row.keyword);
        return;
    }
}

void PDEExtendedSetting::popupChose(ui::Popup& sender)
{
    const std::string value = uiValueFromPopupButton(sender);
    if (&sender == o_.iDataCompressForm.get()) {
        // The two choices go together: compression "1" stores luminosity "0" and any other value
        // stores "25". It is written first, so both are in place when myAction passes on the print
        // settings.
        storeDirectly(value == "1" ? "0" : "25", kLuminosityConv);
        myAction(value, kDataCompressForm);
    } else if (&sender == o_.iDensityLeve.get()) {
        myAction(value, kDensityLevel);
    }
}

void PDEExtendedSetting::buttonPressed(ui::Button&, ui::Modifiers)
{
    // Cleared before the refresh; otherwise updateOffset would leave the typed text standing in
    // place of the default offsets.
    textInput = false;
    iTabView.pdeBase().setPrintInfoDefaultParam();
    iTabView.updateUI();
}

// The layouts.

namespace {

// What a layout holds beyond the front offsets and the default button.
struct Variant {
    // addExtendedSettingLayouts fills these fields by position. A changed order would still
    // compile, as four of them are bool, but would give the layouts the wrong parts.
    bool panelPriority;
    bool backOffsets;
    bool colour;  // automatic detection and monochrome priority
    bool compression;
    int checkBoxColumns;
};

// Returns a builder for one variant, copied into the function because the layout table keeps it
// after this call has ended. Controls the variant leaves out remain null outlets, which set-up and
// refresh allow for.
LayoutFunction extendedLayout(Variant variant)
{
    return [variant](ui::ViewFactory& views, PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        auto* pane = dynamic_cast<PDEExtendedSetting*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        Outlets& o = pane->outlets();
        PaneChoices& choices = pane->dataManager();
        // A keyword without a title gives an empty text rather than a failure.
        const auto title = [&](std::string_view keyword) {
            return choices.keywordTitle(keyword).value_or(std::string());
        };
        const auto label = [&](std::string name, std::string_view text) {
            auto made = views.label(std::move(name));
            made->setText(text);
            return made;
        };
        const auto checkBox = [&](const char* name, std::string_view keyword) {
            auto box = views.checkBox(name, pane->checkBoxListener());
            box->setTitle(title(keyword));
            return box;
        };

        // Collects the cells of all the offset rows. Each row must add exactly four, title,
        // slider, text and unit, because the grid below is four columns wide.
        std::vector<ui::LayoutItem> offsetRows;
        const auto offsetRow = [&](PDEExtendedSetting::Offset& offset, const std::string& name,
                                   std::string_view keyword, bool back) {
            offset.slider = views.slider(name + "OffsetSlider", pane->sliderListener());
            offset.text = std::make_unique<shell::PDETextField>(views, name + "OffsetText");
            // Must follow the creation of the text field, since bindOffsetText does nothing while
            // there is none.
            pane->bindOffsetText(offset);
            std::unique_ptr<ui::Label> rowTitle = label(name + "OffsetTitle", title(keyword));
            std::unique_ptr<ui::Label> unit = label(name + "OffsetMM", "mm");
            // The plain pointers are taken before the title and the unit are moved below. Moving a
            // unique_ptr leaves the label where it is, so the cells stay valid.
            offsetRows.insert(offsetRows.end(),
                              {rowTitle.get(), offset.slider.get(), &offset.text->view(), unit.get()});
            // Back titles and units go into the offset because set-up hides them and panel
            // priority disables them. The front ones never change, so decoration merely keeps them
            // alive.
            if (back) {
                offset.title = std::move(rowTitle);
                offset.unit = std::move(unit);
            } else {
                o.decoration.push_back(std::move(rowTitle));
                o.decoration.push_back(std::move(unit));
            }
        };
        offsetRow(o.top, "Top", kTopOffset, false);
        offsetRow(o.left, "Left", kLeftOffset, false);
        if (variant.backOffsets) {
            offsetRow(o.backTop, "BackTop", kBackTopOffset, true);
            offsetRow(o.backLeft, "BackLeft", kBackLeftOffset, true);
        }
        o.iOffsetBox = views.box("OffsetBox", ui::BoxStyle::Titled);
        o.iOffsetBox->setTitle(choices.localizedString("Offset"));
        o.iOffsetBox->setContent(ui::Layout(ui::Layout::Kind::Grid, std::move(offsetRows), 4));

        std::vector<ui::LayoutItem> top;
        if (variant.panelPriority) {
            o.iPanelPriority = checkBox("PanelPriority", kPanelPriority);
            top.emplace_back(*o.iPanelPriority);
        }
        top.emplace_back(*o.iOffsetBox);

        std::vector<ui::LayoutItem> boxes;
        // The order of the table is the order of the boxes in the grid. Panel priority is left out
        // as it already stands above the offsets, and the two colour boxes are skipped when the
        // variant has no colour.
        for (const CheckBoxRow& row : kCheckBoxes) {
            const bool colourOnly = row.outlet == &Outlets::iColorMonoAuto || row.outlet == &Outlets::iMonoPriority;
            if (row.outlet == &Outlets::iPanelPriority || (colourOnly && !variant.colour)) {
                continue;
            }
            // The outlet takes ownership first, and the layout then refers to the control through
            // it.
            o.*row.outlet = checkBox(row.name, row.keyword);
            boxes.emplace_back(*(o.*row.outlet));
        }
        top.emplace_back(ui::Layout(ui::Layout::Kind::Grid, std::move(boxes), variant.checkBoxColumns));

        std::vector<ui::LayoutItem> popups;
        // Without compression both outlets stay null and the density row is the only one in this
        // grid.
        if (variant.compression) {
            o.iDataCompressFormTitle = label("DataCompressFormTitle", title(kDataCompressForm));
            o.iDataCompressForm = views.popup("DataCompressForm", pane->popupListener());
            popups.insert(popups.end(), {o.iDataCompressFormTitle.get(), o.iDataCompressForm.get()});
        }
        o.iDensityLevelTitle = label("DensityLevelTitle", title(kDensityLevel));
        o.iDensityLeve = views.popup("DensityLevel", pane->popupListener());
        popups.insert(popups.end(), {o.iDensityLevelTitle.get(), o.iDensityLeve.get()});
        top.emplace_back(ui::Layout(ui::Layout::Kind::Grid, std::move(popups), 2));

        o.iDefaultButton = views.button("DefaultButton", pane->buttonListener());
        o.iDefaultButton->setTitle(choices.localizedString("Default"));
        // The stretch in front takes up the free width and pushes the button to the end of the
        // row.
        top.emplace_back(ui::row({ui::stretch(), o.iDefaultButton}));
        top.emplace_back(ui::stretch());

        // The view bears the name under which its layout was looked up, as both come from
        // getNibName.
        auto view = views.box(owner.getNibName(), ui::BoxStyle::Plain);
        view->setContent(ui::Layout(ui::Layout::Kind::Column, std::move(top)));
        return view;
    };
}

}  // namespace

void addExtendedSettingLayouts(LayoutTable& layouts)
{
    // Colour printers have automatic detection and monochrome priority;
    // the host-based monochrome printer has neither panel nor compression.
    layouts.emplace("PDEExtendedSetting01", extendedLayout({true, true, true, true, 2}));
    // No colour boxes here, so iColorMonoAuto and iMonoPriority stay null for the monochrome
    // kinds.
    layouts.emplace("PDEExtendedSetting02", extendedLayout({true, true, false, true, 2}));
    layouts.emplace("PDEExtendedSetting03", extendedLayout({false, true, true, true, 2}));
    layouts.emplace("PDEExtendedSetting04", extendedLayout({false, true, false, false, 2}));
    // The same parts as the first layout, with the check boxes in one column instead of two.
    layouts.emplace("PDEExtendedSetting05", extendedLayout({true, true, true, true, 1}));
}

}  // namespace dialog::panes
