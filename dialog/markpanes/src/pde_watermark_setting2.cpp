// The tiling stamp-mark pane: controls bound to the stamp keywords and the
// tiling model's current stamp mark, the mark menu with its commands, the
// line table over combo cells, and the geometry kept per placement.

#include "dialog/markpanes/pde_watermark_setting2.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <type_traits>

#include "dialog/markpanes/stamp_pane_rules.h"
#include "dialog/markpanes/stamp_pictures.h"
#include "dialog/model/alert_panel.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/security/tiling_security_info.h"
#include "dialog/shell/pde_base.h"
#include "lexwrin/dialog_strings.h"
#include "platform/cf/url.h"
#include "platform/ui/layout.h"
#include "tiling_pane_support.h"

namespace dialog::markpanes {
namespace {

using tiling::kPopupColumn;

// These strings are the keys under which the data manager holds the choices, and the same
// constants go to the set-up, constraint and myAction helpers. A handler and updateUI therefore
// meet on one keyword: what myAction is given under kSwitch is what choiceFromKeyword(kSwitch) is
// asked for later.
constexpr std::string_view kSwitch = "KlxpageStampMarkSwitch";
constexpr std::string_view kNumber = "KlxpageStampMarkNo";
constexpr std::string_view kColor = "KlxpageStampColor";
constexpr std::string_view kDensity = "KlxpageStampDensity";
constexpr std::string_view kAngle = "KlxpageStampRotateAngle";
constexpr std::string_view kFontSize = "KlxpageStampTextFontSize";
constexpr std::string_view kSizeWidth = "KlxpageStampSizeWidth";
constexpr std::string_view kOriginX = "KlxpageStampOriginX";
constexpr std::string_view kOriginY = "KlxpageStampOriginY";
constexpr std::string_view kTypeInd = "_StampTypeInd";
constexpr std::string_view kFontName = "KlxpageStampTextFontName";
constexpr std::string_view kStyle = "KlxpageStampTextStyle";
constexpr std::string_view kOnlyOne = "KlxpageStampOnlyOne";
constexpr std::string_view kOrderChange = "KlxpageStampOrderChange";
constexpr std::string_view kPosition = "KlxpageStampPosition";
constexpr std::string_view kBetweenLine = "KlxpageStampBetweenLine";
constexpr std::string_view kSecurityString = "KlxpageStampSecurityString";
constexpr std::string_view kColorMode = "KlxpageColorMode";
constexpr std::string_view kPrinterSharing = "KlxpagePrinterSharing";
// The four decoration keywords hold "0" or "1" each, beside the single style number under kStyle.
// aTextStyle and the reset write them together with the model's underline, square and circle
// flags, so a change to one side needs the matching change on the other.
constexpr std::string_view kPlain = "_StampTextStylePlain";
constexpr std::string_view kUnderline = "_StampTextStyleUnderliney";
constexpr std::string_view kRect = "_StampTextStyleRect";
constexpr std::string_view kRRect = "_StampTextStyleRRect";
// Kept as text because the model's font size setter takes text. It is the starting size after a
// change of placement, after a line is deleted and after a reset.
constexpr std::string_view kDefaultFontSize = "64";
constexpr int32_t kTableRowHeight = 15;
// The default angle a new user mark takes is that of this mark code.
constexpr int32_t kUserMarkAngleCode = 99;

// The number of the alert that aStampReset opens with OK and Cancel; nothing is reset unless OK
// comes back.
constexpr int32_t kAlertReset = 8121;

// Cuts the fraction off towards zero and does not round: 45.9 gives "45" and -3.7 gives "-3". The
// value has to be finite and fit an int64_t for the cast to be defined.
std::string wholeNumber(double value)
{
    return std::to_string(static_cast<int64_t>(std::trunc(value)));
}

}  // namespace

// Hands the base the keywords it works with, builds the views, then lends eight number controls to
// the data manager before the first fill of the pane. The base sees the keywords by position, so
// their order matters.
PDEWatermarkSetting2::PDEWatermarkSetting2(MarkPaneHost& host)
    : TilingMarkPane(host, {kNumber, kDensity, kBetweenLine, kSecurityString, kOrderChange})
{
    // When the views cannot be built the outlets are not usable, so the constructor stops before
    // it dereferences one. handed_ is then empty, and the destructor finds nothing of its own to
    // take back.
    if (!loadNib(host.views(), host.layouts())) {
        return;
    }
    model::PDEDataManager& settings = host.dataManager();
    // Wraps a view as a UtilControl, gives the data manager the bare pointer and keeps the
    // ownership in handed_. The pointer is valid only as long as this pane lives, which is why the
    // destructor takes it back. The lambda is generic so that text fields and steppers both pass
    // through it, each with its own wrapper type.
    const auto hand = [this](auto& view, auto setter) {
        using View = std::remove_reference_t<decltype(view)>;
        auto control = std::make_unique<MarkValueViewControl<View>>(view);
        setter(control.get());
        handed_.push_back(std::move(control));
    };
    hand(*o_.iRotateAngleText, [&](model::UtilControl* c) { settings.setWaterMarkRotateAngleText(c); });
    hand(*o_.iRotateAngleStep, [&](model::UtilControl* c) { settings.setWaterMarkRotateAngleStep(c); });
    hand(*o_.iStampMarkSizeText, [&](model::UtilControl* c) { settings.setStampMarkSizeText(c); });
    hand(*o_.iStampMarkSizeStep, [&](model::UtilControl* c) { settings.setStampMarkSizeStep(c); });
    hand(*o_.iStampMarkOriginXText, [&](model::UtilControl* c) { settings.setStampMarkOriginXText(c); });
    hand(*o_.iStampMarkOriginXStep, [&](model::UtilControl* c) { settings.setStampMarkOriginXStep(c); });
    hand(*o_.iStampMarkOriginYText, [&](model::UtilControl* c) { settings.setStampMarkOriginYText(c); });
    hand(*o_.iStampMarkOriginYStep, [&](model::UtilControl* c) { settings.setStampMarkOriginYStep(c); });
    o_.iSecurityStringTable->setSelection({});
    // The order from here on counts. setupControlRange puts the title item at the head of the
    // style menu, and updateUI, through updateStampTextStyleMenu, takes item 0 to be that title.
    setTilingSecurityInfoChoiceDict();
    setupControlRange();
    updateUI();
}

// Takes back the pointers lent in the constructor, since handed_ is about to destroy the controls
// behind them. A slot is cleared only while it still holds a control of this pane; one that has
// since been filled by somebody else is left alone.
PDEWatermarkSetting2::~PDEWatermarkSetting2()
{
    model::PDEDataManager& settings = iTabView.dataManager();
    // Compares addresses only and never reads through the pointer. An empty slot gives false,
    // because handed_ holds no null entries.
    const auto ours = [this](const model::UtilControl* control) {
        return std::any_of(handed_.begin(), handed_.end(), [&](const auto& c) { return c.get() == control; });
    };
    if (ours(settings.getWaterMarkRotateAngleText())) {
        settings.setWaterMarkRotateAngleText(nullptr);
    }
    if (ours(settings.getWaterMarkRotateAngleStep())) {
        settings.setWaterMarkRotateAngleStep(nullptr);
    }
    // One test stands for six slots: the size and origin controls are registered together in the
    // constructor, so they are also released together. A seventh control added to that group has
    // to be cleared here too.
    if (ours(settings.getStampMarkSizeText())) {
        settings.setStampMarkSizeText(nullptr);
        settings.setStampMarkSizeStep(nullptr);
        settings.setStampMarkOriginXText(nullptr);
        settings.setStampMarkOriginXStep(nullptr);
        settings.setStampMarkOriginYText(nullptr);
        settings.setStampMarkOriginYStep(nullptr);
    }
}

TilingMarkPane::Controls PDEWatermarkSetting2::controls() const
{
    // The entries are matched to Controls by position, so a new or moved one must follow the order
    // of that type. The pointers are borrowed; the outlets go on owning the views.
    return {o_.iStampMarkMode.get(),          o_.iFontMenu.get(),
            o_.iStampMarkDensitySlider.get(), o_.iStampMarkDensityText.get(),
            o_.iStampMarkDensityStep.get(),   o_.iStampBetweenLineSlider.get(),
            o_.iStampBetweenLineText.get(),   o_.iStampBetweenLineStep.get(),
            o_.iTextOrderChange.get(),        o_.iSecurityStringTable.get()};
}

std::string PDEWatermarkSetting2::pdeName() const
{
    return iTabView.dataManager().getLocalizedString("watermarkSetting");
}

int32_t PDEWatermarkSetting2::currentNumber() const
{
    return tiling::currentMarkNumber(tiling());
}

int32_t PDEWatermarkSetting2::securityType() const
{
    return tiling::currentSecurityType(tiling());
}

int32_t PDEWatermarkSetting2::stringCount() const
{
    return tiling::currentStringCount(tiling());
}

void PDEWatermarkSetting2::setTilingSecurityInfoChoiceDict()
{
    // Handlers such as aStampMarkName call this after writing to the tiling model and before the
    // myAction or refresh that follows. Keep that order in new handlers, so that the later step
    // does not run ahead of the stored change.
    iTabView.pdeBase().setStampTilingSecurityInfoChoiceDict(0);
}

// Set-up.

void PDEWatermarkSetting2::setSizeRange()
{
    // Chooses the meaning of the size field from the tiling type in the model: without a model,
    // without a type or with "0" it is the mark's width, otherwise the font size. Field, stepper
    // and title must change together. aStampPosition has to store the new type before it calls
    // this, or the limits of the old placement would be set.
    security::PDETilingSecurityInfo* info = tiling();
    const bool page = info != nullptr && info->getCurrentStampmarkforTilingType().value_or("0") != "0";
    setupNumberEditTextRange(*o_.iStampMarkSizeText, page ? kFontSize : kSizeWidth);
    setupNumberStepperRange(*o_.iStampMarkSizeStep, page ? kFontSize : kSizeWidth);
    // The field is the text's size over the page, the mark's width else.
    setupTitleString(*o_.iStampMarkSizeTitle, page ? kFontSize : kSizeWidth, true);
}

// Gives the controls their limits, items and titles, but leaves the current values to updateUI.
// The result is 0 on every path.
int32_t PDEWatermarkSetting2::setupControlRange()
{
    panes::PaneChoices& choices = dataManager();
    setupCheckBoxRange(*o_.iStampMarkMode, kSwitch);
    setupPopupButtonRange(*o_.iStampMarkName, kNumber);
    setupRadioButtonRange(*o_.iAddModeRadioButton, kTypeInd);
    setupPopupButtonRange(*o_.iStampMarkColor, kColor);
    setupNumberStepperRange(*o_.iStampMarkDensityStep, kDensity);
    setupNumberSliderRange(*o_.iStampMarkDensitySlider, o_.iStampMarkDensityText.get(), kDensity);
    setupNumberEditTextRange(*o_.iRotateAngleText, kAngle);
    setupNumberStepperRange(*o_.iRotateAngleStep, kAngle);
    setSizeRange();
    setupNumberEditTextRange(*o_.iStampMarkOriginXText, kOriginX);
    setupNumberStepperRange(*o_.iStampMarkOriginXStep, kOriginX);
    setupNumberEditTextRange(*o_.iStampMarkOriginYText, kOriginY);
    setupNumberStepperRange(*o_.iStampMarkOriginYStep, kOriginY);
    // Puts the system font's name under the font keyword. When no name can be found, the choice
    // already there is kept.
    if (const std::optional<std::string> font = model::PDEUtil::getSystemFontName()) {
        iTabView.dataManager().setObjectForDataDict(*font, kFontName);
    }
    setupPopupButtonRange(*o_.iTextStyle, kStyle);
    // Turns the style popup into a menu with a fixed heading. The items have to be read after
    // setupPopupButtonRange has filled them, and the heading goes in at index 0 with the value
    // "-1". updateStampTextStyleMenu relies on this place: it ticks from index 1 and selects index
    // 0 again.
    std::vector<ui::MenuItem> styles = o_.iTextStyle->items();
    ui::MenuItem titleItem;
    titleItem.title = choices.localizedString("Text Style_-1");
    titleItem.represented = "-1";
    styles.insert(styles.begin(), std::move(titleItem));
    o_.iTextStyle->setItems(std::move(styles));
    setupCheckBoxRange(*o_.iStampOnlyOne, kOnlyOne);
    setupCheckBoxRange(*o_.iTextOrderChange, kOrderChange);
    setupCheckBoxRange(*o_.iStampPosition, kPosition);
    setupNumberSliderRange(*o_.iStampBetweenLineSlider, o_.iStampBetweenLineText.get(), kBetweenLine);
    o_.iSecurityStringTable->setRowHeight(kTableRowHeight);
    o_.iSecurityStringTable->setSelection({});
    return 0;
}

// The action chain.

void PDEWatermarkSetting2::checkBoxToggled(ui::CheckBox& sender)
{
    // All check boxes share one listener, so the sender is told apart by its address. The value is
    // read once here, except for the position box, whose handler reads the box again for itself.
    const std::string value = uiValueFromCheckBox(sender);
    security::PDETilingSecurityInfo* info = tiling();
    if (&sender == o_.iStampMarkMode.get()) {
        myAction(value, kSwitch);
    } else if (&sender == o_.iStampOnlyOne.get()) {
        myAction(value, kOnlyOne);
    } else if (&sender == o_.iTextOrderChange.get()) {
        // The text order lives in two places, the tiling model and the choice under kOrderChange.
        // The model is written first, so that whatever myAction sets off finds the new value
        // there.
        if (info != nullptr) {
            info->setCurrentStampmarkforChangeString(value);
        }
        myAction(value, kOrderChange);
    } else if (&sender == o_.iStampPosition.get()) {
        aStampPosition();
    }
}

void PDEWatermarkSetting2::popupChose(ui::Popup& sender)
{
    const std::string value = uiValueFromPopupButton(sender);
    // The mark menu mixes marks and commands. An item whose value equals one of the four command
    // constants runs that command; any other value is taken as a mark number and made current by
    // aStampMarkName. A new command needs its own branch, or its value would be stored as a mark
    // number.
    if (&sender == o_.iStampMarkName.get()) {
        if (value == kAddTextMark) {
            aAddMarkTextName();
        } else if (value == kAddPictureMark) {
            aAddMarkImageName();
        } else if (value == kRenameMark) {
            aChangeMarkName();
        } else if (value == kDeleteMark) {
            aDelButton();
        } else {
            aStampMarkName();
        }
    } else if (&sender == o_.iStampMarkColor.get()) {
        // The colour is stored with the current mark as well as under its keyword. Without a model
        // only the keyword choice is made.
        if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
            info->setCurrentStampmarkforColor(value);
        }
        myAction(value, kColor);
    } else if (&sender == o_.iTextStyle.get()) {
        aTextStyle();
    } else if (&sender == o_.iFontMenu.get()) {
        fontMenuAction();
    }
}

