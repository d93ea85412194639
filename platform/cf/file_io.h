#pragma once
// Whole-file reads and atomic whole-file writes.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace platform::cf::detail {

enum class FileStatus { Ok, Missing, Unreadable };

struct FileBytes {
    FileStatus status = FileStatus::Unreadable;
    std::string bytes;
};

// Missing when no such file; Unreadable when it cannot be opened or read,
// is not a regular file, or holds more than maxBytes.
FileBytes readWholeFile(const std::string& path, size_t maxBytes = std::numeric_limits<size_t>::max());

// As readWholeFile, for a file that steers a privileged caller: no link at
// its name is followed, and it must be root's and writable by no one else
// (builds with VORNA_TEST_HOOKS also take the caller's own file, so that
// tests running as any user can write settings). Unreadable otherwise.
FileBytes readSettingsFile(const std::string& path);

// Writes a temporary file beside `path` and renames it into place, so a
// reader sees the old or the new contents, never a part. False on failure.
bool replaceFile(const std::string& path, std::string_view bytes);

}  // namespace platform::cf::detail
