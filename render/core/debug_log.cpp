// The library's diagnostic log.

#include "render/core/debug_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/core/root.h"
#include "render/core/memory.h"
#include "render/core/results.h"

namespace render::debuglog {

// Inside the log: constants and the writers every piece goes through.

constexpr const char* kFolder = "/Library/Printers/VORNA/ZavadEduzero/Preferences";
// Bounds both the formatted message and the stamped output. A time stamp takes 18 characters, so a
// stamped message keeps at most 5101 of its own.
constexpr size_t kMessageBytes = 5120;
constexpr size_t kPieceBytes = 512;
// A longer line of the settings file arrives from fgets in several parts, each parsed as a line of
// its own.
constexpr size_t kLineBytes = 256;
constexpr int kFailed = -1;  // the answer of DebugPrintf without a work buffer
constexpr mode_t kLogMode = 0666;

static std::string fileIn(const char* name)
{
    char path[1024];
    std::snprintf(path, sizeof path, "%s/%s", platform::core::path(kFolder).c_str(), name);
    return path;
}

static bool isSeparator(char c)
{
    return c == ' ' || c == ':' || c == '\t';
}

// Appends text to the log; the log is never reached through a link.
static int writeFile(std::string_view text)
{
    // O_APPEND puts each write at the current end of the file, so text from several processes does
    // not overwrite one another.
    const int fd =
        ::open(fileIn("Debug.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLogMode);
    if (fd < 0) {
        return kFailed;
    }
    int result = 0;
    if (::fchmod(fd, kLogMode) != 0) {
        result = kFailed;
    } else {
        // A write may take only part of the text, so the written bytes are dropped from the front
        // and the loop goes on with the rest. An interrupted call is repeated; a result of zero
        // ends the loop as a failure.
        while (!text.empty()) {
            const ssize_t written = ::write(fd, text.data(), text.size());
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                result = kFailed;
                break;
            }
            text.remove_prefix(static_cast<size_t>(written));
        }
    }
    ::close(fd);
    return result;
}

// The common writer: kind 0 timed messages, 1 plain pieces.
static int debugLog(int kind, const char* text)
{
    OwnedBlock<char> buffer(static_cast<char*>(VORAMem_Alloc(kMessageBytes, 1)));
    if (!buffer) {
        return kFailed;
    }
    // The settings are read again for every message or piece, so an edit to Debug.env takes effect
    // while the program runs.
    const DebugLogContext context = _debugInit();
    if (kind == 0 && context.insertTime != 0) {
        std::snprintf(buffer.get(), kMessageBytes, "%s%s", timeStamp().c_str(), text);
    } else {
        std::snprintf(buffer.get(), kMessageBytes, "%s", text);
    }
    if (context.putConsole != 0) {
        std::fprintf(stderr, "%s", buffer.get());
    }
    // The result is dropped: a log file that cannot be written does not change the answer, which
    // is 0 once the buffer exists.
    if (context.putLogfile != 0) {
        writeFile(buffer.get());
    }
    return 0;
}

// Declared apart from its definition because GCC does not accept the attribute after the
// declarator of a function definition. It lets the compiler check the arguments against the
// format.
static void piece(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void piece(const char* format, ...)
{
    // Longer text is cut to 511 characters, and no time stamp is added.
    char text[kPieceBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    debugLog(1, text);
}

static void lineFeed()
{
    debugLog(1, "\n");
}

// Reads each line as a key, separators and a number; without the file the context keeps its
// defaults. For "PUT_LOGFILE: 1" the key ends at index 11, the value starts at 13 and the field
// becomes 1. When a key is repeated, the last line with a value wins.
DebugLogContext _debugInit()
{
    DebugLogContext context;
    FILE* file = std::fopen(fileIn("Debug.env").c_str(), "re");
    if (file == nullptr) {
        return context;
    }
    char line[kLineBytes];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        // Without a line feed, strcspn gives the index of the terminator, so a last line that
        // lacks one is kept whole.
        line[std::strcspn(line, "\n")] = '\0';
        if (line[0] == '#') {
            continue;
        }
        std::string_view text(line);
        // INSERTTIME may follow leading separators; the others open the line.
        size_t start = 0;
        while (start < text.size() && isSeparator(text[start])) {
            ++start;
        }
        size_t end = start;
        while (end < text.size() && !isSeparator(text[end])) {
            ++end;
        }
        const std::string_view key = text.substr(start, end - start);
        size_t value = end;
        while (value < text.size() && isSeparator(text[value])) {
            ++value;
        }
        // A key without a value leaves its setting alone.
        if (value >= text.size()) {
            continue;
        }
        // Text that is not a number gives 0, so "PUT_CONSOLE yes" switches the console off.
        const int16_t number = static_cast<int16_t>(std::atoi(line + value));
        if (key == "INSERTTIME") {
            context.insertTime = number;
        } else if (start == 0 && key == "PUT_CONSOLE") {
            context.putConsole = number;
        } else if (start == 0 && key == "PUT_LOGFILE") {
            context.putLogfile = number;
        }
    }
    std::fclose(file);
    return context;
}

std::string timeStamp()
{
    static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) {
        return {};
    }
    char text[64];
    // The precision cuts the month to three letters and pads numbers to two digits, as in "[Jan 05
    // 09:03:07]:".
    std::snprintf(text, sizeof text, "[%.3s %.2d %.2d:%.2d:%.2d]:", kMonths[local.tm_mon], local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return text;
}

}  // namespace render::debuglog

namespace render {

int DebugPrintf(const char* format, ...)
{
    OwnedBlock<char> text(static_cast<char*>(VORAMem_Alloc(debuglog::kMessageBytes, 1)));
    if (!text) {
        return debuglog::kFailed;
    }
    va_list args;
    va_start(args, format);
    // This is the length of the full text, even when the buffer cut it, so the answer can exceed
    // what was logged.
    const int length = std::vsnprintf(text.get(), debuglog::kMessageBytes, format, args);
    va_end(args);
    debuglog::debugLog(0, text.get());
    return length;
}

void DebugPString(const char* title, const unsigned char* string)
{
    debuglog::piece("%s [", title != nullptr ? title : "NoTitle =");
    // The first byte is the length and the characters follow without a terminator: 3, 'a', 'b',
    // 'c' is logged as [abc]. A null string gives empty brackets.
    for (int i = 1; string != nullptr && i <= string[0]; ++i) {
        debuglog::piece("%c", string[i]);
    }
    debuglog::piece("]");
    debuglog::lineFeed();
}

void DebugHex(const char* title, size_t size, const void* data)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Pieces of kind 1 carry no stamp, so the setting is checked here and the stamp gets its own
    // line.
    if (debuglog::_debugInit().insertTime != 0) {
        debuglog::debugLog(1, debuglog::timeStamp().c_str());
        debuglog::lineFeed();
    }
    char line[debuglog::kLineBytes];
    std::snprintf(line, sizeof line, "%s(size=%d,adr=%p)[%s]", title != nullptr ? title : "", static_cast<int>(size),
                  data, "1Byte");
    debuglog::debugLog(1, line);
    debuglog::lineFeed();
    debuglog::debugLog(1, "ADDR  +0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F        - ASCII -");
    // A size of 20 gives two rows, at 0000 with 16 bytes and at 0010 with 4. With size 0 the data
    // is not read.
    for (size_t row = 0; row * 16 < size; ++row) {
        const size_t count = std::min<size_t>(16, size - row * 16);
        std::string text = "\n";
        char cell[32];
        std::snprintf(cell, sizeof cell, "%04lx:", static_cast<unsigned long>(row * 16));
        text += cell;
        for (size_t i = 0; i < count; ++i) {
            std::snprintf(cell, sizeof cell, "%s%02lX", i == 8 ? "-" : " ",
                          static_cast<unsigned long>(bytes[row * 16 + i]));
            text += cell;
        }
        // Each missing byte is as wide as a printed one, three characters, which keeps the ASCII
        // column of a short last row in line.
        for (size_t i = count; i < 16; ++i) {
            text += "   ";
        }
        text += "     ";
        for (size_t i = 0; i < count; ++i) {
            const uint8_t b = bytes[row * 16 + i];
            text += b < 32 || b > 126 ? '.' : static_cast<char>(b);
        }
        debuglog::debugLog(1, text.c_str());
    }
    // Each row opens with its own line feed, so only the last one still has to be closed.
    if (size != 0) {
        debuglog::lineFeed();
    }
}

// Writes the stamp whatever INSERTTIME says.
void DebugDate()
{
    debuglog::debugLog(1, debuglog::timeStamp().c_str());
    debuglog::lineFeed();
}

}  // namespace render
