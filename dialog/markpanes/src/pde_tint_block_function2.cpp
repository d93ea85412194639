// The tiling trust-mark pane: controls bound to the trust-mark keywords and
// the tiling model's current trust mark, the mark menu with its commands,
// the line table over combo cells, the pattern picture and the long-paper
// refusal.

#include "dialog/markpanes/pde_tint_block_function2.h"

#include <array>
#include <filesystem>
#include <initializer_list>

#include "dialog/markpanes/pde_tint_block_function.h"
#include "dialog/model/alert_panel.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/security/tiling_security_info.h"
#include "dialog/shell/pde_base.h"
#include "platform/gfx/image.h"
#include "platform/ui/layout.h"
#include "tiling_pane_support.h"

namespace dialog::markpanes {
namespace {

using tiling::kPopupColumn;

constexpr std::string_view kSwitch = "KlxpageTrustMarkSwitch";
constexpr std::string_view kString = "KlxpageTrustMarkString";
constexpr std::string_view kColor = "KlxpageTrustMarkColor";
constexpr std::string_view kAlignment = "KlxpageTrustMarkAlignment";
constexpr std::string_view kDensity = "KlxpageTrustMarkDensity";
constexpr std::string_view kAngle = "KlxpageTrustMarkRotateAngle";
constexpr std::string_view kFontSize = "KlxpageTrustMarkTextFontSize";
constexpr std::string_view kFontName = "KlxpageTrustMarkTextFontName";
constexpr std::string_view kStyle = "KlxpageTrustMarkTextStyle";
constexpr std::string_view kPlain = "_TrustMarkTextStylePlain";
constexpr std::string_view kUnderline = "_TrustMarkTextStyleUnderliney";
constexpr std::string_view kOrderChange = "KlxpageTrustMarkOrderChange";
constexpr std::string_view kPosition = "KlxpageTrustMarkPosition";
constexpr std::string_view kTileSize = "KlxpageTrustMarkTileSize";
constexpr std::string_view kPattern = "KlxpageTrustMarkBackPatternName";
constexpr std::string_view kResult = "KlxpageTrustMarkCopyResult";
constexpr std::string_view kBetweenLine = "KlxpageTrustMarkBetweenLine";
constexpr std::string_view kSecurityString = "KlxpageTrustMarkSecurityString";
constexpr std::string_view kPaperSizeCode = "KlxpagePaperSizeCode";
constexpr std::string_view kColorMode = "KlxpageColorMode";
constexpr std::string_view kPrinterSharing = "KlxpagePrinterSharing";
constexpr std::string_view kSecondPresetLine = "Trust Mark_99";
constexpr std::string_view kResetFontSize = "120";
constexpr int32_t kSecondLinePreset = 2;
// Deleting a line of a mark arranged this way keeps at most three lines.
constexpr int32_t kPositionThreeLines = 2;
constexpr size_t kThreeLines = 3;
constexpr std::array<const char*, 6> kPatternPictures = {"Random.tiff", "Circle.tiff", "Chain.tiff",
                                                         "Laser.tiff",  "Roll.tiff",   "Mesh.tiff"};

constexpr int32_t kAlertLongPaperTrustMark = 8109;
constexpr int32_t kAlertReset = 8120;

}  // namespace

PDETintBlockFunction2::PDETintBlockFunction2(MarkPaneHost& host)
    : TilingMarkPane(host, {kString, kDensity, kBetweenLine, kSecurityString, kOrderChange})
{
    if (!loadNib(host.views(), host.layouts())) {
        return;
    }
    angleText_ = std::make_unique<MarkValueViewControl<shell::PDETextField>>(*o_.iTintBlockRotateAngleText);
    angleStep_ = std::make_unique<MarkValueViewControl<ui::Stepper>>(*o_.iTintBlockRotateAngleStep);
    host.dataManager().setTintBlockRotateAngleText(angleText_.get());
    host.dataManager().setTintBlockRotateAngleStep(angleStep_.get());
    o_.iTintBlockSecurityStringTable->setSelection({});
    setTilingSecurityInfoChoiceDict();
    setupControlRange();
    updateUI();
}

PDETintBlockFunction2::~PDETintBlockFunction2()
{
    model::PDEDataManager& settings = iTabView.dataManager();
    if (angleText_ && settings.getTintBlockRotateAngleText() == angleText_.get()) {
        settings.setTintBlockRotateAngleText(nullptr);
    }
    if (angleStep_ && settings.getTintBlockRotateAngleStep() == angleStep_.get()) {
        settings.setTintBlockRotateAngleStep(nullptr);
    }
}

TilingMarkPane::Controls PDETintBlockFunction2::controls() const
{
    return {o_.iTintBlockMode.get(),
            o_.iTintBlockFontMenu.get(),
            o_.iTintBlockDensitySlider.get(),
            o_.iTintBlockDensityText.get(),
            o_.iTintBlockDensityStep.get(),
            o_.iTintBlockBetweenSlider.get(),
            o_.iTintBlockBetweenText.get(),
            o_.iTintBlockBetweenStep.get(),
            o_.iTintBlockTextOrderChange.get(),
            o_.iTintBlockSecurityStringTable.get()};
}

std::string PDETintBlockFunction2::pdeName() const
{
    return iTabView.dataManager().getLocalizedString("tintBlockFunction");
}

int32_t PDETintBlockFunction2::lineLimit() const
{
    return trustLineLimit(static_cast<int32_t>(model::choiceInteger(choice(kPosition))), tiling::from107());
}

void PDETintBlockFunction2::setTilingSecurityInfoChoiceDict()
{
    iTabView.pdeBase().setTintTilingSecurityInfoChoiceDict(0);
}

std::string PDETintBlockFunction2::getTryName()
{
    return feederTrayName(iTabView.dataManager());
}

int32_t PDETintBlockFunction2::setTintBlockBackPatternImadge(std::string_view pattern)
{
    const int64_t number = model::choiceInteger(pattern);
    const auto& bundle = iTabView.dataManager().getBundleAccess().pluginBundle();
    if (number < 1 || number > static_cast<int64_t>(kPatternPictures.size()) || !bundle) {
        return kNoPatternPicture;
    }
    const std::filesystem::path path =
        std::filesystem::path(bundle->resourcesPath()) / kPatternPictures[static_cast<size_t>(number - 1)];
    std::shared_ptr<const platform::gfx::Image> picture = platform::gfx::Image::fromTIFFFile(path.string());
    if (!picture) {
        return kNoPatternPicture;
    }
    o_.iTintBlockBackPatternImage->setImage(std::move(picture));
    return kPatternShown;
}

// Set-up.

int32_t PDETintBlockFunction2::setupControlRange()
{
    setupCheckBoxRange(*o_.iTintBlockMode, kSwitch);
    setupPopupButtonRange(*o_.iTintBlockString, kString);
    setupPopupButtonRange(*o_.iTintBlockColor, kColor);
    setupNumberStepperRange(*o_.iTintBlockDensityStep, kDensity);
    setupNumberSliderRange(*o_.iTintBlockDensitySlider, o_.iTintBlockDensityText.get(), kDensity);
    setupNumberEditTextRange(*o_.iTintBlockRotateAngleText, kAngle);
    setupNumberStepperRange(*o_.iTintBlockRotateAngleStep, kAngle);
    setupNumberEditTextRange(*o_.iTintBlockFontSizeText, kFontSize);
    setupNumberStepperRange(*o_.iTintBlockFontSizeStep, kFontSize);
    if (const std::optional<std::string> font = model::PDEUtil::getSystemFontName()) {
        iTabView.dataManager().setObjectForDataDict(*font, kFontName);
    }
    setupPopupButtonRange(*o_.iTintBlockTextStyle, kStyle);
    setupCheckBoxRange(*o_.iTintBlockTextOrderChange, kOrderChange);
    setupPopupButtonRange(*o_.iTintBlockAlignment, kAlignment);
    setupNumberStepperRange(*o_.iTintBlockBetweenStep, kBetweenLine);
    setupNumberSliderRange(*o_.iTintBlockBetweenSlider, o_.iTintBlockBetweenText.get(), kBetweenLine);
    setupPopupButtonRange(*o_.iTintBlockPositionList, kPosition);
    setupPopupButtonRange(*o_.iTintBlockSizeList, kTileSize);
    setupPopupButtonRange(*o_.iTintBlockBackPatternList, kPattern);
    setupPopupButtonRange(*o_.iTintBlockResultList, kResult);
    o_.iTintBlockSecurityStringTable->setRowHeight(15);
    o_.iTintBlockSecurityStringTable->setSelection({});
    return 0;
}

// The action chain.

void PDETintBlockFunction2::recordAndAct(ui::Popup& popup,
                                         bool (security::PDETilingSecurityInfo::*setter)(std::string_view),
                                         std::string_view keyword)
{
    const std::string value = uiValueFromPopupButton(popup);
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        (info->*setter)(value);
    }
    myAction(value, keyword);
}

