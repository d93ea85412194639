#pragma once
// A bundle's localizations (its "Resources/<Name>.lproj" folders), the one
// that the user's preferred languages choose, and resources looked up in it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/bundle.h"

namespace platform::locale {

// The names of the bundle's ".lproj" folders without the extension, sorted.
std::vector<std::string> bundleLocalizations(const bundle::Bundle& bundle);

// The localization that the first language able to choose one chooses: the
// same language, script and region first, then the bare language, then the
// language with another region (Chinese keeps its script apart). When no
// language chooses one: the development region when it is among them, else
// the first. nullopt only for an empty list. Names such as "English" and
// "pt_BR" are compared in canonical form.
std::optional<std::string> preferredLocalization(std::span<const std::string> localizations,
                                                 std::span<const std::string> languages,
                                                 std::string_view developmentRegion);

// The same for a bundle, with the user's preferred languages and the bundle's
// "CFBundleDevelopmentRegion".
std::optional<std::string> preferredLocalization(const bundle::Bundle& bundle);

// The path of a resource file: "Resources/<name>" when it exists there, else
// in the preferred localization's folder, else in the development region's.
// nullopt when it is in none of them, or when the name is not a plain file
// name (empty, ".", "..", or holding '/').
std::optional<std::string> localizedResourcePath(const bundle::Bundle& bundle, std::string_view name);

}  // namespace platform::locale
