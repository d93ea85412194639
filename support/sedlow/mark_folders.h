#pragma once
// Fixed places and names of the mark resources, and the bounded copy into
// callers' 256-byte out texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sedlow {

constexpr std::string_view kSedlowFramework =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Sedlow.framework";
constexpr std::string_view kSedlowResources =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Sedlow.framework/Resources/";
constexpr std::string_view kDomesticFolder =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Sedlow.framework/Resources/Japanese.lproj/";
constexpr std::string_view kPatternResources = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/";
constexpr std::string_view kStampAngleFile = "StampAngle.plist";

constexpr size_t kOutTextSize = 256;

constexpr uint16_t kOverseasMark = 0x8000;

// "<n>00.pdf" for overseas marks and domestic mark 14, else "<n>.pdf".
std::string waterMarkFileName(uint16_t markNumber);

// Copies a text that fits into a 256-byte out text; a longer one is not
// copied, since a cut path would name another file.
void copyOutText(char* out, std::string_view text);

}  // namespace sedlow
