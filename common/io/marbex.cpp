// The utility's work-mode switch in its preference file.

#include "common/marbex.h"

#include <unistd.h>

#include <string>

#include "common/results.h"
#include "platform/cf/plist.h"
#include "platform/core/root.h"

namespace {

// Overwrites an existing preference file with two fixed settings and reports the outcome as a
// number.
constexpr const char* kMarbexPreferences = "/Library/Preferences/Vorna/com.vorna.Marbex.plist";
constexpr int32_t kWritten = 1;
constexpr int32_t kNotWritable = 0;
using kernova::kSettingsNotWritten;

}  // namespace

extern "C" int32_t marbexStop()
{
    const std::string path = platform::core::path(kMarbexPreferences);
    // Tested first because a missing file fails this check too, which keeps the write below from
    // creating one.
    if (::access(path.c_str(), W_OK) != 0) {
        return kNotWritable;
    }
    // Starts empty instead of from the file's content, so other keys in the file are lost.
    platform::cf::Value settings;
    settings.set("WorkMode", false);
    settings.set("InstallState", true);
    return platform::cf::writePlistFile(path, settings) == 0 ? kWritten : kSettingsNotWritten;
}
