// One line to syslog.

#include "platform/core/system_log.h"

#include <syslog.h>

#include <string>

namespace platform::core {
namespace {

// openlog keeps the pointer it is given.
std::string& identStorage()
{
    static std::string ident;
    return ident;
}

}  // namespace

void openSystemLog(std::string_view ident)
{
    identStorage() = ident;
    ::openlog(identStorage().c_str(), LOG_PID | LOG_CONS, LOG_USER);
}

void closeSystemLog()
{
    ::closelog();
}

void writeSystemLog(std::string_view line)
{
    const std::string text(line);
    ::syslog(LOG_NOTICE, "%s", text.c_str());
}

}  // namespace platform::core
