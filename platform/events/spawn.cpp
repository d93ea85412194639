// Detached start of a program: a first child starts a session of its own
// and forks the program, then ends at once, so that the program is adopted
// by the system and never waits as a zombie on its starter. A pipe closed
// by the program's exec tells the starter whether it started.

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "launch_handover.h"
#include "platform/events/events.h"
#include "wire.h"

extern char** environ;

namespace platform::events::detail {

namespace {

// The caller's environment without an older hand-over name, and the new one.
std::vector<std::string> childEnvironment(int eventFd)
{
    const std::string prefix = std::string(kLaunchSocketVariable) + "=";
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (!std::string_view(*entry).starts_with(prefix)) {
            entries.emplace_back(*entry);
        }
    }
    if (eventFd >= 0) {
        entries.push_back(prefix + std::to_string(eventFd));
    }
    return entries;
}

// Runs in the program's process between fork and exec: async-signal-safe
// calls only.
[[noreturn]] void execProgram(const char* program, char* const* argv, char* const* envp, int nullFd, int eventFd,
                              int statusFd)
{
    for (int stream = 0; stream <= 2; ++stream) {
        ::dup2(nullFd, stream);
    }
    // Descriptors of the starter stay behind; the event socket goes along.
    if (eventFd >= 0) {
        ::fcntl(eventFd, F_SETFD, 0);
        if (eventFd > 3) {
            ::syscall(SYS_close_range, 3u, static_cast<unsigned>(eventFd - 1), CLOSE_RANGE_CLOEXEC);
        }
        ::syscall(SYS_close_range, static_cast<unsigned>(eventFd + 1), ~0u, CLOSE_RANGE_CLOEXEC);
    } else {
        ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
    }
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        ::sigaction(signal, &defaults, nullptr);
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    ::execve(program, argv, envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(statusFd, &error, sizeof error);
    ::_exit(127);
}

// Moves a descriptor above the standard streams, which the program's
// process overwrites; false when that fails.
bool aboveStandardStreams(Fd& fd)
{
    if (!fd.valid() || fd.get() > 2) {
        return true;
    }
    fd.reset(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 3));
    return fd.valid();
}

}  // namespace

int32_t spawnDetached(const std::string& program, const std::optional<std::string>& message,
                      const std::vector<std::string>& arguments)
{
    Fd ours;
    Fd theirs;
    if (message) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
            return kLaunchFailed;
        }
        ours.reset(pair[0]);
        theirs.reset(pair[1]);
        // The message waits in the socket until the program reads it.
        if (!writeAll(ours.get(), *message) || ::shutdown(ours.get(), SHUT_WR) != 0) {
            return kLaunchFailed;
        }
    }
    Fd nullFd(::open("/dev/null", O_RDWR | O_CLOEXEC));
    int status[2];
    if (!nullFd.valid() || ::pipe2(status, O_CLOEXEC) != 0) {
        return kLaunchFailed;
    }
    const Fd statusRead(status[0]);
    Fd statusWrite(status[1]);
    if (!aboveStandardStreams(theirs) || !aboveStandardStreams(nullFd) || !aboveStandardStreams(statusWrite)) {
        return kLaunchFailed;
    }

    // Everything the children use is made before the fork.
    std::vector<std::string> environment = childEnvironment(theirs.get());
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    const pid_t first = ::fork();
    if (first < 0) {
        return kLaunchFailed;
    }
    if (first == 0) {
        ::setsid();
        const pid_t second = ::fork();
        if (second == 0) {
            execProgram(program.c_str(), argv.data(), envp.data(), nullFd.get(), theirs.get(), statusWrite.get());
        }
        if (second < 0) {
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(statusWrite.get(), &error, sizeof error);
        }
        ::_exit(0);
    }
    statusWrite.reset();
    theirs.reset();
    int firstStatus = 0;
    while (::waitpid(first, &firstStatus, 0) < 0 && errno == EINTR) {
    }
    // End of the pipe without a word: the program's exec closed it.
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(statusRead.get(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return got == 0 ? 0 : kLaunchFailed;
}

}  // namespace platform::events::detail
