#pragma once
// A bundle the evaluator reads texts and pictures from: the model's data
// bundle or the application's own. Its strings table is read once, in the
// user's language.

#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle/bundle.h"
#include "platform/locale/localized_strings.h"

namespace statora {

class STM_Bundle {
public:
    // nullopt when the folder is not there.
    static std::optional<STM_Bundle> open(std::string_view path);

    // The key's text, or missing when the table has none.
    std::optional<std::string_view> find(std::string_view key) const { return iStrings.find(key); }
    std::string localizedString(std::string_view key, std::string_view missing) const
    {
        return std::string(find(key).value_or(missing));
    }
    // The path of a resource file of the bundle; nullopt when it has none.
    std::optional<std::string> pathForResource(std::string_view name) const;
    // The localization the user's languages choose among the bundle's.
    std::optional<std::string> preferredLocalization() const;

private:
    STM_Bundle(platform::bundle::Bundle bundle, platform::locale::LocalizedStrings strings)
        : iBundle(std::move(bundle)), iStrings(std::move(strings))
    {}

    platform::bundle::Bundle iBundle;
    platform::locale::LocalizedStrings iStrings;
};

}  // namespace statora
