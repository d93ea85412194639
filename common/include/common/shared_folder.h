#pragma once
// Walking into the shared folders, which other local users can write: every
// folder is held open and every name is opened relative to it, so that a
// link or a planted file cannot lead a writer elsewhere. Inside the common
// and command-access libraries and the job filter's mark drawer only (each
// keeps its own copy; not exported).

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/unique_fd.h"

namespace kernova {

using SharedFd = platform::core::UniqueFd;

// How missing folders are made on the way down.
struct FolderMaking {
    bool make = false;
    // The deepest folder.
    mode_t mode = 01777;
    // Missing folders above it.
    mode_t parentMode = 0755;
    // When set and the caller is root, the deepest folder is given to this
    // user (a user's own preferences folder).
    std::optional<uid_t> owner;
};

inline constexpr FolderMaking kNoMaking{};
inline constexpr FolderMaking kMakeShared{true, 01777, 0755, std::nullopt};

// Opens the folder at path. The walk starts at a fixed base opened as it
// stands: the root R when the path lies below it, else $HOME when it lies
// below that, else "/". Every component below the base is opened with
// O_DIRECTORY|O_NOFOLLOW ("." and ".." are refused), and inside a folder
// others may write a component must be owned by root or the caller. An
// invalid descriptor on failure.
SharedFd openSharedFolder(std::string_view path, const FolderMaking& making = kNoMaking);

// Splits a file's path into its folder and its name; nullopt for a path
// without a plain last name.
struct SharedFilePath {
    std::string folder;
    std::string name;
};
std::optional<SharedFilePath> splitSharedPath(std::string_view file);

// Whose file a reader accepts.
enum class FileOwner {
    Anyone,      // data exchanged between users
    RootOrSelf,  // configuration that steers the caller
    Self,        // the caller's own file (every write)
};

// True when a file of this owner may be used as asked.
bool ownerAccepted(const struct stat& info, FileOwner owner);

// Opens an existing name in the folder without following a link and
// without blocking on a pipe; only a regular file of an accepted owner
// (a file opened for writing must be the caller's). Invalid otherwise,
// with errno ENOENT when the name is missing.
SharedFd openInSharedFolder(int folder, const std::string& name, int flags, FileOwner owner);

// Makes a new file under the name (O_EXCL, no link followed) with the mode
// set on the descriptor. Invalid when the name exists or cannot be made.
SharedFd createInSharedFolder(int folder, const std::string& name, int flags, mode_t mode);

// A new file under a fresh temporary name beside base (base + ".XXXXXX"),
// made 0600; its name goes to *made.
SharedFd createTemporaryInSharedFolder(int folder, const std::string& base, std::string* made);

// True when the name is missing from the folder (a link or anything else
// there counts as present).
bool missingInSharedFolder(int folder, const std::string& name);

// Reads at most limit bytes from the offset; nullopt when the read fails or
// the file holds more.
std::optional<std::string> readBounded(int fd, size_t limit, off_t offset = 0);

}  // namespace kernova
