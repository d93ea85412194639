#pragma once
// Model files for the tests, written into a private root.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "modeltables/tabrix.h"
#include "platform/cf/plist.h"
#include "platform/cf/value.h"
#include "test_support/temp_root.h"

namespace modeltables_test {

using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;

inline constexpr const char* kResources = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources";

// The two places a model file is looked for.
enum class Place { Bundle, Folder };

// System path of the folder that holds a model's file, ending in "/".
std::string modelFolder(int32_t id, Place place = Place::Bundle);

// Writes "Printer<ID>.xml" with these keys; "MajorVersion" 1 is added
// unless the keys give one.
void writeModel(const test_support::TempRoot& root, int32_t id, Dict keys, Place place = Place::Bundle);

// Writes "Printer<ID>.xml" with exactly this text.
void writeModelText(const test_support::TempRoot& root, int32_t id, std::string_view text, Place place = Place::Bundle);

// A record as callers prepare it: cleared, mMajorVersion 1, mPrinterID -1.
std::unique_ptr<_TabrixEnvironment> blankRecord();

// A record filled byte by byte with `fill`, to see whether a call touched it.
template <typename T>
std::unique_ptr<T> patternRecord(unsigned char fill);

// Whether two records hold the same bytes.
template <typename T>
bool sameBytes(const T& a, const T& b);

// The text of a length-prefixed field.
template <size_t N>
std::string text(const uint8_t (&field)[N])
{
    const size_t length = field[0] < N ? field[0] : N - 1;
    return std::string(reinterpret_cast<const char*>(field + 1), length);
}

// An array of n numbers first, first + 1, ...
Array numbers(int first, int n);

}  // namespace modeltables_test
