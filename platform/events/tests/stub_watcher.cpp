// Test side of the stand-in application: installing it and reading its reports.

#include "stub_watcher.h"

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "test_support/app_bundle.h"
#include "test_support/wait_budget.h"
#include "wire.h"

namespace fs = std::filesystem;

namespace events_test {

void installStubApp(const fs::path& appPath, const std::string& executable, const std::string& signature)
{
    test_support::installApplication(appPath, executable, signature, VORNA_EVENTS_STUB_APP);
}

StubWatcher::StubWatcher(const fs::path& folder)
{
    const std::string path = (folder / "stub-notify").string();
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // A path of exactly the array's size is refused as well, since the copy below includes the
    // terminating zero.
    if (path.size() >= sizeof address.sun_path) {
        throw std::runtime_error("notify path too long");
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 8) != 0) {
        throw std::runtime_error("cannot listen for the stand-in");
    }
    env_.emplace("VORNA_STUB_NOTIFY", path);
}

StubWatcher::~StubWatcher()
{
    for (const Connection& connection : connections_) {
        ::close(connection.fd);
    }
    ::close(listenFd_);
}

void StubWatcher::readFrom(Connection& connection)
{
    char buffer[4096];
    const ssize_t got = ::read(connection.fd, buffer, sizeof buffer);
    // The end of the stream and a read error are treated alike. An unfinished line in pending is
    // dropped.
    if (got <= 0) {
        ::close(connection.fd);
        // Only marks the entry. Removing it here would shift the positions that nextLine() is
        // still walking through.
        connection.fd = -1;
        lines_.push_back("closed");
        return;
    }
    // A read may stop in the middle of a line. "star" followed by "ted 12\nqu" queues "started 12"
    // and keeps "qu" for the next read.
    connection.pending.append(buffer, static_cast<size_t>(got));
    for (size_t end = connection.pending.find('\n'); end != std::string::npos; end = connection.pending.find('\n')) {
        lines_.push_back(connection.pending.substr(0, end));
        connection.pending.erase(0, end + 1);
    }
}

std::optional<std::string> StubWatcher::nextLine()
{
    const test_support::WaitBudget budget(test_support::WaitKind::Child);
    // A line already queued is returned without a poll or a look at the budget.
    while (lines_.empty()) {
        if (budget.ranOut()) {
            std::fprintf(stderr, "%s\n",
                         budget
                             .ranOutMessage("the stub application's next line",
                                            std::to_string(connections_.size()) + " applications connected")
                             .c_str());
            return std::nullopt;
        }
        // Built afresh each round: entry 0 is the listening socket and entry i belongs to
        // connections_[i - 1].
        std::vector<pollfd> fds{{listenFd_, POLLIN, 0}};
        for (const Connection& connection : connections_) {
            fds.push_back({connection.fd, POLLIN, 0});
        }
        // After a timeout or an interrupted poll the loop starts again, and the budget decides
        // whether to go on.
        if (::poll(fds.data(), fds.size(), budget.leftMillis()) <= 0) {
            continue;
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents != 0) {
                readFrom(connections_[i - 1]);
            }
        }
        std::erase_if(connections_, [](const Connection& connection) { return connection.fd < 0; });
        // A new connection joins after the reads and the removal, so it cannot disturb their
        // positions; its first bytes are read in the next round.
        if ((fds[0].revents & POLLIN) != 0) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                connections_.push_back({fd, {}});
            }
        }
    }
    std::string line = lines_.front();
    lines_.pop_front();
    return line;
}

std::string hex(const void* data, size_t size)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = static_cast<const uint8_t*>(data)[i];
        out.push_back(kDigits[byte >> 4]);
        out.push_back(kDigits[byte & 0x0F]);
    }
    return out;
}

std::string encodedEvent(const platform::events::Event& event)
{
    return platform::events::detail::encodeMessage(event);
}

std::string socketOpenToOtherUsers(const fs::path& root, platform::events::FourCharCode signature)
{
    const std::string socket = platform::events::detail::socketPath(signature);
    // Others may pass through the folders but not write to them, so the runtime folder still
    // satisfies isOwnFolder().
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(platform::events::runtimeFolder(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // On Linux, connecting to a Unix socket needs write permission on its name.
    fs::permissions(socket, fs::perms::all);
    return socket;
}

int sendAsOtherUser(const std::string& socket, const std::string& bytes)
{
    namespace detail = platform::events::detail;
    struct sockaddr_un address {};
    if (!detail::socketAddress(socket, address)) {
        return 2;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return 3;
    }
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The groups go first, because after setuid() the process no longer has the right to
        // change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(3);
        }
        const detail::Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::_exit(2);
        }
        // A receiver that refuses may close before the bytes are all out.
        detail::writeAll(fd.get(), bytes);
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The child's exit codes are the function's results; a child ended by a signal counts as 3.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

}  // namespace events_test
