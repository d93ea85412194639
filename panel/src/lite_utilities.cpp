// The lite panel's helpers.

#include "panel/lite_utilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/unique_fd.h"

namespace panel {

namespace {

// Stateless helpers for number text, encodings and small file operations. The template calls
// snprintf twice, first to measure and then to write, and gives an empty string if measuring
// fails. Conversions give no value when an encoding is unknown. The file methods return 0 or
// kLiteFileFailed, except isExistFile, which returns 1 or 0.
template <class... Args>
std::string format(const char* pattern, Args... args)
{
    const int length = std::snprintf(nullptr, 0, pattern, args...);
    std::string out(static_cast<size_t>(length > 0 ? length : 0), '\0');
    // The extra byte is for the terminator, which lands on the string's own: "-12" has length 3
    // and is written with a size of 4.
    std::snprintf(out.data(), out.size() + 1, pattern, args...);
    return out;
}

std::optional<std::string> convert(std::string_view text, std::optional<uint32_t> from, std::optional<uint32_t> to)
{
    if (!from || !to) {
        return std::nullopt;
    }
    return platform::core::convertText(text, *from, *to);
}

}  // namespace

// "%f" prints six decimals, so 1.5 becomes "1.500000".
std::string PanelixLiteUtilities::strFloatToNS(float value)
{
    return format("%f", static_cast<double>(value));
}

std::string PanelixLiteUtilities::strLongToNS(int32_t value)
{
    return format("%d", value);
}

std::string PanelixLiteUtilities::strShortToNS(int16_t value)
{
    return format("%d", static_cast<int>(value));
}

std::string PanelixLiteUtilities::strNumToNS(long value)
{
    return format("%ld", value);
}

std::string PanelixLiteUtilities::strToNS(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// Null gives no value here, whereas strToNS turns it into an empty string.
std::optional<std::string> PanelixLiteUtilities::strCToNS(const char* text, uint32_t encoding)
{
    if (text == nullptr) {
        return std::nullopt;
    }
    return convert(text, platform::core::encodingOfStringEncoding(encoding), platform::core::kSystemEncoding);
}

std::optional<std::string> PanelixLiteUtilities::strNSToC(const std::string& text, uint32_t encoding)
{
    return convert(text, platform::core::kSystemEncoding, platform::core::encodingOfStringEncoding(encoding));
}

// Tests whether the path can be opened for reading, so an unreadable file gives 0. O_NONBLOCK
// keeps a FIFO without a writer from blocking the call.
int32_t PanelixLiteUtilities::isExistFile(const char* path)
{
    if (path == nullptr) {
        return 0;
    }
    const platform::core::UniqueFd fd(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    return fd.valid() ? 1 : 0;
}

int32_t PanelixLiteUtilities::deleteFile(const char* path)
{
    return path != nullptr && ::unlink(path) == 0 ? 0 : kLiteFileFailed;
}

int32_t PanelixLiteUtilities::writeFile(const char* path, const void* data, size_t size)
{
    if (path == nullptr || (data == nullptr && size > 0)) {
        return kLiteFileFailed;
    }
    // The temporary file sits beside the target, so the rename stays on one file system and
    // replaces the target in one step.
    std::string temporary = std::string(path) + ".XXXXXX";
    const platform::core::UniqueFd fd(::mkstemp(temporary.data()));
    if (!fd.valid()) {
        return kLiteFileFailed;
    }
    constexpr mode_t kEveryone = 0777;
    const auto* bytes = static_cast<const char*>(data);
    size_t written = 0;
    bool ok = ::fchmod(fd.get(), kEveryone) == 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (ok && written < size) {
        const ssize_t n = ::write(fd.get(), bytes + written, size - written);
        ok = n > 0;
        written += ok ? static_cast<size_t>(n) : 0;
    }
    if (!ok || ::rename(temporary.c_str(), path) != 0) {
        ::unlink(temporary.c_str());
        return kLiteFileFailed;
    }
    return 0;
}

// The new path comes first. A source that does not exist counts as success.
int32_t PanelixLiteUtilities::moveFile(const char* newPath, const char* oldPath)
{
    if (newPath == nullptr || oldPath == nullptr) {
        return kLiteFileFailed;
    }
    struct stat info {};
    if (::lstat(oldPath, &info) != 0) {
        return 0;
    }
    return ::rename(oldPath, newPath) == 0 ? 0 : kLiteFileFailed;
}

}  // namespace panel
