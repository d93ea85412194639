// Running a program with pipes for its input and both outputs.

#include "test_support/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/core/unique_fd.h"

namespace test_support {

using platform::core::UniqueFd;

namespace {

// Runs child programs and talks to them through descriptors set up before the spawn. One entry
// point gives the child three pipes, closes the child's ends here, feeds and drains the rest in a
// single poll loop, then reaps the child and reports its exit code. The other hands back a pid and
// one end of a socket that serves as the child's input and output, and does not wait. Descriptors
// are owned by UniqueFd, so early returns close them.
struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

Pipe makePipe()
{
    int fds[2];
    // Close-on-exec keeps the child from inheriting our ends. If it held the write end of its own
    // input, it would never see end of file there. The copies made by dup2 in the spawn lose the
    // flag and stay open.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// Writing to a child that closed its input must fail with EPIPE rather than
// kill the test with SIGPIPE; the signal stays blocked while we feed it.
class SigpipeBlock {
public:
    SigpipeBlock()
    {
        sigemptyset(&set_);
        sigaddset(&set_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &set_, &old_);
    }
    ~SigpipeBlock()
    {
        // A pending SIGPIPE has to be taken off before the old mask returns, or it would be
        // delivered at that moment. If the caller already had it blocked, it is left pending. The
        // zero timeout keeps this from waiting.
        if (raised_ && sigismember(&old_, SIGPIPE) == 0) {
            const timespec now{};
            sigtimedwait(&set_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

    void noteRaised() { raised_ = true; }

private:
    sigset_t set_;
    sigset_t old_;
    bool raised_ = false;
};

// Our environment with the entries ("NAME=value") set on top: an entry
// replaces ours of its name.
std::vector<char*> environmentWith(const std::vector<std::string>& entries)
{
    // Without an '=', find gives npos and the whole entry counts as the name.
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<char*> env;
    for (char** at = environ; *at != nullptr; ++at) {
        bool replaced = false;
        for (const std::string& entry : entries) {
            replaced = replaced || nameOf(*at) == nameOf(entry);
        }
        if (!replaced) {
            env.push_back(*at);
        }
    }
    for (const std::string& entry : entries) {
        // The pointers borrow the strings of entries, which must outlive the spawn call.
        env.push_back(const_cast<char*>(entry.c_str()));
    }
    env.push_back(nullptr);
    return env;
}

// Starts the program with the descriptors as its standard input, output
// and error (-1: ours), with closeOthers none of our other descriptors;
// its pid, or -1. Spawned, not forked: a sanitised test's fork copies its
// large mappings.
pid_t spawn(std::vector<char*>& args, int in, int out, int err, const std::vector<std::string>& environment,
            bool closeOthers = false)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int fds[3] = {in, out, err};
    for (int target = 0; target < 3; ++target) {
        if (fds[target] >= 0) {
            posix_spawn_file_actions_adddup2(&actions, fds[target], target);
        }
    }
    // Closing comes after the dup2 actions, since those still need the original descriptors; 0 to
    // 2 survive.
    if (closeOthers) {
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    }
    std::vector<char*> env = environmentWith(environment);
    pid_t pid = -1;
    // The error comes back as the return value, not in errno, so success is a result of 0.
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

std::vector<char*> argumentsOf(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    return args;
}

// Feeds the input and drains both outputs until all three pipes are closed,
// or until the deadline (when there is one); false when it came first.
bool pump(UniqueFd& in, UniqueFd& out, UniqueFd& err, std::string_view input, CommandResult& result,
          std::optional<std::chrono::steady_clock::time_point> deadline)
{
    SigpipeBlock sigpipe;
    if (input.empty()) {
        // With nothing to send, closing at once gives the child end of file instead of leaving it
        // to wait for input.
        in.reset();
    } else {
        ::fcntl(in.get(), F_SETFL, ::fcntl(in.get(), F_GETFL) | O_NONBLOCK);
    }
    UniqueFd* fds[3] = {&in, &out, &err};
    std::string* sinks[3] = {nullptr, &result.out, &result.err};
    while (in.valid() || out.valid() || err.valid()) {
        pollfd polled[3];
        int which[3];
        nfds_t count = 0;
        for (int i = 0; i < 3; ++i) {
            if (fds[i]->valid()) {
                polled[count] = {fds[i]->get(), static_cast<short>(i == 0 ? POLLOUT : POLLIN), 0};
                // Closed descriptors are left out of the poll list, so which maps a slot back to
                // its stream. With input closed, slot 0 is output, i = 1.
                which[count++] = i;
            }
        }
        int wait = -1;
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            // The cast drops fractions, so less than a millisecond left counts as expired.
            if (left.count() <= 0) {
                return false;
            }
            wait = static_cast<int>(left.count());
        }
        const int ready = ::poll(polled, count, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                // Going round again recomputes the time left, so interruptions do not extend the
                // deadline.
                continue;
            }
            return true;
        }
        for (nfds_t k = 0; k < count; ++k) {
            // Hang-up and error are reported without being asked for, so any event leads to a read
            // or write that reveals the state.
            if (polled[k].revents == 0) {
                continue;
            }
            const int i = which[k];
            if (i == 0) {
                const ssize_t n = ::write(in.get(), input.data(), input.size());
                if (n > 0) {
                    // The descriptor is non-blocking, so a write may take only part. If 65536 of
                    // 100000 bytes go in, 34464 wait for the next round; the pipe closes once none
                    // remain.
                    input.remove_prefix(static_cast<size_t>(n));
                    if (input.empty()) {
                        in.reset();
                    }
                } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    if (errno == EPIPE) {
                        sigpipe.noteRaised();
                    }
                    in.reset();
                }
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(fds[i]->get(), buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i]->reset();
            }
        }
    }
    return true;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, const std::string& input, const RunOptions& options)
{
    CommandResult result;
    if (argv.empty()) {
        return result;
    }
    std::vector<char*> args = argumentsOf(argv);
    Pipe in = makePipe();
    Pipe out = makePipe();
    Pipe err = makePipe();
    const pid_t pid = spawn(args, in.read.get(), out.write.get(), err.write.get(), options.environment);
    if (pid < 0) {
        // As a shell reports a program it cannot run.
        result.exitCode = 127;
        return result;
    }
    // Our copies of the child's ends must go before pumping: an open write end here would keep the
    // output reads from ever reaching end of file.
    in.read.reset();
    out.write.reset();
    err.write.reset();
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (options.boundMillis >= 0) {
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.boundMillis);
    }
    if (!pump(in.write, out.read, err.read, input, result, deadline)) {
        ::kill(pid, SIGKILL);
        // The killed child is still reaped below, and since a signal ended it, its exit code
        // becomes -1.
        result.timedOut = true;
    }

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return result;
        }
    }
    // An exit status of 3 is reported as 3; death by a signal has no status and gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

StartedCommand startCommand(const std::vector<std::string>& argv)
{
    StartedCommand started;
    int ends[2];
    if (argv.empty() || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return started;
    }
    UniqueFd ours(ends[0]);
    // This end closes on return, leaving the child's copies as the ones that matter, so its exit
    // shows up as end of file on ours.
    UniqueFd theirs(ends[1]);
    std::vector<char*> args = argumentsOf(argv);
    // A helper that outlives many calls must hold no other pipe open.
    started.pid = spawn(args, theirs.get(), theirs.get(), -1, {}, true);
    if (started.pid >= 0) {
        // The channel is handed over only when the spawn worked; otherwise our end closes here and
        // the pid is -1.
        started.channel = std::move(ours);
    }
    return started;
}

}  // namespace test_support
