// A bundle's strings table in the user's language.

#include "platform/locale/localized_strings.h"

#include "platform/locale/localization.h"

namespace platform::locale {

// Loads one strings table through the localized resource search and answers lookups from it. A
// file that is not found and one that yields no table both end as an empty table, so callers get
// no sign of failure and lookups fall back to the key.
LocalizedStrings LocalizedStrings::load(const bundle::Bundle& bundle, std::string_view table)
{
    const std::optional<std::string> path = localizedResourcePath(bundle, std::string(table) + ".strings");
    std::optional<cf::StringsTable> strings = path ? cf::readStringsFile(*path) : std::nullopt;
    return strings ? LocalizedStrings(std::move(*strings)) : LocalizedStrings();
}

// The view points into table_, so it is valid only while this object lives unchanged.
std::optional<std::string_view> LocalizedStrings::find(std::string_view key) const
{
    const auto it = table_.find(key);
    if (it == table_.end()) {
        return std::nullopt;
    }
    return std::string_view(it->second);
}

// Returns a copy, which may outlive both the table and the key.
std::string LocalizedStrings::lookup(std::string_view key) const
{
    return std::string(find(key).value_or(key));
}

}  // namespace platform::locale
