#pragma once
// The library's own diagnostic log: messages, length-prefixed strings and
// hex dumps to the console and/or "Debug.log", as "Debug.env" in the
// maker's preferences folder below the root asks. Settings are read again
// for every piece of output; without the file nothing is written.

#include <cstddef>
#include <cstdint>
#include <string>

namespace render::debuglog {

struct DebugLogContext {
    int16_t insertTime = 0;
    int16_t putConsole = 0;
    int16_t putLogfile = 0;
};

// The settings as "Debug.env" holds them now (all 0 without the file).
DebugLogContext _debugInit();

// "[Mon dd hh:mm:ss]:" of the local time.
std::string timeStamp();

}  // namespace render::debuglog

namespace render {

// Formats into a 5120-byte buffer and writes it as a timed message. The
// formatted length, or -1 when the work buffer cannot be had.
int DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "title [" (or "NoTitle = [") with the characters of the length-prefixed string, then "]".
void DebugPString(const char* title, const unsigned char* string);
// A hex dump of size bytes.
void DebugHex(const char* title, size_t size, const void* data);
// The time stamp and a line feed.
void DebugDate();

}  // namespace render