void PDEWatermarkSetting2::aStampMarkName()
{
    // The new number has to be current in the model before the dictionary and myAction run,
    // because the model's setCurrent and getCurrent calls work on whichever mark is current at
    // that moment.
    const std::string number = uiValueFromPopupButton(*o_.iStampMarkName);
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        info->setCurrentMarkNo(number);
    }
    setTilingSecurityInfoChoiceDict();
    myAction(number, kNumber);
}

void PDEWatermarkSetting2::aStampMarkDensityText()
{
    densityTyped();
}

void PDEWatermarkSetting2::aRotateAngleText()
{
    // While textInput is set, updateUI leaves the angle field alone. A typed "12.5" thus stays as
    // typed and goes to the model in full, where a refreshed field would show "12". The handlers
    // for the stepper, for adding and deleting, and for table selection clear the flag again.
    textInput = true;
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        info->setCurrentStampmarkforAngle(o_.iRotateAngleText->stringValue());
    }
    setTilingSecurityInfoChoiceDict();
    refresh();
}

void PDEWatermarkSetting2::aStampMarkSizeText()
{
    aStampMarkSize(o_.iStampMarkSizeText->stringValue(), true);
}

// Serves both the field and the stepper, and does different work per placement: with the position
// box on, the value is a font size; with it off, it is the width of the mark's frame on the paper.
// The pane's size title and limits follow the same split in setSizeRange.
void PDEWatermarkSetting2::aStampMarkSize(const std::string& value, bool fromField)
{
    security::PDETilingSecurityInfo* info = tiling();
    if (info == nullptr) {
        return;
    }
    if (positionOn()) {
        // A typed size below the minimum is passed over without touching the model or the field,
        // since it may be the start of a longer number. With a minimum of 10, the "6" of "64" is
        // ignored and "64" is taken. A missing minimum counts as 0. Values from the stepper are
        // not tested here.
        if (fromField && model::choiceInteger(value) <
                             model::choiceInteger(info->getCurrentStampmakforMinMarkSize().value_or("0"))) {
            return;
        }
        info->setCurrentStampmarkforFontSize(value);
        setTilingSecurityInfoChoiceDict();
        // Typed text takes the refresh path after checkDensityText has looked at the font size,
        // whereas a step is passed to myAction as a new choice. The model holds the size already
        // in both cases.
        if (fromField) {
            checkDensityText(kFontSize);
            refresh();
        } else {
            myAction(value, kFontSize);
        }
        return;
    }
    // The frame is read, resized to the whole number in the value and written back as one
    // rectangle. How the height and origin follow the width is settled in resizedToWidth.
    info->setCurrentStampmarkforPaperCenterFrameRect(resizedToWidth(info->getCurrentStampmarkforPaperCenterFrameRect(),
                                                                    static_cast<double>(model::choiceInteger(value))));
    setTilingSecurityInfoChoiceDict();
    myAction(value, kSizeWidth);
}

