#pragma once
// The print-settings program's command line:
// vornaprint [-P queue] [-o name=value]... file...

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dialog::program {

inline constexpr std::string_view kUsage = "usage: vornaprint [-P queue] [-o name=value]... file...";

struct CommandLine {
    std::optional<std::string> queue;                          // the last -P
    std::vector<std::pair<std::string, std::string>> options;  // each -o, in order, as the user wrote it
    std::vector<std::string> files;
};

// The arguments after the program's name. "-Pqueue" and "-oname=value"
// count as well; "--" ends the flags. Nullopt with a one-line message in
// error for a flag without its value, an -o without a name before "=", an
// unknown flag, or no file.
std::optional<CommandLine> parseCommandLine(std::span<const std::string_view> args, std::string& error);

}  // namespace dialog::program
