// PDEDataManager: the installable options, the predicates on the current
// settings, the orientation rules, the paper and output checks and the
// colour tuning resets.

#include <algorithm>

#include "data_manager_keywords.h"
#include "dialog/model/data_manager.h"

namespace dialog::model {

using namespace keyword;

namespace {

// The first alert goes with a second tray text naming another usable source, the Both alert with
// none. checkPaperSizeList2 picks between them by which size lists hold the paper.
constexpr int32_t kAlertSourceForSize = 8137;
constexpr int32_t kAlertSourceForSizeBoth = 8138;
// A paper size choice equal to this is judged by its measured width and height against the custom
// limits, not by a list lookup.
constexpr int32_t kCustomPaperSize = -1;
constexpr int32_t kLongPaperModel = 179;
// 72 points make an inch of 25.4 mm, so a point is about 3.528 tenths of a millimetre. A width of
// 595 points becomes about 2099.
constexpr double kTenthsPerPoint = 25.4 * 10 / 72;

}  // namespace

// Takes a pointer to one of the TabrixAccess list getters, so all the list checks share one lookup
// and one null test. Without iDependAccess nothing counts as listed. Methods that call
// iDependAccess directly need it set beforehand.
bool PDEDataManager::inModelList(std::vector<std::string> (TabrixAccess::*getter)() const,
                                 std::optional<std::string_view> value) const
{
    if (!iDependAccess) {
        return false;
    }
    const std::vector<std::string> list = ((*iDependAccess).*getter)();
    return PDEUtil::isCheckItemFromArray(&list, value);
}

// Gives width first, then height, in the unit the custom face-up and face-down limits are compared
// in.
std::pair<double, double> PDEDataManager::paperTenths()
{
    const platform::gfx::Rect paper = get72dpiPaperRect();
    return {paper.size.width * kTenthsPerPoint, paper.size.height * kTenthsPerPoint};
}

// Installable options.

bool PDEDataManager::getInstallbaleDuplex()
{
    return defaultChoiceFromKeyword(kInstallableDuplex) == "1";
}

int64_t PDEDataManager::getInstallableMultiBinMode() const
{
    // An absent key gives kNoInstallableChoice, so callers can tell "not offered" from a stored
    // number.
    return iDataDict.contains(kInstallableMultiBinMode) ? integerOf(kInstallableMultiBinMode) : kNoInstallableChoice;
}

int64_t PDEDataManager::getInstallableFinisherMode() const
{
    return integerOf(kInstallableFinisherMode);
}

int64_t PDEDataManager::getInstallableMailbin() const
{
    const int64_t mailbin = integerOf(kInstallableMailbin);
    // The conditional applies to the whole && test. A stored 6 with finisher mode 3 gives 1, while
    // 6 with finisher mode 2 stays 6 and 5 with mode 3 stays 5.
    return mailbin >= 6 && getInstallableFinisherMode() == 3 ? 1 : mailbin;
}

bool PDEDataManager::getInstallableFaceUPAttach() const
{
    // A stored key decides alone, even when its choice is not "1". The tray list is asked only
    // when the key is absent.
    if (iDataDict.contains(kInstallableFaceUPAttach)) {
        return choiceIs(kInstallableFaceUPAttach, "1");
    }
    return inModelList(&TabrixAccess::getOutputTrayList, "2");
}

int64_t PDEDataManager::getInstallableColorMonoMode() const
{
    if (!iDataDict.contains(kInstallableColorMonoMode)) {
        return kNoInstallableChoice;
    }
    // Together with the early return this gives three outcomes: absent, 1 for a stored "1", and 0
    // for any other stored choice.
    return choiceIs(kInstallableColorMonoMode, "1") ? 1 : 0;
}

bool PDEDataManager::getInstallableHDDUnit() const
{
    return choiceIs(kInstallableHDDUnit, "1");
}

bool PDEDataManager::getInstallableRAMDisk() const
{
    return choiceIs(kInstallableRAMDisk, "1");
}

bool PDEDataManager::getInstallableHDDRAM() const
{
    return getInstallableHDDUnit() || getInstallableRAMDisk();
}

int64_t PDEDataManager::getInstallableOptMPTray() const
{
    if (!iDataDict.contains(kInstallableOptMPTray)) {
        return kNoInstallableChoice;
    }
    return choiceIs(kInstallableOptMPTray, "1") ? 1 : 0;
}

// Predicates on the settings.

bool PDEDataManager::isColorModeSetting() const
{
    // The job's own colour mode wins over the installed option, which matters only while no colour
    // mode is stored.
    if (iDataDict.contains(kColorMode)) {
        return choiceIs(kColorMode, "1");
    }
    return getInstallableColorMonoMode() == 1;
}

bool PDEDataManager::isManualDuplexMode()
{
    return iDependAccess->getManualDuplexMode() != 0 && iDependAccess->getDuplexSupport() == 1 &&
           !getInstallbaleDuplex();
}

bool PDEDataManager::isReserveJobInfo() const
{
    // With the switch off there is nothing to fill in, so the details count as complete.
    if (integerOf(kReserveJobSwitch) != 1) {
        return true;
    }
    const auto length = [this](std::string_view k) {
        return PDEUtil::getStringLength(choiceFromKeyword(k).value_or(""));
    };
    // Both names must be non-empty, but the pass is checked only in mode 4. A pass of length 3
    // fails in mode 4 and is ignored in mode 3.
    return length(kReserveJobUserName) > 0 && length(kReserveJobJobName) > 0 &&
           (integerOf(kReserveJobMode) != 4 || length(kReserveJobJobPass) == 4);
}

bool PDEDataManager::isPasswordPrintInfo() const
{
    if (integerOf(kPasswordPrint) != 1) {
        return true;
    }
    const auto length = [this](std::string_view k) {
        return PDEUtil::getStringLength(choiceFromKeyword(k).value_or(""));
    };
    // Unlike isReserveJobInfo, the pass must have length 4 whenever the switch is 1, whatever the
    // mode.
    return length(kPasswordUserName) > 0 && length(kPasswordJobName) > 0 && length(kPasswordPass) == 4;
}

bool PDEDataManager::isChangeCodeFilter() const
{
    return !iDependAccess->getColorPrinter() && iDependAccess->getPasswordPrintCharacterLength() == 0;
}

bool PDEDataManager::isPostcardAlertPaperSize() const
{
    const int64_t size = integerOf(kPaperSizeCode);
    return size == 19 || size == 20;
}

bool PDEDataManager::isPostcardAlertPaperType() const
{
    const int64_t type = integerOf(kPaperType);
    return type == 13 || type == 14 || type == 20;
}

bool PDEDataManager::isOutputTray() const
{
    const std::vector<std::string> trays = iDependAccess->getOutputTrayList();
    // The size test must come first, because back() on an empty vector is undefined. Trays {"1",
    // "2"} give true; {"2", "1"} and {"2"} give false.
    return trays.size() >= 2 && trays.back() != "1";
}

bool PDEDataManager::isFaceUPTray() const
{
    return isOutputTray() && getInstallableFaceUPAttach();
}

bool PDEDataManager::isSelectAllMailbin() const
{
    // Reads the stored mailbin number directly, not through getInstallableMailbin, which turns 6
    // and above into 1 under finisher mode 3.
    return inModelList(&TabrixAccess::getOutputTrayList, "3") && getInstallableFinisherMode() == 3 &&
           integerOf(kInstallableMailbin) == 0;
}

bool PDEDataManager::isPortrait() const
{
    const int64_t orientation = integerOf(kOrientation);
    // Only 2 and 4 count as landscape; any other number is taken as portrait.
    return orientation != 2 && orientation != 4;
}

bool PDEDataManager::isAdvancedSettingMode() const
{
    if (integerOf(kColorMode) != 0) {
        return false;
    }
    const uint16_t kind = iDependAccess->getPrinerKind();
    const int64_t printingMode = integerOf(kPrintingMode);
    // This kind qualifies whatever its printing mode, once the colour mode is 0.
    if (kind == kKindColorHostBased) {
        return true;
    }
    if ((kind == kKindMonochromeS04 || kind == kKindColorS04) && (printingMode == 2 || printingMode == 4)) {
        return true;
    }
    // S04 kinds in other printing modes also reach this point, so they can still qualify through
    // the LUT output rate.
    if (iDependAccess->getLUTOutRateSupportMode() != 2) {
        return false;
    }
    return integerOf(kLUTOutRate) <= 0;
}

// Orientation rules.

int32_t PDEDataManager::getLayoutPageForOrientation()
{
    const int32_t layout = iPPDAccess->getLayoutPage();
    // Layouts 2 and 6 turn the sheet against the pages. Portrait pages give 2 with layout 2 but 1
    // with layout 4; landscape pages give the reverse.
    if (layout == 2 || layout == 6) {
        return isPortrait() ? 2 : 1;
    }
    return isPortrait() ? 1 : 2;
}

int32_t PDEDataManager::getTrustMarkPaperSizeForOrientation()
{
    const int32_t sheet = getLayoutPageForOrientation();
    const int32_t layout = iPPDAccess->getLayoutPage();
    // A booklet turns the sheet once more, except for layouts 2 and 6. Portrait with layout 1
    // gives sheet 1, and a booklet makes it 2.
    if (layout != 2 && layout != 6 && integerOf(kBookletSwitch) == 1) {
        return sheet == 1 ? 2 : 1;
    }
    return sheet;
}

int32_t PDEDataManager::getStaplePaperOrientation() const
{
    const int64_t size = integerOf(kPaperSizeCode);
    const bool portrait = isPortrait();
    // Each group of size codes has a pair of results, portrait first. Size 9 in portrait gives 6,
    // size 6 in landscape gives 3, and a size outside both groups gives 1 in either orientation.
    switch (size) {
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 14:
        return portrait ? 6 : 7;
    case 6:
    case 7:
    case 13:
    case 16:
    case 17:
        return portrait ? 2 : 3;
    default:
        return 1;
    }
}

// Paper and output checks.

int32_t PDEDataManager::getVariousDevicesMode(std::optional<std::string_view> paperType) const
{
    int32_t mode = 0;
    // This list is asked first, so a type on both cassette lists gets 8, not 1.
    if (inModelList(&TabrixAccess::getNotCassette2PaperTypeList, paperType)) {
        mode = 8;
    } else if (inModelList(&TabrixAccess::getNotCassettePaperTypeList, paperType)) {
        mode = 1;
    }
    // Added only where a face-up tray exists. A type on the general cassette list and this one
    // gives 1 + 2 = 3.
    if (isFaceUPTray() && inModelList(&TabrixAccess::getNotFaceDownPaperTypeList, paperType)) {
        mode += 2;
    }
    // Choosing stacker "1" leaves out the 4, so the same type can give 5 or 1 depending on the
    // stacker.
    if (!choiceIs(kStacker, "1") && inModelList(&TabrixAccess::getNotFaceUpPaperTypeList, paperType)) {
        mode += 4;
    }
    return mode;
}

bool PDEDataManager::checkStackerFaceUpFromPaperSize(std::optional<std::string_view> paperSize)
{
    if (!isFaceUPTray()) {
        return false;
    }
    if (choiceInteger(paperSize) == kCustomPaperSize) {
        const int32_t width = iDependAccess->getCustomNotFaceDownWidth();
        const int32_t height = iDependAccess->getCustomNotFaceDownHeight();
        // A limit of 0 in either direction turns the custom check off, and stacker "2" already
        // meets the requirement this method reports.
        if (width == 0 || height == 0 || choiceIs(kStacker, "2")) {
            return false;
        }
        const auto [paperWidth, paperHeight] = paperTenths();
        // One dimension at or under its limit is enough. With limits 1000 by 1500, paper of 900 by
        // 2000 gives true.
        return width >= paperWidth || height >= paperHeight;
    }
    return inModelList(&TabrixAccess::getNotFaceDownPaperSizeList, paperSize) && !choiceIs(kStacker, "2");
}

bool PDEDataManager::checkStackerFaceDownFromPaperSize(std::optional<std::string_view> paperSize)
{
    if (choiceInteger(paperSize) == kCustomPaperSize) {
        const int32_t width = iDependAccess->getCustomNotFaceUpWidth();
        const int32_t height = iDependAccess->getCustomNotFaceUpHeight();
        if (width == 0 || height == 0 || choiceIs(kStacker, "1")) {
            return false;
        }
        const auto [paperWidth, paperHeight] = paperTenths();
        // The comparison runs the other way from the face-up check: reaching either limit counts.
        // Unrounded values are compared, so 595 points, about 2099, does not reach a limit of
        // 2100.
        return paperWidth >= width || paperHeight >= height;
    }
    return inModelList(&TabrixAccess::getNotFaceUpPaperSizeList, paperSize) && !choiceIs(kStacker, "1");
}

bool PDEDataManager::checkResolutionPaperSize(std::optional<std::string_view> paperSize) const
{
    return integerOf(kResolution) == 3 && iDependAccess->getColorPrinter() &&
           inModelList(&TabrixAccess::getCantSuperFineSizeList, paperSize);
}

bool PDEDataManager::checkResolutionPaperType(std::optional<std::string_view> paperType) const
{
    return integerOf(kResolution) == 3 && iDependAccess->getColorPrinter() &&
           inModelList(&TabrixAccess::getCantSuperFineTypeList, paperType);
}

bool PDEDataManager::checkDuplexPaperType(std::optional<std::string_view> paperType) const
{
    return integerOf(kDuplex) == 1 && paperType && inModelList(&TabrixAccess::getNotDuplexPaperTypeList, paperType);
}

bool PDEDataManager::checkControllFeederFromPaperType(std::optional<std::string_view> paperSource) const
{
    const int64_t source = choiceInteger(paperSource);
    // With this feeder the answer rests on the source alone, and the two flags below are not
    // consulted. Source 18 is excluded here but not in the last return.
    if (iDependAccess->isFeederOptMPTray()) {
        return source != 17 && source != 18 && source != 20;
    }
    if (!iDependAccess->isFeedingIsNotControlledToFeederAuto() || iDependAccess->isFeederManualExclusion()) {
        return true;
    }
    return source != 17 && source != 20;
}

int32_t PDEDataManager::checkPaperType(std::optional<std::string_view> paperType) const
{
    // These cases skip the feeding rules altogether: no type given, the American specification, a
    // type listed as not controlled, and type "1".
    if (!paperType || iDependAccess->getAmericanSpecification() == 1 ||
        inModelList(&TabrixAccess::getFeedingIsNotControlledList, paperType) || *paperType == "1") {
        return 0;
    }
    const std::optional<std::string> source = choiceFromKeyword(kPaperSource);
    const std::string tray = std::to_string(iDependAccess->getFeederTrayNo());
    // An empty optional never equals a string, so a missing source counts as not coming from the
    // tray.
    const bool fromTray = source == tray;
    const bool controlled = checkControllFeederFromPaperType(source);
    const bool faceUp = choiceIs(kStacker, "2");
    switch (getVariousDevicesMode(paperType)) {
    case 1:
        if (fromTray || !controlled) {
            return 0;
        }
        // && binds tighter than the conditional, so 1 needs both size "24" and this model;
        // everything else gives 2.
        return choiceIs(kPaperSizeCode, "24") && iDependAccess->isPrinterID(kLongPaperModel) ? 1 : 2;
    // Mode 3 is 1 + 2, a cassette limit and a face-down limit. Stacker "2" settles the second,
    // leaving 2 for the source or 0; any other stacker gives 3.
    case 3:
        if (!fromTray && controlled) {
            return faceUp ? 2 : 3;
        }
        return faceUp ? 0 : 3;
    // Mode 5 is 1 + 4, a cassette limit and a face-up limit.
    case 5:
        if (fromTray) {
            return 0;
        }
        if (controlled) {
            return 6;
        }
        return choiceIs(kStacker, "1") ? 0 : 6;
    case 8: {
        const int64_t f = choiceInteger(source);
        // Sources 3 and 1 are accepted here besides the feeder tray, unlike in mode 1.
        if (fromTray || f == 3 || f == 1) {
            return 0;
        }
        return controlled ? 8 : 0;
    }
    // Takes mode 0 and the sums without a case of their own, such as 2 and 4.
    default:
        if (inModelList(&TabrixAccess::getFeedingIsControlledList, paperType)) {
            return choiceInteger(source) == 1 ? 7 : 0;
        }
        return inModelList(&TabrixAccess::getPaperTypeList, "1") ? 5 : 0;
    }
}

bool PDEDataManager::checkPaperSizeList2(std::optional<std::string_view> paperSize,
                                         std::optional<std::string_view> paperSource)
{
    // These strings must be named locals: paperSize and paperSource may become views into them and
    // are used until the method returns.
    const std::optional<std::string> currentSize = choiceFromKeyword(kPaperSizeCode);
    const std::optional<std::string> currentSource = choiceFromKeyword(kPaperSource);
    if (!paperSize) {
        paperSize = currentSize;
    }
    if (!paperSource) {
        paperSource = currentSource;
    }
    const std::string t22 = paperSourceText("22");
    const std::string t3 = paperSourceText("3");
    const std::string t4 = paperSourceText("4");
    const bool notCassette2 = inModelList(&TabrixAccess::getNotCassette2PaperSizeList, paperSize);
    const bool notCassette = inModelList(&TabrixAccess::getNotCassettePaperSizeList2, paperSize);
    const std::string_view source = paperSource.value_or("");
    // Shows the alert first, then stores source "22", and returns true so the caller learns that
    // the setting changed.
    const auto moveTo22 = [&](int32_t alert, std::optional<std::string_view> second) {
        alertPanel(alert, kAlertOK, t22, second, std::nullopt, std::nullopt);
        setObjectForDataDict("22", kPaperSource);
        return true;
    };
    // The three tests exclude each other. A size on both lists allows only "22", on the first
    // alone "22" or "3", and on the second alone "22" or "4" to "7". A missing source reads as
    // empty text and so matches none of these.
    if (notCassette2 && notCassette && source != "22") {
        return moveTo22(kAlertSourceForSizeBoth, std::nullopt);
    }
    if (notCassette2 && !notCassette && source != "22" && source != "3") {
        return moveTo22(kAlertSourceForSize, t3);
    }
    if (notCassette && !notCassette2 && source != "22" && source != "4" && source != "5" && source != "6" &&
        source != "7") {
        return moveTo22(kAlertSourceForSize, t4);
    }
    return false;
}

std::string PDEDataManager::paperSourceText(std::string_view source)
{
    return dataStringFromKeyword(kPaperSource, source).value_or("");
}

// Colour tuning resets.

void PDEDataManager::resetS04ColorTuning()
{
    setObjectForDataDict("1", kMatchingMethod);
    // Brightness and contrast are left as they are, unlike in the other two resets.
    for (const std::string_view k : {kChroma, kCyan, kMagenta, kYellow}) {
        setObjectForDataDict(defaultChoiceFromKeyword(k), k);
    }
}

void PDEDataManager::resetColorTuning()
{
    // Only mode 1 resets here, whereas resetColorSyncTuning accepts any non-zero mode from its own
    // getter.
    if (iDependAccess->getIsColorTuningResetMode() != 1) {
        return;
    }
    for (const std::string_view k : {kBrightness, kContrast, kChroma, kCyan, kMagenta, kYellow}) {
        setObjectForDataDict(defaultChoiceFromKeyword(k), k);
    }
}

void PDEDataManager::resetColorSyncTuning()
{
    if (!iDependAccess->getIsColorSyncTuningResetMode()) {
        return;
    }
    setObjectForDataDict("1", kColorCorrection);
    setObjectForDataDict("1", kMatchingMethod);
    setObjectForDataDict("2", kGamma);
    // The three fixed choices above are stored in either colour mode; the six tuning values go
    // back to their defaults only in colour.
    if (isColorModeSetting()) {
        for (const std::string_view k : {kBrightness, kContrast, kChroma, kCyan, kMagenta, kYellow}) {
            setObjectForDataDict(defaultChoiceFromKeyword(k), k);
        }
    }
}

}  // namespace dialog::model
