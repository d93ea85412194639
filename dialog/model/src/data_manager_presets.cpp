// PDEDataManager: which presets fit the model, their adaptation to it,
// picking one, and recognising the one the settings match.

#include "data_manager_keywords.h"
#include "dialog/model/data_manager.h"

namespace dialog::model {

using namespace keyword;

namespace {

// Preset numbers of the 1200-dpi quality presets.
bool isHighQualityPreset(int64_t number)
{
    return number == 13 || number == 17;
}

// A missing keyword reads as 0, so a preset without kMonoCompatible is handled as compatible 0,
// and one without kPresetColor matches none of the preset numbers tested below.
int64_t entryInteger(const PresetDict& preset, std::string_view keyword)
{
    const auto found = preset.find(keyword);
    return found != preset.end() ? choiceInteger(found->second) : 0;
}

}  // namespace

// Prunes and adapts the stored presets for the current model. The result is true when an adapted
// preset was written back; removals alone leave it false, as does a missing preset access or name
// list. The names are held in a local copy, so removing entries does not disturb the loop.
bool PDEDataManager::setSupportPresetData()
{
    const std::optional<std::vector<std::string>> names =
        iPresetAccess ? iPresetAccess->getPresetAllKeyword() : std::nullopt;
    if (!names) {
        return false;
    }
    const uint16_t kind = iDependAccess->getPrinerKind();
    const uint16_t lut = iDependAccess->getLUTOutRateSupportMode();
    bool changed = false;
    for (const std::string& name : *names) {
        const PresetDict preset = iPresetAccess->getPresetDataFromKeyword(name).value_or(PresetDict{});
        const int64_t compatible = entryInteger(preset, kMonoCompatible);
        // A preset is dropped by its compatible value, the printer kind and the LUT mode. With
        // compatible 2 on kKindColor, LUT mode 1 makes it a misfit while LUT mode 2 keeps it.
        // Compatible 0 goes on the three monochrome kinds, and compatible 1 goes on
        // kKindColorHostBased.
        const bool misfit =
            (compatible == 2 && ((kind == kKindColor && lut != 2) || kind == kKindMonochrome ||
                                 kind == kKindMonochromeHostBased || (kind == kKindColorS04 && lut != 2))) ||
            (kind == kKindColorHostBased && compatible == 1) ||
            (compatible == 0 &&
             (kind == kKindMonochrome || kind == kKindMonochromeHostBased || kind == kKindMonochromeS04));
        if (misfit) {
            iPresetAccess->removePresetDataForKey(name);
            continue;
        }
        const PresetDict adapted = checkPresetSupportKey(preset, name);
        // The adapted copy is stored when the check does not find it equal to the preset as read,
        // so an already adapted preset is not rewritten and does not set the result.
        if (!presetSettingCheckValue(adapted, preset)) {
            iPresetAccess->setPresetDataFromKeyword(adapted, name);
            changed = true;
        }
        // The number comes from the preset as read. This runs after the write-back, so 13 and 17
        // are removed on a model without the higher quality mode even if they were adapted just
        // above.
        if (isHighQualityPreset(entryInteger(preset, kPresetColor)) &&
            iDependAccess->getAutomaticMoreHighQuality() == 0) {
            iPresetAccess->removePresetDataForKey(name);
        }
    }
    return changed;
}

// Works on a copy and leaves the stored preset alone. The number and compatible value are read
// from the original, so entries erased or replaced along the way cannot change later decisions.
PresetDict PDEDataManager::checkPresetSupportKey(const PresetDict& preset, std::string_view /*name*/) const
{
    PresetDict adapted = preset;
    const TabrixAccess& model = *iDependAccess;
    const int64_t number = entryInteger(preset, kPresetColor);
    const int64_t compatible = entryInteger(preset, kMonoCompatible);
    if (model.getMirrorSupport() == 0) {
        adapted.erase(std::string(kMirror));
    }
    if (!model.isWebSmoothingMode()) {
        adapted.erase(std::string(kWebSmoothing));
    }
    if (model.getMXTUnsupport() == 1) {
        adapted.erase(std::string(kMXTech));
    }
    if (isHighQualityPreset(number)) {
        adapted.erase(std::string(kMXTech));
        if (model.getNotTonerSaveFor1200dpi()) {
            adapted.erase(std::string(kTonerSave));
        }
    }

    const uint8_t dotSupport = model.getDotCorrectionDrvSupport();
    // The level picks the keyword: level 3 writes kDotCorrectionMulti, another nonzero level
    // writes kDotCorrection. The low byte of the model's default becomes the value.
    if (dotSupport != 0) {
        adapted.insert_or_assign(std::string(dotSupport == 3 ? kDotCorrectionMulti : kDotCorrection),
                                 std::to_string(model.getDotCorrectionDrvDefault() & 0xFF));
    } else {
        adapted.erase(std::string(kDotCorrection));
    }

    const std::string halftone = std::to_string(iPDEVP4Param->getHalftone());
    const bool aamHidden = model.getIsAAMScreenNotDisplayedByPDE() == 1;
    const bool moreHighQuality = model.getAutomaticMoreHighQuality() != 0;
    // The order of these branches decides the screen. With the screen hidden, preset 2 loses its
    // entry; with it shown, preset 2 takes the current halftone. Preset 13 takes the halftone when
    // the higher quality mode exists. The rest, 17 among them, keep their own screen if the model
    // lists it and otherwise fall back to the halftone.
    if (aamHidden && !isHighQualityPreset(number)) {
        adapted.erase(std::string(kScreen));
    } else if (!aamHidden && (number == 2 || number == 7 || number == 8 || number == 12)) {
        adapted.insert_or_assign(std::string(kScreen), halftone);
    } else if (number == 13 && moreHighQuality) {
        adapted.insert_or_assign(std::string(kScreen), halftone);
    } else {
        const auto screen = adapted.find(kScreen);
        const std::vector<std::string> screens = model.getScreenModeList();
        if (screen == adapted.end() || !PDEUtil::isCheckItemFromArray(&screens, screen->second)) {
            adapted.insert_or_assign(std::string(kScreen), halftone);
        }
    }

    const int32_t steps = model.getAdjustPictureStep();
    // With four steps, 16 gets "2", 15 gets "3", and 17 gets "2" if the higher quality mode
    // exists; other presets keep their entry. With two steps all presets get "1". Another step
    // count changes nothing.
    if (steps == 4) {
        if ((number == 17 && moreHighQuality) || number == 16) {
            adapted.insert_or_assign(std::string(kImageCorrection), "2");
        } else if (number == 15) {
            adapted.insert_or_assign(std::string(kImageCorrection), "3");
        }
    } else if (steps == 2) {
        adapted.insert_or_assign(std::string(kImageCorrection), "1");
    }

    // The default depends on whether colour mode is set at this moment, so the same preset can be
    // adapted differently after a switch between colour and monochrome.
    adapted.insert_or_assign(std::string(kPrintingMode),
                             std::to_string(model.getPrintingModeDefault(isColorModeSetting())));

    // Mode 1 gives the rate to presets with compatible 0, using the model's default, and mode 2
    // gives "0" to those with a nonzero value. The other group loses the entry in both modes. An
    // unlisted mode leaves the entry as it was.
    switch (model.getLUTOutRateSupportMode()) {
    case 0:
        adapted.erase(std::string(kLUTOutRate));
        break;
    case 1:
        if (compatible == 0) {
            adapted.insert_or_assign(std::string(kLUTOutRate), std::to_string(model.getLUTOutRateDefault() & 0xFFFF));
        } else {
            adapted.erase(std::string(kLUTOutRate));
        }
        break;
    case 2:
        if (compatible != 0) {
            adapted.insert_or_assign(std::string(kLUTOutRate), "0");
        } else {
            adapted.erase(std::string(kLUTOutRate));
        }
        break;
    default:
        break;
    }

    if (const int gamma = model.getGammaRevisionDefault() & 0xFF; gamma != 0) {
        adapted.insert_or_assign(std::string(kGamma), std::to_string(gamma));
    }
    // Dropped last for all presets, so an adapted preset neither sets these keywords when it is
    // picked nor compares them when it is recognised.
    for (const std::string_view k : {kSettingMode, kPresetMono, kColorMode}) {
        adapted.erase(std::string(k));
    }
    return adapted;
}

// Converts nothing: it answers whether the named preset may be used with the current settings.
// Both picking and recognition go through it, so a change here affects the two alike.
bool PDEDataManager::convertPresetInfo(std::string_view name)
{
    const PresetDict preset = iPresetAccess->getPresetDataFromKeyword(name).value_or(PresetDict{});
    const int64_t number = entryInteger(preset, kPresetColor);
    const int64_t compatible = entryInteger(preset, kMonoCompatible);
    const uint16_t kind = iDependAccess->getPrinerKind();
    const uint16_t lut = iDependAccess->getLUTOutRateSupportMode();
    bool applies = false;
    if (isColorModeSetting()) {
        applies = compatible == 0;
    } else {
        // Outside colour mode a preset needs compatible 2 if this holds and 1 if not. For example,
        // LUT mode 2 with a rate of 0 asks for 2, while a rate of 1 on a kind outside the S04
        // family asks for 1.
        const bool advanced =
            ((kind == kKindColorS04 || kind == kKindMonochromeS04) && integerOf(kPrintingMode) == 2) ||
            (lut == 2 && integerOf(kLUTOutRate) <= 0) || (lut != 2 && kind == kKindColorHostBased);
        applies = compatible == (advanced ? 2 : 1);
    }
    if (getVendorColorMode()) {
        // The printer matches colours: the application-matching preset is out.
        applies = applies && number != 7;
    } else {
        applies = applies && (number == 2 || number == 7 || number == 8 || number == 13 || number == 15 ||
                              number == 16 || number == 17);
    }
    return applies;
}

// Applies the first usable preset with the given number and stops, so a later one with the same
// number is ignored. The numbers are compared as text. If nothing matches, the settings stay as
// they are.
void PDEDataManager::presetSettingChoice(std::optional<std::string_view> presetNumber)
{
    const std::optional<std::vector<std::string>> names =
        iPresetAccess ? iPresetAccess->getPresetAllKeyword() : std::nullopt;
    if (!presetNumber || !names) {
        return;
    }
    for (const std::string& name : *names) {
        if (!convertPresetInfo(name)) {
            continue;
        }
        const PresetDict preset = iPresetAccess->getPresetDataFromKeyword(name).value_or(PresetDict{});
        const auto number = preset.find(kPresetColor);
        if (number == preset.end() || number->second != *presetNumber) {
            continue;
        }
        for (const auto& [k, choice] : preset) {
            setObjectForDataDict(choice, k);
        }
        return;
    }
}

// Looks for the first usable preset that agrees with the current settings and records its number
// in kPresetColor.
bool PDEDataManager::presetSettingReflection(std::optional<std::string_view> /*keyword*/)
{
    const std::optional<std::vector<std::string>> names =
        iPresetAccess ? iPresetAccess->getPresetAllKeyword() : std::nullopt;
    if (!names) {
        return false;
    }
    bool anyApplied = false;
    for (const std::string& name : *names) {
        if (!convertPresetInfo(name)) {
            continue;
        }
        anyApplied = true;
        const PresetDict preset = iPresetAccess->getPresetDataFromKeyword(name).value_or(PresetDict{});
        PresetDict current = preset;
        // Starting from the preset itself and overlaying the stored settings means that a keyword
        // absent from iDataDict counts as agreeing. The two identifying keywords keep the preset's
        // own values, so the number chosen earlier cannot spoil a match.
        for (auto& [k, choice] : current) {
            if (k == kPresetColor || k == kMonoCompatible) {
                continue;
            }
            if (const auto found = iDataDict.find(k); found != iDataDict.end()) {
                choice = found->second;
            }
        }
        if (presetSettingCheckValue(preset, current)) {
            const auto number = preset.find(kPresetColor);
            setObjectForDataDict(
                number != preset.end() ? std::optional<std::string_view>(number->second) : std::nullopt, kPresetColor);
            return true;
        }
    }
    // "1" is stored when usable presets exist but none agrees. If no preset is usable,
    // kPresetColor keeps its value.
    if (anyApplied) {
        setObjectForDataDict("1", kPresetColor);
    }
    return false;
}

}  // namespace dialog::model
