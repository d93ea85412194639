#pragma once
// The library's texts by the user's preferred languages: the joined
// strings text of the library and the model, and one key's value in it
// (language folders: statuslib/status_list.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "modeltables/tabrix.h"
#include "statuslib/status_list.h"

namespace statlet {

// The library's own resources: its staged framework's "Resources/" folder
// (the "Versions/A/Resources/" of a framework on the original platform).
inline constexpr std::string_view kStatletResources =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Statlet.framework/Resources/";

// Paths longer than this are not read.
inline constexpr size_t kMaxPathLength = 255;
// Strings files are read whole; a larger one counts as missing.
inline constexpr size_t kMaxStringsFileSize = size_t{4} << 20;

// The strings folder ("Japanese", "zh_CN", ...) of a canonical locale
// identifier; "English" unless the identifier is one of the table's exactly.
std::string_view localizableStringsFolder(std::string_view identifier);

// The library's strings text in the first preferred language's folder
// (else English, else Japanese), followed by the model's: the data bundle's
// strings file in the same order of folders, or for a model whose
// statuses come from its status list (mVPWVersion 5) one
// "key" = "value"; entry per "PartsCode" entry of its
// "TypicalSettings.plist". A file that cannot be read whole, or whose
// UTF-16 text has an odd length, counts as missing. Returns the model
// file's size (the library file's for a status-list model) with the text,
// UTF-8, in out; kNoStrings with out empty when there are no preferred
// languages, no library file, no model file, or a file that does not
// decode.
int32_t GetLocalizableStringsFromBundle(int16_t printerID, std::optional<std::string>& out,
                                        const _TabrixEnvironment* env);

// The same with the strings of the program whose resources folder
// (ending in '/') is given in place of the library's.
int32_t localizableStringsText(std::string_view resources, int16_t printerID, std::optional<std::string>& out,
                               const _TabrixEnvironment* env);

// The value of key in a strings text: the first place the key occurs (a
// plain search, so a key that begins a longer key matches whichever comes
// first), then the first `" = "` after it, then the text up to the next
// '"'. 0 with the value in out; kNoStrings when text or key is NULL;
// kKeyNotFound when the key or the quotes are not there. out is empty on
// failure.
int32_t GetValueFromLocalizableStrings(const std::string* text, const char* key, std::optional<std::string>& out);

// A strings file's bytes: a regular file, not empty, read whole through
// map_file; nullopt otherwise.
std::optional<std::string> readStringsFileBytes(const std::string& path);

// The first length bytes of the file. nullopt when the path is longer than
// kMaxPathLength, length is above kMaxStringsFileSize, or the file cannot be
// opened or holds fewer bytes (it shrank after its size was taken).
std::optional<std::string> map_file(const std::string& path, size_t length);

}  // namespace statlet
