// Watermark PDFs and their default angles.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/text_strings.h"
#include "mark_folders.h"
#include "platform/bundle/bundle.h"
#include "platform/cf/plist.h"
#include "platform/cf/url.h"
#include "platform/core/root.h"
#include "platform/locale/language_folders.h"
#include "platform/locale/localization.h"
#include "platform/locale/preferred_languages.h"
#include "results.h"
#include "sedlow/mark_resources.h"

namespace {

namespace cf = platform::cf;
namespace core = platform::core;
namespace locale = platform::locale;
using platform::bundle::Bundle;

// Answers three C queries about a numbered mark: two write the URL of its PDF and one gives its
// default angle. Each cuts the number to 16 bits and splits on the overseas bit. Domestic marks
// use one fixed folder. For overseas marks getWaterMarkPath and the angle query ask the framework
// bundle for a localized file, while getWaterMarkPathFromOSLanguages picks the folder from the
// first preferred language and does not look whether the file exists. Failure leaves an empty URL
// or an untouched angle.
constexpr std::string_view kFallbackLanguageFolder = "English.lproj/";
// By the first letters of the first preferred language; Japanese is not
// among them: its folder holds the domestic marks.
constexpr locale::LanguageFolder kLanguageFolders[] = {
    {"en", "English.lproj/"}, {"nl", "Dutch.lproj/"},  {"fr", "French.lproj/"},     {"de", "German.lproj/"},
    {"it", "Italian.lproj/"}, {"ko", "Korean.lproj/"}, {"pt", "Portuguese.lproj/"}, {"es", "Spanish.lproj/"},
};

bool isOverseas(uint16_t markNumber)
{
    return (markNumber & sedlow::kOverseasMark) != 0;
}

std::optional<Bundle> openSedlow()
{
    return Bundle::open(core::path(sedlow::kSedlowFramework));
}

std::string domesticURL(std::string_view file)
{
    // The name is joined on with nothing between, so the folder constant must end in a slash.
    return cf::fileURLFromPath(core::path(sedlow::kDomesticFolder)) + std::string(file);
}

// The angle as a signed 16-bit value; nullopt for anything else.
std::optional<int16_t> angleOf(const cf::Value& value)
{
    double number = 0;
    if (const std::optional<int64_t> integer = value.asInteger()) {
        number = static_cast<double>(*integer);
    } else if (const std::optional<double> real = value.asReal()) {
        number = std::trunc(*real);
    } else {
        return std::nullopt;
    }
    // Written as a negation so that a NaN, for which both comparisons are false, is turned away
    // too. Casting a double outside the 16-bit range would be undefined.
    if (!(number >= INT16_MIN && number <= INT16_MAX)) {
        return std::nullopt;
    }
    return static_cast<int16_t>(number);
}

}  // namespace

extern "C" {

void getWaterMarkPath(int32_t markNumber, char* url)
{
    if (!url) {
        return;
    }
    // Cleared before anything can fail, so each later way out leaves a valid empty string; the
    // caller must supply kOutTextSize bytes.
    zeroMemory(url, sedlow::kOutTextSize);
    // The cast drops the upper half, so 0x1C003 is handled as 0xC003.
    const auto mark = static_cast<uint16_t>(markNumber);
    const std::string file = sedlow::waterMarkFileName(mark);
    if (!isOverseas(mark)) {
        sedlow::copyOutText(url, domesticURL(file));
        return;
    }
    const std::optional<Bundle> bundle = openSedlow();
    const std::optional<std::string> path = bundle ? locale::localizedResourcePath(*bundle, file) : std::nullopt;
    if (path) {
        sedlow::copyOutText(url, cf::fileURLFromPath(*path));
    }
}

void getWaterMarkPathFromOSLanguages(int32_t markNumber, char* url)
{
    if (!url) {
        return;
    }
    zeroMemory(url, sedlow::kOutTextSize);
    const auto mark = static_cast<uint16_t>(markNumber);
    const std::string file = sedlow::waterMarkFileName(mark);
    if (!isOverseas(mark)) {
        sedlow::copyOutText(url, domesticURL(file));
        return;
    }
    const std::vector<std::string> languages = locale::preferredLanguages();
    // An empty list has no front to read, so it takes the fallback directly.
    const std::string_view folder =
        languages.empty() ? kFallbackLanguageFolder
                          : locale::languageFolder(languages.front(), kLanguageFolders, kFallbackLanguageFolder);
    sedlow::copyOutText(url, cf::fileURLFromPath(core::path(sedlow::kSedlowResources)) + std::string(folder) + file);
}

int32_t getWaterMarkDefaultAngle(int32_t markNumber, int16_t* angle)
{
    if (!angle) {
        return sedlow::kNoOutput;
    }
    const auto mark = static_cast<uint16_t>(markNumber);
    std::optional<std::string> file;
    if (isOverseas(mark)) {
        const std::optional<Bundle> bundle = openSedlow();
        if (!bundle) {
            return sedlow::kNotFound;
        }
        // The plist is localized as well, so each language can carry its own angles.
        file = locale::localizedResourcePath(*bundle, sedlow::kStampAngleFile);
    } else {
        file = core::path(sedlow::kDomesticFolder) + std::string(sedlow::kStampAngleFile);
    }
    if (!file) {
        return sedlow::kNotFound;
    }
    const cf::ReadResult read = cf::readPlistFile(*file);
    // Keys are the decimal text of the low byte: 0xC012 looks up 18.
    const cf::Value* value = read.ok() ? read.value.find(std::to_string(mark & 0xFFu)) : nullptr;
    const std::optional<int16_t> found = value ? angleOf(*value) : std::nullopt;
    if (!found) {
        return sedlow::kNotFound;
    }
    *angle = *found;
    return 0;
}
}
