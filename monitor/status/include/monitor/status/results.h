#pragma once
// Result values of the monitor's status interpretation.

#include <cstdint>

namespace statora {

// A poll that obtained no status: I/O type 1000 without a status file, or
// the status service's failure (which also leaves status code -1).
inline constexpr int32_t kNoStatus = -1;
// The capacity of a paper source the record does not have.
inline constexpr int16_t kNoPaperSource = -1;

// A model whose status tables cannot be read: no data block, a block whose
// sections or records do not fit it, or a width the tables cannot describe.
inline constexpr int16_t kNoStatusTables = -1;

// No generation-2 bit record serves the status code.
inline constexpr int16_t kNoBitRecord = -1;

// The printer data bundle or its typical settings are missing, or the
// status string library gave no status-list values.
inline constexpr int32_t kNoPrinterData = -1;

}  // namespace statora
