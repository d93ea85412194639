// One line to syslog.

#include "platform/core/system_log.h"

#include <syslog.h>

#include <string>

namespace platform::core {

void writeSystemLog(std::string_view line)
{
    const std::string text(line);
    ::syslog(LOG_NOTICE, "%s", text.c_str());
}

}  // namespace platform::core
