#pragma once
// Models with status tables for the tests, written into a private root, and
// the user's preferred languages.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cf/value.h"
#include "test_support/scoped_env.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"

namespace statlet_test {

inline constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";
// The staged sample models with status tables of the third generation and
// with a status list.
inline constexpr int16_t kGeneration3Sample = 197;
inline constexpr int16_t kStatusListSample = 198;

// The model keys that choose the width N of the warning bits.
enum class Width { Bits16, Bits24, Bits40 };

struct StatusModel {
    Width width = Width::Bits16;
    bool replacementParts = false;
    int tableGeneration = 2;  // "VPWNewTableSupport"
};

// Writes "Printer<ID>.xml" with the status keys of the model and its block
// as "VPW<ID>.tbl" in the shared status-table folder.
void writeStatusModel(const test_support::TempRoot& root, int16_t id, const StatusModel& model,
                      const std::vector<uint8_t>& block);

// Writes "Printer<ID>.xml" with exactly these keys ("MajorVersion" 1 added).
void writeModelKeys(const test_support::TempRoot& root, int16_t id, platform::cf::Dict keys);

// The IDs of every staged sample model.
std::vector<int16_t> sampleModelIDs(const test_support::TempRoot& root);

// A private root whose console user prefers the given languages.
class StatusRootTest : public ::testing::Test {
protected:
    void setLanguages(const std::vector<std::string>& languages);

    test_support::TempRoot root;
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    test_support::ScopedEnv language{"LANGUAGE", std::nullopt};
    test_support::ScopedEnv all{"LC_ALL", std::nullopt};
    test_support::ScopedEnv messages{"LC_MESSAGES", std::nullopt};
    test_support::ScopedEnv lang{"LANG", "C"};
};

}  // namespace statlet_test
