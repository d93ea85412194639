// PDEUtil: host and user names, the system encoding, the host's address,
// and date and time texts.

#include <array>
#include <cstdio>
#include <ctime>

#include "common/system_queries.h"
#include "dialog/model/pde_util.h"
#include "platform/base/utf8_text.h"
#include "platform/core/encoding.h"
#include "platform/core/host_address.h"
#include "platform/core/wall_time.h"

namespace dialog::model {
namespace {

constexpr int32_t kNameBufferSize = 256;
// The host name leaves room for ".local" in the lookup.
constexpr int32_t kLookupNameSize = 249;
constexpr uint64_t kLookupLimitMillis = 2000;

// Reads up to the first NUL. The callers zero the buffer beforehand, so one left unwritten reads
// as an empty name.
std::optional<std::string> utf8Name(const std::array<char, kNameBufferSize>& buffer)
{
    const std::string name(buffer.data());
    if (!platform::base::isUtf8(name)) {
        return std::nullopt;
    }
    return name;
}

std::string dotted(const platform::core::IPv4Address& address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    return text;
}

}  // namespace

std::optional<std::string> PDEUtil::getHostName()
{
    std::array<char, kNameBufferSize> buffer{};
    // A result other than 0 means the name could not be read. The caller gets nullopt for that and
    // for a name that is not UTF-8.
    if (getOSHostName(buffer.data(), kNameBufferSize) != 0) {
        return std::nullopt;
    }
    return utf8Name(buffer);
}

std::optional<std::string> PDEUtil::getUserName()
{
    std::array<char, kNameBufferSize> buffer{};
    if (getOSUserName(buffer.data(), kNameBufferSize) != 0) {
        return std::nullopt;
    }
    return utf8Name(buffer);
}

std::string PDEUtil::getSystemEncoding()
{
    // The encoding is reported as its decimal number, not as a name.
    return std::to_string(platform::core::kSystemEncoding);
}

std::string PDEUtil::getIPAddress()
{
    std::array<char, kNameBufferSize> host{};
    // An empty host name is left out because the lookup would then ask for a bare ".local".
    if (getOSHostName(host.data(), kLookupNameSize) == 0 && host[0] != '\0') {
        const std::string name = std::string(host.data()) + ".local";
        // The lookup may take up to two seconds, so a caller can be held up that long. When the
        // name is not resolved, the address comes from hostIPv4 instead.
        if (const auto address = platform::core::lookupIPv4(name, kLookupLimitMillis)) {
            return dotted(*address);
        }
    }
    return dotted(platform::core::hostIPv4());
}

std::optional<std::string> PDEUtil::getSystemDateTime(int32_t kind)
{
    const char* format = nullptr;
    switch (kind) {
    case kDateOnly:
        format = "%Y/%m/%d";
        break;
    case kTimeOnly:
        format = "%H:%M:%S";
        break;
    case kDateAndTime:
        format = "%Y/%m/%d %H:%M:%S";
        break;
    default:
        // An unknown kind is refused before the clock is read, so format is set by the time
        // strftime uses it.
        return std::nullopt;
    }
    // The clock is read once, so the date and the time in a combined text belong to the same
    // moment.
    const std::tm now = platform::core::calendarTime(platform::core::wallTime());
    char text[64];
    // With a four-digit year the longest format gives 19 characters, well within the buffer. The
    // returned length leaves out the terminator.
    const size_t length = std::strftime(text, sizeof text, format, &now);
    return std::string(text, length);
}

}  // namespace dialog::model