void PDETintBlockFunction2::checkBoxToggled(ui::CheckBox& sender)
{
    if (&sender == o_.iTintBlockMode.get()) {
        aTintBlockMode();
    } else if (&sender == o_.iTintBlockTextOrderChange.get()) {
        const std::string value = uiValueFromCheckBox(sender);
        if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
            info->setCurrentStampmarkforChangeString(value);
        }
        myAction(value, kOrderChange);
    }
}

void PDETintBlockFunction2::aTintBlockMode()
{
    const std::string value = uiValueFromCheckBox(*o_.iTintBlockMode);
    model::PDEDataManager& settings = iTabView.dataManager();
    if (value == "1" && model::PDEDataManager::isLongPaperSize(settings.choiceFromKeyword(kPaperSizeCode))) {
        settings.alertPanel(kAlertLongPaperTrustMark, model::kAlertOK, getTryName(), std::nullopt, std::nullopt,
                            std::nullopt);
        updateUI();
        return;
    }
    setTilingSecurityInfoChoiceDict();
    myAction(value, kSwitch);
}

void PDETintBlockFunction2::popupChose(ui::Popup& sender)
{
    using Info = security::PDETilingSecurityInfo;
    if (&sender == o_.iTintBlockString.get()) {
        aTintBlockString();
    } else if (&sender == o_.iTintBlockColor.get()) {
        recordAndAct(sender, &Info::setCurrentStampmarkforColor, kColor);
    } else if (&sender == o_.iTintBlockAlignment.get()) {
        recordAndAct(sender, &Info::setCurrentStampmarkforPosition, kAlignment);
    } else if (&sender == o_.iTintBlockPositionList.get()) {
        recordAndAct(sender, &Info::setCurrentStampmarkforTilingType, kPosition);
    } else if (&sender == o_.iTintBlockSizeList.get()) {
        recordAndAct(sender, &Info::setCurrentStampmarkforTileSize, kTileSize);
    } else if (&sender == o_.iTintBlockBackPatternList.get()) {
        setTintBlockBackPatternImadge(uiValueFromPopupButton(sender));
        recordAndAct(sender, &Info::setCurrentStampmarkforBackPattern, kPattern);
    } else if (&sender == o_.iTintBlockResultList.get()) {
        recordAndAct(sender, &Info::setCurrentStampmarkforCopyResult, kResult);
    } else if (&sender == o_.iTintBlockTextStyle.get()) {
        aTextStyle();
    } else if (&sender == o_.iTintBlockFontMenu.get()) {
        fontMenuAction();
    }
}

