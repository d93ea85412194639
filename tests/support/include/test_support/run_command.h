#pragma once
// Runs a program and captures what it printed.

#include <string>
#include <vector>

#include "platform/core/unique_fd.h"

namespace test_support {

struct CommandResult {
    int exitCode = -1;      // exit status, or -1 when it did not exit normally
    std::string out;        // standard output
    std::string err;        // standard error
    bool timedOut = false;  // killed at the end of its time
};

struct RunOptions {
    // "NAME=value" entries set for the program on top of ours.
    std::vector<std::string> environment{};
    // Real time the program may take; past it, it is killed by its pid.
    // Negative: no limit.
    int boundMillis = -1;
};

// Runs argv[0] (searched in our PATH) with the given arguments and optional
// standard input; no shell is involved.
CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input = {},
                         const RunOptions& options = {});

// A program left running, for a helper that serves many calls: its
// standard input and output are one end of a stream socket (channel) that
// only this process holds; its standard error is ours.
struct StartedCommand {
    int pid = -1;
    platform::core::UniqueFd channel;
};

// Starts argv[0] (searched in PATH); pid -1 when it cannot be started.
StartedCommand startCommand(const std::vector<std::string>& argv);

}  // namespace test_support
