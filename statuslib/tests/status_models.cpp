// The staged sample models and preferred languages for the tests.

#include "status_models.h"

#include <filesystem>
#include <set>

#include "platform/cf/plist.h"

namespace statlet_test {

namespace {

constexpr const char* kResources = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources";

}  // namespace

std::vector<int16_t> sampleModelIDs(const test_support::TempRoot& root)
{
    std::set<int16_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator(root.path(kResources))) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Printer") && name.ends_with(".bundle")) {
            ids.insert(static_cast<int16_t>(std::stoi(name.substr(7))));
        }
    }
    return {ids.begin(), ids.end()};
}

void StatusRootTest::setLanguages(const std::vector<std::string>& languages)
{
    platform::cf::Value preferences;
    preferences.set("AppleLanguages", platform::cf::Array(languages.begin(), languages.end()));
    root.writeFile("/Users/tester/Library/Preferences/.GlobalPreferences.plist",
                   platform::cf::writeXmlPlist(preferences));
}

}  // namespace statlet_test
