#pragma once
// Property-list files: XML (with the published DOCTYPE, keys in sorted
// order) and binary ("bplist00"). Reading tells a missing file, an
// unreadable one and one that is not a property list apart.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cf/value.h"

namespace platform::cf {

enum class ReadStatus { Ok, Missing, Unreadable, NotPlist };

struct ReadResult {
    ReadStatus status = ReadStatus::NotPlist;
    Value value;
    bool ok() const { return status == ReadStatus::Ok; }
};

enum class Format { Xml, Binary };

// Parses XML or binary property-list bytes (chosen by their header).
ReadResult parsePlist(std::string_view bytes);

// Reads a property-list file of either format.
ReadResult readPlistFile(const std::string& path);

// Reads a settings file that steers privileged callers: only a regular file
// (no link followed) owned by root and writable by no one else; Unreadable
// otherwise.
ReadResult readSettingsPlistFile(const std::string& path);

std::string writeXmlPlist(const Value& value);
std::string writeBinaryPlist(const Value& value);

// writePlistFile() could not write the file.
inline constexpr int kPlistWriteFailed = -1;

// Writes the whole file through a temporary name renamed into place.
// Returns 0, or kPlistWriteFailed when the file could not be written.
int writePlistFile(const std::string& path, const Value& value, Format format = Format::Xml);

}  // namespace platform::cf
