// The program's property lists in the user's preferences folder.

#include "user_plist.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "common/preference_files.h"
#include "plist_store.h"

namespace dialog::program {

// Finds, reads and changes dictionary files in the user's preferences folder, turning failures
// into an empty optional, an empty dictionary or false.
std::optional<std::string> userPreferenceFile(const char* fileName)
{
    std::array<char, 1024> folder{};
    // An empty folder name counts as failure too, since joining it would give a path in the root,
    // such as "/vornaprint.plist".
    if (getUserPrefFolderName(folder.data(), static_cast<int32_t>(folder.size())) != 0 || folder[0] == '\0') {
        return std::nullopt;
    }
    return std::string(folder.data()) + "/" + fileName;
}

platform::cf::Dict readDictFile(const std::string& path)
{
    platform::cf::ReadResult read = platform::cf::readPlistFile(path);
    const platform::cf::Dict* dict = read.ok() ? read.value.asDict() : nullptr;
    return dict != nullptr ? *dict : platform::cf::Dict{};
}

bool changeDictFile(const std::string& path, const std::function<void(platform::cf::Dict&)>& change)
{
    constexpr mode_t kFileMode = 0644;
    std::error_code ignored;
    // A failure here is not reported by itself; the caller learns only the outcome of the change
    // that follows.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return kernova::changeStoredPlist(path, change, kFileMode) == 0;
}

}  // namespace dialog::program
