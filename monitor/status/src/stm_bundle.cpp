// The evaluator's bundles: strings in the user's language, resource paths.

#include "monitor/status/stm_bundle.h"

#include "platform/locale/localization.h"

namespace statora {

// Opens a resource bundle and answers from it where a named resource lies and which localization
// is preferred. open() yields nullopt when the bundle does not open; otherwise the strings are
// loaded first, because the bundle is then moved into the object.
std::optional<STM_Bundle> STM_Bundle::open(std::string_view path)
{
    std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(path);
    if (!bundle) {
        return std::nullopt;
    }
    platform::locale::LocalizedStrings strings = platform::locale::LocalizedStrings::load(*bundle);
    return STM_Bundle(std::move(*bundle), std::move(strings));
}

std::optional<std::string> STM_Bundle::pathForResource(std::string_view name) const
{
    return platform::locale::localizedResourcePath(iBundle, name);
}

std::optional<std::string> STM_Bundle::preferredLocalization() const
{
    return platform::locale::preferredLocalization(iBundle);
}

}  // namespace statora
