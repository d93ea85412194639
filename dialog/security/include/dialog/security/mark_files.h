#pragma once
// The files that carry the dialog's marks to the job filter. They are made
// in shared sticky folders that any local user can write, and read by the
// filter as another user: every file is new (O_EXCL, no link followed),
// held by its descriptor and made 0644 on it. Paths are the system's own
// ("/tmp/...", "/Library/..."); the platform maps them below the root.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/unique_fd.h"

namespace dialog::security {

// Below 10.7: the folder the shell makes file bases in.
inline constexpr std::string_view kMarkFileFolder = "/tmp/VORNALaser/Stampmarks";
// From 10.7 on: the folder the writers make their own names in.
inline constexpr std::string_view kCachedMarkFileFolder = "/Library/Caches/Vorna/RKPrinter/Stampmarks";
// The filter keeps a mark file's URL in a field of this many bytes.
inline constexpr size_t kMarkFileURLLimit = 255;
// Mark files of the user's own older than this are removed when a new one
// is written.
inline constexpr int64_t kMarkFileLifetime = 7 * 24 * 60 * 60;

struct MarkFile {
    platform::core::UniqueFd fd;
    std::string path;  // the system path
};

// A new file at base + "." + extension; base is a plain name in one of
// the mark folders. None when the base lies elsewhere, the name exists or
// the file cannot be made.
std::optional<MarkFile> createMarkFile(std::string_view base, std::string_view extension);

// A new file under a fresh name with the extension in the folder (made
// shared when missing).
std::optional<MarkFile> createUniqueMarkFile(std::string_view folder, std::string_view extension);

// Removes a mark file this process made and could not finish.
void discardMarkFile(const MarkFile& file);

// Removes the caller's own regular files in the folder whose last change
// is older than the lifetime before now (seconds since the epoch). Links
// and other users' files stay.
void removeOldMarkFiles(std::string_view folder, int64_t now);

}  // namespace dialog::security
