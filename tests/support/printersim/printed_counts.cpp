// The jobs and pages of a page-printer stream, read with the stream decoder.

#include "test_support/klxpage_decoder.h"
#include "test_support/printer_sim.h"

namespace test_support {

namespace {

// A job-language line of that command, with or without options.
bool isCommand(std::string_view line, std::string_view command)
{
    constexpr std::string_view kPrefix = "@ZRK ";
    if (!line.starts_with(kPrefix)) {
        return false;
    }
    line.remove_prefix(kPrefix.size());
    return line.starts_with(command) && (line.size() == command.size() || line[command.size()] == ' ');
}

}  // namespace

PrintedCounts countPrinted(std::string_view stream)
{
    const KLXPageDecoded decoded = decodeKLXPage(stream);
    PrintedCounts counts;
    counts.decoded = decoded.ok;
    for (const std::string& line : decoded.lines) {
        if (line == "FF") {
            ++counts.pages;
        } else if (isCommand(line, "SJ")) {
            ++counts.jobsStarted;
        } else if (isCommand(line, "EJ")) {
            ++counts.jobsEnded;
        }
    }
    return counts;
}

std::string withoutStatusRequests(std::string bytes)
{
    const std::string request(StatusRequestHandler::kRequest);
    for (size_t at = bytes.find(request); at != std::string::npos; at = bytes.find(request, at)) {
        bytes.erase(at, request.size());
    }
    return bytes;
}

}  // namespace test_support
