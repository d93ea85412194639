// The dump file writer: opened without following links, private to its owner.

#include "tintblock/cvp_debug.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr mode_t kDumpMode = 0600;
constexpr int kNoDescriptor = -1;

// A descriptor for writing, or kNoDescriptor. Another name for the same
// file (a hard link) or someone else's file would let the dump reach where
// it should not.
int openDumpFile(const char* path)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, kDumpMode);
    if (fd < 0) {
        return kNoDescriptor;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_uid != ::geteuid() ||
        ::fchmod(fd, kDumpMode) != 0 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return kNoDescriptor;
    }
    // Non-blocking was only for the open: a FIFO at the name must not hang it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return kNoDescriptor;
    }
    return fd;
}

}  // namespace

CVP_Debug::~CVP_Debug() = default;

bool CVP_Debug::DDebugOpenFile(const char* path)
{
    file_.reset();
    if (path == nullptr || *path == '\0') {
        return false;
    }
    const int fd = openDumpFile(path);
    if (fd < 0) {
        return false;
    }
    std::FILE* stream = ::fdopen(fd, "wb");
    if (stream == nullptr) {
        ::close(fd);
        return false;
    }
    file_.reset(stream);
    return true;
}

bool CVP_Debug::DDebugWriteFile(const void* data, size_t length)
{
    if (!file_ || (data == nullptr && length != 0)) {
        return false;
    }
    return std::fwrite(data, 1, length, file_.get()) == length;
}

bool CVP_Debug::DDebugWriteText(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    return DDebugWriteFile(text, std::strlen(text));
}

bool CVP_Debug::DDebugClose()
{
    if (!file_) {
        return false;
    }
    return std::fclose(file_.release()) == 0;
}
