#pragma once
// The bundle made on one language folder of a printer data bundle: its
// strings file "Localizable.strings" gives the status texts.

#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle/bundle.h"
#include "platform/cf/strings_table.h"

namespace statlet {

class LanguageBundle {
public:
    // The folder's bundle with its strings read once; nullopt when no bundle
    // can be made on the folder. A strings file that is missing, larger
    // than kMaxStringsFileSize or does not parse leaves the table empty.
    static std::optional<LanguageBundle> open(const std::string& folder);

    // The key's value, or missing when the table has none.
    std::string localizedString(std::string_view key, std::string_view missing) const;

    const std::string& path() const { return bundle_.path(); }

private:
    LanguageBundle(platform::bundle::Bundle bundle, platform::cf::StringsTable strings)
        : bundle_(std::move(bundle)), strings_(std::move(strings))
    {}

    platform::bundle::Bundle bundle_;
    platform::cf::StringsTable strings_;
};

}  // namespace statlet
