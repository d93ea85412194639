#pragma once
// The test status lists (written by data/models/make_status_list.py into
// the build tree) and readers loaded from them.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/zrk_status.h"
#include "statuslib/status_list.h"
#include "test_support/temp_root.h"

namespace status_list_test {

// The staged sample model whose statuses come from its status list.
inline constexpr int16_t kStatusListSample = 198;

// The folder of a test list, ending in "/".
std::string listFolder(std::string_view name);

// A reader of a test list, parsed for the status and bits (a failed parse
// fails the test).
statlet::ST_cca_openXMLParser loadedList(std::string_view name, int16_t status, uint64_t warningBits,
                                         uint64_t errorBits, int16_t remainingTime = 0);

// Copies a test list into a language folder ("English.lproj/", ...) of
// model id's printer data bundle below the root.
void installList(const test_support::TempRoot& root, int16_t id, std::string_view name,
                 std::string_view languageFolder);

// A bit set with the given bits.
uint64_t bitsOf(std::initializer_list<int> bits);

// A status record of a printer: the wide bit fields (version 145) carry
// the warning and error bits.
_ZRKStatus wideRecord(int16_t printerID, int16_t status, uint64_t warningBits, uint32_t errorBits);

}  // namespace status_list_test
