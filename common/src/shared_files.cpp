// Whole files of the shared folders, written and read through the
// shared-folder walker.

#include "shared_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/results.h"
#include "common/shared_folder.h"

namespace kernova {
namespace {

// Writes, reads, locks and removes whole files by path. A file's path is split into folder and
// name, the folder is walked to an open descriptor, and the file is reached relative to it, so a
// folder swapped on the path meanwhile does not redirect the work. Writers normally fill a
// temporary file and rename it over the target. A caller that reads, changes and rewrites a file
// must hold a FolderLock throughout, since replaceSharedFile takes no lock itself.
constexpr mode_t kSharedFolderMode = 01777;
constexpr mode_t kParentFolderMode = 0755;
constexpr mode_t kPrivateFolderMode = 0755;
constexpr uint64_t kLockWaitMillis = 5000;
constexpr uint64_t kLockPauseMillis = 10;

bool writeAll(int fd, std::string_view bytes, off_t offset)
{
    // pwrite may take fewer bytes than asked, so both the view and the offset move on by what was
    // written. A result of 0 counts as failure; otherwise the loop might not end.
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
        offset += written;
    }
    return true;
}

// Rewrites the caller's own file in place, in a folder closed to us.
WriteOutcome rewriteOwnInPlace(int folder, const std::string& name, std::string_view bytes, mode_t mode)
{
    const SharedFd fd = openInSharedFolder(folder, name, O_WRONLY, FileOwner::Self);
    if (!fd.valid()) {
        return WriteOutcome::Refused;
    }
    ::fchmod(fd.get(), mode);
    // The new bytes go over the old ones and the rest is cut off afterwards: 10 bytes over a
    // 25-byte file would leave the old 15-byte tail without the cut. No temporary is used here, so
    // a reader can meet a partly rewritten file.
    if (!writeAll(fd.get(), bytes, 0) || ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) {
        return WriteOutcome::WriteFailed;
    }
    return WriteOutcome::Written;
}

}  // namespace

bool ensureSharedFolder(const std::string& folder)
{
    return openSharedFolder(folder, FolderMaking{true, kSharedFolderMode, kParentFolderMode, std::nullopt}).valid();
}

bool ensurePrivateFolder(const std::string& folder, std::optional<uid_t> owner)
{
    return openSharedFolder(folder, FolderMaking{true, kPrivateFolderMode, kParentFolderMode, owner}).valid();
}

std::optional<std::string> ensureSharedFolders(std::string folder, const char* first, const char* second)
{
    if (!ensureSharedFolder(folder)) {
        return std::nullopt;
    }
    // Folder "/p" with first "a" and second "b" gives "/p/a/b". An empty first name ends the
    // chain, so the second is then ignored.
    for (const char* sub : {first, second}) {
        if (sub == nullptr || *sub == '\0') {
            break;
        }
        folder += "/";
        folder += sub;
        if (!ensureSharedFolder(folder)) {
            return std::nullopt;
        }
    }
    return folder;
}

WriteOutcome replaceSharedFile(const std::string& file, std::string_view bytes, mode_t mode)
{
    const std::optional<SharedFilePath> parts = splitSharedPath(file);
    const SharedFd folder = parts ? openSharedFolder(parts->folder) : SharedFd();
    if (!folder.valid()) {
        return WriteOutcome::OpenFailed;
    }
    std::string temporary;
    SharedFd fd = createTemporaryInSharedFolder(folder.get(), parts->name, &temporary);
    if (!fd.valid()) {
        // EACCES or EPERM here means that no new file may be made in the folder, though a file of
        // the caller's own in it may still be writable. Other errors, such as a full disk, go back
        // as OpenFailed with errno for the retry code to judge.
        return errno == EACCES || errno == EPERM ? rewriteOwnInPlace(folder.get(), parts->name, bytes, mode)
                                                 : WriteOutcome::OpenFailed;
    }
    // Mode and bytes are put in place under the temporary name, so the target name never shows the
    // file unfinished or with the wrong mode.
    if (::fchmod(fd.get(), mode) != 0 || !writeAll(fd.get(), bytes, 0)) {
        const int error = errno;
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        errno = error;
        return WriteOutcome::WriteFailed;
    }
    fd.reset();
    if (::renameat(folder.get(), temporary.c_str(), folder.get(), parts->name.c_str()) == 0) {
        return WriteOutcome::Written;
    }
    // Another user's file in a sticky folder: it stays theirs, unwritten.
    const bool refused = errno == EPERM || errno == EACCES;
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    return refused ? WriteOutcome::Refused : WriteOutcome::OpenFailed;
}