// Both origin fields end here, x choosing which of them is read. The texts "" and "-" leave the
// mark where it is, while "-5" is passed on and moves it to -5.
void PDEWatermarkSetting2::aStampMarkOriginText(bool x)
{
    // A sign or an emptied field is no number yet.
    const std::string text = (x ? o_.iStampMarkOriginXText : o_.iStampMarkOriginYText)->stringValue();
    if (text != "-" && !text.empty()) {
        aStampMarkOrigin(text, x);
    }
}

void PDEWatermarkSetting2::aStampMarkOrigin(const std::string& value, bool x)
{
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        // Only one coordinate is replaced in a copy of the frame, so the other coordinate and the
        // size survive. Writing a fresh rectangle instead would lose them.
        platform::gfx::Rect rect = info->getCurrentStampmarkforPaperCenterFrameRect();
        (x ? rect.origin.x : rect.origin.y) = static_cast<double>(model::choiceInteger(value));
        info->setCurrentStampmarkforPaperCenterFrameRect(rect);
    }
    setTilingSecurityInfoChoiceDict();
    myAction(value, x ? kOriginX : kOriginY);
}

void PDEWatermarkSetting2::aStampBetweenLineText()
{
    recordBetweenLine(o_.iStampBetweenLineText->stringValue());
}

void PDEWatermarkSetting2::stepperStepped(ui::Stepper& sender)
{
    // The value is taken from the stepper, not from the field beside it. Each branch updates the
    // model or choice, and the field catches up when updateUI next fills it.
    const std::string value = uiValueFromControl(sender);
    if (&sender == o_.iStampMarkDensityStep.get()) {
        recordDensity(value);
    } else if (&sender == o_.iRotateAngleStep.get()) {
        // The angle no longer comes from the keyboard, so the flag is cleared first. Were it still
        // set from earlier typing, updateUI would move the stepper but leave the old number in the
        // field.
        textInput = false;
        if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
            info->setCurrentStampmarkforAngle(value);
        }
        setTilingSecurityInfoChoiceDict();
        refresh();
    } else if (&sender == o_.iStampMarkSizeStep.get()) {
        aStampMarkSize(value, false);
    } else if (&sender == o_.iStampMarkOriginXStep.get()) {
        aStampMarkOrigin(value, true);
    } else if (&sender == o_.iStampMarkOriginYStep.get()) {
        aStampMarkOrigin(value, false);
    } else if (&sender == o_.iStampBetweenLineStep.get()) {
        recordBetweenLine(value);
    }
}

void PDEWatermarkSetting2::radioChose(ui::RadioGroup& sender)
{
    if (&sender == o_.iAddModeRadioButton.get()) {
        // This choice touches no mark by itself. aAddMarkTextName reads it later and adds a text
        // mark only when it is "1".
        myAction(uiValueFromRadioButton(sender), kTypeInd);
    }
}

void PDEWatermarkSetting2::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    // The add button leads to text marks only; picture marks are added through the command in the
    // mark menu.
    if (&sender == o_.iAddButton.get()) {
        aAddMarkTextName();
    } else if (&sender == o_.iDelButton.get()) {
        aDelButton();
    } else if (&sender == o_.iSecurityStringAddButton.get()) {
        aSecurityStringAddButton();
    } else if (&sender == o_.iSecurityStringDelButton.get()) {
        aSecurityStringDelButton();
    } else if (&sender == o_.iStampResetButton.get()) {
        aStampReset();
    }
}

