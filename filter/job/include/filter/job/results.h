#pragma once
// Result codes of the job object beyond the platform's.

#include <cstdint>

namespace filter::job {

// The printer's status was not asked (no request service).
inline constexpr int32_t kStatusNotAsked = -1;
// The common framework does not load or lacks the status entry.
inline constexpr int32_t kStatusEntryMissing = -2;
// getPageNumber: an N-up count without cell table.
inline constexpr int kNoCell = -1;
// getPrinterIDFromTicket: the key is not in the text.
inline constexpr int kNoPrinterIDKey = -1;

}  // namespace filter::job
