// The print-settings program's arguments.

#include "dialog/program/command_line.h"

namespace dialog::program {

// Walks the arguments once, taking -P and -o with the value attached or as the next argument, and
// everything else as a file. The first bad argument ends the walk with a message, and so does a
// list without files. A later -P replaces an earlier one, while options pile up in the order
// given.
std::optional<CommandLine> parseCommandLine(std::span<const std::string_view> args, std::string& error)
{
    CommandLine line;
    bool flags = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" is a file too, and so is whatever follows "--".
        if (!flags || arg.size() < 2 || arg[0] != '-') {
            line.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            flags = false;
            continue;
        }
        const char flag = arg[1];
        if (flag != 'P' && flag != 'o') {
            error = "vornaprint: unknown option " + std::string(arg);
            return std::nullopt;
        }
        std::string_view value = arg.substr(2);
        if (value.empty() && i + 1 < args.size()) {
            // Taken as it stands, even when it begins with a dash.
            value = args[++i];
        }
        if (value.empty()) {
            error = std::string("vornaprint: -") + flag + (flag == 'P' ? " needs a queue name" : " needs name=value");
            return std::nullopt;
        }
        if (flag == 'P') {
            line.queue = std::string(value);
            continue;
        }
        const size_t equals = value.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            error = "vornaprint: -o needs name=value, not \"" + std::string(value) + "\"";
            return std::nullopt;
        }
        // Only the first "=" divides: "a=b=c" gives the name "a" and the value "b=c", and "a=" an
        // empty value.
        line.options.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    }
    if (line.files.empty()) {
        error = "vornaprint: no file to print";
        return std::nullopt;
    }
    return line;
}

}  // namespace dialog::program
