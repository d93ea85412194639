// Small whole files in the temporary folder.

#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/results.h"
#include "common/status_files.h"
#include "shared_files.h"

namespace {

// Reads and writes small files in one piece, with byte counts as results. Reading fills the
// caller's buffer from the start of the file. Writing goes through writeTmpFileWithMode, which
// joins the new bytes to what remains of a longer old file and replaces the file with the result;
// writeTmpFile only supplies the mode.
constexpr mode_t kTmpFileMode = 0777;

}  // namespace

extern "C" int32_t readTmpFile(const char* path, void* buffer, int32_t length)
{
    if (path == nullptr || buffer == nullptr) {
        return 0;
    }
    const int fd = kernova::openSharedForReading(path);
    if (fd < 0) {
        return 0;
    }
    ssize_t got = 0;
    do {
        // A length of zero or less asks for no bytes. The count may be smaller than length, and a
        // failed read gives -1, whereas a file that cannot be opened gives 0.
        got = ::read(fd, buffer, length > 0 ? static_cast<size_t>(length) : 0);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    return static_cast<int32_t>(got);
}

int32_t kernova::writeTmpFileWithMode(const char* path, const void* data, int32_t length, mode_t mode)
{
    if (path == nullptr || (data == nullptr && length > 0)) {
        return kernova::kUnusableArgument;
    }
    const size_t size = length > 0 ? static_cast<size_t>(length) : 0;
    // Bytes of a longer old file beyond the new ones stay in place.
    std::string bytes(static_cast<const char*>(data), size);
    // Writing 4 bytes over a 10-byte file therefore replaces it with 10 bytes: the 4 new ones and
    // the last 6 old ones.
    bytes += kernova::readSharedFile(path, size).bytes;
    switch (kernova::replaceSharedFile(path, bytes, mode)) {
    case kernova::WriteOutcome::Written:
        // Counts only the caller's bytes, not the kept tail.
        return static_cast<int32_t>(size);
    case kernova::WriteOutcome::OpenFailed:
    case kernova::WriteOutcome::Refused:
        return kernova::kNotWritten;
    case kernova::WriteOutcome::WriteFailed:
        return 0;
    }
    // Reached only when the outcome matches none of the cases above.
    return kernova::kNotWritten;
}

extern "C" int32_t writeTmpFile(const char* path, const void* data, int32_t length)
{
    return kernova::writeTmpFileWithMode(path, data, length, kTmpFileMode);
}
