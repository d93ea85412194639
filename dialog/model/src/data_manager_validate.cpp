// PDEDataManager: validation of a candidate choice against the model, its
// installed options and the other settings, with the paper checks it uses.

#include <algorithm>
#include <unordered_map>

#include "data_manager_keywords.h"
#include "dialog/model/data_manager.h"

namespace dialog::model {

using namespace keyword;

namespace {

constexpr int32_t kAlertLongPaper = 8064;
constexpr int32_t kAlertFaceUpForPaperSize = 8075;
constexpr int32_t kAlertLongPaperTrustMark = 8109;
constexpr int32_t kAlertLongPaperFeeder = 8115;
constexpr int32_t kAlertCustomPaperFeeder = 8129;
constexpr int32_t kAlertPaperTypeFeeder = 8130;
// Numeric form of the custom size; validateStacker compares the same value as the text "-1".
constexpr int64_t kCustomPaperSize = -1;
// Mark numbers above 30 pass without a look at the model's list. 30 itself must be listed.
constexpr int64_t kAlwaysAcceptedMark = 30;

// Keywords with the same check share one rule. A new rule needs a case in dataValidateCheck and a
// row in rules(); without the case, it would fall through to plain acceptance.
enum class Rule {
    PaperSize,
    PaperSource,
    PaperType,
    Stacker,
    OutputDirection,
    Shift,
    MailBinNo,
    DotCorrection,
    TextPrintedBlack,
    CharacterClear,
    MXTech,
    ColorMode,
    PrintingMode,
    PresetColor,
    InList,
    ManualFeed,
    Continuous,
    Mirror,
    ModeMono,
    ImageQuality,
    ImageCorrection,
    LightDarkness,
    ColorCorrection,
    S04Tuning,
    WebSmoothing,
    LUTOutRate,
    Offset,
    AutoDiscrim,
    PaperSizeFree,
    SkipBlankPage,
    AddCoatMode,
    AutoContinue,
    MemoryProtect,
    StapleSwitch,
    StaplePos,
    ColourInList,
    MonoPriority,
    Refuse,
    Duplex,
    BindingMargin,
    BookletSwitch,
    ReserveJobSwitch,
    ReserveJobMode,
    TrustMarkSwitch,
    MarkNumber,
    TrustMarkAlignment,
    TilingOnly,
    PasswordPrint,
    SecurityOn,
    StampColor,
};

// Built on the first call and then shared. The keys are views of string literals, so they stay
// valid for the whole run. A keyword in the settings order without a row here is accepted
// unchecked.
const std::unordered_map<std::string_view, Rule>& rules()
{
    static const std::unordered_map<std::string_view, Rule> table = {
        {"KlxpagePaperSizeCode", Rule::PaperSize},
        {"KlxpagePaperSource", Rule::PaperSource},
        {"KlxpagePaperType", Rule::PaperType},
        {"KlxpageStacker", Rule::Stacker},
        {"KlxpageOutputDirection", Rule::OutputDirection},
        {"KlxpageShift", Rule::Shift},
        {"KlxpageMailBinNo", Rule::MailBinNo},
        {"KlxpageDotCorrection", Rule::DotCorrection},
        {"KlxpageTextPrintedBlack", Rule::TextPrintedBlack},
        {"KlxpageCharacterClear", Rule::CharacterClear},
        {"KlxpageMXTech", Rule::MXTech},
        {"KlxpageColorMode", Rule::ColorMode},
        {"KlxpagePrintingMode", Rule::PrintingMode},
        {"KlxpagePresetColor", Rule::PresetColor},
        {"KlxpageResolution", Rule::InList},
        {"KlxpageScreen", Rule::InList},
        {"KlxpageManualFeed", Rule::ManualFeed},
        {"KlxpageContinuous", Rule::Continuous},
        {"KlxpageMirror", Rule::Mirror},
        {"KlxpageModeMono", Rule::ModeMono},
        {"KlxpageImageQuality", Rule::ImageQuality},
        {"KlxpageImageCorrection", Rule::ImageCorrection},
        {"KlxpageLightDarkness", Rule::LightDarkness},
        {"KlxpageColorCorrection", Rule::ColorCorrection},
        {"KlxpageMatchingMethod", Rule::S04Tuning},
        {"KlxpageChroma", Rule::S04Tuning},
        {"KlxpageCyan", Rule::S04Tuning},
        {"KlxpageMagenta", Rule::S04Tuning},
        {"KlxpageYellow", Rule::S04Tuning},
        {"KlxpageWebSmoothingMode", Rule::WebSmoothing},
        {"KlxpageLUTOutRate", Rule::LUTOutRate},
        {"KlxpageQWDTone", Rule::InList},
        {"KlxpageQWDEffectChoice", Rule::InList},
        {"KlxpageQWDEffectLevel", Rule::InList},
        {"KlxpageFTopOffset", Rule::Offset},
        {"KlxpageFLeftOffset", Rule::Offset},
        {"KlxpageBTopOffset", Rule::Offset},
        {"KlxpageBLeftOffset", Rule::Offset},
        {"KlxpageAutoDiscrim", Rule::AutoDiscrim},
        {"KlxpagePaperSizeFree", Rule::PaperSizeFree},
        {"KlxpageSkipBlankPage", Rule::SkipBlankPage},
        {"KlxpageAddCoatMode", Rule::AddCoatMode},
        {"KlxpageAutoContinue", Rule::AutoContinue},
        {"KlxpageMemoryProtect", Rule::MemoryProtect},
        {"KlxpageStapleSwitch", Rule::StapleSwitch},
        {"KlxpageStaplePos", Rule::StaplePos},
        {"KlxpageDataComressForm", Rule::ColourInList},
        {"KlxpageLuminosityConv", Rule::ColourInList},
        {"KlxpageMonoPriority", Rule::MonoPriority},
        {"KlxpageFlyingStart", Rule::Refuse},
        {"KlxpageDuplex", Rule::Duplex},
        {"KlxpageDuplicateForeWidth", Rule::BindingMargin},
        {"KlxpageDuplicateBackWidth", Rule::BindingMargin},
        {"KlxpageBookletSwitch", Rule::BookletSwitch},
        {"KlxpageReserveJobSwitch", Rule::ReserveJobSwitch},
        {"KlxpageReserveJobMode", Rule::ReserveJobMode},
        {"KlxpageTrustMarkSwitch", Rule::TrustMarkSwitch},
        {"KlxpageTrustMarkString", Rule::MarkNumber},
        {"KlxpageTrustMarkColor", Rule::InList},
        {"KlxpageTrustMarkAlignment", Rule::TrustMarkAlignment},
        {"KlxpageTrustMarkTextName", Rule::TilingOnly},
        {"KlxpageTrustMarkFile", Rule::TilingOnly},
        {"KlxpageTrustMarkTextString", Rule::TilingOnly},
        {"KlxpageTrustMarkOrderChange", Rule::TilingOnly},
        {"KlxpageTrustMarkPosition", Rule::TilingOnly},
        {"KlxpageTrustMarkTileSize", Rule::TilingOnly},
        {"KlxpageTrustMarkRotateAngle", Rule::TilingOnly},
        {"KlxpageTrustMarkMouseRotate", Rule::TilingOnly},
        {"KlxpageTrustMarkOriginX", Rule::TilingOnly},
        {"KlxpageTrustMarkOriginY", Rule::TilingOnly},
        {"KlxpageTrustMarkSizeWidth", Rule::TilingOnly},
        {"KlxpageTrustMarkSizeHeight", Rule::TilingOnly},
        {"KlxpageTrustMarkBackPatternName", Rule::TilingOnly},
        {"KlxpageTrustMarkDensity", Rule::TilingOnly},
        {"KlxpageTrustMarkCopyResult", Rule::TilingOnly},
        {"KlxpageTrustMarkTextStyle", Rule::TilingOnly},
        {"_TrustMarkTextStylePlain", Rule::TilingOnly},
        {"_TrustMarkTextStyleBoldy", Rule::TilingOnly},
        {"_TrustMarkTextStyleItaric", Rule::TilingOnly},
        {"_TrustMarkTextStyleUnderliney", Rule::TilingOnly},
        {"_TrustMarkTextStyleRect", Rule::TilingOnly},
        {"_TrustMarkTextStyleRRect", Rule::TilingOnly},
        {"KlxpageTrustMarkTextFontSize", Rule::TilingOnly},
        {"KlxpageTrustMarkBetweenLine", Rule::TilingOnly},
        {"KlxpagePasswordPrint", Rule::PasswordPrint},
        {"KlxpageStampMarkSwitch", Rule::SecurityOn},
        {"KlxpageStampMarkNo", Rule::MarkNumber},
        {"KlxpageStampColor", Rule::StampColor},
        {"KlxpageStampDensity", Rule::InList},
        {"KlxpageStampOrderChange", Rule::TilingOnly},
        {"KlxpageStampPosition", Rule::TilingOnly},
        {"KlxpageStampBetweenLine", Rule::TilingOnly},
        {"KlxpagePrintHeader", Rule::SecurityOn},
        {"KlxpageHeaderLeft", Rule::InList},
        {"KlxpageHeaderCenter", Rule::InList},
        {"KlxpageHeaderRight", Rule::InList},
        {"KlxpageFooterLeft", Rule::InList},
        {"KlxpageFooterCenter", Rule::InList},
        {"KlxpageFooterRight", Rule::InList},
    };
    return table;
}

// Several validators dereference the candidate once this returns true, so an absent item must not
// count as held.
bool holds(const std::vector<std::string>& list, std::optional<std::string_view> item)
{
    return PDEUtil::isCheckItemFromArray(&list, item);
}

}  // namespace

// Adds the cassette numbers skipped between two listed ones. With a lowest fill of 3, the list 1,
// 3, 6 becomes 1, 3, 4, 5, 6. With a lowest fill of 5 nothing is added, because the run starts at
// 3.
std::vector<std::string> fillCassetteGaps(const std::vector<std::string>& cassettes, int32_t lowestFill)
{
    std::vector<std::string> filled;
    std::optional<int64_t> previous;
    for (const std::string& entry : cassettes) {
        const int64_t value = choiceInteger(entry);
        if (value >= 3 && value <= 7) {
            // Only upward runs are filled: a later cassette below an earlier
            // one leaves nothing to fill.
            if (previous && *previous >= lowestFill) {
                for (int64_t p = *previous; p + 1 < value; ++p) {
                    filled.push_back(std::to_string(p + 1));
                }
            }
            // Entries outside 3 to 7 are copied but not remembered, so they do not break a run: 3,
            // 18, 5 becomes 3, 18, 4, 5.
            previous = value;
        }
        filled.push_back(entry);
    }
    return filled;
}

// Returns the value to use for a keyword: the candidate, a default, or in a few cases a fixed
// choice. A keyword outside the settings order gives nothing. Several rules also store other
// settings, so the call can change iDataDict even when the candidate is accepted.
std::optional<std::string> PDEDataManager::dataValidateCheck(std::optional<std::string_view> choice,
                                                             std::string_view keyword)
{
    if (!inOrder(keyword)) {
        return std::nullopt;
    }
    const auto found = rules().find(keyword);
    // Accepting an absent candidate means taking the default, which lets tabrixDataSynchronize
    // fill gaps by validating nothing.
    const auto accept = [&]() -> std::optional<std::string> {
        return choice ? std::optional<std::string>(std::string(*choice)) : getDefaultData(keyword);
    };
    if (found == rules().end()) {
        return accept();
    }
    const auto refuse = [&]() { return getDefaultData(keyword); };
    const auto acceptIf = [&](bool ok) { return ok ? accept() : refuse(); };
    const auto inList = [&]() {
        // A keyword for which the model supplies no list is checked against an empty one, so its
        // candidates are refused.
        return holds(getDependParamData(keyword).value_or(std::vector<std::string>{}), choice);
    };
    const int64_t v = choiceInteger(choice);
    const TabrixAccess& model = *iDependAccess;

    switch (found->second) {
    case Rule::PaperSize:
        return validatePaperSize(choice, keyword);
    case Rule::PaperSource:
        return validatePaperSource(choice, keyword);
    case Rule::PaperType:
        return validatePaperType(choice, keyword);
    case Rule::Stacker:
        return validateStacker(choice, keyword);
    case Rule::OutputDirection:
        if (v > 0 && model.getCollateSeparateMode() == 0) {
            setObjectForDataDict("0", kOutputDirection);
        }
        // Direction 3 needs collated output once there is more than one copy: with two uncollated
        // copies it is refused, with a single copy it passes.
        return acceptIf(v != 3 || integerOf(kCollated) != 0 || integerOf(kCopies) <= 1);
    case Rule::Shift:
        // The pattern used by many rules below: the model's support matters for the value 1, and
        // other values pass without it.
        return acceptIf(v != 1 || model.getShiftPrintSupport() != 0);
    case Rule::MailBinNo:
        if (!holds(dataRangeArrayFromKeyword(keyword), choice)) {
            return refuse();
        }
        // A listed bin still has to fit the hardware. Without output trays, 0 and below pass and a
        // numbered bin is refused.
        return acceptIf(model.getOutputTrayCount() != 0 || v <= 0);
    case Rule::DotCorrection:
        return acceptIf(model.getDotCorrectionDrvSupport() != 0 || v <= 0);
    case Rule::TextPrintedBlack:
        return acceptIf(model.getTextPrintedBlackSupport() != 0 || v <= 0);
    case Rule::CharacterClear:
        return acceptIf(!model.getCharacterClearList().empty() || v <= 0);
    case Rule::MXTech:
        return acceptIf(v != 1 || model.getMXTUnsupport() == 0);
    case Rule::ColorMode:
        return acceptIf(v != 1 || (model.getColorPrinter() && getInstallableColorMonoMode() != 0));
    case Rule::PrintingMode: {
        if (!inList()) {
            return refuse();
        }
        const int32_t driverLevel =
            isColorModeSetting() ? model.getDriverPageSupportLevel() : model.getDriverPageSupportLevelMonochrome();
        // Being listed is not enough: 2, 3 and 4 each need their own support level, and other
        // values are refused. The level for 2 depends on whether colour mode is set.
        return acceptIf((v == 4 && model.getCMXSupportLevel() != 0) ||
                        (v == 3 && model.getPrinterPageSupportLevel() != 0) || (v == 2 && driverLevel != 0));
    }
    case Rule::PresetColor:
        // Called for its effect on the stored kPresetColor; the outcome does not decide whether
        // the candidate is accepted.
        presetSettingReflection(keyword);
        return accept();
    case Rule::InList:
        return acceptIf(inList());
    case Rule::ManualFeed:
        if (v != 1) {
            return accept();
        }
        if (model.getManualFeedSupport() == 0) {
            return refuse();
        }
        if (model.getDuplexSupport() == 0 || integerOf(kDuplex) != 1) {
            return accept();
        }
        // Manual feed clashes with duplex done by hand. validateDuplex refuses the same pair from
        // the other side, so the two must stay in step.
        return acceptIf(!isManualDuplexMode());
    case Rule::Continuous:
        return acceptIf(v != 1 || integerOf(kManualFeed) != 0);
    case Rule::Mirror:
        return acceptIf(v != 1 || model.getMirrorSupport() != 0);
    case Rule::ModeMono:
        // The reverse of the MemoryProtect rule: mode 3 is refused on the models where memory
        // protection can be switched on.
        return acceptIf(v != 3 || model.getAvoidMemorySupport() == 0);
    case Rule::ImageQuality:
        return acceptIf(v >= 1 && v <= 3);
    case Rule::ImageCorrection:
        // Resolution 3 together with kModeMono 2 narrows the range to 1 and 2; otherwise 1 to 4 is
        // valid. The result depends on the stored resolution, so that must be up to date first.
        if (integerOf(kResolution) == 3 && integerOf(kModeMono) == 2) {
            return acceptIf(v == 1 || v == 2);
        }
        return acceptIf(v >= 1 && v <= 4);
    case Rule::LightDarkness:
        return acceptIf(v >= 1 && v <= 5);
    case Rule::ColorCorrection:
        return validateColorCorrection(choice, keyword);
    case Rule::S04Tuning:
        // On an S04 printer outside colour mode the tuning reset runs as well as the refusal, so
        // checking one of the five keywords under this rule reaches beyond that keyword.
        if (model.getS04Printer() != 0 && !isColorModeSetting()) {
            resetS04ColorTuning();
            return refuse();
        }
        return accept();
    case Rule::WebSmoothing:
        return acceptIf(v != 1 || model.isWebSmoothingMode());
    case Rule::LUTOutRate:
        return acceptIf(inList() && model.getLUTOutRateSupportMode() != 0);
    case Rule::Offset: {
        // Tenths of a millimetre against the model's whole millimetres.
        const int64_t millimetres = v / 10;
        return acceptIf(millimetres >= model.getOffsetMin() && millimetres <= model.getOffsetMax());
    }
    case Rule::AutoDiscrim:
        return acceptIf(v != 1 || model.get2PassSupportLevel() != 0);
    case Rule::PaperSizeFree:
        return acceptIf(v != 1 || model.getPaperSizeCheckUnsupport() == 0);
    case Rule::SkipBlankPage:
        // On host-based models both values need the two supports, the off value included; other
        // models accept the candidate as it is.
        if (model.getHostbasedPrinter() == 0) {
            return accept();
        }
        return acceptIf(model.getSkipBlankPage() != 0 && model.get2PassSupportLevel() > 0);
    case Rule::AddCoatMode:
        return acceptIf(v != 1 || model.getAdditionPaperType() != 0);
    case Rule::AutoContinue:
        return acceptIf(v != 1 || model.getAutoContinueUnsupport() == 0);
    case Rule::MemoryProtect:
        return acceptIf(v != 1 || model.getAvoidMemorySupport() != 0);
    case Rule::StapleSwitch:
        return acceptIf(v != 1 || (model.getFinisherSupport() != 0 && getInstallableFinisherMode() == 2));
    case Rule::StaplePos:
        // With stapling off, a nonzero position becomes "0" itself, not the model's default.
        if (v != 0 && choiceIs(kStapleSwitch, "0")) {
            return std::string("0");
        }
        return accept();
    case Rule::ColourInList:
        // The list applies in colour mode on a colour printer. Elsewhere the candidate is kept as
        // it stands.
        if (isColorModeSetting() && model.getColorPrinter()) {
            return acceptIf(inList());
        }
        return accept();
    case Rule::MonoPriority:
        return acceptIf(v != 1 || (model.getMonochromePriority() != 0 && integerOf(kAutoDiscrim) != 0));
    case Rule::Refuse:
        return refuse();
    case Rule::Duplex:
        return validateDuplex(choice, keyword);
    case Rule::BindingMargin:
        // Both limits are valid values. A margin outside them is replaced by the default, not
        // moved to the nearest limit.
        return acceptIf(v >= model.getDuplexOffsetMin() && v <= model.getDuplexOffsetMax());
    case Rule::BookletSwitch:
        if (v != 1) {
            return accept();
        }
        // Several uncollated copies rule out a booklet. One uncollated copy is fine, as are
        // several collated ones.
        return acceptIf(model.getBookletSupport() != 0 && !(integerOf(kCollated) == 0 && integerOf(kCopies) > 1));
    case Rule::ReserveJobSwitch: {
        if (v != 1) {
            return accept();
        }
        const auto empty = [this](std::string_view k) { return choiceFromKeyword(k).value_or("").empty(); };
        // Switching on needs at least one of the user name, job name and password filled in,
        // before the storage and the model's support are considered.
        if (empty(kReserveJobUserName) && empty(kReserveJobJobName) && empty(kReserveJobJobPass)) {
            return refuse();
        }
        return acceptIf(getInstallableHDDRAM() && model.getReserveJobSupport() != 0);
    }
    case Rule::ReserveJobMode:
        // Mode 3 on a RAM disk without a hard disk unit is refused, and the reserve job switch is
        // turned off with it.
        if (v == 3 && !getInstallableHDDUnit() && getInstallableRAMDisk()) {
            setObjectForDataDict("0", kReserveJobSwitch);
            return refuse();
        }
        return accept();
    case Rule::TrustMarkSwitch:
        return acceptIf(v != 1 || model.getSecurityMode() == 1);
    case Rule::MarkNumber:
        return acceptIf(v > kAlwaysAcceptedMark || inList());
    case Rule::TrustMarkAlignment:
        // Alignment 2 is limited to colour mode, even where the list contains it.
        return acceptIf(inList() && (isColorModeSetting() || v != 2));
    case Rule::TilingOnly:
        // The candidate itself is not examined: outside tiling mode these keywords fall back to
        // their default.
        return acceptIf(isTilingMode());
    case Rule::PasswordPrint: {
        const bool noted = v != 1 || model.getSecurityMode() == 1;
        // For the names the mere presence of the keyword counts, even with empty text, while the
        // password must be non-empty. One of them is needed for the off value too; otherwise the
        // default is returned.
        const bool named = iDataDict.contains(kPasswordUserName) || iDataDict.contains(kPasswordJobName);
        const bool password = !choiceFromKeyword(kPasswordPass).value_or("").empty();
        return acceptIf((named || password) && noted);
    }
    case Rule::SecurityOn:
        return acceptIf(v != 1 || model.getSecurityMode() > 0);
    case Rule::StampColor:
        if (inList()) {
            return accept();
        }
        // On a monochrome printer the stored colour is reset as well, so an unlisted colour does
        // not remain in the settings while the caller receives the default.
        if (!model.getColorPrinter()) {
            setObjectForDataDict(defaultChoiceFromKeyword(keyword), keyword);
        }
        return refuse();
    }
    // Each case above returns, so this line serves a value outside the listed rules.
    return accept();
}

// Checks a paper size and brings resolution, stacker, paper type and source into line with it. The
// corrections are stored along the way, and they stay even if the size is refused in the end.
std::optional<std::string> PDEDataManager::validatePaperSize(std::optional<std::string_view> size,
                                                             std::string_view keyword)
{
    const TabrixAccess& model = *iDependAccess;
    const std::vector<std::string> edgeFeed = model.getSeparateModeSEFDefaultPaperSizeList();
    if (!edgeFeed.empty()) {
        // Looks at the size already stored, not the candidate. The flag makes direction "2" a
        // one-time change on reaching such a size, so a different direction picked afterwards is
        // not overwritten by the next check. Moving to a size outside the list clears the flag.
        if (holds(edgeFeed, choiceFromKeyword(kPaperSizeCode))) {
            if (!isChangeDefaultOutputDirection) {
                setObjectForDataDict("2", kOutputDirection);
            }
            isChangeDefaultOutputDirection = true;
        } else {
            isChangeDefaultOutputDirection = false;
        }
    }
    // An unlisted size leaves here, before resolution, stacker, type or source are touched. Past
    // this point the size has a value, which the dereference at the end depends on.
    if (!holds(getDependParamData(keyword).value_or(std::vector<std::string>{}), size)) {
        return getDefaultData(keyword);
    }
    if (checkResolutionPaperSize(size)) {
        setObjectForDataDict("2", kResolution);
    } else if (checkStackerFaceUpFromPaperSize(size)) {
        setObjectForDataDict("2", kStacker);
    } else if (checkStackerFaceDownFromPaperSize(size)) {
        setObjectForDataDict("1", kStacker);
    }
    std::vector<std::string> choices;
    std::vector<std::string> titles;
    // Flag 1 lets the call replace a paper type that does not suit the size. It gets its own
    // statement so that it runs whatever checkPaperSizeList2 answers; inside the condition below
    // it could be skipped.
    const bool typeChanged = getPaperTypeList(choices, titles, size, 1);
    bool refused = checkPaperSizeList2(size, std::nullopt) || typeChanged;
    const std::optional<std::string> type = choiceFromKeyword(kPaperType);
    // A default paper type in group 5 moves the source to "1" and refuses the size, unless the
    // size is on the inactive list.
    if (!holds(model.getInactivePaperSizeList(), size) && type && type == getDefaultData(kPaperType) &&
        checkPaperType(type) == 5) {
        setObjectForDataDict("1", kPaperSource);
        refused = true;
    }
    // Runs for a refused size too, and reads the source afresh because the step above may have
    // changed it. Its answer does not affect the result.
    longPaperCheck(size, choiceFromKeyword(kPaperSource));
    return refused ? getDefaultData(keyword) : std::optional<std::string>(std::string(*size));
}

// Lists the sources the printer does not have. The cassette option names the last one fitted, so
// everything up to it is cut off and the rest is missing: with 1, 3, 4, 5, 6 after filling and "4"
// installed, 5 and 6 remain. If the installed value is not in the list, the whole list counts as
// missing.
std::vector<std::string> PDEDataManager::uninstalledPaperSources()
{
    std::vector<std::string> sources = fillCassetteGaps(dataRangeArrayFromKeyword(kInstallableCassettes), 3);
    const std::optional<std::string> installed = choiceFromKeyword(kInstallableCassettes);
    if (const auto last = std::find(sources.begin(), sources.end(), installed.value_or("")); last != sources.end()) {
        sources.erase(sources.begin(), last + 1);
    }
    if (getInstallableOptMPTray() == 0) {
        sources.emplace_back("18");
    }
    return sources;
}

// A refused source also resets the paper type and the stacker, as both may have been chosen to
// suit that source.
std::optional<std::string> PDEDataManager::validatePaperSource(std::optional<std::string_view> source,
                                                               std::string_view keyword)
{
    const auto resetAndRefuse = [&]() {
        setObjectForDataDict(defaultChoiceFromKeyword(kPaperType), kPaperType);
        setObjectForDataDict(defaultChoiceFromKeyword(kStacker), kStacker);
        return getDefaultData(keyword);
    };
    if (!holds(dataRangeArrayFromKeyword(keyword), source)) {
        return resetAndRefuse();
    }
    // Without a stored cassette option there is nothing to tell fitted cassettes from missing
    // ones, so being in range is enough.
    if (!iDataDict.contains(kInstallableCassettes)) {
        return std::string(*source);
    }
    if (holds(uninstalledPaperSources(), source)) {
        return resetAndRefuse();
    }
    return std::string(*source);
}

// Sorts the type by the group number from checkPaperType. Groups 0, 3 and 5 have their own
// conditions; a type from another group is refused.
std::optional<std::string> PDEDataManager::validatePaperType(std::optional<std::string_view> type,
                                                             std::string_view keyword)
{
    if (!holds(dataRangeArrayFromKeyword(keyword), type)) {
        return getDefaultData(keyword);
    }
    const std::optional<std::string> accepted{std::string(*type)};
    switch (checkPaperType(type)) {
    case 3:
        setObjectForDataDict(std::to_string(iDependAccess->getFeederTrayNo()), kPaperSource);
        // Group 3 is accepted with face-up output alone, so the stacker is set to "2" here and a
        // printer without a face-up tray gets the default type.
        if (isFaceUPTray()) {
            setObjectForDataDict("2", kStacker);
            return accepted;
        }
        return getDefaultData(keyword);
    case 0:
        // Group 0 leaves source and stacker alone; the duplex check alone can refuse it.
        return checkDuplexPaperType(type) ? getDefaultData(keyword) : accepted;
    case 5: {
        const std::vector<std::string> inactive = iDependAccess->getInactivePaperSizeList();
        // A group 5 type is refused while the stored paper size is on the inactive list. Otherwise
        // source 17 is kept and another source goes back to its default.
        if (!inactive.empty() && holds(inactive, choiceFromKeyword(kPaperSizeCode))) {
            return getDefaultData(keyword);
        }
        if (integerOf(kPaperSource) != 17) {
            setObjectForDataDict(defaultChoiceFromKeyword(kPaperSource), kPaperSource);
        }
        return accepted;
    }
    default:
        return getDefaultData(keyword);
    }
}

// Checks the output tray against the face-up tray, then the finisher and multi-bin options, then
// the paper size. The first two kinds of refusal also reset the paper source and type; a size that
// cannot go face down leads to tray "2" instead of the default.
std::optional<std::string> PDEDataManager::validateStacker(std::optional<std::string_view> tray,
                                                           std::string_view keyword)
{
    const auto resetAndRefuse = [&]() {
        setObjectForDataDict(defaultChoiceFromKeyword(kPaperSource), kPaperSource);
        setObjectForDataDict(defaultChoiceFromKeyword(kPaperType), kPaperType);
        return getDefaultData(keyword);
    };
    const bool faceUp = tray == "2";
    if (!holds(allDataRangeArrayFromKeyword(keyword), tray) || (faceUp && !isFaceUPTray())) {
        return resetAndRefuse();
    }
    const int64_t value = choiceInteger(tray);
    const int64_t finisher = getInstallableFinisherMode();
    const int64_t multiBin = getInstallableMultiBinMode();
    // Holds the one tray the installed options allow; while empty, they set no such limit.
    std::optional<int64_t> only;
    if (finisher == 0 && value == 7) {
        return resetAndRefuse();
    }
    // With finisher 1 or 3 the multi-bin mode fixes the tray: modes 1 to 4 give trays 3 to 6, so
    // mode 2 allows tray 4. Another mode gives tray 1, except that an option with no choice sets
    // no limit. Finisher 2 gives tray 4 whatever the multi-bin mode.
    if (finisher == 1 || finisher == 3) {
        if (multiBin >= 1 && multiBin <= 4) {
            only = multiBin + 2;
        } else if (multiBin != kNoInstallableChoice) {
            only = 1;
        }
    } else if (finisher == 2) {
        only = 4;
    }
    if (only && value != *only) {
        return resetAndRefuse();
    }
    // Face-down output is questioned only where a face-up tray exists to take the sheet.
    if (isFaceUPTray() && !faceUp) {
        bool faceDownRefused = false;
        const std::optional<std::string> size = choiceFromKeyword(kPaperSizeCode);
        if (size == "-1") {
            const int32_t width = iDependAccess->getCustomNotFaceDownWidth();
            const int32_t height = iDependAccess->getCustomNotFaceDownHeight();
            const auto [paperWidth, paperHeight] = paperTenths();
            // Both limits must be set, and paper at or below either one has to go face up. With a
            // width limit of 1000, paper 900 wide is turned to tray "2" whatever its height,
            // provided the height limit is not zero.
            faceDownRefused = width != 0 && height != 0 && (width >= paperWidth || height >= paperHeight);
        } else {
            faceDownRefused = holds(iDependAccess->getNotFaceDownPaperSizeList(), size);
        }
        if (faceDownRefused) {
            alertPanel(kAlertFaceUpForPaperSize, kAlertOK);
            setObjectForDataDict("2", kStacker);
            return std::string("2");
        }
    }
    return std::string(*tray);
}

// Value 1 needs a model with duplex support and either the duplex unit or manual duplex; other
// values pass. Refusing it also switches the booklet off.
std::optional<std::string> PDEDataManager::validateDuplex(std::optional<std::string_view> duplex,
                                                          std::string_view keyword)
{
    if (choiceInteger(duplex) == 1) {
        const bool supported = iDependAccess->getDuplexSupport() != 0;
        const bool manual = isManualDuplexMode();
        if (!supported || (!getInstallbaleDuplex() && !manual) || (integerOf(kManualFeed) == 1 && manual)) {
            setObjectForDataDict("0", kBookletSwitch);
            return getDefaultData(keyword);
        }
        // When duplex is already stored as on and is done by hand, blank page skipping goes back
        // to its default.
        if (integerOf(kDuplex) == 1 && manual) {
            setObjectForDataDict(getDefaultData(kSkipBlankPage), kSkipBlankPage);
        }
    }
    return duplex ? std::optional<std::string>(std::string(*duplex)) : getDefaultData(keyword);
}

// Without the vendor colour mode, 0 is the one value that can stand; another value is refused and
// clears the tuning that went with it, with the colour tuning cleared in colour mode alone. With
// the vendor mode, value 2 also needs QWD support.
std::optional<std::string> PDEDataManager::validateColorCorrection(std::optional<std::string_view> correction,
                                                                   std::string_view keyword)
{
    const bool outside = !holds(getDependParamData(keyword).value_or(std::vector<std::string>{}), correction);
    const int64_t value = choiceInteger(correction);
    bool refused = outside;
    if (!getVendorColorMode()) {
        if (value != 0) {
            if (isColorModeSetting()) {
                resetColorTuning();
            }
            resetColorSyncTuning();
            refused = true;
        }
    } else if (value == 2 && !iDependAccess->getQWDSupport()) {
        refused = true;
    }
    // The test for an absent value must come before the dereference below.
    if (refused || !correction) {
        return getDefaultData(keyword);
    }
    return std::string(*correction);
}

bool PDEDataManager::isLongPaperSize(std::optional<std::string_view> paperSize)
{
    const int64_t size = choiceInteger(paperSize);
    return size == 40 || size == 47;
}

std::string PDEDataManager::feederTrayText()
{
    return paperSourceText(std::to_string(iDependAccess->getFeederTrayNo()));
}

// Fills two parallel arrays with the paper types that suit a size. With flag 1 it also replaces
// the stored type if that no longer fits, and returns true when it did. With another flag nothing
// is stored and the result is false.
bool PDEDataManager::getPaperTypeList(std::vector<std::string>& choices, std::vector<std::string>& titles,
                                      std::optional<std::string_view> paperSize, int32_t flag)
{
    choices = allDataRangeArrayFromKeyword(kPaperType);
    titles = allDataStringsFromKeyword(kPaperType);
    const TabrixAccess& model = *iDependAccess;
    const std::vector<std::string> types = model.getPaperTypeList();
    const std::vector<std::string> changeSizes = model.getChangePaperSizeList();
    const std::vector<std::string> changeTypes = model.getChangePaperTypeList();
    const std::vector<std::string> envelopeSizes = model.getChangePaperSizeListForEnvelope();
    const std::vector<std::string> envelopeTypes = model.getChangePaperTypeListForEnvelope();
    const std::optional<std::string> currentSize = choiceFromKeyword(kPaperSizeCode);
    // The size passed in wins over the stored one, so a candidate can be tried before it is saved.
    const std::optional<std::string_view> size = paperSize ? paperSize : std::optional<std::string_view>(currentSize);

    // Removing an entry removes the same index from both arrays.
    const auto remove = [&](const std::string& entry) {
        const auto found = std::find(choices.begin(), choices.end(), entry);
        if (found == choices.end()) {
            return;
        }
        const auto index = found - choices.begin();
        choices.erase(found);
        if (static_cast<size_t>(index) < titles.size()) {
            titles.erase(titles.begin() + index);
        }
    };
    int32_t mode = 0;
    // The branches are tried in order. Mode 1 hides the envelope types and mode 2 hides the change
    // types. The third applies to change sizes when the first lacks one of its type lists, and
    // keeps just the change types among the model's types. For an ordinary size both special
    // groups are hidden. The last two leave the mode at 0.
    if (!changeSizes.empty() && !changeTypes.empty() && !envelopeTypes.empty() && holds(changeSizes, size)) {
        mode = 1;
        for (const std::string& t : types) {
            if (holds(envelopeTypes, t)) {
                remove(t);
            }
        }
    } else if (!envelopeSizes.empty() && !envelopeTypes.empty() && holds(envelopeSizes, size)) {
        mode = 2;
        for (const std::string& t : types) {
            if (holds(changeTypes, t)) {
                remove(t);
            }
        }
    } else if (!changeSizes.empty() && holds(changeSizes, size)) {
        for (const std::string& t : types) {
            if (!holds(changeTypes, t)) {
                remove(t);
            }
        }
    } else {
        for (const std::string& t : changeTypes) {
            remove(t);
        }
        for (const std::string& t : envelopeTypes) {
            remove(t);
        }
    }

    if (flag != 1) {
        return false;
    }
    // On models with envelope types, passing the size that is already stored leaves the paper type
    // alone.
    if (!envelopeTypes.empty() && paperSize && currentSize == *paperSize) {
        return false;
    }
    const std::optional<std::string> currentType = choiceFromKeyword(kPaperType);
    const std::vector<std::string> inactive = model.getInactivePaperSizeList();
    if (!inactive.empty()) {
        // Where the model has inactive sizes, the type survives if it is still offered and the
        // size is active. Otherwise the replacement is chosen with flag 0, whatever mode was found
        // above.
        if (holds(choices, currentType) && !holds(inactive, size)) {
            return false;
        }
        changeDefaultPaperType(choices, 0);
        return true;
    }
    // In modes 1 and 2 the current type must belong to the special group itself. Being among the
    // remaining choices is not enough, since ordinary types are still listed there.
    const std::vector<std::string>& check = mode == 1 ? changeTypes : mode == 2 ? envelopeTypes : choices;
    if (holds(check, currentType)) {
        return false;
    }
    changeDefaultPaperType(choices, mode);
    return true;
}

// Picks and stores a replacement type; the flag is the mode found by getPaperTypeList. Flag 0
// prefers the default and takes the first choice if the default is not offered; 1 and 2 use the
// model's own default for that group. An empty list under flag 0 returns nothing and leaves the
// stored type as it was.
std::optional<std::string> PDEDataManager::changeDefaultPaperType(const std::vector<std::string>& choices, int32_t flag)
{
    const TabrixAccess& model = *iDependAccess;
    std::optional<std::string> type;
    if (!iPDEAlert || flag > 2) {
        type = getDefaultData(kPaperType);
    } else if (flag <= 0) {
        if (choices.empty()) {
            return std::nullopt;
        }
        const std::optional<std::string> fallback = getDefaultData(kPaperType);
        type = holds(choices, fallback) ? fallback : choices.front();
    } else if (flag == 1) {
        type = std::to_string(model.getChangePaperTypeDefault() & 0xFF);
    } else {
        type = std::to_string(model.getChangePaperTypeForEnvelopeDefault() & 0xFF);
    }
    const std::string tray = std::to_string(model.getFeederTrayNo());
    bool alerted = false;
    const auto moveToTray = [&]() {
        // A type may be on both cassette lists. The flag keeps the user from seeing the same alert
        // twice.
        if (!alerted) {
            alertPanel(kAlertPaperTypeFeeder, kAlertOK, feederTrayText(),
                       dataStringFromKeyword(kPaperType, type.value_or("")).value_or(""), std::nullopt, std::nullopt);
            alerted = true;
        }
        setObjectForDataDict(tray, kPaperSource);
    };
    if (holds(model.getNotCassettePaperTypeList(), type)) {
        moveToTray();
    }
    if (holds(model.getNotCassette2PaperTypeList(), type)) {
        moveToTray();
    }
    setObjectForDataDict(type, kPaperType);
    return type;
}

// Moves long paper to the feeder tray and adjusts the settings that clash with it, after an alert.
// True means a long-paper change was requested. Moving custom paper away from source "1" is
// handled here too but returns false.
bool PDEDataManager::longPaperCheck(std::optional<std::string_view> paperSize,
                                    std::optional<std::string_view> paperSource)
{
    const TabrixAccess& model = *iDependAccess;
    const std::string tray = std::to_string(model.getFeederTrayNo());
    const int64_t resolution = integerOf(kResolution);
    const bool fromTray = paperSource == tray;
    const bool superFine = model.getSuperFineSupport() != 0;
    const std::optional<std::string> type = choiceFromKeyword(kPaperType);
    // The type to use if the source has to move: the current one stays if it is "1" or on one of
    // these two lists, otherwise "1" replaces it.
    const std::string substitute = type && (*type == "1" || holds(model.getFeedingIsNotControlledList(), type) ||
                                            holds(model.getNotCassettePaperTypeList(), type))
                                       ? *type
                                       : std::string("1");
    const int64_t size = choiceInteger(paperSize);

    if (model.getLongPaperSupport() != 0) {
        // On models with long paper support a custom size alone can trigger the change, and its
        // second dimension must exceed the limit: with a limit of 3000, 3000 passes unchanged and
        // 3001 does not.
        if (size != kCustomPaperSize || !(paperTenths().second > model.getLongPaperChangeSize())) {
            return false;
        }
        // Resolution 1 from the feeder tray needs no change. Without an alert object nothing is
        // changed either, so the settings do not move without the user being told.
        if ((resolution == 1 && fromTray) || !iPDEAlert) {
            return false;
        }
        alertPanel(kAlertLongPaper, kAlertOK, feederTrayText(), dataStringFromKeyword(kResolution, "1").value_or(""),
                   std::nullopt, std::nullopt);
        requestNewChoice(tray, kPaperSource);
        requestNewChoice("1", kResolution);
        requestNewChoice("1", kPaperType);
        return true;
    }
    if (!isLongPaperSize(paperSize)) {
        if (size == kCustomPaperSize && model.getCustomPaperFeedCassette() != 0 && paperSource == "1") {
            alertPanel(kAlertCustomPaperFeeder, kAlertOK, feederTrayText(), std::nullopt, std::nullopt, std::nullopt);
            requestNewChoice(tray, kPaperSource);
        }
        return false;
    }
    const bool trustMarkBit = (model.getTrustMarkSupportMode() & 0x1) != 0;
    const int64_t preset = integerOf(kPresetColor);
    // The paper conflicts with a source other than the feeder tray or with the trust mark switched
    // on. On super fine models, resolution 3 and presets 13, 17 and 20 conflict as well.
    const bool conflict = !fromTray || integerOf(kTrustMarkSwitch) == 1 || (superFine && resolution == 3) ||
                          (superFine && (preset == 13 || preset == 17 || preset == 20));
    if (trustMarkBit && conflict) {
        if (!iPDEAlert) {
            return false;
        }
        alertPanel(kAlertLongPaperTrustMark, kAlertOK, feederTrayText(), std::nullopt, std::nullopt, std::nullopt);
        requestNewChoice("0", kTrustMarkSwitch);
        // The type is replaced just when the source moves; paper already in the feeder tray keeps
        // its type.
        if (!fromTray) {
            requestNewChoice(tray, kPaperSource);
            requestNewChoice(substitute, kPaperType);
        }
        if (resolution == 3) {
            requestNewChoice("2", kResolution);
        }
        return true;
    }
    // What remains is a model without the trust mark bit and without super fine support, whose
    // paper is not yet in the feeder tray. This path sets the type to "1" and does not use the
    // substitute worked out above.
    if (trustMarkBit || superFine || fromTray || !iPDEAlert) {
        return false;
    }
    const std::string trayText = feederTrayText();
    alertPanel(kAlertLongPaperFeeder, kAlertOK, trayText, trayText, std::nullopt, std::nullopt);
    requestNewChoice(tray, kPaperSource);
    requestNewChoice("1", kPaperType);
    return true;
}

}  // namespace dialog::model
