#include "shared_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/results.h"
#include "unique_fd.h"

namespace kernova {
namespace {

constexpr mode_t kSharedFolderMode = 01777;
constexpr mode_t kParentFolderMode = 0755;

bool isFolder(const std::string& folder)
{
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool makeFolder(const std::string& folder, mode_t mode, bool parentsToo)
{
    if (::mkdir(folder.c_str(), mode) == 0) {
        // The mode goes on the folder just made, not on a link put in its place.
        const Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        return fd.get() >= 0 && ::fchmod(fd.get(), mode) == 0;
    }
    if (errno == EEXIST) {
        return isFolder(folder);
    }
    if (errno != ENOENT || !parentsToo) {
        return false;
    }
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return false;
    }
    return makeFolder(folder.substr(0, slash), kParentFolderMode, true) && makeFolder(folder, mode, false);
}

bool writeAll(int fd, std::string_view bytes, off_t offset)
{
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

// Rewrites an existing regular file in place: another user's file in a
// sticky folder, which only its owner may replace but anyone may write, or a
// writable file in a folder closed to us.
WriteOutcome rewriteInPlace(const std::string& file, std::string_view bytes, mode_t mode)
{
    const Fd fd(::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return WriteOutcome::OpenFailed;
    }
    // Only the owner may change the mode; the file keeps the one it has.
    ::fchmod(fd.get(), mode);
    if (!writeAll(fd.get(), bytes, 0) || ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) {
        return WriteOutcome::WriteFailed;
    }
    return WriteOutcome::Written;
}

}  // namespace

bool ensureSharedFolder(const std::string& folder)
{
    return makeFolder(folder, kSharedFolderMode, true);
}

std::optional<std::string> ensureSharedFolders(std::string folder, const char* first, const char* second)
{
    if (!ensureSharedFolder(folder)) {
        return std::nullopt;
    }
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
    std::string temporary = file + ".XXXXXX";
    // mkostemp creates the name exclusively with mode 0600.
    Fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        // A folder closed to us may still hold a file open to us.
        return errno == EACCES || errno == EPERM ? rewriteInPlace(file, bytes, mode) : WriteOutcome::OpenFailed;
    }
    if (::fchmod(fd.get(), mode) != 0 || !writeAll(fd.get(), bytes, 0)) {
        ::unlink(temporary.c_str());
        return WriteOutcome::WriteFailed;
    }
    fd.reset();
    if (::rename(temporary.c_str(), file.c_str()) == 0) {
        return WriteOutcome::Written;
    }
    const int renameError = errno;
    ::unlink(temporary.c_str());
    if (renameError == EPERM || renameError == EACCES) {
        return rewriteInPlace(file, bytes, mode);
    }
    return WriteOutcome::OpenFailed;
}

SharedFileBytes readSharedFile(const std::string& file, size_t offset)
{
    const Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        return {errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Unreadable, {}};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {ReadOutcome::Unreadable, {}};
    }
    SharedFileBytes result{ReadOutcome::Read, {}};
    char chunk[4096];
    auto position = static_cast<off_t>(offset);
    for (;;) {
        const ssize_t got = ::pread(fd.get(), chunk, sizeof chunk, position);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return {ReadOutcome::Unreadable, {}};
        }
        if (got == 0) {
            return result;
        }
        result.bytes.append(chunk, static_cast<size_t>(got));
        position += got;
    }
}

bool removeSharedFile(const std::string& file)
{
    if (::unlink(file.c_str()) == 0 || errno == ENOENT) {
        return true;
    }
    if (errno != EPERM && errno != EACCES) {
        return false;
    }
    const Fd fd(::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    return fd.get() >= 0 && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd.get(), 0) == 0;
}

int openSharedForReading(const std::string& file)
{
    // Non-blocking, so that a pipe planted at the name cannot stall the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return kernova::kNotRead;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kernova::kNotRead;
    }
    return fd;
}

}  // namespace kernova
