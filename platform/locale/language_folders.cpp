// Language folders by the leading characters of a locale identifier.

#include "platform/locale/language_folders.h"

namespace platform::locale {

std::string_view languageFolder(std::string_view identifier, std::span<const LanguageFolder> table,
                                std::string_view fallback)
{
    for (const LanguageFolder& entry : table) {
        if (identifier.starts_with(entry.prefix)) {
            return entry.folder;
        }
    }
    return fallback;
}

}  // namespace platform::locale