void PDEWatermarkSetting2::fontMenuAction()
{
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        info->setCurrentStampmarkforFontName(uiValueFromPopupButton(*o_.iFontMenu));
        // The frame belongs to the text as drawn in the former font, so with the position box off
        // it is emptied. With the box on it stays as it is.
        if (!positionOn()) {
            info->setCurrentStampmarkforFrameRect({});
        }
    }
    refresh();
}

void PDEWatermarkSetting2::aTextStyle()
{
    security::PDETilingSecurityInfo* info = tiling();
    model::PDEDataManager& settings = iTabView.dataManager();
    // The former style comes from the stored choice and the picked one from the popup;
    // decorationChange weighs both together with the placement and answers with the style, flags
    // and keyword to store.
    const int32_t oldStyle = static_cast<int32_t>(model::choiceInteger(choice(kStyle)));
    const std::optional<DecorationChange> change = decorationChange(
        oldStyle, static_cast<int32_t>(model::choiceInteger(uiValueFromPopupButton(*o_.iTextStyle))), positionOn());
    // No change, or no model to write it to, still needs work on the menu: the pick has moved the
    // popup off its heading, and updateStampTextStyleMenu puts the heading and the ticks back.
    if (!change || info == nullptr) {
        updateStampTextStyleMenu();
        return;
    }
    // Plain cannot stay on beside a decoration, so it is switched off unless plain is the very
    // keyword being answered. In that case the answer for it is written by the calls at the end.
    if (change->keyword != kPlain) {
        settings.setObjectForDataDict("0", kPlain);
    }
    settings.setObjectForDataDict(change->style, kStyle);
    // The rules name the flags by text, and each name leads to one setter. A name not listed here
    // is skipped silently, so a new flag in the rules needs a branch of its own.
    for (const auto& [flag, value] : change->flags) {
        if (flag == "underLine") {
            info->setCurrentStampmarkforStyleUnderLine(value);
        } else if (flag == "square") {
            info->setCurrentStampmarkforStyleSquare(value);
        } else if (flag == "circle") {
            info->setCurrentStampmarkforStyleCircle(value);
        }
    }
    if (change->emptiesFrame) {
        info->setCurrentStampmarkforFrameRect({});
    }
    // Comes last on purpose: the style number, the flags and the frame are stored by now, so
    // whatever reacts to the new choice sees them all in agreement.
    settings.requestNewChoice(change->answer, change->keyword);
    myAction(change->answer, change->keyword);
}

// The position check box: the geometry of the placement left is kept, and
// that of the placement taken comes back when the paper is the same.
void PDEWatermarkSetting2::aStampPosition()
{
    security::PDETilingSecurityInfo* info = tiling();
    const std::string value = uiValueFromCheckBox(*o_.iStampPosition);
    if (info == nullptr) {
        myAction(value, kPosition);
        return;
    }
    // The key joins the mark number to the tiling type that is being left, so this must run before
    // the new type is stored. Afterwards the old geometry would be filed under the wrong
    // placement. An earlier entry under the same key is overwritten.
    const std::string number = info->getCurrentMarkNo().value_or("");
    iSaveSecurityInfo[savedGeometryKey(number, info->getCurrentStampmarkforTilingType().value_or("0"))] =
        SavedGeometry{info->getCurrentStampmarkforFrameRect(), info->getCurrentStampmarkforFontSize().value_or(""),
                      info->getCurrentStampmarkforImageStampRect(), info->getCurrentStampmarkforPreviewPaperRect()};
    // The new placement starts from the default size and empty frames, and kept geometry is laid
    // over that only if it is found. For mark "3" going from "0" to "1" the first time, the old
    // state is saved for "0", nothing is found for "1", and the size stays "64". Going back to "0"
    // finds the entry saved in the first step.
    info->setCurrentStampmarkforTilingType(value);
    info->setCurrentStampmarkforFontSize(kDefaultFontSize);
    info->setCurrentStampmarkforFrameRect({});
    setSizeRange();
    info->setCurrentStampmarkforImageStampRect({});
    const auto saved = iSaveSecurityInfo.find(savedGeometryKey(number, value));
    // Kept geometry counts only for the paper it was made on. When the saved preview paper and the
    // present paper differ, the defaults set above remain.
    if (saved != iSaveSecurityInfo.end() && samePaper(saved->second.previewPaperRect, info->getPaperRect())) {
        // The frame comes back only when the position box is being switched on. On the way to "0"
        // it stays empty, while the font size and the picture's frame are restored either way.
        if (value == "1") {
            info->setCurrentStampmarkforFrameRect(saved->second.frameRect);
        }
        if (!saved->second.fontSize.empty()) {
            info->setCurrentStampmarkforFontSize(saved->second.fontSize);
        }
        info->setCurrentStampmarkforImageStampRect(saved->second.imageMarkRect);
    }
    myAction(value, kPosition);
}

// Marks: add, rename, delete, reset.

void PDEWatermarkSetting2::aAddMarkTextName()
{
    textInput = false;
    security::PDETilingSecurityInfo* info = tiling();
    if (info == nullptr) {
        return;
    }
    // Two conditions must hold: a number is available for a user mark, and the type radio stands
    // at "1". If either fails, no mark is made and the pane is merely refreshed.
    if (const std::optional<std::string> number = tiling::nextUserMarkNumber(iTabView, *info);
        number && choice(kTypeInd) == "1") {
        // The localized base text and the name derived from it are both handed on: the first goes
        // into the new mark's list of names, the second becomes the mark's own name.
        const std::string base = iTabView.dataManager().getLocalizedString("stamp User String");
        addUserMark(*info, *number, base, info->getNextTilingSecurityName(base), kTilingTypeText);
        setTilingSecurityInfoChoiceDict();
    }
    refresh();
}

// A new user mark of the type, current and chosen, with the defaults of
// the stamp keywords.
void PDEWatermarkSetting2::addUserMark(security::PDETilingSecurityInfo& info, const std::string& number,
                                       const std::string& listName, const std::string& name, int32_t type)
{
    model::PDEDataManager& settings = iTabView.dataManager();
    model::SecurityInfoDefaults defaults;
    defaults.numbers = {number};
    defaults.names = {listName};
    defaults.betweenLine = settings.defaultChoiceFromKeyword(kBetweenLine);
    defaults.deisity = settings.defaultChoiceFromKeyword(kDensity);
    // The framework may return no text for the default angle; the mark then gets an empty angle,
    // not a null pointer turned into a string.
    const model::FrameworkText angle(PDEWPgetStampMarkDefaultAngle(kUserMarkAngleCode));
    defaults.angles = {angle ? angle.get() : ""};
    defaults.type = std::to_string(type);
    defaults.isColor = colorPrinter();
    info.createSecurityInfo(defaults);
    // The mark has to exist and be current before its name and type are set, since the setCurrent
    // calls name no mark and would otherwise change the one that was current before.
    info.setCurrentMarkNo(number);
    info.setCurrentStampmarkforMarkName(name);
    info.setCurrentStampmarkforSecurityType(std::to_string(type));
    // Popup and stored choice are both moved to the new mark. updateUI selects the popup's item
    // from the kNumber choice, so without the second line the menu would fall back to the former
    // mark.
    setUIValueToPopupButton(*o_.iStampMarkName, number);
    settings.setObjectForDataDict(number, kNumber);
}

