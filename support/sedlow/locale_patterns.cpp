// A printer model's pattern bundle: its localized pattern table and the
// localization that the user's languages choose.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "common/text_strings.h"
#include "mark_folders.h"
#include "platform/bundle/bundle.h"
#include "platform/core/encoding.h"
#include "platform/core/root.h"
#include "platform/locale/localization.h"
#include "results.h"
#include "sedlow/mark_resources.h"

namespace {

namespace core = platform::core;
namespace locale = platform::locale;
using platform::bundle::Bundle;

// Opens the pattern bundle of a printer model and answers where its table lies for the user's
// languages, or which localization they choose. Both entry points share one helper, which converts
// the Mac Roman pattern name to UTF-8, checks it and opens the bundle. The answer is converted
// back to Mac Roman before it is copied out. A step that yields nothing ends the call with the
// caller's buffer unchanged.
constexpr std::string_view kBundleMark = ".bundle";
constexpr size_t kMaxFolderName = 15;

bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    // The bytes are compared as unsigned char because std::tolower is undefined for negative
    // values, and UTF-8 names hold bytes above 0x7F.
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](unsigned char a, unsigned char b) {
               return std::tolower(a) == std::tolower(b);
           }) != text.end();
}

// "<resources>/Printer<ID>.bundle/Contents/Resources/<pattern name>". The
// name comes from model data, so it must be one plain folder name there.
std::optional<Bundle> openPatternBundle(int32_t printerID, const char* patternName)
{
    if (!patternName) {
        return std::nullopt;
    }
    const std::optional<std::string> name =
        core::convertText(patternName, core::kEncodingMacRoman, core::kEncodingUTF8);
    // The checks run on the converted name, the same text that goes into the path. The mark may
    // stand anywhere in it, so "a.bundle/../b" would pass that test and is stopped by the one for
    // slashes.
    if (!name || !containsIgnoringCase(*name, kBundleMark) || *name == "." || *name == ".." ||
        name->find('/') != std::string::npos) {
        return std::nullopt;
    }
    return Bundle::open(core::path(sedlow::kPatternResources) + "Printer" + std::to_string(printerID) +
                        ".bundle/Contents/Resources/" + *name);
}

std::optional<std::string> toMacRoman(const std::string& text)
{
    return core::convertText(text, core::kEncodingUTF8, core::kEncodingMacRoman);
}

}  // namespace

extern "C" {

void getLocalePatternPathForPDE(int32_t printerID, const char* patternName, char* path)
{
    if (!path) {
        return;
    }
    const std::optional<Bundle> bundle = openPatternBundle(printerID, patternName);
    if (!bundle) {
        return;
    }
    const std::optional<std::string> table =
        locale::localizedResourcePath(*bundle, "VPPTB" + std::to_string(printerID) + ".tbl");
    const std::optional<std::string> text = table ? toMacRoman(*table) : std::nullopt;
    if (text) {
        sedlow::copyOutText(path, *text);
    }
}

int32_t getLocalePatternFolderNameForPDE(int32_t printerID, const char* patternName, char* folderName)
{
    if (!folderName) {
        return 0;
    }
    const std::optional<Bundle> bundle = openPatternBundle(printerID, patternName);
    const std::optional<std::string> chosen = bundle ? locale::preferredLocalization(*bundle) : std::nullopt;
    const std::optional<std::string> name = chosen ? toMacRoman(*chosen) : std::nullopt;
    // The length is taken after conversion, so an accented letter of two UTF-8 bytes counts as
    // one. A longer name is refused, not cut, since a cut one would name another folder.
    if (!name || name->size() > kMaxFolderName) {
        return sedlow::kNotFound;
    }
    strnCopy(folderName, name->c_str(), static_cast<int32_t>(kMaxFolderName));
    return 0;
}
}