int32_t replaceSharedFileRetrying(const std::string& file, std::string_view bytes, mode_t mode, int32_t openFailed,
                                  int32_t writeFailed)
{
    WriteOutcome outcome = WriteOutcome::OpenFailed;
    bool lasting = false;
    return retryForFiveSeconds(
        [&] {
            outcome = replaceSharedFile(file, bytes, mode);
            // A folder that is full or read-only stays so for longer than
            // a retry waits: no caller is kept waiting for it.
            const int error = errno;
            // This is worked out inside the attempt, right after the write, because the settled
            // callback runs later, when errno may have changed.
            lasting = outcome == WriteOutcome::WriteFailed ||
                      (outcome == WriteOutcome::OpenFailed &&
                       (error == ENOSPC || error == EDQUOT || error == EROFS || error == EFBIG));
            switch (outcome) {
            case WriteOutcome::Written:
                return int32_t{0};
            case WriteOutcome::WriteFailed:
                return writeFailed;
            case WriteOutcome::OpenFailed:
            case WriteOutcome::Refused:
                break;
            }
            return openFailed;
        },
        [&] { return outcome == WriteOutcome::Refused || lasting; });
}

FolderLock::FolderLock(const std::string& file)
{
    const std::optional<SharedFilePath> parts = splitSharedPath(file);
    folder_ = parts ? openSharedFolder(parts->folder) : SharedFd();
    if (!folder_.valid()) {
        return;
    }
    platform::core::Clock& clock = platform::core::clock();
    const uint64_t start = clock.nowMillis();
    for (;;) {
        // The lock is polled because flock has no time limit of its own. It belongs to this
        // object's open folder descriptor, so a second FolderLock on the same folder waits for the
        // first even within one process, and gives up after 5 s.
        if (::flock(folder_.get(), LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        // An error other than a held lock or an interruption ends the wait at once. The
        // constructor reports nothing, so callers must ask held() before they write.
        if ((errno != EWOULDBLOCK && errno != EINTR) || clock.nowMillis() - start >= kLockWaitMillis) {
            return;
        }
        platform::core::delayMillis(kLockPauseMillis);
    }
}

SharedFileBytes readSharedFile(const std::string& file, size_t offset, FileOwner owner)
{
    const std::optional<SharedFilePath> parts = splitSharedPath(file);
    if (!parts) {
        return {ReadOutcome::Unreadable, {}};
    }
    const SharedFd folder = openSharedFolder(parts->folder);
    if (!folder.valid()) {
        return {errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable, {}};
    }
    const SharedFd fd = openInSharedFolder(folder.get(), parts->name, O_RDONLY, owner);
    if (!fd.valid()) {
        return {errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Unreadable, {}};
    }
    std::optional<std::string> bytes = readBounded(fd.get(), kMaxSharedFileBytes, static_cast<off_t>(offset));
    if (!bytes) {
        return {ReadOutcome::Unreadable, {}};
    }
    return {ReadOutcome::Read, std::move(*bytes)};
}

SharedFileBytes readSecretFile(const std::string& file)
{
    const std::optional<SharedFilePath> parts = splitSharedPath(file);
    if (!parts) {
        return {ReadOutcome::Unreadable, {}};
    }
    const SharedFd folder = openSharedFolder(parts->folder);
    if (!folder.valid()) {
        return {errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable, {}};
    }
    const SharedFd fd = openInSharedFolder(folder.get(), parts->name, O_RDONLY, FileOwner::Anyone);
    if (!fd.valid()) {
        return {errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable, {}};
    }
    struct stat folderInfo {};
    struct stat info {};
    // The folder's owner is accepted as well as the caller, a rule that ownerAccepted does not
    // have, so the file is opened for Anyone and judged here on its descriptor. The mask 077
    // passes mode 0600 and refuses 0640.
    if (::fstat(folder.get(), &folderInfo) != 0 || ::fstat(fd.get(), &info) != 0 ||
        (info.st_uid != ::geteuid() && info.st_uid != folderInfo.st_uid) || (info.st_mode & 077) != 0) {
        return {ReadOutcome::Unreadable, {}};
    }
    std::optional<std::string> bytes = readBounded(fd.get(), kMaxSharedFileBytes);
    if (!bytes) {
        return {ReadOutcome::Unreadable, {}};
    }
    return {ReadOutcome::Read, std::move(*bytes)};
}

bool removeSharedFile(const std::string& file)
{
    const std::optional<SharedFilePath> parts = splitSharedPath(file);
    if (!parts) {
        return false;
    }
    const SharedFd folder = openSharedFolder(parts->folder);
    if (!folder.valid()) {
        // In a missing folder the file is gone as well, so this counts as success.
        return errno == ENOENT;
    }
    return ::unlinkat(folder.get(), parts->name.c_str(), 0) == 0 || errno == ENOENT;
}

int openSharedForReading(const std::string& file, FileOwner owner)
{
    const std::optional<SharedFilePath> parts = splitSharedPath(file);
    const SharedFd folder = parts ? openSharedFolder(parts->folder) : SharedFd();
    if (!folder.valid()) {
        return kernova::kNotRead;
    }
    SharedFd fd = openInSharedFolder(folder.get(), parts->name, O_RDONLY, owner);
    // release keeps the descriptor open past this function; the caller has to close it.
    return fd.valid() ? fd.release() : kernova::kNotRead;
}

}  // namespace kernova
