// Whole-file reads and atomic whole-file writes (temporary file, then rename).

#include "file_io.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/unique_fd.h"
#include "platform/base/write_all.h"

namespace platform::cf::detail {

namespace {

using Fd = platform::base::UniqueFd;

}  // namespace

// Fills the result block by block until end of file. maxBytes is inclusive and is checked twice:
// against the size fstat reports, and again as bytes arrive, since the file can grow in between.
// Every failure returns empty bytes, so a partial read never reaches the caller.
FileBytes readWholeFile(const std::string& path, size_t maxBytes)
{
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // ENOTDIR means that a parent in the path is not a directory, so no such file can exist and it
    // counts as Missing too.
    if (fd.get() < 0) {
        return {errno == ENOENT || errno == ENOTDIR ? FileStatus::Missing : FileStatus::Unreadable, {}};
    }
    struct stat info {};
    // Checks the open descriptor rather than the path, so the file tested is the one read even if
    // the name is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > maxBytes) {
        return {FileStatus::Unreadable, {}};
    }
    FileBytes result{FileStatus::Ok, {}};
    result.bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) {
            return result;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {FileStatus::Unreadable, {}};
        }
        // The size held never exceeds maxBytes, so this subtraction cannot wrap; adding n to the
        // size instead could overflow with the default bound.
        if (static_cast<size_t>(n) > maxBytes - result.bytes.size()) {
            return {FileStatus::Unreadable, {}};  // it grew past the bound while read
        }
        result.bytes.append(buffer, static_cast<size_t>(n));
    }
}

FileBytes readSettingsFile(const std::string& path)
{
    constexpr off_t kMaxSettingsBytes = 1024 * 1024;
    // With O_NOFOLLOW a symbolic link as the last path component fails with ELOOP, which is
    // reported as Unreadable, not Missing.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (fd.get() < 0) {
        return {errno == ENOENT || errno == ENOTDIR ? FileStatus::Missing : FileStatus::Unreadable, {}};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
        info.st_size > kMaxSettingsBytes) {
        return {FileStatus::Unreadable, {}};
    }
#ifdef VORNA_TEST_HOOKS
    const bool trusted = info.st_uid == 0 || info.st_uid == ::geteuid();
#else
    const bool trusted = info.st_uid == 0;
#endif
    if (!trusted) {
        return {FileStatus::Unreadable, {}};
    }
    // The buffer takes its length from fstat and is filled by offset. A file that shrinks
    // meanwhile makes pread return 0 and is refused; bytes added later are not read.
    FileBytes result{FileStatus::Ok, std::string(static_cast<size_t>(info.st_size), '\0')};
    size_t done = 0;
    while (done < result.bytes.size()) {
        const ssize_t n =
            ::pread(fd.get(), result.bytes.data() + done, result.bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return {FileStatus::Unreadable, {}};
        }
        done += static_cast<size_t>(n);
    }
    return result;
}

bool replaceFile(const std::string& path, std::string_view bytes)
{
    // O_EXCL on a name of our own; a clash with a concurrent writer just
    // moves on to the next name.
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.get() < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return false;
        }
        // The order matters: the data is written, synced and closed without error before rename
        // exposes it under the real name. The temporary file sits in the same directory because
        // rename cannot cross file systems.
        if (!base::writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close() ||
            ::rename(temporary.c_str(), path.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace platform::cf::detail
