// The OS version from the root's system version file, cached per process.

#include "os_version.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "common/system_queries.h"
#include "platform/cf/plist.h"
#include "platform/core/encoding.h"
#include "platform/core/root.h"

namespace {

// The full code, -1 until a reading succeeds; concurrent first readers
// store the same value.
std::atomic<int64_t> cachedCode{-1};

constexpr size_t kMaxVersionText = 63;

uint32_t bcd(int32_t number)
{
    const auto value = static_cast<uint32_t>(number < 0 ? 0 : number);
    return ((value / 10) % 10) << 4 | (value % 10);
}

int32_t numberAt(const std::string& text, size_t position)
{
    return static_cast<int32_t>(std::strtol(text.c_str() + position, nullptr, 10));
}

}  // namespace

namespace kernova {

void resetOSVersionCache()
{
    cachedCode = -1;
}

}  // namespace kernova

extern "C" int32_t getOSVersionInSystemVersionPlist(int32_t* major, int32_t* minor, int32_t* fix)
{
    if (major == nullptr) {
        return -50;
    }
    const platform::cf::ReadResult plist =
        platform::cf::readPlistFile(platform::core::path("/System/Library/CoreServices/SystemVersion.plist"));
    if (!plist.ok()) {
        return -3;
    }
    const platform::cf::Value* value = plist.value.find("ProductVersion");
    if (value == nullptr) {
        return -6;
    }
    if (value->asString() == nullptr) {
        return -5;
    }
    std::optional<std::string> text = platform::core::convertText(
        *value->asString(), platform::core::kSystemEncoding, platform::core::kEncodingMacRoman);
    if (!text) {
        return -5;
    }
    if (text->size() > kMaxVersionText) {
        text->resize(kMaxVersionText);
    }
    const size_t firstDot = text->find('.');
    if (firstDot == std::string::npos) {
        return -6;
    }
    const size_t secondDot = text->find('.', firstDot + 1);
    *major = numberAt(*text, 0);
    if (minor != nullptr) {
        *minor = numberAt(*text, firstDot + 1);
    }
    if (fix != nullptr) {
        *fix = secondDot == std::string::npos ? 0 : numberAt(*text, secondDot + 1);
    }
    return 0;
}

extern "C" uint32_t getOSVersion(uint32_t* fullCode)
{
    int64_t cached = cachedCode;
    if (cached < 0) {
        int32_t major = -1;
        int32_t minor = -1;
        int32_t fix = -1;
        if (getOSVersionInSystemVersionPlist(&major, &minor, &fix) != 0) {
            return 0xFFFFFFFF;
        }
        cached = bcd(major) << 16 | bcd(minor) << 8 | bcd(fix);
        cachedCode = cached;
    }
    const auto code = static_cast<uint32_t>(cached);
    if (fullCode != nullptr) {
        *fullCode = code;
    }
    return code & 0xFFFFFF00u;
}
