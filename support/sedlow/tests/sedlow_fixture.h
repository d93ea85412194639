#pragma once
// A private root with the staged Sedlow resources and a console user whose
// preferred languages the tests set.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cf/plist.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace sedlow_test {

constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";
constexpr const char* kSedlowResources =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Sedlow.framework/Resources";

class SedlowTest : public ::testing::Test {
protected:
    void setLanguages(const std::vector<std::string>& languages)
    {
        platform::cf::Array entries(languages.begin(), languages.end());
        platform::cf::Value preferences;
        preferences.set("AppleLanguages", std::move(entries));
        root.writeFile("/Users/tester/Library/Preferences/.GlobalPreferences.plist",
                       platform::cf::writeXmlPlist(preferences));
    }

    // "file://localhost" + the root + a system path.
    std::string urlOf(const std::string& systemPath) const
    {
        return "file://localhost" + root.path(systemPath).string();
    }

    test_support::TempRoot root;
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    test_support::ScopedEnv language{"LANGUAGE", std::nullopt};
    test_support::ScopedEnv all{"LC_ALL", std::nullopt};
    test_support::ScopedEnv messages{"LC_MESSAGES", std::nullopt};
    test_support::ScopedEnv lang{"LANG", "C"};
};

}  // namespace sedlow_test
