// Running a program with pipes for its input and both outputs.

#include "test_support/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <system_error>

#include "platform/core/unique_fd.h"

namespace test_support {

using platform::core::UniqueFd;

namespace {

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

Pipe makePipe()
{
    int fds[2];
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

// Feeds the input and drains both outputs until all three pipes are closed,
// or until the deadline (when there is one); false when it came first.
bool pump(UniqueFd& in, UniqueFd& out, UniqueFd& err, std::string_view input, CommandResult& result,
          std::optional<std::chrono::steady_clock::time_point> deadline)
{
    SigpipeBlock sigpipe;
    if (input.empty()) {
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
                which[count++] = i;
            }
        }
        int wait = -1;
        if (deadline) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            wait = static_cast<int>(left.count());
        }
        const int ready = ::poll(polled, count, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return true;
        }
        for (nfds_t k = 0; k < count; ++k) {
            if (polled[k].revents == 0) {
                continue;
            }
            const int i = which[k];
            if (i == 0) {
                const ssize_t n = ::write(in.get(), input.data(), input.size());
                if (n > 0) {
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
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    Pipe in = makePipe();
    Pipe out = makePipe();
    Pipe err = makePipe();
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::system_error(errno, std::generic_category(), "fork");
    }
    if (pid == 0) {
        if (::dup2(in.read.get(), STDIN_FILENO) < 0 || ::dup2(out.write.get(), STDOUT_FILENO) < 0 ||
            ::dup2(err.write.get(), STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        for (const std::string& entry : options.environment) {
            ::putenv(const_cast<char*>(entry.c_str()));
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    in.read.reset();
    out.write.reset();
    err.write.reset();
    std::optional<std::chrono::steady_clock::time_point> deadline;
    if (options.boundMillis >= 0) {
        deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.boundMillis);
    }
    if (!pump(in.write, out.read, err.read, input, result, deadline)) {
        ::kill(pid, SIGKILL);
        result.timedOut = true;
    }

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return result;
        }
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace test_support
