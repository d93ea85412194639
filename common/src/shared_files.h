#pragma once
// Inside the library: files in the shared folders, which other processes and
// users trust. Links at a file's name are never followed, modes are set on
// the descriptor, and rewrites replace the whole file at once.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/clock.h"

namespace kernova {

// Makes the folder (and missing parents) when it is missing. A folder made
// here is world-writable with the sticky bit; missing parents get 0755.
bool ensureSharedFolder(const std::string& folder);

// Makes the folder and then the optional first sub-folder in it and the
// second inside the first (each as ensureSharedFolder does; an empty or NULL
// name ends the chain). The deepest folder, or nullopt on failure.
std::optional<std::string> ensureSharedFolders(std::string folder, const char* first, const char* second);

enum class WriteOutcome { Written, OpenFailed, WriteFailed };

// Replaces the file's contents with bytes and gives it the mode: written
// whole under a temporary name in the same folder and renamed into place,
// so readers never see a half-written file. Where the folder forbids that
// (another user's file in a sticky folder, a folder closed to us), an
// existing writable file is rewritten in place instead.
WriteOutcome replaceSharedFile(const std::string& file, std::string_view bytes, mode_t mode);

// Opens an existing regular file for reading without following a link at
// its name; -1 otherwise.
int openSharedForReading(const std::string& file);

enum class ReadOutcome { Read, Missing, Unreadable };

struct SharedFileBytes {
    ReadOutcome outcome = ReadOutcome::Unreadable;
    std::string bytes;  // from the offset to the end
};

// Reads an existing regular file from the offset to its end, without
// following a link at its name (a link reads as Unreadable).
SharedFileBytes readSharedFile(const std::string& file, size_t offset = 0);

// Removes the file. In a sticky folder another user's file cannot be
// removed; it is emptied instead, so that readers find nothing in it. False
// when neither was possible.
bool removeSharedFile(const std::string& file);

// Runs the attempt until it gives 0; after a failure it waits 1.5 s and
// tries again unless more than 5 s (in whole seconds) have passed since the
// start. Returns the last attempt's result.
template <class Attempt>
int32_t retryForFiveSeconds(Attempt attempt)
{
    constexpr uint64_t kLimitSeconds = 5;
    constexpr uint64_t kPauseMillis = 1500;
    const uint64_t startSeconds = platform::core::clock().nowMillis() / 1000;
    for (;;) {
        const int32_t result = attempt();
        if (result == 0) {
            return 0;
        }
        if (platform::core::clock().nowMillis() / 1000 > startSeconds + kLimitSeconds) {
            return result;
        }
        platform::core::delayMillis(kPauseMillis);
    }
}

}  // namespace kernova
