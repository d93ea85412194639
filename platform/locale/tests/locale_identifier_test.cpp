// Canonical locale identifiers and language folders by leading characters.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "platform/locale/language_folders.h"
#include "platform/locale/preferred_languages.h"

namespace {

using platform::locale::canonicalLocaleIdentifier;

// Checks canonical identifiers against a table of spellings, and the choice of a language folder
// against a small table of prefixes. In the first, nullopt stands for a name that must be refused.
// The second shows that table order matters and that the fallback is used when no prefix fits.
struct Case {
    const char* name;
    std::optional<std::string> canonical;
};

TEST(CanonicalLocaleIdentifier, FollowsTheCanonicalForm)
{
    // Case and separators are normalized, encodings, modifiers and variants are dropped, and full
    // language names become codes. A region implies no script at this level: "zh-TW" stays
    // "zh_TW", and localeParts adds the script later.
    const Case cases[] = {
        {"ja", "ja"},
        {"EN", "en"},
        {"pt-BR", "pt_BR"},
        {"pt_br", "pt_BR"},
        {"en_US.UTF-8", "en_US"},
        {"de_DE@euro", "de_DE"},
        {"zh-Hans", "zh-Hans"},
        {"zh_hant_tw", "zh-Hant_TW"},
        {"zh-TW", "zh_TW"},
        {"es-419", "es_419"},
        {"de-CH-1996", "de_CH"},
        {"Japanese", "ja"},
        {"portuguese", "pt"},
        {"C", std::nullopt},
        {"POSIX", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"", std::nullopt},
        {"e", std::nullopt},
        {"engl", std::nullopt},
        {"12", std::nullopt},
        {"en_", std::nullopt},
        {"en__US", std::nullopt},
        {"en_U$", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(canonicalLocaleIdentifier(c.name), c.canonical) << c.name;
    }
}

TEST(LanguageFolder, FirstMatchingPrefixElseFallback)
{
    using platform::locale::LanguageFolder;
    // "zh_CN" has to stand before "zh", which is a prefix of it and would otherwise take it first.
    constexpr std::array<LanguageFolder, 3> table = {{
        {"zh_CN", "zh_CN.lproj/"},
        {"zh", "Chinese.lproj/"},
        {"pt", "Portuguese.lproj/"},
    }};
    EXPECT_EQ(platform::locale::languageFolder("pt_BR", table, "English.lproj/"), "Portuguese.lproj/");
    EXPECT_EQ(platform::locale::languageFolder("zh_CN", table, "English.lproj/"), "zh_CN.lproj/");
    EXPECT_EQ(platform::locale::languageFolder("zh_TW", table, "English.lproj/"), "Chinese.lproj/");
    // The name must contain the whole prefix; "p" is only the start of "pt" and does not match.
    EXPECT_EQ(platform::locale::languageFolder("p", table, "English.lproj/"), "English.lproj/");
    EXPECT_EQ(platform::locale::languageFolder("", table, "English.lproj/"), "English.lproj/");
}

}  // namespace