void PDETintBlockFunction2::aTintBlockString()
{
    const std::string value = uiValueFromPopupButton(*o_.iTintBlockString);
    if (value == kAddTrustMark) {
        aAddButton();
    } else if (value == kRenameMark) {
        aChangeMarkName();
    } else if (value == kDeleteMark) {
        aDelButton();
    } else {
        if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
            info->setCurrentMarkNo(value);
        }
        iTabView.dataManager().setObjectForDataDict(value, kString);
        setTilingSecurityInfoChoiceDict();
        myAction(std::nullopt, {});
    }
}

void PDETintBlockFunction2::aTintBlockDensityText()
{
    densityTyped();
}

void PDETintBlockFunction2::aTintBlockRotateAngleText()
{
    textInput = true;
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        info->setCurrentStampmarkforAngle(o_.iTintBlockRotateAngleText->stringValue());
    }
    setTilingSecurityInfoChoiceDict();
    checkDensityText(kAngle);
    refresh();
}

void PDETintBlockFunction2::aTintBlockFontSizeText()
{
    security::PDETilingSecurityInfo* info = tiling();
    const std::string text = o_.iTintBlockFontSizeText->stringValue();
    if (info == nullptr ||
        model::choiceInteger(text) < model::choiceInteger(info->getCurrentStampmakforMinMarkSize().value_or("0"))) {
        return;
    }
    info->setCurrentStampmarkforFontSize(text);
    setTilingSecurityInfoChoiceDict();
    checkDensityText(kFontSize);
    refresh();
}

void PDETintBlockFunction2::aTintBlockBetweenText()
{
    recordBetweenLine(o_.iTintBlockBetweenText->stringValue());
}

void PDETintBlockFunction2::stepperStepped(ui::Stepper& sender)
{
    const std::string value = uiValueFromControl(sender);
    security::PDETilingSecurityInfo* info = tiling();
    if (&sender == o_.iTintBlockDensityStep.get()) {
        recordDensity(value);
    } else if (&sender == o_.iTintBlockRotateAngleStep.get()) {
        if (info != nullptr) {
            info->setCurrentStampmarkforAngle(value);
        }
        setTilingSecurityInfoChoiceDict();
        myAction(value, kAngle);
    } else if (&sender == o_.iTintBlockFontSizeStep.get()) {
        if (info != nullptr) {
            info->setCurrentStampmarkforFontSize(value);
        }
        setTilingSecurityInfoChoiceDict();
        myAction(value, kFontSize);
    } else if (&sender == o_.iTintBlockBetweenStep.get()) {
        recordBetweenLine(value);
    }
}

void PDETintBlockFunction2::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (&sender == o_.iTintBlockAddButton.get()) {
        aAddButton();
    } else if (&sender == o_.iTintBlockDelButton.get()) {
        aDelButton();
    } else if (&sender == o_.iTintBlockSecurityStringAddButton.get()) {
        aTintBlockSecurityStringAddButton();
    } else if (&sender == o_.iTintBlockSecurityStringDelButton.get()) {
        aTintBlockSecurityStringDelButton();
    } else if (&sender == o_.iTintBlockResetButton.get()) {
        aTintBlockReset();
    }
}

