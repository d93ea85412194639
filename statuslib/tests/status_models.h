#pragma once
// The staged status sample models, and a private root whose user's
// preferred languages the tests set.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/preferred_languages.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"

namespace statlet_test {

inline constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";
// The staged sample models with status tables of the third generation and
// with a status list.
inline constexpr int16_t kGeneration3Sample = 197;
inline constexpr int16_t kStatusListSample = 198;

using test_support::StatusModel;
using test_support::writeModelFile;
using test_support::writeStatusModel;
using Width = test_support::StatusWidth;

// The IDs of every staged sample model.
std::vector<int16_t> sampleModelIDs(const test_support::TempRoot& root);

// UTF-8 text as the bytes of a UTF-16 strings file.
enum class Form { LittleEndianWithMark, BigEndianWithMark, BigEndian };
std::string utf16(std::string_view text, Form form = Form::LittleEndianWithMark);

// The strings file of a language folder ("English", ...) of a model's
// printer data bundle.
std::string modelStringsFile(int16_t id, std::string_view folder);

// A private root whose console user's preferred languages the test sets.
class StatusRootTest : public ::testing::Test {
protected:
    test_support::TempRoot root;
    test_support::PreferredLanguages languages{root};
};

}  // namespace statlet_test
