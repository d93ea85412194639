// Raw data capture files.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "debug_writer.h"
#include "platform/core/root.h"

namespace {

// Stores raw bytes in a capture file at a fixed place below the platform root, opened with the
// caller's stdio mode. The mode "w" first looks for a numbered name, so that each such call
// normally gets a file of its own, while other modes use the plain name. The mode is translated to
// open(2) flags because the descriptor is opened first and wrapped in a stream afterwards.
constexpr const char* kCaptureFile = "/Library/Printers/VORNA/ZavadEduzero/Preferences/Debug.data";
constexpr int kMaxNumber = 9999;

struct FileCloser {
    // unique_ptr skips its deleter for a null pointer, so fclose does not receive one.
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

// open(2) flags for a stdio mode; nullopt for a mode stdio would refuse.
std::optional<int> openFlags(const char* mode)
{
    int flags = 0;
    switch (mode[0]) {
    case 'r':
        flags = 0;
        break;
    case 'w':
        flags = O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags = O_CREAT | O_APPEND;
        break;
    default:
        return std::nullopt;
    }
    const bool update = std::strchr(mode, '+') != nullptr;
    // The access mode is added last because '+' overrides it: "a" gives O_WRONLY and "a+" gives
    // O_RDWR, both with O_CREAT and O_APPEND.
    flags |= update ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
    if (std::strchr(mode, 'x') != nullptr) {
        flags |= O_EXCL;
    }
    return flags;
}

// fopen without following a link at the name; new files get mode 0666.
std::FILE* openCapture(const std::string& file, const char* mode)
{
    const std::optional<int> flags = openFlags(mode);
    if (!flags) {
        return nullptr;
    }
    const int fd = ::open(file.c_str(), *flags | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* stream = ::fdopen(fd, mode);
    // A failed fdopen leaves the descriptor with the caller, so it must be closed here.
    if (stream == nullptr) {
        ::close(fd);
    }
    return stream;
}

bool opensForReading(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace

extern "C" int32_t getFileNamePlusCount(const char* base, char* result)
{
    if (base == nullptr || result == nullptr) {
        return 0;
    }
    for (int number = 1; number <= kMaxNumber; ++number) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%04d", number);
        const std::string name = std::string(base) + suffix;
        if (!opensForReading(name)) {
            // The result buffer needs room for the base name plus six bytes, five for a suffix
            // such as "-0001" and one for the terminator. It is untouched when 0 is returned.
            std::memcpy(result, name.c_str(), name.size() + 1);
            return 1;
        }
    }
    return 0;
}

extern "C" size_t DebugPutData(const void* data, size_t size, size_t count, const char* mode)
{
    if (data == nullptr || mode == nullptr) {
        return 0;
    }
    std::string file = platform::core::path(kCaptureFile);
    if (std::strcmp(mode, "w") == 0) {
        // Eight spare bytes cover the suffix and its terminator; the assignment through c_str()
        // below drops the unused zeros.
        std::string numbered(file.size() + 8, '\0');
        if (getFileNamePlusCount(file.c_str(), numbered.data()) == 1) {
            file = numbered.c_str();
        }
    }
    const std::unique_ptr<std::FILE, FileCloser> stream(openCapture(file, mode));
    // The umask may have narrowed the mode given to open, so it is set again on the open file.
    if (!stream || std::ferror(stream.get()) != 0 || ::fchmod(::fileno(stream.get()), 0666) != 0) {
        return 0;
    }
    // Counts whole items, not bytes: three items of 4 bytes give 3.
    const size_t written = std::fwrite(data, size, count, stream.get());
    std::fflush(stream.get());
    return written;
}
