#pragma once
// The filter's configuration file (font tables, CMap folders), below the
// root.

#include <string>

namespace filter::jobrun {

// The first readable of the configuration files, else the fallback's path.
std::string configFile();

}  // namespace filter::jobrun
