#pragma once
// The staged status sample models, and a private root whose user's
// preferred languages the tests set.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/model_files.h"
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

// UTF-16 strings files and the model's own strings file.
using Form = test_support::Utf16Form;
using test_support::modelStringsFile;
using test_support::utf16;

// A private root whose console user's preferred languages the test sets.
class StatusRootTest : public ::testing::Test {
protected:
    test_support::TempRoot root;
    test_support::PreferredLanguages languages{root};
};

}  // namespace statlet_test