void PDETintBlockFunction2::fontMenuAction()
{
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        info->setCurrentStampmarkforFontName(uiValueFromPopupButton(*o_.iTintBlockFontMenu));
    }
    setTilingSecurityInfoChoiceDict();
    myAction(std::nullopt, {});
}

// Underline only; the frame stays.
void PDETintBlockFunction2::aTextStyle()
{
    model::PDEDataManager& settings = iTabView.dataManager();
    const bool underline = model::choiceInteger(uiValueFromPopupButton(*o_.iTintBlockTextStyle)) != 0;
    settings.setObjectForDataDict(underline ? "0" : "1", kPlain);
    settings.setObjectForDataDict(underline ? "1" : "0", kUnderline);
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        info->setCurrentStampmarkforStyleUnderLine(underline ? "1" : "0");
    }
    myAction(underline ? "4" : "0", kStyle);
}

// Marks: add, rename, delete, reset.

void PDETintBlockFunction2::aAddButton()
{
    security::PDETilingSecurityInfo* info = tiling();
    if (info == nullptr) {
        return;
    }
    model::PDEDataManager& settings = iTabView.dataManager();
    if (const std::optional<std::string> next = tiling::nextUserMarkNumber(iTabView, *info)) {
        const std::string& number = *next;
        const std::string base = settings.getLocalizedString("Trust Mark User String");
        const std::string name = info->getNextTilingSecurityName(base);
        model::SecurityInfoDefaults defaults;
        defaults.numbers = {number};
        defaults.names = {base};
        defaults.betweenLine = settings.defaultChoiceFromKeyword(kBetweenLine);
        defaults.copyResult = settings.defaultChoiceFromKeyword(kResult);
        defaults.deisity = settings.defaultChoiceFromKeyword(kDensity);
        defaults.pattern = settings.defaultChoiceFromKeyword(kPattern);
        defaults.angles = {settings.defaultChoiceFromKeyword(kAngle).value_or("")};
        defaults.size = settings.defaultChoiceFromKeyword(kTileSize);
        defaults.position = settings.defaultChoiceFromKeyword(kPosition);
        defaults.type = std::to_string(kTilingTypeText);
        defaults.isColor = colorPrinter();
        info->createSecurityInfo(defaults);
        info->setCurrentMarkNo(number);
        info->setCurrentStampmarkforMarkName(name);
        info->setCurrentStampmarkforSecurityType(std::to_string(kTilingTypeText));
        settings.setObjectForDataDict(number, kString);
    }
    setTilingSecurityInfoChoiceDict();
    myAction(std::nullopt, {});
}

void PDETintBlockFunction2::aDelButton()
{
    if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
        tiling::deleteCurrentMark(iTabView, *info, kString);
    }
    setTilingSecurityInfoChoiceDict();
    myAction(std::nullopt, {});
}

void PDETintBlockFunction2::aTintBlockReset()
{
    if (iTabView.pdeBase().openAlertPanel(kAlertReset, model::kAlertOKCancel) == model::kAlertButtonOK) {
        resetParameterForTilingSecurityInfo();
    }
}

void PDETintBlockFunction2::resetParameterForTilingSecurityInfo()
{
    security::PDETilingSecurityInfo* info = tiling();
    if (info == nullptr) {
        return;
    }
    model::PDEDataManager& settings = iTabView.dataManager();
    const auto byDefault = [&](std::string_view keyword) {
        return settings.defaultChoiceFromKeyword(keyword).value_or("");
    };
    info->setCurrentStampmarkforChangeString("0");
    info->setCurrentStampmarkforStrBlank(byDefault(kBetweenLine));
    info->setCurrentStampmarkforCopyResult(byDefault(kResult));
    info->setCurrentStampmarkforBackPattern(byDefault(kPattern));
    setTintBlockBackPatternImadge(byDefault(kPattern));
    info->setCurrentStampmarkforTileSize(byDefault(kTileSize));
    info->setCurrentStampmarkforTilingType(byDefault(kPosition));
    settings.setObjectForDataDict("0", kUnderline);
    info->setCurrentStampmarkforStyleUnderLine("0");
    settings.setObjectForDataDict("1", kPlain);
    if (const std::optional<std::string> font = model::PDEUtil::getSystemFontName()) {
        info->setCurrentStampmarkforFontName(*font);
        info->setCurrentStampmarkforFontSize(kResetFontSize);
    }
    info->setCurrentStampmarkforAngle(byDefault(kAngle));
    info->setCurrentStampmarkforDensity(byDefault(kDensity));
    info->setCurrentStampmarkforPosition(byDefault(kAlignment));
    info->setCurrentStampmarkforColor("0");
    info->setCurrentStampmarkforFrameRect({});
    setTilingSecurityInfoChoiceDict();
    myAction(std::nullopt, {});
}

