// Runs the loopback printer until interrupted:
//   vorna-printersim [--port N] [--status TEXT]... [--record FILE]
// It prints its device URI, answers status requests with the given texts
// (a line feed is added to each) and at the end writes what it received to
// the record file.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "test_support/printer_sim.h"

namespace {

int usage()
{
    std::fputs("usage: vorna-printersim [--port N] [--status TEXT]... [--record FILE]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    test_support::PrinterSim::Options options;
    std::vector<std::string> replies;
    std::string record;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        const char* value = argv[++i];
        if (argument == "--port") {
            char* end = nullptr;
            const long port = std::strtol(value, &end, 10);
            if (*end != '\0' || port < 0 || port > 65535) {
                return usage();
            }
            options.port = static_cast<int>(port);
        } else if (argument == "--status") {
            replies.push_back(std::string(value) + "\n");
        } else if (argument == "--record") {
            record = value;
        } else {
            return usage();
        }
    }

    // The signals are taken by sigwait, not by a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    test_support::PrinterSim printer(options);
    if (!printer.running()) {
        std::fprintf(stderr, "vorna-printersim: %s\n", printer.error().c_str());
        return 1;
    }
    printer.setStatusReplies(replies);
    std::printf("%s\n", printer.deviceUri().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    const std::string bytes = printer.received();
    if (!record.empty()) {
        std::ofstream(record, std::ios::binary) << bytes;
    }
    std::fprintf(stderr, "vorna-printersim: %zu bytes on %zu connections\n", bytes.size(), printer.connections());
    return 0;
}
