// The PPD of a queue through the print core, read as text.

#include "queue_info_ppd.h"
#include "platform/core/unique_fd.h"

#include <cups/cups.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace cmdaccess {
namespace {

// Larger PPDs are not ours.
constexpr size_t kMaxPPDBytes = 4 * 1024 * 1024;

// Queue names that name exactly one resource of the scheduler.
bool plainQueueName(std::string_view queue)
{
    if (queue.empty() || queue.size() > 127) {
        return false;
    }
    for (const char c : queue) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7F || c == '/' || c == '?' || c == '#' || c == '%' || c == '\\') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> queuePPD(const char* queue)
{
    if (queue == nullptr || !plainQueueName(queue)) {
        return std::nullopt;
    }
    const platform::core::UniqueFd fd(::memfd_create("ppd", MFD_CLOEXEC));
    if (fd.get() < 0) {
        return std::nullopt;
    }
    const std::string resource = std::string("/printers/") + queue + ".ppd";
    if (cupsGetFd(CUPS_HTTP_DEFAULT, resource.c_str(), fd.get()) != HTTP_STATUS_OK ||
        ::lseek(fd.get(), 0, SEEK_SET) != 0) {
        return std::nullopt;
    }
    std::string text;
    char block[8192];
    for (;;) {
        const ssize_t got = ::read(fd.get(), block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || text.size() + static_cast<size_t>(got) > kMaxPPDBytes) {
            return std::nullopt;
        }
        if (got == 0) {
            return text;
        }
        text.append(block, static_cast<size_t>(got));
    }
}

std::optional<std::string> ppdMainValue(std::string_view ppd, std::string_view keyword)
{
    size_t at = 0;
    while (at < ppd.size()) {
        size_t end = ppd.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = ppd.size();
        }
        const std::string_view line = ppd.substr(at, end - at);
        at = end + 1;
        if (line.size() <= keyword.size() + 1 || line[0] != '*' || line.substr(1, keyword.size()) != keyword ||
            line[keyword.size() + 1] != ':') {
            continue;
        }
        std::string_view value = line.substr(keyword.size() + 2);
        const size_t first = value.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            return std::string();
        }
        value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        return std::string(value);
    }
    return std::nullopt;
}

std::optional<long> ppdNumber(const std::string& value)
{
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || errno == ERANGE) {
        return std::nullopt;
    }
    return number;
}

}  // namespace cmdaccess
