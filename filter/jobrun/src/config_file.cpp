// The filter's configuration file.

#include "filter/jobrun/config_file.h"

#include <unistd.h>

#include "platform/core/root.h"

namespace filter::jobrun {
namespace {

// Picks the configuration file by probing a fixed list in order and returning the first path the
// process can read. The fallback path is returned without a check, so a result does not prove that
// the file exists.
constexpr const char* kConfigFiles[] = {
    "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3",
    "/Library/Printers/VORNA/ZavadEduzero/RI2/tables.bundle/Contents/Resources/rc2",
};
constexpr const char* kFallbackConfigFile = "/Library/Printers/VORNA/ZavadEduzero/RI2/env/rc";

}  // namespace

std::string configFile()
{
    for (const char* f : kConfigFiles) {
        const std::string p = platform::core::path(f);
        if (::access(p.c_str(), R_OK) == 0) {
            return p;
        }
    }
    return platform::core::path(kFallbackConfigFile);
}

}  // namespace filter::jobrun
