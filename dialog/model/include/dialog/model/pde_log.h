#pragma once
// The dialog's trace log: one line per call, prefixed with the object that
// logs, written to the system log through a sink that tests replace.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "quorbel_model_export.h"

namespace dialog::model {

// Where trace lines go. Lines arrive whole, without a line end.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(std::string_view line) = 0;
};

// The sink in use: the system log unless a test installed another.
LogSink& logSink();

// Installs a sink (nullptr restores the system log). The caller keeps
// ownership.
void setLogSink(LogSink* replacement);

class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink& sink) { setLogSink(&sink); }
    ~ScopedLogSink() { setLogSink(nullptr); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;
};

// How an object names itself in a trace line: "<ClassName: 0x...>".
std::string objectDescription(std::string_view className, const void* object);

// Writes "LOG self(<self>): <message>", the message being the format with
// each "%@" filled by the next argument.
void pdeLog(std::string_view self, std::string_view format, std::initializer_list<std::string_view> arguments = {});

}  // namespace dialog::model

// The exported trace functions: (object's description, format, arguments).
// The format takes "%@" and "%s" (a UTF-8 text; NULL is "(null)"), "%d",
// "%i", "%u", "%x" with an optional "l" or "ll", "%f" and "%%"; any other
// '%' sequence ("%n" among them) is written as it stands. Nothing of the
// description or the arguments is read as a format.
extern "C" {
// "==> self(<self>) <message>"
QUORBEL_EXPORT void _PDEProLog(const char* self, const char* format, ...);
// "<== self(<self>) <message>"
QUORBEL_EXPORT void _PDEEndLog(const char* self, const char* format, ...);
// "LOG self(<self>): <message>"
QUORBEL_EXPORT void _PDELog(const char* self, const char* format, ...);
QUORBEL_EXPORT void _PDEReleaseLog(const char* self, const char* format, ...);
}
