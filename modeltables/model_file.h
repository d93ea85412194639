#pragma once
// Finding and parsing a model's property list under the root.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cf/value.h"

namespace modeltables {

// The page-libraries folder and its resource folder, as system paths.
inline constexpr const char* kPageLibrariesFolder = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";
inline constexpr const char* kResourceFolder = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources";

// Paths handed back to the record builders fit a 256-byte length-prefixed
// buffer with room to spare.
inline constexpr size_t kMaxPathChars = 254;

struct ModelFile {
    platform::cf::Value dict;  // the root dictionary
    std::string filePath;      // the file read, under the root
    std::string folderPath;    // the folder holding it, ending in "/"
};

// The identifier as decimal text, without padding.
std::string idText(int32_t printerID);

// Looks for "Printer<ID>.xml" first in "Printer<ID>.bundle/Contents/Resources/"
// and then in "Printer<ID>/" of the resource folder. nullopt when neither holds
// a readable property list with a dictionary at its root, or when a path is
// longer than kMaxPathChars.
std::optional<ModelFile> openModelFile(int32_t printerID);

}  // namespace modeltables
