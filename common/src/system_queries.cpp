// Names and facts of the running system.

#include <bit>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "common/results.h"
#include "common/system_queries.h"
#include "platform/core/encoding.h"
#include "platform/core/root.h"
#include "platform/core/wall_time.h"

namespace {

// Clears size bytes and copies the name in Mac Roman when it fits with its
// terminator; a name that does not fit leaves the buffer empty.
void copyMacRoman(const std::string& name, char* buffer, int16_t size)
{
    // This clearing also supplies the terminator for the copy below, so size must be at least 1;
    // both callers check that.
    std::memset(buffer, 0, static_cast<size_t>(size));
    const std::optional<std::string> text =
        platform::core::convertText(name, platform::core::kSystemEncoding, platform::core::kEncodingMacRoman);
    // The comparison is strict to leave room for the terminator: a size of 8 takes at most 7
    // bytes. A name that cannot be converted also leaves the buffer empty, and the callers still
    // return 0.
    if (text && text->size() < static_cast<size_t>(size)) {
        std::memcpy(buffer, text->data(), text->size());
    }
}

}  // namespace

extern "C" int32_t getOSHostName(char* buffer, int32_t size)
{
    // Only the low 16 bits of size count: 65546 acts as 10, while 32768 turns negative and is
    // refused.
    const auto limit = static_cast<int16_t>(size);
    if (limit < 1 || buffer == nullptr) {
        return platform::core::kParamErr;
    }
    std::string name = platform::core::hostName();
    if (name.empty()) {
        name = "Computer";
    }
    copyMacRoman(name, buffer, limit);
    return 0;
}

extern "C" int32_t getOSUserName(char* buffer, int32_t size)
{
    // The size is narrowed to 16 bits here too, so the usable range is 1 to 32767.
    const auto limit = static_cast<int16_t>(size);
    if (limit < 1 || buffer == nullptr) {
        return platform::core::kParamErr;
    }
    // The console user takes precedence; the owner of the process is asked only when there is
    // none.
    std::string name = platform::core::consoleUserName();
    if (name.empty()) {
        name = platform::core::processUserName();
    }
    if (name.empty()) {
        // The buffer is cleared even on this failure, so a caller that ignores the result finds an
        // empty string.
        std::memset(buffer, 0, static_cast<size_t>(limit));
        return kernova::kNotFound;
    }
    copyMacRoman(name, buffer, limit);
    return 0;
}

extern "C" int32_t getCPUType(void)
{
    return kernova::kNotAvailable;
}

extern "C" int32_t getRAMSize(void)
{
    return kernova::kNotAvailable;
}

// Gives the same seconds count as return value and through out, which may be null.
extern "C" long getGMTTimer(long* out)
{
    const auto now = static_cast<long>(std::time(nullptr));
    if (out != nullptr) {
        *out = now;
    }
    return now;
}

// Shifts the calendar fields to everyday numbers: a tm_year of 124 and a tm_mon of 0 become year
// 2024 and month 1. A null argument is ignored.
extern "C" void getLocalDateTime(LocalDateTime* dateTime)
{
    if (dateTime == nullptr) {
        return;
    }
    // The platform's wall time, which test builds can pin.
    const std::tm local = platform::core::calendarTime(platform::core::wallTime());
    *dateTime = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

extern "C" int32_t isBigEndian(void)
{
    return std::endian::native == std::endian::big ? 1 : 0;
}

// The output is a counted string without a terminator: "Hi" gives 2, 0x0048, 0x0069. The caller's
// buffer needs up to 256 units, one for the count and 255 for text.
extern "C" int32_t strCToUnicode(const char* text, uint16_t* out)
{
    constexpr size_t kMaxUnits = 255;
    if (text == nullptr || out == nullptr) {
        return kernova::kUnusableArgument;
    }
    // Naming the host's byte order explicitly lets the converted bytes be copied straight into
    // uint16_t units.
    constexpr uint32_t kHostUTF16 =
        std::endian::native == std::endian::big ? platform::core::kEncodingUTF16BE : platform::core::kEncodingUTF16LE;
    const std::optional<std::string> units =
        platform::core::convertText(text, platform::core::kEncodingMacRoman, kHostUTF16);
    if (!units) {
        return kernova::kBadText;
    }
    const size_t count = units->size() / 2;
    // Text that is too long is refused rather than cut, and out is not touched.
    if (count > kMaxUnits) {
        return kernova::kTextTooLong;
    }
    out[0] = static_cast<uint16_t>(count);
    std::memcpy(out + 1, units->data(), count * 2);
    return 0;
}