void PDEWatermarkSetting2::aAddMarkImageName()
{
    textInput = false;
    security::PDETilingSecurityInfo* info = tiling();
    if (info == nullptr) {
        return;
    }
    // The result of addPictureMark is not looked at: a cancelled or failed picture leaves the
    // model as it was, and the dictionary call and refresh are made in any case.
    if (const std::optional<std::string> number = tiling::nextUserMarkNumber(iTabView, *info)) {
        addPictureMark(*info, *number);
    }
    setTilingSecurityInfoChoiceDict();
    refresh();
}

// Works through pick, copy, check and registration, and touches the model only in the last step.
// Each early return therefore leaves no half-made mark behind. The answer is true only when the
// mark was added.
bool PDEWatermarkSetting2::addPictureMark(security::PDETilingSecurityInfo& info, const std::string& number)
{
    const std::optional<std::string> source = selectStampPicture(iTabView.views());
    if (!source) {
        return false;
    }
    const int32_t type = getStampMarkType(*source);
    // The mark refers to a copy of the picture, filed by model name and mark number, and not to
    // the file the user picked. A failed copy is reported with a beep, whereas a cancelled choice
    // ends without a sound.
    const std::optional<std::string> copy =
        copyStampmarkImage(*source, iTabView.dataManager().getModelName().value_or(""), number);
    if (!copy) {
        iTabView.views().beep();
        return false;
    }
    // The check runs on the copy's URL, the same one that is stored below. If the picture is
    // turned down, the copy is removed again, so that no file stays without a mark.
    const std::string url = platform::cf::fileURLFromPath(*copy);
    if (!checkStampPicture(iTabView.pdeBase(), type, url)) {
        removeStampmarkImage(*copy);
        return false;
    }
    const std::string name = info.getNextTilingSecurityName(pictureBaseName(*source));
    addUserMark(info, number, name, name, type);
    // Must follow addUserMark, which makes the new mark current; before it, the file name would
    // land on another mark.
    info.setCurrentStampmarkforFileName(url);
    return true;
}

void PDEWatermarkSetting2::aDelButton()
{
    textInput = false;
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        tiling::deleteCurrentMark(iTabView, *info, kNumber);
    }
    setTilingSecurityInfoChoiceDict();
    refresh();
}

void PDEWatermarkSetting2::aStampReset()
{
    if (iTabView.pdeBase().openAlertPanel(kAlertReset, model::kAlertOKCancel) == model::kAlertButtonOK) {
        resetParameterForTilingSecurityInfo();
    }
}

void PDEWatermarkSetting2::resetParameterForTilingSecurityInfo()
{
    security::PDETilingSecurityInfo* info = tiling();
    if (info == nullptr) {
        return;
    }
    model::PDEDataManager& settings = iTabView.dataManager();
    // The mark number steers the two later steps that differ by mark: the default decoration and
    // the default angle.
    const int32_t number = currentNumber();
    info->setCurrentStampmarkforChangeString("0");
    info->setCurrentStampmarkforStrBlank(settings.defaultChoiceFromKeyword(kBetweenLine).value_or(""));
    // Empties the kept geometry of all marks, not just the current one. Entries left here could
    // bring the sizes and frames from before the reset back at the next click on the position box.
    iSaveSecurityInfo.clear();
    info->setCurrentStampmarkforTilingType("0");
    // All decorations are cleared in the choices and in the model, plain is switched on, and then
    // some marks get their own default. Marks 3, 5 and 8 end with the rectangle and the square
    // flag, 4 and 13 with the rounded keyword and the circle flag, the others plain. One of the
    // three is "1" at the end, as plain is taken back where a frame is set.
    for (std::string_view key : {kUnderline, kRect, kRRect}) {
        settings.setObjectForDataDict("0", key);
    }
    info->setCurrentStampmarkforStyleUnderLine("0");
    info->setCurrentStampmarkforStyleSquare("0");
    info->setCurrentStampmarkforStyleCircle("0");
    settings.setObjectForDataDict("1", kPlain);
    if (number == 3 || number == 5 || number == 8) {
        settings.setObjectForDataDict("0", kPlain);
        settings.setObjectForDataDict("1", kRect);
        info->setCurrentStampmarkforStyleSquare("1");
    } else if (number == 4 || number == 13) {
        settings.setObjectForDataDict("0", kPlain);
        settings.setObjectForDataDict("1", kRRect);
        info->setCurrentStampmarkforStyleCircle("1");
    }
    // Font name and size are reset as a pair. If no system font name is found, the mark keeps both
    // as they were.
    if (const std::optional<std::string> font = model::PDEUtil::getSystemFontName()) {
        info->setCurrentStampmarkforFontName(*font);
        info->setCurrentStampmarkforFontSize(kDefaultFontSize);
    }
    const model::FrameworkText angle(PDEWPgetStampMarkDefaultAngle(number));
    info->setCurrentStampmarkforAngle(angle ? angle.get() : "");
    info->setCurrentStampmarkforDensity(settings.defaultChoiceFromKeyword(kDensity).value_or(""));
    info->setCurrentStampmarkforColor(colorPrinter() ? "6" : "1");
    settings.setObjectForDataDict(settings.defaultChoiceFromKeyword(kOnlyOne), kOnlyOne);
    info->setCurrentStampmarkforFrameRect({});
    info->setCurrentStampmarkforImageStampRect({});
    setTilingSecurityInfoChoiceDict();
    // The reset spans many settings, so no single keyword stands for it: myAction gets no value
    // and an empty keyword. The line table's handlers do the same after changes that lie in the
    // model alone.
    myAction(std::nullopt, {});
}

// The line table.

int32_t PDEWatermarkSetting2::numberOfRowsInTableView()
{
    // The rows depend on the mark and the placement as well as on the number of strings, so the
    // table has to be reloaded after a change to any of them. updateUI does this through
    // reloadTable.
    return stampStringRows(securityType(), currentNumber(), positionOn(), stringCount());
}

std::string PDEWatermarkSetting2::objectValue(int32_t row)
{
    security::PDETilingSecurityInfo* info = tiling();
    return info != nullptr ? tiling::lineText(iTabView, *info, kNumber, kSecurityString, row) : std::string();
}

void PDEWatermarkSetting2::tableSelectionChanged(ui::TableView&)
{
    // A click in the table ends the typing of an angle; the next updateUI may write the angle
    // field again.
    textInput = false;
}

void PDEWatermarkSetting2::aSecurityStringAction(const std::string& number)
{
    security::PDETilingSecurityInfo* info = tiling();
    // A negative row means that no line is selected. It must be ruled out before the cast, which
    // would turn -1 into a huge index.
    const int32_t row = selectedRow();
    if (info != nullptr && row >= 0) {
        info->setCurrentStampmarkforTextNo(number, static_cast<size_t>(row));
        // The line now shows another text, so the frame laid out for the old one is dropped.
        info->setCurrentStampmarkforFrameRect({});
    }
    setTilingSecurityInfoChoiceDict();
    myAction(std::nullopt, {});
}

