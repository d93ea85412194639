// The OS version from the root's system version file, cached per process.

#include "common/os_version.h"

#include <atomic>

#include "common/results.h"
#include "common/system_queries.h"
#include "platform/core/root.h"
#include "version_text.h"

namespace {

// The full code, -1 until a reading succeeds; concurrent first readers
// store the same value.
std::atomic<int64_t> cachedCode{-1};

uint32_t bcd(int32_t number)
{
    const auto value = static_cast<uint32_t>(number < 0 ? 0 : number);
    return ((value / 10) % 10) << 4 | (value % 10);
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
        return platform::core::kParamErr;
    }
    return kernova::readVersionValue(platform::core::path("/System/Library/CoreServices/SystemVersion.plist"),
                                     "ProductVersion", major, minor, fix);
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
