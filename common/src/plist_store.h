#pragma once
// Inside the library: property-list files in shared folders, whose top level
// is a dictionary of keys chosen by the callers; read without following
// links and rewritten whole as XML.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/cf/value.h"

namespace kernova {

enum class PlistStatus { Ok, Missing, Unreadable, NotPlist };

struct StoredPlist {
    PlistStatus status = PlistStatus::Unreadable;
    platform::cf::Value value;
};

// A secret is read only from a file of the caller or of its folder's owner
// that no one else may read or write.
StoredPlist readStoredPlist(const std::string& file, bool secret = false);

// Writes the value as an XML property list with the mode; false on failure.
bool writeStoredPlist(const std::string& file, const platform::cf::Value& value, mode_t mode);

// Sets the key of the file's top-level dictionary to the value, keeping its
// other keys (under the folder's lock); a missing file is made holding the key alone. 0, or -1 when
// the file is not a dictionary property list (it is left as it is), cannot
// be read, or cannot be written.
int32_t updateStoredPlist(const std::string& file, std::string_view key, platform::cf::Value value, mode_t mode);

// Reads the file's top-level dictionary (empty for a missing file), lets
// the change work on it and writes it back, all under the folder's lock,
// so that writers who do the same meanwhile lose nothing. 0, or -1 as
// updateStoredPlist.
int32_t changeStoredPlist(const std::string& file, const std::function<void(platform::cf::Dict&)>& change, mode_t mode);

// A copy of the key's value into *copy: 0; -1 key absent; -2 the file does
// not parse; -3 it cannot be read.
int32_t lookupStoredPlist(const std::string& file, std::string_view key, platform::cf::Value* copy);

}  // namespace kernova
