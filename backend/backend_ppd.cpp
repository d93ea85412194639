// The backend's reading of the queue's PPD, which the scheduler names in
// the PPD environment variable.

#include "backend_ppd.h"

#include <memory>
#include <string>

#include "platform/printcore/job_ppd.h"

namespace vorna_backend {

int32_t printerIDOfPpdFile(const char* path)
{
    std::string problem;
    const std::optional<std::string> text = platform::printcore::readPpdFile(path, &problem);
    if (!text) {
        return 0;
    }
    const std::unique_ptr<platform::printcore::JobPpd> ppd = platform::printcore::JobPpd::fromText(*text);
    return ppd ? ppd->modelNumber() : 0;
}

}  // namespace vorna_backend
