// Children under another uid with a bounded wait, and planted names.

#include "test_support/other_user.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/unique_fd.h"

namespace test_support {
namespace {

using platform::core::UniqueFd;

bool becomeUser(const LocalUser& user)
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0;
}

// Waits for the child through its process descriptor; true when it ended
// before the deadline.
bool waitWithDeadline(pid_t child, std::chrono::milliseconds limit, int* status)
{
    const UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
    // The real clock: a test may have put a simulated one in place.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const pid_t ended = ::waitpid(child, status, WNOHANG);
        if (ended == child) {
            return true;
        }
        if (ended < 0 && errno != EINTR) {
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !pidfd.valid()) {
            return false;
        }
        pollfd entry{pidfd.get(), POLLIN, 0};
        ::poll(&entry, 1, static_cast<int>(left.count()) + 1);
    }
}

}  // namespace

std::optional<LocalUser> otherUser(const std::string& name)
{
    if (::geteuid() != 0) {
        return std::nullopt;
    }
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwnam_r(name.c_str(), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr ||
        found->pw_uid == 0) {
        return std::nullopt;
    }
    return LocalUser{found->pw_uid, found->pw_gid};
}

ChildEnd runInChild(const std::optional<LocalUser>& user, const std::function<bool()>& function,
                    std::chrono::milliseconds limit)
{
    const pid_t child = ::fork();
    if (child < 0) {
        return ChildEnd::Failed;
    }
    if (child == 0) {
        const bool passed = (!user || becomeUser(*user)) && function();
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    if (!waitWithDeadline(child, limit, &status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return ChildEnd::TimedOut;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::Passed : ChildEnd::Failed;
}

bool plantFile(const std::string& path, const std::string& contents, mode_t mode)
{
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    return fd.valid() && ::write(fd.get(), contents.data(), contents.size()) == static_cast<ssize_t>(contents.size()) &&
           ::fchmod(fd.get(), mode) == 0;
}

bool plantLink(const std::string& path, const std::string& target)
{
    return ::symlink(target.c_str(), path.c_str()) == 0;
}

bool plantFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0666) == 0 && ::chmod(path.c_str(), 0666) == 0;
}

bool plantFolder(const std::string& path, mode_t mode)
{
    return ::mkdir(path.c_str(), 0700) == 0 && ::chmod(path.c_str(), mode) == 0;
}

}  // namespace test_support
