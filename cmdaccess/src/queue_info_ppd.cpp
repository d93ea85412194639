// The PPD of a queue through the print core, read as text.

#include "queue_info_ppd.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/printcore/scheduler.h"

namespace cmdaccess {

std::optional<std::string> queuePPD(const char* queue)
{
    if (queue == nullptr) {
        return std::nullopt;
    }
    return platform::printcore::Scheduler().ppd(queue);
}

std::optional<std::string> ppdMainValue(std::string_view ppd, std::string_view keyword)
{
    size_t at = 0;
    while (at < ppd.size()) {
        // Either CR or LF ends a line, so a CRLF pair leaves an empty line in between, which the
        // length test below skips.
        size_t end = ppd.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            end = ppd.size();
        }
        const std::string_view line = ppd.substr(at, end - at);
        at = end + 1;
        // The length test must come first, as it makes the indexes after it valid. For the keyword
        // "Model" a line needs at least 7 characters, "*Model:"; "*ModelName: x" is passed over
        // because index 6 holds 'N' and not the colon.
        if (line.size() <= keyword.size() + 1 || line[0] != '*' || line.substr(1, keyword.size()) != keyword ||
            line[keyword.size() + 1] != ':') {
            continue;
        }
        std::string_view value = line.substr(keyword.size() + 2);
        const size_t first = value.find_first_not_of(" \t");
        // The keyword is there but has no value: an empty string, which callers can tell from
        // nullopt.
        if (first == std::string_view::npos) {
            return std::string();
        }
        value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        return std::string(value);
    }
    return std::nullopt;
}

std::optional<long> ppdNumber(const std::string& value)
{
    // strtol sets errno only on failure, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || errno == ERANGE) {
        return std::nullopt;
    }
    return number;
}

}  // namespace cmdaccess
