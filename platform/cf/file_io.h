#pragma once
// Whole-file reads and atomic whole-file writes.

#include <string>
#include <string_view>

namespace platform::cf::detail {

enum class FileStatus { Ok, Missing, Unreadable };

struct FileBytes {
    FileStatus status = FileStatus::Unreadable;
    std::string bytes;
};

// Missing when no such file; Unreadable when it cannot be opened or read,
// or is not a regular file.
FileBytes readWholeFile(const std::string& path);

// Writes a temporary file beside `path` and renames it into place, so a
// reader sees the old or the new contents, never a part. False on failure.
bool replaceFile(const std::string& path, std::string_view bytes);

}  // namespace platform::cf::detail
