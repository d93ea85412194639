#pragma once
// The job-language (ZRK) line parts shared by the builders and their
// callers: the option record, the language names, buffer sizes and the
// builders' result codes.

#include <cstddef>
#include <cstdint>

// One option of a job-language line; value is null for a bare keyword.
// Both texts belong to the caller.
struct _ZRKOptions {
    const char* name;
    const char* value;
};
using ZRKOptions = _ZRKOptions;

namespace zrk {

inline constexpr const char* kLanguagePage = "KLX/PAGE";
inline constexpr const char* kLanguagePageColor = "KLX/PAGE-COLOR";
inline constexpr const char* kLanguageHostBased = "KLX/PAGES03";

// The devices' line buffer and that of the end-of-job lines.
inline constexpr size_t kLineBufferSize = 1024;
inline constexpr size_t kShortLineBufferSize = 32;
// The job-information lines are built in this many bytes.
inline constexpr size_t kInfoLineSize = 256;
// The submission ID's length, and the job-language work area that holds it.
inline constexpr size_t kSubmissionIDLength = 93;
inline constexpr size_t kWorkAreaSize = 128;
// The escape buffers of checkASCIICode and checkDocName.
inline constexpr size_t kEscapeBufferSize = 1024;
inline constexpr size_t kDocNameBufferSize = 256;

// Results of the writing operations.
inline constexpr int32_t kDone = 0;
// A password held a byte below 0x20: the job is refused, nothing of its
// confidential lines is written.
inline constexpr int32_t kPasswordRefused = -50;

}  // namespace zrk
