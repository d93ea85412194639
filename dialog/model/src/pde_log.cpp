// Trace lines: the message formats, the exported functions and the sink.

#include "dialog/model/pde_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <span>

#include "platform/core/system_log.h"
#include "platform/locale/string_format.h"

namespace dialog::model {
namespace {

// The sink used while no other is installed; it passes the finished line on unchanged.
class SystemLogSink final : public LogSink {
public:
    void write(std::string_view line) override { platform::core::writeSystemLog(line); }
};

// Null means that logSink falls back to the system log. The pointer is atomic so that one thread
// can swap the sink while another is writing a line.
std::atomic<LogSink*> gInstalledSink{nullptr};

// snprintf returns the length it needed, not the length it wrote, hence the clamp: 1e40 under %f
// needs 48 characters, of which 31 are kept. A negative result appends nothing. The format must
// match the type of the value passed.
void appendNumber(std::string& out, const char* format, auto value)
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, format, value);
    if (n > 0) {
        out.append(text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n) : sizeof text - 1);
    }
}

// Fills the caller's format from the arguments. Only the conversions the
// header lists read an argument; everything else is copied as text.
std::string formatMessage(const char* format, va_list arguments)
{
    std::string out;
    if (format == nullptr) {
        return out;
    }
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char* start = p;
        ++p;
        int longs = 0;
        // Takes at most two l's. In "%llld" the third becomes the conversion character, is not
        // recognised, and the whole text is copied as written.
        while (*p == 'l' && longs < 2) {
            ++longs;
            ++p;
        }
        const char conversion = *p;
        if (conversion == '%' && longs == 0) {
            out += '%';
        } else if ((conversion == '@' || conversion == 's') && longs == 0) {
            // Both %@ and %s read a C string, so a caller must pass a char pointer for %@ as well,
            // not an object.
            const char* text = va_arg(arguments, const char*);
            out += text != nullptr ? text : "(null)";
        } else if (conversion == 'd' || conversion == 'i') {
            if (longs == 0) {
                // The type read must be the type the caller passed, since a wrong width would also
                // misplace the arguments that follow. Char and short arrive as int, and float
                // arrives as double.
                appendNumber(out, "%d", va_arg(arguments, int));
            } else if (longs == 1) {
                appendNumber(out, "%ld", va_arg(arguments, long));
            } else {
                appendNumber(out, "%lld", va_arg(arguments, long long));
            }
        } else if (conversion == 'u' || conversion == 'x') {
            const bool hex = conversion == 'x';
            if (longs == 0) {
                appendNumber(out, hex ? "%x" : "%u", va_arg(arguments, unsigned));
            } else if (longs == 1) {
                appendNumber(out, hex ? "%lx" : "%lu", va_arg(arguments, unsigned long));
            } else {
                appendNumber(out, hex ? "%llx" : "%llu", va_arg(arguments, unsigned long long));
            }
        } else if (conversion == 'f' && longs <= 1) {
            appendNumber(out, "%f", va_arg(arguments, double));
        } else {
            // Not a conversion we read: the text stands as written.
            out.append(start, static_cast<size_t>(p - start));
            // The format ended inside a conversion and p stands on the terminator; without the
            // break the loop's increment would step past the end. Unread conversions use up no
            // argument: "%5d %d" with 7 gives "%5d 7".
            if (conversion == '\0') {
                break;
            }
            out += conversion;
        }
    }
    return out;
}

void writeLine(std::string_view prefix, const char* self, std::string_view separator, const std::string& message)
{
    std::string line(prefix);
    line += "self(";
    line += self != nullptr ? self : "(null)";
    line += ")";
    line += separator;
    line += message;
    logSink().write(line);
}

}  // namespace

LogSink& logSink()
{
    // The acquire load pairs with the release store in setLogSink, so a thread that sees a new
    // sink also sees it fully set up.
    static SystemLogSink systemLog;
    LogSink* installed = gInstalledSink.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : systemLog;
}

// Passing null brings back the system log. The pointer alone is kept, so the sink must outlive its
// installation and any write still running on it.
void setLogSink(LogSink* replacement)
{
    gInstalledSink.store(replacement, std::memory_order_release);
}

// Gives text of the form "<Name: address>", suited to the self argument of the trace functions.
// How %p prints the address is up to the C library.
std::string objectDescription(std::string_view className, const void* object)
{
    char address[32];
    std::snprintf(address, sizeof address, "%p", object);
    std::string text = "<";
    text += className;
    text += ": ";
    text += address;
    text += ">";
    return text;
}

// Writes the same line shape as _PDELog but takes its arguments as text views, so numbers must be
// turned into text first, and the format is filled by formatString instead of formatMessage.
void pdeLog(std::string_view self, std::string_view format, std::initializer_list<std::string_view> arguments)
{
    std::string line = "LOG self(";
    line += self;
    line += "): ";
    line += platform::locale::formatString(format, std::span(arguments.begin(), arguments.size()));
    logSink().write(line);
}

}  // namespace dialog::model

namespace {

// The line of an exported trace function from its caller's arguments.
void writeFormatted(std::string_view prefix, const char* self, std::string_view separator, const char* format,
                    va_list arguments)
{
    dialog::model::writeLine(prefix, self, separator, dialog::model::formatMessage(format, arguments));
}

}  // namespace

// For self "x" and message "start" the line is "==> self(x) start". As in the functions below,
// va_start and va_end must stay in the same function, and the list must not be read again after
// writeFormatted has used it.
extern "C" void _PDEProLog(const char* self, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    writeFormatted("==> ", self, " ", format, arguments);
    va_end(arguments);
}

extern "C" void _PDEEndLog(const char* self, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    writeFormatted("<== ", self, " ", format, arguments);
    va_end(arguments);
}

extern "C" void _PDELog(const char* self, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    writeFormatted("LOG ", self, ": ", format, arguments);
    va_end(arguments);
}

// Produces the same line as _PDELog, prefix and separator included, so the two cannot be told
// apart in the output.
extern "C" void _PDEReleaseLog(const char* self, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    writeFormatted("LOG ", self, ": ", format, arguments);
    va_end(arguments);
}
