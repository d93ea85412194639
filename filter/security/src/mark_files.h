#pragma once
// Mark files named by job options (stamp pictures and PDFs): where they may
// lie, how they are opened and how large they may be.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/shared_folder.h"

namespace filter::security {

// The folders below the root that the print dialog writes its mark files
// into: the temporary one, and from OS 10.7 on the caches one too.
std::vector<std::string> markFolders();

// The largest stamp file the filter reads: a picture or PDF the print dialog
// wrote is far smaller, and a larger one would hold the job for minutes.
inline constexpr uint64_t kMostStampFileBytes = uint64_t{64} << 20;

// The stamp backup folder of OS versions below 10.7, below the root.
std::string stampBackupFolder();

// A new file of the caller's own in the folder, 0600 and exclusive (no link
// followed), holding the bytes; false (and no file) when the name is taken
// or the write fails.
bool writeNewFile(int folder, const std::string& name, const std::string& bytes);

// A mark file held open: its folder and the file, read-only.
struct OpenMarkFile {
    kernova::SharedFd folder;
    kernova::SharedFd file;
    std::string name;  // its name in the folder
};

// Opens the file when it lies in one of the mark folders or below one: an
// absolute path without "." or ".." components, no link followed from the
// root on, and a regular file. nullopt otherwise.
std::optional<OpenMarkFile> openMarkFile(std::string_view path);

// openMarkFile for the file a stamp's file URL names; nullopt too when the
// text is no file URL.
std::optional<OpenMarkFile> openStampFile(const char* fileURL);

// A name the open file is read again by, so that what is read is what was
// opened and checked.
std::string openedPath(const OpenMarkFile& file);

}  // namespace filter::security
