// The preferred languages from the console user's preference, else from the
// environment.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/cf/plist.h"
#include "platform/locale/preferred_languages.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace cf = platform::cf;
using platform::locale::preferredLanguages;
using test_support::ScopedEnv;
using Languages = std::vector<std::string>;

constexpr const char* kPreferences = "/Users/tester/Library/Preferences/.GlobalPreferences.plist";

class PreferredLanguages : public ::testing::Test {
protected:
    void writePreference(cf::Value languages)
    {
        cf::Value preferences;
        preferences.set("AppleLanguages", std::move(languages));
        preferences.set("AppleLocale", "en_US");
        root.writeFile(kPreferences, cf::writeXmlPlist(preferences));
    }

    test_support::TempRoot root;
    ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    ScopedEnv language{"LANGUAGE", std::nullopt};
    ScopedEnv all{"LC_ALL", std::nullopt};
    ScopedEnv messages{"LC_MESSAGES", std::nullopt};
    ScopedEnv lang{"LANG", "de_DE.UTF-8"};
    ScopedEnv own{platform::locale::kProcessLanguagesVariable, std::nullopt};
};

TEST_F(PreferredLanguages, PreferenceFileLivesInTheConsoleUsersGlobalPreferences)
{
    EXPECT_EQ(platform::locale::languagesPreferenceFile(), kPreferences);
    ScopedEnv odd{"VORNA_CONSOLE_USER", "../etc"};
    EXPECT_EQ(platform::locale::languagesPreferenceFile(), std::nullopt);
}

TEST_F(PreferredLanguages, PreferenceWinsOverTheEnvironment)
{
    writePreference(cf::Array{"pt-BR", "Japanese", "xx-@@", "en"});
    EXPECT_EQ(preferredLanguages(), (Languages{"pt_BR", "ja", "en"}));
}

TEST_F(PreferredLanguages, EntriesStopAtTheFirstThatIsNotAText)
{
    // The preference is set but names no language before the stop: English,
    // as a session always lists one.
    writePreference(cf::Array{cf::Value(7), "fr"});
    EXPECT_EQ(preferredLanguages(), Languages{"en"});
    writePreference(cf::Array{"fr", cf::Value(7), "it"});
    EXPECT_EQ(preferredLanguages(), Languages{"fr"});
}

TEST_F(PreferredLanguages, EnvironmentDecidesWhenThePreferenceIsNotSet)
{
    EXPECT_EQ(preferredLanguages(), Languages{"de_DE"});  // no file
    writePreference(cf::Array{});
    EXPECT_EQ(preferredLanguages(), Languages{"de_DE"});
    writePreference(cf::Value("en"));
    EXPECT_EQ(preferredLanguages(), Languages{"de_DE"});
    root.writeFile(kPreferences, "not a property list");
    EXPECT_EQ(preferredLanguages(), Languages{"de_DE"});
}

TEST_F(PreferredLanguages, EnvironmentVariablesInOrder)
{
    {
        ScopedEnv m{"LC_MESSAGES", "ja_JP.eucJP"};
        EXPECT_EQ(preferredLanguages(), Languages{"ja_JP"});
        ScopedEnv a{"LC_ALL", "it_IT"};
        EXPECT_EQ(preferredLanguages(), Languages{"it_IT"});
        ScopedEnv l{"LANGUAGE", "fr_CA:C:nl"};
        EXPECT_EQ(preferredLanguages(), (Languages{"fr_CA", "nl"}));
    }
    {
        // A variable that names no language leaves the choice to the next.
        ScopedEnv l{"LANGUAGE", "C"};
        ScopedEnv a{"LC_ALL", ""};
        EXPECT_EQ(preferredLanguages(), Languages{"de_DE"});
    }
    // The last names none either: a session lists English then.
    ScopedEnv posix{"LANG", "POSIX"};
    EXPECT_EQ(preferredLanguages(), Languages{"en"});
}

// A session always lists a language: where the preference, or else the
// locale variables, name none, English alone.
TEST_F(PreferredLanguages, EnglishWhenNothingNamesALanguage)
{
    struct Case {
        const char* language;
        const char* lang;
    } const cases[] = {
        {nullptr, nullptr},
        {nullptr, "C"},
        {"C:POSIX", "C.UTF-8"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language ? c.language : "unset") + " " + (c.lang ? c.lang : "unset"));
        ScopedEnv l{"LANGUAGE", c.language ? std::optional<std::string>(c.language) : std::nullopt};
        ScopedEnv g{"LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt};
        EXPECT_EQ(preferredLanguages(), Languages{"en"});
    }
    writePreference(cf::Array{"C", "POSIX"});
    EXPECT_EQ(preferredLanguages(), Languages{"en"});
}

// A process's own languages come before the user's preference and the
// environment, in every module of the process.
TEST_F(PreferredLanguages, ProcessLanguagesWinUntilCleared)
{
    writePreference(cf::Array{"pt-BR"});
    const std::vector<std::string> own{"fr_FR.UTF-8", "C", "Japanese"};
    platform::locale::setProcessLanguages(own);
    EXPECT_STREQ(std::getenv(platform::locale::kProcessLanguagesVariable), "fr_FR:ja");
    EXPECT_EQ(preferredLanguages(), (Languages{"fr_FR", "ja"}));

    const std::vector<std::string> none{"POSIX"};
    platform::locale::setProcessLanguages(none);
    EXPECT_EQ(std::getenv(platform::locale::kProcessLanguagesVariable), nullptr);
    EXPECT_EQ(preferredLanguages(), Languages{"pt_BR"});

    // A list set by hand that names no language decides nothing.
    ScopedEnv odd{platform::locale::kProcessLanguagesVariable, "C:POSIX"};
    EXPECT_EQ(preferredLanguages(), Languages{"pt_BR"});
}

}  // namespace
