/*
 * Defines compile-time string views that give the pane's two sources one spelling for each text
 * they look up. A keyword is plain text to its users, such as ModelChoices::allChoices, so a
 * mistyped literal still compiles and simply names a different keyword. Being inline constexpr,
 * the constants can be included by several sources without a duplicate definition, and they need
 * no set-up at start.
 */
#pragma once
// The keywords and codes of the basic settings pane, shared by its two
// source files.

#include <cstdint>
#include <string_view>

namespace dialog::panes::basic {

inline constexpr std::string_view kPaperSource = "KlxpagePaperSource";
inline constexpr std::string_view kPaperType = "KlxpagePaperType";
inline constexpr std::string_view kPaperSize = "KlxpagePaperSizeCode";
inline constexpr std::string_view kResolution = "KlxpageResolution";
inline constexpr std::string_view kStacker = "KlxpageStacker";
inline constexpr std::string_view kMailBinNo = "KlxpageMailBinNo";
inline constexpr std::string_view kOutputDirection = "KlxpageOutputDirection";
inline constexpr std::string_view kTrustMarkSwitch = "KlxpageTrustMarkSwitch";
inline constexpr std::string_view kPresetColor = "KlxpagePresetColor";
inline constexpr std::string_view kStapleSwitch = "KlxpageStapleSwitch";
inline constexpr std::string_view kStaplePos = "KlxpageStaplePos";
inline constexpr std::string_view kDuplex = "KlxpageDuplex";
inline constexpr std::string_view kBookletSwitch = "KlxpageBookletSwitch";
inline constexpr std::string_view kBookletOpenForm = "KlxpageBookletOpenForm";
inline constexpr std::string_view kShift = "KlxpageShift";
inline constexpr std::string_view kAddCoatMode = "KlxpageAddCoatMode";
inline constexpr std::string_view kManualFeed = "KlxpageManualFeed";
inline constexpr std::string_view kContinuous = "KlxpageContinuous";
inline constexpr std::string_view kDuplicateLocation = "KlxpageDuplicateLocation";
inline constexpr std::string_view kModeMono = "KlxpageModeMono";
inline constexpr std::string_view kImageCorrection = "KlxpageImageCorrection";
inline constexpr std::string_view kMXTech = "KlxpageMXTech";
inline constexpr std::string_view kPrintingMode = "KlxpagePrintingMode";
// Unlike the keywords above, this one carries no "Klxpage" prefix, so a keyword cannot be built by
// putting the prefix before a name. The constant after it is a value and not a keyword: the text
// "-1", to be matched as text.
inline constexpr std::string_view kInstallableCassettes = "InstallableCassettes";
// The user-defined paper size.
inline constexpr std::string_view kCustomSize = "-1";

}  // namespace dialog::panes::basic
