// The user's trust-mark and stamp-mark property lists, whose dictionaries
// the print dialog fills.

#include <string>

#include "common/preference_files.h"
#include "common/results.h"
#include "plist_store.h"
#include "pref_paths.h"
#include "shared_files.h"

namespace {

// Stores and looks up one dictionary per key in a property list of the user's preferences folder.
// Both entry points let securityFile choose the list from the type, and a type other than 1 or 2
// fails before a list is touched. Type 2 names the same StampInfo.plist that the stamp records of
// record_plists.cpp use.
constexpr mode_t kSecurityFileMode = 0644;

std::optional<std::string> securityFile(int16_t type)
{
    const char* name = type == 1 ? "TrustInfo.plist" : type == 2 ? "StampInfo.plist" : nullptr;
    const std::optional<std::string> folder = kernova::userPrefsFolder();
    if (name == nullptr || !folder) {
        return std::nullopt;
    }
    return *folder + "/" + name;
}

}  // namespace

extern "C" int32_t setTilingSecurityDict(int16_t type, const char* key, const platform::cf::Value* dictionary)
{
    const std::optional<std::string> file = securityFile(type);
    // The folder is ensured last, so a call with bad arguments returns without asking for it.
    if (!file || key == nullptr || dictionary == nullptr || !kernova::ensureUserPrefsFolder()) {
        return kernova::kNotWritten;
    }
    return kernova::updateStoredPlist(*file, key, *dictionary, kSecurityFileMode);
}

extern "C" int32_t getTilingSecurityDict(int16_t type, const char* key, platform::cf::Value* copy)
{
    const std::optional<std::string> file = securityFile(type);
    if (!file || key == nullptr || copy == nullptr) {
        return kernova::kPlistNotRead;
    }
    return kernova::lookupStoredPlist(*file, key, copy);
}
