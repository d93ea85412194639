#pragma once
// Result codes of the status string library beyond the platform's.

#include <cstdint>

namespace statlet {

// The model has no status tables the library reads.
inline constexpr int16_t kNoStatusTables = -1;
// No strings file could be read, or an argument is missing.
inline constexpr int32_t kNoStrings = -1;
// The key, or the quotes of its value, are not in the strings text.
inline constexpr int32_t kKeyNotFound = -99;

// Supplies: no memory for the entries; no strings text, or an entry that
// could not be made; an entry that fails its check.
inline constexpr int32_t kSuppliesNoMemory = -2;
inline constexpr int32_t kSuppliesFailed = -99;
inline constexpr int32_t kSuppliesBadEntry = -1;

}  // namespace statlet
