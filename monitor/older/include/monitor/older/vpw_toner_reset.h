#pragma once
// The consumables view's toner reset: a host-based command straight to the
// printer, or, while a print job's relay owns the printer, the hand-over
// value the relay sends for it. Printer I/O: run it on the window's worker.

#include <cstdint>
#include <string>

#include "common/zrk_status.h"
#include "modeltables/tabrix.h"

namespace statora3 {

// The value the relay takes as "reset the toner level".
inline constexpr int32_t kHandOverTonerReset = 7;
// The hand-over file is written again every pause until the limit.
inline constexpr uint64_t kHandOverPauseMillis = 100;
inline constexpr uint64_t kHandOverLimitMillis = 5000;

// Writes the hand-over value for the queue, again after each pause while
// the write fails; false when the limit passed without a write.
bool vpw_writeHandOver(int32_t value, const char* queue);

// Whether the model resets its toner level from the monitor.
bool vpw_HasTonerReset(const _TabrixEnvironment& model, bool classicHostbase);
// The model's reset command; empty when it has none.
std::string vpw_TonerResetCommand(const _TabrixEnvironment& model, bool classicHostbase);

enum class TonerResetResult {
    Sent,           // the printer took the command
    HandedOver,     // the relay will send it
    NotHandedOver,  // the hand-over file could not be written in time: alert
    Failed,         // the command did not reach the printer, or the model has none
};

// The status record tells whether a print job's relay owns the printer and
// caches the printer's address.
TonerResetResult vpw_ResetTonerLevel(_TabrixEnvironment& model, bool classicHostbase, _ZRKStatus& status,
                                     const char* queue);

}  // namespace statora3
