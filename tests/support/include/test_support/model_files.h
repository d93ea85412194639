#pragma once
// Model files ("Printer<ID>.xml") written into a private root, for tests of
// everything that reads printer models.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cf/value.h"
#include "test_support/temp_root.h"

namespace test_support {

inline constexpr const char* kModelResources = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources";

// The two places a model file is looked for.
enum class ModelPlace { Bundle, Folder };

// System path of the folder that holds a model's file, ending in "/".
std::string modelFolder(int32_t id, ModelPlace place = ModelPlace::Bundle);

// Writes "Printer<ID>.xml" with these keys; "MajorVersion" 1 is added
// unless the keys give one.
void writeModel(const TempRoot& root, int32_t id, platform::cf::Dict keys, ModelPlace place = ModelPlace::Bundle);

// Writes "Printer<ID>.xml" with exactly this text.
void writeModelText(const TempRoot& root, int32_t id, std::string_view text, ModelPlace place = ModelPlace::Bundle);

// The strings file of a language folder ("English", ...) of a model's
// printer data bundle, where the model's supply part codes are.
std::string modelStringsFile(int32_t id, std::string_view folder);

// UTF-8 text as the bytes of a UTF-16 strings file.
enum class Utf16Form { LittleEndianWithMark, BigEndianWithMark, BigEndian };
std::string utf16(std::string_view text, Utf16Form form = Utf16Form::LittleEndianWithMark);

// The model IDs of a comma-separated list (as the build hands the sample
// models to tests), in order.
std::vector<std::string> modelIDList(std::string_view commaSeparated);

}  // namespace test_support