// The line table.

int32_t PDETintBlockFunction2::numberOfRowsInTableView()
{
    const std::string secondLine = dataManager().localizedString(kSecondPresetLine);
    return trustStringRows(tiling::currentMarkNumber(tiling()), tiling::currentStringCount(tiling()), lineLimit(),
                           secondLine != kSecondPresetLine);
}

std::string PDETintBlockFunction2::objectValue(int32_t row)
{
    security::PDETilingSecurityInfo* info = tiling();
    if (info == nullptr) {
        return {};
    }
    if (tiling::currentMarkNumber(info) == kSecondLinePreset && row == 1) {
        return dataManager().localizedString(kSecondPresetLine);
    }
    return tiling::lineText(iTabView, *info, kString, kSecurityString, row);
}

void PDETintBlockFunction2::aSecurityStringAction(const std::string& number)
{
    security::PDETilingSecurityInfo* info = tiling();
    if (const int32_t row = selectedRow(); info != nullptr && row >= 0) {
        info->setCurrentStampmarkforTextNo(number, static_cast<size_t>(row));
    }
    setTilingSecurityInfoChoiceDict();
    myAction(std::nullopt, {});
}

void PDETintBlockFunction2::aChangeUserText()
{
    security::PDETilingSecurityInfo* info = tiling();
    const int32_t row = selectedRow();
    if (info == nullptr || row < 0 || !tiling::changeUserText(iTabView, *info, static_cast<size_t>(row))) {
        return;
    }
    setTilingSecurityInfoChoiceDict();
    myAction(std::nullopt, {});
}

void PDETintBlockFunction2::aTintBlockSecurityStringAddButton()
{
    security::PDETilingSecurityInfo* info = tiling();
    const int32_t count = tiling::currentStringCount(info);
    if (info != nullptr && count < lineLimit()) {
        const int32_t row = selectedRow();
        info->addCurrentStampmarkforTextStamp(dataManager().localizedString("Trust Mark User String"),
                                              info->getCurrentMarkNo().value_or(""), row >= 0 ? row + 1 : count);
    }
    setTilingSecurityInfoChoiceDict();
    myAction(std::nullopt, {});
}

void PDETintBlockFunction2::aTintBlockSecurityStringDelButton()
{
    security::PDETilingSecurityInfo* info = tiling();
    const int32_t row = selectedRow();
    if (info != nullptr && row >= 0) {
        if (model::choiceInteger(choice(kPosition)) == kPositionThreeLines) {
            for (size_t line = static_cast<size_t>(tiling::currentStringCount(info)); line > kThreeLines; --line) {
                info->delCurrentStampmarkforTextStamp(line - 1);
            }
        }
        if (row < tiling::currentStringCount(info)) {
            info->delCurrentStampmarkforTextStamp(static_cast<size_t>(row));
        }
        o_.iTintBlockSecurityStringTable->setSelection({});
    }
    setTilingSecurityInfoChoiceDict();
    myAction(std::nullopt, {});
}

// The mark menu and refreshing.

void PDETintBlockFunction2::setUserStampMarkItem()
{
    o_.iTintBlockString->setItems(
        tiling::markMenuItems(iTabView, tiling(), kString, trustMenuCommands(), "Trust Mark_"));
}

void PDETintBlockFunction2::validateTrustMarkAlignment()
{
    model::PDEDataManager& settings = iTabView.dataManager();
    if (!settings.isColorModeSetting() && choice(kAlignment) == "2") {
        const std::string fallback = settings.defaultChoiceFromKeyword(kAlignment).value_or("");
        settings.setObjectForDataDict(fallback, kAlignment);
        if (security::PDETilingSecurityInfo* info = tiling(); info != nullptr) {
            info->setCurrentStampmarkforPosition(fallback);
        }
    }
}

