// Choosing a localization, finding localized resources and strings.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/locale/localization.h"
#include "platform/locale/localized_strings.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using platform::bundle::Bundle;
using platform::locale::preferredLocalization;
using test_support::ScopedEnv;
using Names = std::vector<std::string>;

// Tests the choice of a localization on plain lists of names, then the search for resources and
// strings in a bundle written to a temporary root. The fixture lays out an English and a French
// folder whose files differ in content, so that a test can tell which copy was found. Its
// environment members select French, and a test that needs another language sets the variable
// again.
struct Choice {
    Names localizations;
    Names languages;
    const char* developmentRegion;
    std::optional<std::string> chosen;
};

TEST(PreferredLocalization, ChoosesByLanguageThenFallsBack)
{
    // In sorted order, as bundleLocalizations returns names. "Dutch" stands first, so a fallback
    // to the first name cannot be mistaken for the development region.
    const Names usual{"Dutch", "English", "French", "Japanese", "Portuguese", "zh_CN", "zh_TW"};
    // "zh-Hant_HK" gets "zh_TW" because both regions imply Hant. For "pt_AO" the bare "pt" wins
    // from the last place with 2 against 1 and 1, so the score decides there and not the position.
    const Choice choices[] = {
        {usual, {"pt_BR", "en"}, "English", "Portuguese"},
        {usual, {"ja"}, "English", "Japanese"},
        {usual, {"ko", "fr_CA"}, "English", "French"},
        {usual, {"zh-Hans"}, "English", "zh_CN"},
        {usual, {"zh-Hant_HK"}, "English", "zh_TW"},
        {usual, {"ko"}, "English", "English"},
        {usual, {}, "Japanese", "Japanese"},
        {usual, {}, "", "Dutch"},
        {{"pt", "pt_BR", "pt_PT"}, {"pt_BR"}, "", "pt_BR"},
        {{"pt_BR", "pt_PT", "pt"}, {"pt_AO"}, "", "pt"},
        {{"pt_PT", "en"}, {"pt_BR"}, "en", "pt_PT"},
        {{"en_GB", "en"}, {"en_GB"}, "en", "en_GB"},
        {{"zh_TW"}, {"zh-Hans"}, "", "zh_TW"},  // no match: the first
        {{}, {"en"}, "English", std::nullopt},
    };
    for (const Choice& c : choices) {
        EXPECT_EQ(preferredLocalization(c.localizations, c.languages, c.developmentRegion), c.chosen)
            << (c.languages.empty() ? "(none)" : c.languages.front());
    }
}

// A bundle with the development region English. The members are set up before the constructor body
// runs, so the root exists when the files are written.
class LocalizedBundle : public ::testing::Test {
protected:
    static constexpr const char* kBundle = "/Library/Example.framework";

    LocalizedBundle()
    {
        root.writeFile("/Library/Example.framework/Resources/Info.plist",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                       "<key>CFBundleDevelopmentRegion</key><string>English</string></dict></plist>");
        root.writeFile("/Library/Example.framework/Resources/English.lproj/Localizable.strings",
                       "\"Greeting\" = \"Hello\";\n\"Only English\" = \"Yes\";\n");
        // Lacks the key "Only English", to show that a missing key is not sought in the English
        // table.
        root.writeFile("/Library/Example.framework/Resources/French.lproj/Localizable.strings",
                       "/* French */\n\"Greeting\" = \"Bonjour\";\n");
        root.writeFile("/Library/Example.framework/Resources/French.lproj/mark.pdf", "fr");
        root.writeFile("/Library/Example.framework/Resources/English.lproj/mark.pdf", "en");
        // Exists only in English, so a French user reaches it through the development region.
        root.writeFile("/Library/Example.framework/Resources/English.lproj/english-only.pdf", "en");
        // Also present in French.lproj with other content, to show that the unlocalized file wins.
        root.writeFile("/Library/Example.framework/Resources/shared.pdf", "shared");
        root.writeFile("/Library/Example.framework/Resources/French.lproj/shared.pdf", "fr");
        // Has the extension but is no directory, so it must not be listed as a localization.
        root.writeFile("/Library/Example.framework/Resources/Broken.lproj", "a file, not a folder");
    }

    Bundle open() const { return *Bundle::open(root.path(kBundle).string()); }
    std::string resourceOf(const Bundle& bundle, std::string_view name) const
    {
        const auto path = platform::locale::localizedResourcePath(bundle, name);
        // The path found includes the temporary root, while readFile gets it relative to that
        // root, so the prefix is cut off.
        return path ? root.readFile(path->substr(root.dir().string().size())) : "(none)";
    }

    test_support::TempRoot root;
    // No preference file is written for this user, which leaves the choice to LANGUAGE below.
    ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    ScopedEnv language{"LANGUAGE", "fr_FR"};
};

TEST_F(LocalizedBundle, ListsItsLprojFolders)
{
    EXPECT_EQ(platform::locale::bundleLocalizations(open()), (Names{"English", "French"}));
}

TEST_F(LocalizedBundle, FindsResourcesGlobalFirstThenPreferredThenDevelopmentRegion)
{
    const Bundle bundle = open();
    EXPECT_EQ(resourceOf(bundle, "shared.pdf"), "shared");
    EXPECT_EQ(resourceOf(bundle, "mark.pdf"), "fr");
    EXPECT_EQ(resourceOf(bundle, "english-only.pdf"), "en");
    EXPECT_EQ(resourceOf(bundle, "missing.pdf"), "(none)");
    // All are refused before the disk is searched, even "French.lproj/mark.pdf", which names an
    // existing file.
    for (const char* name : {"", ".", "..", "../English.lproj/mark.pdf", "French.lproj/mark.pdf"}) {
        EXPECT_EQ(platform::locale::localizedResourcePath(bundle, name), std::nullopt) << name;
    }
}

TEST_F(LocalizedBundle, StringsInTheUsersLanguageAndTheKeyWhenMissing)
{
    const auto strings = platform::locale::LocalizedStrings::load(open());
    EXPECT_EQ(strings.lookup("Greeting"), "Bonjour");
    // The key itself comes back: the French table was loaded, and lookup does not go on to the
    // English one.
    EXPECT_EQ(strings.lookup("Only English"), "Only English");
    EXPECT_EQ(strings.find("Only English"), std::nullopt);

    // No folder matches "ko", so the second entry decides and "en_US" takes English.
    ScopedEnv english{"LANGUAGE", "ko:en_US"};
    EXPECT_EQ(platform::locale::LocalizedStrings::load(open()).lookup("Greeting"), "Hello");
    // No folder has an "Other" table, so the empty table returns the key.
    EXPECT_EQ(platform::locale::LocalizedStrings::load(open(), "Other").lookup("Greeting"), "Greeting");
}

TEST_F(LocalizedBundle, MalformedTableActsAsEmpty)
{
    // The file is chosen because it exists, before it is read. A broken French table therefore
    // gives the key and not the English "Hello".
    root.writeFile("/Library/Example.framework/Resources/French.lproj/Localizable.strings", "\"Greeting\" = ");
    EXPECT_EQ(platform::locale::LocalizedStrings::load(open()).lookup("Greeting"), "Greeting");
}

}  // namespace
