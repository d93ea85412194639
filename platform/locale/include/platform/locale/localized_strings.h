#pragma once
// A bundle's strings table in the user's language
// ("<localization>.lproj/<table>.strings").

#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle/bundle.h"
#include "platform/cf/strings_table.h"

namespace platform::locale {

class LocalizedStrings {
public:
    // An empty table when the bundle has no such file or it does not parse.
    static LocalizedStrings load(const bundle::Bundle& bundle, std::string_view table = "Localizable");
    LocalizedStrings() = default;

    // The translation; nullopt when the key has none.
    std::optional<std::string_view> find(std::string_view key) const;
    // The translation, or the key itself when it has none.
    std::string lookup(std::string_view key) const;

private:
    explicit LocalizedStrings(cf::StringsTable table) : table_(std::move(table)) {}

    cf::StringsTable table_;
};

}  // namespace platform::locale
