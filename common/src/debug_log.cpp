// The message writer and the formatted debug messages.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "common/results.h"
#include "common/shared_folder.h"
#include "debug_writer.h"
#include "platform/core/root.h"

namespace kernova::debug {
namespace {

// Formats debug messages and sends them to standard error, the log file, both or neither.
// DebugPrintf and DDebugLog go through writeMessage, which reads the configuration again for each
// message, while DebugOutWithTag uses the one its caller passes. Both ways meet in writeLine,
// which receives a finished line already cut to the message buffer. The log is opened anew for
// each line, so no descriptor or setting is kept between calls.
constexpr const char* kLogName = "Debug.log";

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Errors other than EINTR drop the rest of the text, and the caller is not told.
        if (written <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// The log holds job options: only its owner may read it.
constexpr mode_t kLogMode = 0600;

// A log folder below the root: an absolute path without "..", so that a
// configuration cannot send the log elsewhere (links are refused on the way).
bool isLogFolder(std::string_view folder)
{
    // An empty folder stands for the root itself; appendToLog opens that case separately.
    if (folder.empty()) {
        return true;
    }
    if (folder.front() != '/') {
        return false;
    }
    while (!folder.empty()) {
        const size_t slash = folder.find('/');
        // Whole components are compared: "/a/../b" is refused at its third piece, while "/a..b"
        // passes.
        if (folder.substr(0, slash) == "..") {
            return false;
        }
        folder = slash == std::string_view::npos ? std::string_view() : folder.substr(slash + 1);
    }
    return true;
}

// Opens the caller's own log for appending, or makes it; never another
// user's file.
kernova::SharedFd openLog(int folder)
{
    constexpr int kFlags = O_WRONLY | O_APPEND;
    // The second round covers a log that another process makes between the failed open and the
    // create: the create gives EEXIST and the next open finds the file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        kernova::SharedFd fd = kernova::openInSharedFolder(folder, kLogName, kFlags, kernova::FileOwner::Self);
        if (fd.valid() || errno != ENOENT) {
            return fd;
        }
        fd = kernova::createInSharedFolder(folder, kLogName, kFlags, kLogMode);
        if (fd.valid() || errno != EEXIST) {
            return fd;
        }
    }
    return {};
}

void appendToLog(const DebugOutConfig& config, std::string_view line)
{
    // The length is bounded by the array, so a path filling it without a terminator is not read
    // past its end.
    const std::string_view putPath(config.putPath, ::strnlen(config.putPath, sizeof config.putPath));
    // With one byte for the slash and nine for the log name, the longest accepted folder has 253
    // characters.
    if (putPath.size() + 1 + std::strlen(kLogName) >= kPathBuffer || !isLogFolder(putPath)) {
        return;
    }
    const kernova::SharedFd folder =
        kernova::openSharedFolder(putPath.empty() ? platform::core::root() + "/" : platform::core::path(putPath));
    const kernova::SharedFd fd = folder.valid() ? openLog(folder.get()) : kernova::SharedFd();
    if (!fd.valid()) {
        return;
    }
    // One write after the end, so that lines of several processes stay whole.
    const ssize_t written = ::write(fd.get(), line.data(), line.size());
    // A short write is not continued, since the remainder could land behind another process's
    // line.
    static_cast<void>(written);
}

std::string cut(std::string text, size_t limit)
{
    // The limit counts a terminator, as a C buffer would, and must be at least 1: 5280 keeps 5279
    // characters.
    if (text.size() > limit - 1) {
        text.resize(limit - 1);
    }
    return text;
}

int32_t vprint(const char* format, va_list args)
{
    std::string text;
    if (!formatInto(text, kMessageBuffer, format, args)) {
        return kernova::kBadText;
    }
    writeMessage(text, true);
    // The length is that of the cut text without the stamp, and it is returned even when the
    // configuration turns all output off.
    return static_cast<int32_t>(text.size());
}

}  // namespace

std::string timeStamp()
{
    static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The month indexes the table below, so it is checked first. Callers get an empty stamp on
    // failure.
    if (::localtime_r(&now, &local) == nullptr || local.tm_mon < 0 || local.tm_mon > 11) {
        return {};
    }
    char stamp[kPathBuffer];
    // The precision keeps three letters of the month and pads numbers with zeros, as in "[Mar 05
    // 09:07:03]:".
    std::snprintf(stamp, sizeof stamp, "[%.3s %.2d %.2d:%.2d:%.2d]:", kMonths[local.tm_mon], local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return stamp;
}

bool formatInto(std::string& out, size_t limit, const char* format, va_list args)
{
    if (format == nullptr) {
        return false;
    }
    std::string buffer(limit, '\0');
    const int length = std::vsnprintf(buffer.data(), limit, format, args);
    if (length < 0) {
        return false;
    }
    // vsnprintf returns the length the whole text would have had: for a limit of 528 and a text of
    // 600, 527 characters are kept. On failure out is left unchanged.
    buffer.resize(std::min(static_cast<size_t>(length), limit - 1));
    out = std::move(buffer);
    return true;
}

void writeLine(const DebugOutConfig& config, std::string_view line)
{
    if (config.putConsole != 0) {
        writeAll(STDERR_FILENO, line);
    }
    if (config.putLogFile != 0) {
        appendToLog(config, line);
    }
}

void writeMessage(std::string_view text, bool allowStamp)
{
    const DebugOutConfig config = readConfig();
    // Leaves before any stamp is made when neither output is on.
    if (config.putConsole == 0 && config.putLogFile == 0) {
        return;
    }
    std::string line;
    if (config.insertTime != 0 && allowStamp) {
        line = timeStamp();
    }
    line.append(text);
    // The cut comes after the stamp is added, so a text of 5279 characters behind an 18-character
    // stamp loses its last 18.
    writeLine(config, cut(std::move(line), kMessageBuffer));
}

std::string labelOr(const char* label, const char* fallback)
{
    return cut(label != nullptr ? label : fallback, kLabelBuffer);
}

}  // namespace kernova::debug

using namespace kernova::debug;

extern "C" int32_t DebugOutWithTag(const DebugOutConfig* config, const char* tag, const char* format, ...)
{
    if (config == nullptr) {
        return 0;
    }
    // The tag is printed as text: a '%' in it is no conversion.
    std::string text = "[";
    text += tag != nullptr ? tag : "";
    text += "]:";
    std::string message;
    va_list args;
    va_start(args, format);
    const bool formatted = formatInto(message, kMessageBuffer, format, args);
    va_end(args);
    if (!formatted) {
        return kernova::kBadText;
    }
    text += message;
    text += "\n";
    // Cut before the stamp is added, so the returned length covers tag, message and newline but
    // not the stamp.
    text = cut(std::move(text), kMessageBuffer);
    std::string line = config->insertTime != 0 ? timeStamp() : std::string();
    line += text;
    writeLine(*config, cut(std::move(line), kMessageBuffer));
    return static_cast<int32_t>(text.size());
}

extern "C" int32_t DebugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int32_t length = vprint(format, args);
    va_end(args);
    return length;
}

extern "C" int32_t DDebugLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int32_t length = vprint(format, args);
    va_end(args);
    return length;
}

extern "C" int32_t DebugPrintfDummy(const char*, ...)
{
    return 0;
}

extern "C" void DebugDate(void)
{
    const std::string stamp = timeStamp();
    if (!stamp.empty()) {
        // Stamping is disallowed because the text is itself a stamp; otherwise it could appear
        // twice.
        writeMessage(stamp + "\n", false);
    }
}