void PDEWatermarkSetting2::aChangeUserText()
{
    security::PDETilingSecurityInfo* info = tiling();
    const int32_t row = selectedRow();
    // The order of the tests matters: changeUserText runs only with a model and a selected line.
    // When it returns false, nothing below is done and the kept geometry stays valid.
    if (info == nullptr || row < 0 || !tiling::changeUserText(iTabView, *info, static_cast<size_t>(row))) {
        return;
    }
    info->setCurrentStampmarkforFrameRect({});
    const std::string number = info->getCurrentMarkNo().value_or("");
    // Sizes and frames kept for either placement were made with the old text, so both entries of
    // this mark go. Other marks keep theirs, and erasing a key that is not there does no harm.
    iSaveSecurityInfo.erase(savedGeometryKey(number, "0"));
    iSaveSecurityInfo.erase(savedGeometryKey(number, "1"));
    setTilingSecurityInfoChoiceDict();
    myAction(std::nullopt, {});
}

void PDEWatermarkSetting2::aSecurityStringAddButton()
{
    textInput = false;
    security::PDETilingSecurityInfo* info = tiling();
    // The limit on lines depends on from107(), and at the limit the button only refreshes the
    // pane. A new line goes below the selected one, or to the end without a selection: with row 1
    // selected it is inserted at 2, with none selected among three lines at 3.
    if (info != nullptr && stringCount() < stampLineLimit(tiling::from107())) {
        const int32_t row = selectedRow();
        info->addCurrentStampmarkforTextStamp(dataManager().localizedString("stamp User String"),
                                              info->getCurrentMarkNo().value_or(""),
                                              row >= 0 ? row + 1 : stringCount());
    }
    refresh();
}

void PDEWatermarkSetting2::aSecurityStringDelButton()
{
    textInput = false;
    security::PDETilingSecurityInfo* info = tiling();
    const int32_t row = selectedRow();
    if (info != nullptr && row >= 0) {
        // With a line fewer, the old size and frame no longer fit the text, so both return to
        // their starting state. This happens only if a line is selected.
        info->setCurrentStampmarkforFontSize(kDefaultFontSize);
        info->setCurrentStampmarkforFrameRect({});
        info->delCurrentStampmarkforTextStamp(static_cast<size_t>(row));
        // After the deletion the old row number would point at the following line or past the end,
        // so the selection is dropped before the refresh.
        o_.iSecurityStringTable->setSelection({});
        refresh();
    }
    setTilingSecurityInfoChoiceDict();
    myAction(std::nullopt, {});
}

// The mark menu and refreshing.

void PDEWatermarkSetting2::setUserStampMarkItem()
{
    // The whole menu is built anew, marks and commands together, so that added, renamed or deleted
    // marks show up. updateUI calls this before it selects an item, because the item to select
    // must be in the menu first.
    o_.iStampMarkName->setItems(
        tiling::markMenuItems(iTabView, tiling(), kNumber, stampMenuCommands(tiling::from107()), "Stamp Mark_"));
}

void PDEWatermarkSetting2::updateStampTextStyleMenu()
{
    const int32_t style = static_cast<int32_t>(model::choiceInteger(choice(kStyle)));
    std::vector<ui::MenuItem> items = o_.iTextStyle->items();
    // Starts at 1 to pass over the heading at index 0, which takes neither a tick nor a state. The
    // other items are judged by their own value against the stored style and the placement.
    for (size_t i = 1; i < items.size(); ++i) {
        const DecorationItemState state =
            decorationItemState(style, static_cast<int32_t>(model::choiceInteger(items[i].represented)), positionOn());
        items[i].checked = state.ticked;
        items[i].enabled = state.enabled;
    }
    o_.iTextStyle->setItems(std::move(items));
    // Puts the heading back on show after the items are replaced; the style in force is seen from
    // the ticks, not from the selected item.
    o_.iTextStyle->selectIndex(0);
}

// Fills the controls from the stored choices and the tiling model. Menus come before their values,
// and enabling comes near the end, after the constraint calls. It returns 0 on every path.
int32_t PDEWatermarkSetting2::updateUI()
{
    model::PDEDataManager& settings = iTabView.dataManager();
    security::PDETilingSecurityInfo* info = tiling();
    setUserStampMarkItem();
    constraintCheckBox(*o_.iStampMarkMode, kSwitch);
    setUIValueToCheckBox(*o_.iStampMarkMode, settings.choiceFromKeyword(kSwitch));
    setUIValueToPopupButton(*o_.iStampMarkName, settings.choiceFromKeyword(kNumber));
    setUIValueToPopupButton(*o_.iStampMarkColor, settings.choiceFromKeyword(kColor));
    constraintNumberSlider(*o_.iStampMarkDensitySlider, nullptr, kDensity);
    showDensity();
    // The shown angle is the whole part of the model's text: "30.7" becomes "30", and text that is
    // no number becomes "0", as atof gives 0 for it. The stepper is always moved, but the field is
    // written only when the user is not typing in it.
    const std::string angle =
        info != nullptr ? wholeNumber(std::atof(info->getCurrentStampmarkforAngle().value_or("0").c_str())) : "0";
    o_.iRotateAngleStep->setValue(static_cast<int>(model::choiceInteger(angle)));
    if (!textInput) {
        o_.iRotateAngleText->setStringValue(angle);
    }
    setUIValueToCheckBox(*o_.iStampPosition, settings.choiceFromKeyword(kPosition));
    if (info != nullptr && positionOn()) {
        const std::string size = info->getCurrentStampmarkforFontSize().value_or("");
        o_.iStampMarkSizeText->setStringValue(size);
        o_.iStampMarkSizeStep->setValue(static_cast<int>(model::choiceInteger(size)));
        // With the position box on, the mark has no origin of its own to show, so the fields and
        // steppers read 0. Only the controls change here; the frame in the model is not written.
        for (shell::PDETextField* field : {o_.iStampMarkOriginXText.get(), o_.iStampMarkOriginYText.get()}) {
            field->setStringValue("0");
        }
        o_.iStampMarkOriginXStep->setValue(0);
        o_.iStampMarkOriginYStep->setValue(0);
    } else if (info != nullptr) {
        // Shows the frame's numbers without their fractions: an origin of -12.6 reads "-12" in the
        // field, and the stepper gets the same value. A width of 0 leaves the size field empty
        // while its stepper stands at 0.
        const platform::gfx::Rect rect = info->getCurrentStampmarkforPaperCenterFrameRect();
        // A mark not yet laid out has no width to show.
        o_.iStampMarkSizeText->setStringValue(rect.size.width > 0 ? wholeNumber(rect.size.width) : std::string());
        o_.iStampMarkSizeStep->setValue(static_cast<int>(std::trunc(rect.size.width)));
        o_.iStampMarkOriginXText->setStringValue(wholeNumber(rect.origin.x));
        o_.iStampMarkOriginXStep->setValue(static_cast<int>(std::trunc(rect.origin.x)));
        o_.iStampMarkOriginYText->setStringValue(wholeNumber(rect.origin.y));
        o_.iStampMarkOriginYStep->setValue(static_cast<int>(std::trunc(rect.origin.y)));
    }
    constraintRadioButton(*o_.iAddModeRadioButton, kTypeInd);
    setUIValueToRadioButton(*o_.iAddModeRadioButton, settings.choiceFromKeyword(kTypeInd));
    showMarkFont();
    validateTextOrderChange();
    constraintCheckBox(*o_.iTextOrderChange, kOrderChange);
    setUIValueToCheckBox(*o_.iTextOrderChange, settings.choiceFromKeyword(kOrderChange));
    constraintCheckBox(*o_.iStampPosition, kPosition);
    showBetweenLine();
    updateStampTextStyleMenu();
    constraintCheckBox(*o_.iStampOnlyOne, kOnlyOne);
    setUIValueToCheckBox(*o_.iStampOnlyOne, settings.choiceFromKeyword(kOnlyOne));
    updateStampmarkSetting();
    reloadTable();
    setTilingSecurityInfoChoiceDict();
    return 0;
}

