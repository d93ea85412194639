#pragma once
// Language folders chosen from a table by the leading characters of a
// canonical locale identifier.

#include <span>
#include <string_view>

namespace platform::locale {

struct LanguageFolder {
    std::string_view prefix;  // compared with the identifier's first characters
    std::string_view folder;  // e.g. "Portuguese.lproj/"
};

// The folder of the first entry whose prefix begins the identifier, else the
// fallback.
std::string_view languageFolder(std::string_view identifier, std::span<const LanguageFolder> table,
                                std::string_view fallback);

}  // namespace platform::locale
