#pragma once
// What the monitor's presenter tests share: the application's strings
// table in a test root, and the last logged view line naming something.

#include <string>
#include <string_view>

#include "platform/bundle/bundle.h"
#include "platform/locale/localized_strings.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace statora_test {

// "Statora.app" in the root with these lines as its English strings.
inline platform::locale::LocalizedStrings statoraStrings(test_support::TempRoot& root, const std::string& lines)
{
    root.writeFile("/Statora.app/Contents/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                   "<string>x.statora</string></dict></plist>");
    root.writeFile("/Statora.app/Contents/Resources/English.lproj/Localizable.strings", lines);
    const auto bundle = platform::bundle::Bundle::open(root.path("/Statora.app").string());
    return bundle ? platform::locale::LocalizedStrings::load(*bundle) : platform::locale::LocalizedStrings{};
}

// The last line of the log that holds part; "" when none does.
inline std::string lastLineWith(const test_support::RecordingViews& views, std::string_view part)
{
    const auto& lines = views.lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->find(part) != std::string::npos) {
            return *it;
        }
    }
    return "";
}

}  // namespace statora_test