void PDEWatermarkSetting2::updateStampmarkSetting()
{
    // Gathers everything the rules need into one state, lets tilingStampEnabling decide, and then
    // only applies the answer to the views. A new condition belongs in the state and the rules,
    // not among the calls below.
    const model::TabrixAccess* depend = iTabView.dataManager().dependAccess();
    TilingMarkState state;
    state.on = markOn();
    state.securityType = securityType();
    state.markNumber = currentNumber();
    state.stringCount = stringCount();
    state.positionOn = positionOn();
    state.colorPrinter = colorPrinter();
    // Without dependency data the model is taken not to forbid marks in mono mode; the numeric
    // test further down treats the missing data just as leniently.
    state.monoDisablesMarks = depend != nullptr && depend->getStampMarkDisableMonoMode() == 1;
    state.colorMode = choice(kColorMode) == "1";
    state.printerShared = choice(kPrinterSharing) == "1";
    state.from107 = tiling::from107();
    const TilingEnabling e = tilingStampEnabling(state);
    // The parameter type is spelled out so that pointers to different kinds of view can stand in
    // one braced list and convert to ui::View*.
    const auto enable = [](std::initializer_list<ui::View*> views, bool on) {
        for (ui::View* view : views) {
            view->setEnabled(on);
        }
    };
    enable({o_.iStampMarkName.get(), o_.iStampMarkNameTitle.get(), o_.iAddModeRadioButton.get(), o_.iAddButton.get(),
            o_.iStampPosition.get(), o_.iRotateAngleTitle.get(), &o_.iRotateAngleText->view(),
            o_.iRotateAngleStep.get(), o_.iStampMarkDensitySlider.get(), o_.iStampMarkDensityTitle.get(),
            o_.iStampMarkDensityStep.get(), &o_.iStampMarkDensityText->view(), o_.iStampMarkDensityMinTitle.get(),
            o_.iStampMarkDensityMaxTitle.get(), &o_.iStampMarkSizeText->view(), o_.iStampMarkSizeStep.get(),
            o_.iStampMarkSizeTitle.get(), o_.iStampResetButton.get(), o_.iStampOnlyOne.get()},
           e.common);
    enable({o_.iFontMenu.get(), o_.iFontMenuTitle.get(), o_.iTextStyle.get(), o_.iTextStyleTitle.get()},
           e.textControls);
    enable({&o_.iStampMarkOriginXText->view(), o_.iStampMarkOriginXStep.get(), o_.iStampMarkOriginXTitle.get(),
            &o_.iStampMarkOriginYText->view(), o_.iStampMarkOriginYStep.get(), o_.iStampMarkOriginYTitle.get()},
           e.common && e.origin);
    enable({o_.iStampBetweenLineSlider.get(), o_.iStampBetweenLineTitle.get(), o_.iStampBetweenLineMinTitle.get(),
            o_.iStampBetweenLineMaxTitle.get(), &o_.iStampBetweenLineText->view(), o_.iStampBetweenLineStep.get()},
           e.lineSpacing);
    enable({o_.iTextOrderChange.get()}, e.orderChange);
    enable({o_.iStampMarkColor.get(), o_.iStampMarkColorTitle.get()}, e.colour);
    enable({o_.iSecurityStringTable.get(), o_.iSecurityStringTitle.get()}, e.table);
    enable({o_.iSecurityStringAddButton.get()}, e.addLine);
    enable({o_.iSecurityStringDelButton.get()}, e.deleteLine);
    enable({o_.iDelButton.get()}, e.deleteButton);
    // The mode switch is only ever turned off here. When the rules allow it, it keeps the state it
    // had, so that a constraint set earlier in updateUI is not overruled.
    if (!e.modeSwitch) {
        o_.iStampMarkMode->setEnabled(false);
    }
    // Hiding is decided apart from enabling: the colour menu can be visible but disabled, or gone
    // together with its title.
    o_.iStampMarkColor->setHidden(!e.colourShown);
    o_.iStampMarkColorTitle->setHidden(!e.colourShown);
    // Models without numeric settings keep only the angle of the numbers.
    const bool numeric = depend == nullptr || depend->getSecurityNumericalSetSupport() != 0;
    // The sliders for density and line spacing are not in this list, so those two can still be set
    // without numbers. Size and origin lose title, field and stepper together, which leaves no
    // trace of them in the pane.
    for (ui::View* view : std::initializer_list<ui::View*>{
             &o_.iStampMarkDensityText->view(), o_.iStampMarkDensityStep.get(), &o_.iStampBetweenLineText->view(),
             o_.iStampBetweenLineStep.get(), o_.iStampMarkSizeTitle.get(), &o_.iStampMarkSizeText->view(),
             o_.iStampMarkSizeStep.get(), o_.iStampMarkOriginXTitle.get(), &o_.iStampMarkOriginXText->view(),
             o_.iStampMarkOriginXStep.get(), o_.iStampMarkOriginYTitle.get(), &o_.iStampMarkOriginYText->view(),
             o_.iStampMarkOriginYStep.get()}) {
        view->setHidden(!numeric);
    }
}

