// The dialog's strings tables in a language of the caller's choosing.

#include "optiontexts/text_tables.h"

#include <array>
#include <optional>

#include "platform/bundle/bundle.h"
#include "platform/core/root.h"
#include "platform/locale/localization.h"

namespace optiontexts {

namespace {

// The plug-in first: its table holds the option texts, the framework's the
// paper-type and printing-mode words.
constexpr std::array<std::string_view, 2> kBundles = {
    "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin",
    "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin/Contents/Frameworks/Lexwrin.framework",
};
// Handed to preferredLocalization for both bundles, whatever language the caller asks for.
constexpr std::string_view kDevelopmentRegion = "English";

// Gives nullopt when the bundle does not open or no localization is chosen for it; otherwise the
// result of reading the file is passed on as it is.
std::optional<platform::cf::StringsTable> tableOf(std::string_view bundlePath, std::string_view language)
{
    const std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::open(platform::core::path(bundlePath));
    if (!bundle) {
        return std::nullopt;
    }
    // A list of one: only the caller's language is offered as a preference.
    const std::array<std::string, 1> languages = {std::string(language)};
    const std::optional<std::string> localization = platform::locale::preferredLocalization(
        platform::locale::bundleLocalizations(*bundle), languages, kDevelopmentRegion);
    if (!localization) {
        return std::nullopt;
    }
    // A localization named "French" gives <resources>/French.lproj/Localizable.strings.
    return platform::cf::readStringsFile(bundle->resourcesPath() + "/" + *localization + ".lproj/Localizable.strings");
}

}  // namespace

TextTables TextTables::open(std::string_view language)
{
    TextTables tables;
    for (const std::string_view bundle : kBundles) {
        // An empty table stands in for one that could not be read, so the other bundle still
        // serves its words and tables_ keeps the order of kBundles.
        tables.tables_.push_back(tableOf(bundle, language).value_or(platform::cf::StringsTable{}));
    }
    return tables;
}

std::string TextTables::lookup(std::string_view key) const
{
    // The first table with the key wins, so a plug-in entry hides a framework entry of the same
    // key.
    for (const platform::cf::StringsTable& table : tables_) {
        if (const auto found = table.find(key); found != table.end()) {
            return found->second;
        }
    }
    return std::string(key);
}

}  // namespace optiontexts
