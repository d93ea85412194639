// Raw data capture files.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "common/shared_folder.h"
#include "debug_writer.h"
#include "platform/core/root.h"

namespace {

constexpr const char* kCaptureFile = "/Library/Printers/VORNA/ZavadEduzero/Preferences/Debug.data";
constexpr int kMaxNumber = 9999;

struct FileCloser {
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
    flags |= update ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
    if (std::strchr(mode, 'x') != nullptr) {
        flags |= O_EXCL;
    }
    return flags;
}

// Capture files hold the printer stream: only their owner may read them.
constexpr mode_t kCaptureMode = 0600;

std::string numberedName(const std::string& name, int number)
{
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%04d", number);
    return name + suffix;
}

// Opens the capture file in the folder as the stdio mode asks: an existing
// file only when it is the caller's own, a new one made exclusively.
kernova::SharedFd openCapture(int folder, const std::string& name, int flags)
{
    if ((flags & O_EXCL) == 0) {
        kernova::SharedFd fd = kernova::openInSharedFolder(folder, name, flags & ~O_CREAT, kernova::FileOwner::Self);
        if (fd.valid() || errno != ENOENT || (flags & O_CREAT) == 0) {
            return fd;
        }
    }
    return kernova::createInSharedFolder(folder, name, flags & ~O_EXCL, kCaptureMode);
}

// Makes the first free numbered capture file: names are probed without
// following links and made exclusively, so that nothing planted is reused.
kernova::SharedFd createNumbered(int folder, const std::string& name, int flags)
{
    for (int number = 1; number <= kMaxNumber; ++number) {
        const std::string numbered = numberedName(name, number);
        if (!kernova::missingInSharedFolder(folder, numbered)) {
            continue;
        }
        kernova::SharedFd fd = kernova::createInSharedFolder(folder, numbered, flags, kCaptureMode);
        if (fd.valid() || errno != EEXIST) {
            return fd;
        }
    }
    return {};
}

}  // namespace

extern "C" int32_t getFileNamePlusCount(const char* base, char* result)
{
    if (base == nullptr || result == nullptr) {
        return 0;
    }
    const std::optional<kernova::SharedFilePath> parts = kernova::splitSharedPath(base);
    const kernova::SharedFd folder = parts ? kernova::openSharedFolder(parts->folder) : kernova::SharedFd();
    // No folder to hold them: every name is free.
    const bool noFolder = !folder.valid() && (!parts || errno == ENOENT);
    for (int number = 1; number <= kMaxNumber; ++number) {
        const std::string name = numberedName(base, number);
        // A name counts as taken unless nothing at all is there.
        const bool free =
            folder.valid() ? kernova::missingInSharedFolder(folder.get(), numberedName(parts->name, number)) : noFolder;
        if (free) {
            std::memcpy(result, name.c_str(), name.size() + 1);
            return 1;
        }
    }
    return 0;
}

extern "C" size_t DebugPutData(const void* data, size_t size, size_t count, const char* mode)
{
    const std::optional<int> flags = mode != nullptr ? openFlags(mode) : std::nullopt;
    if (data == nullptr || !flags) {
        return 0;
    }
    const std::string file = platform::core::path(kCaptureFile);
    const std::optional<kernova::SharedFilePath> parts = kernova::splitSharedPath(file);
    const kernova::SharedFd folder = parts ? kernova::openSharedFolder(parts->folder) : kernova::SharedFd();
    if (!folder.valid()) {
        return 0;
    }
    kernova::SharedFd fd;
    if (std::strcmp(mode, "w") == 0) {
        fd = createNumbered(folder.get(), parts->name, *flags);
    }
    if (!fd.valid()) {
        fd = openCapture(folder.get(), parts->name, *flags);
    }
    if (!fd.valid() || ::fchmod(fd.get(), kCaptureMode) != 0) {
        return 0;
    }
    const std::unique_ptr<std::FILE, FileCloser> stream(::fdopen(fd.get(), mode));
    if (!stream) {
        return 0;
    }
    fd.release();
    const size_t written = std::fwrite(data, size, count, stream.get());
    std::fflush(stream.get());
    return written;
}
