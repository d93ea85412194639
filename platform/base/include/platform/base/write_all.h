#pragma once
// Writing a whole buffer to a descriptor.

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace platform::base {

// Writes every byte, resuming after short writes and interruptions; false
// on an error (errno set) or a descriptor that takes nothing.
inline bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace platform::base
