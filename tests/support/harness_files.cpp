// Loopback ports, temporary folders and whole-file text for the harnesses.

#include "test_support/harness_files.h"

#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/unique_fd.h"

namespace test_support {

// Gives test harnesses loopback addresses and ports, temporary folders, whole-file reads and
// writes, and an orderly end for child processes. Failures come back as plain values, such as port
// 0 or an empty path, so callers must check them.
sockaddr_in loopbackAddress(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binding to port 0 makes the kernel choose a free port, and getsockname reads its number back.
uint16_t freeLoopbackPort(int socketType)
{
    const platform::core::UniqueFd probe(::socket(AF_INET, socketType | SOCK_CLOEXEC, 0));
    sockaddr_in address = loopbackAddress(0);
    if (!probe.valid() || ::bind(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return 0;
    }
    socklen_t length = sizeof address;
    if (::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

std::filesystem::path makeTempFolder(std::string_view prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
    pattern.append("/").append(prefix).append("-XXXXXX");
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

bool writeTextFile(const std::filesystem::path& file, std::string_view text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

std::string readTextFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The search resumes one character after each hit, so overlaps count: "aa" occurs three times in
// "aaaa". An empty pattern counts 0.
size_t countOf(std::string_view text, std::string_view what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string_view::npos && !what.empty(); at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

void endProcess(pid_t pid, WaitKind kind)
{
    constexpr int kPollIntervalMs = 10;
    ::kill(pid, SIGTERM);
    const WaitBudget budget(kind);
    int status = 0;
    // waitpid gives 0 while the child still runs; its pid or an error ends the loop. Past the
    // budget, SIGKILL and a blocking wait make sure no zombie is left.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (budget.ranOut()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        ::poll(nullptr, 0, kPollIntervalMs);
    }
}

}  // namespace test_support
