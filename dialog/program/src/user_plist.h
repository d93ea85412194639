#pragma once
// The program's property lists in the user's preferences folder.

#include <functional>
#include <optional>
#include <string>

#include "platform/cf/plist.h"

namespace dialog::program {

// The file of that name in the user's preferences folder; none when no user
// is known.
std::optional<std::string> userPreferenceFile(const char* fileName);

// The file's top dictionary; empty for a missing, unreadable or foreign file.
platform::cf::Dict readDictFile(const std::string& path);

// Changes the file's top dictionary (empty for a missing file) under its
// folder's lock, so that another run changing it meanwhile loses nothing;
// its folder is made first. False when it cannot be written or is not a
// dictionary list (it is left as it is).
bool changeDictFile(const std::string& path, const std::function<void(platform::cf::Dict&)>& change);

}  // namespace dialog::program
