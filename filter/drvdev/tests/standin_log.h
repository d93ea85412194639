#pragma once
// The recording stand-in library's call log with what changes from run to run replaced: the job handle by "J" and
// pointers by "p".

#include <cstdint>
#include <regex>
#include <string>

namespace drvdev_test {

inline std::string normalisedStandinLog(const std::string& log, uint64_t job)
{
    std::string out = std::regex_replace(log, std::regex("\\bp[0-9a-f]+\\b"), "p");
    return std::regex_replace(out, std::regex("\\b" + std::to_string(job) + "\\b"), "J");
}

}  // namespace drvdev_test
