#pragma once
// The program's property lists in the user's preferences folder.

#include <optional>
#include <string>

#include "platform/cf/plist.h"

namespace dialog::program {

// The file of that name in the user's preferences folder; none when no user
// is known.
std::optional<std::string> userPreferenceFile(const char* fileName);

// The file's top dictionary; empty for a missing, unreadable or foreign file.
platform::cf::Dict readDictFile(const std::string& path);

// Writes the dictionary as the file, making its folder first; false when it
// cannot be written.
bool writeDictFile(const std::string& path, platform::cf::Dict dict);

}  // namespace dialog::program
