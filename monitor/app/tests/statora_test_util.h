#pragma once
// What the monitor's presenter tests share: the application's strings
// table in a test root, the last logged view line naming something, and
// where a box last placed a view.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle/bundle.h"
#include "platform/gfx/geometry.h"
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

// The frame at which the box's last placed content put the view; none
// when it did not place it.
inline std::optional<platform::gfx::Rect> placedFrame(const test_support::RecordingViews& views, std::string_view box,
                                                      std::string_view view)
{
    const std::string line = lastLineWith(views, "box " + std::string(box) + ": placed ");
    const std::string key = " " + std::string(view) + " ";
    size_t at = line.find(':', line.find(": placed ") + 1);
    for (; at != std::string::npos; at = line.find(';', at + 1)) {
        if (line.compare(at + 1, key.size(), key) != 0) {
            continue;
        }
        // "x,y wxh"; from_chars, as "0x0" would read as a hexadecimal number.
        constexpr char kAfter[] = {',', ' ', 'x'};
        const char* from = line.c_str() + at + 1 + key.size();
        const char* end = line.c_str() + line.size();
        double numbers[4] = {};
        bool read = true;
        for (size_t i = 0; i < 4 && read; ++i) {
            const auto [next, error] = std::from_chars(from, end, numbers[i]);
            read = error == std::errc() && (i == 3 || (next != end && *next == kAfter[i]));
            from = next + 1;
        }
        if (read) {
            return platform::gfx::Rect::make(numbers[0], numbers[1], numbers[2], numbers[3]);
        }
    }
    return std::nullopt;
}

}  // namespace statora_test
