// The backend's reading of the queue's PPD, which the scheduler names in
// the PPD environment variable.

#include "backend_ppd.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/printcore/job_ppd.h"

namespace vorna_backend {

namespace {

constexpr std::uintmax_t kPpdLimitBytes = 16 * 1024 * 1024;

}  // namespace

int32_t printerIDOfPpdFile(const char* path)
{
    if (path == nullptr) {
        return 0;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kPpdLimitBytes) {
        return 0;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::unique_ptr<platform::printcore::JobPpd> ppd = platform::printcore::JobPpd::fromText(text.str());
    return ppd ? ppd->modelNumber() : 0;
}

}  // namespace vorna_backend
