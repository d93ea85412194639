#pragma once
// Paths, names and facts of the running system.

#include <cstdint>

#include "kernova_common_export.h"

// Local date and time.
struct LocalDateTime {
    int32_t year;   // four digits
    int32_t month;  // 1-12
    int32_t day;    // of the month
    int32_t hour;
    int32_t minute;
    int32_t second;
};

extern "C" {

// The path cut at its last '/'; 0, or -1 when it has no '/'.
KERNOVA_EXPORT int32_t dirName(const char* path, char* out);
// What follows the last '/' ('.' for the extension); 0, or -1 when there is
// none. With a NULL out only the test is made.
KERNOVA_EXPORT int32_t baseName(const char* path, char* out);
KERNOVA_EXPORT int32_t getPathExtension(const char* path, char* out);
// $HOME, NULL when unset.
KERNOVA_EXPORT char* getHomeDirectory(void);

// Host name and console user name in Mac Roman into at most size bytes:
// 0 once a name was found (empty when it does not fit), -50 for a bad size,
// -1 when no user name exists.
KERNOVA_EXPORT int32_t getOSHostName(char* buffer, int32_t size);
KERNOVA_EXPORT int32_t getOSUserName(char* buffer, int32_t size);

// The OS version as BCD, 10.6.8 giving 0x100600 (without the fix digits);
// *fullCode (when given) receives it with them (0x100608). 0xFFFFFFFF when
// the version cannot be read. Read once per process.
KERNOVA_EXPORT uint32_t getOSVersion(uint32_t* fullCode);
// "ProductVersion" of the system version file as numbers. 0; -50 for a NULL
// major; -3 file unreadable; -5 value not a string; -6 no '.' or no key.
KERNOVA_EXPORT int32_t getOSVersionInSystemVersionPlist(int32_t* major, int32_t* minor, int32_t* fix);

// Not supported: -1.
KERNOVA_EXPORT int32_t getCPUType(void);
KERNOVA_EXPORT int32_t getRAMSize(void);
// Seconds since the epoch, also stored into *out when given.
KERNOVA_EXPORT long getGMTTimer(long* out);
KERNOVA_EXPORT void getLocalDateTime(LocalDateTime* dateTime);
// 0 on a little-endian processor.
KERNOVA_EXPORT int32_t isBigEndian(void);

// Mac Roman text as UTF-16 in host order behind one unit holding the count
// of units; at most 510 bytes of UTF-16 (the buffer needs 256 units).
// 0; -1 when the text cannot be read; -2 when it does not fit.
KERNOVA_EXPORT int32_t strCToUnicode(const char* text, uint16_t* out);
}
