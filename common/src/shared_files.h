#pragma once
// Inside the library: files in the shared folders, which other processes and
// users trust. Every path is walked with the shared-folder walker, so no
// link is followed anywhere on it; modes are set on the descriptor, rewrites
// replace the whole file at once, and nothing writes into another user's
// file.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/shared_folder.h"
#include "platform/core/clock.h"

namespace kernova {

// Makes the folder (and missing parents) when it is missing. A folder made
// here is world-writable with the sticky bit; missing parents get 0755.
bool ensureSharedFolder(const std::string& folder);

// Makes a user's own folder (and missing parents, 0755) when it is
// missing: mode 0755, given to the owner when the caller is root.
bool ensurePrivateFolder(const std::string& folder, std::optional<uid_t> owner);

// Makes the folder and then the optional first sub-folder in it and the
// second inside the first (each as ensureSharedFolder does; an empty or NULL
// name ends the chain). The deepest folder, or nullopt on failure.
std::optional<std::string> ensureSharedFolders(std::string folder, const char* first, const char* second);

// Refused: another user's file that the folder keeps us from replacing, or
// a folder closed to us without a file of our own in it; no wait changes it.
enum class WriteOutcome { Written, OpenFailed, WriteFailed, Refused };

// Replaces the file's contents with bytes and gives it the mode: written
// whole under a temporary name in the same folder and renamed into place,
// so readers never see a half-written file. Another user's file that the
// folder keeps us from replacing is left alone (Refused); in a folder
// closed to us only a file of the caller's own is rewritten in place.
WriteOutcome replaceSharedFile(const std::string& file, std::string_view bytes, mode_t mode);

// replaceSharedFile retried as retryForFiveSeconds does, its outcome given
// as the caller's result codes (0 when written). A refusal ends the retries
// at once with openFailed: the owner's file stays whatever we wait for. So
// does a folder with no room (full, over quota, read-only) and a file made
// but not written whole: no wait of seconds gives room back.
int32_t replaceSharedFileRetrying(const std::string& file, std::string_view bytes, mode_t mode, int32_t openFailed,
                                  int32_t writeFailed);

// Holds an exclusive lock on a file's folder for as long as it lives, so
// that writers who read, change and replace a file there do not lose each
// other's changes. Readers take none: a replacement is renamed into place
// whole. Waits for the lock at most 5 s on the platform clock.
class FolderLock {
public:
    explicit FolderLock(const std::string& file);
    bool held() const { return held_; }

private:
    SharedFd folder_;
    bool held_ = false;
};

// Opens an existing regular file of an accepted owner for reading; -1
// otherwise.
int openSharedForReading(const std::string& file, FileOwner owner = FileOwner::Anyone);

// writeTmpFile with the mode given to the file.
int32_t writeTmpFileWithMode(const char* path, const void* data, int32_t length, mode_t mode);

enum class ReadOutcome { Read, Missing, Unreadable };

struct SharedFileBytes {
    ReadOutcome outcome = ReadOutcome::Unreadable;
    std::string bytes;  // from the offset to the end
};

// Files of the shared folders are small records; a larger one is refused.
inline constexpr size_t kMaxSharedFileBytes = 16 * 1024 * 1024;

// Reads an existing regular file of an accepted owner from the offset to
// its end (a link reads as Unreadable).
SharedFileBytes readSharedFile(const std::string& file, size_t offset = 0, FileOwner owner = FileOwner::Anyone);

// Reads a secret: a regular file owned by the caller or by the owner of its
// folder, with no access for group or others (Unreadable otherwise).
SharedFileBytes readSecretFile(const std::string& file);

// Removes the file; true when it is gone. Another user's file that the
// folder keeps us from removing stays as it is (false).
bool removeSharedFile(const std::string& file);

// Runs the attempt until it gives 0; after a failure it waits 1.5 s and
// tries again unless more than 5 s (in whole seconds) have passed since the
// start, or settled() says no retry can change the failure. Returns the
// last attempt's result.
template <class Attempt, class Settled = bool (*)()>
int32_t retryForFiveSeconds(
    Attempt attempt, Settled settled = [] { return false; })
{
    constexpr uint64_t kLimitSeconds = 5;
    constexpr uint64_t kPauseMillis = 1500;
    const uint64_t startSeconds = platform::core::clock().nowMillis() / 1000;
    for (;;) {
        const int32_t result = attempt();
        if (result == 0) {
            return 0;
        }
        if (settled() || platform::core::clock().nowMillis() / 1000 > startSeconds + kLimitSeconds) {
            return result;
        }
        platform::core::delayMillis(kPauseMillis);
    }
}

}  // namespace kernova
