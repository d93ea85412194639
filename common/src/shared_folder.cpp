// The shared-folder walker: folders held open from a fixed base down, and
// files opened, made and probed relative to them.

#include "common/shared_folder.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/root.h"

namespace kernova {
namespace {

// Walks a path one folder at a time, opening each folder relative to the one before and refusing
// links below the starting base. openSharedFolder picks the base and leaves each step to
// openComponent, which may make the folder and checks its owner. The file functions then take the
// resulting descriptor and one plain name. Failures come back as an invalid descriptor with the
// reason in errno, which callers use to tell a missing file from a refused one.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// O_NONBLOCK keeps the open from hanging on a FIFO, since the file's type is checked only once it
// is open.
constexpr int kFileFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr int kTemporaryAttempts = 100;

bool isBelow(std::string_view path, std::string_view base)
{
    // The base must end at a component border: "/a/bc" is not below "/a/b", while "/a/b/c" and
    // "/a/b" itself are.
    return !base.empty() && path.substr(0, base.size()) == base &&
           (path.size() == base.size() || path[base.size()] == '/');
}

bool isPlainComponent(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// A folder others than its owner may write: names in it may be planted.
bool openToOthers(const struct stat& folder)
{
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool trustedOwner(uid_t owner)
{
    return owner == 0 || owner == ::geteuid();
}

// Opens, and makes when asked, one component inside the folder.
SharedFd openComponent(int parent, const std::string& name, const FolderMaking& making, bool deepest)
{
    SharedFd child(::openat(parent, name.c_str(), kFolderFlags));
    bool made = false;
    if (!child.valid() && errno == ENOENT && making.make) {
        // Made closed, opened without following, then given its mode.
        if (::mkdirat(parent, name.c_str(), 0700) == 0) {
            made = true;
        } else if (errno != EEXIST) {
            return {};
        }
        // After EEXIST this opens the folder that another process made in between. made stays
        // false for it, so its owner is left alone.
        child.reset(::openat(parent, name.c_str(), kFolderFlags));
    }
    if (!child.valid()) {
        return {};
    }
    struct stat parentInfo {};
    struct stat info {};
    if (::fstat(parent, &parentInfo) != 0 || ::fstat(child.get(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return {};
    }
    // In a folder that others may write (sticky or not), a folder of
    // another user may have been put there to lead the caller elsewhere.
    if (openToOthers(parentInfo) && !trustedOwner(info.st_uid)) {
        errno = EPERM;
        return {};
    }
    const mode_t wanted = deepest ? making.mode : making.parentMode;
    const bool privateFolder = deepest && making.make && (making.mode & S_IWOTH) == 0;
    // A folder just made gets its mode here, free of the umask. An existing one is changed only if
    // it is the deepest, the caller's own and wanted without write access for others: a wanted
    // 0755 narrows a 0777 folder, while a wanted 01777 leaves it alone.
    if (made || (privateFolder && info.st_uid == ::geteuid() && (info.st_mode & 07777) != wanted)) {
        if (::fchmod(child.get(), wanted) != 0) {
            return {};
        }
    }
    if (made && deepest && making.owner && ::geteuid() == 0 && ::fchown(child.get(), *making.owner, -1) != 0) {
        return {};
    }
    return child;
}

}  // namespace

SharedFd openSharedFolder(std::string_view path, const FolderMaking& making)
{
    const std::string root = platform::core::root();
    const char* home = std::getenv("HOME");
    std::string base = "/";
    if (isBelow(path, root)) {
        base = root;
    } else if (home != nullptr && *home == '/' && isBelow(path, home)) {
        base = home;
    } else if (path.empty() || path.front() != '/') {
        errno = EINVAL;
        return {};
    }
    std::string_view rest = base == "/" ? path : path.substr(base.size());
    SharedFd folder(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    while (folder.valid()) {
        while (!rest.empty() && rest.front() == '/') {
            rest.remove_prefix(1);
        }
        if (rest.empty()) {
            return folder;
        }
        const size_t slash = rest.find('/');
        const std::string_view component = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (!isPlainComponent(component)) {
            errno = EINVAL;
            return {};
        }
        // Trailing slashes are looked past, so in "/a/b/" the component b counts as the deepest
        // and takes making.mode, while a takes parentMode if it has to be made.
        const bool deepest = rest.find_first_not_of('/') == std::string_view::npos;
        folder = openComponent(folder.get(), std::string(component), making, deepest);
    }
    return {};
}

std::optional<SharedFilePath> splitSharedPath(std::string_view file)
{
    const size_t slash = file.find_last_of('/');
    if (slash == std::string_view::npos || !isPlainComponent(file.substr(slash + 1))) {
        return std::nullopt;
    }
    // "/x" splits into "/" and "x". A path that ends in a slash has an empty last component and
    // was refused above.
    return SharedFilePath{std::string(slash == 0 ? "/" : file.substr(0, slash)), std::string(file.substr(slash + 1))};
}

bool ownerAccepted(const struct stat& info, FileOwner owner)
{
    switch (owner) {
    case FileOwner::Anyone:
        return true;
    case FileOwner::RootOrSelf:
        return trustedOwner(info.st_uid);
    case FileOwner::Self:
        return info.st_uid == ::geteuid();
    }
    return false;
}

SharedFd openInSharedFolder(int folder, const std::string& name, int flags, FileOwner owner)
{
    if (!isPlainComponent(name)) {
        errno = EINVAL;
        return {};
    }
    // O_TRUNC is held back and done with ftruncate below, once type and owner have passed;
    // otherwise the open would already have emptied a file that is then refused.
    SharedFd fd(::openat(folder, name.c_str(), (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | kFileFlags));
    if (!fd.valid()) {
        return {};
    }
    // Writing goes only into a file of the caller's own.
    const FileOwner needed = (flags & O_ACCMODE) == O_RDONLY ? owner : FileOwner::Self;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || !ownerAccepted(info, needed)) {
        errno = EPERM;
        return {};
    }
    if ((flags & O_TRUNC) != 0 && ::ftruncate(fd.get(), 0) != 0) {
        return {};
    }
    return fd;
}

SharedFd createInSharedFolder(int folder, const std::string& name, int flags, mode_t mode)
{
    if (!isPlainComponent(name)) {
        errno = EINVAL;
        return {};
    }
    // O_EXCL makes this fail with EEXIST on any existing name, even a link. The final mode is set
    // with fchmod because the umask would cut one given here: 0666 under 022 would become 0644.
    SharedFd fd(::openat(folder, name.c_str(), (flags & ~O_TRUNC) | O_CREAT | O_EXCL | kFileFlags, 0600));
    if (fd.valid() && ::fchmod(fd.get(), mode) != 0) {
        ::unlinkat(folder, name.c_str(), 0);
        return {};
    }
    return fd;
}

SharedFd createTemporaryInSharedFolder(int folder, const std::string& base, std::string* made)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        unsigned char random[6] = {};
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            return {};
        }
        std::string name = base + ".";
        for (const unsigned char byte : random) {
            // sizeof counts the terminator, so the divisor is 62 and the index stays within 0..61.
            name += kLetters[byte % (sizeof kLetters - 1)];
        }
        SharedFd fd = createInSharedFolder(folder, name, O_WRONLY, 0600);
        if (fd.valid()) {
            *made = std::move(name);
            return fd;
        }
        // Only a taken name is worth another try. Other errors return at once with errno as it is,
        // since replaceSharedFile looks for EACCES or EPERM there.
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

bool missingInSharedFolder(int folder, const std::string& name)
{
    struct stat info {};
    // Links are not followed, so a link whose target is gone still counts as present.
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

std::optional<std::string> readBounded(int fd, size_t limit, off_t offset)
{
    std::string bytes;
    // Settings lists run to hundreds of kilobytes: few reads, not one a page.
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        // The size is checked before appending, so the string never outgrows the limit; exactly
        // limit bytes are still accepted.
        if (bytes.size() + static_cast<size_t>(got) > limit) {
            return std::nullopt;
        }
        bytes.append(chunk, static_cast<size_t>(got));
        offset += got;
    }
}

}  // namespace kernova
