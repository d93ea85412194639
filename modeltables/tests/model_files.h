#pragma once
// Model files for the tests, written into a private root.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "modeltables/tabrix.h"
#include "platform/cf/plist.h"
#include "platform/cf/value.h"
#include "test_support/model_files.h"
#include "test_support/temp_root.h"

namespace modeltables_test {

using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;

inline constexpr const char* kResources = test_support::kModelResources;

using Place = test_support::ModelPlace;
using test_support::modelFolder;
using test_support::writeModel;
using test_support::writeModelText;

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
