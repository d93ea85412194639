#pragma once
// Job start of the relay: the model's printer type, the status lock and
// file, opening the device and its first status, and the status text
// pushed to the print system.

#include <cstdint>

#include "common/zrk_status.h"
#include "platform/iolink/xio.h"
#include "relay/ferlay.h"

namespace ferlay {

// Limits of the job start, in clock milliseconds.
constexpr uint64_t kMonitorWaitMs = 30000;  // for the status monitor's segment and its isVPWOpen
constexpr uint64_t kMonitorPollMs = 83;
constexpr uint64_t kFirstStatusLimitMs = 10000;
constexpr uint64_t kStatusFileRetryMs = 50;

// Fills the job's ModelInfo from the model tables: 0, or their error (the
// printer type then stays 0).
int32_t getDependInfo(int32_t printerID);
// Takes the status lock, loads and stores the status file with isPMRunning
// 1, and waits while the status monitor uses the printer. 0, or -1 when a
// cancel ended that wait.
int32_t SetSharedMemoryAndZRKFile();
// Opens the device and reads its first status: 0 or the open's error.
int32_t BeginJob(CIOAddress* address, XIOInstance* instance, FerlayInfo* info);
// Creates and opens the page printers' handler: 0 or the open's error.
int32_t OpenCIO();
// Writes the status text of the job's record as a "WARNING:" line.
void SetProxyStatus();
void SetProxyStatusForCPIO(int32_t printerID, const char* queue, int32_t ioType, _ZRKStatus* status);
// Writes "<label>: <text>\n" to standard error (text at most 2048 bytes).
void LogMessageWithCFString(const char* label, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace ferlay
