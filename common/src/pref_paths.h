#pragma once
// Inside the library: the preference folders and the names built in them.

#include <optional>
#include <string>

namespace kernova {

// The machine-wide preferences folder under the root.
std::string machinePrefsFolder();

// The console user's preferences folder under the root's "/Users"; nullopt
// when no user name is known.
std::optional<std::string> userPrefsFolder();

// The temporary folder, made when missing; nullopt when it cannot be.
std::optional<std::string> tmpFolder();

// A caller's name that may stand as one file name in a folder: given, and
// free of '/' so that it cannot lead out of the folder.
bool isPlainName(const char* name);

// A caller's queue name that may stand in a file name: given, and a name the
// scheduler could hold (platform::printcore::isQueueName).
bool isUsableQueueName(const char* queue);

}  // namespace kernova
