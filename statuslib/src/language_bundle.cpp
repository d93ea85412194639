// A language folder's bundle and its status texts.

#include "language_bundle.h"

#include "localizable_strings.h"

namespace statlet {

namespace {

// The leading slash belongs to the constant because open() joins it to the bundle path by plain
// concatenation.
constexpr std::string_view kStringsFileName = "/Localizable.strings";

}  // namespace

std::optional<LanguageBundle> LanguageBundle::open(const std::string& folder)
{
    std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(folder);
    if (!bundle) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = readStringsFileBytes(bundle->path() + std::string(kStringsFileName));
    std::optional<platform::cf::StringsTable> strings = bytes ? platform::cf::parseStringsTable(*bytes) : std::nullopt;
    // A failed read and a failed parse both arrive here as an empty table, so localizedString()
    // then answers every key with the caller's missing text.
    return LanguageBundle(std::move(*bundle), strings ? std::move(*strings) : platform::cf::StringsTable());
}

std::string LanguageBundle::localizedString(std::string_view key, std::string_view missing) const
{
    const auto found = strings_.find(key);
    // A key that is present with an empty value gives the empty text, not missing.
    return std::string(found != strings_.end() ? std::string_view(found->second) : missing);
}

}  // namespace statlet