int32_t PDETintBlockFunction2::updateUI()
{
    model::PDEDataManager& settings = iTabView.dataManager();
    security::PDETilingSecurityInfo* info = tiling();
    setUserStampMarkItem();
    constraintCheckBox(*o_.iTintBlockMode, kSwitch);
    setUIValueToCheckBox(*o_.iTintBlockMode, settings.choiceFromKeyword(kSwitch));
    setUIValueToPopupButton(*o_.iTintBlockString, settings.choiceFromKeyword(kString));
    setUIValueToPopupButton(*o_.iTintBlockColor, settings.choiceFromKeyword(kColor));
    showDensity();
    const std::string angle = info != nullptr ? info->getCurrentStampmarkforAngle().value_or("0") : "0";
    o_.iTintBlockRotateAngleStep->setValue(static_cast<int>(model::choiceInteger(angle)));
    if (!textInput) {
        o_.iTintBlockRotateAngleText->setStringValue(std::to_string(model::choiceInteger(angle)));
    }
    const Choice size = info != nullptr ? info->getCurrentStampmarkforFontSize() : std::nullopt;
    setUIValueToEditText(*o_.iTintBlockFontSizeText, size);
    o_.iTintBlockFontSizeStep->setValue(static_cast<int>(model::choiceInteger(size.value_or("0"))));
    showMarkFont();
    validateTextOrderChange();
    constraintCheckBox(*o_.iTintBlockTextOrderChange, kOrderChange);
    setUIValueToCheckBox(*o_.iTintBlockTextOrderChange, settings.choiceFromKeyword(kOrderChange));
    constraintPopupButton(*o_.iTintBlockPositionList, kPosition);
    setUIValueToPopupButton(*o_.iTintBlockPositionList, settings.choiceFromKeyword(kPosition));
    showBetweenLine();
    validateTrustMarkAlignment();
    setupPopupButtonRange(*o_.iTintBlockAlignment, kAlignment);
    setUIValueToPopupButton(*o_.iTintBlockAlignment, settings.choiceFromKeyword(kAlignment));
    for (const auto& [popup, keyword] :
         {std::pair{o_.iTintBlockSizeList.get(), kTileSize}, std::pair{o_.iTintBlockBackPatternList.get(), kPattern},
          std::pair{o_.iTintBlockResultList.get(), kResult}}) {
        constraintPopupButton(*popup, keyword);
        setUIValueToPopupButton(*popup, settings.choiceFromKeyword(keyword));
    }
    setTintBlockBackPatternImadge(choice(kPattern));
    setUIValueToPopupButton(*o_.iTintBlockTextStyle, settings.choiceFromKeyword(kStyle));
    updateTrustMarkColor();
    reloadTable();
    setTilingSecurityInfoChoiceDict();
    return 0;
}

void PDETintBlockFunction2::updateTrustMarkColor()
{
    security::PDETilingSecurityInfo* info = tiling();
    TilingMarkState state;
    state.on = markOn();
    state.securityType = tiling::currentSecurityType(info);
    state.markNumber = tiling::currentMarkNumber(info);
    state.stringCount = tiling::currentStringCount(info);
    state.colorPrinter = colorPrinter();
    state.colorMode = choice(kColorMode) == "1";
    state.printerShared = choice(kPrinterSharing) == "1";
    state.from107 = tiling::from107();
    const TilingEnabling e = tilingTrustEnabling(state, static_cast<int32_t>(model::choiceInteger(choice(kPosition))));
    const auto enable = [](std::initializer_list<ui::View*> views, bool on) {
        for (ui::View* view : views) {
            view->setEnabled(on);
        }
    };
    enable({o_.iTintBlockColor.get(), o_.iTintBlockColorTitle.get()}, e.colour);
    o_.iTintBlockColor->setHidden(!e.colourShown);
    o_.iTintBlockColorTitle->setHidden(!e.colourShown);
    const model::TabrixAccess* depend = iTabView.dataManager().dependAccess();
    const bool numeric = depend == nullptr || depend->getSecurityNumericalSetSupport() != 0;
    for (ui::View* view : std::initializer_list<ui::View*>{
             &o_.iTintBlockDensityText->view(), o_.iTintBlockDensityStep.get(), &o_.iTintBlockBetweenText->view(),
             o_.iTintBlockBetweenStep.get(), o_.iTintBlockFontSizeTitle.get(), &o_.iTintBlockFontSizeText->view(),
             o_.iTintBlockFontSizeStep.get()}) {
        view->setHidden(!numeric);
    }
    enable({o_.iTintBlockAlignment.get(),        o_.iTintBlockAlignmentTitle.get(),
            o_.iTintBlockString.get(),           o_.iTintBlockStringTitle.get(),
            o_.iTintBlockDensityTitle.get(),     &o_.iTintBlockDensityText->view(),
            o_.iTintBlockDensityStep.get(),      o_.iTintBlockDensitySlider.get(),
            o_.iTintBlockDensityMinTitle.get(),  o_.iTintBlockDensityMaxTitle.get(),
            o_.iTintBlockRotateAngleTitle.get(), &o_.iTintBlockRotateAngleText->view(),
            o_.iTintBlockRotateAngleStep.get(),  o_.iTintBlockAddButton.get(),
            o_.iTintBlockFontMenu.get(),         o_.iTintBlockFontMenuTitle.get(),
            o_.iTintBlockTextStyle.get(),        o_.iTintBlockTextStyleTitle.get(),
            o_.iTintBlockPositionList.get(),     o_.iTintBlockPositionTitle.get(),
            o_.iTintBlockBackPatternList.get(),  o_.iTintBlockBackPatternTitle.get(),
            o_.iTintBlockBackPatternImage.get(), o_.iTintBlockBackPatternButton.get(),
            o_.iTintBlockResultList.get(),       o_.iTintBlockResultTitle.get(),
            o_.iTintBlockBetweenTitle.get(),     &o_.iTintBlockBetweenText->view(),
            o_.iTintBlockBetweenStep.get(),      o_.iTintBlockBetweenSlider.get(),
            o_.iTintBlockBetweenMinTitle.get(),  o_.iTintBlockBetweenMaxTitle.get(),
            o_.iTintBlockFontSizeTitle.get(),    &o_.iTintBlockFontSizeText->view(),
            o_.iTintBlockFontSizeStep.get(),     o_.iTintBlockResetButton.get()},
           e.common);
    enable({o_.iTintBlockSizeList.get(), o_.iTintBlockSizeTitle.get()}, e.common && e.tileSize);
    enable({o_.iTintBlockTextOrderChange.get()}, e.orderChange);
    if (!e.modeSwitch) {
        o_.iTintBlockMode->setEnabled(false);
    }
    enable({o_.iTintBlockDelButton.get()}, e.deleteButton);
    enable({o_.iTintBlockSecurityStringTable.get(), o_.iTintBlockSecurityStringTitle.get()}, e.table);
    enable({o_.iTintBlockSecurityStringAddButton.get()}, e.addLine);
    enable({o_.iTintBlockSecurityStringDelButton.get()}, e.deleteLine);
}

