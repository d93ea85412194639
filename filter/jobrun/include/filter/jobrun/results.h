#pragma once
// Results of the job run and exit codes of the filter.

#include <cstdint>

namespace filter::jobrun {

// execOutputDev's answer.
inline constexpr int32_t kJobDone = 0;    // printed, or cancelled
inline constexpr int32_t kJobFailed = 1;  // an "ERROR:" line was written

// Exit codes of pdftoklxpage.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
// No temporary file for standard input could be made (exit status 255).
inline constexpr int kExitNoTemporaryFile = -1;

}  // namespace filter::jobrun
