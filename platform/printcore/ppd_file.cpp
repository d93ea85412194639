// Reading a PPD file named from outside the process: one descriptor, a
// regular file only, a bounded size.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/core/unique_fd.h"
#include "platform/printcore/job_ppd.h"

namespace platform::printcore {

std::optional<std::string> readPpdFile(const char* path, std::string* problem)
{
    const auto fail = [problem](std::string why) -> std::optional<std::string> {
        *problem = std::move(why);
        return std::nullopt;
    };
    if (path == nullptr || *path == '\0') {
        return fail("no file is named");
    }
    // Non-blocking, so that a FIFO put at the name cannot stall the job.
    const core::UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        return fail(std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return fail(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode)) {
        return fail("it is not a regular file");
    }
    if (static_cast<std::uintmax_t>(info.st_size) > kPpdFileLimit) {
        return fail("it is larger than a PPD can be");
    }
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return fail(std::strerror(errno));
        }
        if (n == 0) {
            break;  // shrank while read: what is there
        }
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    return text;
}

}  // namespace platform::printcore
