#pragma once
// A private root with the staged Sedlow resources and a console user whose
// preferred languages the tests set.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cf/plist.h"
#include "test_support/preferred_languages.h"
#include "test_support/temp_root.h"

namespace sedlow_test {

constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";
constexpr const char* kSedlowResources =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Sedlow.framework/Resources";

class SedlowTest : public ::testing::Test {
protected:
    void setLanguages(const std::vector<std::string>& languages) { preferred.set(languages); }

    // "file://localhost" + the root + a system path.
    std::string urlOf(const std::string& systemPath) const
    {
        return "file://localhost" + root.path(systemPath).string();
    }

    test_support::TempRoot root;
    test_support::PreferredLanguages preferred{root};
};

}  // namespace sedlow_test
