// The monitors' information property lists, one set per user in the user's
// preferences folder: a list shared by the machine's users cannot be
// replaced by anyone but its owner in a sticky folder, so every other
// user's settings would be lost.

#include <string>

#include "common/app_state_files.h"
#include "common/results.h"
#include "plist_store.h"
#include "pref_paths.h"

namespace {

constexpr mode_t kInfoFileMode = 0644;

const char* infoFileName(int16_t type)
{
    switch (type) {
    case 0:
        return "Statora3.plist";
    case 1:
        return "Statora.plist";
    case 2:
        return "Panelix.plist";
    default:
        return nullptr;
    }
}

}  // namespace

extern "C" int32_t setSTMInfoDict(int16_t type, const char* key, const platform::cf::Value* value)
{
    const char* name = infoFileName(type);
    if (name == nullptr || key == nullptr || value == nullptr) {
        return kernova::kUnusableArgument;
    }
    const std::optional<std::string> folder = kernova::userPrefsFolder();
    if (!folder || !kernova::ensureUserPrefsFolder()) {
        return kernova::kNotWritten;
    }
    return kernova::updateStoredPlist(*folder + "/" + name, key, *value, kInfoFileMode);
}

extern "C" int32_t getSTMInfoDict(int16_t type, const char* key, platform::cf::Value* copy)
{
    const char* name = infoFileName(type);
    if (name == nullptr || key == nullptr || copy == nullptr) {
        return kernova::kPlistNotRead;
    }
    const std::optional<std::string> folder = kernova::userPrefsFolder();
    if (!folder) {
        return kernova::kPlistNotRead;
    }
    return kernova::lookupStoredPlist(*folder + "/" + name, key, copy);
}
