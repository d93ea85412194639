#pragma once
// A strings file read whole and decoded from UTF-16, with nothing else: the
// status string library benchmarks' baseline for its strings reading.

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/core/encoding.h"

namespace bench {

inline std::string readAndDecode(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes;
    char chunk[16384];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
        bytes.append(chunk, static_cast<size_t>(n));
    }
    if (fd >= 0) {
        ::close(fd);
    }
    using namespace platform::core;
    return convertText(bytes, kEncodingUTF16, kSystemEncoding).value_or("");
}

}  // namespace bench