// Returns the function that creates the pane's views, stores them in its outlets and arranges them
// in a box. The box goes to the caller, the views stay reachable through the outlets.
panes::LayoutFunction watermarkSetting2Layout()
{
    return [](ui::ViewFactory& views, panes::PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        // The cast needs an owner whose dynamic type is already PDEWatermarkSetting2. That holds
        // in the body of that class's constructor, where loadNib is called; during a base class's
        // constructor it would give null, and so would another kind of pane.
        auto* pane = dynamic_cast<PDEWatermarkSetting2*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        PDEWatermarkSetting2::Outlets& o = pane->outlets();
        panes::PaneChoices& choices = pane->dataManager();
        const tiling::LayoutKit kit(views, choices, pane->buttonListener());
        // Every check box gets its title from its keyword and the same listener, which is why
        // checkBoxToggled compares addresses to find the sender.
        const auto check = [&](const char* name, std::string_view keyword) {
            auto made = views.checkBox(name, pane->checkBoxListener());
            made->setTitle(kit.title(keyword));
            return made;
        };
        o.iStampMarkMode = check("StampMarkMode", kSwitch);
        o.iStampMarkNameTitle = kit.keywordLabel("StampMarkNameTitle", kNumber);
        o.iStampMarkName = views.popup("StampMarkName", pane->popupListener());
        o.iStampMarkColorTitle = kit.keywordLabel("StampMarkColorTitle", kColor);
        o.iStampMarkColor = views.popup("StampMarkColor", pane->popupListener());
        o.iStampMarkDensityTitle = kit.keywordLabel("StampMarkDensityTitle", kDensity);
        o.iStampMarkDensityMinTitle = kit.label("StampMarkDensityMinTitle", "");
        o.iStampMarkDensitySlider = views.slider("StampMarkDensitySlider", pane->sliderListener());
        o.iStampMarkDensityMaxTitle = kit.label("StampMarkDensityMaxTitle", "");
        // The action holds a plain pointer to the pane. That works because the field belongs to
        // the pane's own outlets.
        o.iStampMarkDensityText = kit.field("StampMarkDensityText", [pane] { pane->aStampMarkDensityText(); });
        o.iStampMarkDensityStep = views.stepper("StampMarkDensityStep", pane->stepperListener());
        o.iRotateAngleTitle = kit.keywordLabel("RotateAngleTitle", kAngle);
        o.iRotateAngleText = kit.field("RotateAngleText", [pane] { pane->aRotateAngleText(); });
        o.iRotateAngleStep = views.stepper("RotateAngleStep", pane->stepperListener());
        // The title begins as that of the font size; setSizeRange replaces it with the one for the
        // placement in force.
        o.iStampMarkSizeTitle = kit.keywordLabel("StampMarkSizeTitle", kFontSize);
        o.iStampMarkSizeText = kit.field("StampMarkSizeText", [pane] { pane->aStampMarkSizeText(); });
        o.iStampMarkSizeStep = views.stepper("StampMarkSizeStep", pane->stepperListener());
        o.iStampMarkOriginXTitle = kit.keywordLabel("StampMarkOriginXTitle", kOriginX);
        o.iStampMarkOriginXText = std::make_unique<shell::PDETextField>(views, "StampMarkOriginXText");
        o.iStampMarkOriginXText->setAction([pane] { pane->aStampMarkOriginText(true); });
        o.iStampMarkOriginXStep = views.stepper("StampMarkOriginXStep", pane->stepperListener());
        o.iStampMarkOriginYTitle = kit.keywordLabel("StampMarkOriginYTitle", kOriginY);
        o.iStampMarkOriginYText = std::make_unique<shell::PDETextField>(views, "StampMarkOriginYText");
        o.iStampMarkOriginYText->setAction([pane] { pane->aStampMarkOriginText(false); });
        o.iStampMarkOriginYStep = views.stepper("StampMarkOriginYStep", pane->stepperListener());
        o.iAddModeRadioButton = views.radioGroup("AddModeRadioButton", pane->radioListener());
        o.iAddButton = kit.button("AddButton", choices.localizedString("Stamp Mark_900"));
        o.iDelButton = kit.button("DelButton", choices.localizedString("Stamp Mark_903"));
        o.iFontMenuTitle = kit.label("FontMenuTitle", choices.localizedString("Stamp Font") + ":");
        o.iFontMenu = views.popup("FontMenu", pane->popupListener());
        o.iTextStyleTitle = kit.keywordLabel("TextStyleTitle", kStyle);
        o.iTextStyle = views.popup("TextStyle", pane->popupListener());
        o.iStampOnlyOne = check("StampOnlyOne", kOnlyOne);
        o.iSecurityStringTitle = kit.keywordLabel("SecurityStringTitle", kSecurityString);
        o.iSecurityStringTable = views.tableView("SecurityStringTable", pane->tableListener());
        o.iSecurityStringTable->setColumns({{std::string(kPopupColumn), "", 0, true, false, true}});
        o.iTextOrderChange = check("TextOrderChange", kOrderChange);
        o.iSecurityStringAddButton = kit.button("SecurityStringAddButton", "+");
        o.iSecurityStringDelButton = kit.button("SecurityStringDelButton", "-");
        o.iStampPosition = check("StampPosition", kPosition);
        o.iStampBetweenLineTitle = kit.keywordLabel("StampBetweenLineTitle", kBetweenLine);
        o.iStampBetweenLineMinTitle = kit.label("StampBetweenLineMinTitle", "");
        o.iStampBetweenLineSlider = views.slider("StampBetweenLineSlider", pane->sliderListener());
        o.iStampBetweenLineMaxTitle = kit.label("StampBetweenLineMaxTitle", "");
        o.iStampBetweenLineText = kit.field("StampBetweenLineText", [pane] { pane->aStampBetweenLineText(); });
        o.iStampBetweenLineStep = views.stepper("StampBetweenLineStep", pane->stepperListener());
        o.iStampResetButton = kit.button("StampResetButton", choices.localizedString("Stamp Reset"));

        // The outlets must all be filled by this point, since the rows and grids below are
        // composed from them. A control that is created above but not listed in the content would
        // have no place in the pane.
        auto view = views.box("PDEWatermarkSetting2", ui::BoxStyle::Plain);
        // One control per line, so that the pane is no wider than the
        // dialog's other panes.
        view->setContent(ui::column({
            ui::row({o.iStampMarkMode, ui::stretch()}),
            ui::grid(2, {o.iStampMarkNameTitle,
                         o.iStampMarkName,
                         o.iAddModeRadioButton,
                         ui::row({o.iAddButton, o.iDelButton}),
                         o.iStampMarkColorTitle,
                         o.iStampMarkColor,
                         o.iStampMarkDensityTitle,
                         ui::row({o.iStampMarkDensityMinTitle, o.iStampMarkDensitySlider, o.iStampMarkDensityMaxTitle,
                                  ui::LayoutItem(o.iStampMarkDensityText->view()), o.iStampMarkDensityStep}),
                         o.iRotateAngleTitle,
                         kit.number(o.iRotateAngleText, o.iRotateAngleStep),
                         o.iStampMarkSizeTitle,
                         kit.number(o.iStampMarkSizeText, o.iStampMarkSizeStep),
                         o.iStampMarkOriginXTitle,
                         kit.number(o.iStampMarkOriginXText, o.iStampMarkOriginXStep),
                         o.iStampMarkOriginYTitle,
                         kit.number(o.iStampMarkOriginYText, o.iStampMarkOriginYStep),
                         o.iFontMenuTitle,
                         o.iFontMenu,
                         o.iTextStyleTitle,
                         o.iTextStyle}),
            o.iSecurityStringTitle,
            o.iSecurityStringTable,
            ui::row({o.iSecurityStringAddButton, o.iSecurityStringDelButton, o.iTextOrderChange}),
            ui::row({o.iStampPosition, o.iStampOnlyOne, ui::stretch()}),
            ui::grid(2, {o.iStampBetweenLineTitle,
                         ui::row({o.iStampBetweenLineMinTitle, o.iStampBetweenLineSlider, o.iStampBetweenLineMaxTitle,
                                  ui::LayoutItem(o.iStampBetweenLineText->view()), o.iStampBetweenLineStep})}),
            ui::row({ui::stretch(), o.iStampResetButton}),
            ui::stretch(),
        }));
        return view;
    };
}

}  // namespace dialog::markpanes
