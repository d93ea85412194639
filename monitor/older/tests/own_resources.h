#pragma once
// Statora3.app's own strings, in English unless asked otherwise, and
// pictures, as staged below a test root.

#include <string>

#include "platform/bundle/bundle.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/bundle_images.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace statora3_test {

struct OwnResources {
    explicit OwnResources(const test_support::TempRoot& root, const std::string& languageCode = "en")
        : language("LANGUAGE", languageCode),
          bundle(platform::bundle::Bundle::open(
                     root.path("/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora3.app").string())
                     .value()),
          strings(platform::locale::LocalizedStrings::load(bundle)), pictures(bundle)
    {}
    test_support::ScopedEnv language;
    platform::bundle::Bundle bundle;
    platform::locale::LocalizedStrings strings;
    platform::ui::BundleImages pictures;
};

}  // namespace statora3_test
