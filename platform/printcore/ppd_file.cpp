// Reading a PPD file named from outside the process: one descriptor, a
// regular file only, a bounded size.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/core/unique_fd.h"
#include "platform/printcore/job_ppd.h"

namespace platform::printcore {
namespace {

using Failure = std::optional<std::string>;

// The descriptor of a regular file at path, or nullopt with *problem set.
std::optional<core::UniqueFd> openRegularFile(const char* path, struct stat& info, std::string* problem)
{
    const auto fail = [problem](std::string why) -> std::optional<core::UniqueFd> {
        *problem = std::move(why);
        return std::nullopt;
    };
    if (path == nullptr || *path == '\0') {
        return fail("no file is named");
    }
    // Non-blocking, so that a FIFO put at the name cannot stall the job.
    core::UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        return fail(std::strerror(errno));
    }
    if (::fstat(fd.get(), &info) != 0) {
        return fail(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return fail("it is not a regular file");
    }
    return fd;
}

Failure tooLarge(std::string* problem)
{
    *problem = "it is larger than a PPD can be";
    return std::nullopt;
}

struct GzCloser {
    void operator()(gzFile file) const { ::gzclose(file); }
};

}  // namespace

std::optional<std::string> readPpdFile(const char* path, std::string* problem)
{
    struct stat info {};
    const std::optional<core::UniqueFd> fd = openRegularFile(path, info, problem);
    if (!fd) {
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > kPpdFileLimit) {
        return tooLarge(problem);
    }
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd->get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *problem = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) {
            break;  // shrank while read: what is there
        }
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    return text;
}

std::optional<std::string> readPlainOrGzipPpdFile(const char* path, std::string* problem)
{
    struct stat info {};
    std::optional<core::UniqueFd> fd = openRegularFile(path, info, problem);
    if (!fd) {
        return std::nullopt;
    }
    // zlib reads a file without the gzip header as it stands.
    const std::unique_ptr<gzFile_s, GzCloser> file(::gzdopen(fd->get(), "rb"));
    if (!file) {
        *problem = "it cannot be read";
        return std::nullopt;
    }
    fd->release();  // the gzip stream closes it now
    std::string text;
    char chunk[64 * 1024];
    for (;;) {
        const int n = ::gzread(file.get(), chunk, sizeof chunk);
        if (n < 0) {
            int code = 0;
            const char* message = ::gzerror(file.get(), &code);
            *problem = code == Z_ERRNO ? std::strerror(errno) : (message != nullptr ? message : "it cannot be read");
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        if (text.size() + static_cast<std::size_t>(n) > kPpdFileLimit) {
            return tooLarge(problem);
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace platform::printcore