panes::LayoutFunction tintBlockFunction2Layout()
{
    return [](ui::ViewFactory& views, panes::PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        auto* pane = dynamic_cast<PDETintBlockFunction2*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        PDETintBlockFunction2::Outlets& o = pane->outlets();
        panes::PaneChoices& choices = pane->dataManager();
        const tiling::LayoutKit kit(views, choices, pane->buttonListener());
        const auto popup = [&](const char* name) { return views.popup(name, pane->popupListener()); };
        o.iTintBlockMode = views.checkBox("TintBlockMode", pane->checkBoxListener());
        o.iTintBlockMode->setTitle(kit.title(kSwitch));
        o.iTintBlockStringTitle = kit.keywordLabel("TintBlockStringTitle", kString);
        o.iTintBlockString = popup("TintBlockString");
        o.iTintBlockAddButton = kit.button("TintBlockAddButton", choices.localizedString("Trust Mark_905"));
        o.iTintBlockDelButton = kit.button("TintBlockDelButton", choices.localizedString("Trust Mark_903"));
        o.iTintBlockColorTitle = kit.keywordLabel("TintBlockColorTitle", kColor);
        o.iTintBlockColor = popup("TintBlockColor");
        o.iTintBlockAlignmentTitle = kit.keywordLabel("TintBlockAlignmentTitle", kAlignment);
        o.iTintBlockAlignment = popup("TintBlockAlignment");
        o.iTintBlockDensityTitle = kit.keywordLabel("TintBlockDensityTitle", kDensity);
        o.iTintBlockDensityMinTitle = kit.label("TintBlockDensityMinTitle", "");
        o.iTintBlockDensitySlider = views.slider("TintBlockDensitySlider", pane->sliderListener());
        o.iTintBlockDensityMaxTitle = kit.label("TintBlockDensityMaxTitle", "");
        o.iTintBlockDensityText = kit.field("TintBlockDensityText", [pane] { pane->aTintBlockDensityText(); });
        o.iTintBlockDensityStep = views.stepper("TintBlockDensityStep", pane->stepperListener());
        o.iTintBlockRotateAngleTitle = kit.keywordLabel("TintBlockRotateAngleTitle", kAngle);
        o.iTintBlockRotateAngleText =
            kit.field("TintBlockRotateAngleText", [pane] { pane->aTintBlockRotateAngleText(); });
        o.iTintBlockRotateAngleStep = views.stepper("TintBlockRotateAngleStep", pane->stepperListener());
        o.iTintBlockFontSizeTitle = kit.keywordLabel("TintBlockFontSizeTitle", kFontSize);
        o.iTintBlockFontSizeText = kit.field("TintBlockFontSizeText", [pane] { pane->aTintBlockFontSizeText(); });
        o.iTintBlockFontSizeStep = views.stepper("TintBlockFontSizeStep", pane->stepperListener());
        o.iTintBlockFontMenuTitle = kit.label("TintBlockFontMenuTitle", choices.localizedString("Stamp Font") + ":");
        o.iTintBlockFontMenu = popup("TintBlockFontMenu");
        o.iTintBlockTextStyleTitle = kit.keywordLabel("TintBlockTextStyleTitle", kStyle);
        o.iTintBlockTextStyle = popup("TintBlockTextStyle");
        o.iTintBlockSecurityStringTitle = kit.keywordLabel("TintBlockSecurityStringTitle", kSecurityString);
        o.iTintBlockSecurityStringTable = views.tableView("TintBlockSecurityStringTable", pane->tableListener());
        o.iTintBlockSecurityStringTable->setColumns({{std::string(kPopupColumn), "", 0, true, false, true}});
        o.iTintBlockSecurityStringAddButton = kit.button("TintBlockSecurityStringAddButton", "+");
        o.iTintBlockSecurityStringDelButton = kit.button("TintBlockSecurityStringDelButton", "-");
        o.iTintBlockTextOrderChange = views.checkBox("TintBlockTextOrderChange", pane->checkBoxListener());
        o.iTintBlockTextOrderChange->setTitle(kit.title(kOrderChange));
        o.iTintBlockPositionTitle = kit.keywordLabel("TintBlockPositionTitle", kPosition);
        o.iTintBlockPositionList = popup("TintBlockPositionList");
        o.iTintBlockSizeTitle = kit.keywordLabel("TintBlockSizeTitle", kTileSize);
        o.iTintBlockSizeList = popup("TintBlockSizeList");
        o.iTintBlockBackPatternTitle = kit.keywordLabel("TintBlockBackPatternTitle", kPattern);
        o.iTintBlockBackPatternList = popup("TintBlockBackPatternList");
        o.iTintBlockBackPatternImage = views.imageView("TintBlockBackPatternImage");
        o.iTintBlockBackPatternButton = kit.button("TintBlockBackPatternButton", "");
        o.iTintBlockBackPatternButton->setHidden(true);  // its action does nothing
        o.iTintBlockResultTitle = kit.keywordLabel("TintBlockResultTitle", kResult);
        o.iTintBlockResultList = popup("TintBlockResultList");
        o.iTintBlockBetweenTitle = kit.keywordLabel("TintBlockBetweenTitle", kBetweenLine);
        o.iTintBlockBetweenMinTitle = kit.label("TintBlockBetweenMinTitle", "");
        o.iTintBlockBetweenSlider = views.slider("TintBlockBetweenSlider", pane->sliderListener());
        o.iTintBlockBetweenMaxTitle = kit.label("TintBlockBetweenMaxTitle", "");
        o.iTintBlockBetweenText = kit.field("TintBlockBetweenText", [pane] { pane->aTintBlockBetweenText(); });
        o.iTintBlockBetweenStep = views.stepper("TintBlockBetweenStep", pane->stepperListener());
        o.iTintBlockResetButton = kit.button("TintBlockResetButton", choices.localizedString("Stamp Reset"));

        auto view = views.box("PDETintBlockFunction2", ui::BoxStyle::Plain);
        // One control per line, so that the pane is no wider than the
        // dialog's other panes.
        view->setContent(ui::column({
            ui::row({o.iTintBlockMode, ui::stretch()}),
            ui::grid(2,
                     {o.iTintBlockStringTitle, o.iTintBlockString, ui::stretch(),
                      ui::row({o.iTintBlockAddButton, o.iTintBlockDelButton}), o.iTintBlockColorTitle,
                      o.iTintBlockColor, o.iTintBlockAlignmentTitle, o.iTintBlockAlignment, o.iTintBlockDensityTitle,
                      ui::row({o.iTintBlockDensityMinTitle, o.iTintBlockDensitySlider, o.iTintBlockDensityMaxTitle,
                               ui::LayoutItem(o.iTintBlockDensityText->view()), o.iTintBlockDensityStep}),
                      o.iTintBlockRotateAngleTitle,
                      kit.number(o.iTintBlockRotateAngleText, o.iTintBlockRotateAngleStep), o.iTintBlockFontSizeTitle,
                      kit.number(o.iTintBlockFontSizeText, o.iTintBlockFontSizeStep), o.iTintBlockFontMenuTitle,
                      o.iTintBlockFontMenu, o.iTintBlockTextStyleTitle, o.iTintBlockTextStyle}),
            o.iTintBlockSecurityStringTitle,
            o.iTintBlockSecurityStringTable,
            ui::row({o.iTintBlockSecurityStringAddButton, o.iTintBlockSecurityStringDelButton,
                     o.iTintBlockTextOrderChange}),
            ui::grid(
                2, {o.iTintBlockPositionTitle, o.iTintBlockPositionList, o.iTintBlockSizeTitle, o.iTintBlockSizeList,
                    o.iTintBlockBackPatternTitle,
                    ui::row({o.iTintBlockBackPatternList, o.iTintBlockBackPatternImage, o.iTintBlockBackPatternButton}),
                    o.iTintBlockResultTitle, o.iTintBlockResultList, o.iTintBlockBetweenTitle,
                    ui::row({o.iTintBlockBetweenMinTitle, o.iTintBlockBetweenSlider, o.iTintBlockBetweenMaxTitle,
                             ui::LayoutItem(o.iTintBlockBetweenText->view()), o.iTintBlockBetweenStep})}),
            ui::row({ui::stretch(), o.iTintBlockResetButton}),
            ui::stretch(),
        }));
        return view;
    };
}

}  // namespace dialog::markpanes
