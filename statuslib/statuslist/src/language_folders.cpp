// The language folder of a preferred language, for the printer data bundle.

#include <cstring>
#include <string>
#include <vector>

#include "platform/locale/language_folders.h"
#include "platform/locale/preferred_languages.h"
#include "statuslib/status_list.h"

namespace statlet {

namespace {

namespace locale = platform::locale;

// The trailing slash is part of each folder name, because callers append the result to a path and
// then a part's name to that.
constexpr std::string_view kFallbackLanguageFolder = "English.lproj/";

// By the identifier's leading characters, in this order.
constexpr locale::LanguageFolder kLanguageFolders[] = {
    {"ja", "Japanese.lproj/"},   {"en", "English.lproj/"},  {"nl", "Dutch.lproj/"},      {"fr", "French.lproj/"},
    {"de", "German.lproj/"},     {"it", "Italian.lproj/"},  {"ko", "Korean.lproj/"},     {"pt", "Portuguese.lproj/"},
    {"es", "Spanish.lproj/"},    {"zh_CN", "zh_CN.lproj/"}, {"zh-Hans", "zh_CN.lproj/"}, {"zh_TW", "zh_TW.lproj/"},
    {"zh-Hant", "zh_TW.lproj/"},
};

}  // namespace

// The preferred languages are read again on each call, and a negative index or one past their end
// leaves the fallback folder in place. The longest name in the table, "Portuguese.lproj/", takes
// 18 bytes with its terminator, well within the 256 that the caller provides.
void getOSLanguages(char* out, int16_t index)
{
    if (out == nullptr) {
        return;
    }
    std::memset(out, 0, 8);
    const std::vector<std::string> languages = locale::preferredLanguages();
    std::string_view folder = kFallbackLanguageFolder;
    if (index >= 0 && static_cast<size_t>(index) < languages.size()) {
        folder =
            locale::languageFolder(languages[static_cast<size_t>(index)], kLanguageFolders, kFallbackLanguageFolder);
    }
    // A string_view carries no promise of a terminator, so the characters are copied by length and
    // the zero is written separately.
    std::memcpy(out, folder.data(), folder.size());
    out[folder.size()] = '\0';
}

}  // namespace statlet
