// The preferred languages of the tests' console user.

#include "test_support/preferred_languages.h"

#include "platform/cf/plist.h"

namespace test_support {

void PreferredLanguages::set(const std::vector<std::string>& languages) const
{
    platform::cf::Value preferences;
    preferences.set("AppleLanguages", platform::cf::Array(languages.begin(), languages.end()));
    root_.writeFile("/Users/tester/Library/Preferences/.GlobalPreferences.plist",
                    platform::cf::writeXmlPlist(preferences));
}

}  // namespace test_support
