/*
 * Gives names to the keys under which the model reads and stores its settings. Methods hand these
 * constants to helpers such as integerOf, choiceIs and setObjectForDataDict, so a key is spelled
 * in one place. The quoted text is what reaches the dictionary: changing it selects another entry,
 * while renaming a constant affects only the code. Each constant is inline, so many source files
 * can include the header and share one definition, and each views a string literal that lasts as
 * long as the program.
 */
#pragma once
// The keywords the settings model's own rules name, how it reads a choice
// as a number, and how it holds the string framework's texts.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dialog/model/pde_util.h"

namespace dialog::model::keyword {

inline constexpr std::string_view kPageSize = "PageSize";
inline constexpr std::string_view kPageRegion = "PageRegion";
// An IPP attribute name, so it carries no prefix. isPortrait treats the values 2 and 4 as
// landscape.
inline constexpr std::string_view kOrientation = "orientation-requested";
inline constexpr std::string_view kCopies = "copies";
inline constexpr std::string_view kCollated = "collated";
inline constexpr std::string_view kInstallableCassettes = "InstallableCassettes";
inline constexpr std::string_view kInstallableDuplex = "InstallableDuplex";
// For this key, the face-up attachment, the colour/mono mode and the optional MP tray, presence
// matters as well as value: their getters test contains() first.
inline constexpr std::string_view kInstallableMultiBinMode = "InstallableMultiBinMode";
inline constexpr std::string_view kInstallableFinisherMode = "InstallableFinisherMode";
inline constexpr std::string_view kInstallableMailbin = "InstallableMailbin";
inline constexpr std::string_view kInstallableFaceUPAttach = "InstallableFaceUPAttach";
inline constexpr std::string_view kInstallableHDDUnit = "InstallableHDDUnit";
inline constexpr std::string_view kInstallableColorMonoMode = "InstallableColorMonoMode";
inline constexpr std::string_view kInstallableRAMDisk = "InstallableRAMDisk";
inline constexpr std::string_view kInstallableOptMPTray = "InstallableOptMPTray";
// The output checks compare this with "1" and "2": "1" silences the face-down checks and "2" the
// face-up size check.
inline constexpr std::string_view kStacker = "KlxpageStacker";
inline constexpr std::string_view kPaperType = "KlxpagePaperType";
// checkPaperSizeList2 stores "22" here when the current source cannot take the paper size.
inline constexpr std::string_view kPaperSource = "KlxpagePaperSource";
// Holds a number, unlike the size name under PageSize; -1 marks a custom size.
inline constexpr std::string_view kPaperSizeCode = "KlxpagePaperSizeCode";
inline constexpr std::string_view kMailBinNo = "KlxpageMailBinNo";
inline constexpr std::string_view kOutputDirection = "KlxpageOutputDirection";
// When stored, this overrides kInstallableColorMonoMode in isColorModeSetting.
inline constexpr std::string_view kColorMode = "KlxpageColorMode";
inline constexpr std::string_view kPrintingMode = "KlxpagePrintingMode";
// The paper size and type checks for resolution apply only to the value 3, and only on a colour
// printer.
inline constexpr std::string_view kResolution = "KlxpageResolution";
inline constexpr std::string_view kManualFeed = "KlxpageManualFeed";
inline constexpr std::string_view kModeMono = "KlxpageModeMono";
inline constexpr std::string_view kImageCorrection = "KlxpageImageCorrection";
inline constexpr std::string_view kAutoDiscrim = "KlxpageAutoDiscrim";
inline constexpr std::string_view kScreen = "KlxpageScreen";
inline constexpr std::string_view kColorCorrection = "KlxpageColorCorrection";
inline constexpr std::string_view kGamma = "KlxpageGamma";
inline constexpr std::string_view kMatchingMethod = "KlxpageMatchingMethod";
// The defaults for this key and kContrast come back in two of the three resets, those for kChroma
// to kYellow in all three.
inline constexpr std::string_view kBrightness = "KlxpageBrightness";
inline constexpr std::string_view kContrast = "KlxpageContrast";
inline constexpr std::string_view kChroma = "KlxpageChroma";
inline constexpr std::string_view kCyan = "KlxpageCyan";
inline constexpr std::string_view kMagenta = "KlxpageMagenta";
inline constexpr std::string_view kYellow = "KlxpageYellow";
inline constexpr std::string_view kLUTOutRate = "KlxpageLUTOutRate";
inline constexpr std::string_view kMirror = "KlxpageMirror";
inline constexpr std::string_view kWebSmoothing = "KlxpageWebSmoothingMode";
inline constexpr std::string_view kMXTech = "KlxpageMXTech";
inline constexpr std::string_view kTonerSave = "KlxpageTonerSave";
inline constexpr std::string_view kDotCorrection = "KlxpageDotCorrection";
inline constexpr std::string_view kDotCorrectionMulti = "KlxpageDotCorrectionMulti";
inline constexpr std::string_view kSkipBlankPage = "KlxpageSkipBlankPage";
inline constexpr std::string_view kStapleSwitch = "KlxpageStapleSwitch";
inline constexpr std::string_view kDataComressForm = "KlxpageDataComressForm";
inline constexpr std::string_view kLuminosityConv = "KlxpageLuminosityConv";
inline constexpr std::string_view kDuplex = "KlxpageDuplex";
inline constexpr std::string_view kBookletSwitch = "KlxpageBookletSwitch";
// The user name, job name and pass below are checked only while this is 1, and the pass only when
// kReserveJobMode is 4.
inline constexpr std::string_view kReserveJobSwitch = "KlxpageReserveJobSwitch";
inline constexpr std::string_view kReserveJobMode = "KlxpageReserveJobMode";
inline constexpr std::string_view kReserveJobUserName = "KlxpageReserveJobUserName";
inline constexpr std::string_view kReserveJobJobName = "KlxpageReserveJobJobName";
inline constexpr std::string_view kReserveJobJobPass = "KlxpageReserveJobJobPass";
inline constexpr std::string_view kTrustMarkSwitch = "KlxpageTrustMarkSwitch";
inline constexpr std::string_view kTrustMarkAlignment = "KlxpageTrustMarkAlignment";
// While this is 1, both names must be filled in and the pass must have length 4.
inline constexpr std::string_view kPasswordPrint = "KlxpagePasswordPrint";
inline constexpr std::string_view kPasswordUserName = "KlxpagePasswordUserName";
inline constexpr std::string_view kPasswordJobName = "KlxpagePasswordJobName";
inline constexpr std::string_view kPasswordPass = "KlxpagePasswordPass";
inline constexpr std::string_view kStampSecurityString = "KlxpageStampSecurityString";
inline constexpr std::string_view kTrustMarkSecurityString = "KlxpageTrustMarkSecurityString";
inline constexpr std::string_view kFitPage = "KlxpageFitPage";
// The orientation rules take the layout from iPPDAccess->getLayoutPage() and do not look this key
// up themselves.
inline constexpr std::string_view kLayoutPage = "KlxpageLayoutPage";
inline constexpr std::string_view kPresetColor = "KlxpagePresetColor";
inline constexpr std::string_view kMonoCompatible = "KlxPageMonoCompatible";
inline constexpr std::string_view kSettingMode = "KlxpageSettingMode";
inline constexpr std::string_view kPresetMono = "KlxpagePresetMono";
inline constexpr std::string_view kQWDMemColor = "KlxpageQWDMemColor";

}  // namespace dialog::model::keyword
