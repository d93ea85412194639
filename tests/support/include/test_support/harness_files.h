#pragma once
// Small pieces the service harnesses share: loopback ports, temporary
// folders, whole-file text and the end of a server by its pid.

#include <netinet/in.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "test_support/wait_budget.h"

namespace test_support {

// 127.0.0.1 at the given port.
sockaddr_in loopbackAddress(uint16_t port);

// A port the kernel just handed out as free on 127.0.0.1 for the socket type
// (SOCK_STREAM or SOCK_DGRAM); 0 when none could be had.
uint16_t freeLoopbackPort(int socketType);

// A new folder "<$TMPDIR or /tmp>/<prefix>-XXXXXX"; empty on failure.
std::filesystem::path makeTempFolder(std::string_view prefix);

bool writeTextFile(const std::filesystem::path& file, std::string_view text);

// The file's whole text; empty when it cannot be read.
std::string readTextFile(const std::filesystem::path& file);

// How often what stands in the text (overlapping places counted).
size_t countOf(std::string_view text, std::string_view what);

// Ends a child process: SIGTERM, then SIGKILL once the kind's wait budget
// has passed without its end; reaps it either way.
void endProcess(pid_t pid, WaitKind kind = WaitKind::ServerStop);

}  // namespace test_support
