#pragma once
// Inside the library: the preference folders and the names built in them.

#include <sys/types.h>

#include <optional>
#include <string>

namespace kernova {

// The machine-wide preferences folder under the root.
std::string machinePrefsFolder();

// The console user's preferences folder under the root's "/Users"; nullopt
// when no user name is known.
std::optional<std::string> userPrefsFolder();

// The owner the console user's preferences folder is given when root makes
// it; nullopt when the user is unknown.
std::optional<uid_t> userPrefsOwner();

// Makes the console user's preferences folder (0755, the user's own) when
// it is missing; false when it cannot be.
bool ensureUserPrefsFolder();

// The temporary folder, made when missing; nullopt when it cannot be.
std::optional<std::string> tmpFolder();

// A caller's name that may stand as one file name in a folder: given, and
// free of '/' so that it cannot lead out of the folder.
bool isPlainName(const char* name);

// A caller's queue name that may stand in a file name: given, and a name the
// scheduler could hold (platform::printcore::isQueueName).
bool isUsableQueueName(const char* queue);

}  // namespace kernova
