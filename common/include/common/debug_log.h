#pragma once
// The debug log. Off unless the configuration file "k9Rt4XbvPq3NzLw" lies in
// one of its four folders; it is looked for again on every message, so it can
// be dropped in or removed while programs run. Messages go to standard error,
// to "Debug.log" in the configured folder, or both.

#include <cstddef>
#include <cstdint>

#include "kernova_common_export.h"

#if defined(__GNUC__)
#define KERNOVA_PRINTF(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define KERNOVA_PRINTF(formatIndex, firstArgument)
#endif

// The settings of the configuration file; all off when it is missing.
struct DebugOutConfig {
    int16_t insertTime;  // time stamp in front of messages
    int16_t putConsole;  // messages to standard error
    int16_t putLogFile;  // messages appended to the log file
    char putPath[512];   // folder of the log file
};

// Geometry records as the one-line prints take them (the platform's layouts).
struct KernovaCGRect {
    double x;
    double y;
    double width;
    double height;
};

struct KernovaCGAffineTransform {
    double a;
    double b;
    double c;
    double d;
    double tx;
    double ty;
};

struct KernovaQDRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

extern "C" {

// Clears the config and fills it from the configuration file.
KERNOVA_EXPORT void DebugOutInit(DebugOutConfig* config);
// "[tag]:" and the formatted text and "\n", written as the caller's config
// says. Returns the formatted length; 0 for a NULL config.
KERNOVA_EXPORT int32_t DebugOutWithTag(const DebugOutConfig* config, const char* tag, const char* format, ...)
    KERNOVA_PRINTF(3, 4);
// Formats and writes a message (the caller supplies the newline); returns the
// formatted length.
KERNOVA_EXPORT int32_t DebugPrintf(const char* format, ...) KERNOVA_PRINTF(1, 2);
KERNOVA_EXPORT int32_t DDebugLog(const char* format, ...) KERNOVA_PRINTF(1, 2);
// Does nothing: stands in for DebugPrintf in builds without logging.
KERNOVA_EXPORT int32_t DebugPrintfDummy(const char* format, ...) KERNOVA_PRINTF(1, 2);
// Writes the time stamp and a newline.
KERNOVA_EXPORT void DebugDate(void);
// A hex dump of size bytes, 16 to a row with their characters.
KERNOVA_EXPORT void DebugHex(const char* label, int32_t size, const void* data);

// Writes count items of size bytes to the capture file "Debug.data" in the
// preferences folder, opened with the stdio mode; with mode "w" the first
// free numbered name is taken. Returns the items written, 0 on failure.
KERNOVA_EXPORT size_t DebugPutData(const void* data, size_t size, size_t count, const char* mode);
// The first of base-0001 ... base-9999 that cannot be opened for reading,
// copied into result: 1; 0 when all exist.
KERNOVA_EXPORT int32_t getFileNamePlusCount(const char* base, char* result);

// One-line prints; a NULL label takes the default.
KERNOVA_EXPORT void DebugSignature(const char* label, uint32_t code);
KERNOVA_EXPORT void DebugPString(const char* label, const unsigned char* text);
KERNOVA_EXPORT void DebugCFString(const char* format, ...) KERNOVA_PRINTF(1, 2);
KERNOVA_EXPORT void DebugCGPoint(const char* label, double x, double y);
KERNOVA_EXPORT void DebugCGSize(const char* label, double width, double height);
KERNOVA_EXPORT void DebugCGRect(const char* label, KernovaCGRect rect);
KERNOVA_EXPORT void DebugRect(const char* label, KernovaQDRect rect);
KERNOVA_EXPORT void DebugCTM(const char* label, KernovaCGAffineTransform transform);
}
